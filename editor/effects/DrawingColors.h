// The entries colours take in a frame's picture: an 8-bit bitmap of the frame's indexes
// under its table. The transparent entry shows no colour, so a shown colour never takes it.
#pragma once

#include <cstdint>
#include <vector>

#include "gif/ColorMap.h"
#include "platform/graphics/Bitmap.h"

namespace editor {

// For each index of Picture's own palette, the entry of Colors nearest to its colour
// other than Skipped; Skipped itself when Colors has no other entry.
std::vector<uint8_t> NearestExcept(graphics::TBitmap& Picture, const gif::TGIFColorMap& Colors, int Skipped);

// The entry Color is drawn with on Picture, whose transparent entry is Transparent (-1:
// none): its nearest entry; when that is the transparent one, Color becomes a new entry
// while the table has fewer than 256, else it takes its nearest other entry.
uint8_t DrawingIndex(graphics::TBitmap& Picture, int Transparent, base::TColor Color);

}  // namespace editor
