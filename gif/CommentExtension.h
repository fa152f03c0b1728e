// The comment extension (label 0xFE). Other programs read a comment as the bytes of its
// data sub-blocks run together; here it is a list of lines, kept as bytes.
#pragma once

#include <string>
#include <vector>

#include "gif/Extension.h"
#include "platform/base/Strings.h"

namespace gif {

class TGIFCommentExtension : public TGIFExtension {
 public:
  ANIMORA_CLASS(TGIFCommentExtension)
  static const TGIFExtensionClass& Class();
  using TGIFExtension::TGIFExtension;

  uint8_t BlockLabel() const override { return 0xFE; }
  // Read: the data is broken into lines at each LF (a CR before it dropped); data without
  // an LF, as written one line a sub-block, takes a line per run of sub-blocks up to one
  // shorter than 255 bytes. Written: while the lines are still those read, the sub-blocks
  // as read; else the lines joined by the break read (LF, or CR LF), cut into sub-blocks
  // of 255 bytes.
  base::TStrings& Text() { return FText; }
  const base::TStrings& Text() const { return FText; }

  // What other programs read: the sub-blocks to write run together, each up to its
  // first zero byte.
  std::string Data() const;
  // At least one byte to write.
  bool HasData() const override;
  void LoadFromStream(base::TStream& Stream) override;

 protected:
  void WriteBody(base::TStream& Stream) override;

 private:
  std::vector<std::string> Blocks() const;

  base::TStringList FText;
  std::vector<std::string> FReadBlocks;
  std::vector<std::string> FReadLines;
  std::string FBreak = "\n";
};

}  // namespace gif
