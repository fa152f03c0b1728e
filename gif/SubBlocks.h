// GIF block framing: a block is a size byte and that many bytes; a run of data
// sub-blocks is blocks of 1 to 255 bytes ended by a zero size byte, the terminator.
// The one reader and the one writer of it, for the image data and every extension.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/base/Stream.h"
#include "platform/base/Strings.h"

namespace gif {

// The most bytes a block holds.
constexpr size_t MaxBlockSize = 255;

// One block as read: its size byte, and the bytes of it that came.
struct TSubBlock {
  uint8_t Size = 0;  // 0: the terminator of a run
  uint8_t Got = 0;  // fewer than Size when the data ends inside the block
  std::array<uint8_t, MaxBlockSize> Bytes;

  std::span<const uint8_t> Data() const { return {Bytes.data(), Got}; }
  bool Cut() const { return Got < Size; }
};
// Reads the next block into Block; false when the data ends where its size byte belongs.
bool ReadSubBlock(base::TStream& Stream, TSubBlock& Block);
// A block of fields framed by its size byte: Size takes the size byte (0 when there
// is none), Buffer the block's first bytes, and the bytes past it are passed over.
// False when the data ends before the block does; Buffer then holds what came.
bool ReadSizedBlock(base::TStream& Stream, std::span<uint8_t> Buffer, uint8_t& Size);
// Gives the bytes of each data sub-block up to the terminator to Take. The data ending
// where a size byte belongs ends the run quietly; a sub-block cut short raises
// "Premature end of data".
void ReadSubBlocks(base::TStream& Stream, const std::function<void(std::span<const uint8_t>)>& Take);
// Passes over data sub-blocks up to and including their zero terminator; false when
// the data ends first.
bool SkipSubBlocks(base::TStream& Stream);

// An output adapter over a target stream that it does not own. Reading, seeking,
// resizing and (unless a descendant says otherwise) writing raise
// base::Exception "Invalid stream operation".
class TGIFStream : public base::TStream {
 public:
  ANIMORA_CLASS(TGIFStream)
  explicit TGIFStream(base::TStream& ATarget) : Target(&ATarget) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, base::TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

 protected:
  base::TStream* Target;
};

// The writer of every run of data sub-blocks, the image data's and the extensions':
// written bytes are collected into sub-blocks, and each full one of 255 bytes goes to
// the target in one write. A sub-block is never empty, as that would end the run.
class TGIFWriter final : public TGIFStream {
 public:
  ANIMORA_CLASS(TGIFWriter)
  explicit TGIFWriter(base::TStream& ATarget) : TGIFStream(ATarget) {}
  // Flushes what is left; a failing target is ignored here, so call Flush first
  // wherever its errors matter.
  ~TGIFWriter() override;
  TGIFWriter(const TGIFWriter&) = delete;
  TGIFWriter& operator=(const TGIFWriter&) = delete;

  int64_t Write(const void* Data, int64_t Count) override;
  // Writes the collected bytes as one sub-block; nothing when there are none.
  void Flush();
  // Bytes and then Flush: a block framed by its size byte (at most 255 bytes), or a
  // line of text cut into sub-blocks.
  void WriteBlock(std::span<const uint8_t> Bytes);
  void WriteBlock(std::string_view Text) {
    WriteBlock({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
  }
  // Flush, then the terminator.
  void End();

 private:
  uint8_t Buffer[1 + MaxBlockSize];  // byte 0: the length
  int32_t Position = 1;  // next free byte
  bool Dirty = false;  // bytes wait to be flushed
};

// Lines become data sub-blocks of at most 255 bytes, then a 0 terminator; an empty
// line writes nothing, and lines follow one another with no separator.
void WriteSubBlockStrings(base::TStream& Stream, const base::TStrings& Lines);
// Whether WriteSubBlockStrings writes a sub-block for Lines: a line that is not empty.
bool HasSubBlockStrings(const base::TStrings& Lines);
// Each sub-block becomes one line, cut at its first zero byte; the data ending where
// a size byte should be ends the list quietly, and a sub-block cut short raises
// "Premature end of data".
void ReadSubBlockStrings(base::TStream& Stream, base::TStrings& Lines);

}  // namespace gif
