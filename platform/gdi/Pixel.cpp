/*
 * Reads and writes single pixels of the bitmap selected into a device context, answering
 * CLR_INVALID for any point outside it. SetPixel stores the value the context derives for Color
 * and returns the colour that stored value reads back as, which may differ from Color.
 */
#include "platform/gdi/Pixel.h"

#include "platform/gdi/Surface.h"

namespace gdi {
namespace {

// A context with no bitmap counts as having no pixels at all.
bool Inside(HDC DC, int32_t X, int32_t Y) {
  if (DC == nullptr || DC->Bitmap == nullptr) return false;
  const DIBFormat& F = DC->Bitmap->Format;
  return X >= 0 && Y >= 0 && X < F.Width && Y < F.Height;
}

}  // namespace

COLORREF GetPixel(HDC DC, int32_t X, int32_t Y) {
  if (!Inside(DC, X, Y)) return CLR_INVALID;
  const Surface Pixels = DC->Bitmap->View();
  uint32_t Value = 0;
  ReadPixels(Pixels, X, Y, 1, &Value);
  return ColorRefOf(ColorOfValue(Pixels, Value));
}

COLORREF SetPixel(HDC DC, int32_t X, int32_t Y, COLORREF Color) {
  if (!Inside(DC, X, Y)) return CLR_INVALID;
  const Surface Pixels = DC->Bitmap->View();
  const uint32_t Value = DC->StoredValue(Pixels, Color);
  WritePixels(Pixels, X, Y, 1, &Value);
  return ColorRefOf(ColorOfValue(Pixels, Value));
}

}  // namespace gdi
