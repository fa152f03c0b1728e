/*
 * Reads and writes the sub-blocks of the loop extension: kind 1 holds a 16-bit little-endian loop
 * count and kind 2 a 32-bit little-endian buffering size. Reading clears FHasLoopBlock, so a loop
 * sub-block is written back only when one was read or SetLoops is called later.
 */
#include "gif/AppExtNSLoop.h"

#include "gif/GIFException.h"
#include "gif/SubBlocks.h"
#include "platform/base/ByteOrder.h"

namespace gif {
namespace {

// A sub-block's kind is the low three bits of its first byte.
constexpr uint8_t LoopKind = 1;
constexpr uint8_t BufferingKind = 2;

}  // namespace

const TGIFExtensionClass& TGIFAppExtNSLoop::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFAppExtNSLoop", &CreateExtension<TGIFAppExtNSLoop>};
  return Descriptor;
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* ASubImage) : TGIFApplicationExtension(ASubImage) {
  SetIdentifier("NETSCAPE");
  SetAuthentication("2.0");
}

bool TGIFAppExtNSLoop::HasData() const { return FHasLoopBlock || FBufferingSize != 0; }

void TGIFAppExtNSLoop::WriteAppData(TGIFWriter& Blocks) {
  if (FHasLoopBlock) {
    // The braces zero the two count bytes that StoreLittleEndian then fills, giving a 3-byte
    // sub-block.
    uint8_t Loop[3] = {LoopKind};
    base::StoreLittleEndian(&Loop[1], FLoops, 2);
    Blocks.WriteBlock(Loop);
  }
  if (FBufferingSize != 0) {
    uint8_t Buffering[5] = {BufferingKind};
    base::StoreLittleEndian(&Buffering[1], FBufferingSize, 4);
    Blocks.WriteBlock(Buffering);
  }
}

void TGIFAppExtNSLoop::ReadAppData(base::TStream& Stream) {
  FHasLoopBlock = false;
  TSubBlock Block;
  // Stops at the terminator, or quietly when ReadSubBlock finds no size byte.
  while (ReadSubBlock(Stream, Block) && Block.Size != 0) {
    // A block too short for its kind is refused before one cut short by the end of
    // the data.
    const uint8_t Kind = Block.Got > 0 ? Block.Bytes[0] & 7 : 0;
    // Other kinds need only one byte, so any non-empty unknown sub-block passes; a kind-1
    // sub-block of size 2 raises "Invalid GIF data" even when the data is also cut short.
    const uint8_t Needed = Kind == LoopKind ? 3 : Kind == BufferingKind ? 5 : 1;
    if (Block.Size < Needed) RaiseGIFError("Invalid GIF data");
    if (Block.Cut()) RaiseGIFError("Premature end of data");
    // When several loop sub-blocks appear, the last one's count is kept.
    if (Kind == LoopKind)
      SetLoops(static_cast<uint16_t>(base::LoadLittleEndian(&Block.Bytes[1], 2)));
    else if (Kind == BufferingKind)
      FBufferingSize = static_cast<uint32_t>(base::LoadLittleEndian(&Block.Bytes[1], 4));
  }
}

}  // namespace gif
