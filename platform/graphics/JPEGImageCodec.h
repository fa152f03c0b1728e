// JPEG files to and from one plain in-memory image (TDIBImage), over libjpeg's
// release-6 interface. libjpeg's failures never leave this unit as anything but
// EInvalidGraphic; its error manager jumps back only over libjpeg's own frames.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/BmpCodec.h"

namespace graphics {

struct TJPEGReadOptions {
  // Block smoothing of images whose coefficients are incomplete (progressive display).
  bool Smoothing = true;
  // Data that ends before its picture does is refused as soon as that is seen, instead
  // of decoding the rest from nothing. The picture counts as whole once the last row of
  // blocks of its scan has begun, so data that lacks only its end marker is whole.
  bool RefuseTruncated = false;
};

// The rows a picture is decoded into, bottom-up (Bits is the bottom row), RowBytes
// apart: 8-bit grey levels when Gray is set (for a grey picture only), else 24-bit
// blue, green, red.
struct TJPEGRows {
  uint8_t* Bits = nullptr;
  int64_t RowBytes = 0;
  bool Gray = false;
};

// Gives the rows for a picture of Width x Height, grey or not, once its header is read;
// it may throw to refuse the picture.
using TJPEGRowTarget = std::function<TJPEGRows(int32_t Width, int32_t Height, bool Gray)>;

// Decodes the Size bytes at Data into the rows Target gives, with no picture in
// between. False when Options.RefuseTruncated refuses the data; the rows then hold
// what was decoded so far. CMYK and YCCK are converted to RGB. A picture larger than a
// frame may be is refused before Target is asked (CheckPictureSize), and so is a
// progressive file of more scans than real files have, as soon as one more begins.
bool ReadJPEGInto(const uint8_t* Data, size_t Size, const TJPEGReadOptions& Options, const TJPEGRowTarget& Target);

// The most scans a progressive file may have: encoders write about ten.
inline constexpr int MaxJPEGScans = 100;

// Decodes the Size bytes at Data into the picture Target makes: a greyscale file becomes
// an 8-bit picture with a 256-entry grey table, every other one a 24-bit picture (CMYK
// and YCCK converted to RGB). Rows bottom-up, as TDIBImage keeps them.
void ReadJPEGPicture(const uint8_t* Data, size_t Size, const TJPEGReadOptions& Options, const TDIBTarget& Target);

// As ReadJPEGPicture, from Stream's position to its end, into an image of its own.
TDIBImage ReadJPEG(base::TStream& Stream, const TJPEGReadOptions& Options = {});

// The JPEG file of a 24-bit Image at Quality 0 to 100 (0 counts as 1), baseline, in
// colour or, with Grayscale, as one grey component.
std::vector<uint8_t> EncodeJPEG(const TDIBImage& Image, int Quality, bool Grayscale);

}  // namespace graphics
