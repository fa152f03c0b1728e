/*
 * Maps colours to entries of an 8-bit bitmap's palette while keeping one skipped entry, the
 * transparent one, away from shown colours. Small helpers read a palette, pack an entry into XRGB,
 * measure squared RGB distance and search for the nearest entry other than the skipped one.
 * NearestExcept remaps every entry of a picture's palette into a GIF colour table. DrawingIndex
 * picks the entry a drawing colour lands on and appends a new palette entry when the nearest one
 * is transparent and the table still has room.
 */
#include "editor/effects/DrawingColors.h"

#include "platform/gdi/ColorMatch.h"
#include "platform/gdi/Palette.h"
#include "platform/graphics/Colors.h"

namespace editor {

namespace {

// The vector shrinks to the count GetPaletteEntries reports, so a palette of 16 entries gives 16
// here rather than 256 padded ones.
std::vector<gdi::PALETTEENTRY> EntriesOf(graphics::TBitmap& Picture) {
  std::vector<gdi::PALETTEENTRY> Entries(256);
  Entries.resize(gdi::GetPaletteEntries(Picture.Palette(), 0, 256, Entries.data()));
  return Entries;
}

gdi::XRGB ColorOf(const gdi::PALETTEENTRY& Entry) { return gdi::MakeXRGB(Entry.peRed, Entry.peGreen, Entry.peBlue); }

// Color is unpacked as 0xRRGGBB; entry (10,20,30) against 0x0D1420, that is (13,20,32), gives
// 9+0+4 = 13, and the largest value, 3*255*255 = 195075, fits an int.
int Distance(const gdi::PALETTEENTRY& Entry, gdi::XRGB Color) {
  const int Red = Entry.peRed - static_cast<int>((Color >> 16) & 0xFF);
  const int Green = Entry.peGreen - static_cast<int>((Color >> 8) & 0xFF);
  const int Blue = Entry.peBlue - static_cast<int>(Color & 0xFF);
  return Red * Red + Green * Green + Blue * Blue;
}

// The entry nearest to Color other than Skipped; Skipped when there is no other.
int NearestOther(const std::vector<gdi::PALETTEENTRY>& Entries, int Skipped, gdi::XRGB Color) {
  // NearestIndex searches positions in Others, so its result is mapped back through Others; with
  // Skipped at -1 every entry is a candidate.
  std::vector<int> Others;
  for (int I = 0; I < static_cast<int>(Entries.size()); ++I)
    if (I != Skipped) Others.push_back(I);
  if (Others.empty()) return Skipped;
  return Others[gdi::NearestIndex(static_cast<uint32_t>(Others.size()), (Color >> 16) & 0xFF, (Color >> 8) & 0xFF,
                                  Color & 0xFF, [&](uint32_t E) { return ColorOf(Entries[Others[E]]); })];
}

}  // namespace

// Own is read at a fixed 256 and not shrunk, so indexes past the palette's count stay zero
// (black), and the result covers every possible pixel value.
std::vector<uint8_t> NearestExcept(graphics::TBitmap& Picture, const gif::TGIFColorMap& Colors, int Skipped) {
  std::vector<gdi::PALETTEENTRY> Table(static_cast<size_t>(Colors.Count()));
  for (int I = 0; I < Colors.Count(); ++I) {
    const uint8_t* Triplet = Colors.Data() + static_cast<size_t>(I) * 3;
    Table[static_cast<size_t>(I)] = {Triplet[0], Triplet[1], Triplet[2], 0};
  }
  std::vector<gdi::PALETTEENTRY> Own(256);
  gdi::GetPaletteEntries(Picture.Palette(), 0, 256, Own.data());
  std::vector<uint8_t> Nearest(256);
  for (size_t I = 0; I < Own.size(); ++I)
    Nearest[I] = static_cast<uint8_t>(NearestOther(Table, Skipped, ColorOf(Own[I])));
  return Nearest;
}

uint8_t DrawingIndex(graphics::TBitmap& Picture, int Transparent, base::TColor Color) {
  std::vector<gdi::PALETTEENTRY> Entries = EntriesOf(Picture);
  // Only the low 24 bits of the converted colour are kept before packing.
  const gdi::XRGB Wanted = gdi::XRGBOf(graphics::ColorToRGB(Color) & 0xFFFFFF);
  const int Nearest = static_cast<int>(gdi::NearestIndex(static_cast<uint32_t>(Entries.size()), (Wanted >> 16) & 0xFF,
                                                         (Wanted >> 8) & 0xFF, Wanted & 0xFF,
                                                         [&](uint32_t E) { return ColorOf(Entries[E]); }));
  // With Transparent at -1 this always returns, since no index equals it.
  if (Nearest != Transparent) return static_cast<uint8_t>(Nearest);
  // An entry as near as the transparent one (a twin added before) is taken as it is.
  const int Other = NearestOther(Entries, Transparent, Wanted);
  // A full table cannot grow, so the nearest other entry is taken even when farther; an equal
  // distance means a twin of the transparent colour already exists.
  if (Entries.size() == 256 || (Other != Transparent && Distance(Entries[Other], Wanted) ==
                                                            Distance(Entries[Transparent], Wanted)))
    return static_cast<uint8_t>(Other);
  // The new entry goes last, so existing pixel indexes keep their colours; with 17 entries it
  // becomes entry 17 and 17 is returned.
  Entries.push_back({static_cast<uint8_t>(Wanted >> 16), static_cast<uint8_t>(Wanted >> 8),
                     static_cast<uint8_t>(Wanted), 0});
  gdi::LOGPALETTE Palette;
  Palette.palPalEntry = Entries;
  Picture.SetPalette(gdi::CreatePalette(Palette));
  return static_cast<uint8_t>(Entries.size() - 1);
}

}  // namespace editor
