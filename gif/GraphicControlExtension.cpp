/*
 * Keeps the four fields of a graphic control block in one array and mirrors its transparency bit
 * onto the owning frame. The constructor links the block to the frame, SetTransparent and
 * LoadFromStream set the frame's transparent flag along with the bit, and the destructor clears
 * that flag and unlinks the block.
 */
#include "gif/GraphicControlExtension.h"

#include "gif/ColorMap.h"
#include "gif/SubBlocks.h"
#include "gif/SubImage.h"

namespace gif {

const TGIFExtensionClass& TGIFGraphicControlExtension::Class() {
  // Built once, on the first call, and shared by every later caller.
  static const TGIFExtensionClass Descriptor{"TGIFGraphicControlExtension",
                                             &CreateExtension<TGIFGraphicControlExtension>};
  return Descriptor;
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* ASubImage) : TGIFExtension(ASubImage) {
  // A second block made for the same frame stays unlinked, so the frame keeps the first one.
  if (FSubImage != nullptr && FSubImage->GraphicControlExtension() == nullptr)
    FSubImage->SetGraphicControlExtension(this);
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  if (FSubImage == nullptr) return;
  if (Transparent()) FSubImage->SetTransparent(false);
  if (FSubImage->GraphicControlExtension() == this) FSubImage->SetGraphicControlExtension(nullptr);
}

void TGIFGraphicControlExtension::SetFlag(uint8_t Mask, bool Value) {
  FFields[0] = static_cast<uint8_t>(Value ? FFields[0] | Mask : FFields[0] & ~Mask);
}

void TGIFGraphicControlExtension::SetTransparent(bool Value) {
  SetFlag(0x01, Value);
  if (FSubImage != nullptr) FSubImage->SetTransparent(Value);
}

void TGIFGraphicControlExtension::SetTransparentColor(uint8_t Value) {
  const TGIFColorMap* Table = FSubImage != nullptr ? FSubImage->ActiveColorMap() : nullptr;
  // An empty table, or no frame, accepts any index; with 16 colours, a Value of 20 warns and
  // stores 0.
  if (Table != nullptr && Table->Count() > 0 && Value >= Table->Count()) {
    ReportWarning(this, sevWarning, "Invalid color index");
    Value = 0;
  }
  FFields[3] = Value;
}

void TGIFGraphicControlExtension::SetDelay(uint16_t Value) {
  // Stored little-endian: a delay of 300 becomes 0x2C then 0x01.
  FFields[1] = static_cast<uint8_t>(Value);
  FFields[2] = static_cast<uint8_t>(Value >> 8);
}

void TGIFGraphicControlExtension::SetUserInput(bool Value) { SetFlag(0x02, Value); }

void TGIFGraphicControlExtension::SetDisposal(TFrameDisposal Value) {
  // 0xE3 keeps the transparency bit, the user-input bit and the top three bits; fdBackground (2)
  // lands in bits 2-4 as 0x08.
  FFields[0] = static_cast<uint8_t>((FFields[0] & 0xE3) | ((static_cast<uint8_t>(Value) << 2) & 0x1C));
}

void TGIFGraphicControlExtension::WriteBody(base::TStream& Stream) {
  TGIFWriter Blocks(Stream);
  Blocks.WriteBlock(FFields);
  Blocks.End();
}

void TGIFGraphicControlExtension::LoadFromStream(base::TStream& Stream) {
  TGIFExtension::LoadFromStream(Stream);
  uint8_t Size = 0;
  // SkipSubBlocks runs only after the sized block was read whole.
  const bool Whole = ReadSizedBlock(Stream, FFields, Size) && SkipSubBlocks(Stream);
  // Other readers take a short block as one without fields, and show the frame.
  const bool Short = Size < FFields.size();
  // Reset before any warning, so a short block leaves only defaults and never part of its fields.
  if (Short) FFields = {};
  if (!Whole)
    ReportWarning(this, sevWarning, "Premature end of data");
  else if (Short)
    ReportWarning(this, sevWarning, "Graphic control block too short");
  else if (Transparent() && FSubImage != nullptr)
    FSubImage->SetTransparent(true);
}

}  // namespace gif
