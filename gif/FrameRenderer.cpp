/*
 * Renders a frame's indexes into an 8-bit bitmap, either copied as they are or dithered through a
 * fixed colour lookup. It can also build a 1-bit mask of the pixels that hold the transparent
 * index. RenderFrame walks the rows through a DIB writer and calls Progress every 32 rows. The
 * mask bitmap is made only when at least one pixel was transparent.
 */
#include "gif/FrameRenderer.h"

#include <array>
#include <cstring>
#include <vector>

#include "gif/ColorLookup.h"
#include "gif/DIB.h"
#include "gif/FloydSteinbergDitherer.h"
#include "gif/StreamHelpers.h"
#include "gif/SubImage.h"

namespace gif {
namespace {

using TRGBTable = std::array<std::array<uint8_t, 3>, 256>;

// Every index a pixel can hold gets a colour: those past the table are black, as the
// plain rendering shows them and as the table is written.
TRGBTable ColorsOf(const TGIFColorMap& Map) {
  TRGBTable Table{};
  for (int I = 0; I < Map.Count(); ++I) {
    const uint8_t* Triplet = Map.Data() + 3 * I;
    Table[static_cast<size_t>(I)] = {Triplet[0], Triplet[1], Triplet[2]};
  }
  return Table;
}

// Bits run most significant first: X = 10 sets 0x20 (0x80 >> 2) in byte 1.
void SetMaskBit(uint8_t* MaskRow, int X) { MaskRow[X >> 3] |= static_cast<uint8_t>(0x80 >> (X & 7)); }

struct TMaskBuffer {
  TMaskBuffer(int Width, int Height, bool Build)
      : RowBytes(MaskRowBytes(Width)), Bits(Build ? static_cast<size_t>(RowBytes) * Height : 0) {}
  uint8_t* Row(int Y) { return Bits.data() + static_cast<size_t>(Y) * RowBytes; }
  const int RowBytes;
  std::vector<uint8_t> Bits;
  bool Any = false;
};

void PlainRow(const uint8_t* Source, uint8_t* Out, int Width, int T, uint8_t* MaskRow, bool& Any) {
  std::memcpy(Out, Source, static_cast<size_t>(Width));
  if (MaskRow == nullptr) return;
  for (int X = 0; X < Width; ++X)
    if (Source[X] == T) {
      SetMaskBit(MaskRow, X);
      Any = true;
    }
}

}  // namespace

// Rows are padded to whole 16-bit words: Width 17 gives (32 / 16) * 2 = 4 bytes, and Width 1 gives
// 2.
int MaskRowBytes(int Width) { return ((Width + 15) / 16) * 2; }

TFrameRendering RenderFrame(TGIFSubImage& Frame, bool Dither, int Transparent, const TRenderProgress& Progress) {
  const int Width = Frame.Width();
  const int Height = Frame.Height();
  TFrameRendering Result;
  Result.Bitmap = std::make_unique<graphics::TBitmap>();
  if (static_cast<uint32_t>(Width) * static_cast<uint32_t>(Height) > 500000) Result.Bitmap->SetPixelFormat(graphics::pf1bit);
  // A negative Transparent builds no mask and treats no pixel as transparent.
  const bool BuildMask = Transparent >= 0;
  TMaskBuffer Mask(Width, Height, BuildMask);
  {
    TDIBWriter Writer(*Result.Bitmap, graphics::pf8bit, Width, Height, Frame.Palette());
    const TRGBTable Colors = Dither ? ColorsOf(*Frame.ActiveColorMap()) : TRGBTable{};
    TNetscapeColorLookup Lookup;
    TFloydSteinbergDitherer Ditherer(Width, &Lookup);
    uint8_t Fill = 0;
    // Transparent pixels are skipped by the dither loop but still need a value. The lookup's match
    // for the transparent index's colour fills the row first.
    if (Dither && BuildMask) {
      const auto& C = Colors[static_cast<size_t>(Transparent)];
      uint8_t R, G, B;
      Fill = Lookup.Lookup(C[0], C[1], C[2], R, G, B);
    }
    for (int Y = 0; Y < Height; ++Y) {
      if (Y % 32 == 0 && Progress) Progress(Y);
      const uint8_t* Source = Frame.Scanline(Y);
      uint8_t* Out = Writer.RowAddress(Y);
      uint8_t* MaskRow = BuildMask ? Mask.Row(Y) : nullptr;
      if (!Dither) {
        PlainRow(Source, Out, Width, Transparent, MaskRow, Mask.Any);
        continue;
      }
      if (BuildMask) std::memset(Out, Fill, static_cast<size_t>(Width));
      // The ditherer decides the column order. The loop ends once it reports a column outside the
      // row, and TurnRow readies the next row.
      for (int X = Ditherer.Column(); X >= 0 && X < Width; X = Ditherer.Column()) {
        if (BuildMask && Source[X] == Transparent) {
          SetMaskBit(MaskRow, X);
          Mask.Any = true;
          // Moves the ditherer past a transparent pixel without dithering its colour.
          Ditherer.StepColumn();
          continue;
        }
        const auto& C = Colors[Source[X]];
        uint8_t R, G, B;
        Out[X] = Ditherer.Dither(C[0], C[1], C[2], R, G, B);
      }
      Ditherer.TurnRow();
    }
    Writer.StoreIntoBitmap();
  }
  // Without any transparent pixel no mask handle is made and Result.Mask keeps its default.
  if (Mask.Any) Result.Mask = CheckGDIHandle(gdi::CreateBitmap(Width, Height, 1, 1, Mask.Bits.data()));
  return Result;
}

}  // namespace gif
