/*
 * Implements TBitmap over one GDI bitmap handle plus an owned palette, a cached transparency mask
 * and a canvas whose memory DC holds the bitmap selected. Kind() reads the pixel format back from
 * the handle, and FEmptyKind remembers it while no handle is held. Format changes, resizing,
 * Assign, loading and clipboard copies all build a new bitmap held by TNewBitmap, convert pixels
 * into it by colour with CopyPixels, and only then hand it to Replace. Replace frees the canvas DC
 * and the mask, deletes the old handle and brings the palette in line with an indexed section's
 * table. Every Changed drops the mask, so MaskHandle rebuilds it lazily.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DIBFormat.h"
#include "platform/gdi/Halftone.h"
#include "platform/gdi/RasterOp.h"
#include "platform/gdi/Transfer.h"
#include "platform/graphics/BitmapDC.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/GDIError.h"
#include "platform/graphics/TransparentDraw.h"

namespace graphics {
namespace {

// Red, green and blue masks of the 5-6-5 layout; any other 16-bit masks except the defaults report
// as pfCustom.
constexpr uint32_t Masks565[3] = {0xF800, 0x07E0, 0x001F};

// Bits per pixel of the indexed formats; 0 marks every other format, which TableFor takes as
// having no colour table.
int IndexedBits(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    default: return 0;
  }
}

bool SameMasks(const uint32_t (&A)[3], const uint32_t (&B)[3]) { return std::memcmp(A, B, sizeof A) == 0; }

// A 16-bit section is pf15bit only with the default 16-bit masks, pf16bit only with 5-6-5, and
// pfCustom otherwise; 32 bits is pf32bit only with the default 32-bit masks.
TPixelFormat FormatOfSection(const gdi::DIBFormat& F) {
  switch (F.BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      if (SameMasks(F.Masks, gdi::DefaultMasks16)) return pf15bit;
      return SameMasks(F.Masks, Masks565) ? pf16bit : pfCustom;
    case 24: return pf24bit;
    case 32: return SameMasks(F.Masks, gdi::DefaultMasks32) ? pf32bit : pfCustom;
    default: return pfCustom;
  }
}

// 1 bit gives black then white, 4 bits the 16 system palette colours, and any other count the
// halftone entries reordered into blue, green, red.
std::vector<gdi::RGBQUAD> DefaultTable(int Bits) {
  if (Bits == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (Bits == 4) return ColorsOfPalette(SystemPalette16());
  std::vector<gdi::RGBQUAD> Colors;
  for (const gdi::PALETTEENTRY& E : gdi::HalftonePaletteEntries()) Colors.push_back({E.peBlue, E.peGreen, E.peRed, 0});
  return Colors;
}

// True only for exactly black then white, in that order with zero reserved bytes.
bool BlackAndWhite(const std::vector<gdi::RGBQUAD>& Colors) { return Colors == DefaultTable(1); }

// Every pixel of From into To by colour, from the top-left corner as far as both reach.
void CopyPixels(const gdi::Surface& From, const gdi::Surface& To) {
  gdi::TransferRequest T;
  T.Source = &From;
  T.Destination = &To;
  // Only the overlap is copied: a 100x50 source into an 80x60 target copies 80x50 and leaves the
  // rest of To as it was.
  T.DstWidth = T.SrcWidth = std::min(From.Width, To.Width);
  T.DstHeight = T.SrcHeight = std::min(From.Height, To.Height);
  gdi::Transfer(T);
}

// With Masks the section is BI_BITFIELDS and the masks take the colour slots; otherwise Colors
// fills the table, and it is empty above 8 bits. TopDown gives a negative height.
gdi::HBITMAP NewSection(int32_t Width, int32_t Height, int Bits, const uint32_t* Masks,
                        const std::vector<gdi::RGBQUAD>& Colors, bool TopDown = false) {
  gdi::BITMAPINFO Info{};
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = TopDown ? -Height : Height;
  Info.bmiHeader.biBitCount = static_cast<uint16_t>(Bits);
  Info.bmiHeader.biClrUsed = static_cast<uint32_t>(Colors.size());
  if (Masks != nullptr) {
    Info.bmiHeader.biCompression = gdi::BI_BITFIELDS;
    std::memcpy(static_cast<void*>(Info.bmiColors), Masks, 3 * sizeof(uint32_t));
  } else {
    std::copy(Colors.begin(), Colors.end(), Info.bmiColors);
  }
  return GDICheck(gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, nullptr));
}

gdi::HBITMAP NewScreenBitmap(int32_t Width, int32_t Height) {
  gdi::HDC Screen = GDICheck(gdi::GetDC(nullptr));
  // The screen DC is released before the result is checked, so a failed creation still gives it
  // back.
  gdi::HBITMAP Bitmap = gdi::CreateCompatibleBitmap(Screen, Width, Height);
  gdi::ReleaseDC(nullptr, Screen);
  return GDICheck(Bitmap);
}

// A bitmap of the same layout and colours as Model, of another size.
gdi::HBITMAP NewLike(const gdi::BitmapObject& Model, int32_t Width, int32_t Height) {
  const gdi::DIBFormat& F = Model.Format;
  // A device bitmap stays a device bitmap: 1-bit when monochrome, otherwise compatible with the
  // screen.
  if (!Model.Section)
    return Model.Monochrome() ? GDICheck(gdi::CreateBitmap(Width, Height, 1, 1, nullptr))
                              : NewScreenBitmap(Width, Height);
  // Masks are carried only for a BI_BITFIELDS section; the colour table and row order always come
  // from Model.
  const bool Fields = F.Compression == gdi::BI_BITFIELDS;
  return NewSection(Width, Height, F.BitCount, Fields ? F.Masks : nullptr, F.Colors, F.TopDown);
}

// Deletes a new bitmap unless it is handed on.
class TNewBitmap {
 public:
  explicit TNewBitmap(gdi::HBITMAP Bitmap) : FBitmap(Bitmap) {}
  ~TNewBitmap() {
    if (FBitmap != nullptr) gdi::DeleteObject(FBitmap);
  }
  TNewBitmap(const TNewBitmap&) = delete;
  TNewBitmap& operator=(const TNewBitmap&) = delete;
  gdi::HBITMAP Get() const { return FBitmap; }
  // Release hands the handle on and leaves nothing to delete; Reset deletes any handle still held
  // first.
  gdi::HBITMAP Release() { return std::exchange(FBitmap, nullptr); }
  void Reset(gdi::HBITMAP Bitmap) {
    if (FBitmap != nullptr) gdi::DeleteObject(FBitmap);
    FBitmap = Bitmap;
  }

 private:
  gdi::HBITMAP FBitmap;
};

}  // namespace

// The old bitmap and palette are kept so FreeContext can select them back. A failed selection
// deletes the DC before reporting the error, so none is left behind. Palette() may create the
// bitmap's palette here.
void TBitmapCanvas::CreateHandle() {
  gdi::HDC DC = GDICheck(gdi::CreateCompatibleDC(nullptr));
  if (FBitmap.FHandle != nullptr) {
    FOldBitmap = gdi::SelectObject(DC, FBitmap.FHandle);
    if (FOldBitmap == nullptr) {
      gdi::DeleteDC(DC);
      GDIError();
    }
  }
  if (gdi::HPALETTE Palette = FBitmap.Palette()) {
    FOldPalette = gdi::SelectPalette(DC, Palette, true);
    gdi::RealizePalette(DC);
  }
  FHandle = DC;
}

// Puts back the original bitmap and palette so neither stays selected in a deleted DC, then clears
// all three fields so the next use builds a fresh DC.
void TBitmapCanvas::FreeContext() {
  if (FHandle == nullptr) return;
  if (FOldBitmap != nullptr) gdi::SelectObject(FHandle, FOldBitmap);
  if (FOldPalette != nullptr) gdi::SelectPalette(FHandle, FOldPalette, true);
  gdi::DeleteDC(FHandle);
  FHandle = nullptr;
  FOldBitmap = nullptr;
  FOldPalette = nullptr;
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TBitmapCanvas>(*this)) {
  // Canvas changes count as changes of this bitmap, which also frees the mask.
  FCanvas->OnChange = [this](base::TObject*) { Changed(this); };
}

TBitmap::~TBitmap() {
  // The canvas goes first so its DC lets go of the bitmap and palette before they are deleted.
  FCanvas.reset();
  FreeMask();
  if (FHandle != nullptr) gdi::DeleteObject(FHandle);
  if (FPalette != nullptr) gdi::DeleteObject(FPalette);
}

TBitmap::TKind TBitmap::Kind() const {
  // When empty, the remembered kind; for a device bitmap, pfDevice with its monochrome flag; for a
  // section, the format read from its layout, never Mono.
  if (FHandle == nullptr) return FEmptyKind;
  if (!FHandle->Section) return {pfDevice, FHandle->Monochrome()};
  return {FormatOfSection(FHandle->Format), false};
}

TPixelFormat TBitmap::PixelFormat() const { return Kind().Format; }

TBitmapHandleType TBitmap::HandleType() const { return Kind().Format == pfDevice ? bmDDB : bmDIB; }

bool TBitmap::Monochrome() const {
  const TKind K = Kind();
  return K.Mono || K.Format == pf1bit;
}

// The held palette's colours, or with no palette an indexed section's table, are used when there
// are 1 to 2^Bits of them; otherwise the default. For example, a 256-entry palette converted to
// pf4bit exceeds 16 and gets the 16 system colours.
std::vector<gdi::RGBQUAD> TBitmap::TableFor(TPixelFormat Format) const {
  const int Bits = IndexedBits(Format);
  if (Bits == 0) return {};
  std::vector<gdi::RGBQUAD> Current = ColorsOfPalette(FPalette);
  if (FPalette == nullptr && FHandle != nullptr && FHandle->Section && FHandle->Format.BitCount <= 8)
    Current = FHandle->Format.Colors;
  if (!Current.empty() && Current.size() <= (size_t{1} << Bits)) return Current;
  return DefaultTable(Bits);
}

void TBitmap::Replace(gdi::HBITMAP Bitmap) {
  // Order matters: the canvas DC must release the old bitmap before it is deleted, and the mask
  // describes the old pixels. Passing the handle already held keeps it instead of deleting it.
  FCanvas->FreeContext();
  FreeMask();
  if (FHandle != nullptr && FHandle != Bitmap) gdi::DeleteObject(FHandle);
  FHandle = Bitmap;
  if (Bitmap == nullptr) return;
  FWidth = Bitmap->Format.Width;
  FHeight = Bitmap->Format.Height;
  // Device bitmaps and sections above 8 bits keep whatever palette is held, so a round trip
  // through a true-colour format can restore an indexed table.
  if (!Bitmap->Section || Bitmap->Format.BitCount > 8) return;
  // A palette with the same colours is kept; otherwise it is rebuilt from the section's table so
  // Palette() and the pixels agree.
  if (FPalette != nullptr && ColorsOfPalette(FPalette) == Bitmap->Format.Colors) return;
  if (FPalette != nullptr) gdi::DeleteObject(FPalette);
  FPalette = PaletteFromColors(Bitmap->Format.Colors);
}

gdi::HBITMAP TBitmap::NewBitmap(TKind Target, int W, int H) const {
  // Colors is empty for every non-indexed format. pf15bit, pf24bit and pf32bit use plain layouts
  // with no masks, and the indexed formats reach the default case.
  const std::vector<gdi::RGBQUAD> Colors = TableFor(Target.Format);
  switch (Target.Format) {
    case pfDevice: return Target.Mono ? GDICheck(gdi::CreateBitmap(W, H, 1, 1, nullptr)) : NewScreenBitmap(W, H);
    case pf15bit: return NewSection(W, H, 16, nullptr, Colors);
    case pf16bit: return NewSection(W, H, 16, Masks565, Colors);
    case pf24bit: return NewSection(W, H, 24, nullptr, Colors);
    case pf32bit: return NewSection(W, H, 32, nullptr, Colors);
    default: return NewSection(W, H, IndexedBits(Target.Format), nullptr, Colors);
  }
}

void TBitmap::Convert(TKind Target) {
  // With no picture, only the remembered kind changes.
  if (FHandle == nullptr) {
    FEmptyKind = Target;
    return;
  }
  // The new bitmap stays owned by TNewBitmap until Replace takes it, so a failure while copying
  // deletes it and keeps the old picture.
  TNewBitmap New(NewBitmap(Target, FWidth, FHeight));
  CopyPixels(FHandle->View(), New.Get()->View());
  Replace(New.Release());
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw base::EInvalidGraphic("Invalid pixel format");
  const TKind Old = Kind();
  if (Value == Old.Format) return;
  TKind Target{Value, false};
  // Only a 1-bit bitmap whose table is exactly black and white becomes a monochrome device bitmap;
  // any other becomes a colour screen bitmap.
  if (Value == pfDevice) Target.Mono = Old.Format == pf1bit && BlackAndWhite(TableFor(pf1bit));
  Convert(Target);
  if (FHandle != nullptr) SetPaletteModified(FPalette != nullptr);
  Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == HandleType()) return;
  if (Value == bmDDB) return SetPixelFormat(pfDevice);
  // Going to DIB, a monochrome device bitmap becomes 1 bit and anything else 24 bits.
  SetPixelFormat(Kind().Mono ? pf1bit : pf24bit);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  // False turns any monochrome picture, even a section, into a colour screen bitmap. True keeps a
  // device bitmap as one and turns a section into pf1bit with TableFor's table.
  if (!Value) {
    Convert({pfDevice, false});
  } else if (HandleType() == bmDDB) {
    Convert({pfDevice, true});
  } else {
    Convert({pf1bit, false});
  }
  Changed(this);
}

void TBitmap::Resize(int W, int H) {
  // Negative sizes count as 0.
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  // A zero dimension drops the handle but keeps its kind and the other dimension: Resize(0, 40)
  // keeps height 40 for a later SetWidth.
  if (W == 0 || H == 0) {
    if (FHandle != nullptr) {
      FEmptyKind = Kind();
      Replace(nullptr);
    }
    FWidth = W;
    FHeight = H;
    Changed(this);
    return;
  }
  // A held picture is matched in layout and colour table; an empty one takes the remembered kind.
  TNewBitmap New(FHandle != nullptr ? NewLike(*FHandle, W, H) : NewBitmap(FEmptyKind, W, H));
  // The brush fills the whole new bitmap before the old pixels cover its top-left, so only the
  // uncovered area shows the brush.
  if (gdi::HBRUSH Brush = FCanvas->Brush().Handle()) {
    const TBitmapDC DC(New.Get());
    gdi::FillRect(DC.Handle(), base::Rect(0, 0, W, H), Brush);
  }
  if (FHandle != nullptr) CopyPixels(FHandle->View(), New.Get()->View());
  Replace(New.Release());
  Changed(this);
}

void TBitmap::SetWidth(int Value) { Resize(Value, FHeight); }

void TBitmap::SetHeight(int Value) { Resize(FWidth, Value); }

void TBitmap::Assign(const base::TPersistent* Source) {
  // A non-TBitmap source goes to TGraphic::Assign, and null empties this bitmap and resets its
  // kind. The copy is made before anything held is touched, so a failure there leaves this bitmap
  // unchanged.
  if (Source == this) return;
  const auto* Bitmap = dynamic_cast<const TBitmap*>(Source);
  if (Source != nullptr && Bitmap == nullptr) return TGraphic::Assign(Source);
  TNewBitmap New(nullptr);
  if (Bitmap != nullptr && Bitmap->FHandle != nullptr) {
    New.Reset(NewLike(*Bitmap->FHandle, Bitmap->FWidth, Bitmap->FHeight));
    CopyPixels(Bitmap->FHandle->View(), New.Get()->View());
  }
  FCanvas->FreeContext();
  // The palette is swapped before Replace, so Replace compares the copied palette with the new
  // section's table and keeps it when they match.
  if (FPalette != nullptr) gdi::DeleteObject(FPalette);
  FPalette = Bitmap != nullptr ? CopyPalette(Bitmap->FPalette) : nullptr;
  Replace(New.Release());
  // An empty source still passes on its size and remembered kind.
  if (FHandle == nullptr) {
    FWidth = Bitmap != nullptr ? Bitmap->FWidth : 0;
    FHeight = Bitmap != nullptr ? Bitmap->FHeight : 0;
    FEmptyKind = Bitmap != nullptr ? Bitmap->Kind() : TKind{};
  }
  if (Bitmap != nullptr) {
    FTransparent = Bitmap->FTransparent;
    FTransparentColor = Bitmap->FTransparentColor;
    FTransparentMode = Bitmap->FTransparentMode;
  }
  Changed(this);
}

void TBitmap::LoadFromStream(base::TStream& Stream) {
  // A stream already at its end empties the bitmap rather than failing.
  if (Stream.Position() >= Stream.Size()) {
    Replace(nullptr);
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  ReadPicture([&Stream](const TDIBTarget& Target) { ReadBMPInto(Stream, Target); });
}

void TBitmap::ReadPicture(const std::function<void(const TDIBTarget&)>& Read) {
  TNewBitmap New(nullptr);
  Read([&New](const TDIBImage& Layout) {
    // Only the green mask is checked, since 5-6-5 is the one masked 16-bit layout a TDIBImage has.
    // The section is bottom-up like the decoder's rows, so they go into its bits unchanged. A
    // throw from Read leaves New to delete any section made.
    const bool Is565 = Layout.BitCount == 16 && Layout.GreenMask == Masks565[1];
    New.Reset(NewSection(Layout.Width, Layout.Height, Layout.BitCount, Is565 ? Masks565 : nullptr, Layout.Colors));
    return New.Get()->Bits();
  });
  FCanvas->FreeContext();
  if (FPalette != nullptr) gdi::DeleteObject(FPalette);
  // Dropping the palette makes Replace build one from the loaded table, with as many entries as
  // the file's.
  FPalette = nullptr;
  Replace(New.Release());
  Changed(this);
}

void TBitmap::SaveToStream(base::TStream& Stream) {
  // Builds the file's layout as a TDIBImage, describes its rows as a Surface and converts the
  // pixels into it by colour. pfCustom falls to the default case and saves as 32 bits.
  if (Empty()) return;
  TDIBImage Image;
  Image.Width = FWidth;
  Image.Height = FHeight;
  const gdi::DIBFormat& F = FHandle->Format;
  const TKind K = Kind();
  gdi::Surface To;
  switch (K.Format) {
    case pf1bit:
    case pf4bit:
    case pf8bit:
      Image.BitCount = static_cast<uint16_t>(F.BitCount);
      Image.Colors = F.Colors;
      break;
    case pf15bit:
      Image.BitCount = 16;
      // Only the surface gets the 5-5-5 masks; the image keeps zero masks, which is the plain
      // 16-bit layout.
      std::copy_n(gdi::DefaultMasks16, 3, To.Masks);
      break;
    case pf16bit:
      Image.BitCount = 16;
      Image.RedMask = Masks565[0];
      Image.GreenMask = Masks565[1];
      Image.BlueMask = Masks565[2];
      std::copy_n(Masks565, 3, To.Masks);
      break;
    case pfDevice:
      Image.BitCount = K.Mono ? 1 : 24;
      if (K.Mono) Image.Colors = DefaultTable(1);
      break;
    case pf24bit: Image.BitCount = 24; break;
    default: Image.BitCount = 32; break;
  }
  if (Image.BitCount >= 24) std::copy_n(gdi::DefaultMasks32, 3, To.Masks);
  // Rows are padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes per row.
  Image.Bits.resize(static_cast<size_t>(Image.RowBytes() * Image.Height));
  To.Width = Image.Width;
  To.Height = Image.Height;
  To.BitCount = Image.BitCount;
  To.Bits = Image.Bits.data();
  To.Stride = static_cast<int32_t>(Image.RowBytes());
  // Above 8 bits Colors is empty, so the surface gets a count of 0.
  To.Colors = Image.Colors.data();
  To.ColorCount = static_cast<uint32_t>(Image.Colors.size());
  CopyPixels(FHandle->View(), To);
  WriteBMP(Stream, Image);
}

void TBitmap::Draw(TCanvas& ACanvas, const base::TRect& Rect) {
  if (Empty()) return;
  // TRestore puts the target's stretch mode, colours and palette back on every exit, including a
  // throw from the blit.
  gdi::HDC Dest = ACanvas.Handle();
  gdi::HDC Source = FCanvas->Handle();
  gdi::HPALETTE OldPalette = nullptr;
  if (gdi::HPALETTE Own = Palette()) {
    OldPalette = gdi::SelectPalette(Dest, Own, true);
    gdi::RealizePalette(Dest);
  }
  // A monochrome picture shows black and white whatever colours the target uses.
  const bool Mono = FHandle->Monochrome();
  const gdi::COLORREF OldText = Mono ? gdi::SetTextColor(Dest, gdi::RGB(0, 0, 0)) : 0;
  const gdi::COLORREF OldBk = Mono ? gdi::SetBkColor(Dest, gdi::RGB(255, 255, 255)) : 0;
  // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
  const int OldMode = gdi::SetStretchBltMode(Dest, gdi::COLORONCOLOR);
  struct TRestore {
    gdi::HDC DC;
    gdi::HPALETTE Palette;
    bool Mono;
    gdi::COLORREF Text, Bk;
    int Mode;
    ~TRestore() {
      gdi::SetStretchBltMode(DC, Mode);
      if (Mono) {
        gdi::SetTextColor(DC, Text);
        gdi::SetBkColor(DC, Bk);
      }
      if (Palette != nullptr) gdi::SelectPalette(DC, Palette, true);
    }
  } Restore{Dest, OldPalette, Mono, OldText, OldBk, OldMode};
  // A transparent picture is drawn through its mask, built here on first use; otherwise the target
  // canvas's copy mode applies.
  if (Transparent()) {
    TransparentStretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, 0, 0, FWidth, FHeight,
                          MaskHandle());
  } else {
    gdi::StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, 0, 0, FWidth, FHeight,
                    ACanvas.CopyMode());
  }
}

void TBitmap::SaveToClipboardFormat(TClipboardFormat& Format, TClipboardData& Data, gdi::HPALETTE& Palette) {
  // The clipboard gets its own copy of the bitmap, so it never frees what this bitmap holds. An
  // empty bitmap still sets Palette from the held one.
  Format = CF_BITMAP;
  Data = TClipboardData();
  Palette = CopyPalette(this->Palette());
  if (FHandle == nullptr) return;
  TNewBitmap Copy(NewLike(*FHandle, FWidth, FHeight));
  CopyPixels(FHandle->View(), Copy.Get()->View());
  Data.Bitmap = Copy.Release();
}

void TBitmap::LoadFromClipboardFormat(TClipboardFormat Format, const TClipboardData& Data, gdi::HPALETTE Palette) {
  if (Format != CF_BITMAP || Data.Bitmap == nullptr) throw base::EInvalidGraphic("Unsupported clipboard format");
  // Given adopts the clipboard bitmap only while Assign copies it, and gives it back undeleted on
  // both paths.
  TBitmap Given;
  Given.SetHandle(Data.Bitmap);
  try {
    Assign(&Given);
  } catch (...) {
    Given.ReleaseHandle();
    throw;
  }
  Given.ReleaseHandle();
  // An indexed section takes its palette from its colour table, so the given palette applies only
  // to device and true-colour bitmaps.
  if (Palette != nullptr && !(FHandle->Section && FHandle->Format.BitCount <= 8)) SetPalette(CopyPalette(Palette));
}

gdi::HBITMAP TBitmap::Handle() {
  // Freeing the canvas DC deselects the bitmap; the canvas makes a new DC on next use.
  FCanvas->FreeContext();
  return FHandle;
}

void TBitmap::SetHandle(gdi::HBITMAP Value) {
  if (Value == FHandle) return;
  if (Value == nullptr) {
    // Emptying keeps the old handle's kind for the next picture made.
    FEmptyKind = Kind();
    FWidth = FHeight = 0;
  }
  Replace(Value);
  Changed(this);
}

gdi::HBITMAP TBitmap::ReleaseHandle() {
  // The kind is saved before the handle goes, since Kind() reads it. The palette stays held here.
  FEmptyKind = Kind();
  FCanvas->FreeContext();
  FreeMask();
  FWidth = FHeight = 0;
  return std::exchange(FHandle, nullptr);
}

gdi::HPALETTE TBitmap::Palette() {
  // An indexed section with no palette gets one made from its table, held and owned from then on.
  if (FPalette == nullptr && FHandle != nullptr && FHandle->Section && FHandle->Format.BitCount <= 8)
    FPalette = PaletteFromColors(FHandle->Format.Colors);
  return FPalette;
}

void TBitmap::SetPalette(gdi::HPALETTE Value) {
  if (Value == FPalette) return;
  FCanvas->FreeContext();
  if (FPalette != nullptr) gdi::DeleteObject(FPalette);
  FPalette = Value;
  if (FHandle != nullptr && FHandle->Section && FHandle->Format.BitCount <= 8) {
    // Clearing the palette of an indexed section rebuilds one from its table, so it never goes
    // without one.
    if (FPalette == nullptr) {
      FPalette = PaletteFromColors(FHandle->Format.Colors);
    } else {
      std::vector<gdi::RGBQUAD> Colors = ColorsOfPalette(FPalette);
      // Surplus palette entries are dropped: 256 colours on a 4-bit section keep the first 16. The
      // stored values are not touched, so pixels take the new colours.
      Colors.resize(std::min(Colors.size(), size_t{1} << FHandle->Format.BitCount));
      FHandle->Format.Colors = Colors;
    }
  }
  SetPaletteModified(true);
  Changed(this);
}

gdi::HPALETTE TBitmap::ReleasePalette() {
  FCanvas->FreeContext();
  return std::exchange(FPalette, nullptr);
}

// A device bitmap is converted to a section first, which deletes the old handle. A bottom-up
// section maps row r to stored row Height - 1 - r, so row 0 of 100 rows is stored row 99.
uint8_t* TBitmap::ScanLine(int Row) {
  if (FHandle == nullptr || Row < 0 || Row >= FHeight)
    throw base::EInvalidGraphicOperation("Scan line index out of range");
  if (!FHandle->Section) SetHandleType(bmDIB);
  const gdi::DIBFormat& F = FHandle->Format;
  // The 64-bit product keeps Row * Stride from overflowing on large bitmaps.
  return FHandle->Bits() + static_cast<int64_t>(F.TopDown ? Row : F.Height - 1 - Row) * F.Stride;
}

TColor TBitmap::TransparentColor() {
  if (FTransparentMode == tmFixed || FHandle == nullptr) return FTransparentColor;
  // tmAuto reads the bottom-left pixel through the canvas, creating its DC if needed.
  return FCanvas->Pixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // Only clDefault switches back to tmAuto; any other colour fixes it, even one equal to the auto
  // colour.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Switching to tmFixed fixes the colour tmAuto reads now. On an empty bitmap that colour is
  // clDefault, so the mode stays tmAuto.
  SetTransparentColor(Value == tmAuto ? clDefault : TransparentColor());
}

gdi::HBITMAP TBitmap::MaskHandle() {
  if (FMaskHandle != nullptr || FHandle == nullptr) return FMaskHandle;
  // The colour as plain RGB, with the top byte cleared.
  const gdi::COLORREF Key = ColorToRGB(TransparentColor()) & 0xFFFFFF;
  TNewBitmap Mask(GDICheck(gdi::CreateBitmap(FWidth, FHeight, 1, 1, nullptr)));
  // Colour to monochrome sets the bits of the source DC's background colour; between
  // monochrome bitmaps the bits pass as they are.
  uint32_t Rop = gdi::SRCCOPY;
  // For a monochrome source, a white key copies the bits and black inverts them. Any other key
  // matches no pixel, so BLACKNESS leaves the mask all 0.
  if (FHandle->Monochrome() && Key != gdi::RGB(255, 255, 255)) Rop = Key == 0 ? gdi::NOTSRCCOPY : gdi::BLACKNESS;
  {
    const TBitmapDC Source(FHandle);
    const TBitmapDC Target(Mask.Get());
    // The key is the background colour only for this blit and is put back after.
    const gdi::COLORREF OldBk = gdi::SetBkColor(Source.Handle(), Key);
    gdi::BitBlt(Target.Handle(), 0, 0, FWidth, FHeight, Source.Handle(), 0, 0, Rop);
    gdi::SetBkColor(Source.Handle(), OldBk);
  }
  // The mask is kept until Changed or Replace frees it.
  FMaskHandle = Mask.Release();
  return FMaskHandle;
}

void TBitmap::FreeMask() {
  if (FMaskHandle != nullptr) gdi::DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
}

void TBitmap::Changed(base::TObject* Sender) {
  // Every change drops the mask, so the next MaskHandle rebuilds it from the new pixels and
  // colour.
  FreeMask();
  TGraphic::Changed(Sender);
}

}  // namespace graphics
