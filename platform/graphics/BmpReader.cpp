/*
 * Reads a BMP file from a stream's position: the file header, one of six information header sizes,
 * the optional masks and colour table, then the pixels. The pixels are either RLE-decoded or
 * copied row by row, and converted when KeptBitfieldLayout changes the layout. Every check on
 * sizes, format, masks, table and offsets runs before Target is called, so the pixel memory is
 * asked for only for a picture that passed. Failures throw EInvalidGraphic with one of the
 * messages below.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/BmpMasks.h"
#include "platform/graphics/BmpRle.h"
#include "platform/graphics/PixelLimits.h"

namespace graphics {

namespace {

constexpr const char* SBadSignature = "Not a bitmap file";
constexpr const char* SBadHeader = "Invalid bitmap header";
constexpr const char* SBadDimensions = "Invalid bitmap dimensions";
constexpr const char* SUnsupported = "Unsupported bitmap format";
constexpr const char* SBadColorTable = "Invalid bitmap color table";
constexpr const char* STruncatedPixels = "Bitmap pixel data is truncated";

[[noreturn]] void Fail(const char* Message) { throw base::EInvalidGraphic(Message); }

// A short read fails with the message for the part being read.
void ReadExactly(base::TStream& Stream, void* Buffer, int64_t Count, const char* Message) {
  if (Stream.Read(Buffer, Count) != Count) Fail(Message);
}

uint32_t Dword(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// What the headers say about the pixels, whichever header the file has.
struct TLayout {
  int64_t Width = 0;
  int64_t Height = 0;  // negative: top-down rows
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = gdi::BI_RGB;
  uint32_t ColorsUsed = 0;
  int EntrySize = sizeof(gdi::RGBQUAD);
  TColorMasks Masks;
};

// The core and info header sizes plus 52, 56, 108 and 124, so no accepted size exceeds the
// 124-byte buffer in ReadLayout.
bool IsKnownHeaderSize(uint32_t Size) {
  return Size == sizeof(gdi::BITMAPCOREHEADER) || Size == sizeof(gdi::BITMAPINFOHEADER) || Size == 52 || Size == 56 ||
         Size == 108 || Size == 124;
}

// Reads the information header and, for BI_BITFIELDS after a 40-byte header, the masks.
TLayout ReadLayout(base::TStream& Stream) {
  // The buffer is sized for the largest header and zeroed. Size is at least 12, so Size - 4 below
  // cannot go negative.
  std::array<uint8_t, 124> Header{};
  ReadExactly(Stream, Header.data(), 4, SBadHeader);
  const uint32_t Size = Dword(Header.data());
  if (!IsKnownHeaderSize(Size)) Fail(SBadHeader);
  ReadExactly(Stream, Header.data() + 4, Size - 4, SBadHeader);

  TLayout L;
  if (Size == sizeof(gdi::BITMAPCOREHEADER)) {
    gdi::BITMAPCOREHEADER Core;
    std::memcpy(&Core, Header.data(), sizeof Core);
    L.Width = Core.bcWidth;
    L.Height = Core.bcHeight;
    L.Planes = Core.bcPlanes;
    L.BitCount = Core.bcBitCount;
    L.EntrySize = sizeof(gdi::RGBTRIPLE);
    // Core headers have no compression field, so Compression stays BI_RGB and only palette or
    // 24-bit pixels are accepted.
    if (L.BitCount != 1 && L.BitCount != 4 && L.BitCount != 8 && L.BitCount != 24) Fail(SUnsupported);
    return L;
  }
  gdi::BITMAPINFOHEADER Info;
  std::memcpy(&Info, Header.data(), sizeof Info);
  L.Width = Info.biWidth;
  L.Height = Info.biHeight;
  L.Planes = Info.biPlanes;
  L.BitCount = Info.biBitCount;
  L.Compression = Info.biCompression;
  L.ColorsUsed = Info.biClrUsed;
  if (L.Compression == gdi::BI_BITFIELDS) {
    // The masks follow the first 40 bytes: inside the larger headers, after the 40-byte one.
    if (Size == sizeof(gdi::BITMAPINFOHEADER)) ReadExactly(Stream, Header.data() + Size, 12, SBadHeader);
    // With a 40-byte header the 12 mask bytes just read sit at offset 40; the 52-byte and larger
    // headers already hold them there.
    const uint8_t* M = Header.data() + sizeof(gdi::BITMAPINFOHEADER);
    // Only headers of 56 bytes or more carry an alpha mask; the 40- and 52-byte headers give three
    // masks and alpha 0.
    L.Masks = {Dword(M), Dword(M + 4), Dword(M + 8), Size >= 56 ? Dword(M + 12) : 0};
  }
  return L;
}

bool IsSupported(uint16_t BitCount, uint32_t Compression) {
  switch (Compression) {
    case gdi::BI_RGB:
      return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32;
    case gdi::BI_RLE8: return BitCount == 8;
    case gdi::BI_RLE4: return BitCount == 4;
    case gdi::BI_BITFIELDS: return BitCount == 16 || BitCount == 32;
    default: return false;
  }
}

}  // namespace

void ReadBMPInto(base::TStream& Stream, const TDIBTarget& Target) {
  const int64_t Start = Stream.Position();
  const int64_t End = Stream.Size();
  gdi::BITMAPFILEHEADER File;
  ReadExactly(Stream, &File, sizeof File, SBadSignature);
  // A default-constructed file header holds the expected signature.
  if (File.bfType != gdi::BITMAPFILEHEADER().bfType) Fail(SBadSignature);
  const TLayout L = ReadLayout(Stream);
  if (L.Planes != 1) Fail(SBadHeader);
  // A negative height is allowed because it marks top-down rows; a zero height and a width below 1
  // are refused.
  if (L.Width < 1 || L.Height == 0) Fail(SBadDimensions);
  CheckPictureSize(L.Width, std::abs(L.Height));
  const bool Rle = L.Compression == gdi::BI_RLE8 || L.Compression == gdi::BI_RLE4;
  // RLE pixels cannot be stored top-down.
  if (!IsSupported(L.BitCount, L.Compression) || (Rle && L.Height < 0)) Fail(SUnsupported);
  if (L.Compression == gdi::BI_BITFIELDS) CheckColorMasks(L.Masks, L.BitCount);

  // A palette holds at most 2^BitCount entries; deeper pixels may still carry an optional table of
  // up to 256 entries.
  const int64_t MaxColors = L.BitCount <= 8 ? int64_t(1) << L.BitCount : 256;
  // A zero ColorsUsed means a full table for palette pixels and none above 8 bits, e.g. 16 entries
  // for 4-bit and 0 for 24-bit.
  const int64_t ColorCount = L.ColorsUsed != 0 ? L.ColorsUsed : (L.BitCount <= 8 ? MaxColors : 0);
  if (ColorCount > MaxColors) Fail(SBadColorTable);
  // The table starts right after the header and any masks, so TableEnd counts from the current
  // position.
  const int64_t TableEnd = Stream.Position() + ColorCount * L.EntrySize;
  // bfOffBits counts from where the file header began, which lets a bitmap sit anywhere in the
  // stream.
  const int64_t PixelStart = Start + File.bfOffBits;
  if (TableEnd > End) Fail(SBadColorTable);
  // The pixels may not overlap the table or start past the end of the stream.
  if (PixelStart < TableEnd || PixelStart > End) Fail(SBadHeader);

  TDIBImage Image;
  Image.Width = static_cast<int32_t>(L.Width);
  Image.Height = static_cast<int32_t>(std::abs(L.Height));
  Image.BitCount = L.BitCount;
  if (L.BitCount <= 8) {
    // Large enough for 256 four-byte entries, the most that ColorCount allows.
    std::array<uint8_t, 256 * sizeof(gdi::RGBQUAD)> Table;
    ReadExactly(Stream, Table.data(), ColorCount * L.EntrySize, SBadColorTable);
    for (int64_t I = 0; I < ColorCount; ++I) {
      const uint8_t* E = Table.data() + I * L.EntrySize;
      // Core tables have 3-byte entries, which get a 0 fourth byte.
      Image.Colors.push_back({E[0], E[1], E[2], L.EntrySize == 4 ? E[3] : uint8_t(0)});
    }
  }

  // Only bitfield files can be converted. KeptBitfieldLayout may switch Image to 32 bits or set
  // its 5-6-5 masks before Target sees it.
  const bool Convert = L.Compression == gdi::BI_BITFIELDS && KeptBitfieldLayout(Image, L.Masks);

  // Seeking to the pixels skips any gap, and any table of a file deeper than 8 bits, which is
  // never read.
  Stream.SetPosition(PixelStart);
  if (Rle) {
    // The decoder never reads past End.
    DecodeRLEOnto(Stream, End, Image.Width, Image.Height, Image.BitCount, Target(Image));
    return;
  }
  // Row by row as the file stores them, converted on the way when the layout changes.
  const int64_t FileRow = TDIBImage::BMPRowBytes(Image.Width, L.BitCount);
  // Tested before Target is called, so a truncated file gets no pixel memory.
  if (FileRow * Image.Height > End - PixelStart) Fail(STruncatedPixels);
  uint8_t* Bits = Target(Image);
  // A staging row is needed only when converting; otherwise each file row is read straight into
  // place.
  std::vector<uint8_t> Row(Convert ? static_cast<size_t>(FileRow) : 0);
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    // The image keeps its rows bottom-up, so a top-down file's row Y goes to row Height - 1 - Y.
    uint8_t* Dest = Bits + (L.Height < 0 ? Image.Height - 1 - Y : Y) * Image.RowBytes();
    ReadExactly(Stream, Convert ? Row.data() : Dest, FileRow, STruncatedPixels);
    if (Convert) ConvertRowToBGRA(Row.data(), L.BitCount, Image.Width, L.Masks, Dest);
  }
}

TDIBImage ReadBMP(base::TStream& Stream) {
  TDIBImage Image;
  ReadBMPInto(Stream, ImageTarget(Image));
  return Image;
}

}  // namespace graphics
