// Run-length coded BMP pixels (BI_RLE8, BI_RLE4).
#pragma once

#include <cstdint>

#include "platform/base/Stream.h"

namespace graphics {

// Decodes from Stream's position, reading no further than End, onto the rows at Bits:
// Height rows of Width pixels of BitCount (8 or 4) bits padded to 4 bytes, in the order
// the file gives them. Pixels that no run reaches keep their value (a video's delta
// frames change only part of the previous picture), runs are cut at the end of their
// row, and decoding ends at the end-of-bitmap code, when it moves past the last row, or
// where the data ends (inside a code too, keeping the pixels before); the stream is left
// after the last byte used.
void DecodeRLEOnto(base::TStream& Stream, int64_t End, int32_t Width, int32_t Height, uint16_t BitCount,
                   uint8_t* Bits);

}  // namespace graphics
