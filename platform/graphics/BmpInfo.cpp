/*
 * Makes the GDI description of a TDIBImage and a read target that fills a TDIBImage. BitmapInfoOf
 * copies the colour table and, only for 5-6-5 images, writes the masks as BI_BITFIELDS into the
 * first colour slots. ImageTarget copies the layout and gives zeroed rows.
 */
#include <algorithm>

#include "platform/graphics/BmpCodec.h"

namespace graphics {

gdi::BITMAPINFO BitmapInfoOf(const TDIBImage& Image) {
  gdi::BITMAPINFO Info;
  Info.bmiHeader.biWidth = Image.Width;
  Info.bmiHeader.biHeight = Image.Height;
  Info.bmiHeader.biBitCount = Image.BitCount;
  Info.bmiHeader.biClrUsed = static_cast<uint32_t>(Image.Colors.size());
  std::copy(Image.Colors.begin(), Image.Colors.end(), Info.bmiColors);
  if (Image.BitCount == 16 && Image.GreenMask == 0x07E0) {
    Info.bmiHeader.biCompression = gdi::BI_BITFIELDS;
    const uint32_t Masks[3] = {Image.RedMask, Image.GreenMask, Image.BlueMask};
    for (int I = 0; I < 3; ++I)
      Info.bmiColors[I] = {uint8_t(Masks[I]), uint8_t(Masks[I] >> 8), uint8_t(Masks[I] >> 16), uint8_t(Masks[I] >> 24)};
  }
  return Info;
}

TDIBTarget ImageTarget(TDIBImage& Image) {
  // Image is held by reference, so it must outlive the target.
  return [&Image](const TDIBImage& Layout) {
    Image = Layout;
    Image.Bits.assign(static_cast<size_t>(Image.RowBytes() * Image.Height), 0);
    return Image.Bits.data();
  };
}

}  // namespace graphics
