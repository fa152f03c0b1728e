/*
 * Replays GIF frames onto a logical screen held as 64-pixel tiles, each made the first time it is
 * touched; a tile never made reads as the initial colour. Paint maps each clipped frame pixel
 * through FrameColors and skips transparent indexes. For disposal 3 it first saves the covered
 * pixels in span order, and Dispose writes them back in the same order. Each Paint drops any save
 * not yet used, so Draw and Dispose must alternate frame by frame, as Show does around its
 * snapshot. Timeline runs Show over all frames.
 */
#include "gif/ScreenCompositor.h"

#include <algorithm>

#include "gif/GIFException.h"
#include "gif/GIFImage.h"
#include "gif/GraphicControlExtension.h"
#include "gif/SubImage.h"

namespace gif {

namespace {

// Above every RGB value and below clNone.
constexpr base::TColor MissingEntry = 0x01000000;

}  // namespace

// Negative sizes give an empty screen; the grid rounds up, so a width of 130 gives 3 tiles across.
TScreenCompositor::TScreenCompositor(int Width, int Height, base::TColor Initial, base::TColor Fill,
                                     bool Transparent)
    : FWidth(std::max(Width, 0)),
      FHeight(std::max(Height, 0)),
      FTilesAcross((FWidth + TileSide - 1) / TileSide),
      FInitial(Initial),
      FFill(Fill),
      FTransparent(Transparent) {
  FTiles.resize(static_cast<size_t>(FTilesAcross) * ((FHeight + TileSide - 1) / TileSide));
}

TScreenCompositor::~TScreenCompositor() = default;

// X and Y must lie on the screen; a tile not yet made reads as FInitial.
base::TColor TScreenCompositor::At(int X, int Y) const {
  const auto& Tile = FTiles[static_cast<size_t>(Y / TileSide) * FTilesAcross + X / TileSide];
  return Tile ? Tile[(Y % TileSide) * TileSide + X % TileSide] : FInitial;
}

std::vector<base::TColor> TScreenCompositor::Screen() const {
  // Checked before the result vector is allocated.
  if (!graphics::FitsFrame(FWidth, FHeight)) RaiseGIFError("Image dimensions too large");
  std::vector<base::TColor> Result(static_cast<size_t>(FWidth) * FHeight, FInitial);
  for (int Y = 0; Y < FHeight; ++Y)
    for (int X = 0; X < FWidth; X += TileSide) {
      const auto& Tile = FTiles[static_cast<size_t>(Y / TileSide) * FTilesAcross + X / TileSide];
      if (!Tile) continue;
      const base::TColor* Row = Tile.get() + (Y % TileSide) * TileSide;
      // The last tile of a row may reach past the screen edge, so only FWidth - X pixels are
      // copied from it.
      std::copy_n(Row, std::min(TileSide, FWidth - X), Result.begin() + static_cast<ptrdiff_t>(Y) * FWidth + X);
    }
  return Result;
}

void TScreenCompositor::MakeTiles(const base::TRect& Area) {
  if (Area.IsEmpty()) return;
  // Right and Bottom are exclusive, hence the - 1.
  const int Left = Area.Left / TileSide, Right = (Area.Right - 1) / TileSide;
  const int Top = Area.Top / TileSide, Bottom = (Area.Bottom - 1) / TileSide;
  int64_t Missing = 0;
  for (int Y = Top; Y <= Bottom; ++Y)
    for (int X = Left; X <= Right; ++X) Missing += FTiles[static_cast<size_t>(Y) * FTilesAcross + X] ? 0 : 1;
  // Counting before allocating means a refused area makes no tile at all.
  if (FTilesMade + Missing > MaxTiles) RaiseGIFError("Image dimensions too large");
  if (Missing == 0) return;
  FTilesMade += Missing;
  for (int Y = Top; Y <= Bottom; ++Y)
    for (int X = Left; X <= Right; ++X) {
      auto& Tile = FTiles[static_cast<size_t>(Y) * FTilesAcross + X];
      if (Tile) continue;
      Tile = std::make_unique<base::TColor[]>(TileSide * TileSide);
      std::fill_n(Tile.get(), TileSide * TileSide, FInitial);
    }
}

base::TColor* TScreenCompositor::Span(int X, int Y) {
  const auto& Tile = FTiles[static_cast<size_t>(Y / TileSide) * FTilesAcross + X / TileSide];
  return Tile.get() + (Y % TileSide) * TileSide + X % TileSide;
}

template <class Visit>
void TScreenCompositor::ForEachSpan(const base::TRect& Area, Visit Each) {
  MakeTiles(Area);
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right;) {
      // Runs stop at tile edges: Left 60 to Right 200 gives spans of 4, 64, 64 and 8.
      const int Count = std::min(Area.Right - X, TileSide - X % TileSide);
      Each(X, Y, Span(X, Y), Count);
      X += Count;
    }
}

std::array<base::TColor, 256> TScreenCompositor::FrameColors(const TGIFSubImage& Frame) const {
  std::array<base::TColor, 256> Colors;
  const TGIFColorMap* Map = Frame.ActiveColorMap();
  for (int I = 0; I < 256; ++I) {
    if (I < Map->Count()) {
      const uint8_t* T = Map->Data() + I * 3;
      // The three bytes of each table entry are packed with the first byte lowest.
      Colors[static_cast<size_t>(I)] = T[0] | T[1] << 8 | T[2] << 16;
    } else {
      // Each missing index gets a value distinct from every real colour and from every other
      // missing index, so screens that differ only in them still compare unequal.
      Colors[static_cast<size_t>(I)] = MissingEntry + I;
    }
  }
  const TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
  if (FTransparent && Frame.Transparent() && Control != nullptr) Colors[Control->TransparentColor()] = base::clNone;
  return Colors;
}

base::TRect TScreenCompositor::Clipped(const TGIFSubImage& Frame) const {
  const base::TRect Own = Frame.BoundsRect();
  return base::Rect(std::max(Own.Left, 0), std::max(Own.Top, 0), std::min(Own.Right, FWidth),
                    std::min(Own.Bottom, FHeight));
}

void TScreenCompositor::Draw(const TGIFSubImage& Frame) { Paint(Frame, nullptr); }

void TScreenCompositor::Draw(const TGIFSubImage& Frame, const TFramePicture& Picture) { Paint(Frame, &Picture); }

void TScreenCompositor::Paint(const TGIFSubImage& Frame, const TFramePicture* Picture) {
  const TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
  const base::TRect Area = Clipped(Frame);
  FSaved.clear();
  FSavedArea = {};
  // Only the clipped area is saved, so the cost matches what the frame covers. The save is made
  // even for a frame with no pixels, because its disposal still applies.
  if (Control != nullptr && Control->Disposal() == fdPrevious && !Area.IsEmpty()) {
    FSavedArea = Area;
    FSaved.reserve(static_cast<size_t>(Area.Width()) * Area.Height());
    ForEachSpan(Area, [this](int, int, const base::TColor* Pixels, int Count) {
      FSaved.insert(FSaved.end(), Pixels, Pixels + Count);
    });
  }
  if (Frame.Empty() || Area.IsEmpty()) return;
  const std::array<base::TColor, 256> Own = FrameColors(Frame);
  const int W = Frame.Width();
  ForEachSpan(Area, [&](int X, int Y, base::TColor* Pixels, int Count) {
    const int FrameX = X - Frame.Left(), FrameY = Y - Frame.Top();
    const uint8_t* Indexes = Frame.Data() + static_cast<size_t>(FrameY) * W + FrameX;
    const uint8_t* Shown = Picture != nullptr ? Picture->Row(FrameY) + FrameX : nullptr;
    for (int I = 0; I < Count; ++I) {
      // Transparency follows the frame's own index. A Picture colour of clNone also leaves the
      // screen pixel as it was.
      base::TColor C = Own[Indexes[I]];
      if (C == base::clNone) continue;
      if (Shown != nullptr) C = Picture->Colors[Shown[I]];
      if (C != base::clNone) Pixels[I] = C;
    }
  });
}

void TScreenCompositor::Dispose(const TGIFSubImage& Frame) {
  const TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
  const TFrameDisposal Disposal = Control != nullptr ? Control->Disposal() : fdNoneSpecified;
  if (Disposal == fdBackground) Restore(Frame);
  // FSavedArea, not Frame, says where to write back; it is empty unless the last Paint saved
  // something.
  if (Disposal == fdPrevious && !FSavedArea.IsEmpty()) {
    size_t At = 0;
    ForEachSpan(FSavedArea, [this, &At](int, int, base::TColor* Pixels, int Count) {
      std::copy_n(FSaved.begin() + static_cast<ptrdiff_t>(At), Count, Pixels);
      At += static_cast<size_t>(Count);
    });
  }
  // Cleared for every disposal, so a save never outlives its frame.
  FSaved.clear();
  FSavedArea = {};
}

std::vector<base::TColor> TScreenCompositor::Show(const TGIFSubImage& Frame) {
  Draw(Frame);
  // The snapshot is taken before Dispose, so it shows the frame itself.
  std::vector<base::TColor> Shown = Screen();
  Dispose(Frame);
  return Shown;
}

void TScreenCompositor::Restore(const TGIFSubImage& Frame) {
  const base::TColor Value = FTransparent ? FInitial : FFill;
  ForEachSpan(Clipped(Frame), [Value](int, int, base::TColor* Pixels, int Count) { std::fill_n(Pixels, Count, Value); });
}

std::vector<TShownPicture> Timeline(const TGIFImage& Image) {
  // Using clNone for both colours makes undrawn and background-disposed pixels read as clNone.
  TScreenCompositor Screen(Image.Width(), Image.Height(), base::clNone, base::clNone, true);
  std::vector<TShownPicture> Result;
  for (int I = 0; I < Image.Frames().Count(); ++I) {
    const TGIFSubImage& Frame = *Image.Frames().SubImages(I);
    const TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
    const int Delay = Control != nullptr ? Control->Delay() : 0;
    std::vector<base::TColor> Shown = Screen.Show(Frame);
    // A frame that leaves the screen unchanged adds its delay to the previous picture.
    if (!Result.empty() && Result.back().Screen == Shown)
      Result.back().Delay += Delay;
    else
      Result.push_back({std::move(Shown), Delay});
  }
  return Result;
}

}  // namespace gif
