// The loop extension ("NETSCAPE2.0", also read from "ANIMEXTS1.0" blocks): how often
// an animation repeats, and an optional buffering size.
#pragma once

#include <cstdint>

#include "gif/ApplicationExtension.h"

namespace gif {

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  ANIMORA_CLASS(TGIFAppExtNSLoop)
  static const TGIFExtensionClass& Class();
  // "NETSCAPE" "2.0", both numbers 0. One that is read keeps the identifier it had.
  explicit TGIFAppExtNSLoop(TGIFSubImage* ASubImage);

  // 0 repeats forever.
  uint16_t Loops() const { return FLoops; }
  // Also gives the block a loop sub-block.
  void SetLoops(uint16_t Value) {
    FLoops = Value;
    FHasLoopBlock = true;
  }
  uint32_t BufferingSize() const { return FBufferingSize; }
  void SetBufferingSize(uint32_t Value) { FBufferingSize = Value; }
  // A loop sub-block or a buffering size to write.
  bool HasData() const override;

 protected:
  // The loop sub-block when it has one, the buffering sub-block when its size is not
  // 0.
  void WriteAppData(TGIFWriter& Blocks) override;
  // Sub-blocks of kind 1 (loops) and 2 (buffering size) too short for their numbers
  // raise "Invalid GIF data"; other kinds are passed over. The data ending where a
  // size byte should be ends the sub-blocks quietly.
  void ReadAppData(base::TStream& Stream) override;

 private:
  uint16_t FLoops = 0;
  uint32_t FBufferingSize = 0;
  // A block read without a loop sub-block plays once in other programs, and is
  // written back without one.
  bool FHasLoopBlock = true;
};

}  // namespace gif
