/*
 * Tests the fast bitmap classes through their shared TFastRGB interface: TFastBMP stores three
 * bytes per pixel, and TFast256 stores one index byte per pixel plus a colour table. The tests
 * cover row layout, resizing, BMP saving and loading, clipped copies, tiling and drawing onto a
 * device context. Each test builds images with the support helpers (SetPixel, Fill, Indexes) or
 * writes files into a TempFolder, then compares bytes, pixels or indexes. In memory, row 0 is the
 * bottom row of the picture.
 */
#include <unistd.h>

#include "FastBitmapTestSupport.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Pixel.h"
#include "tests/graphics/BmpTestSupport.h"
#include "tests/support/Files.h"

using namespace editor;
using namespace fasttest;

namespace {

using testsupport::LoadFile;
using testsupport::SaveFile;

}  // namespace

// Rows are padded to a multiple of four bytes. Five 3-byte pixels take 15 bytes, so RowInc is 16
// and Gap is 1. Five 1-byte indexes take 5 bytes and pad to 8, leaving a gap of 3. Size is RowInc
// times the height.
TEST(FastBitmapTest, RowLayoutFollowsTheBitCount) {
  struct Case {
    bool EightBit;
    int W, H, RowInc, Gap, Size;
  };
  for (const Case& C : {Case{false, 1, 1, 4, 1, 4}, Case{false, 5, 2, 16, 1, 32}, Case{true, 5, 2, 8, 3, 16},
                        Case{false, 4, 3, 12, 0, 36}}) {
    std::unique_ptr<TFastRGB> Image = C.EightBit ? std::unique_ptr<TFastRGB>(new TFast256) : std::make_unique<TFastBMP>();
    Image->SetSize(C.W, C.H);
    EXPECT_EQ(Image->RowInc(), C.RowInc) << C.W;
    EXPECT_EQ(Image->Gap(), C.Gap) << C.W;
    EXPECT_EQ(Image->Size(), C.Size) << C.W;
    if (C.H > 1) {
      EXPECT_EQ(Image->Row(1) - Image->Row(0), C.RowInc);
    }
  }
}

TEST(FastBitmapTest, SetSizeKeepsPixelsOnlyForTheSameSize) {
  TFastBMP Image;
  Image.SetSize(3, 2);
  SetPixel(Image, 2, 1, {9, 8, 7});
  // Calling SetSize again with the same size keeps the pixels. The next call shows that a zero
  // width empties the image whatever the height.
  Image.SetSize(3, 2);
  EXPECT_EQ(GetPixel(Image, 2, 1), (TRGB{9, 8, 7}));
  Image.SetSize(0, 5);
  EXPECT_TRUE(Image.Empty());
  EXPECT_EQ(Image.Size(), 0);
}

TEST(FastBitmapTest, FilesHaveTheFixedLayouts) {
  TempFolder Folder;
  TFastBMP Deep;
  Deep.SetSize(10, 10);
  SetPixel(Deep, 3, 0, {200, 100, 50});
  Deep.SaveToFile(Folder.File("deep.bmp"));
  TFast256 Indexed;
  Indexed.SetSize(10, 10);
  Indexed.Colors()[7] = {1, 2, 3, 0};
  Indexed.Row(9)[4] = 7;
  Indexed.SaveToFile(Folder.File("indexed.bmp"));

  // The 24-bit rows of 30 bytes pad to 32, giving 320 bytes of pixels at offset 58, after the
  // 54-byte header and four zero bytes, for 378 in all. The 8-bit file puts a 1024-byte colour
  // table after the header, so its pixels start at 1078, and ten 12-byte rows make 1198.
  const auto D = LoadFile(Folder.File("deep.bmp"));
  ASSERT_EQ(D.size(), 378u);
  EXPECT_EQ(bmptest::GetLE(D, 0, 2), 0x4D42u);
  EXPECT_EQ(bmptest::GetLE(D, 2, 4), 378u);
  EXPECT_EQ(bmptest::GetLE(D, 10, 4), 58u);
  EXPECT_EQ(bmptest::GetLE(D, 22, 4), 10u);
  EXPECT_EQ(bmptest::GetLE(D, 28, 2), 24u);
  EXPECT_EQ(bmptest::GetLE(D, 54, 4), 0u);
  const auto I = LoadFile(Folder.File("indexed.bmp"));
  ASSERT_EQ(I.size(), 1198u);
  EXPECT_EQ(bmptest::GetLE(I, 10, 4), 1078u);
  EXPECT_EQ(bmptest::GetLE(I, 28, 2), 8u);
  EXPECT_EQ(bmptest::GetLE(I, 54 + 4 * 7, 4), 0x030201u);

  // Both read back through the BMP reader into their own classes unchanged.
  TFastBMP DeepBack;
  DeepBack.LoadFromFile(Folder.File("deep.bmp"));
  EXPECT_EQ(GetPixel(DeepBack, 3, 0), (TRGB{200, 100, 50}));
  TFast256 IndexedBack;
  IndexedBack.LoadFromFile(Folder.File("indexed.bmp"), cmDither);
  EXPECT_EQ(Indexes(IndexedBack), Indexes(Indexed));
  EXPECT_EQ(IndexedBack.Colors()[7], (gdi::RGBQUAD{1, 2, 3, 0}));
}

TEST(FastBitmapTest, ReadingHonoursColourCountTopDownRowsAndDepth) {
  TempFolder Folder;
  // A top-down 4-bit file of 2 x 2 with two colours: the table past them stays empty.
  const bmptest::Bytes Table = {10, 20, 30, 0, 40, 50, 60, 0};
  SaveFile(Folder.File("small.bmp"), bmptest::BuildBMP({.W = 2, .H = -2, .Bits = 4, .ColorsUsed = 2}, Table,
                                                          {0x01, 0, 0, 0, 0x10, 0, 0, 0}));
  TFast256 Indexed;
  Indexed.Colors()[2] = {9, 9, 9, 0};
  Indexed.LoadFromFile(Folder.File("small.bmp"), cmGray);
  // Memory row 0 is the bottom row: the file's second row.
  EXPECT_EQ(Indexes(Indexed), (std::vector<std::vector<uint8_t>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(Indexed.Colors()[1], (gdi::RGBQUAD{40, 50, 60, 0}));
  // Entries past ColorsUsed are cleared, so the {9, 9, 9} set above is gone.
  EXPECT_EQ(Indexed.Colors()[2], gdi::RGBQUAD{});
  TFastBMP Deep;
  // The 24-bit class expands each index through the table. Memory pixel (0,0) holds index 1 and
  // (0,1) holds index 0.
  Deep.LoadFromFile(Folder.File("small.bmp"));
  EXPECT_EQ(GetPixel(Deep, 0, 0), (TRGB{60, 50, 40}));
  EXPECT_EQ(GetPixel(Deep, 0, 1), (TRGB{30, 20, 10}));

  // A 24-bit file read as 8 bits goes through the conversion.
  TFastBMP Grey;
  Grey.SetSize(1, 1);
  SetPixel(Grey, 0, 0, {10, 20, 30});
  Grey.SaveToFile(Folder.File("grey.bmp"));
  Indexed.LoadFromFile(Folder.File("grey.bmp"), cmGray);
  // The gray conversion is expected to turn {10, 20, 30} into index 20.
  EXPECT_EQ(Indexed.Row(0)[0], 20);
}

TEST(FastBitmapTest, UnreadableFilesRaiseAndKeepTheImage) {
  TempFolder Folder;
  SaveFile(Folder.File("bad.bmp"), {'B', 'M', 1, 2, 3});
  TFastBMP Image;
  Image.SetSize(2, 1);
  SetPixel(Image, 1, 0, {1, 2, 3});
  EXPECT_THROW(Image.LoadFromFile(Folder.File("bad.bmp")), base::Exception);
  EXPECT_THROW(Image.LoadFromFile(Folder.File("missing.bmp")), base::Exception);
  // Both failures leave the earlier size and pixel in place, so a load must not change the image
  // until the file has been read.
  EXPECT_EQ(Image.Width(), 2);
  EXPECT_EQ(GetPixel(Image, 1, 0), (TRGB{1, 2, 3}));
}

TEST(FastBitmapTest, CopyRectClipsInItsOrder) {
  TFast256 Src, Dst;
  // Fill's first list becomes row 0 of Indexes.
  Fill(Src, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  Fill(Dst, std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(6, 0)));
  // x = -3: from sx + 3 into column 0, three pixels fewer.
  Src.CopyRect(Dst, -3, 0, 5, 1, 0, 0);
  EXPECT_EQ(Indexes(Dst)[0], (std::vector<uint8_t>{4, 5, 0, 0, 0, 0}));
  // Past the destination's edge, and a source beyond the image copies nothing.
  Src.CopyRect(Dst, 4, 1, 6, 6, 0, 0);
  // The copy goes to destination (4,1) and is clipped from 6 x 6 to 2 x 1 by the 6 x 2
  // destination, so source values 1 and 2 land in columns 4 and 5 of row 1.
  EXPECT_EQ(Indexes(Dst)[1], (std::vector<uint8_t>{0, 0, 0, 0, 1, 2}));
  Src.CopyRect(Dst, 0, 0, 2, 2, 6, 0);
  // Source x 6 equals the source width, so nothing is copied and row 0 keeps its earlier values.
  EXPECT_EQ(Indexes(Dst)[0], (std::vector<uint8_t>{4, 5, 0, 0, 0, 0}));
  TFastBMP Deep;
  Deep.SetSize(2, 2);
  // Copying indexes into a 24-bit image raises EInvalidOperation.
  EXPECT_THROW(Src.CopyRect(Deep, 0, 0, 1, 1, 0, 0), base::EInvalidOperation);
}

TEST(FastBitmapTest, TileRepeatsFromTheOrigin) {
  TFast256 Src, Dst;
  Fill(Src, {{1, 2}, {3, 4}});
  Dst.SetSize(5, 3);
  // The right column and bottom row of the 5 x 3 target receive a cut copy of the 2 x 2 tile.
  Src.Tile(Dst);
  EXPECT_EQ(Indexes(Dst), (std::vector<std::vector<uint8_t>>{{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}}));
}

TEST(FastBitmapTest, DrawsOntoADeviceContext) {
  TFast256 Src;
  Fill(Src, {{1, 2}, {3, 4}});
  for (int I = 1; I <= 4; ++I) Src.Colors()[I] = {uint8_t(I * 10), 0, 0, 0};
  TFastBMP Target;
  Target.SetSize(5, 3);
  auto Blue = [&](int X, int Y) { return gdi::GetPixel(Target.DC(), X, Y) >> 16 & 0xFF; };
  // Top-down device coordinates: the bottom memory row is drawn last.
  Src.Draw(Target.DC(), 0, 0);
  // Device (0,0) shows memory row 1, column 0, which is index 3, and (1,1) shows row 0, column 1,
  // which is index 2.
  EXPECT_EQ(Blue(0, 0), 30u);
  EXPECT_EQ(Blue(1, 1), 20u);
  Src.TileDraw(Target.DC(), 0, 0, 5, 3);
  // With tiling, (4,2) repeats (0,0) because both coordinates are even, and (3,1) repeats (1,1).
  EXPECT_EQ(Blue(4, 2), 30u);
  EXPECT_EQ(Blue(3, 1), 20u);
  Src.Stretch(Target.DC(), 0, 0, 4, 2);
  // Stretching to 4 x 2 doubles only the width: device x 1 comes from source column 0 and x 2 from
  // column 1.
  EXPECT_EQ(Blue(1, 0), 30u);
  EXPECT_EQ(Blue(2, 1), 20u);
}
