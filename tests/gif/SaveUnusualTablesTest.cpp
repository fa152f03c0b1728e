// Files that other encoders write with indexes their colour tables do not cover: they
// open, and they save again showing what they showed, read back by giflib.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameBitmapTestSupport.h"
#include "GIFTestSupport.h"
#include "GiflibPeer.h"
#include "gif/GIFImage.h"
#include "platform/base/Stream.h"
#include "tests/gif/PainterTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

using namespace gif;

namespace {

using Bytes = std::vector<uint8_t>;

// Describes one frame for WriteFixture. Transparent -1 means no transparent index. Every pixel
// must be below 1 << CodeSize, since PlainLZW writes each one as a literal.
struct TFixtureFrame {
  int Width = 0, Height = 0;
  int CodeSize = 2;
  Bytes Local;  // triplets; a power of two of them, or none
  int Transparent = -1;
  int Delay = 0;
  Bytes Pixels;
};

// Low byte first, as GIF stores 16-bit fields.
void Put16(Bytes& Out, int Value) {
  Out.push_back(static_cast<uint8_t>(Value));
  Out.push_back(static_cast<uint8_t>(Value >> 8));
}

// Finds the size field n for a table of Table.size() bytes: the smallest n with 3 << (n + 1) at
// least that size. For example, with 12 bytes (four triplets), n = 0 gives 6, which is too small,
// while n = 1 gives 12, so the field is 1, meaning 2 << 1 = 4 entries.
int SizeBits(const Bytes& Table) {
  int Bits = 0;
  while ((3 << (Bits + 1)) < static_cast<int>(Table.size())) ++Bits;
  return Bits;
}

// Plain LZW, as simple encoders write it: every pixel a literal code, and a clear code
// often enough that the code width never grows.
Bytes PlainLZW(int CodeSize, const Bytes& Pixels) {
  // Clear is 2^CodeSize and codes are CodeSize + 1 bits wide. After a clear, the decoder's next
  // code is Clear + 2 and each literal after the first adds one. PerClear = Clear - 2 literals
  // therefore reach at most 2 * Clear - 1, one short of the width change. For example, CodeSize 2
  // gives clear code 4, 3-bit codes, and a clear before every two pixels.
  const int Clear = 1 << CodeSize, Width = CodeSize + 1, PerClear = Clear - 2;
  std::vector<int> Codes;
  for (size_t I = 0; I < Pixels.size(); ++I) {
    if (I % PerClear == 0) Codes.push_back(Clear);
    Codes.push_back(Pixels[I]);
  }
  // The end code closes the data.
  Codes.push_back(Clear + 1);
  // Codes are packed least significant bit first, as GIF reads them.
  Bytes Packed((Codes.size() * Width + 7) / 8, 0);
  for (size_t C = 0; C < Codes.size(); ++C)
    for (int Bit = 0; Bit < Width; ++Bit)
      if ((Codes[C] >> Bit) & 1) Packed[(C * Width + Bit) / 8] |= static_cast<uint8_t>(1 << ((C * Width + Bit) % 8));
  Bytes Out = {static_cast<uint8_t>(CodeSize)};
  // The data is split into sub-blocks of at most 255 bytes, each led by its length, and ended by a
  // zero-length block.
  for (size_t Start = 0; Start < Packed.size(); Start += 255) {
    const size_t Count = std::min<size_t>(255, Packed.size() - Start);
    Out.push_back(static_cast<uint8_t>(Count));
    Out.insert(Out.end(), Packed.begin() + Start, Packed.begin() + Start + Count);
  }
  Out.push_back(0);
  return Out;
}

// Writes an 89a file with background and aspect zero. Each frame gets a graphic control extension
// holding only the transparent flag, delay and index. Then comes an image descriptor at 0,0
// without interlace, the optional local table and the PlainLZW data. A trailer ends the file.
Bytes WriteFixture(int ScreenWidth, int ScreenHeight, const Bytes& Global, const std::vector<TFixtureFrame>& Frames) {
  Bytes Out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(Out, ScreenWidth);
  Put16(Out, ScreenHeight);
  Out.push_back(static_cast<uint8_t>(Global.empty() ? 0 : 0x80 | SizeBits(Global)));
  Out.push_back(0);
  Out.push_back(0);
  Out.insert(Out.end(), Global.begin(), Global.end());
  for (const TFixtureFrame& F : Frames) {
    Out.insert(Out.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(F.Transparent >= 0 ? 1 : 0)});
    Put16(Out, F.Delay);
    Out.insert(Out.end(), {static_cast<uint8_t>(F.Transparent >= 0 ? F.Transparent : 0), 0});
    Out.push_back(',');
    Put16(Out, 0);
    Put16(Out, 0);
    Put16(Out, F.Width);
    Put16(Out, F.Height);
    Out.push_back(static_cast<uint8_t>(F.Local.empty() ? 0 : 0x80 | SizeBits(F.Local)));
    Out.insert(Out.end(), F.Local.begin(), F.Local.end());
    const Bytes Data = PlainLZW(F.CodeSize, F.Pixels);
    Out.insert(Out.end(), Data.begin(), Data.end());
  }
  Out.push_back(';');
  return Out;
}

// Repeats Values until there are Count pixels; for example, Cycle(5, {1, 2}) gives 1 2 1 2 1.
Bytes Cycle(int Count, std::initializer_list<int> Values) {
  Bytes Pixels;
  for (int I = 0; Pixels.size() < static_cast<size_t>(Count); ++I)
    Pixels.push_back(static_cast<uint8_t>(*(Values.begin() + I % Values.size())));
  return Pixels;
}

const Bytes FourColors = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};

struct TFixture {
  const char* Name;
  Bytes File;
};

// In the first file, frame 0 uses indexes 4 to 7 past a four-entry global table, and frame 1 goes
// up to 7 past its four-entry local table. The second file marks index 200 transparent, written
// with code size 8 so 200 is a literal. The third has no table, and its second frame is
// transparent at index 2.
std::vector<TFixture> Fixtures() {
  return {
      {"pixels beyond a four-entry table",
       WriteFixture(8, 4, FourColors,
                    {{8, 4, 3, {}, -1, 10, Cycle(32, {0, 1, 2, 3, 4, 5, 6, 7})},
                     {8, 4, 3, {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6}, -1, 20, Cycle(32, {7, 6, 5, 4, 3, 2, 1, 0})}})},
      {"a transparent index beyond the table",
       WriteFixture(8, 4, FourColors,
                    {{8, 4, 2, {}, -1, 10, Cycle(32, {0, 1, 2, 3})},
                     {8, 4, 8, {}, 200, 30, Cycle(32, {200, 1, 200, 3, 2})}})},
      {"no colour table at all",
       WriteFixture(6, 3, {},
                    {{6, 3, 2, {}, -1, 5, Cycle(18, {0, 1, 2, 3})}, {6, 3, 2, {}, 2, 7, Cycle(18, {2, 2, 0, 3})}})},
  };
}

// What a frame shows through the library: each pixel's colour, or clNone where it is
// transparent.
std::vector<base::TColor> Shown(TGIFSubImage& Frame) {
  // A pixel counts as transparent only when the frame has a mask and its bit is set.
  graphics::TBitmap* Bitmap = Frame.GetBitmap();
  std::vector<base::TColor> Result;
  for (int Y = 0; Y < Frame.Height(); ++Y)
    for (int X = 0; X < Frame.Width(); ++X)
      Result.push_back(Frame.Mask() != nullptr && frametest::MaskBit(Frame.Mask(), X, Y) ? base::clNone
                                                                               : Bitmap->Canvas().Pixels(X, Y));
  return Result;
}

Bytes Indexes(const TGIFSubImage& Frame) { return Bytes(Frame.Data(), Frame.Data() + Frame.PixelBytes()); }

Bytes Saved(TGIFImage& Image) {
  base::TMemoryStream Out;
  Image.SaveToStream(Out);
  return Out.Bytes();
}

void Load(TGIFImage& Image, const Bytes& File) {
  base::TMemoryStream In(File);
  Image.LoadFromStream(In);
}

TEST(SaveUnusualTables, FilesWithIndexesBeyondTheirTablesSaveAndShowTheSame) {
  for (const TFixture& Fixture : Fixtures()) {
    SCOPED_TRACE(Fixture.Name);
    TGIFImage Original;
    Load(Original, Fixture.File);
    Bytes File;
    // The save must not throw, even though the tables read do not cover the indexes.
    ASSERT_NO_THROW(File = Saved(Original));

    TGIFImage Back;
    Load(Back, File);
    // giflib parses the saved bytes on its own, apart from this library.
    const giftest::GiflibImage Peer = giftest::GiflibImage::FromBytes(File);
    ASSERT_EQ(Peer.Error(), "");
    ASSERT_EQ(Back.Frames().Count(), Original.Frames().Count());
    ASSERT_EQ(Peer.Count(), Original.Frames().Count());
    for (int I = 0; I < Original.Frames().Count(); ++I) {
      SCOPED_TRACE("frame " + std::to_string(I));
      TGIFSubImage& Before = *Original.Frames().SubImages(I);
      TGIFSubImage& After = *Back.Frames().SubImages(I);
      EXPECT_EQ(Indexes(After), Indexes(Before)) << "indexes are kept";
      const GifImageDesc& Desc = Peer.Frame(I).ImageDesc;
      EXPECT_EQ(Desc.Width, Before.Width());
      EXPECT_EQ(Desc.Height, Before.Height());
      // giflib sees the same indexes the library loaded.
      EXPECT_EQ(Peer.DisplayPixels(I), Indexes(Before));
      GraphicsControlBlock Control;
      ASSERT_TRUE(Peer.Control(I, Control));
      EXPECT_EQ(Control.DelayTime, Before.GraphicControlExtension()->Delay());
      EXPECT_EQ(Control.TransparentColor,
                Before.Transparent() ? Before.GraphicControlExtension()->TransparentColor() : NO_TRANSPARENT_COLOR);
      // giflib reads a pixel through the table it was written with: every index has a colour.
      const ColorMapObject* Table = Desc.ColorMap != nullptr ? Desc.ColorMap : Peer.File().SColorMap;
      ASSERT_NE(Table, nullptr);
      // Every index giflib sees has an entry, so the saver must have widened the tables to cover
      // each index used.
      for (const uint8_t Index : Peer.DisplayPixels(I)) ASSERT_LT(Index, Table->ColorCount);
      EXPECT_LT(Control.TransparentColor, Table->ColorCount);

      EXPECT_EQ(Shown(After), Shown(Before));
    }
  }
}

// Files other encoders wrote: no-table.gif has no table at all; local-then-none.gif
// no global table, a local one in frame 0 and none in frame 1; beyond-table.gif pixels
// past its global table and past frame 1's local one.
const char* const TablelessFiles[] = {"no-table.gif", "local-then-none.gif", "beyond-table.gif"};

std::vector<base::TColor> Pixels(graphics::TBitmap& Bitmap) {
  std::vector<base::TColor> Result;
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) Result.push_back(Bitmap.Canvas().Pixels(X, Y));
  return Result;
}

// The screen after each frame of a play by a synchronous painter.
std::vector<std::vector<base::TColor>> Played(TGIFImage& Image) {
  paintertest::TClockScope Clock;
  // The target starts filled with 0x123456, so pixels the play leaves unpainted show up in each
  // capture.
  auto Target = paintertest::MakeTarget(Image.Width(), Image.Height(), 0x123456);
  std::vector<std::vector<base::TColor>> Seen;
  // Captures the target after every frame the painter draws.
  Image.OnAfterFramePaint = [&](base::TObject*) { Seen.push_back(Pixels(*Target)); };
  paintertest::Play(Image, Target->Canvas(), base::Rect(0, 0, Image.Width(), Image.Height()), dfAnimate | dfTransparent);
  // The handler captures locals by reference, so it is cleared before they go out of scope.
  Image.OnAfterFramePaint = nullptr;
  return Seen;
}

// Every rendering: each frame's, plain and dithered; the whole image's; the painter's.
struct TRenderings {
  std::vector<std::vector<base::TColor>> Frames, Dithered, Play;
  std::vector<base::TColor> Whole;
  friend bool operator==(const TRenderings&, const TRenderings&) = default;
};

// Frames render dithered from here on.
void Dither(TGIFImage& Image) { Image.SetDrawFlags((Image.DrawFlags() | dfDither) & ~dfAutoDither); }

TRenderings Render(TGIFImage& Image) {
  TRenderings Result;
  for (int I = 0; I < Image.Frames().Count(); ++I) Result.Frames.push_back(Shown(*Image.Frames().SubImages(I)));
  Result.Whole = Pixels(*Image.GetBitmap());
  Result.Play = Played(Image);
  // Dither changes the image's draw flags, so every plain rendering is taken before it.
  Dither(Image);
  for (int I = 0; I < Image.Frames().Count(); ++I) Result.Dithered.push_back(Shown(*Image.Frames().SubImages(I)));
  return Result;
}

TEST(SaveUnusualTables, PixelsWithoutAColourShowBlackBeforeAndAfterASave) {
  for (const char* Name : TablelessFiles) {
    SCOPED_TRACE(Name);
    TGIFImage Original;
    Load(Original, giftest::ReadTestData(Name));
    TGIFImage Back;
    Load(Back, Saved(Original));
    // Before the save: a pixel past its frame's table, or of a frame with no table to
    // use, is black, as the table written for it, plainly and dithered.
    TGIFImage Dithered;
    // A separately loaded copy is dithered, so Original keeps its plain flags until Render.
    Load(Dithered, giftest::ReadTestData(Name));
    Dither(Dithered);
    for (int I = 0; I < Original.Frames().Count(); ++I) {
      SCOPED_TRACE("frame " + std::to_string(I));
      TGIFSubImage& Frame = *Original.Frames().SubImages(I);
      const std::vector<base::TColor> Plain = Shown(Frame), Web = Shown(*Dithered.Frames().SubImages(I));
      for (int32_t P = 0; P < Frame.PixelBytes(); ++P) {
        // An index at or past the table the frame draws with has no colour of its own and must
        // come out black, 0.
        if (Frame.Data()[P] >= Frame.ActiveColorMap()->Count()) {
          EXPECT_EQ(Plain[static_cast<size_t>(P)], 0) << P;
          EXPECT_EQ(Web[static_cast<size_t>(P)], 0) << P << " dithered";
        }
      }
    }
    // Render dithers both images, so the renderings are compared only after the plain checks
    // above.
    const TRenderings Before = Render(Original), After = Render(Back);
    EXPECT_EQ(After.Frames, Before.Frames);
    EXPECT_EQ(After.Whole, Before.Whole);
    EXPECT_EQ(After.Play, Before.Play);
    EXPECT_EQ(After.Dithered, Before.Dithered);
  }
}

using testsupport::ReadText;

TEST(SaveUnusualTables, GifinfoRewritesThem) {
  const testsupport::TTempFolder Temp("animora-unusual-");
  const std::filesystem::path Folder = Temp.Path();
  for (const TFixture& Fixture : Fixtures()) {
    SCOPED_TRACE(Fixture.Name);
    const std::filesystem::path In = Folder / "in.gif", Out = Folder / "out.gif";
    // Removes the previous fixture's output so that a failed rewrite cannot pass on stale bytes.
    std::filesystem::remove(Out);
    { std::ofstream(In, std::ios::binary).write(reinterpret_cast<const char*>(Fixture.File.data()), Fixture.File.size()); }
    // Paths are single-quoted for the shell, and stderr goes to err.txt, which is shown if the
    // command fails.
    const std::string Command = std::string("'") + GIFINFO_PATH + "' --rewrite '" + Out.string() + "' '" + In.string() +
                                "' 2>'" + (Folder / "err.txt").string() + "'";
    EXPECT_EQ(std::system(Command.c_str()), 0) << ReadText(Folder / "err.txt");
    const std::string Written = ReadText(Out);
    TGIFImage Original;
    Load(Original, Fixture.File);
    const Bytes Expected = Saved(Original);
    // gifinfo's rewrite must match the library's own save byte for byte.
    EXPECT_EQ(Bytes(Written.begin(), Written.end()), Expected);
  }
}

}  // namespace
