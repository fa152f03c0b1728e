// The tools on GIF files: gifinfo renders a frame to PNG, picinfo reads GIF through
// the picture registry; both run without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gif/GIFImage.h"
#include "tests/gif/FrameBitmapTestSupport.h"
#include "tests/support/Shell.h"
#include "tests/graphics/PictureTestSupport.h"

namespace {

using namespace frametest;
using gif::TGIFImage;

using ToolRun = testsupport::TRun;

// Without a display, as the tools are meant to run.
ToolRun Execute(const std::string& Command) {
  // Unsetting the display variables keeps the tools away from any display. Standard error is
  // dropped, so only the status and standard output come back.
  return testsupport::Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Command + " 2>/dev/null");
}

uint32_t BigEndian(const picturetest::Bytes& B, size_t At) {
  // Reads a 32-bit big-endian value, the byte order PNG uses for its numbers.
  return uint32_t{B[At]} << 24 | uint32_t{B[At + 1]} << 16 | uint32_t{B[At + 2]} << 8 | B[At + 3];
}

std::string SampleFile(const picturetest::TScratch& Dir) {
  TGIFImage Image;
  Image.SetWidth(9);
  Image.SetHeight(6);
  // The first frame covers the whole 9 by 6 screen, with even columns in index 0 and odd columns
  // in index 1. The second frame is a 5 by 3 frame at (2, 1) in one colour.
  AddFrame(Image, 0, 0, 9, 6, {RGB(0, 0, 0), RGB(255, 0, 0)}, [](int X, int) { return X % 2; });
  AddFrame(Image, 2, 1, 5, 3, {RGB(0, 255, 0)}, [](int, int) { return 0; });
  const std::string Path = (Dir / "s.gif").string();
  Image.SaveToFile(Path);
  return Path;
}

TEST(GifinfoRender, FrameBecomesAPNGOfItsSize) {
  const picturetest::TScratch Dir;
  const std::string File = SampleFile(Dir);
  const std::string Out = (Dir / "f.png").string();
  ASSERT_EQ(Execute(std::string(GIFINFO_PATH) + " --frame 1 --png '" + Out + "' '" + File + "'").Status, 0);
  const picturetest::Bytes Png = picturetest::LoadFile(Out);
  ASSERT_GT(Png.size(), 24u);
  // Bytes 1 to 3 of the PNG signature are "PNG".
  EXPECT_EQ(std::string(Png.begin() + 1, Png.begin() + 4), "PNG");
  // In a PNG, the header chunk's width is at offset 16 and its height at offset 20. Frame 1
  // therefore yields its own 5 by 3 size rather than the 9 by 6 screen.
  EXPECT_EQ(BigEndian(Png, 16), 5u);
  EXPECT_EQ(BigEndian(Png, 20), 3u);
}

TEST(GifinfoRender, AFileWithoutAnyColourTableRenders) {
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  // The test file is read from the directory named by this variable, which must be set.
  ASSERT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  const picturetest::TScratch Dir;
  const std::string Out = (Dir / "f.png").string();
  const std::string File = (std::filesystem::path(Data) / "gif" / "no-table.gif").string();
  ASSERT_EQ(Execute(std::string(GIFINFO_PATH) + " --frame 0 --png '" + Out + "' '" + File + "'").Status, 0);
  const picturetest::Bytes Png = picturetest::LoadFile(Out);
  ASSERT_GT(Png.size(), 24u);
  // The test data's frame is 8 by 4.
  EXPECT_EQ(BigEndian(Png, 16), 8u);
  EXPECT_EQ(BigEndian(Png, 20), 4u);
}

TEST(GifinfoRender, UnknownFrameFailsAndListingStillWorks) {
  const picturetest::TScratch Dir;
  const std::string File = SampleFile(Dir);
  const std::string Out = (Dir / "f.png").string();
  // Only frames 0 and 1 exist, so 2 is out of range, and -1 and "x" are not accepted either; each
  // exits with 1.
  for (const char* Index : {"2", "-1", "x"})
    EXPECT_EQ(Execute(std::string(GIFINFO_PATH) + " --frame " + Index + " --png '" + Out + "' '" + File + "'").Status, 1) << Index;
  const ToolRun Listing = Execute(std::string(GIFINFO_PATH) + " '" + File + "'");
  EXPECT_EQ(Listing.Status, 0);
  // rfind with position 0 tests that the output starts with the text.
  EXPECT_EQ(Listing.Out.rfind("screen 9 6", 0), 0u) << Listing.Out;
}

TEST(PicinfoGif, ReadsGifThroughTheRegistry) {
  const picturetest::TScratch Dir;
  const ToolRun Info = Execute(std::string(PICINFO_PATH) + " '" + SampleFile(Dir) + "'");
  EXPECT_EQ(Info.Status, 0);
  // The output must start with "picture", the width and the height.
  EXPECT_EQ(Info.Out.rfind("picture 9 6 ", 0), 0u) << Info.Out;
}

}  // namespace
