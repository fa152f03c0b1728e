/*
 * Puts one buffer in front of another TStream and uses it either for read-ahead or for pending
 * writes, as FState records. FUnderPos tracks the underlying stream's position, and the logical
 * position is derived from it and the buffer. Reading flushes pending writes first; writing after
 * reading seeks the underlying stream back to the logical position and drops the read-ahead.
 * AfterFill and AfterFlush run after each fill and each successful flush.
 */
#include "install/zip/BufStream.h"

#include <algorithm>
#include <cstring>

#include "install/zip/StrRes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

namespace zip {

using base::TSeekOrigin;

TS_BufferStream::TS_BufferStream(base::TStream& Stream)
    : FStream(Stream), FBuffer(size_t(DefaultBufferSize)), FUnderPos(Stream.Position()) {}

// A base::Exception from the final flush is swallowed so the destructor does not throw.
TS_BufferStream::~TS_BufferStream() {
  try {
    Flush();
  } catch (const base::Exception&) {
  }
}

// After filling 4096 bytes and consuming 1000, FUnderPos is 4096 and 3096 bytes remain unread,
// giving 1000; with FUnderPos 0 and 300 bytes pending, the result is 300.
int64_t TS_BufferStream::LogicalPosition() const {
  switch (FState) {
    case TState::Reading: return FUnderPos - (FBufEnd - FBufPos);
    case TState::Writing: return FUnderPos + FBufPos;
    case TState::Idle: break;
  }
  return FUnderPos;
}

void TS_BufferStream::Forget() {
  FBufPos = 0;
  FBufEnd = 0;
  FState = TState::Idle;
}

// A negative read count is treated as zero, which leaves the stream Idle. AfterFill runs even
// after an empty read.
bool TS_BufferStream::FillBuffer() {
  const int64_t N = FStream.Read(FBuffer.data(), int64_t(FBuffer.size()));
  FUnderPos += std::max<int64_t>(N, 0);
  FBufPos = 0;
  FBufEnd = std::max<int64_t>(N, 0);
  FState = FBufEnd > 0 ? TState::Reading : TState::Idle;
  DoAfterFill();
  return FBufEnd > 0;
}

bool TS_BufferStream::FlushBuffer() {
  const int64_t Pending = FBufPos;
  // Forgotten first, so the stream is Idle even if the write throws or comes up short.
  Forget();
  if (Pending > 0) {
    // A file stream raises itself, naming the file and the system's reason.
    const int64_t N = FStream.Write(FBuffer.data(), Pending);
    FUnderPos += std::max<int64_t>(N, 0);
    // A short write returns false without running AfterFlush, yet FUnderPos still counts the bytes
    // that were written.
    if (N != Pending) return false;
  }
  DoAfterFlush();
  return true;
}

void TS_BufferStream::Flush() {
  if (FState == TState::Writing && !FlushBuffer()) throw base::EWriteError("Stream write error");
}

void TS_BufferStream::DoAfterFill() {
  if (AfterFill) AfterFill(*this);
}

void TS_BufferStream::DoAfterFlush() {
  if (AfterFlush) AfterFlush(*this);
}

// Stops early and returns fewer bytes than Count once the underlying stream yields nothing more.
int64_t TS_BufferStream::Read(void* Buffer, int64_t Count) {
  Flush();
  auto* Out = static_cast<uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Count > 0) {
    if (FState != TState::Reading || FBufPos >= FBufEnd) {
      if (!FillBuffer()) break;
    }
    const int64_t N = std::min(FBufEnd - FBufPos, Count);
    std::memcpy(Out + Done, FBuffer.data() + FBufPos, size_t(N));
    FBufPos += N;
    Done += N;
    Count -= N;
  }
  return Done;
}

int64_t TS_BufferStream::Write(const void* Buffer, int64_t Count) {
  if (FState == TState::Reading) {
    // The read-ahead is dropped and the underlying stream put back where we are.
    const int64_t Here = LogicalPosition();
    FUnderPos = FStream.Seek(Here, TSeekOrigin::soBeginning);
    Forget();
    if (FUnderPos != Here) throw base::EStreamError(GetTableString(S_Stream, SSeekError));
  }
  const auto* In = static_cast<const uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Count > 0) {
    const int64_t N = std::min(int64_t(FBuffer.size()) - FBufPos, Count);
    std::memcpy(FBuffer.data() + FBufPos, In + Done, size_t(N));
    FBufPos += N;
    FState = TState::Writing;
    Done += N;
    Count -= N;
    // A full buffer is flushed before more bytes are copied, so FBufPos stays within the buffer.
    if (FBufPos == int64_t(FBuffer.size())) Flush();
  }
  if (FBufPos > 0) FState = TState::Writing;
  return Done;
}

int64_t TS_BufferStream::Size() {
  const int64_t Here = FUnderPos;
  const int64_t End = FStream.Seek(0, TSeekOrigin::soEnd);
  FStream.Seek(Here, TSeekOrigin::soBeginning);
  // Pending bytes may extend past the underlying stream's end, so the larger of the two ends is
  // returned.
  return std::max(End, FState == TState::Writing ? FUnderPos + FBufPos : FUnderPos);
}

int64_t TS_BufferStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Target = 0;
  switch (Origin) {
    case TSeekOrigin::soBeginning: Target = Offset; break;
    case TSeekOrigin::soCurrent: Target = LogicalPosition() + Offset; break;
    // Only the offset's magnitude counts: both 10 and -10 give Size() - 10.
    case TSeekOrigin::soEnd: Target = Size() - (Offset < 0 ? -Offset : Offset); break;
    default:
      throw base::Exception(base::Format(GetTableString(S_Stream, SInvalidSeekOrigin).c_str(), int(Origin)));
  }
  // Seeking to the current position keeps the buffer and its state.
  if (Target == LogicalPosition()) return Target;
  if (Target < 0) throw base::EStreamError(GetTableString(S_Stream, SSeekError));
  if (FState == TState::Writing && !FlushBuffer()) throw base::EStreamError(GetTableString(S_Stream, SSeekError));
  Forget();
  FUnderPos = FStream.Seek(Target, TSeekOrigin::soBeginning);
  if (FUnderPos != Target) throw base::EStreamError(GetTableString(S_Stream, SSeekError));
  return Target;
}

void TS_BufferStream::SetSize(int64_t NewSize) {
  const int64_t Here = LogicalPosition();
  Flush();
  Forget();
  FStream.SetSize(NewSize);
  // The position is clamped to the new size.
  FUnderPos = FStream.Seek(std::min(Here, NewSize), TSeekOrigin::soBeginning);
}

// Overwrites the byte just read, so the next Read returns Value. This works only inside the
// current read buffer.
void TS_BufferStream::PutBack(uint8_t Value) {
  if (FState != TState::Reading || FBufPos <= 0)
    throw base::EStreamError(GetTableString(S_Stream, SPutbackOverflow));
  FBuffer[size_t(--FBufPos)] = Value;
}

}  // namespace zip
