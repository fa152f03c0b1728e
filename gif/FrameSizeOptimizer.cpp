/*
 * Crops each later frame of an image to the rectangle where it changes the screen left by the
 * frames before it. A compositor plays the frames in order, drawing and then disposing each.
 * Before a croppable frame is drawn, its pixels are compared with the screen. The rectangles found
 * are applied only after the whole pass.
 */
#include "gif/FrameSizeOptimizer.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "gif/GIFImage.h"
#include "gif/ScreenCompositor.h"

namespace gif {

namespace {

bool Croppable(const TGIFSubImage& Frame, int ScreenWidth, int ScreenHeight) {
  if (Frame.Empty()) return false;
  const TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
  // A frame that restores the background, or that reaches past the screen, keeps its size.
  if (Control != nullptr && Control->Disposal() == fdBackground) return false;
  const base::TRect Area = Frame.BoundsRect();
  return Area.Right <= ScreenWidth && Area.Bottom <= ScreenHeight;
}

// The part of Frame (in its own coordinates) whose pixels differ from the screen.
base::TRect Changes(const TScreenCompositor& Screen, const TGIFSubImage& Frame) {
  const std::array<base::TColor, 256> Colors = Screen.FrameColors(Frame);
  const int W = Frame.Width(), H = Frame.Height();
  // Starts inverted (Left = W, Right = 0), so a frame that changes nothing yields an empty
  // rectangle. A single changed pixel at (3, 4) gives Left 3, Top 4, Right 4, Bottom 5.
  base::TRect Found = base::Rect(W, H, 0, 0);
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* Row = Frame.Data() + static_cast<size_t>(Y) * W;
    for (int X = 0; X < W; ++X) {
      const base::TColor C = Colors[Row[X]];
      // Transparent pixels (clNone) and pixels equal to what the screen already shows are not
      // changes.
      if (C == base::clNone || C == Screen.At(Frame.Left() + X, Frame.Top() + Y)) continue;
      Found.Left = std::min(Found.Left, X);
      Found.Right = std::max(Found.Right, X + 1);
      Found.Top = std::min(Found.Top, Y);
      Found.Bottom = std::max(Found.Bottom, Y + 1);
    }
  }
  return Found;
}

}  // namespace

int OptimizeFrameSize(TGIFImage& Image) {
  Image.StopAllPainters();
  const int ScreenWidth = Image.Width(), ScreenHeight = Image.Height();
  TScreenCompositor Screen(ScreenWidth, ScreenHeight, base::clNone, base::clNone, true);
  TGIFImageList& Frames = Image.Frames();
  // A frame leaves the same screen cropped or whole, so the crops wait until every
  // frame has been drawn: a screen the compositor refuses then changes no frame.
  std::vector<std::pair<TGIFSubImage*, base::TRect>> Crops;
  for (int I = 0; I < Frames.Count(); ++I) {
    TGIFSubImage& Frame = *Frames.SubImages(I);
    // Frame 0 is never cropped; it is still drawn so later frames compare against it.
    if (I > 0 && Croppable(Frame, ScreenWidth, ScreenHeight)) {
      const base::TRect Area = Changes(Screen, Frame);
      const bool Whole = Area.Left == 0 && Area.Top == 0 && Area.Right == Frame.Width() &&
                         Area.Bottom == Frame.Height();
      // An empty area, or one covering the whole frame, gives no crop.
      if (!Area.IsEmpty() && !Whole) Crops.emplace_back(&Frame, Area);
    }
    Screen.Draw(Frame);
    Screen.Dispose(Frame);
  }
  for (const auto& [Frame, Area] : Crops) Frame->CropTo(Area.Left, Area.Top, Area.Width(), Area.Height());
  return static_cast<int>(Crops.size());
}

}  // namespace gif
