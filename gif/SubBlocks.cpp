/*
 * Reads and writes runs of GIF data sub-blocks. Every reader builds on ReadSubBlock, which records
 * how many bytes of a block actually arrived, so each caller can choose to stop quietly, return
 * false or raise. TGIFWriter collects written bytes behind a reserved size byte and emits a
 * sub-block whenever 255 bytes gather or Flush is called; End adds the terminator. The string
 * helpers use WriteBlock, so each line starts a new sub-block.
 */
#include "gif/SubBlocks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gif/GIFException.h"
#include "gif/StreamHelpers.h"
#include "platform/base/Exceptions.h"

namespace gif {

bool ReadSubBlock(base::TStream& Stream, TSubBlock& Block) {
  Block.Got = 0;
  if (!TryReadByte(Stream, Block.Size)) return false;
  // Read may return fewer bytes than asked at the end of the data.
  if (Block.Size > 0) Block.Got = static_cast<uint8_t>(Stream.Read(Block.Bytes.data(), Block.Size));
  return true;
}

bool ReadSizedBlock(base::TStream& Stream, std::span<uint8_t> Buffer, uint8_t& Size) {
  TSubBlock Block;
  const bool Read = ReadSubBlock(Stream, Block);
  Size = Block.Size;
  // The whole block has already been read, so any bytes beyond Buffer are consumed and dropped.
  std::copy_n(Block.Bytes.begin(), std::min<size_t>(Block.Got, Buffer.size()), Buffer.begin());
  return Read && !Block.Cut();
}

void ReadSubBlocks(base::TStream& Stream, const std::function<void(std::span<const uint8_t>)>& Take) {
  TSubBlock Block;
  while (ReadSubBlock(Stream, Block) && Block.Size != 0) {
    if (Block.Cut()) RaiseGIFError("Premature end of data");
    Take(Block.Data());
  }
}

bool SkipSubBlocks(base::TStream& Stream) {
  TSubBlock Block;
  while (ReadSubBlock(Stream, Block)) {
    if (Block.Size == 0) return true;
    if (Block.Cut()) return false;
  }
  return false;
}

namespace {

[[noreturn]] void InvalidOperation() { throw base::Exception("Invalid stream operation"); }

}  // namespace

int64_t TGIFStream::Read(void*, int64_t) { InvalidOperation(); }
int64_t TGIFStream::Write(const void*, int64_t) { InvalidOperation(); }
int64_t TGIFStream::Seek(int64_t, base::TSeekOrigin) { InvalidOperation(); }
void TGIFStream::SetSize(int64_t) { InvalidOperation(); }

TGIFWriter::~TGIFWriter() {
  if (!Dirty) return;
  try {
    Flush();
  } catch (...) {  // the data is incomplete anyway; the error that got us here counts
  }
}

int64_t TGIFWriter::Write(const void* Data, int64_t Count) {
  auto Bytes = static_cast<const uint8_t*>(Data);
  for (int64_t Left = Count; Left > 0;) {
    // Byte 0 holds the length, so at most 255 bytes fit from Position 1 on.
    const int64_t Chunk = std::min<int64_t>(Left, static_cast<int64_t>(sizeof Buffer) - Position);
    std::memcpy(Buffer + Position, Bytes, static_cast<size_t>(Chunk));
    Position += static_cast<int32_t>(Chunk);
    Bytes += Chunk;
    Left -= Chunk;
    // Set after each copy: a flush on the way must not hide the bytes that follow it.
    Dirty = true;
    if (Position == sizeof Buffer) Flush();
  }
  return Count;
}

void TGIFWriter::Flush() {
  // An empty sub-block would read as the terminator.
  const int32_t Count = Position;
  // The state is reset before writing, so if the target throws, the destructor does not send the
  // same bytes again. Example: 10 bytes written leave Position at 11, so the size byte is 10 and
  // 11 bytes go out.
  Position = 1;
  Dirty = false;
  if (Count > 1) {
    Buffer[0] = static_cast<uint8_t>(Count - 1);
    Target->WriteBuffer(Buffer, Count);
  }
}

void TGIFWriter::WriteBlock(std::span<const uint8_t> Bytes) {
  Write(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Flush();
}

void TGIFWriter::End() {
  Flush();
  const uint8_t Terminator = 0;
  Target->WriteBuffer(&Terminator, 1);
}

void WriteSubBlockStrings(base::TStream& Stream, const base::TStrings& Lines) {
  TGIFWriter Blocks(Stream);
  // Each line starts its own sub-block: a 300-byte line writes blocks of 255 and 45.
  for (int I = 0; I < Lines.Count(); ++I) Blocks.WriteBlock(Lines.Strings(I));
  Blocks.End();
}

bool HasSubBlockStrings(const base::TStrings& Lines) {
  for (int I = 0; I < Lines.Count(); ++I)
    if (!Lines.Strings(I).empty()) return true;
  return false;
}

void ReadSubBlockStrings(base::TStream& Stream, base::TStrings& Lines) {
  Lines.Clear();
  ReadSubBlocks(Stream, [&Lines](std::span<const uint8_t> Block) {
    // Bytes after a zero inside a sub-block are dropped.
    Lines.Add(std::string(Block.begin(), std::find(Block.begin(), Block.end(), 0)));
  });
}

}  // namespace gif
