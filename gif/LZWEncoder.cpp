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
  const uint8_t* Pixel = Cursor;
  const uint8_t* RowEnd = Cursor + RowLeft;
  uint32_t Prefix = *Pixel++;  // code of the string being extended
  for (;;) {
    for (; Pixel < RowEnd; ++Pixel) {
      const uint8_t Index = *Pixel;
      const uint32_t Key = (Prefix << 8) | Index;
      const int32_t Code = Strings.FindOrAdd(Key, NextCode);
      if (Code >= 0) {
        Prefix = static_cast<uint32_t>(Code);
        continue;
      }
      Output(static_cast<int32_t>(Prefix));
      Prefix = Index;
      // The entry just added as code 4095 goes with the rest.
      if (NextCode >= 4095)
        Clear();
      else
        ++NextCode;
    }
    if (!NextRow()) break;
    Pixel = Cursor;
    RowEnd = Cursor + RowLeft;
  }
  Output(static_cast<int32_t>(Prefix));
}

}  // namespace gif
