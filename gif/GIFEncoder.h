// What the GIF image data encoders share: the driver that writes the minimum code
// size byte, then the code stream as a run of data sub-blocks (TGIFWriter in
// gif/SubBlocks.h); the bit packer, which writes each code in the current width
// least significant bit first; and the walk over the pixels in stored row order
// (gif/Interlace.h for interlaced frames). The minimum code size is the colour
// table's bits per pixel, at least 2: the clear code is 2^size, the end code
// 2^size + 1, the first free code 2^size + 2, and codes start size + 1 bits wide.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gif/GIFException.h"
#include "gif/SubBlocks.h"
#include "platform/base/Object.h"
#include "platform/base/Stream.h"

namespace gif {

class TGIFEncoder : public base::TObject {
 public:
  ANIMORA_CLASS(TGIFEncoder)
  // Writes the image data of Height rows of Width pixel indexes. Every index must
  // be below ColorCount, which is checked before the first code (GIFException
  // "Color not in color table"; the code size byte stays in the stream). Bits above
  // 8 raise GIFException "Invalid LZW code size".
  void Encode(base::TStream& Stream, int32_t Bits, int32_t ColorCount, const uint8_t* Pixels,
              bool Interlaced, int32_t Height, int32_t Width);

 protected:
  // Bit packer: Code in CodeWidth bits; the end code also writes the last bits,
  // zero-padded to a byte. Whole bytes gather in Packed on their way to Writer.
  virtual void Output(int32_t Code) {
    Pack(BitAccumulator, BitCount, static_cast<uint32_t>(Code), CodeWidth);
    if (Code == EndCode) {
      for (; BitCount > 0; BitCount -= 8) {
        Packed[PackedCount++] = static_cast<uint8_t>(BitAccumulator);
        BitAccumulator >>= 8;
      }
      BitCount = 0;
      FlushPacked();
    }
  }
  // The packer's step on bits and a count the caller may keep in locals for a hot
  // loop; they go back to BitAccumulator and BitCount before Output runs again.
  void Pack(uint64_t& Bits, int32_t& Count, uint32_t Code, int32_t Width) {
    Bits |= static_cast<uint64_t>(Code) << Count;
    Count += Width;
    if (Count >= 48) {
      // Six bytes at a time, by one store of eight: the next store overwrites the two
      // extra, and the buffer keeps room for them.
      uint64_t Word = Bits;
      if constexpr (std::endian::native == std::endian::big) Word = __builtin_bswap64(Word);
      std::memcpy(Packed + PackedCount, &Word, sizeof Word);
      PackedCount += 6;
      Bits >>= 48;
      Count -= 48;
      if (PackedCount > kPackedSize - 8) FlushPacked();
    }
  }
  // Writes the clear code in the width in force before it.
  virtual void Clear() {
    JustCleared = true;
    Output(ClearCode);
  }
  // Codes for all pixels, from Cursor on; the driver adds the end code.
  virtual void Compress() = 0;

  // Cursor and RowLeft first cover the whole frame, or its row 0 when it is
  // interlaced; this moves them to the next row in interlaced order and is false
  // when no pixels are left.
  bool NextRow();

 private:
  static constexpr int32_t kPackedSize = 1024;
  void FlushPacked() {
    Writer->Write(Packed, PackedCount);
    PackedCount = 0;
  }

 protected:

  int32_t ColorCount = 0;
  base::TStream* Target = nullptr;
  uint8_t MinCodeSize = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Interlaced = false;
  const uint8_t* Pixels = nullptr;
  std::unique_ptr<TGIFWriter> Writer;  // during Encode
  uint64_t BitAccumulator = 0;  // BitCount bits not yet written, first bit lowest
  int32_t BitCount = 0;
  int32_t CodeWidth = 0;
  int32_t InitialWidth = 0;
  uint16_t MaxCode = 0;
  uint16_t ClearCode = 0;
  uint16_t EndCode = 0;
  uint16_t FirstFree = 0;
  bool JustCleared = false;
  const uint8_t* Cursor = nullptr;
  int64_t RowLeft = 0;
  int32_t Row = 0;
  int32_t Pass = 0;

 private:
  uint8_t Packed[kPackedSize];
  int32_t PackedCount = 0;
};

}  // namespace gif
