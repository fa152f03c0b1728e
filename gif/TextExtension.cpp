#include "gif/TextExtension.h"

#include <array>

#include "gif/GIFException.h"
#include "gif/StreamHelpers.h"
#include "platform/base/ByteOrder.h"

namespace gif {
namespace {

// Grid left, top, width and height (little-endian words), cell width and height,
// foreground and background index.
using TGridBlock = std::array<uint8_t, 12>;

}  // namespace

const TGIFExtensionClass& TGIFTextExtension::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFTextExtension", &CreateExtension<TGIFTextExtension>};
  return Descriptor;
}

bool TGIFTextExtension::HasData() const { return HasSubBlockStrings(FText); }

void TGIFTextExtension::WriteBody(base::TStream& Stream) {
  TGridBlock Block{};
  const uint16_t Grid[4] = {FGridLeft, FGridTop, FGridWidth, FGridHeight};
  for (size_t I = 0; I < 4; ++I) base::StoreLittleEndian(&Block[2 * I], Grid[I], 2);
  Block[8] = FCellWidth;
  Block[9] = FCellHeight;
  Block[10] = FTextForegroundIndex;
  Block[11] = FTextBackgroundIndex;
  TGIFWriter(Stream).WriteBlock(Block);
  WriteSubBlockStrings(Stream, FText);
}

void TGIFTextExtension::LoadFromStream(base::TStream& Stream) {
  TGIFExtension::LoadFromStream(Stream);
  TGridBlock Block{};
  uint8_t Size = 0;
  if (!ReadSizedBlock(Stream, Block, Size)) RaiseGIFError("Premature end of data");
  if (Size < Block.size()) {
    Block = {};
    ReportWarning(this, sevWarning, "Plain text block too short");
  }
  FGridLeft = static_cast<uint16_t>(base::LoadLittleEndian(&Block[0], 2));
  FGridTop = static_cast<uint16_t>(base::LoadLittleEndian(&Block[2], 2));
  FGridWidth = static_cast<uint16_t>(base::LoadLittleEndian(&Block[4], 2));
  FGridHeight = static_cast<uint16_t>(base::LoadLittleEndian(&Block[6], 2));
  FCellWidth = Block[8];
  FCellHeight = Block[9];
  FTextForegroundIndex = Block[10];
  FTextBackgroundIndex = Block[11];
  ReadSubBlockStrings(Stream, FText);
}

}  // namespace gif
