// What reading a picture costs, on the path the tools take (TPicture::LoadFromFile): a
// header past what a frame may hold is refused before any pixel memory is taken, and a
// picture within it costs one copy of itself and little more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/gdi/Bitmap.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelLimits.h"
#include "platform/graphics/Picture.h"
#include "tests/graphics/AllocationWatch.h"
#include "tests/graphics/PictureTestSupport.h"

using bmptest::TAllocationWatch;

namespace {

// Allowance for everything a load takes besides pixel memory: 2 << 20 is 2 MiB.
constexpr size_t FewMegabytes = size_t{2} << 20;

// When ANIMORA_TEST_DATA is unset, the path becomes the relative "pic/Name", resolved against the
// current folder.
std::filesystem::path PictureData(const char* Name) {
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  return std::filesystem::path(Data != nullptr ? Data : "") / "pic" / Name;
}

// The cases put a frame's edge at 2^26 pixels. 8192 x 8192 is exactly that, while 8193 x 8192 and
// 1 x (2^26 + 1) go over by a row or by a pixel. 2^32 x 2^32 is 2^64, which wraps to 0 in 64 bits.
// A zero width fits whatever the height.
TEST(PictureLimits, ASideOrAProductPastAFrameDoesNotFit) {
  struct TCase {
    int64_t Width, Height;
    bool Fits;
  };
  const TCase Cases[] = {
      {8192, 8192, true},          {8193, 8192, false},         {1, int64_t{1} << 26, true},
      {1, (int64_t{1} << 26) + 1, false}, {int64_t{1} << 32, int64_t{1} << 32, false},  // no overflow
      {0, int64_t{1} << 40, true},
  };
  for (const TCase& C : Cases) EXPECT_EQ(graphics::FitsFrame(C.Width, C.Height), C.Fits) << C.Width << " x " << C.Height;
  // With MaxFramePixels as the first argument, 8 as the second fits and 9 does not. The last case
  // again has a product past 64 bits.
  EXPECT_TRUE(graphics::FitsAnimation(graphics::MaxFramePixels, 8));
  EXPECT_FALSE(graphics::FitsAnimation(graphics::MaxFramePixels, 9));
  EXPECT_FALSE(graphics::FitsAnimation(int64_t{1} << 40, int64_t{1} << 40));
}

// Each header claims more than a frame. Staying under 2 MiB during the load shows that the refusal
// comes before any pixel buffer is taken.
TEST(PictureCost, HeadersPastAFrameAreRefusedBeforeAnyPixelMemory) {
  struct TCase {
    const char* File;
    const char* Refusal;
  };
  const TCase Cases[] = {
      {"rle4-1x268435456.bmp", "Picture too large (1 x 268435456 pixels)"},
      {"rle8-16384x16384.bmp", "Picture too large (16384 x 16384 pixels)"},
      {"jpeg-16384-no-scan-data.jpg", "Picture too large (16384 x 16384 pixels)"},
      {"jpeg-progressive-990-scans.jpg", "Picture too large (16384 x 16384 pixels)"},
      {"emf-frame-16384x43688.emf", "Picture too large (16384 x 43688 pixels)"},
      // Its width does not even fit an int.
      {"emf-frame-whole-int-range.emf", "Metafile frame is too large"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    graphics::TPicture Picture;
    // A file that loads without throwing leaves "loaded", which fails the comparison below with a
    // readable value.
    std::string Refusal = "loaded";
    {
      // Only allocations made while Watch lives are counted, so the picture built above falls
      // outside it.
      const TAllocationWatch Watch;
      try {
        Picture.LoadFromFile(PictureData(C.File).string());
      } catch (const base::EInvalidGraphic& Error) {
        Refusal = Error.what();
      }
      EXPECT_LT(TAllocationWatch::Total(), FewMegabytes);
    }
    EXPECT_EQ(Refusal, C.Refusal);
  }
}

// For 24 bits a row is 2048 x 3 = 6144 bytes, so Copy is 6144 x 2048 = 12 MiB. The total must be
// at least 12 MiB and under 14 MiB.
TEST(PictureCost, APictureWithinAFrameCostsOneCopyOfItself) {
  // Without a working convert the test is skipped, not failed.
  REQUIRE_MAGICK();
  const picturetest::TScratch Dir;
  struct TCase {
    const char* File;
    const char* Arguments;  // how convert makes it
    int Bits;               // of the picture it loads as
  };
  const TCase Cases[] = {
      {"p24.bmp", "-type truecolor BMP3:p24.bmp", 24},
      {"rle8.bmp", "-colors 200 -type palette -compress RLE BMP3:rle8.bmp", 8},
      // 1-5-5-5 pixels become 32 bits on the way in.
      {"argb1555.bmp", "-alpha set -define bmp:subtype=ARGB1555 BMP:argb1555.bmp", 32},
      {"p.jpg", "-quality 90 p.jpg", 24},
      {"grey.jpg", "-colorspace Gray -quality 90 grey.jpg", 8},
  };
  constexpr int Side = 2048;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    // convert runs inside the scratch folder, so the bare output names in Arguments land where Dir
    // / C.File looks for them.
    ASSERT_TRUE(Dir.Convert("-size 2048x2048 gradient:red-blue " + std::string(C.Arguments)));
    graphics::TPicture Picture;
    {
      const TAllocationWatch Watch;
      Picture.LoadFromFile((Dir / C.File).string());
      // C.Bits is the depth after loading, so the 1-5-5-5 file is priced at 32 bits per pixel.
      const auto Copy = static_cast<size_t>(graphics::TDIBImage::BMPRowBytes(Side, C.Bits) * Side);
      EXPECT_GE(TAllocationWatch::Total(), Copy);
      EXPECT_LT(TAllocationWatch::Total(), Copy + FewMegabytes);
    }
    // Checked after the watch has ended.
    ASSERT_NE(Picture.Graphic(), nullptr);
    EXPECT_EQ(Picture.Graphic()->Width(), Side);
    EXPECT_EQ(Picture.Graphic()->Height(), Side);
  }
}

}  // namespace
