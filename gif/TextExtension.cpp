/*
 * Reads and writes the body of a GIF plain-text extension: a twelve-byte block with four
 * little-endian 16-bit grid words and four cell bytes, followed by the text as sub-block strings.
 * Class() returns one static descriptor whose factory creates this type.
 */
#include "gif/TextExtension.h"

#include <algorithm>
#include <array>

#include "gif/GIFException.h"
#include "gif/SubBlocks.h"
#include "platform/base/ByteOrder.h"

namespace gif {
namespace {

// The grid's four little-endian words, then the four cell bytes.
using TGridBlock = std::array<uint8_t, 12>;
// The cell bytes come after the four two-byte grid words, which fill bytes 0 to 7.
constexpr size_t CellsAt = 8;

}  // namespace

const TGIFExtensionClass& TGIFTextExtension::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFTextExtension", &CreateExtension<TGIFTextExtension>};
  return Descriptor;
}

bool TGIFTextExtension::HasData() const { return HasSubBlockStrings(FText); }

void TGIFTextExtension::WriteBody(base::TStream& Stream) {
  TGridBlock Block{};
  for (size_t I = 0; I < FGrid.size(); ++I) base::StoreLittleEndian(&Block[2 * I], FGrid[I], 2);
  std::copy(FCells.begin(), FCells.end(), &Block[CellsAt]);
  TGIFWriter(Stream).WriteBlock(Block);
  WriteSubBlockStrings(Stream, FText);
}

void TGIFTextExtension::LoadFromStream(base::TStream& Stream) {
  TGIFExtension::LoadFromStream(Stream);
  TGridBlock Block{};
  uint8_t Size = 0;
  if (!ReadSizedBlock(Stream, Block, Size)) RaiseGIFError("Premature end of data");
  if (Size < Block.size()) {
    // A short block is zeroed as a whole, so every grid and cell field loads as zero and none is
    // built from partial bytes.
    Block = {};
    ReportWarning(this, sevWarning, "Plain text block too short");
  }
  for (size_t I = 0; I < FGrid.size(); ++I) FGrid[I] = static_cast<uint16_t>(base::LoadLittleEndian(&Block[2 * I], 2));
  std::copy_n(&Block[CellsAt], FCells.size(), FCells.begin());
  ReadSubBlockStrings(Stream, FText);
}

}  // namespace gif
