/*
 * Byte streams: a base class whose ReadBuffer and WriteBuffer raise when fewer bytes move than
 * asked, a memory stream over a byte vector, a file stream over a POSIX descriptor, and an atomic
 * file stream. The atomic stream writes a new file beside the save target and renames it over the
 * target only in Commit; without a Commit its destructor deletes that file. WriteFileAtomically
 * ties these steps together for any writer.
 */
#include "platform/base/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/SaveTarget.h"

namespace base {

int64_t TStream::Size() {
  const int64_t Here = Position();
  // The end offset is the size; the old position is restored afterwards.
  const int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Here, TSeekOrigin::soBeginning);
  return End;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // A Count of 0 copies the whole source from its start.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  // At most 64 KiB at a time: 100000 bytes go as 65536 and 34464.
  std::vector<uint8_t> Buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
  int64_t Done = 0;
  while (Done < Count) {
    const int64_t Chunk = std::min<int64_t>(Count - Done, static_cast<int64_t>(Buffer.size()));
    Source.ReadBuffer(Buffer.data(), Chunk);
    WriteBuffer(Buffer.data(), Chunk);
    Done += Chunk;
  }
  return Done;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  // Pos may lie past the end after a Seek; Available is then negative and nothing is read.
  const int64_t Available = Size() - Pos;
  const int64_t N = std::clamp<int64_t>(Count, 0, std::max<int64_t>(Available, 0));
  // Readers take single bytes often; a call of memcpy costs more than the byte.
  if (N == 1)
    *static_cast<uint8_t*>(Buffer) = Data[static_cast<size_t>(Pos)];
  else if (N > 0)
    std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
  Pos += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // Growing resizes the vector, so a gap between the old end and Pos reads as zeros.
  if (Pos + Count > Size()) SetSize(Pos + Count);
  std::memcpy(Data.data() + Pos, Buffer, static_cast<size_t>(Count));
  Pos += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: Pos = Offset; break;
    case TSeekOrigin::soCurrent: Pos += Offset; break;
    case TSeekOrigin::soEnd: Pos = Size() + Offset; break;
  }
  // Positions past the end are kept; only those below 0 are clamped.
  Pos = std::max<int64_t>(Pos, 0);
  return Pos;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  try {
    Data.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
  } catch (const std::bad_alloc&) {
    // Allocation failure surfaces as a stream error, leaving the data as it was.
    throw EStreamError("Out of memory while expanding memory stream");
  }
  // Keeps Pos within the data after a shrink.
  Pos = std::min(Pos, Size());
}

void TMemoryStream::Clear() {
  Data.clear();
  // Releases the memory, not just the contents.
  Data.shrink_to_fit();
  Pos = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const int64_t Count = Stream.Size();
  SetSize(Count);
  // A short read raises EReadError from ReadBuffer.
  if (Count != 0) Stream.ReadBuffer(Data.data(), Count);
  Pos = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(File);
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  // The file is replaced only if saving the whole vector succeeds.
  WriteFileAtomically(FileName, [this](TStream& Stream) { SaveToStream(Stream); });
}

namespace {

std::string SystemErrorText(int Error) { return std::strerror(Error); }

}  // namespace

void RaiseCreateError(const std::string& FileName, int Error) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName.c_str(), SystemErrorText(Error).c_str()));
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : Name(FileName), Shown(FileName) {
  if (Mode == fmCreate) {
    // Creates or truncates; 0666 is narrowed by the umask.
    Handle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Handle < 0) RaiseCreateError(FileName, errno);
    return;
  }
  // The low two bits of Mode choose the access; anything else opens read-only.
  const int Access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  Handle = ::open(FileName.c_str(), Access | O_CLOEXEC);
  struct stat Info {};
  // Opening a folder read-only can succeed, so it is refused here with EISDIR and the usual
  // message.
  if (Handle >= 0 && ::fstat(Handle, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    CloseHandle();
    errno = EISDIR;
  }
  if (Handle < 0)
    throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName.c_str(), SystemErrorText(errno).c_str()));
}

// Name is the path really opened; Shown is the name used in messages.
TFileStream::TFileStream(AdoptHandle, int AHandle, std::string FileName, std::string ShownName)
    : Handle(AHandle), Name(std::move(FileName)), Shown(std::move(ShownName)) {}

TFileStream::~TFileStream() { CloseHandle(); }

void TFileStream::CloseHandle() {
  if (Handle >= 0) ::close(Handle);
  Handle = -1;
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t Done = 0;
  auto* P = static_cast<uint8_t*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::read(Handle, P + Done, static_cast<size_t>(Count - Done));
    // An interrupted call is retried; end of file or an error stops the loop with a short count,
    // which ReadBuffer reports.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t Done = 0;
  const auto* P = static_cast<const uint8_t*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::write(Handle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    // Errors are raised with the shown name, so an atomic stream reports its target rather than
    // its temporary file.
    if (N < 0) RaiseWriteError(errno);
    if (N == 0) break;
    Done += N;
  }
  return Done;
}

void TFileStream::RaiseWriteError(int Error) const {
  throw EWriteError(Format("Cannot write file \"%s\". %s", Shown.c_str(), SystemErrorText(Error).c_str()));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t Result = ::lseek(Handle, Offset, Whence);
  // A failed seek leaves the position where it was and returns that.
  return Result < 0 ? ::lseek(Handle, 0, SEEK_CUR) : Result;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(Handle, NewSize) != 0) RaiseWriteError(errno);
  // Pulls the position back inside a file that was shrunk.
  if (Position() > NewSize) SetPosition(NewSize);
}

namespace {

// Creates a new file beside the file a save of Shown writes, named after the program and
// a random number; the umask applies as for any new file, and an existing target's
// permission bits are kept.
TAtomicFileStream::TCreated CreateSibling(const std::string& Shown) {
  const std::string Target = SaveTargetOf(Shown);
  struct stat Existing {};
  const bool Replacing = ::stat(Target.c_str(), &Existing) == 0;
  // With no slash rfind gives npos, and adding 1 wraps to 0, so the folder is empty and the whole
  // target is the name.
  const size_t NameAt = Target.rfind('/') + 1;
  TTempPlan Plan;
  Plan.Path = Target.substr(0, NameAt);
  Plan.Name = Target.substr(NameAt);
  Plan.Tag = "." + TempFileOwner() + "-";
  Plan.Suffix = ".tmp";
  TTempFile File = MakeTempFile(Plan);
  if (!File.Made) RaiseCreateError(Shown, errno);
  // Keeps the permission bits of the file being replaced, setuid, setgid and sticky included.
  if (Replacing) ::fchmod(File.Handle, Existing.st_mode & 07777);
  return {File.Handle, std::move(File.Name), Target, std::move(File.Guard)};
}

}  // namespace

// The sibling is made first so the base class can adopt its handle.
TAtomicFileStream::TAtomicFileStream(const std::string& TargetName)
    : TAtomicFileStream(TargetName, CreateSibling(TargetName)) {}

TAtomicFileStream::TAtomicFileStream(const std::string& TargetName, TCreated Created)
    : TFileStream(AdoptHandle{}, Created.Handle, std::move(Created.Name), TargetName),
      Target(std::move(Created.Target)),
      Guard(std::move(Created.Guard)) {}

TAtomicFileStream::~TAtomicFileStream() {
  // An uncommitted file is closed and removed; the target is never touched.
  if (!Committed) {
    CloseHandle();
    ::unlink(FileName().c_str());
  }
}

void TAtomicFileStream::Commit() {
  // Data is flushed before the rename so the target never names a half-written file.
  const bool Synced = ::fsync(Handle) == 0;
  const bool Closed = ::close(Handle) == 0;
  Handle = -1;
  if (!Synced || !Closed || ::rename(FileName().c_str(), Target.c_str()) != 0) {
    const int Error = errno;
    ::unlink(FileName().c_str());
    // Marked committed so the destructor does not close or unlink again.
    Committed = true;
    RaiseCreateError(ShownName(), Error);
  }
  Committed = true;
}

void WriteFileAtomically(const std::string& FileName, const std::function<void(TStream&)>& Writer) {
  TAtomicFileStream Stream(FileName);
  // If Writer throws, Commit is skipped and the destructor removes the new file.
  Writer(Stream);
  Stream.Commit();
}

}  // namespace base
