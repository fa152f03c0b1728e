// The plain-text extension (label 0x01): a text grid over the logical screen and the
// text itself as lines, one per data sub-block.
#pragma once

#include <cstdint>

#include "gif/Extension.h"
#include "platform/base/Strings.h"

namespace gif {

class TGIFTextExtension : public TGIFExtension {
 public:
  ANIMORA_CLASS(TGIFTextExtension)
  static const TGIFExtensionClass& Class();
  using TGIFExtension::TGIFExtension;

  uint8_t BlockLabel() const override { return 0x01; }
  base::TStrings& Text() { return FText; }
  const base::TStrings& Text() const { return FText; }

  uint16_t GridLeft() const { return FGridLeft; }
  uint16_t GridTop() const { return FGridTop; }
  uint16_t GridWidth() const { return FGridWidth; }
  uint16_t GridHeight() const { return FGridHeight; }
  uint8_t CellWidth() const { return FCellWidth; }
  uint8_t CellHeight() const { return FCellHeight; }
  uint8_t TextForegroundIndex() const { return FTextForegroundIndex; }
  uint8_t TextBackgroundIndex() const { return FTextBackgroundIndex; }

  // A line of text of at least one byte.
  bool HasData() const override;
  // Reads the grid block by its size byte, then the text. A block shorter than its
  // twelve bytes gives the fields the defaults and warns "Plain text block too short";
  // the bytes of a longer one past them are passed over.
  void LoadFromStream(base::TStream& Stream) override;

 protected:
  void WriteBody(base::TStream& Stream) override;

 private:
  uint16_t FGridLeft = 0;
  uint16_t FGridTop = 0;
  uint16_t FGridWidth = 0;
  uint16_t FGridHeight = 0;
  uint8_t FCellWidth = 0;
  uint8_t FCellHeight = 0;
  uint8_t FTextForegroundIndex = 0;
  uint8_t FTextBackgroundIndex = 0;
  base::TStringList FText;
};

}  // namespace gif
