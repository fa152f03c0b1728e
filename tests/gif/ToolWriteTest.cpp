// gifinfo --rewrite when its writing goes wrong: a failed write says which file and
// why, a signal leaves no temporary file beside the target, and a file without a
// picture is not written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gif/GIFImage.h"
#include "tests/base/InterruptSupport.h"
#include "tests/gif/FrameBitmapTestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/graphics/PictureTestSupport.h"
#include "tests/support/Shell.h"

namespace {

using interrupttest::FilesBelow;

// Status and standard error of a shell command run in Dir.
std::pair<int, std::string> RunIn(const picturetest::TScratch& Dir, const std::string& Command) {
  const testsupport::TRun Run =
      testsupport::Shell("cd '" + (Dir / "").string() + "' && { " + Command + "; } 2>&1 >/dev/null");
  return {Run.Status, Run.Out};
}

// Frames of noise that take gifinfo a while to write (about 36 MB), so the signal
// comes before the end even on a busy machine.
void MakeLargeGIF(const std::string& Path) {
  gif::TGIFImage Image;
  Image.SetWidth(1500);
  Image.SetHeight(1500);
  std::vector<base::TColor> Colors;
  for (int I = 0; I < 256; ++I) Colors.push_back(frametest::RGB(uint8_t(I), uint8_t(255 - I), uint8_t(I / 2)));
  std::mt19937 Random(7);
  for (int F = 0; F < 16; ++F)
    frametest::AddFrame(Image, 0, 0, 1500, 1500, Colors, [&](int, int) { return Random() & 255; });
  Image.SaveToFile(Path);
}

class GifinfoWrite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Input = new picturetest::TScratch;
    MakeLargeGIF((*Input / "big.gif").string());
  }
  static void TearDownTestSuite() {
    delete Input;
    Input = nullptr;
  }
  void SetUp() override { std::filesystem::create_hard_link(*Input / "big.gif", Dir / "big.gif"); }
  static picturetest::TScratch* Input;
  picturetest::TScratch Dir;
};

picturetest::TScratch* GifinfoWrite::Input = nullptr;

TEST_F(GifinfoWrite, AFailedWriteNamesTheFileAndTheReason) {
  // Files may not grow past 50 KB, as on a full file system.
  const auto [Status, Out] =
      RunIn(Dir, "(trap '' XFSZ; ulimit -f 100; env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " + std::string(GIFINFO_PATH) +
                     " --rewrite out.gif big.gif)");
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Out, "Cannot write file \"out.gif\". File too large\n");
  EXPECT_EQ(FilesBelow((Dir / "").string()), std::vector<std::string>{"big.gif"});
}

TEST_F(GifinfoWrite, ASignalLeavesNoTemporaryFile) {
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR2, SIGXCPU}) {
    // Found by the tool's name in it.
    const interrupttest::TEnding Ending = interrupttest::InterruptWhenWriting(
        {GIFINFO_PATH, "--rewrite", "out.gif", "big.gif"}, (Dir / "").string(), (Dir / "").string(), "out.gif.gifinfo-",
        Signal);
    EXPECT_TRUE(Ending.Interrupted) << Signal;
    EXPECT_TRUE(WIFSIGNALED(Ending.Status) && WTERMSIG(Ending.Status) == Signal) << Signal << " status " << Ending.Status;
    EXPECT_EQ(FilesBelow((Dir / "").string()), std::vector<std::string>{"big.gif"}) << Signal;
  }
}

TEST(GifinfoRewrite, SavesTheImageOtherProgramsShowAndRefusesAFileWithoutOne) {
  const struct {
    const char* Name;
    int Status;
    const char* Errors;
    int Pictures;  // in what was written; -1: nothing written
  } Cases[] = {
      {"gce-size-0.gif", 0, "warning: Graphic control block too short\n", 1},
      {"gce-size-2.gif", 0, "warning: Graphic control block too short\n", 1},
      {"only-header.gif", 1, "warning: File ends before its trailer\nno image to save\n", -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const picturetest::TScratch Dir;
    const giftest::Bytes File = giftest::ReadTestData(C.Name);
    std::ofstream(Dir / "in.gif", std::ios::binary).write(reinterpret_cast<const char*>(File.data()), std::ssize(File));
    const auto [Status, Errors] =
        RunIn(Dir, "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GIFINFO_PATH) + " --rewrite out.gif in.gif");
    EXPECT_EQ(Status, C.Status);
    EXPECT_EQ(Errors, C.Errors);
    if (C.Pictures < 0) {
      EXPECT_EQ(FilesBelow((Dir / "").string()), std::vector<std::string>{"in.gif"});
      continue;
    }
    gif::TGIFImage Written;
    Written.LoadFromFile((Dir / "out.gif").string());
    int Pictures = 0;
    for (int I = 0; I < Written.Frames().Count(); ++I) Pictures += Written.Frames().SubImages(I)->Empty() ? 0 : 1;
    EXPECT_EQ(Pictures, C.Pictures);
  }
}

TEST(GifinfoRewrite, ALinkGetsItsFileSavedAndAnythingButARegularFileIsRefused) {
  // ImageMagick writes the input; a plain rewrite gives the bytes a save must leave.
  const picturetest::TScratch Dir;
  const std::string Gifinfo = std::string(GIFINFO_PATH) + " --rewrite ";
  ASSERT_EQ(RunIn(Dir, "convert -size 4x4 xc:red in.gif && mkdir real && cp in.gif real/old.gif && "
                       "ln -s real/old.gif link.gif && mkfifo pipe.gif && " + Gifinfo + "plain.gif in.gif")
                .first,
            0);
  EXPECT_EQ(RunIn(Dir, Gifinfo + "link.gif in.gif"), std::make_pair(0, std::string()));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.gif"));
  EXPECT_EQ(RunIn(Dir, "cmp plain.gif real/old.gif").first, 0);
  EXPECT_EQ(RunIn(Dir, Gifinfo + "pipe.gif in.gif"), std::make_pair(1, std::string("pipe.gif is not a regular file\n")));
  EXPECT_TRUE(std::filesystem::is_fifo(Dir / "pipe.gif"));
  EXPECT_EQ(FilesBelow((Dir / "").string()),
            (std::vector<std::string>{"in.gif", "link.gif", "pipe.gif", "plain.gif", "real", "real/old.gif"}));
}

}  // namespace
