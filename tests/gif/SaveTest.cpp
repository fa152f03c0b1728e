/*
 * Builds GIF images in memory, saves them and checks the bytes that come out. It covers round
 * trips through the loader with either compression, the packed flags, code size and table padding
 * of each image descriptor, the version in the signature, progress events, the chosen encoder,
 * failure on every short write, and replacing a file on disk. Frames and extensions are attached
 * with AddFrame and AddExtension before any save. The shared encoder test support then splits the
 * written file into image blocks and decodes or encodes reference data to compare against. Each
 * test owns its images, so the only state between a test's steps is its temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "EncoderTestSupport.h"
#include "gif/GIFImage.h"
#include "platform/base/Exceptions.h"
#include "tests/support/Files.h"
#include "tests/support/FullStream.h"

using namespace enctest;
using namespace gif;

namespace {

// Pixel indexes come from the local table when LocalCount is positive, otherwise from the global
// table as it stands at call time, so the global table must be filled before frames that rely on
// it. SetBounds runs before the generated pixels are copied into Frame->Data().
TGIFSubImage* AddFrame(TGIFImage& Image, uint16_t Left, uint16_t Top, uint16_t Width, uint16_t Height,
                       int LocalCount, TPattern Pattern, unsigned Seed) {
  auto* Frame = new TGIFSubImage(&Image);
  Frame->SetBounds(Left, Top, Width, Height);
  if (LocalCount > 0) FillTable(*Frame->ColorMap(), LocalCount, Seed);
  const int Colors = LocalCount > 0 ? LocalCount : Image.GetGlobalColorMap()->Count();
  const Bytes Pixels = MakePixels(Pattern, Colors, Width, Height, Seed);
  std::copy(Pixels.begin(), Pixels.end(), Frame->Data());
  Image.AddFrame(Frame);
  return Frame;
}

// The extension is handed to the frame's list as a unique_ptr; the raw pointer returned lets the
// caller set its fields while the list holds it.
template <class Extension>
Extension* AddExtension(TGIFSubImage* Frame) {
  auto* Item = new Extension(Frame);
  Frame->Extensions()->Add(std::unique_ptr<TGIFExtension>(Item));
  return Item;
}

// Three frames on a global table of 13 colours, with every kind of extension.
void MakeGlobalImage(TGIFImage& Image) {
  // Thirteen entries is not a power of two, so the saved table is padded to sixteen; the third
  // frame ends at 120 by 90, the first frame's size.
  FillTable(*Image.GetGlobalColorMap(), 13);
  Image.Header().SetBackgroundColorIndex(4);
  Image.Header().SetAspectRatio(49);
  TGIFSubImage* First = AddFrame(Image, 0, 0, 120, 90, 0, TPattern::Runs, 1);
  AddExtension<TGIFAppExtNSLoop>(First)->SetLoops(7);
  auto* Comment = AddExtension<TGIFCommentExtension>(First);
  Comment->Text().Add("first line");
  // Three hundred characters cannot fit one sub-block of at most 255 bytes, so this line must be
  // split across sub-blocks.
  Comment->Text().Add(std::string(300, 'x'));
  auto* Control = AddExtension<TGIFGraphicControlExtension>(First);
  Control->SetDelay(12);
  Control->SetDisposal(fdBackground);
  TGIFSubImage* Second = AddFrame(Image, 17, 9, 61, 33, 0, TPattern::Noise, 2);
  Control = AddExtension<TGIFGraphicControlExtension>(Second);
  Control->SetDelay(300);
  Control->SetDisposal(fdPrevious);
  Control->SetUserInput(true);
  // Index 11 lies inside the 13-entry global table.
  Control->SetTransparentColor(11);
  Control->SetTransparent(true);
  TGIFSubImage* Third = AddFrame(Image, 100, 80, 20, 10, 0, TPattern::Gradient, 3);
  auto* Unknown = AddExtension<TGIFUnknownAppExtension>(Third);
  Unknown->SetIdentifier("TESTAPPL");
  Unknown->SetAuthentication("1.0");
  // Sub-blocks of 5 bytes, the maximum of 255, and 1 byte.
  for (const uint8_t Size : {5, 255, 1}) {
    Unknown->Blocks().push_back(std::make_unique<TGIFBlock>(Size));
    // I * 3 is truncated to a byte; for example, I = 100 stores 44.
    for (uint8_t I = 0; I < Size; ++I) Unknown->Blocks().back()->Data()[I] = static_cast<uint8_t>(I * 3);
  }
  AddExtension<TGIFTextExtension>(Third)->Text().Add("plain text");
}

// Frames with local tables of 2, 37 and 256 colours.
void MakeLocalImage(TGIFImage& Image) {
  // Two entries need one bit, 37 are padded to 64, and 256 fill the table; no global table is set,
  // so every frame carries its own.
  AddFrame(Image, 0, 0, 33, 21, 2, TPattern::Noise, 4);
  AddFrame(Image, 3, 1, 30, 20, 37, TPattern::Runs, 5);
  AddFrame(Image, 0, 0, 33, 21, 256, TPattern::Noise, 6);
}

// Interlaced frames of heights 1 to 11 on a global table, loaded from a stream.
void MakeInterlacedImage(TGIFImage& Image) {
  // The frames are loaded rather than built, so they carry the interlace flag the loader sets;
  // each frame's seed is its height, so the frames differ.
  std::vector<TFrameSpec> Frames;
  for (uint16_t Height = 1; Height <= 11; ++Height)
    Frames.push_back({0, 0, 9, Height, true, 0, MakePixels(TPattern::Noise, 30, 9, Height, Height)});
  base::TMemoryStream Stream(BuildStream(9, 11, 30, Frames));
  Image.LoadFromStream(Stream);
}

Bytes Saved(TGIFImage& Image) {
  base::TMemoryStream Out;
  Image.SaveToStream(Out);
  return Out.Bytes();
}

// Serialises only the frame's extension list, so two frames' extensions can be compared byte for
// byte without reading each field.
Bytes ExtensionBytes(const TGIFSubImage& Frame) {
  base::TMemoryStream Out;
  Frame.Extensions()->SaveToStream(Out);
  return Out.Bytes();
}

// The entries of the table, padded with black to 2^bits entries as a stream holds them.
std::vector<base::TColor> Colors(const TGIFColorMap& Table, bool Padded = false) {
  // Colors(I) is not const, hence the const_cast. Padding mirrors what the loader reads back: 13
  // entries at 4 bits per pixel become 16, the last three black, and an empty table stays empty.
  std::vector<base::TColor> Result;
  for (int I = 0; I < Table.Count(); ++I) Result.push_back(const_cast<TGIFColorMap&>(Table).Colors(I));
  if (Padded && Table.Count() > 0) Result.resize(size_t{1} << Table.BitsPerPixel(), 0);
  return Result;
}

Bytes FramePixels(const TGIFSubImage& Frame) {
  return Bytes(Frame.Data(), Frame.Data() + Frame.PixelBytes());
}

// Expected is the built image and Actual the one loaded from its save, so Expected's tables are
// compared padded.
void ExpectSameImage(TGIFImage& Expected, TGIFImage& Actual) {
  EXPECT_EQ(Actual.Width(), Expected.Width());
  EXPECT_EQ(Actual.Height(), Expected.Height());
  EXPECT_EQ(Actual.Header().BackgroundColorIndex(), Expected.Header().BackgroundColorIndex());
  EXPECT_EQ(Actual.Header().AspectRatio(), Expected.Header().AspectRatio());
  EXPECT_EQ(Colors(*Actual.GetGlobalColorMap()), Colors(*Expected.GetGlobalColorMap(), true));
  // An assertion here stops the loop from indexing frames that Actual does not have.
  ASSERT_EQ(Actual.Frames().Count(), Expected.Frames().Count());
  for (int I = 0; I < Expected.Frames().Count(); ++I) {
    SCOPED_TRACE("frame " + std::to_string(I));
    const TGIFSubImage& E = *Expected.Frames().SubImages(I);
    const TGIFSubImage& A = *Actual.Frames().SubImages(I);
    EXPECT_EQ(A.BoundsRect(), E.BoundsRect());
    // The interlace flag survives only on frames without a local table, matching the packed flags
    // the saver writes.
    EXPECT_EQ(A.Interlaced(), E.Interlaced() && E.ColorMap()->Count() == 0);
    EXPECT_EQ(Colors(*A.ColorMap()), Colors(*E.ColorMap(), true));
    EXPECT_EQ(FramePixels(A), FramePixels(E));
    EXPECT_EQ(ExtensionBytes(A), ExtensionBytes(E));
    EXPECT_EQ(A.Transparent(), E.Transparent());
  }
}

// Defaulted equality and the stream operator below let gtest compare whole event lists and print a
// mismatch.
struct TProgressRecord {
  base::TProgressStage Stage;
  int Percent;
  bool Redraw;
  std::string Message;
  bool operator==(const TProgressRecord&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TProgressRecord& R) {
  return Out << static_cast<int>(R.Stage) << " " << R.Percent << " " << R.Redraw << " " << R.Message;
}

// An extension whose body cannot be written, as on a disk that fills up after its label.
class TUnwritableExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t BlockLabel() const override { return 0xFE; }

 protected:
  // Its message is the one AFailedSaveLeavesTheOldFileAsItWas expects from a failed save.
  void WriteBody(base::TStream&) override { throw base::EWriteError("Stream write error"); }
};

using testsupport::TFullStream;

}  // namespace

TEST(SaveRoundTrip, PixelsTablesAndExtensionsComeBackWithEitherCompression) {
  const struct {
    const char* Name;
    void (*Make)(TGIFImage&);
  } Images[] = {{"global", MakeGlobalImage}, {"local", MakeLocalImage}, {"interlaced", MakeInterlacedImage}};
  // Every made image is saved and reloaded under each compression.
  for (const TCompressionKind Compression : {ckLZW, ckRLE})
    for (const auto& Made : Images) {
      SCOPED_TRACE(std::string(Made.Name) + (Compression == ckRLE ? " RLE" : " LZW"));
      TGIFImage Image;
      Made.Make(Image);
      Image.SetCompression(Compression);
      base::TMemoryStream Out;
      Image.SaveToStream(Out);
      Out.SetPosition(0);
      TGIFImage Back;
      // The loaded copy uses the same compression, so its re-save runs the same encoder as the
      // first save.
      Back.SetCompression(Compression);
      std::vector<std::string> Warnings;
      Back.OnGIFWarning = [&](base::TObject*, TGIFSeverity, const std::string& M) { Warnings.push_back(M); };
      Back.LoadFromStream(Out);
      // gtest builds the message only when the expectation fails, so front() is read only when a
      // warning exists.
      EXPECT_TRUE(Warnings.empty()) << Warnings.front();
      // The loader must consume the whole stream, trailer included.
      EXPECT_EQ(Out.Position(), Out.Size());
      ExpectSameImage(Image, Back);
      EXPECT_EQ(Saved(Back), Out.Bytes()) << "saving the loaded image writes the same bytes";
    }
}

TEST(SaveFrame, PackedFlagsFollowTheLocalTable) {
  // Packed is the image descriptor's flag byte: 0x40 for interlace, 0x80 for a local table, 0x20
  // for sorted, and low bits n for 2 << n entries. For example, 37 colours pad to 64, so n = 5,
  // giving 0x85. A local table clears the interlace bit, so only the tableless case keeps 0x40.
  const struct {
    int LocalCount;
    bool Sorted;
    uint8_t Packed;
  } Cases[] = {{0, false, 0x40}, {2, false, 0x80}, {3, false, 0x81}, {37, false, 0x85},
               {37, true, 0xA5}, {129, false, 0x87}, {256, true, 0xA7}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE("local " + std::to_string(Case.LocalCount) + (Case.Sorted ? " sorted" : ""));
    TGIFImage Image;
    // One interlaced 10 by 13 frame on a two-colour global table; 13 rows reach all four interlace
    // passes.
    base::TMemoryStream Stream(
        BuildStream(10, 13, 2, {{0, 0, 10, 13, true, 0, MakePixels(TPattern::Noise, 2, 10, 13)}}));
    Image.LoadFromStream(Stream);
    TGIFSubImage* Frame = Image.Frames().SubImages(0);
    ASSERT_TRUE(Frame->Interlaced());
    const Bytes Pixels = FramePixels(*Frame);
    // Giving the loaded frame a local table must make the saver drop interlacing.
    if (Case.LocalCount > 0) FillTable(*Frame->ColorMap(), Case.LocalCount);
    Frame->ColorMap()->SetOptimized(Case.Sorted);
    const Bytes File = Saved(Image);
    const auto Blocks = ImageBlocks(File);
    ASSERT_EQ(Blocks.size(), 1u);
    EXPECT_EQ(Blocks[0].Packed, Case.Packed);
    const Bytes Stored = ReadReference(Blocks[0].Data, Pixels.size()).Stored;
    // With a local table, rows are stored top to bottom; without one, they stay interlaced, so
    // deinterlacing gives back the original pixels.
    EXPECT_EQ(Case.LocalCount > 0 ? Stored : Deinterlace(Stored, 10, 13), Pixels) << "rows in the order the flag says";
    base::TMemoryStream Back(File);
    TGIFImage Loaded;
    Loaded.LoadFromStream(Back);
    EXPECT_EQ(FramePixels(*Loaded.Frames().SubImages(0)), Pixels);
    EXPECT_EQ(Loaded.Frames().SubImages(0)->Interlaced(), Case.LocalCount == 0);
  }
}

TEST(SaveFrame, CodeSizeFollowsTheTableTheFrameUsesPaddedToItsIndexes) {
  // The code size covers the larger of the frame's table padded to a power of two and its largest
  // index plus one, and is never below two. For example, global 5 with index 8 needs four bits, so
  // the code size is 4 and the global table is written with 16 entries. With {0, 0, 6} there is no
  // table, so eight black entries are written for a code size of 3.
  const struct {
    int GlobalCount, LocalCount;
    uint8_t Index;  // the largest index in the frame
    int CodeSize;
    int GlobalWritten, LocalWritten;  // entries of the tables as written
  } Cases[] = {
      {5, 0, 4, 3, 8, 0},       {5, 0, 5, 3, 8, 0},       {5, 0, 8, 4, 16, 0},     {2, 0, 1, 2, 2, 0},
      {256, 0, 255, 8, 256, 0}, {5, 200, 199, 8, 8, 256}, {5, 200, 200, 8, 8, 256}, {200, 3, 2, 2, 256, 4},
      {200, 3, 3, 2, 256, 4},   {200, 3, 4, 3, 256, 8},   {0, 0, 6, 3, 8, 0},
  };
  for (const TCompressionKind Compression : {ckLZW, ckRLE})
    for (const auto& Case : Cases) {
      SCOPED_TRACE("global " + std::to_string(Case.GlobalCount) + " local " + std::to_string(Case.LocalCount) +
                   " index " + std::to_string(Case.Index) + (Compression == ckRLE ? " RLE" : " LZW"));
      TGIFImage Image;
      Image.SetCompression(Compression);
      if (Case.GlobalCount > 0) FillTable(*Image.GetGlobalColorMap(), Case.GlobalCount);
      TGIFSubImage* Frame = AddFrame(Image, 0, 0, 8, 4, Case.LocalCount, TPattern::Single, 1);
      // Every pixel is zero except pixel 13, so Index is the frame's largest index.
      std::fill(Frame->Data(), Frame->Data() + Frame->PixelBytes(), 0);
      Frame->Data()[13] = Case.Index;
      // Another frame with a table of 256 colours does not widen this one's codes.
      AddFrame(Image, 0, 0, 2, 2, 256, TPattern::Noise, 2);
      base::TMemoryStream Out;
      Image.SaveToStream(Out);
      const Bytes File = Out.Bytes();
      // The high bit marks a table and the low three bits n give 2 << n entries; for example, 0x82
      // means 8. File[10] is the screen descriptor's flag byte, after six signature bytes and four
      // size bytes.
      const auto TableEntries = [](uint8_t Packed) { return (Packed & 0x80) ? 2 << (Packed & 7) : 0; };
      EXPECT_EQ(TableEntries(File[10]), Case.GlobalWritten);
      const auto Blocks = ImageBlocks(File);
      ASSERT_EQ(Blocks.size(), 2u);
      EXPECT_EQ(TableEntries(Blocks[0].Packed), Case.LocalWritten);
      EXPECT_EQ(Blocks[0].Data[0], Case.CodeSize);
      // 32 is the frame's 8 by 4 pixels.
      const TReference R = ReadReference(Blocks[0].Data, 32);
      ASSERT_EQ(R.Error, "");
      EXPECT_EQ(R.Stored, FramePixels(*Frame));
      // The entries beyond the table's own are black.
      const size_t Table = Case.LocalCount > 0 ? Blocks[0].At + 10 : 13;
      const int Own = Case.LocalCount > 0 ? Case.LocalCount : Case.GlobalCount;
      const int Written = Case.LocalCount > 0 ? Case.LocalWritten : Case.GlobalWritten;
      // For example, global 5 written as 8 leaves table bytes 15 to 23 as nine zeros.
      EXPECT_EQ(Bytes(File.begin() + Table + 3 * Own, File.begin() + Table + 3 * Written), Bytes(3 * (Written - Own), 0));
    }
}

TEST(SaveFrame, AnEmptyFrameWritesOnlyItsExtensions) {
  TGIFImage Image;
  FillTable(*Image.GetGlobalColorMap(), 4);
  AddFrame(Image, 0, 0, 4, 4, 0, TPattern::Noise, 1);
  // Given no bounds or pixels, this frame has no picture to write.
  auto* Empty = new TGIFSubImage(&Image);
  Image.AddFrame(Empty);
  AddExtension<TGIFCommentExtension>(Empty)->Text().Add("only a comment");
  const Bytes File = Saved(Image);
  EXPECT_EQ(ImageBlocks(File).size(), 1u);
  const Bytes Comment = ExtensionBytes(*Empty);
  // Guards the iterator arithmetic below against a file no longer than the comment.
  ASSERT_GT(File.size(), Comment.size() + 1);
  EXPECT_TRUE(std::equal(Comment.begin(), Comment.end(), File.end() - 1 - static_cast<ptrdiff_t>(Comment.size())))
      << "the comment stands right before the trailer";
  EXPECT_EQ(File.back(), ';');
}

TEST(SaveImage, VersionFollowsTheFrames) {
  const struct {
    // Only the plain case stays 87a; an extension, a sorted table or an extension-only frame each
    // needs 89a.
    const char* Name;
    bool Extension, Sorted, EmptyFrame;
    const char* Version;
  } Cases[] = {{"plain", false, false, false, "87a"},
               {"extension", true, false, false, "89a"},
               {"sorted local table", false, true, false, "89a"},
               {"frame holding only an extension", false, false, true, "89a"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGIFImage Image;
    TGIFSubImage* Frame = AddFrame(Image, 0, 0, 3, 3, 4, TPattern::Noise, 1);
    if (Case.Extension) AddExtension<TGIFGraphicControlExtension>(Frame);
    Frame->ColorMap()->SetOptimized(Case.Sorted);
    if (Case.EmptyFrame) {
      auto* Empty = new TGIFSubImage(&Image);
      Image.AddFrame(Empty);
      AddExtension<TGIFCommentExtension>(Empty)->Text().Add("x");
    }
    const Bytes File = Saved(Image);
    // The first six bytes are the signature and version.
    EXPECT_EQ(std::string(File.begin(), File.begin() + 6), std::string("GIF") + Case.Version);
  }
}

TEST(SaveImage, ReportsSavingProgressPerFrameAndAlwaysAnEnd) {
  for (const bool Fails : {false, true}) {
    SCOPED_TRACE(Fails ? "failing" : "succeeding");
    TGIFImage Image;
    FillTable(*Image.GetGlobalColorMap(), 8);
    for (int I = 0; I < 3; ++I) AddFrame(Image, 0, 0, 5, 5, 0, TPattern::Noise, static_cast<unsigned>(I));
    // A stream that fills up inside the last frame's data.
    TFullStream Out(Fails ? static_cast<int64_t>(Saved(Image).size()) - 8 : int64_t{1} << 20);
    std::vector<TProgressRecord> Events;
    Image.OnProgress = [&](base::TObject* Sender, base::TProgressStage Stage, uint8_t Percent, bool Redraw,
                           const base::TRect& R, const std::string& Message) {
      EXPECT_EQ(Sender, &Image);
      EXPECT_EQ(R, base::TRect{});
      Events.push_back({Stage, Percent, Redraw, Message});
    };
    // The failing save must still throw EWriteError after its events are reported.
    if (Fails)
      EXPECT_THROW(Image.SaveToStream(Out), base::EWriteError);
    else
      Image.SaveToStream(Out);
    // A percentage follows each finished frame: 1 of 3 rounds to 33 and 2 of 3 to 67. The failing
    // run never reports the third frame's 100 and ends at 0. Only the ending event asks for a
    // redraw.
    std::vector<TProgressRecord> Expected = {{base::psStarting, 0, false, "Saving..."},
                                             {base::psRunning, 33, false, "Saving..."},
                                             {base::psRunning, 67, false, "Saving..."}};
    if (!Fails) Expected.push_back({base::psRunning, 100, false, "Saving..."});
    Expected.push_back({base::psEnding, Fails ? 0 : 100, true, "Saving..."});
    EXPECT_EQ(Events, Expected);
  }
}

TEST(SaveImage, CompressionChoosesTheEncoder) {
  TGIFImage Image;
  FillTable(*Image.GetGlobalColorMap(), 16);
  TGIFSubImage* Frame = AddFrame(Image, 0, 0, 50, 40, 0, TPattern::LongRuns, 3);
  const Bytes Pixels = FramePixels(*Frame);
  // The image starts with the library's default compression.
  EXPECT_EQ(Image.Compression(), GIFLibraryDefaults().Compression);
  for (const TCompressionKind Compression : {ckLZW, ckRLE}) {
    Image.SetCompression(Compression);
    const auto Blocks = ImageBlocks(Saved(Image));
    ASSERT_EQ(Blocks.size(), 1u);
    // Sixteen colours give a code size of 4; the block data must equal the reference encoder's
    // output for the chosen kind.
    EXPECT_EQ(Blocks[0].Data, Encode(Compression == ckRLE ? TKind::RLE : TKind::LZW, 4, 16, Pixels, false, 50, 40));
  }
  // The two encoders give different bytes for this picture, so the check above really tells them
  // apart.
  EXPECT_NE(Encode(TKind::RLE, 4, 16, Pixels, false, 50, 40), Encode(TKind::LZW, 4, 16, Pixels, false, 50, 40));
}

TEST(SaveImage, EveryShortWriteFails) {
  TGIFImage Image;
  FillTable(*Image.GetGlobalColorMap(), 4);
  TGIFSubImage* First = AddFrame(Image, 0, 0, 6, 5, 0, TPattern::Noise, 1);
  AddExtension<TGIFAppExtNSLoop>(First);
  AddExtension<TGIFCommentExtension>(First)->Text().Add("comment");
  AddExtension<TGIFGraphicControlExtension>(AddFrame(Image, 1, 1, 5, 4, 3, TPattern::Noise, 2))->SetDelay(5);
  const Bytes File = Saved(Image);
  // Every limit short of the full size must throw, whichever block the write stops in; exactly the
  // full size succeeds and writes the same bytes.
  for (int64_t Limit = 0; Limit < static_cast<int64_t>(File.size()); ++Limit) {
    TFullStream Out(Limit);
    EXPECT_THROW(Image.SaveToStream(Out), base::Exception) << "room for " << Limit << " bytes";
  }
  TFullStream Out(static_cast<int64_t>(File.size()));
  Image.SaveToStream(Out);
  EXPECT_EQ(Out.Bytes(), File);
}

class SaveToFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests apart; the folder is removed
    // first in case an earlier run left it behind.
    Folder = std::filesystem::temp_directory_path() /
             ("animora-save-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Target = (Folder / "image.gif").string();
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
  }

  std::filesystem::path Folder;
  std::string Target;
};

TEST_F(SaveToFile, WritesTheStreamAndReplacesTheOldFile) {
  TGIFImage Image;
  MakeLocalImage(Image);
  { std::ofstream(Target) << "old contents"; }
  Image.SaveToFile(Target);
  EXPECT_EQ(testsupport::LoadFile(Target), Saved(Image));
  // A single entry means nothing was left beside the target.
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SaveToFile, AFailedSaveLeavesTheOldFileAsItWas) {
  const struct {
    const char* Name;
    const char* Message;
    void (*Spoil)(TGIFImage&);
  } Cases[] = {
      {"no frames", "no image to save", [](TGIFImage& Image) { Image.Clear(); }},
      {"a write that fails part way", "Stream write error",
       [](TGIFImage& Image) { AddExtension<TUnwritableExtension>(Image.Frames().SubImages(2)); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    { std::ofstream(Target) << "old contents"; }
    TGIFImage Image;
    MakeGlobalImage(Image);
    Case.Spoil(Image);
    try {
      Image.SaveToFile(Target);
      // Reaching this line means the save did not throw.
      FAIL() << "saved";
    } catch (const std::exception& E) {
      EXPECT_STREQ(E.what(), Case.Message);
    }
    const Bytes Old = testsupport::LoadFile(Target);
    EXPECT_EQ(std::string(Old.begin(), Old.end()), "old contents");
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
  }
}
