// The colour-table merger, the optimisation pass and the crop of frames to what
// changes, each checked against the pictures the library's compositor shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gif/ColorMapOptimizer.h"
#include "gif/FrameSizeOptimizer.h"
#include "gif/GIFImage.h"
#include "gif/LZWEncoder.h"
#include "gif/ScreenCompositor.h"
#include "platform/base/Stream.h"
#include "platform/graphics/PixelLimits.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/graphics/AllocationWatch.h"

namespace {

using base::TColor;
using namespace gif;

// One frame as Build takes it. Brace lists in the tests fill the fields in this order: Left, Top,
// Width, Height, Pixels, Index, Delay, Disposal, Transparent, Local. A non-empty Pixels must hold
// Width*Height indexes, row by row, because Build reads it by position without a bounds check.
struct TFrame {
  int Left, Top, Width, Height;
  std::vector<uint8_t> Pixels;  // Width x Height; empty: filled with Index
  uint8_t Index = 0;
  int Delay = -1;  // -1: no graphic control extension
  // Disposal and Transparent reach the image only when Delay is 0 or more, since Build writes all
  // three through one graphic control extension. Transparent -1 means the frame has no transparent
  // index.
  int Disposal = 0;
  int Transparent = -1;
  std::vector<TColor> Local;  // a local table when not empty
};

// Sets the screen size and the global colours, then builds each frame completely (bounds, local
// table, pixels, optional graphic control) before AddFrame. Every size is cast to uint16_t, so a
// value above 65535 would wrap.
std::unique_ptr<TGIFImage> Build(int Width, int Height, const std::vector<TColor>& Global,
                                 const std::vector<TFrame>& Frames) {
  auto Image = std::make_unique<TGIFImage>();
  Image->Header().SetScreenWidth(static_cast<uint16_t>(Width));
  Image->Header().SetScreenHeight(static_cast<uint16_t>(Height));
  for (TColor C : Global) Image->GetGlobalColorMap()->Add(C);
  for (const TFrame& F : Frames) {
    auto* Frame = new TGIFSubImage(Image.get());
    Frame->SetBounds(static_cast<uint16_t>(F.Left), static_cast<uint16_t>(F.Top), static_cast<uint16_t>(F.Width),
                     static_cast<uint16_t>(F.Height));
    for (TColor C : F.Local) Frame->ColorMap()->Add(C);
    // With an empty Pixels every pixel takes Index, so a 1000 x 1 frame needs no 1000-entry
    // vector.
    for (int I = 0; I < F.Width * F.Height; ++I)
      Frame->Data()[I] = F.Pixels.empty() ? F.Index : F.Pixels[static_cast<size_t>(I)];
    if (F.Delay >= 0) giftest::AddGraphicControl(Frame, F.Delay, F.Disposal, F.Transparent);
    Image->AddFrame(Frame);
  }
  return Image;
}

// All frames go through one compositor, in order, so each picture includes what the earlier frames
// left after their disposals. The compositor starts from clNone with transparency on.
std::vector<std::vector<TColor>> Pictures(const TGIFImage& Image) {
  TScreenCompositor Screen(Image.Width(), Image.Height(), base::clNone, base::clNone, true);
  std::vector<std::vector<TColor>> Result;
  for (int I = 0; I < Image.Frames().Count(); ++I) Result.push_back(Screen.Show(*Image.Frames().SubImages(I)));
  return Result;
}

int DelayOf(const TGIFSubImage& Frame) {
  // Gives 0 both for a frame without an extension and for an explicit zero delay, so tests can't
  // tell the two apart through this.
  return Frame.GraphicControlExtension() ? Frame.GraphicControlExtension()->Delay() : 0;
}

// Round-trips the image through the file format, so a test can check that what the optimisers did
// survives saving and loading. The stream is rewound so the load reads the written bytes from
// their start.
std::unique_ptr<TGIFImage> ReadBack(TGIFImage& Image) {
  base::TMemoryStream Stream;
  Image.SaveToStream(Stream);
  Stream.SetPosition(0);
  auto Copy = std::make_unique<TGIFImage>();
  Copy->LoadFromStream(Stream);
  return Copy;
}

// A small deterministic generator of animations with every disposal, transparency,
// local and global tables, and frames that repeat much of the picture before them.
class TRandom {
 public:
  explicit TRandom(uint32_t Seed) : FState(Seed) {}
  // A linear congruential step; the low 8 bits are dropped before the modulo. Seed 1: state
  // becomes 1015568748, shifted gives 3967065, and Below(10) returns 5.
  int Below(int N) {
    FState = FState * 1664525u + 1013904223u;
    return static_cast<int>((FState >> 8) % static_cast<uint32_t>(N));
  }

 private:
  uint32_t FState;
};

// Screens are 12..21 wide and 10..19 high, with 8 global colours and 3..8 frames. The same seed
// always gives the same animation, so a failing seed can be replayed.
std::unique_ptr<TGIFImage> RandomAnimation(uint32_t Seed) {
  TRandom R(Seed);
  const int W = 12 + R.Below(10), H = 10 + R.Below(10);
  std::vector<TColor> Global;
  for (int I = 0; I < 8; ++I) Global.push_back(static_cast<TColor>(R.Below(0x1000000)));
  std::vector<TFrame> Frames;
  const int Count = 3 + R.Below(6);
  for (int F = 0; F < Count; ++F) {
    TFrame Frame;
    // Frame 0 covers the whole screen from the origin, so later frames draw over a defined
    // picture. Later frames start in the upper-left half, and a width of 1..W-Left keeps them
    // inside the screen.
    Frame.Left = F == 0 ? 0 : R.Below(W / 2);
    Frame.Top = F == 0 ? 0 : R.Below(H / 2);
    Frame.Width = F == 0 ? W : 1 + R.Below(W - Frame.Left);
    Frame.Height = F == 0 ? H : 1 + R.Below(H - Frame.Top);
    // About a third of the frames get a 6-entry local table. Each entry is either the global
    // colour at the same index or a new random one, so merging finds both shared and new colours.
    if (R.Below(3) == 0)
      for (int I = 0; I < 6; ++I) Frame.Local.push_back(R.Below(2) ? Global[static_cast<size_t>(I)] : R.Below(0x1000000));
    // Keeps every index inside the table in use: 6 entries with a local table, 8 with the global
    // one.
    const int Colors = Frame.Local.empty() ? 8 : 6;
    const uint8_t Base = static_cast<uint8_t>(R.Below(Colors));
    // About three pixels in four take Base, so frames repeat much of what is under them and give
    // the crop and merge something to remove.
    for (int I = 0; I < Frame.Width * Frame.Height; ++I)
      Frame.Pixels.push_back(R.Below(4) == 0 ? static_cast<uint8_t>(R.Below(Colors)) : Base);
    // About four frames in five get a graphic control extension, with delay 0, 5 or 10, disposal
    // 0..3, and a transparent index half the time.
    if (R.Below(5) > 0) {
      Frame.Delay = R.Below(3) * 5;
      Frame.Disposal = R.Below(4);
      if (R.Below(2)) Frame.Transparent = R.Below(Colors);
      // Now and then a frame is made entirely of its transparent index, so it shows nothing.
      if (Frame.Transparent >= 0 && R.Below(6) == 0) std::fill(Frame.Pixels.begin(), Frame.Pixels.end(), static_cast<uint8_t>(Frame.Transparent));
    }
    Frames.push_back(Frame);
  }
  return Build(W, H, Global, Frames);
}

// A file of tests/data/gif, written by other encoders.
std::unique_ptr<TGIFImage> DataFile(const std::string& Name) {
  // The check is non-fatal. Without the variable the path falls back to a relative "gif/Name" and
  // the load is still attempted.
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  EXPECT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  auto Image = std::make_unique<TGIFImage>();
  Image->LoadFromFile((std::filesystem::path(Data != nullptr ? Data : "") / "gif" / Name).string());
  return Image;
}

// The screen after each frame when every frame shows its rendering (its bitmap's
// indexes under the bitmap's colours) in place of its own indexes, which still tell
// the transparent pixels: what the library shows, where indexes past a table differ
// from any colour in the compositor's own view.
std::vector<std::vector<TColor>> RenderedScreens(TGIFImage& Image) {
  // Draw, capture, then Dispose: the captured screen is the one just after the frame is drawn, and
  // the disposal only affects the next frame.
  TScreenCompositor Screen(Image.Width(), Image.Height(), base::clNone, base::clNone, true);
  std::vector<std::vector<TColor>> Result;
  for (int I = 0; I < Image.Frames().Count(); ++I) {
    TGIFSubImage& Frame = *Image.Frames().SubImages(I);
    graphics::TBitmap* Bitmap = Frame.GetBitmap();
    // The palette read below assumes an 8-bit bitmap, one index byte per pixel with up to 256
    // entries.
    EXPECT_EQ(Bitmap->PixelFormat(), graphics::pf8bit);
    std::array<gdi::PALETTEENTRY, 256> Entries{};
    gdi::GetPaletteEntries(Bitmap->Palette(), 0, 256, Entries.data());
    TFramePicture Picture;
    for (size_t E = 0; E < Entries.size(); ++E)
      Picture.Colors[E] = Entries[E].peRed | Entries[E].peGreen << 8 | Entries[E].peBlue << 16;
    // Captures the bitmap pointer, so Picture must not outlive Frame's bitmap; it is used only
    // within this iteration.
    Picture.Row = [Bitmap](int Y) { return static_cast<const uint8_t*>(Bitmap->ScanLine(Y)); };
    Screen.Draw(Frame, Picture);
    Result.push_back(Screen.Screen());
    Screen.Dispose(Frame);
  }
  return Result;
}

TEST(MergeColorTables, KeepsEveryPictureWhenTheColoursFit) {
  // A random animation has at most 8 global colours plus 6 local ones in each of 8 frames, so 56
  // colours, well inside 256. Every picture must therefore survive the merge exactly.
  for (uint32_t Seed = 1; Seed <= 60; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    auto Image = RandomAnimation(Seed);
    const auto Before = Pictures(*Image);
    Image->MergeColorTables();
    // After the merge every frame draws from the global table alone.
    for (int I = 0; I < Image->Frames().Count(); ++I) EXPECT_EQ(Image->Frames().SubImages(I)->ColorMap()->Count(), 0);
    EXPECT_EQ(Pictures(*Image), Before);
    EXPECT_EQ(Pictures(*ReadBack(*Image)), Before);
  }
}

// Colours are red in the low byte. Uses: 0x00FF00 five times (1 + 4), 0x0000FF three, 0xFF0000
// once, 0x777777 never. The unused entry is dropped and the rest are ordered by use.
TEST(MergeColorTables, SharedColoursAreKeptOnceWithTheirUsesAdded) {
  // Frame 0 uses red 3 times and green once, frame 1 green 4 times and blue once.
  auto Image = Build(5, 1, {}, {{0, 0, 4, 1, {0, 0, 0, 1}, 0, 0, 0, -1, {0x0000FF, 0x00FF00, 0x777777}},
                                {0, 0, 5, 1, {0, 0, 0, 0, 1}, 0, 0, 0, -1, {0x00FF00, 0xFF0000}}});
  Image->MergeColorTables();
  const TGIFColorMap& Global = *Image->GetGlobalColorMap();
  ASSERT_EQ(Global.Count(), 3);
  EXPECT_TRUE(Global.Optimized());
  TGIFGlobalColorMap& Table = *Image->GetGlobalColorMap();
  EXPECT_EQ(Table.Colors(0), 0x00FF00);
  EXPECT_EQ(Table.Colors(1), 0x0000FF);
  EXPECT_EQ(Table.Colors(2), 0xFF0000);
}

// Frame K is 1000 - K pixels wide, all of one colour, so use counts fall strictly with K. Exactly
// 300 colours compete for 256 entries.
TEST(MergeColorTables, ColoursBeyondTheLimitTakeTheNearestComponentSum) {
  for (bool Transparent : {false, true}) {
    SCOPED_TRACE(Transparent ? "transparent" : "opaque");
    // 300 colours in 300 frames of 1 pixel; colour k is used 1000 - k times (as
    // extra pixels), so the first ones are kept.
    std::vector<TFrame> Frames;
    for (int K = 0; K < 300; ++K) {
      TFrame F{0, 0, 1000 - K, 1, {}, 0, -1, 0, -1, {static_cast<TColor>(K * 3 + 0x010000 * (K % 7))}};
      // Frame 0 gains a second local colour on its last pixel, marked transparent. The merge then
      // has to reserve entry 255 for transparency and keep one colour fewer.
      if (Transparent && K == 0) {
        F.Local.push_back(0x123456);
        F.Pixels.assign(static_cast<size_t>(F.Width), 0);
        F.Pixels.back() = 1;
        F.Delay = 0;
        F.Transparent = 1;
      }
      Frames.push_back(F);
    }
    auto Image = Build(1000, 1, {}, Frames);
    Image->MergeColorTables();
    TGIFGlobalColorMap& Table = *Image->GetGlobalColorMap();
    ASSERT_EQ(Table.Count(), 256);
    if (Transparent) {
      EXPECT_EQ(Table.Colors(255), GIFLibraryDefaults().TransparentFill);
      EXPECT_EQ(Image->Frames().SubImages(0)->GraphicControlExtension()->TransparentColor(), 255);
      EXPECT_EQ(Image->Frames().SubImages(0)->Data()[999], 255);
    }
    // Every dropped colour shows the kept colour of the nearest component sum.
    const int Kept = Transparent ? 255 : 256;
    // Each dropped colour is mapped the same way the merge is expected to map it. For K = 256: 768
    // + 0x040000 gives components 0, 3 and 4, a sum of 7.
    for (int K = Kept; K < 300; ++K) {
      const TColor Original = static_cast<TColor>(K * 3 + 0x010000 * (K % 7));
      const auto Sum = [](TColor C) { return (C & 0xFF) + (C >> 8 & 0xFF) + (C >> 16 & 0xFF); };
      // 765 is 3 x 255, the largest possible component sum, so the first entry checked always sets
      // Best.
      int Best = 765, BestIndex = 0;
      for (int E = 0; E < Kept; ++E)
        if (std::abs(Sum(Table.Colors(E)) - Sum(Original)) < Best) {
          Best = std::abs(Sum(Table.Colors(E)) - Sum(Original));
          BestIndex = E;
        }
      EXPECT_EQ(Image->Frames().SubImages(K)->Data()[0], BestIndex) << K;
    }
  }
}

TEST(MergeColorTables, PixelsPastTheTableStayBlackAndUnusedTransparencyGoes) {
  // Frame 0 holds index 9, past the 4-entry table, which shows black. Frame 1 marks index 3
  // transparent, but none of its pixels use it.
  auto Image = Build(3, 1, {0x111111, 0x222222, 0x333333, 0x444444},
                     {{0, 0, 3, 1, {1, 9, 9}, 0, 0, 0, -1, {}}, {0, 0, 3, 1, {1, 2, 2}, 0, 5, 0, 3, {}}});
  // Points the background at 0x333333, which frame 1 uses, so the remapped index has to keep that
  // colour.
  Image->Header().SetBackgroundColorIndex(2);
  giftest::WarningLog Log(*Image);
  Image->MergeColorTables();
  EXPECT_EQ(Log.Messages(), std::vector<std::string>{});
  const TGIFSubImage& Second = *Image->Frames().SubImages(1);
  EXPECT_FALSE(Second.Transparent());
  // An unused transparent index is cleared to 0, not kept.
  EXPECT_EQ(Second.GraphicControlExtension()->TransparentColor(), 0);
  TGIFGlobalColorMap& Table = *Image->GetGlobalColorMap();
  // 0x222222 twice, 0x333333 twice, black twice (the pixels past the table); 0x111111
  // and 0x444444 unused.
  ASSERT_EQ(Table.Count(), 3);
  EXPECT_EQ(Table.Colors(Image->Frames().SubImages(0)->Data()[1]), 0x000000);
  EXPECT_EQ(Table.Colors(Image->Frames().SubImages(0)->Data()[2]), 0x000000);
  EXPECT_EQ(Table.Colors(Image->Header().BackgroundColorIndex()), 0x333333);
}

// Frames are compared by their rendered bitmaps, because indexes past a table show black there.
TEST(MergeColorTables, KeepsWhatFilesWithIndexesPastTheirTablesShow) {
  // beyond-table.gif: pixels past the global table in frame 0, past a local table in
  // frame 1. local-then-none.gif: no global table; frame 0 has a local one, frame 1 none.
  for (const char* Name : {"beyond-table.gif", "local-then-none.gif"}) {
    SCOPED_TRACE(Name);
    auto Image = DataFile(Name);
    giftest::WarningLog Log(*Image);
    const auto Before = RenderedScreens(*Image);
    Image->MergeColorTables();
    EXPECT_EQ(Log.Messages(), std::vector<std::string>{});
    for (int I = 0; I < Image->Frames().Count(); ++I) {
      const TGIFSubImage& Frame = *Image->Frames().SubImages(I);
      EXPECT_EQ(Frame.ColorMap()->Count(), 0);
      // Every remapped index must lie inside the merged global table.
      for (int32_t P = 0; P < Frame.PixelBytes(); ++P) ASSERT_LT(Frame.Data()[P], Image->GetGlobalColorMap()->Count());
    }
    EXPECT_EQ(RenderedScreens(*Image), Before);
    EXPECT_EQ(RenderedScreens(*ReadBack(*Image)), Before);
  }
}

TEST(MergeColorTables, TheBackgroundColourStaysWhileThereIsRoom) {
  struct TCase {
    const char* Name;
    int Transparent;
    uint8_t Background;
    int Entries;
  };
  // A frame over half the screen uses 0x111111 and 0x222222 (0x111111 transparent in
  // one case); no pixel uses 0x777777.
  for (const TCase& Case : {TCase{"opaque", -1, 2, 3}, TCase{"transparent", 0, 2, 3}, TCase{"background used", -1, 0, 2}}) {
    // The frame covers two of the four columns, so the background shows. In the "background used"
    // case index 0 is also a pixel colour, so no extra entry is needed and the table holds 2.
    SCOPED_TRACE(Case.Name);
    auto Image = Build(4, 1, {0x111111, 0x222222, 0x777777},
                       {{0, 0, 2, 1, {0, 1}, 0, 0, 0, Case.Transparent, {}}});
    Image->Header().SetBackgroundColorIndex(Case.Background);
    const TColor Background = Image->GetGlobalColorMap()->Colors(Case.Background);
    Image->MergeColorTables();
    TGIFGlobalColorMap& Table = *Image->GetGlobalColorMap();
    ASSERT_LT(Image->Header().BackgroundColorIndex(), Table.Count());
    EXPECT_EQ(Table.Colors(Image->Header().BackgroundColorIndex()), Background);
    EXPECT_EQ(Table.Count(), Case.Entries);
  }
  // 256 used colours leave no room: the background takes the nearest of them.
  std::vector<TFrame> Frames;
  // Builds 256 greys, K x 0x010101, one per 1 x 1 frame, which fills all 256 entries.
  for (int K = 0; K < 256; ++K) Frames.push_back({0, 0, 1, 1, {}, 0, -1, 0, -1, {static_cast<TColor>(K * 0x010101)}});
  auto Full = Build(2, 1, {0x0000FE}, Frames);
  Full->MergeColorTables();
  ASSERT_EQ(Full->GetGlobalColorMap()->Count(), 256);
  // The background 0x0000FE has component sum 254. The grey 0x555555 sums to 255 (difference 1),
  // nearer than 0x545454 at 252.
  EXPECT_EQ(Full->GetGlobalColorMap()->Colors(Full->Header().BackgroundColorIndex()), 0x555555);
}

TEST(MergeColorTables, LeavesAnImageWithoutUsedColoursAlone) {
  // The only frame's pixels are all its transparent index, so no colour is used and the merge
  // changes nothing.
  auto Image = Build(2, 1, {0x111111, 0x222222}, {{0, 0, 2, 1, {0, 0}, 0, 0, 0, 0, {}}});
  Image->MergeColorTables();
  EXPECT_EQ(Image->GetGlobalColorMap()->Count(), 2);
  EXPECT_TRUE(Image->Frames().SubImages(0)->Transparent());
  // An image with no frames and no table must go through the merge without error.
  TGIFImage Empty;
  Empty.MergeColorTables();
  EXPECT_EQ(Empty.GetGlobalColorMap()->Count(), 0);
}

// The second frame has neither a local nor a global table, so its index 7 shows black. That has to
// come back as a real black entry after the merge and a round trip.
TEST(MergeColorTables, FramesWithoutATableBecomeBlackEntries) {
  auto Image = Build(2, 1, {}, {{0, 0, 2, 1, {0, 1}, 0, -1, 0, -1, {0x0000FF, 0x00FF00}},
                                {0, 0, 2, 1, {7, 7}, 0, -1, 0, -1, {}}});
  Image->MergeColorTables();
  const auto Copy = ReadBack(*Image);
  TGIFGlobalColorMap& Table = *Copy->GetGlobalColorMap();
  const TGIFSubImage& Second = *Copy->Frames().SubImages(1);
  ASSERT_LT(Second.Data()[0], Table.Count());
  EXPECT_EQ(Table.Colors(Second.Data()[0]), 0x000000);
  EXPECT_EQ(Table.Colors(Copy->Frames().SubImages(0)->Data()[0]), 0x0000FF);
}

TEST(Optimize, KeepsWhatTheAnimationShows) {
  // Each pass is tested alone, then all together, on 80 random animations.
  const TImageOptimizeFlags All = ofCrop | ofMerge | ofCleanup | ofColorTables | ofReduceColors;
  for (TImageOptimizeFlags Flags : {TImageOptimizeFlags{ofCrop}, TImageOptimizeFlags{ofMerge},
                                    TImageOptimizeFlags{ofCleanup}, TImageOptimizeFlags{ofColorTables}, All}) {
    for (uint32_t Seed = 1; Seed <= 80; ++Seed) {
      SCOPED_TRACE("flags " + std::to_string(Flags) + ", seed " + std::to_string(Seed));
      auto Image = RandomAnimation(Seed);
      const auto Before = Timeline(*Image);
      Image->Optimize(Flags, rdNone, dkNone, 8);
      // The passes may drop or join frames, but never the last one.
      ASSERT_GE(Image->Frames().Count(), 1);
      EXPECT_EQ(Timeline(*Image), Before);
      EXPECT_EQ(Timeline(*ReadBack(*Image)), Before);
    }
  }
}

// A file whose first frame's transparent index, 200, lies beyond its four-entry global
// table (other encoders write such files); the second frame repeats most of the first.
std::unique_ptr<TGIFImage> TransparentBeyondTheTable() {
  // Built byte by byte, because the library's own writer would not produce a transparent index
  // outside the table.
  base::TMemoryStream File;
  const auto Put = [&File](std::initializer_list<uint8_t> Values) {
    for (const uint8_t V : Values) File.WriteBuffer(&V, 1);
  };
  File.WriteBuffer("GIF89a", 6);
  Put({4, 0, 1, 0, 0x81, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  const uint8_t First[] = {0, 1, 200, 2}, Second[] = {0, 1, 3, 2};
  Put({0x21, 0xF9, 4, 1, 10, 0, 200, 0, ',', 0, 0, 0, 0, 4, 0, 1, 0, 0});
  TLZWEncoder().Encode(File, 8, 256, First, false, 1, 4);
  Put({0x21, 0xF9, 4, 0, 10, 0, 0, 0, ',', 0, 0, 0, 0, 4, 0, 1, 0, 0});
  TLZWEncoder().Encode(File, 8, 256, Second, false, 1, 4);
  Put({';'});
  // Rewinds so the load starts at the header just written.
  File.SetPosition(0);
  auto Image = std::make_unique<TGIFImage>();
  Image->LoadFromStream(File);
  return Image;
}

TEST(Optimize, MergeBorrowsOnlyATransparentIndexInsideTheTable) {
  auto Image = TransparentBeyondTheTable();
  giftest::WarningLog Log(*Image);
  const auto Before = Timeline(*Image);
  Image->Optimize(ofMerge, rdNone, dkNone, 8);
  const TGIFSubImage& Second = *Image->Frames().SubImages(1);
  ASSERT_TRUE(Second.Transparent());
  // The merge may make frame 1 transparent only through an index inside the global table, not 200.
  EXPECT_LT(Second.GraphicControlExtension()->TransparentColor(), Image->GetGlobalColorMap()->Count());
  EXPECT_EQ(Log.Messages(), std::vector<std::string>{});
  EXPECT_EQ(Timeline(*Image), Before);
  EXPECT_EQ(Timeline(*ReadBack(*Image)), Before);
}

TEST(Optimize, MergeKeepsPixelsPastTheTableVisible) {
  // Frame 1 repeats much of frame 0 and holds black pixels at the index just past its
  // table, where the merge's new transparent entry would go: the global table in
  // merge-append-collides.gif, local tables in merge-local-tables.gif.
  for (const char* Name : {"merge-append-collides.gif", "merge-local-tables.gif"}) {
    SCOPED_TRACE(Name);
    auto Image = DataFile(Name);
    const auto Before = RenderedScreens(*Image);
    Image->Optimize(ofMerge, rdNone, dkNone, 8);
    // Guards the test's premise: if nothing were merged, the screen comparison below would prove
    // nothing.
    ASSERT_TRUE(Image->Frames().SubImages(1)->Transparent()) << "the merge found pixels to drop";
    EXPECT_EQ(RenderedScreens(*Image), Before);
    EXPECT_EQ(RenderedScreens(*ReadBack(*Image)), Before);
  }
}

TEST(Optimize, PixelsPastATableStayBlackThroughEveryPass) {
  // Frame 0 has a local table of two entries and only pixels past it.
  const TImageOptimizeFlags All = ofCrop | ofMerge | ofCleanup | ofColorTables;
  for (TImageOptimizeFlags Flags : {TImageOptimizeFlags{ofColorTables}, All}) {
    SCOPED_TRACE("flags " + std::to_string(Flags));
    auto Image = DataFile("local-table-all-past.gif");
    const auto Before = RenderedScreens(*Image);
    Image->Optimize(Flags, rdNone, dkNone, 8);
    EXPECT_EQ(RenderedScreens(*Image), Before);
    EXPECT_EQ(RenderedScreens(*ReadBack(*Image)), Before);
  }
}

// Four frames scroll a page by 3 rows each, then a copy of the last frame adds a pointer, five
// frames in all. A merge is kept only where it does not make the frame code larger.
TEST(Optimize, MergeStaysOnlyWhereTheFrameCodesNoLarger) {
  // A screen capture: lines of text that scroll by 3 rows a frame, then a frame where
  // only a pointer moves. In the scrolled frames the background that stays becomes
  // transparent between the moved glyphs, which codes larger than the frame as it is.
  const int W = 120, H = 96;
  TRandom Random(5);
  // The page is 12 rows taller than the screen. Rows with Y % 12 < 8 carry text pixels with a
  // one-in-three chance, and the 4-column borders stay blank.
  std::vector<uint8_t> Page(static_cast<size_t>(W) * (H + 12), 0);
  for (int Y = 0; Y < H + 12; ++Y)
    for (int X = 4; X < W - 4; ++X)
      if (Y % 12 < 8 && Random.Below(3) == 0) Page[static_cast<size_t>(Y) * W + X] = 1;
  std::vector<TFrame> Frames;
  // Scroll 3, for example, shows page rows 3..98. Each frame has delay 10 and disposal 1.
  for (int Scroll = 0; Scroll < 12; Scroll += 3)
    Frames.push_back({0, 0, W, H, {Page.begin() + Scroll * W, Page.begin() + (Scroll + H) * W}, 0, 10, 1, -1, {}});
  TFrame Pointer = Frames.back();
  // The pointer is column 60, rows 40..47, drawn with index 2. It is the only change from the
  // frame before.
  for (int Y = 40; Y < 48; ++Y) Pointer.Pixels[static_cast<size_t>(Y) * W + 60] = 2;
  Frames.push_back(Pointer);
  auto Image = Build(W, H, {0xFFFFFF, 0x000000, 0x0000FF}, Frames);
  const auto Before = RenderedScreens(*Image);
  base::TMemoryStream Unmerged;
  Image->SaveToStream(Unmerged);

  Image->Optimize(ofMerge, rdNone, dkNone, 8);
  base::TMemoryStream Merged;
  Image->SaveToStream(Merged);
  // The merge must never grow the saved file.
  EXPECT_LE(Merged.Size(), Unmerged.Size());
  for (int I = 1; I < 4; ++I) EXPECT_FALSE(Image->Frames().SubImages(I)->Transparent()) << "frame " << I;
  EXPECT_TRUE(Image->Frames().SubImages(4)->Transparent()) << "the pointer's frame keeps its merge";
  EXPECT_EQ(RenderedScreens(*Image), Before);
  EXPECT_EQ(RenderedScreens(*ReadBack(*Image)), Before);
}

// Frames 0 and 1 also get a loop extension and frame 1 a comment. Frame 0 has delay 0 and disposal
// 1, frame 1 delay 4, frame 2 delay 0 and disposal 2.
TEST(Optimize, CleanupDropsWhatCarriesNothing) {
  auto Image = Build(2, 1, {0x000000, 0xFFFFFF},
                     {{0, 0, 2, 1, {0, 1}, 0, 0, 1, -1, {}}, {0, 0, 2, 1, {1, 0}, 0, 4, 1, -1, {}},
                      {0, 0, 2, 1, {1, 1}, 0, 0, 2, -1, {}}});
  Image->Frames().SubImages(0)->Extensions()->Add(std::make_unique<TGIFAppExtNSLoop>(Image->Frames().SubImages(0)));
  Image->Frames().SubImages(1)->Extensions()->Add(std::make_unique<TGIFAppExtNSLoop>(Image->Frames().SubImages(1)));
  Image->Frames().SubImages(1)->Extensions()->Add(std::make_unique<TGIFCommentExtension>(Image->Frames().SubImages(1)));
  // Records each progress stage, so the first and last can be checked.
  std::vector<int> Stages;
  Image->OnProgress = [&](base::TObject*, base::TProgressStage Stage, uint8_t, bool, const base::TRect&,
                          const std::string& Message) {
    EXPECT_EQ(Message, "Optimizing...");
    Stages.push_back(static_cast<int>(Stage));
  };
  Image->Optimize(ofCleanup, rdNone, dkNone, 8);
  // Frame 0 keeps its loop and loses its plain extension; frame 1 keeps its delay; frame 2
  // keeps its disposal.
  ASSERT_EQ(Image->Frames().Count(), 3);
  const TGIFExtensionList& First = *Image->Frames().SubImages(0)->Extensions();
  ASSERT_EQ(First.Count(), 1);
  EXPECT_NE(dynamic_cast<const TGIFAppExtNSLoop*>(First.Extensions(0)), nullptr);
  ASSERT_EQ(Image->Frames().SubImages(1)->Extensions()->Count(), 1);
  EXPECT_EQ(DelayOf(*Image->Frames().SubImages(1)), 4);
  EXPECT_NE(Image->Frames().SubImages(2)->GraphicControlExtension(), nullptr);
  EXPECT_EQ(Stages.front(), static_cast<int>(base::psStarting));
  EXPECT_EQ(Stages.back(), static_cast<int>(base::psEnding));

  // An empty image must return without any progress report.
  TGIFImage Empty;
  bool Reported = false;
  Empty.OnProgress = [&](base::TObject*, base::TProgressStage, uint8_t, bool, const base::TRect&,
                         const std::string&) { Reported = true; };
  Empty.Optimize(ofCleanup, rdNone, dkNone, 8);
  EXPECT_FALSE(Reported);
}

// Frames 1 and 2 are wholly transparent and change nothing, so the crop removes both. Their delays
// add to frame 0's: 0 + 7 + 65530 = 65537, held at 65535.
TEST(Optimize, AnEmptiedFrameGivesItsDelayToTheFrameBefore) {
  auto Image = Build(2, 1, {0x000000, 0xFFFFFF},
                     {{0, 0, 2, 1, {0, 1}, 0, -1, 0, -1, {}}, {0, 0, 2, 1, {1, 1}, 0, 7, 1, 1, {}},
                      {0, 0, 2, 1, {1, 1}, 0, 65530, 1, 1, {}}});
  Image->Optimize(ofCrop, rdNone, dkNone, 8);
  ASSERT_EQ(Image->Frames().Count(), 1);
  EXPECT_EQ(DelayOf(*Image->Frames().SubImages(0)), 65535);
  // A frame that restores the background keeps its whole area.
  auto Restoring = Build(2, 1, {0x000000, 0xFFFFFF},
                         {{0, 0, 2, 1, {0, 1}, 0, -1, 0, -1, {}}, {0, 0, 2, 1, {1, 0}, 0, 7, 2, 1, {}}});
  // With disposal 2 the frame clears its area afterwards, so its area is kept although its pixels
  // repeat the screen.
  Restoring->Optimize(ofCrop | ofCleanup, rdNone, dkNone, 8);
  ASSERT_EQ(Restoring->Frames().Count(), 2);
  EXPECT_EQ(Restoring->Frames().SubImages(1)->Width(), 2);
}

TEST(Optimize, ReduceColorsRefusesACustomPaletteWithoutCleanup) {
  auto Image = Build(1, 1, {0x000000}, {{0, 0, 1, 1, {0}, 0, -1, 0, -1, {}}});
  // rdCustomPalette is refused unless ofCleanup comes with it.
  EXPECT_THROW(Image->Optimize(ofReduceColors, rdCustomPalette, dkNone, 8), GIFException);
  EXPECT_NO_THROW(Image->Optimize(ofReduceColors | ofCleanup, rdCustomPalette, dkNone, 8));
}

// Each screen the compositor shows is compared against a plain array updated pixel by pixel, for
// 12 random frames per seed. Screens are 60..209 by 60..159.
TEST(ScreenCompositor, ShowsWhatAWholeScreenShowsAcrossTileBorders) {
  // Frames that cross the compositor's tiles and the screen's edges, with every
  // disposal and transparency, against a plain full-screen composition.
  for (uint32_t Seed = 1; Seed <= 30; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    TRandom R(Seed);
    const int W = 60 + R.Below(150), H = 60 + R.Below(100);
    const std::vector<TColor> Global = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
    std::vector<TFrame> Frames;
    for (int F = 0; F < 12; ++F) {
      // Left and Top range over the whole screen and sizes up to W and H, so frames often run past
      // the edges. The reference loops below clip them.
      TFrame Frame{R.Below(W), R.Below(H), 1 + R.Below(W), 1 + R.Below(H), {}, 0, -1, 0, -1, {}};
      for (int I = 0; I < Frame.Width * Frame.Height; ++I) Frame.Pixels.push_back(static_cast<uint8_t>(R.Below(6)));
      Frame.Delay = 1;
      Frame.Disposal = R.Below(4);
      if (R.Below(2)) Frame.Transparent = R.Below(6);
      Frames.push_back(Frame);
    }
    auto Image = Build(W, H, Global, Frames);
    for (bool Transparent : {false, true}) {
      const TColor Initial = 0x123456, Fill = 0x654321;
      std::vector<TColor> Plain(static_cast<size_t>(W) * H, Initial);
      TScreenCompositor Screen(W, H, Initial, Fill, Transparent);
      for (int I = 0; I < Image->Frames().Count(); ++I) {
        const TGIFSubImage& Frame = *Image->Frames().SubImages(I);
        const TFrame& Made = Frames[static_cast<size_t>(I)];
        // Taken before drawing, so disposal 3 can put it back.
        const std::vector<TColor> Before = Plain;
        for (int Y = 0; Y < Made.Height && Made.Top + Y < H; ++Y)
          for (int X = 0; X < Made.Width && Made.Left + X < W; ++X) {
            const uint8_t P = Made.Pixels[static_cast<size_t>(Y * Made.Width + X)];
            // Transparent pixels are skipped only when the compositor is built with transparency
            // on; otherwise they draw their colour.
            if (Transparent && P == Made.Transparent) continue;
            Plain[static_cast<size_t>((Made.Top + Y) * W + Made.Left + X)] = Global[P];
          }
        ASSERT_EQ(Screen.Show(Frame), Plain) << "frame " << I << (Transparent ? " transparent" : " opaque");
        if (Made.Disposal == 3) Plain = Before;
        // Disposal 2 fills the frame's clipped area: the initial colour with transparency on,
        // otherwise the fill colour.
        if (Made.Disposal == 2)
          for (int Y = Made.Top; Y < std::min(H, Made.Top + Made.Height); ++Y)
            for (int X = Made.Left; X < std::min(W, Made.Left + Made.Width); ++X)
              Plain[static_cast<size_t>(Y * W + X)] = Transparent ? Initial : Fill;
      }
    }
  }
}

// With 50 pairs scattered over the screen, the crop has to work only on the tiles the frames
// reach. Even at one byte per pixel, an 8192 x 8192 screen would take 64 MiB.
TEST(ScreenCompositor, MakesOnlyWhatTheFramesReachOnALargeSparseScreen) {
  // 100 frames of 2 x 1 scattered over the screen: every second one repeats the left
  // pixel of the one before and is cropped to its right pixel.
  for (const int Side : {8192, 16384}) {
    SCOPED_TRACE("screen side " + std::to_string(Side));
    TRandom R(static_cast<uint32_t>(Side));
    std::vector<TFrame> Frames;
    for (int F = 0; F < 50; ++F) {
      // Left below Side - 2 keeps both pixels of the frame on the screen.
      const int Left = R.Below(Side - 2), Top = R.Below(Side);
      Frames.push_back({Left, Top, 2, 1, {0, 1}, 0, 1, 1, -1, {}});
      // Same place and left pixel as the frame before, but a different right pixel, so it crops to
      // 1 x 1 at Left + 1.
      Frames.push_back({Left, Top, 2, 1, {0, 2}, 0, 1, 1, -1, {}});
    }
    auto Image = Build(Side, Side, {0x000000, 0xFFFFFF, 0x0000FF}, Frames);
    {
      const bmptest::TAllocationWatch Watch;
      // The return value counts the cropped frames, one for each pair.
      EXPECT_EQ(OptimizeFrameSize(*Image), 50);
      EXPECT_LT(bmptest::TAllocationWatch::Largest(), size_t{1} << 20) << "no whole screen";
      EXPECT_LT(bmptest::TAllocationWatch::Total(), size_t{4} << 20) << "the tiles the frames reach";
    }
    const TGIFSubImage& Second = *Image->Frames().SubImages(1);
    EXPECT_EQ(Second.BoundsRect(), base::Bounds(Frames[1].Left + 1, Frames[1].Top, 1, 1));
    EXPECT_EQ(Second.Data()[0], 2);
  }
}

TEST(OptimizeFrameSize, FramesReachingMoreTilesThanTheCompositorHoldsAreRefusedBeforeAnyIsCropped) {
  // After a frame that would be cropped, 1 x 1 frames each in a tile of its own, one
  // tile more than the compositor's bound.
  std::vector<TFrame> Frames = {{0, 0, 2, 1, {0, 1}, 0, 1, 1, -1, {}}, {0, 0, 2, 1, {0, 0}, 0, 1, 1, -1, {}}};
  // One more tile than MaxFramePixels allows, at 64 x 64 per tile. Frames 0 and 1 share tile 0,
  // and frame T lands in its own tile at (T % 1024 x 64, T / 1024 x 64).
  const int Tiles = static_cast<int>(graphics::MaxFramePixels / (64 * 64));
  for (int T = 1; T <= Tiles; ++T) Frames.push_back({T % 1024 * 64, T / 1024 * 64, 1, 1, {1}, 0, 1, 1, -1, {}});
  // 1023 x 64 = 65472 still fits inside the 65535-pixel screen, so no frame is clipped away.
  auto Image = Build(65535, 65535, {0x000000, 0xFFFFFF}, Frames);
  try {
    OptimizeFrameSize(*Image);
    ADD_FAILURE() << "not refused";
  } catch (const GIFException& Error) {
    EXPECT_STREQ(Error.what(), "Image dimensions too large");
  }
  // Frame 1 differs from frame 0 only in its right pixel and would be cropped. Its full width
  // shows the refusal came before any change.
  EXPECT_EQ(Image->Frames().SubImages(1)->Width(), 2);
}

TEST(OptimizeFrameSize, CropsToWhatChanges) {
  std::vector<uint8_t> Plain(40 * 30, 0), Changed = Plain;
  // Pixel (10, 20) is the only one that changes.
  Changed[20 * 40 + 10] = 1;
  auto Image = Build(40, 30, {0x000000, 0xFFFFFF},
                     {{0, 0, 40, 30, Plain, 0, 3, 1, -1, {}}, {0, 0, 40, 30, Changed, 0, 4, 1, -1, {}},
                      {0, 0, 40, 30, Changed, 0, 5, 1, -1, {}}});
  const auto Before = Timeline(*Image);
  // Only frame 1 is cropped. Frame 2 repeats frame 1 exactly and is left alone.
  EXPECT_EQ(OptimizeFrameSize(*Image), 1);
  const TGIFSubImage& Second = *Image->Frames().SubImages(1);
  EXPECT_EQ(Second.BoundsRect(), base::Bounds(10, 20, 1, 1));
  EXPECT_EQ(Second.Data()[0], 1);
  EXPECT_EQ(DelayOf(Second), 4);
  // The third frame changes nothing and keeps its whole area.
  EXPECT_EQ(Image->Frames().SubImages(2)->Width(), 40);
  EXPECT_EQ(Timeline(*Image), Before);
}

TEST(OptimizeFrameSize, KeepsWhatTheAnimationShows) {
  for (uint32_t Seed = 1; Seed <= 80; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    auto Image = RandomAnimation(Seed);
    std::vector<int> Disposals;
    for (int I = 0; I < Image->Frames().Count(); ++I) {
      const TGIFSubImage& Frame = *Image->Frames().SubImages(I);
      // Records each disposal, with -1 for a frame without a graphic control extension, to check
      // that cropping never changes one.
      Disposals.push_back(Frame.GraphicControlExtension() ? static_cast<int>(Frame.GraphicControlExtension()->Disposal()) : -1);
    }
    const auto Before = Timeline(*Image);
    OptimizeFrameSize(*Image);
    EXPECT_EQ(Timeline(*Image), Before);
    for (int I = 0; I < Image->Frames().Count(); ++I) {
      const TGIFSubImage& Frame = *Image->Frames().SubImages(I);
      EXPECT_EQ(Frame.GraphicControlExtension() ? static_cast<int>(Frame.GraphicControlExtension()->Disposal()) : -1,
                Disposals[static_cast<size_t>(I)]);
    }
  }
}

}  // namespace
