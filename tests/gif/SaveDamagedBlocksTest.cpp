// Files with damaged block framing that this library reads past: an image separator
// other than ',', graphic control blocks too short for their fields and plain text
// grid blocks of the wrong size. They save in the form every reader follows, so giflib
// reads the result and reopening gives the frames saved.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GIFTestSupport.h"
#include "GiflibPeer.h"
#include "gif/GIFImage.h"
#include "platform/base/Stream.h"

using namespace gif;

namespace {

using Bytes = std::vector<uint8_t>;

// Twelve bytes that fill a plain text grid block of the usual size.
const Bytes TextGrid = {0, 0, 0, 0, 2, 0, 2, 0, 1, 1, 1, 0};

// bad-separator.gif with its separator mended and a plain text block in front whose
// grid block has Size bytes: TextGrid cut short or followed by 0xEE.
Bytes WithTextBlock(uint8_t Size) {
  Bytes File = giftest::ReadTestData("bad-separator.gif");
  // A file that is too short comes back unchanged, so offset 0x21 is never written out of range.
  if (File.size() < 0x22) return File;
  // The separator is mended before the insertion at 0x19, which lies ahead of it and would move
  // it.
  File[0x21] = ',';
  Bytes Text = {0x21, 0x01, Size};
  // Size 9 keeps the first nine grid bytes; size 32 keeps all twelve and adds twenty 0xEE bytes.
  for (size_t I = 0; I < Size; ++I) Text.push_back(I < TextGrid.size() ? TextGrid[I] : 0xEE);
  // One data sub-block of three bytes, then the block terminator.
  Text.insert(Text.end(), {3, 'a', 'b', 'c', 0});
  File.insert(File.begin() + 0x19, Text.begin(), Text.end());
  return File;
}

// Loads the bytes on construction; the warning handler captures this, so the object must stay
// where it was built.
struct TLoaded {
  TGIFImage Image;
  std::set<std::string> Warnings;
  explicit TLoaded(const Bytes& File) {
    Image.OnGIFWarning = [this](base::TObject*, TGIFSeverity, const std::string& Text) { Warnings.insert(Text); };
    base::TMemoryStream In(File);
    Image.LoadFromStream(In);
  }
  // Skips frames with no pixels, such as one holding only extensions after the last image, so
  // counts match giflib's image count.
  std::vector<TGIFSubImage*> Pictures() {
    std::vector<TGIFSubImage*> Frames;
    for (int I = 0; I < Image.Frames().Count(); ++I)
      if (!Image.Frames().SubImages(I)->Empty()) Frames.push_back(Image.Frames().SubImages(I));
    return Frames;
  }
};

// -1 marks a frame without graphic control, kept apart from a delay of 0.
int DelayOf(const TGIFSubImage& Frame) {
  return Frame.GraphicControlExtension() != nullptr ? Frame.GraphicControlExtension()->Delay() : -1;
}

Bytes Indexes(const TGIFSubImage& Frame) { return Bytes(Frame.Data(), Frame.Data() + Frame.PixelBytes()); }

TEST(SaveDamagedBlocks, SaveInTheFormOtherReadersFollow) {
  const struct {
    const char* Name;
    Bytes File;
    int Pictures;
  } Cases[] = {
      {"separator 0xBE", giftest::ReadTestData("bad-separator.gif"), 1},
      {"a frame with separator 0x0A", giftest::ReadTestData("separator-0a-frame.gif"), 9},
      {"graphic control of size 0", giftest::ReadTestData("gce-size-0.gif"), 1},
      {"graphic control of size 2", giftest::ReadTestData("gce-size-2.gif"), 1},
      {"plain text grid block of 32 bytes", WithTextBlock(32), 1},
      {"plain text grid block of 9 bytes", WithTextBlock(9), 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLoaded Original(Case.File);
    ASSERT_EQ(Original.Pictures().size(), static_cast<size_t>(Case.Pictures));
    base::TMemoryStream Out;
    Original.Image.SaveToStream(Out);
    const Bytes Saved = Out.Bytes();

    const giftest::GiflibImage Peer = giftest::GiflibImage::FromBytes(Saved);
    ASSERT_EQ(Peer.Error(), "");
    ASSERT_EQ(Peer.Count(), Case.Pictures);
    TLoaded Back(Saved);
    // Reopening the saved file may warn less, but it must raise no warning the original did not.
    for (const std::string& Warning : Back.Warnings) EXPECT_EQ(Original.Warnings.count(Warning), 1u) << Warning;
    ASSERT_EQ(Back.Pictures().size(), static_cast<size_t>(Case.Pictures));
    for (int I = 0; I < Case.Pictures; ++I) {
      SCOPED_TRACE("frame " + std::to_string(I));
      const TGIFSubImage& Before = *Original.Pictures()[static_cast<size_t>(I)];
      const TGIFSubImage& After = *Back.Pictures()[static_cast<size_t>(I)];
      EXPECT_EQ(After.BoundsRect(), Before.BoundsRect());
      EXPECT_EQ(Indexes(After), Indexes(Before));
      EXPECT_EQ(DelayOf(After), DelayOf(Before));
      // giflib's pixels in display order must equal our indexes from the original file.
      EXPECT_EQ(Peer.DisplayPixels(I), Indexes(Before));
    }
  }
}

TEST(SaveDamagedBlocks, PlainTextGridBlocksAreSavedWithTwelveBytesThatGiflibReads) {
  // A 32-byte grid is expected cut to its first twelve bytes, and a 9-byte grid is expected as
  // twelve zero bytes.
  const struct {
    uint8_t Size;
    Bytes Grid;
  } Cases[] = {{12, TextGrid}, {32, TextGrid}, {9, Bytes(12, 0)}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(int(Case.Size));
    TLoaded Original(WithTextBlock(Case.Size));
    base::TMemoryStream Out;
    Original.Image.SaveToStream(Out);
    const giftest::GiflibImage Peer = giftest::GiflibImage::FromBytes(Out.Bytes());
    ASSERT_EQ(Peer.Error(), "");
    ASSERT_EQ(Peer.Count(), 1);
    const SavedImage& Frame = Peer.Frame(0);
    std::vector<std::pair<int, Bytes>> Blocks;
    for (int I = 0; I < Frame.ExtensionBlockCount; ++I) {
      const ExtensionBlock& Block = Frame.ExtensionBlocks[I];
      Blocks.emplace_back(Block.Function, Bytes(Block.Bytes, Block.Bytes + Block.ByteCount));
    }
    ASSERT_GE(Blocks.size(), 2u);
    // giflib keeps the grid as the plain text block and the text sub-block after it as a
    // CONTINUE_EXT_FUNC_CODE block.
    EXPECT_EQ(Blocks[0], std::make_pair(PLAINTEXT_EXT_FUNC_CODE, Case.Grid));
    EXPECT_EQ(Blocks[1], std::make_pair(CONTINUE_EXT_FUNC_CODE, Bytes{'a', 'b', 'c'}));
  }
}

}  // namespace
