// The plain-text extension (label 0x01): a text grid over the logical screen and the
// text itself as lines, one per data sub-block.
#pragma once

#include <array>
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

  uint16_t GridLeft() const { return FGrid[0]; }
  uint16_t GridTop() const { return FGrid[1]; }
  uint16_t GridWidth() const { return FGrid[2]; }
  uint16_t GridHeight() const { return FGrid[3]; }
  uint8_t CellWidth() const { return FCells[0]; }
  uint8_t CellHeight() const { return FCells[1]; }
  uint8_t TextForegroundIndex() const { return FCells[2]; }
  uint8_t TextBackgroundIndex() const { return FCells[3]; }

  // A line of text of at least one byte.
  bool HasData() const override;
  // Reads the grid block by its size byte, then the text. A block shorter than its
  // twelve bytes gives the fields the defaults and warns "Plain text block too short";
  // the bytes of a longer one past them are passed over.
  void LoadFromStream(base::TStream& Stream) override;

 protected:
  void WriteBody(base::TStream& Stream) override;

 private:
  // Grid left, top, width and height; cell width and height, foreground and
  // background index: the grid block's fields in its order.
  std::array<uint16_t, 4> FGrid{};
  std::array<uint8_t, 4> FCells{};
  base::TStringList FText;
};

}  // namespace gif
