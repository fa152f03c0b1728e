/*
 * Provides small read, size and handle-check helpers; the readers raise GIF errors on short data.
 */
#include "gif/StreamHelpers.h"

#include "gif/GIFException.h"
#include "platform/graphics/GDIError.h"

namespace gif {

bool TryReadByte(base::TStream& Stream, uint8_t& Value) { return Stream.Read(&Value, 1) == 1; }

uint8_t ReadByte(base::TStream& Stream) {
  uint8_t Value = 0;
  if (!TryReadByte(Stream, Value)) RaiseGIFError("Premature end of data");
  return Value;
}

void ReadExactly(base::TStream& Stream, void* Buffer, int64_t Count) {
  if (Stream.Read(Buffer, Count) != Count) RaiseGIFError("Premature end of data");
}

int32_t RowBytes(int32_t Width, int32_t BitsPerPixel, int32_t Alignment) {
  const int64_t Bits = static_cast<int64_t>(Width) * BitsPerPixel;
  // Alignment is in bits: width 10 at 4 bits with Alignment 32 is 40 bits, rounded up to 64, so 8
  // bytes.
  return static_cast<int32_t>(((Bits + Alignment - 1) & ~static_cast<int64_t>(Alignment - 1)) / 8);
}

int32_t BitsForColors(int32_t Count) {
  if (Count <= 0) return 0;
  int32_t Bits = 1;
  while ((1 << Bits) < Count) ++Bits;
  return Bits;
}

gdi::HGDIOBJ CheckGDIHandleObject(gdi::HGDIOBJ Handle) { return graphics::GDICheck(Handle); }

}  // namespace gif
