// makesample OUT.gif: writes a small looping animation (a ball bouncing over a floor)
// with the project's GIF library, so the editor has something to open on a fresh
// checkout and the library's writer is exercised on every build.
#include <cmath>
#include <memory>

#include "gif/GIFImage.h"
#include "tools/ToolMain.h"

namespace {

constexpr int Width = 160;
constexpr int Height = 120;
constexpr int FrameCount = 12;
constexpr int Radius = 14;
// Palette indices 0 to 3, written straight into each pixel, so they must stay in the order of the
// four colours added to the global colour map.
enum : uint8_t { Sky, Floor, Ball, Shine };

void DrawFrame(gif::TGIFSubImage& Frame, int Index) {
  // Phase runs from 0 to 11/12. For frame 6, Phase is 0.5 and CentreX is 14 + 0.5 * 132 = 80.
  // Since |sin(pi)| = 0, CentreY is 86, which rests the ball on the floor at row 100.
  const double Phase = static_cast<double>(Index) / FrameCount;
  const int CentreX = Radius + static_cast<int>(Phase * (Width - 2 * Radius));
  const int FloorY = Height - 20;
  const int CentreY = FloorY - Radius - static_cast<int>(std::abs(std::sin(Phase * 2 * M_PI)) * 60);
  for (int Y = 0; Y < Height; ++Y) {
    uint8_t* Row = Frame.Scanline(Y);
    for (int X = 0; X < Width; ++X) {
      const int DX = X - CentreX;
      const int DY = Y - CentreY;
      uint8_t Colour = Y >= FloorY ? Floor : Sky;
      // Shine is a spot of squared radius under 20, centred 5 pixels up and left of the ball's
      // centre; it stays inside the ball because it is only tested there.
      if (DX * DX + DY * DY <= Radius * Radius) Colour = (DX + 5) * (DX + 5) + (DY + 5) * (DY + 5) < 20 ? Shine : Ball;
      Row[X] = Colour;
    }
  }
}

void MakeSample(const std::string& FileName) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(Width);
  Image.Header().SetScreenHeight(Height);
  for (base::TColor Colour : {base::TColor{0xF0D8A0}, base::TColor{0x306040}, base::TColor{0x2050E0},
                              base::TColor{0xFFFFFF}})
    Image.GetGlobalColorMap()->Add(Colour);
  for (int Index = 0; Index < FrameCount; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, Width, Height);
    // Pixels must exist before DrawFrame writes rows through Scanline.
    Frame->AllocatePixels();
    DrawFrame(*Frame, Index);
    // Only the first frame carries the loop extension, and a count of 0 tells GIF readers to
    // repeat forever.
    if (Index == 0) {
      auto Loop = std::make_unique<gif::TGIFAppExtNSLoop>(Frame.get());
      Loop->SetLoops(0);
      Frame->Extensions()->Add(std::move(Loop));
    }
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    Control->SetDelay(8);
    // The raw pointer is taken before the move, and the extension list owns the object afterwards.
    Frame->SetGraphicControlExtension(Control.get());
    Frame->Extensions()->Add(std::move(Control));
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

constexpr char UsageText[] = "usage: makesample OUT.gif\n";

}  // namespace

int main(int argc, char** argv) {
  return tools::ToolMain(argc, argv, UsageText, [](int Count, char** Arguments) {
    return tools::WriteOneFile(Count, Arguments, UsageText, MakeSample);
  });
}
