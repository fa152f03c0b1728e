// tools/aviinfo: its lines, the frame it writes, and its exit codes.
#include <gtest/gtest.h>

#include <utility>

#include "tests/avi/AviTestSupport.h"

using namespace avitest;

namespace {

// Runs aviinfo with Arguments and sends its standard error to Dir/err. It returns standard output
// followed by that error text, so a test can match either one.
std::string Aviinfo(const std::string& Arguments, int& Status, const std::filesystem::path& Dir) {
  const std::string Out = RunCommand(std::string(AVIINFO_PATH) + " " + Arguments + " 2>'" + (Dir / "err").string() + "'", &Status);
  const Bytes Err = LoadFile(Dir / "err");
  return Out + std::string(Err.begin(), Err.end());
}

TEST(Aviinfo, PrintsTheFramesSizeAndRateAndWritesAFrame) {
  const auto Dir = TempDir("aviinfo");
  const auto Video = MakeVideo(Dir, "clip", "rawvideo", "bgr24", 20, 12, 12, 4);
  int Status = -1;
  // Four 20 x 12 frames at 12 frames a second are expected as a rate of 12 over 1.
  EXPECT_EQ(Aviinfo("'" + Video.string() + "'", Status, Dir), "frames 4\nsize 20 12\nrate 12 1\n");
  EXPECT_EQ(Status, 0);

  const auto Out = Dir / "f2.bmp";
  // Frame numbers count from 0, as n does in ffmpeg's select filter below, so both pick the third
  // frame.
  Aviinfo("'" + Video.string() + "' --frame 2 --bmp '" + Out.string() + "'", Status, Dir);
  EXPECT_EQ(Status, 0);
  const auto Expected = Dir / "expected.bmp";
  RunCommand("ffmpeg -v error -i '" + Video.string() + "' -vf 'select=eq(n\\,2)' -frames:v 1 -pix_fmt bgr24 '" +
      Expected.string() + "'");
  const Bytes Got = LoadFile(Out), Want = LoadFile(Expected);
  // The first 54 bytes are the BMP file and information headers; byte 28 is the low byte of the
  // bits-per-pixel field.
  ASSERT_GT(Got.size(), 54u);
  EXPECT_EQ(Got[28], 24) << "bits per pixel";
  ASSERT_EQ(Got.size(), Want.size());
  // With the sizes asserted equal, this compares everything after the first 54 bytes of each file.
  EXPECT_TRUE(std::equal(Got.begin() + 54, Got.end(), Want.end() - (Got.size() - 54))) << "pixels differ from ffmpeg's";
  std::filesystem::remove_all(Dir);
}

// RGB rows, top row first, of a 24-bit BMP file.
Bytes RGBOfBMP(const Bytes& File, int Width, int Height) {
  // BMP rows are padded to a multiple of 4 bytes, so a 33-pixel row of 99 bytes takes (99+3)/4*4 =
  // 100.
  const size_t Row = (size_t{3} * Width + 3) / 4 * 4;
  Bytes Out;
  // A file too short for its pixels gives an empty result, which differs from any expected frame.
  if (File.size() < 54 + Row * Height) return Out;
  // Rows are stored bottom-up, so the last stored row comes out first; each BGR pixel is written
  // as RGB.
  for (int Y = Height - 1; Y >= 0; --Y)
    for (int X = 0; X < Width; ++X) {
      const uint8_t* P = File.data() + 54 + Y * Row + 3 * X;
      Out.insert(Out.end(), {P[2], P[1], P[0]});
    }
  return Out;
}

TEST(Aviinfo, RLEFramesWithoutTheEndOfBitmapCodeShowAsPlayersShowThem) {
  // 33 x 17, 9 frames; the .rgb file holds them as players show them.
  const auto Dir = TempDir("aviinfo-rle");
  const auto Video = TestData("rle8-without-end-of-bitmap.avi");
  const Bytes Shown = LoadFile(TestData("rle8-without-end-of-bitmap.rgb"));
  const int Width = 33, Height = 17, Frames = 9;
  const size_t FrameBytes = size_t{3} * Width * Height;
  // Nine 33 x 17 RGB frames take 3 * 33 * 17 * 9 = 15147 bytes.
  ASSERT_EQ(Shown.size(), FrameBytes * Frames);
  int Status = -1;
  EXPECT_EQ(Aviinfo("'" + Video.string() + "'", Status, Dir), "frames 9\nsize 33 17\nrate 10 1\n");
  for (int Index = 0; Index < Frames; ++Index) {
    const auto Out = Dir / ("f" + std::to_string(Index) + ".bmp");
    Aviinfo("'" + Video.string() + "' --frame " + std::to_string(Index) + " --bmp '" + Out.string() + "'", Status, Dir);
    EXPECT_EQ(Status, 0) << "frame " << Index;
    EXPECT_TRUE(RGBOfBMP(LoadFile(Out), Width, Height) ==
                Bytes(Shown.begin() + static_cast<ptrdiff_t>(Index * FrameBytes),
                      Shown.begin() + static_cast<ptrdiff_t>((Index + 1) * FrameBytes)))
        << "frame " << Index;
  }
  // ffmpeg shows the same.
  Bytes Peer = DecodeWithFFmpeg(Video);
  // ffmpeg gives bgr24; swapping the first and third byte of each pixel turns it into RGB for the
  // comparison.
  for (size_t I = 0; I + 2 < Peer.size(); I += 3) std::swap(Peer[I], Peer[I + 2]);
  EXPECT_TRUE(Peer == Shown) << "ffmpeg gave " << Peer.size() << " bytes";
  std::filesystem::remove_all(Dir);
}

TEST(Aviinfo, SaysOnStandardErrorThatFramesAreMissing) {
  const auto Dir = TempDir("aviinfo-cut");
  // Five frames are declared but only one is kept; the tool is expected to list one frame and
  // still exit 0.
  const auto Cut = CutAfterFirstFrame(MakeVideo(Dir, "clip", "rawvideo", "bgr24", 16, 12, 5, 5), "cut.avi");
  int Status = -1;
  const std::string Out = RunCommand(std::string(AVIINFO_PATH) + " '" + Cut.string() + "' 2>'" + (Dir / "err").string() + "'", &Status);
  const Bytes Err = LoadFile(Dir / "err");
  EXPECT_EQ(Out, "frames 1\nsize 16 12\nrate 5 1\n");
  // The warning goes only to standard error, so standard output stays the three plain lines.
  EXPECT_EQ(std::string(Err.begin(), Err.end()),
            "aviinfo: warning: The AVI video declares 5 frames but holds 1: frames are missing\n");
  EXPECT_EQ(Status, 0);
  std::filesystem::remove_all(Dir);
}

TEST(Aviinfo, RefusesWhatItCannotReadAndBadUsage) {
  const auto Dir = TempDir("aviinfo-bad");
  // These six bytes start like a RIFF file and then stop.
  SaveFile(Dir / "bad.avi", Bytes{'R', 'I', 'F', 'F', 1, 2});
  int Status = -1;
  EXPECT_NE(Aviinfo("'" + (Dir / "bad.avi").string() + "'", Status, Dir).find("Failed to open AVI file"),
            std::string::npos);
  EXPECT_EQ(Status, 1);
  const auto Video = MakeVideo(Dir, "clip", "rawvideo", "bgr24", 8, 8, 5, 2);
  // A two-frame video has only frames 0 and 1, so asking for frame 2 exits with 1.
  EXPECT_NE(Aviinfo("'" + Video.string() + "' --frame 2 --bmp '" + (Dir / "x.bmp").string() + "'", Status, Dir)
                .find("no frame 2"),
            std::string::npos);
  EXPECT_EQ(Status, 1);
  // Exit status 2 is expected for each of these: no arguments, two plain words, a frame number
  // that is not a number, and an unknown --png option.
  for (const std::string& Arguments : std::vector<std::string>{"", "a b", "'" + Video.string() + "' --frame x --bmp o.bmp",
                                      "'" + Video.string() + "' --frame 1 --png o.png"}) {
    Aviinfo(Arguments, Status, Dir);
    EXPECT_EQ(Status, 2) << Arguments;
  }
  std::filesystem::remove_all(Dir);
}

}  // namespace
