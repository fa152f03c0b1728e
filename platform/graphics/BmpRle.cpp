#include "platform/graphics/BmpRle.h"

#include <algorithm>
#include <array>

#include "platform/graphics/BmpCodec.h"

namespace graphics {

namespace {

// Buffered bytes of the stream up to a limit; Finish puts back what was not used.
class TByteSource {
 public:
  TByteSource(base::TStream& Stream, int64_t End) : Stream(Stream), Left(End - Stream.Position()) {}

  // False at the limit or the end of the stream.
  bool Next(uint8_t& Byte) {
    if (Pos == Len && !Fill()) return false;
    Byte = Buffer[Pos++];
    return true;
  }
  void Finish() { Stream.Seek(-static_cast<int64_t>(Len - Pos), base::TSeekOrigin::soCurrent); }

 private:
  bool Fill() {
    const int64_t Want = std::min<int64_t>(Left, static_cast<int64_t>(Buffer.size()));
    const int64_t Got = Want > 0 ? Stream.Read(Buffer.data(), Want) : 0;
    Left -= Got;
    Len = static_cast<size_t>(Got);
    Pos = 0;
    return Got > 0;
  }

  base::TStream& Stream;
  int64_t Left;
  std::array<uint8_t, 4096> Buffer{};
  size_t Pos = 0;
  size_t Len = 0;
};

}  // namespace

void DecodeRLEOnto(base::TStream& Stream, int64_t End, int32_t Width, int32_t Height, uint16_t BitCount,
                   uint8_t* Bits) {
  const bool Nibbles = BitCount == 4;
  const int64_t RowBytes = TDIBImage::BMPRowBytes(Width, BitCount);
  TByteSource Source(Stream, End);
  int64_t X = 0, Y = 0;
  // Pixel I of a run at (X, Y), which the loop keeps below Height; with nibbles, even
  // pixels take the high half of Value.
  auto Put = [&](uint8_t Value, int I) {
    if (X < Width) {
      uint8_t* Row = Bits + Y * RowBytes;
      if (Nibbles) {
        const int Shift = X % 2 == 0 ? 4 : 0;
        const int Nibble = I % 2 == 0 ? Value >> 4 : Value & 0x0F;
        Row[X / 2] = static_cast<uint8_t>((Row[X / 2] & ~(0x0F << Shift)) | Nibble << Shift);
      } else
        Row[X] = Value;
    }
    ++X;
  };

  // The end of the data ends the bitmap as the end-of-bitmap code does, inside a code too.
  uint8_t Count = 0, Value = 0;
  while (Y < Height && Source.Next(Count) && Source.Next(Value)) {
    if (Count > 0) {
      const int Reached = static_cast<int>(std::clamp<int64_t>(Width - X, 0, Count));
      for (int I = 0; I < Reached; ++I) Put(Value, I);
      X += Count - Reached;
    } else if (Value == 0) {
      X = 0;
      ++Y;
    } else if (Value == 1) {
      break;
    } else if (Value == 2) {
      uint8_t Right = 0, Down = 0;
      if (!Source.Next(Right) || !Source.Next(Down)) break;
      X += Right;
      Y += Down;
    } else {
      const int Bytes = Nibbles ? (Value + 1) / 2 : Value;
      uint8_t Byte = 0;
      int I = 0;
      for (; I < Value; ++I) {
        if ((!Nibbles || I % 2 == 0) && !Source.Next(Byte)) break;
        Put(Byte, I);
      }
      if (I < Value) break;
      if (Bytes % 2 != 0) Source.Next(Byte);
    }
  }
  Source.Finish();
}

}  // namespace graphics
