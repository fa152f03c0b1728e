// Our reading of the peer corpus against giflib's: frame by frame geometry,
// interlace, local table, graphic control values and pixels, in the library and in
// what tools/gifinfo prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GiflibPeer.h"
#include "gif/GIFImage.h"
#include "platform/base/Crc32.h"
#include "tests/support/Shell.h"

using namespace gif;
using giftest::GiflibImage;
using giftest::PeerCorpus;

namespace {

// Reports the corpus's load error as a non-fatal failure and still returns the corpus, whose empty
// file list then stops each test at its ASSERT_FALSE.
const PeerCorpus& Corpus() {
  const PeerCorpus& Result = PeerCorpus::Get();
  if (!Result.Error.empty()) ADD_FAILURE() << Result.Error;
  return Result;
}

// Standard output of a command, and whether it exited with 0.
std::pair<std::string, bool> RunCommand(const std::string& Command) {
  testsupport::TRun Run = testsupport::Shell(Command);
  return {std::move(Run.Out), Run.Status == 0};
}

// Splits on '\n' with getline, so text ending in a newline gives no empty last line, an empty
// string gives no lines, and a '\r' stays inside its line.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  return Lines;
}

}  // namespace

TEST(PeerRead, FramesMatchGiflib) {
  const PeerCorpus& Files = Corpus();
  ASSERT_FALSE(Files.Files.empty());
  for (const auto& File : Files.Files) {
    SCOPED_TRACE(File.filename().string());
    const GiflibImage Peer = GiflibImage::FromFile(File.string());
    ASSERT_EQ(Peer.Error(), "");
    TGIFImage Image;
    std::vector<std::string> Warnings;
    // Every warning message is kept in order; the file passes only if loading raises none.
    Image.OnGIFWarning = [&](base::TObject*, TGIFSeverity, const std::string& Message) { Warnings.push_back(Message); };
    ASSERT_NO_THROW(Image.LoadFromFile(File.string()));
    EXPECT_EQ(Warnings, std::vector<std::string>{});

    EXPECT_EQ(Image.Width(), Peer.File().SWidth);
    EXPECT_EQ(Image.Height(), Peer.File().SHeight);
    EXPECT_EQ(Image.Header().BackgroundColorIndex(), Peer.File().SBackGroundColor);
    const ColorMapObject* Global = Peer.File().SColorMap;
    // When giflib found no global table both counts must be 0, so the loop below never reads
    // through a null Global.
    ASSERT_EQ(Image.GetGlobalColorMap()->Count(), Global != nullptr ? Global->ColorCount : 0);
    for (int C = 0; C < Image.GetGlobalColorMap()->Count(); ++C) {
      const GifColorType& Color = Global->Colors[C];
      // TColor holds red in the low byte and blue in bits 16 to 23: red 0x12, green 0x34, blue
      // 0x56 compare as 0x563412.
      EXPECT_EQ(Image.GetGlobalColorMap()->Colors(C), static_cast<base::TColor>(Color.Red | Color.Green << 8 | Color.Blue << 16));
    }

    // Extension blocks after the last image make one more frame, without pixels.
    const int Trailing = Peer.File().ExtensionBlockCount > 0 ? 1 : 0;
    ASSERT_EQ(Image.Frames().Count(), Peer.Count() + Trailing);
    if (Trailing != 0) {
      // The extra frame sits at index Count(), just after the last image, and must hold no pixels.
      EXPECT_TRUE(Image.Frames().SubImages(Peer.Count())->Empty());
    }
    for (int I = 0; I < Peer.Count(); ++I) {
      SCOPED_TRACE("frame " + std::to_string(I));
      const TGIFSubImage& Frame = *Image.Frames().SubImages(I);
      const GifImageDesc& Desc = Peer.Frame(I).ImageDesc;
      EXPECT_EQ(Frame.Left(), Desc.Left);
      EXPECT_EQ(Frame.Top(), Desc.Top);
      EXPECT_EQ(Frame.Width(), Desc.Width);
      EXPECT_EQ(Frame.Height(), Desc.Height);
      EXPECT_EQ(Frame.Interlaced(), Desc.Interlace);
      EXPECT_EQ(Frame.ColorMap()->Count(), Desc.ColorMap != nullptr ? Desc.ColorMap->ColorCount : 0);

      GraphicsControlBlock Control;
      const TGIFGraphicControlExtension* Ours = Frame.GraphicControlExtension();
      ASSERT_EQ(Ours != nullptr, Peer.Control(I, Control));
      if (Ours != nullptr) {
        EXPECT_EQ(Ours->Delay(), Control.DelayTime);
        EXPECT_EQ(static_cast<int>(Ours->Disposal()), Control.DisposalMode);
        EXPECT_EQ(Ours->UserInput(), Control.UserInputFlag);
        // A frame that is not transparent is compared as -1, the value giflib gives for no
        // transparent colour.
        EXPECT_EQ(Frame.Transparent() ? Ours->TransparentColor() : -1, Control.TransparentColor);
      }
      const std::vector<uint8_t> Pixels = Peer.DisplayPixels(I);
      // Sizes must match first, so the CRC of our data covers exactly the bytes giflib gave; a CRC
      // keeps a mismatch report to two numbers instead of whole rasters.
      ASSERT_EQ(Frame.PixelBytes(), static_cast<int32_t>(Pixels.size()));
      EXPECT_EQ(base::Crc32(Frame.Data(), Pixels.size()), base::Crc32(Pixels.data(), Pixels.size()));
    }
  }
}

TEST(PeerRead, GifinfoPrintsWhatGiflibReads) {
  const PeerCorpus& Files = Corpus();
  ASSERT_FALSE(Files.Files.empty());
  for (const auto& File : Files.Files) {
    SCOPED_TRACE(File.filename().string());
    const GiflibImage Peer = GiflibImage::FromFile(File.string());
    ASSERT_EQ(Peer.Error(), "");
    // The tool path and the file are wrapped in single quotes for the shell and standard error is
    // dropped, so only printed lines are compared, line for line, with the text the peer builds
    // from giflib's reading.
    const auto [Output, Succeeded] = RunCommand(std::string("'") + GIFINFO + "' '" + File.string() + "' 2>/dev/null");
    EXPECT_TRUE(Succeeded);
    EXPECT_EQ(LinesOf(Output), Peer.InfoLines());
  }
}

// The corpus must hold what the comparisons are meant to cover; a peer tool that
// stopped making some kind of file would otherwise go unnoticed.
TEST(PeerRead, CorpusCoversTheLayouts) {
  const PeerCorpus& Files = Corpus();
  // Each flag turns true once any readable frame shows that layout; Many needs a file of at least
  // 30 frames.
  bool Interlaced = false, Local = false, Transparent = false, Single = false, Many = false, Odd = false;
  bool Disposal[4] = {}, Bits[9] = {}, Shipped = false;
  for (const auto& File : Files.Files) {
    const GiflibImage Peer = GiflibImage::FromFile(File.string());
    // Files giflib cannot read add nothing to coverage and are skipped rather than failed.
    if (!Peer.Error().empty()) continue;
    Shipped = Shipped || PeerCorpus::Shipped(File);
    Single = Single || Peer.Count() == 1;
    Many = Many || Peer.Count() >= 30;
    for (int I = 0; I < Peer.Count(); ++I) {
      const GifImageDesc& Desc = Peer.Frame(I).ImageDesc;
      Interlaced = Interlaced || Desc.Interlace;
      Local = Local || Desc.ColorMap != nullptr;
      // Both sides odd and wider than one pixel, so 5x3 counts while 4x3 and 1x1 do not.
      Odd = Odd || (Desc.Width % 2 == 1 && Desc.Height % 2 == 1 && Desc.Width > 1);
      // The frame's own table if it has one, else the global one; a frame with neither adds no bit
      // depth.
      const ColorMapObject* Table = Desc.ColorMap != nullptr ? Desc.ColorMap : Peer.File().SColorMap;
      if (Table != nullptr) Bits[Table->BitsPerPixel] = true;
      GraphicsControlBlock Control;
      if (Peer.Control(I, Control)) {
        Transparent = Transparent || Control.TransparentColor >= 0;
        // Only modes 0 to 3 are tracked, so larger values cannot index past Disposal.
        if (Control.DisposalMode < 4) Disposal[Control.DisposalMode] = true;
      }
    }
  }
  EXPECT_TRUE(Interlaced);
  EXPECT_TRUE(Local);
  EXPECT_TRUE(Transparent);
  EXPECT_TRUE(Single);
  EXPECT_TRUE(Many);
  EXPECT_TRUE(Odd);
  EXPECT_TRUE(Shipped) << "no GIF files of installed packages found under /usr/share";
  for (int Mode = 0; Mode < 4; ++Mode) EXPECT_TRUE(Disposal[Mode]) << "disposal " << Mode;
  // Bits[0] is never checked; depths 1 to 8 must each appear at least once.
  for (int Bit = 1; Bit <= 8; ++Bit) EXPECT_TRUE(Bits[Bit]) << Bit << " bits per pixel";
}
