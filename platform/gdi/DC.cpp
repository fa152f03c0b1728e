/*
 * Creates, frees and sets up device contexts. Each object slot of a DC is changed only through
 * Hold or HoldBitmap, which keep each non-stock object's Selections count, and a bitmap's
 * SelectedInto pointer, in step with the DCs that hold it. The destructor releases every slot, so
 * those counts drop when a DC goes. Resolve, StoredValue and the colour-table calls work on
 * whatever bitmap and palette the DC holds at the time of the call.
 */
#include "platform/gdi/DC.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/LastError.h"

namespace gdi {
namespace {

// Stock objects are shared by every DC (and by every thread that makes DCs) and are
// never deleted, so only other objects count their selections.
template <class Handle>
void Hold(Handle& Slot, Handle Object) {
  // The old object loses one selection before the slot changes. Selecting the object a slot
  // already holds therefore leaves its count as it was: down one, then up one.
  if (Slot != nullptr && !Slot->Stock) --Slot->Selections;
  Slot = Object;
  if (Slot != nullptr && !Slot->Stock) ++Slot->Selections;
}

void HoldBitmap(DCObject& DC, HBITMAP Bitmap) {
  // SelectObject uses SelectedInto to refuse a bitmap that is already in another DC. Clearing it
  // on the old bitmap lets that bitmap be selected elsewhere.
  if (DC.Bitmap != nullptr && !DC.Bitmap->Stock) DC.Bitmap->SelectedInto = nullptr;
  Hold(DC.Bitmap, Bitmap);
  if (Bitmap != nullptr && !Bitmap->Stock) Bitmap->SelectedInto = &DC;
}

// Sets the last error and returns false, for calls that report failure as a bool.
bool Refuse(uint32_t Code) {
  SetLastError(Code);
  return false;
}

// The colour table of the DIB section in DC, or null.
BitmapObject* IndexedSection(HDC DC) {
  // Only a DIB section of 8 bits per pixel or fewer has a colour table that the table calls may
  // read or change. Any other bitmap, or no bitmap, gives null.
  if (DC == nullptr || DC->Bitmap == nullptr || !DC->Bitmap->Section || DC->Bitmap->Format.BitCount > 8) return nullptr;
  return DC->Bitmap;
}

}  // namespace

DCObject::DCObject(bool Screen) : GdiObject(ObjectKind::DC), Screen(Screen) {
  // The screen DC has no pixels, so it holds no bitmap. A memory DC starts with the stock bitmap,
  // which is never counted.
  if (!Screen) HoldBitmap(*this, StockBitmap());
  Hold(Palette, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  Hold(Brush, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Hold(Pen, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  Hold(Font, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

DCObject::~DCObject() {
  // Selecting null into every slot drops the count of each non-stock object the DC still holds. It
  // also clears the bitmap's SelectedInto, so those objects can then be selected elsewhere or
  // deleted.
  HoldBitmap(*this, nullptr);
  Hold(Palette, static_cast<HPALETTE>(nullptr));
  Hold(Brush, static_cast<HBRUSH>(nullptr));
  Hold(Pen, static_cast<HPEN>(nullptr));
  Hold(Font, static_cast<HFONT>(nullptr));
}

XRGB DCObject::Resolve(COLORREF Color) const {
  // The top byte chooses the meaning. For PALETTEINDEX the low 16 bits are the palette entry; an
  // index past the end gives black.
  if ((Color >> 24) == 0x01) {
    const uint32_t Index = Color & 0xFFFF;
    if (Palette == nullptr || Index >= Palette->Entries.size()) return 0;
    const PALETTEENTRY& E = Palette->Entries[Index];
    return MakeXRGB(E.peRed, E.peGreen, E.peBlue);
  }
  if (IsDIBIndex(Color)) {
    if (Bitmap == nullptr) return 0;
    const Surface Pixels = Bitmap->View();
    return ColorOfValue(Pixels, Color & 0xFF);
  }
  // Every other value, PALETTERGB included, keeps only its low 24 bits as RGB. PALETTERGB(10, 20,
  // 30) is 0x021E140A and resolves the same as RGB(10, 20, 30).
  return XRGBOf(Color & 0xFFFFFF);
}

uint32_t DCObject::StoredValue(const Surface& Pixels, COLORREF Color) const {
  // A DIBINDEX below the surface's ColorCount is stored as that index. A DIBINDEX past the table,
  // or on a true-colour surface, falls through to the nearest value of the colour it resolves to.
  if (IsDIBIndex(Color) && Pixels.Indexed() && (Color & 0xFF) < Pixels.ColorCount) return Color & 0xFF;
  return ValueOfColor(Pixels, Resolve(Color));
}

HDC CreateCompatibleDC(HDC DC) {
  // The model DC is only checked for being a valid object. The new DC is always a memory DC,
  // whatever the model was.
  if (DC != nullptr && GetObjectType(DC) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return new DCObject(false);
}

bool DeleteDC(HDC DC) {
  // Screen DCs are freed only through ReleaseDC, and ReleaseDC frees only screen DCs, so each kind
  // of DC has exactly one call that frees it.
  if (DC == nullptr || DC->Screen) return Refuse(ERROR_INVALID_HANDLE);
  delete DC;
  return true;
}

HDC GetDC(HWND Window) {
  if (Window != nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return new DCObject(true);
}

int ReleaseDC(HWND, HDC DC) {
  if (DC == nullptr || !DC->Screen) return 0;
  delete DC;
  return 1;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  if (DC == nullptr || Object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (Object->Kind == ObjectKind::Bitmap) {
    auto* Bitmap = static_cast<HBITMAP>(Object);
    // A bitmap already in this same DC may be selected again. A bitmap in any other DC is refused,
    // and the screen DC takes no bitmap at all.
    if (DC->Screen || (Bitmap->SelectedInto != nullptr && Bitmap->SelectedInto != DC)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    HBITMAP Previous = DC->Bitmap;
    HoldBitmap(*DC, Bitmap);
    return Previous;
  }
  if (Object->Kind == ObjectKind::Brush) {
    HBRUSH Previous = DC->Brush;
    Hold(DC->Brush, static_cast<HBRUSH>(Object));
    return Previous;
  }
  if (Object->Kind == ObjectKind::Pen) {
    HPEN Previous = DC->Pen;
    Hold(DC->Pen, static_cast<HPEN>(Object));
    return Previous;
  }
  if (Object->Kind == ObjectKind::Font) {
    HFONT Previous = DC->Font;
    Hold(DC->Font, static_cast<HFONT>(Object));
    return Previous;
  }
  // Any other kind of object, palettes included, is refused here.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC DC, uint32_t Type) {
  if (DC == nullptr) return nullptr;
  switch (Type) {
    case OBJ_BITMAP: return DC->Bitmap;
    case OBJ_BRUSH: return DC->Brush;
    case OBJ_PEN: return DC->Pen;
    case OBJ_FONT: return DC->Font;
    case OBJ_PAL: return DC->Palette;
    default: return nullptr;
  }
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool) {
  if (DC == nullptr || Palette == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE Previous = DC->Palette;
  Hold(DC->Palette, Palette);
  return Previous;
}

uint32_t RealizePalette(HDC DC) {
  if (DC == nullptr) return GDI_ERROR;
  return static_cast<uint32_t>(DC->Palette->Entries.size());
}

COLORREF SetTextColor(HDC DC, COLORREF Color) {
  if (DC == nullptr) return CLR_INVALID;
  return std::exchange(DC->TextColor, Color);
}

COLORREF SetBkColor(HDC DC, COLORREF Color) {
  if (DC == nullptr) return CLR_INVALID;
  return std::exchange(DC->BkColor, Color);
}

int SetStretchBltMode(HDC DC, int Mode) {
  // Only the four modes from BLACKONWHITE (1) to HALFTONE (4) are accepted. A refused call leaves
  // the DC's mode as it was.
  if (DC == nullptr || Mode < BLACKONWHITE || Mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(DC->StretchBltMode, Mode);
}

uint32_t GetDIBColorTable(HDC DC, uint32_t Start, uint32_t Count, RGBQUAD* Colors) {
  const BitmapObject* Section = IndexedSection(DC);
  if (Section == nullptr || Colors == nullptr) return 0;
  const auto& Table = Section->Format.Colors;
  if (Start >= Table.size()) return 0;
  // Copying stops at the end of the table: with 16 entries, Start 10 and Count 10, N is 6. A Start
  // at or past the end copies nothing.
  const uint32_t N = std::min<uint32_t>(Count, static_cast<uint32_t>(Table.size()) - Start);
  std::copy_n(Table.begin() + Start, N, Colors);
  return N;
}

uint32_t SetDIBColorTable(HDC DC, uint32_t Start, uint32_t Count, const RGBQUAD* Colors) {
  BitmapObject* Section = IndexedSection(DC);
  if (Section == nullptr || Colors == nullptr) return 0;
  auto& Table = Section->Format.Colors;
  if (Start >= Table.size()) return 0;
  const uint32_t N = std::min<uint32_t>(Count, static_cast<uint32_t>(Table.size()) - Start);
  std::copy_n(Colors, N, Table.begin() + Start);
  // The reserved byte of each entry written is set to 0, whatever the caller passed in.
  for (uint32_t I = Start; I < Start + N; ++I) Table[I].rgbReserved = 0;
  return N;
}

}  // namespace gdi
