/*
 * Converts between QImage and the bottom-up DIB rows of graphics::TDIBImage, crops DIBs at any bit
 * depth, and reads and writes them as BMP files. Row maps a top-down row number to its bottom-up
 * storage. GetPixel and SetPixel address pixels smaller than a byte, with the leftmost pixel in
 * the high bits. The exchange file's path is built from the data folder.
 */
#include "plexor/ExchangeImage.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Stream.h"

namespace plexor {

namespace {

using graphics::TDIBImage;

// DIB rows are stored bottom-up, so row Y lies Height-1-Y rows from the start. In a 10-row image,
// row 0 is the last stored row, at 9 * RowBytes().
uint8_t* Row(TDIBImage& Image, int Y) { return Image.Bits.data() + (Image.Height - 1 - Y) * Image.RowBytes(); }
const uint8_t* Row(const TDIBImage& Image, int Y) {
  return Image.Bits.data() + (Image.Height - 1 - Y) * Image.RowBytes();
}

// For 4-bit pixels, X=3 starts at bit 12, which is byte 1, with a shift of 8-4-4=0, so the pixel
// is that byte's low nibble.
unsigned GetPixel(const uint8_t* Line, int X, int Bits) {
  const int Bit = X * Bits;
  return (Line[Bit / 8] >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
}

// Clears only the pixel's own bits and ORs in Value cut to Bits bits, so the other pixels in the
// byte keep their values.
void SetPixel(uint8_t* Line, int X, int Bits, unsigned Value) {
  const int Bit = X * Bits;
  const int Shift = 8 - Bits - Bit % 8;
  const unsigned Mask = ((1u << Bits) - 1) << Shift;
  Line[Bit / 8] = static_cast<uint8_t>((Line[Bit / 8] & ~Mask) | ((Value << Shift) & Mask));
}

}  // namespace

TDIBImage DIBFromQImage(const QImage& Source) {
  TDIBImage Result;
  Result.Width = Source.width();
  Result.Height = Source.height();
  QImage Image;
  if (Source.format() == QImage::Format_Indexed8) {
    Image = Source;
    Result.BitCount = 8;
    for (QRgb C : Image.colorTable())
      Result.Colors.push_back({static_cast<uint8_t>(qBlue(C)), static_cast<uint8_t>(qGreen(C)), static_cast<uint8_t>(qRed(C)), 0});
    // A colour table that comes out empty gets one all-zero entry.
    if (Result.Colors.empty()) Result.Colors.push_back({});
  } else {
    // BGR888 stores bytes in the blue-green-red order of 24-bit DIB rows, so rows can be copied
    // byte for byte.
    Image = Source.convertToFormat(QImage::Format_BGR888);
    Result.BitCount = 24;
  }
  // The zero fill covers each row's padding up to RowBytes(). Only Width * bytes-per-pixel bytes
  // are copied per row, and Row flips Qt's top-down order.
  Result.Bits.assign(static_cast<size_t>(Result.RowBytes() * Result.Height), 0);
  const size_t Bytes = static_cast<size_t>(Result.Width) * (Result.BitCount / 8);
  for (int Y = 0; Y < Result.Height; ++Y) std::memcpy(Row(Result, Y), Image.constScanLine(Y), Bytes);
  return Result;
}

QImage QImageFromDIB(const TDIBImage& Image) {
  base::TMemoryStream Stream;
  graphics::WriteBMP(Stream, Image);
  const std::vector<uint8_t>& Bytes = Stream.Bytes();
  return QImage::fromData(Bytes.data(), static_cast<int>(Bytes.size()), "BMP");
}

TDIBImage CropDIB(const TDIBImage& Image, base::TRect Rect) {
  // Left and Top are clipped to [0, size]; Right and Bottom are clipped to [Left or Top, size]. On
  // a 6-wide image at least 2 high, (-5, 2, 8, 1) becomes Left 0, Right 6, Top 2, Bottom 2: an
  // empty cut of height 0.
  Rect.Left = std::clamp(Rect.Left, 0, Image.Width);
  Rect.Right = std::clamp(Rect.Right, Rect.Left, Image.Width);
  Rect.Top = std::clamp(Rect.Top, 0, Image.Height);
  Rect.Bottom = std::clamp(Rect.Bottom, Rect.Top, Image.Height);
  // The copy keeps BitCount and the colour table; only the sizes and Bits are replaced.
  TDIBImage Result = Image;
  Result.Width = Rect.Width();
  Result.Height = Rect.Height();
  Result.Bits.assign(static_cast<size_t>(Result.RowBytes() * Result.Height), 0);
  const int Bits = Image.BitCount;
  for (int Y = 0; Y < Result.Height; ++Y) {
    const uint8_t* From = Row(Image, Rect.Top + Y);
    uint8_t* To = Row(Result, Y);
    // Whole-byte depths copy each row in one block. Depths under 8 bits go pixel by pixel because
    // Rect.Left may fall inside a byte.
    if (Bits >= 8)
      std::memcpy(To, From + static_cast<size_t>(Rect.Left) * (Bits / 8), static_cast<size_t>(Result.Width) * (Bits / 8));
    else
      for (int X = 0; X < Result.Width; ++X) SetPixel(To, X, Bits, GetPixel(From, Rect.Left + X, Bits));
  }
  return Result;
}

TDIBImage ReadBMPFile(const std::string& FileName) {
  base::TFileStream Stream(FileName, base::fmOpenRead | base::fmShareDenyWrite);
  return graphics::ReadBMP(Stream);
}

void WriteBMPFile(const std::string& FileName, const TDIBImage& Image) {
  base::WriteFileAtomically(FileName, [&](base::TStream& Stream) { graphics::WriteBMP(Stream, Image); });
}

std::string ExchangeFileName(const std::string& DataDir) { return DataDir + "/gif.dat"; }

}  // namespace plexor
