// A frame's bitmap side: rendering, conversion from bitmaps and other graphics,
// transparency from masks, and drawing.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gif/ColorReduction.h"
#include "gif/DIB.h"
#include "gif/Extension.h"
#include "gif/FrameRenderer.h"
#include "gif/GIFImage.h"
#include "gif/GraphicControlExtension.h"
#include "gif/MaskedBlit.h"
#include "gif/StreamHelpers.h"
#include "gif/SubImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Rounding.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Icon.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"

namespace gif {
namespace {

using graphics::TBitmap;

constexpr const char* Rendering = "Rendering...";
constexpr const char* Converting = "Converting...";

// Packs the channels with red in the low byte, so RGBColor(0x12, 0x34, 0x56) gives 0x563412;
// 24-bit rows are read blue first, which is why the caller passes Pixel[2] as red.
base::TColor RGBColor(uint8_t R, uint8_t G, uint8_t B) { return R | G << 8 | B << 16; }

// The eight colours stored last and their indexes. Only stored slots are searched: an
// empty slot reads as black at index 0, and a hit must not move the window onto one.
class TColorRing {
 public:
  // Searches only the first FFilled slots, so before eight stores a colour that happens to equal
  // the zero-initialised slots still misses.
  int Find(base::TColor Color) const {
    for (int Slot = 0; Slot < FFilled; ++Slot)
      if (FColors[Slot] == Color) return FIndexes[Slot];
    return -1;
  }
  void Store(base::TColor Color, int Index) {
    // FLast starts at 7, so the first store lands in slot 0; the ninth store overwrites slot 0
    // again, dropping the oldest colour.
    FLast = (FLast + 1) % 8;
    FColors[FLast] = Color;
    FIndexes[FLast] = Index;
    FFilled = std::min(FFilled + 1, 8);
  }

 private:
  std::array<base::TColor, 8> FColors{};
  std::array<int, 8> FIndexes{};
  int FLast = 7;
  int FFilled = 0;
};

// A copy of a monochrome bitmap, so converting the copy leaves the original alone.
gdi::HBITMAP CopyOfMonochrome(gdi::HBITMAP Mask) {
  gdi::BITMAP Info;
  // A handle GetObject cannot describe yields no copy at all.
  if (gdi::GetObject(Mask, sizeof Info, &Info) == 0) return nullptr;
  gdi::HBITMAP Copy = CheckGDIHandle(gdi::CreateBitmap(Info.bmWidth, Info.bmHeight, 1, 1, nullptr));
  gdi::HDC From = gdi::CreateCompatibleDC(nullptr);
  gdi::HDC To = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ OldFrom = gdi::SelectObject(From, Mask);
  gdi::HGDIOBJ OldTo = gdi::SelectObject(To, Copy);
  const bool Done = gdi::BitBlt(To, 0, 0, Info.bmWidth, Info.bmHeight, From, 0, 0, gdi::SRCCOPY);
  // The old objects are selected back before the DCs are deleted, so both bitmaps leave the DCs
  // unselected whether or not the blit worked.
  gdi::SelectObject(From, OldFrom);
  gdi::SelectObject(To, OldTo);
  gdi::DeleteDC(From);
  gdi::DeleteDC(To);
  // A failed blit deletes the half-made copy before CheckGDIHandleObject is handed a null handle.
  if (!Done) {
    gdi::DeleteObject(Copy);
    CheckGDIHandleObject(nullptr);
  }
  return Copy;
}

void DrawOnto(TBitmap& Target, graphics::TGraphic& Source) {
  Target.SetPixelFormat(graphics::pf24bit);
  Target.SetHeight(Source.Height());
  Target.SetWidth(Source.Width());
  Target.Canvas().Draw(0, 0, &Source);
}

// A 24-bit picture of the metafile on a solid background.
void DrawOnBackground(TBitmap& Target, graphics::TMetafile& Source, base::TColor Background) {
  Target.SetPixelFormat(graphics::pf24bit);
  Target.SetHeight(Source.Height());
  Target.SetWidth(Source.Width());
  Target.Canvas().Brush().SetColor(Background);
  Target.Canvas().Brush().SetStyle(graphics::bsSolid);
  Target.Canvas().FillRect(Target.Canvas().ClipRect());
  Target.Canvas().Draw(0, 0, &Source);
}

}  // namespace

void TGIFSubImage::FrameProgress(const std::string& Message, base::TProgressStage Stage, uint8_t Percent,
                                 bool RedrawNow) {
  // A frame without an owning image reports nothing.
  if (FImage != nullptr) FImage->Progress(this, Stage, Percent, RedrawNow, {}, Message);
}

graphics::TBitmap* TGIFSubImage::GetBitmap() {
  // A cached bitmap is returned as it stands, so a fresh rendering needs ReleaseBitmap first; an
  // empty frame gets none.
  if (FBitmap || Empty()) return FBitmap.get();
  FrameProgress(Rendering, base::psStarting, 0, false);
  const auto Ending = [this](uint8_t Percent) {
    FrameProgress(Rendering, base::psEnding, Percent, FImage != nullptr && FImage->PaletteModified());
  };
  try {
    // The mask is rebuilt only when it is stale and the graphic control extension says the frame
    // is transparent; -1 tells RenderFrame to build none.
    const bool BuildMask = FMaskStale && FTransparent && FGraphicControlExtension != nullptr;
    // Cleared before rendering, so later calls do not try to build the mask again.
    FMaskStale = false;
    const int Transparent = BuildMask ? FGraphicControlExtension->TransparentColor() : -1;
    const int Rows = Height();
    TFrameRendering Result =
        RenderFrame(*this, FImage != nullptr && FImage->DoDither(), Transparent, [this, Rows](int Row) {
          // Row as a share of the frame height: row 50 of 200 reports 25 percent.
          FrameProgress(Rendering, base::psRunning, static_cast<uint8_t>(base::MulDiv(Row, 100, Rows)), false);
        });
    if (BuildMask) {
      // The old mask is deleted only when a new one replaces it; otherwise the existing mask is
      // kept.
      if (FMask != nullptr) gdi::DeleteObject(FMask);
      FMask = Result.Mask;
    }
    FBitmap = std::move(Result.Bitmap);
  } catch (const base::EAbort&) {
    // An abort ends the progress at 0 and returns FBitmap, which is still empty here because the
    // early return above handles a cached bitmap.
    Ending(0);
    return FBitmap.get();
  } catch (...) {
    Ending(0);
    throw;
  }
  Ending(100);
  // A rendering that changed the image's palette notifies the owner.
  if (FImage != nullptr && FImage->PaletteModified()) FImage->Changed(this);
  return FBitmap.get();
}

void TGIFSubImage::SetBitmap(graphics::TBitmap* Value) {
  // The frame's own bitmap stays alive while its pixels are read.
  std::unique_ptr<graphics::TBitmap> Own = std::move(FBitmap);
  // Assign converts Value's pixels while Own keeps the old bitmap alive, so Value may be the
  // frame's own cached bitmap; when Own goes out of scope it is freed.
  if (Value != nullptr) Assign(Value);
}

void TGIFSubImage::SetBitmapCached(bool Value) {
  if (Value == HasBitmap()) return;
  // True renders and caches through GetBitmap; false drops the cache.
  if (Value)
    GetBitmap();
  else
    ReleaseBitmap();
}

void TGIFSubImage::CreateFrameBitmap() { FBitmap = std::make_unique<graphics::TBitmap>(); }

void TGIFSubImage::ReleaseBitmap() { FBitmap.reset(); }

void TGIFSubImage::ReleaseMask() {
  if (FMask != nullptr) gdi::DeleteObject(FMask);
  FMask = nullptr;
  // Marked stale so that the next GetBitmap of a transparent frame builds the mask again.
  FMaskStale = true;
}

bool TGIFSubImage::MaskPresent() {
  if (FMaskStale && FTransparent) {
    // GetBitmap returns a cached bitmap untouched, so the bitmap is dropped to force the rendering
    // that rebuilds the mask.
    ReleaseBitmap();
    GetBitmap();
  }
  return FMask != nullptr;
}

void TGIFSubImage::AssignTo(base::TPersistent* Dest) const {
  if (auto* Bitmap = dynamic_cast<graphics::TBitmap*>(Dest)) {
    // const_cast because GetBitmap may render and cache, which changes the frame.
    Bitmap->Assign(const_cast<TGIFSubImage*>(this)->GetBitmap());
    return;
  }
  TGIFItem::AssignTo(Dest);
}

void TGIFSubImage::ApplyTransparency(bool Transparent, uint8_t Index) {
  ReleaseMask();
  if (FGraphicControlExtension == nullptr) {
    // Without an extension, opaque pixels need none, so no extension is added just to say so.
    if (!Transparent) return;
    auto Control = std::make_unique<TGIFGraphicControlExtension>(this);
    FGraphicControlExtension = Control.get();
    // The extension list owns the new extension; the frame keeps only its address.
    FExtensions.Add(std::move(Control));
  }
  FGraphicControlExtension->SetTransparent(Transparent);
  if (Transparent) FGraphicControlExtension->SetTransparentColor(Index);
}

void TGIFSubImage::ImportPixels(graphics::TBitmap& Bitmap, graphics::TPixelFormat Format) {
  const int W = Width(), H = Height();
  TDIBReader Reader(Bitmap, Format);
  // Palette formats take the bitmap's palette as the local table, so their indexes copy straight
  // across; 24-bit pixels build the table colour by colour below.
  if (Format != graphics::pf24bit) FColorMap.LoadFromPalette(Bitmap.Palette());
  TColorRing Ring;
  for (int Y = 0; Y < H; ++Y) {
    // Progress every 32 rows: row 64 of 128 reports 50 percent.
    if (Y % 32 == 0) FrameProgress(Converting, base::psRunning, static_cast<uint8_t>(base::MulDiv(Y, 100, H)), false);
    const uint8_t* Row = Reader.RowAddress(Y);
    uint8_t* Out = Scanline(Y);
    switch (Format) {
      case graphics::pf1bit:
        // Eight pixels per byte, leftmost in the high bit: X = 10 reads byte 1, shifted right by
        // 5.
        for (int X = 0; X < W; ++X) Out[X] = (Row[X >> 3] >> (7 - (X & 7))) & 1;
        break;
      case graphics::pf4bit:
        // Two pixels per byte, the even X in the high nibble.
        for (int X = 0; X < W; ++X) Out[X] = (X & 1) ? Row[X >> 1] & 0x0F : Row[X >> 1] >> 4;
        break;
      case graphics::pf8bit: std::memcpy(Out, Row, static_cast<size_t>(W)); break;
      default:
        for (int X = 0; X < W; ++X) {
          const uint8_t* Pixel = Row + 3 * X;
          const base::TColor Color = RGBColor(Pixel[2], Pixel[1], Pixel[0]);
          // The ring spares a table search for colours repeated within the last eight looked up,
          // as in runs of one colour.
          int Index = Ring.Find(Color);
          if (Index < 0) {
            Index = FColorMap.AddUnique(Color);
            Ring.Store(Color, Index);
          }
          Out[X] = static_cast<uint8_t>(Index);
        }
        break;
    }
  }
}

void TGIFSubImage::AssignFromBitmap(graphics::TBitmap& Source) {
  // Refused before anything changes: the frame must stay on a 16-bit screen and within
  // its pixel bound.
  if (!Source.Empty()) CheckFrameFit(Left(), Top(), Source.Width(), Source.Height());
  // The frame keeps its extensions, with its timing; only its pixels are replaced.
  // Its own bitmap as the source stays alive until the conversion is done.
  std::unique_ptr<graphics::TBitmap> Own = std::move(FBitmap);
  ReleaseMask();
  // The table and pixels go before the new size is set, so an empty source leaves a frame with no
  // pixels, no table and zero width and height.
  FColorMap.Clear();
  ReleasePixels();
  FBounds[2] = FBounds[3] = 0;
  if (Source.Empty()) {
    ApplyTransparency(false, 0);
    return;
  }
  // The frame's size fields are 16-bit, so wider or taller sources cannot be stored.
  if (Source.Width() > 0xFFFF || Source.Height() > 0xFFFF) RaiseGIFError("Image dimensions too large");
  SetBoundsPart(3, static_cast<uint16_t>(Source.Width()));
  SetBoundsPart(4, static_cast<uint16_t>(Source.Height()));
  graphics::TPixelFormat Format = Source.PixelFormat();
  std::unique_ptr<graphics::TBitmap> Copy;
  // Palette bitmaps are copied as they are; any other format is reduced to a palette with the
  // owner's reduction settings, or the library defaults when the frame has no owner.
  if (Format == graphics::pf1bit || Format == graphics::pf4bit || Format == graphics::pf8bit) {
    Copy = std::make_unique<graphics::TBitmap>();
    Copy->Assign(&Source);
  } else {
    TGIFImage* Owner = FImage;
    Copy = ReduceBitmapColors(Source, Owner != nullptr ? Owner->ReductionMethod() : GIFLibraryDefaults().ReductionMethod,
                              Owner != nullptr ? Owner->DitherKind() : GIFLibraryDefaults().DitherKind,
                              Owner != nullptr ? Owner->QuantizeBits() : GIFLibraryDefaults().QuantizeBits, nullptr);
    Format = Copy->PixelFormat();
  }
  // Zero-filled, so rows ImportPixels does not write read as index 0.
  AllocatePixels();
  FrameProgress(Converting, base::psStarting, 0, false);
  try {
    if (Format != graphics::pf1bit && Format != graphics::pf4bit && Format != graphics::pf8bit)
      Format = graphics::pf24bit;
    // A reduction that gave nothing leaves the pixels at index 0.
    if (!Copy->Empty()) ImportPixels(*Copy, Format);
    // The converted copy becomes the cached bitmap, so it matches the new pixels.
    FBitmap = std::move(Copy);
    bool Transparent = false;
    uint8_t Index = 0;
    if (Source.Transparent()) {
      graphics::TBitmap Mask;
      // The mask is copied because TransparencyFromMask converts the bitmap it reads.
      Mask.SetHandle(CopyOfMonochrome(Source.MaskHandle()));
      Transparent = TransparencyFromMask(Mask, Index);
    }
    ApplyTransparency(Transparent, Index);
  } catch (...) {
    FrameProgress(Converting, base::psEnding, 0, FImage != nullptr && FImage->PaletteModified());
    throw;
  }
  FrameProgress(Converting, base::psEnding, 100, FImage != nullptr && FImage->PaletteModified());
}

bool TGIFSubImage::TransparencyFromMask(graphics::TBitmap& Mask, uint8_t& Index) {
  if (Mask.Empty() || Empty()) return false;
  // Optimising first may free a slot; a full table of 256 has no index left for the transparent
  // entry, and an empty one has no pixels to refer to it.
  FColorMap.TryOptimize();
  if (FColorMap.Count() == 0 || FColorMap.Count() == 256) return false;
  const int T = FColorMap.Add(0);
  // Read as true colour: any pixel that is not black is transparent.
  TDIBReader Reader(Mask, graphics::pf24bit);
  // Only the overlap of mask and frame is scanned, so a smaller mask leaves the rest opaque.
  const int W = std::min<int>(Width(), Mask.Width());
  const int H = std::min<int>(Height(), Mask.Height());
  bool Any = false;
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* Row = Reader.RowAddress(Y);
    uint8_t* Out = Scanline(Y);
    for (int X = 0; X < W; ++X)
      if ((Row[3 * X] | Row[3 * X + 1] | Row[3 * X + 2]) != 0) {
        Out[X] = static_cast<uint8_t>(T);
        Any = true;
      }
  }
  if (!Any) {
    // An unused transparent entry is taken out again, leaving the table as it was.
    FColorMap.Delete(T);
    return false;
  }
  Index = static_cast<uint8_t>(T);
  return true;
}

void TGIFSubImage::AssignFromGraphic(graphics::TGraphic& Source) {
  if (Source.Empty()) {
    graphics::TBitmap Nothing;
    AssignFromBitmap(Nothing);
    return;
  }
  auto* Icon = dynamic_cast<graphics::TIcon*>(&Source);
  auto* Metafile = dynamic_cast<graphics::TMetafile*>(&Source);
  graphics::TBitmap B;
  // Icons and metafiles are drawn first and assigned only when drawing throws; other graphics try
  // Assign first and fall back to drawing.
  if (Icon != nullptr || Metafile != nullptr) {
    try {
      DrawOnto(B, Source);
    } catch (const base::Exception&) {
      B.Assign(&Source);
    }
  } else {
    try {
      B.Assign(&Source);
    } catch (const base::Exception&) {
      DrawOnto(B, Source);
    }
  }
  AssignFromBitmap(B);
  bool Transparent = false;
  uint8_t Index = 0;
  if (Icon != nullptr) {
    gdi::ICONINFO Info;
    if (gdi::GetIconInfo(Icon->Handle(), &Info)) {
      graphics::TBitmap Mask;
      // The mask bitmap becomes the TBitmap's handle, while the colour bitmap GetIconInfo also
      // returns is deleted here.
      Mask.SetHandle(Info.hbmMask);
      if (Info.hbmColor != nullptr) gdi::DeleteObject(Info.hbmColor);
      Transparent = TransparencyFromMask(Mask, Index);
    }
  } else if (Metafile != nullptr) {
    graphics::TBitmap White, Black;
    DrawOnBackground(White, *Metafile, graphics::clWhite);
    DrawOnBackground(Black, *Metafile, graphics::clBlack);
    const base::TRect All = base::Rect(0, 0, White.Width(), White.Height());
    // XOR of the white and black renderings: where the metafile drew, both match and give black,
    // which stays opaque; where background shows, white ^ black gives white, which turns
    // transparent.
    White.Canvas().SetCopyMode(graphics::cmSrcInvert);
    White.Canvas().CopyRect(All, Black.Canvas(), All);
    Transparent = TransparencyFromMask(White, Index);
  } else {
    // Other graphics keep whatever transparency AssignFromBitmap gave them.
    return;
  }
  if (Transparent) ApplyTransparency(true, Index);
}

int TGIFSubImage::ScreenWidth() const {
  const int Screen = FImage != nullptr ? FImage->Width() : 0;
  // A frame reaching past the image widens the screen: image width 100, Left 90, Width 20 gives
  // 110.
  return std::max(Screen, Left() + Width());
}

int TGIFSubImage::ScreenHeight() const {
  const int Screen = FImage != nullptr ? FImage->Height() : 0;
  return std::max(Screen, Top() + Height());
}

base::TRect TGIFSubImage::ScaleRect(const base::TRect& ARect) const {
  const int SW = ScreenWidth(), SH = ScreenHeight();
  // With no screen size, the result is an empty rectangle at ARect's top-left corner.
  if (SW == 0 || SH == 0) return base::Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  const int W = ARect.Width(), H = ARect.Height();
  // Screen 200 wide onto a 400-wide ARect at 0: a frame at Left 50, Width 50 maps to 100..200.
  return base::Rect(ARect.Left + base::MulDiv(Left(), W, SW), ARect.Top + base::MulDiv(Top(), H, SH),
                    ARect.Left + base::MulDiv(Left() + Width(), W, SW),
                    ARect.Top + base::MulDiv(Top() + Height(), H, SH));
}

void TGIFSubImage::Draw(graphics::TCanvas& ACanvas, const base::TRect& ARect, bool DoTransparent, bool DoTile) {
  // Tiling covers the whole ARect, so only the untiled case maps the frame into its scaled place.
  StretchDraw(ACanvas, DoTile ? ARect : ScaleRect(ARect), DoTransparent, DoTile);
}

void TGIFSubImage::StretchDraw(graphics::TCanvas& ACanvas, const base::TRect& ARect, bool DoTransparent,
                               bool DoTile) {
  if (Empty()) return;
  std::vector<base::TRect> Targets;
  if (DoTile) {
    const int SW = ScreenWidth(), SH = ScreenHeight();
    // Copies at unscaled size step by the screen size from the frame's offset: screen 100, ARect
    // 0..250, Left 10 place them at 10, 110 and 210.
    for (int X = ARect.Left + Left(); X < ARect.Right; X += SW)
      for (int Y = ARect.Top + Top(); Y < ARect.Bottom; Y += SH) Targets.push_back(base::Bounds(X, Y, Width(), Height()));
  } else {
    Targets.push_back(ARect);
  }
  // MaskPresent may re-render to rebuild a stale mask, so it runs before the bitmap is fetched.
  if (DoTransparent && FTransparent && MaskPresent()) {
    graphics::TBitmap* Bitmap = GetBitmap();
    if (Bitmap == nullptr) return;
    gdi::HDC MaskDC = CheckGDIHandle(gdi::CreateCompatibleDC(nullptr));
    gdi::HGDIOBJ OldMask = gdi::SelectObject(MaskDC, FMask);
    try {
      gdi::HDC Source = Bitmap->Canvas().Handle();
      const base::TRect Whole = base::Rect(0, 0, Bitmap->Width(), Bitmap->Height());
      for (const base::TRect& Target : Targets) MaskedBlit(ACanvas.Handle(), Target, Source, Whole, MaskDC);
    } catch (...) {
      // The mask is deselected and the DC deleted on an exception too, so a failing blit leaks no
      // DC.
      gdi::SelectObject(MaskDC, OldMask);
      gdi::DeleteDC(MaskDC);
      throw;
    }
    gdi::SelectObject(MaskDC, OldMask);
    gdi::DeleteDC(MaskDC);
    // MaskedBlit draws on the DC directly, so the canvas is told of the change here.
    ACanvas.Changed();
    return;
  }
  graphics::TBitmap* Bitmap = GetBitmap();
  if (Bitmap == nullptr) return;
  for (const base::TRect& Target : Targets) ACanvas.StretchDraw(Target, Bitmap);
}

}  // namespace gif
