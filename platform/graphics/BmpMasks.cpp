/*
 * Checks the colour masks of BI_BITFIELDS pixels, decides whether the pixels can stay as stored,
 * and converts them row by row when they cannot. CheckColorMasks has to pass before the other two
 * functions are used, because TChannel and IsOneRun assume nonzero, single-run masks that do not
 * overlap. KeptBitfieldLayout edits the image layout and returns whether ConvertRowToBGRA is
 * needed. ConvertRowToBGRA builds one TChannel per mask for each row, so each pixel costs only a
 * mask, a shift and a widening.
 */
#include "platform/graphics/BmpMasks.h"

#include <bit>

#include "platform/base/Exceptions.h"

namespace graphics {

namespace {

// One channel: where its bits are; Scale widens them to 0..255 by repeating them, or
// keeps the top 8 of a wider channel.
struct TChannel {
  // The guard matters because countr_zero(0) is 32, and shifting a uint32_t by 32 is undefined; a
  // zero mask gets Bits 0, so Scale returns 0 before any shift.
  explicit TChannel(uint32_t Mask) : Mask(Mask), Shift(Mask ? std::countr_zero(Mask) : 0), Bits(std::popcount(Mask)) {}
  uint8_t Scale(uint32_t Pixel) const {
    if (Bits == 0) return 0;
    const uint32_t Value = (Pixel & Mask) >> Shift;
    // A channel 8 bits or wider keeps its top 8 bits, e.g. a 10-bit value is shifted right by 2.
    if (Bits >= 8) return static_cast<uint8_t>(Value >> (Bits - 8));
    uint32_t Out = Value << (8 - Bits);
    // The bits are repeated below themselves until all 8 are filled, so the full value maps to
    // 255. For a 5-bit value 22: 22 << 3 = 176, then 176 | 176 >> 5 = 181, and Filled reaches 10,
    // so the loop stops.
    for (int Filled = Bits; Filled < 8; Filled += Bits) Out |= Out >> Bits;
    return static_cast<uint8_t>(Out);
  }
  uint32_t Mask;
  int Shift;
  int Bits;
};

bool IsOneRun(uint32_t Mask) {
  // Run is 64-bit so that Run + 1 cannot wrap for the mask 0xFFFFFFFF. Mask must be nonzero here;
  // CheckColorMasks tests that first. Example: 0x03E0 gives Run 0x1F, and 0x1F & 0x20 is 0, so it
  // is one run; 0x0505 gives 0x505 & 0x506 = 0x504, so it is not.
  const uint64_t Run = Mask >> std::countr_zero(Mask);
  return (Run & (Run + 1)) == 0;
}

// Little-endian: 2 bytes for 16-bit pixels, otherwise 4.
uint32_t LoadPixel(const uint8_t* P, int Bytes) {
  return Bytes == 2 ? uint32_t(P[0]) | uint32_t(P[1]) << 8
                    : uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

}  // namespace

void CheckColorMasks(const TColorMasks& Masks, uint16_t BitCount) {
  // All bits of a BitCount-bit pixel. It is 64-bit so that BitCount 32 yields 0xFFFFFFFF without
  // overflow.
  const uint64_t Pixel = (uint64_t(1) << BitCount) - 1;
  uint64_t Seen = 0;
  auto Check = [&](uint32_t Mask) {
    // Seen collects the masks in the order red, green, blue, alpha, so any overlap with an earlier
    // mask is refused.
    if (Mask == 0 || !IsOneRun(Mask) || (Mask & ~Pixel) || (Mask & Seen))
      throw base::EInvalidGraphic("Invalid bitmap color masks");
    Seen |= Mask;
  };
  Check(Masks.Red);
  Check(Masks.Green);
  Check(Masks.Blue);
  if (Masks.Alpha != 0) Check(Masks.Alpha);
}

bool KeptBitfieldLayout(TDIBImage& Layout, const TColorMasks& Masks) {
  const bool Is555 = Masks.Red == 0x7C00 && Masks.Green == 0x03E0 && Masks.Blue == 0x001F;
  const bool Is565 = Masks.Red == 0xF800 && Masks.Green == 0x07E0 && Masks.Blue == 0x001F;
  const bool Is888 = Masks.Red == 0xFF0000 && Masks.Green == 0x00FF00 && Masks.Blue == 0x0000FF;
  // A 16-bit 5-5-5 layout keeps masks 0, the plain 16-bit meaning; a 5-6-5 layout has its masks
  // recorded instead. Neither needs conversion.
  if (Layout.BitCount == 16 && Masks.Alpha == 0 && (Is555 || Is565)) {
    if (Is565) {
      Layout.RedMask = Masks.Red;
      Layout.GreenMask = Masks.Green;
      Layout.BlueMask = Masks.Blue;
    }
    return false;
  }
  // 32-bit 8-8-8 is kept whether the top byte is alpha or unused.
  if (Layout.BitCount == 32 && Is888 && (Masks.Alpha == 0 || Masks.Alpha == 0xFF000000)) return false;
  // The pixels of every other layout are rewritten as 32-bit, so the caller must convert them.
  Layout.BitCount = 32;
  return true;
}

void ConvertRowToBGRA(const uint8_t* In, uint16_t BitCount, int32_t Width, const TColorMasks& Masks, uint8_t* Out) {
  const TChannel Red(Masks.Red), Green(Masks.Green), Blue(Masks.Blue), Alpha(Masks.Alpha);
  const int InBytes = BitCount / 8;
  for (int32_t X = 0; X < Width; ++X, In += InBytes, Out += 4) {
    const uint32_t Pixel = LoadPixel(In, InBytes);
    Out[0] = Blue.Scale(Pixel);
    Out[1] = Green.Scale(Pixel);
    Out[2] = Red.Scale(Pixel);
    // Without an alpha mask the channel has Bits 0, so alpha is written as 0.
    Out[3] = Alpha.Scale(Pixel);
  }
}

}  // namespace graphics
