/*
 * Turns the frames of an AVI video into an animation. AviFrameDelay turns the stream's scale and
 * rate into a per-frame delay in hundredths of a second. FramesOfTheirOwn folds repeated frames
 * into the delay of the frame kept before them, and CheckImportSize refuses a video whose kept
 * frames would be too large. TAviScreen holds a compositor screen and an 8-bit, bottom-up copy of
 * it, indexed into a fixed colour table. Each Draw first disposes the frame shown before it, then
 * composes the new one, and re-indexes only the rectangles those two frames cover.
 */
#include "editor/AviConversion.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gif/GIFException.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/graphics/PixelLimits.h"

namespace editor {

// Scale/Rate seconds times 100, rounded to the nearest by adding half of Rate before the division.
// For Scale 1 and Rate 15, (100 + 7) / 15 = 7; for Scale 1001 and Rate 30000, (100100 + 15000) /
// 30000 = 3. A zero Rate falls back to Scale / 100, and the result is capped at the 16-bit
// maximum.
uint16_t AviFrameDelay(uint32_t Scale, uint32_t Rate) {
  const uint64_t Delay = Rate != 0 ? (uint64_t{Scale} * 100 + Rate / 2) / Rate : Scale / 100;
  return static_cast<uint16_t>(std::min<uint64_t>(Delay, UINT16_MAX));
}

// Frame 0 is its own frame; each later frame that Repeats reports is folded into the frame kept
// before it, whose delay grows by Delay. Held tracks that grown delay so it never passes the
// 16-bit maximum: with Delay 30000, a second repeat in a row would reach 90000, so that frame
// stays its own and the count restarts. A negative Length gives an empty vector.
std::vector<bool> FramesOfTheirOwn(avi::TAVIVideoReader& Video, uint16_t Delay) {
  std::vector<bool> Own(static_cast<size_t>(std::max(Video.Length(), 0)), true);
  uint32_t Held = Delay;  // the delay of the last frame of its own so far
  for (int32_t I = 1; I < Video.Length(); ++I) {
    if (Video.Repeats(Video.Start() + I) && Held + Delay <= UINT16_MAX) {
      Own[static_cast<size_t>(I)] = false;
      Held += Delay;
    } else {
      Held = Delay;
    }
  }
  return Own;
}

void CheckImportSize(avi::TAVIVideoReader& Video, const std::vector<bool>& OwnFrames) {
  // The format block is read as a bitmap info header; a negative height, which marks top-down
  // rows, counts by its size.
  const auto& Header = *reinterpret_cast<const gdi::BITMAPINFOHEADER*>(Video.Format().data());
  const int64_t Pixels = int64_t{Header.biWidth} * std::abs(int64_t{Header.biHeight});
  // Only kept frames count, since a repeat adds no picture of its own.
  const auto Frames = static_cast<int64_t>(std::count(OwnFrames.begin(), OwnFrames.end(), true));
  if (!graphics::FitsAnimation(Pixels, Frames))
    throw avi::EAVIError("The AVI video is too large to import.");
}

std::vector<gdi::RGBQUAD> ColorTableOf(gdi::HPALETTE Palette) {
  std::vector<gdi::PALETTEENTRY> Entries(256);
  // At most 256 entries are read, and the vector shrinks to the count the call returns, so a
  // failed read gives an empty table.
  Entries.resize(gdi::GetPaletteEntries(Palette, 0, 256, Entries.data()));
  std::vector<gdi::RGBQUAD> Colors;
  for (const gdi::PALETTEENTRY& Entry : Entries) Colors.push_back({Entry.peBlue, Entry.peGreen, Entry.peRed, 0});
  return Colors;
}

// The row stride rounds the width up to a multiple of four bytes, as one-byte-per-pixel bitmap
// rows need: width 10 gives 12.
TAviScreen::TAviScreen(int Width, int Height, std::vector<gdi::RGBQUAD> Colors, gdi::COLORREF Background)
    : FWidth(Width), FHeight(Height), FRowBytes((int64_t{Width} + 3) / 4 * 4), FColors(std::move(Colors)) {
  if (FColors.empty()) throw base::EInvalidOperation("The animation has no colours.");
  // Each frame of the video is the whole screen.
  if (!graphics::FitsFrame(Width, Height)) gif::RaiseGIFError("Image dimensions too large");
  // Only the low 24 bits of the background are kept, and the compositor starts filled with that
  // colour.
  const base::TColor Ground = Background & 0xFFFFFF;
  FScreen = std::make_unique<gif::TScreenCompositor>(Width, Height, Ground, Ground, true);
  FNearest = std::make_unique<gdi::NearestCache>(FColors.data(), static_cast<uint32_t>(FColors.size()));
  // Every byte starts as the table index nearest the background, so areas that no frame covers
  // show it.
  FRows.assign(static_cast<size_t>(FRowBytes * FHeight), static_cast<uint8_t>(FNearest->Find(gdi::XRGBOf(Ground))));
}

TAviScreen::~TAviScreen() = default;

void TAviScreen::Refresh(const gif::TGIFSubImage& Frame) {
  const base::TRect Area = Frame.BoundsRect();
  const int Left = std::max(Area.Left, 0), Right = std::min(Area.Right, FWidth);
  for (int Y = std::max(Area.Top, 0); Y < std::min(Area.Bottom, FHeight); ++Y) {
    // Rows are stored bottom-up: screen row 0 is the last row of FRows.
    uint8_t* Target = FRows.data() + (FHeight - 1 - Y) * FRowBytes;
    for (int X = Left; X < Right; ++X) Target[X] = static_cast<uint8_t>(FNearest->Find(gdi::XRGBOf(FScreen->At(X, Y))));
  }
}

void TAviScreen::Draw(gif::TGIFSubImage& Frame) {
  if (FShown) {
    // The previous frame's disposal can change pixels that the new frame does not cover, so its
    // area is re-indexed on its own.
    const gif::TGIFSubImage& Previous = *std::exchange(FShown, nullptr);
    FScreen->Dispose(Previous);
    Refresh(Previous);
  }
  graphics::TBitmap* Bitmap = Frame.GetBitmap();
  // A frame without a bitmap draws nothing and leaves FShown empty, so the next Draw disposes
  // nothing.
  if (!Bitmap) return;
  if (Bitmap->PixelFormat() != graphics::pf8bit) throw base::EInvalidOperation("A frame is not an 8-bit picture.");
  // Indexes past the rendering's own table show the screen table's first entry.
  const std::vector<gdi::RGBQUAD> Own = ColorTableOf(Bitmap->Palette());
  gif::TFramePicture Picture;
  for (size_t I = 0; I < Picture.Colors.size(); ++I) {
    const gdi::RGBQUAD& Quad = I < Own.size() ? Own[I] : FColors[0];
    Picture.Colors[I] = gdi::ColorRefOf(gdi::XRGBOf(Quad));
  }
  Picture.Row = [Bitmap](int Y) { return static_cast<const uint8_t*>(Bitmap->ScanLine(Y)); };
  FScreen->Draw(Frame, Picture);
  // The caller's frame must outlive the next Draw, which disposes it through this pointer.
  FShown = &Frame;
  Refresh(Frame);
}

}  // namespace editor
