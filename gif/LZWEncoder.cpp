#include "gif/LZWEncoder.h"

namespace gif {

void TLZWEncoder::Clear() {
  TGIFEncoder::Clear();
  Table->Clear();
  NextCode = ClearCode + 2;
}

void TLZWEncoder::Compress() {
  std::unique_ptr<THashTable> Own;
  if (Shared == nullptr) Own = std::make_unique<THashTable>();
  Table = Shared != nullptr ? Shared : Own.get();
  CompressPixels();
}

void TLZWEncoder::CompressPixels() {
  THashTable& Strings = *Table;
  Clear();
  // The packer's and the width's state live in locals here, as Output would move
  // them; they go back to the members around each clear and at the end.
  uint64_t Bits = BitAccumulator;
  int32_t Count = BitCount;
  int32_t CodeBits = CodeWidth;
  uint32_t Next = NextCode;
  uint32_t Max = MaxCode;
  const uint8_t* Pixel = Cursor;
  const uint8_t* RowEnd = Cursor + RowLeft;
  uint32_t Prefix = *Pixel++;  // code of the string being extended
  for (;;) {
    for (; Pixel < RowEnd; ++Pixel) {
      const uint8_t Index = *Pixel;
      const int32_t Code = Strings.FindOrAdd(Prefix, Index, Next);
      if (Code >= 0) {
        Prefix = static_cast<uint32_t>(Code);
        continue;
      }
      Pack(Bits, Count, Prefix, CodeBits);
      if (Next > Max) Max = MaxCodeOf(++CodeBits);
      Prefix = Index;
      // The entry just added as code 4095 goes with the rest.
      if (Next >= 4095) {
        BitAccumulator = Bits;
        BitCount = Count;
        CodeWidth = CodeBits;
        Clear();
        Bits = BitAccumulator;
        Count = BitCount;
        CodeBits = CodeWidth;
        Next = NextCode;
        Max = MaxCode;
      } else {
        ++Next;
      }
    }
    if (!NextRow()) break;
    Pixel = Cursor;
    RowEnd = Cursor + RowLeft;
  }
  BitAccumulator = Bits;
  BitCount = Count;
  CodeWidth = CodeBits;
  NextCode = static_cast<uint16_t>(Next);
  MaxCode = static_cast<uint16_t>(Max);
  Output(static_cast<int32_t>(Prefix));
}

}  // namespace gif
