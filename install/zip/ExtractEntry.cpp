#include "install/zip/ExtractEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "install/zip/Explode.h"
#include "install/zip/Unreduce.h"
#include "install/zip/Unshrink.h"
#include "install/zip/ZipNames.h"
#include "install/zip/ZipUtil.h"
#include "platform/base/Stream.h"
#include "platform/base/TempFiles.h"

namespace zip {

namespace {

constexpr unsigned HostUnix = 3;

std::string ErrorText() { return std::strerror(errno); }

class EWriteFailed : public base::Exception {
 public:
  using base::Exception::Exception;
};

// What a path below the destination is called in the events: DestDir, "/", the path.
std::string DestPrefix(const ExtractState& State) {
  if (State.DestDir.empty() || State.DestDir.back() == '/') return State.DestDir;
  return State.DestDir + '/';
}

// The folder below the destination named by Path, made when missing; a symbolic link
// on the way is refused, never followed. The state keeps it open for the next entry.
// -1 on failure, and Failure names the folder that could not be made or entered and
// says why.
int FolderFor(ExtractState& State, const std::vector<std::string>& Path, std::string& Failure) {
  if (State.LastFolder >= 0 && Path == State.LastPath) return State.LastFolder;
  if (State.LastFolder >= 0) ::close(State.LastFolder);
  State.LastFolder = -1;
  int Fd = ::dup(State.DestFolder);
  const int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  std::string Reached = DestPrefix(State);
  for (size_t I = 0; I < Path.size() && Fd >= 0; ++I) {
    Reached += Path[I];
    int Next = ::openat(Fd, Path[I].c_str(), Flags);
    if (Next < 0 && errno == ENOENT && (::mkdirat(Fd, Path[I].c_str(), 0777) == 0 || errno == EEXIST))
      Next = ::openat(Fd, Path[I].c_str(), Flags);
    if (Next < 0) Failure = "cannot make the folder " + Reached + ": " + ErrorText();
    ::close(Fd);
    Fd = Next;
    Reached += '/';
  }
  if (Fd < 0 && Failure.empty()) Failure = "cannot open the folder " + Reached + ": " + ErrorText();
  if (Fd >= 0) {
    State.LastFolder = Fd;
    State.LastPath = Path;
  }
  return Fd;
}

// The DOS date and time (local time) as seconds since the epoch.
time_t DosToTime(uint32_t DosDateTime) {
  std::tm T{};
  uint32_t Date = DosDateTime >> 16, Time = DosDateTime & 0xFFFF;
  T.tm_year = static_cast<int>((Date >> 9) + 80);
  T.tm_mon = static_cast<int>(((Date >> 5) & 15)) - 1;
  T.tm_mday = static_cast<int>(Date & 31);
  T.tm_hour = static_cast<int>(Time >> 11);
  T.tm_min = static_cast<int>((Time >> 5) & 63);
  T.tm_sec = static_cast<int>((Time & 31) * 2);
  T.tm_isdst = -1;
  return std::mktime(&T);
}

// The entry's compressed bytes from the archive in chunks, on across volumes,
// decrypted.
class TArchiveSource : public TByteSource {
 public:
  TArchiveSource(ExtractState& State, TExtractHost& Host, bool Decrypt)
      : FState(State), FHost(Host), FDecrypt(Decrypt) {}

  std::span<const uint8_t> NextChunk() override {
    TZipHeaderInfo& Entry = FHost.CurrentEntry();
    if (FState.CompressedLeft == 0) return {};
    FHost.CheckCancel();
    size_t N = static_cast<size_t>(std::min<uint64_t>(Entry.CompressedSize, ExtractState::ChunkSize));
    N = static_cast<size_t>(std::min<uint64_t>(N, FState.CompressedLeft));
    Entry.CompressedSize -= N;
    FState.CompressedLeft -= N;
    uint8_t* Buffer = FState.Input.data();
    size_t Got = static_cast<size_t>(std::max<int64_t>(FHost.Archive().Read(Buffer, static_cast<int64_t>(N)), 0));
    while (Got < N) {
      if (FHost.CurrentVolume() + 1 >= FHost.Volumes() || !FHost.CanAskForVolumes())
        throw EFatalUnzipError("Premature end of file reached");
      FHost.GetNextDisk(FHost.CurrentVolume() + 2);
      int64_t More = FHost.Archive().Read(Buffer + Got, static_cast<int64_t>(N - Got));
      if (More > 0) Got += static_cast<size_t>(More);
    }
    if (FDecrypt) FHost.DecryptBuffer(Buffer, N);
    return {Buffer, N};
  }

 private:
  ExtractState& FState;
  TExtractHost& FHost;
  bool FDecrypt;
};

// Output to the temporary file in pieces that end at multiples of the chunk size of
// the entry, each adding to the CRC and raising the progress events.
class TFileSink : public TOutputSink {
 public:
  TFileSink(ExtractState& State, TExtractHost& Host, int Fd, uint64_t Size, const std::string& Name)
      : FState(State), FHost(Host), FFd(Fd), FSize(Size), FName(Name) {}

  void Write(const uint8_t* Data, size_t Count) override {
    while (Count > 0) {
      size_t Piece = ExtractState::ChunkSize - FState.BytesWritten % ExtractState::ChunkSize;
      if (Piece > Count) Piece = Count;
      WriteAll(Data, Piece);
      FState.UpdateCrc32(Data, Piece);
      FState.BytesWritten += Piece;
      FHost.Progress(Percent(static_cast<int64_t>(FSize), static_cast<int64_t>(FState.BytesWritten)), Piece);
      Data += Piece;
      Count -= Piece;
    }
  }

 private:
  void WriteAll(const uint8_t* Data, size_t Count) {
    while (Count > 0) {
      ssize_t N = ::write(FFd, Data, Count);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) throw EWriteFailed("Cannot write " + FName + ": " + (N < 0 ? ErrorText() : "short write"));
      Data += N;
      Count -= static_cast<size_t>(N);
    }
  }

  ExtractState& FState;
  TExtractHost& FHost;
  int FFd;
  uint64_t FSize;
  const std::string& FName;
};

// The file an entry decodes into, beside its target, shown under the target's name only
// by Place, once whole; removed on destruction unless placed. Where the target is new
// and the file system makes unnamed files, it has no name at all until then, and
// placing it is one link. Otherwise it has a temporary name of the run's tag and
// counter, registered before the file is made (TTempPlan), and placing it is a rename
// over the target.
class TTempFile {
 public:
  TTempFile(int Folder, const std::string& Target, bool Replacing, ExtractState& State) : FFolder(Folder) {
    base::TTempPlan Plan;
    Plan.Folder = Folder;
    Plan.Prefix = ".";
    Plan.Name = Target;
    Plan.Tag = State.TempTag;
    Plan.Suffix = ".part";
    Plan.Unique = base::TTempUnique::Counted;
    Plan.Counter = &State.TempCounter;
    Plan.Unnamed = !Replacing && State.UnnamedFiles;
    Plan.RegisterFirst = true;
    base::TTempFile Made = base::MakeTempFile(Plan);
    FFd = Made.Handle;
    FName = std::move(Made.Name);
    FGuard = std::move(Made.Guard);
  }
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FName.empty() && !FPlaced) ::unlinkat(FFolder, FName.c_str(), 0);
  }
  int Fd() const { return FFd; }
  // Shows the file as Target, with errors checked; errno tells why it could not.
  bool Place(const std::string& Target) {
    if (FName.empty()) {
      const std::string Handle = "/proc/self/fd/" + std::to_string(FFd);
      if (::linkat(AT_FDCWD, Handle.c_str(), FFolder, Target.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
      FPlaced = ::close(std::exchange(FFd, -1)) == 0;
      if (!FPlaced) ::unlinkat(FFolder, Target.c_str(), 0);
      return FPlaced;
    }
    FPlaced = ::close(std::exchange(FFd, -1)) == 0 && ::renameat(FFolder, FName.c_str(), FFolder, Target.c_str()) == 0;
    return FPlaced;
  }

 private:
  int FFolder;
  int FFd = -1;
  std::string FName;  // empty while the file has no name
  bool FPlaced = false;
  base::TTempFileGuard FGuard;
};

bool SameNoCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) return false;
  return true;
}

// Folders without the leading ones that RootDir names (compared without regard to case).
void StripRootDir(std::vector<std::string>& Folders, const std::string& RootDir) {
  TEntryPath Root;
  if (RootDir.empty() || SplitEntryPath(RootDir, Root) != TPathCheck::Below) return;
  if (!Root.FileName.empty()) Root.Folders.push_back(Root.FileName);
  if (Root.Folders.empty() || Root.Folders.size() > Folders.size()) return;
  for (size_t I = 0; I < Root.Folders.size(); ++I)
    if (!SameNoCase(Folders[I], Root.Folders[I])) return;
  Folders.erase(Folders.begin(), Folders.begin() + static_cast<ptrdiff_t>(Root.Folders.size()));
}

// The folders, each followed by "/".
std::string Joined(const std::vector<std::string>& Folders) {
  std::string Path;
  for (const std::string& Folder : Folders) Path += Folder + '/';
  return Path;
}

// Each folder of Folders (the ones above it too) as made by this run.
void NoteFolders(ExtractState& State, const std::vector<std::string>& Folders) {
  std::string Path;
  for (const std::string& Folder : Folders) {
    Path += Folder;
    State.WrittenPaths.insert(Path);
    Path += '/';
  }
}

// An earlier entry of this run wrote Path as a file or made it as a folder.
bool WrittenThisRun(const ExtractState& State, const TEntryPath& Path) {
  return State.WrittenPaths.count(Joined(Path.Folders) + Path.FileName) != 0;
}

std::string WrittenBeforeMessage(const std::string& FullName) {
  return FullName + ": refused, an earlier entry of the archive has the same path";
}

bool MethodBuilt(uint16_t Method) {
  return Method == MethodStored || Method == MethodShrunk || (Method >= MethodReduced1 && Method <= MethodReduced4) ||
         Method == MethodImploded || Method == MethodDeflated;
}

// The entry carries the permission bits of a Unix host.
bool HasUnixMode(const TZipHeaderInfo& Entry) {
  return Entry.VersionMadeBy >> 8 == HostUnix && (Entry.ExternalAttributes >> 16) != 0;
}

// The permission bits an entry is given: the stored ones as they are, without the
// umask, as unzip gives them (never setuid, setgid or sticky); else read-write, or
// read-only for the DOS read-only attribute, under the umask.
mode_t StoredMode(const TZipHeaderInfo& Entry, mode_t Umask) {
  if (HasUnixMode(Entry)) return (Entry.ExternalAttributes >> 16) & 0777;
  return ((Entry.ExternalAttributes & 1) ? 0444 : 0666) & ~Umask;
}

// Why an encrypted entry did not decrypt.
std::string PasswordFailure(const TExtractHost& Host) {
  return Host.HasPassword() ? "wrong password" : "a password is needed";
}

// One entry's extraction in its steps: check the name, find the data, check the path,
// check the entry, open the target, decode, verify, place. A step that returns false
// has reported the failure or the skip.
class TEntryExtraction {
 public:
  // Entry is the host's private copy, already assigned.
  TEntryExtraction(ExtractState& State, TExtractHost& Host, int FileIndex, TZipHeaderInfo& Entry)
      : State(State), Host(Host), FileIndex(FileIndex), Entry(Entry), FullName(Entry.FullName()) {}

  void Run();

 private:
  bool CheckName();
  bool FindData();
  bool CheckPath();
  void MakeFolder();
  bool CheckEntry();
  bool OpenTarget();
  bool TakeHandlersName();
  bool StartFile(const TTempFile& Temp);
  bool Decode(const TTempFile& Temp);
  bool Verify(bool Decoded);
  void Place(TTempFile& Temp);

  void Fail(const std::string& Message);
  void SkipEntryData();

  ExtractState& State;
  TExtractHost& Host;
  const int FileIndex;
  TZipHeaderInfo& Entry;
  const std::string FullName;
  TEntryPath Path;
  TPathCheck Check = TPathCheck::Below;
  // The destination as the events name it, the folder it lies in, and whether a file
  // is there already.
  std::string FName;
  int Target = -1;
  bool Replacing = false;
};

void TEntryExtraction::Run() {
  if (!CheckName()) return;
  const bool FolderEntry = Entry.FileName().empty();
  if (!FolderEntry && !FindData()) return;
  if (!CheckPath()) return;
  if (FolderEntry) {
    MakeFolder();
    return;
  }
  if (!CheckEntry() || !OpenTarget()) return;
  TTempFile Temp(Target, Path.FileName, Replacing, State);
  if (!StartFile(Temp)) return;
  bool Decoded = false;
  try {
    Decoded = Decode(Temp);
  } catch (const EWriteFailed& E) {
    Fail(E.Message());
    return;
  }
  if (Verify(Decoded)) Place(Temp);
}

bool TEntryExtraction::CheckName() {
  Check = SplitEntryPath(FullName, Path);
  if (Check == TPathCheck::ControlByte) {
    Fail(PrintableName(FullName) + ": " + ControlByteRefusal);
    return false;
  }
  if (FullName.empty()) {
    Fail("refused, an entry's name is empty");
    return false;
  }
  return true;
}

// Leaves the archive at the entry's data, after its local header.
bool TEntryExtraction::FindData() {
  // A single archive is read whatever disk its entries name.
  if (Host.Volumes() > 1 && Entry.DiskNumberStart != Host.CurrentVolume()) {
    if (Entry.DiskNumberStart >= Host.Volumes()) {
      Fail(FullName + ": refused, it starts beyond the last volume");
      return false;
    }
    Host.GetNextDisk(Entry.DiskNumberStart + 1);
  }
  base::TStream& Archive = Host.Archive();
  Archive.Seek(static_cast<int64_t>(Entry.LocalHeaderOffset), base::TSeekOrigin::soBeginning);
  TZipHeaderInfo Local;
  if (!Local.ReadLocal(Archive)) {
    Fail(FullName + ": no local header at its offset");
    return false;
  }
  if (Entry.LocalHeaderOffset + Local.LocalSize() + Entry.CompressedSize > Host.EntryEnd(FileIndex)) {
    Fail(FullName + ": refused, its data overlaps another entry");
    return false;
  }
  return true;
}

bool TEntryExtraction::CheckPath() {
  if (Check == TPathCheck::LeavesDestination) {
    Fail(FullName + ": refused, the path leaves the destination folder");
    return false;
  }
  if (Host.RecreateDirs())
    StripRootDir(Path.Folders, Host.RootDir());
  else
    Path.Folders.clear();
  return true;
}

void TEntryExtraction::MakeFolder() {
  if (!Host.RecreateDirs()) return;
  std::string Failure;
  if (FolderFor(State, Path.Folders, Failure) < 0) {
    Fail(FullName + ": " + Failure);
    return;
  }
  NoteFolders(State, Path.Folders);
  if (Host.RetainAttributes() && HasUnixMode(Entry) && !Path.Folders.empty())
    State.FolderModes.push_back({Path.Folders, StoredMode(Entry, State.Umask)});
  bool Skip = false;
  Host.StartUnZip(FileIndex, DestPrefix(State) + Joined(Path.Folders), Skip);
}

// The name, the method and the password, before anything is made.
bool TEntryExtraction::CheckEntry() {
  if (Path.FileName.empty()) {
    Fail(FullName + ": refused, the entry has no name");
    return false;
  }
  if (WrittenThisRun(State, Path)) {
    Fail(WrittenBeforeMessage(FullName));
    return false;
  }
  // Known before any password is asked for: no data of this entry can be decoded.
  if (!MethodBuilt(Entry.CompressionMethod)) {
    Host.Inform("Unknown compression method", "Zip Error");
    if (!Entry.Encrypted()) Host.BadCRC(base::Crc32Final(base::Crc32Start), Entry.CRC32, FileIndex);
    Fail(FullName + (Entry.CompressionMethod == MethodAes
                         ? std::string(": AES encryption is not supported")
                         : ": unknown compression method " + std::to_string(Entry.CompressionMethod)));
    return false;
  }
  if (Entry.Encrypted()) {
    if (Entry.CompressedSize < 12) {
      Fail(FullName + ": refused, shorter than its encryption header");
      return false;
    }
    if (!Host.CheckPassword(FileIndex)) {
      SkipEntryData();
      Host.EntryFailed(FileIndex, FullName + ": " + PasswordFailure(Host));
      return false;
    }
  }
  State.CompressedLeft = Entry.CompressedSize;
  State.UncompressedLeft = Entry.UncompressedSize;
  return true;
}

// The folder of the target, made when missing, and the overwrite question.
bool TEntryExtraction::OpenTarget() {
  FName = DestPrefix(State) + Joined(Path.Folders) + Path.FileName;
  std::string Failure;
  Target = FolderFor(State, Path.Folders, Failure);
  if (Target < 0) {
    Fail(FullName + ": " + Failure);
    return false;
  }
  struct stat Existing;
  Replacing = ::fstatat(Target, Path.FileName.c_str(), &Existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (Replacing) {
    const std::string Asked = FName;
    if (!Host.ConfirmOverwrite(FileIndex, FName)) {
      SkipEntryData();
      return false;
    }
    if (FName != Asked && !TakeHandlersName()) return false;
  }
  NoteFolders(State, Path.Folders);
  return true;
}

// The overwrite handler gave another name, which must lie below the destination;
// repeated separators after it are one.
bool TEntryExtraction::TakeHandlersName() {
  const std::string Prefix = DestPrefix(State);
  const size_t Below =
      FName.compare(0, Prefix.size(), Prefix) == 0 ? FName.find_first_not_of('/', Prefix.size()) : std::string::npos;
  const TPathCheck Renamed =
      Below == std::string::npos ? TPathCheck::LeavesDestination : SplitEntryPath(FName.substr(Below), Path);
  if (Renamed == TPathCheck::ControlByte) {
    Fail(PrintableName(FName) + ": " + ControlByteRefusal);
    return false;
  }
  if (Renamed != TPathCheck::Below || Path.FileName.empty()) {
    Fail(FName + ": refused, the path leaves the destination folder");
    return false;
  }
  if (WrittenThisRun(State, Path)) {
    Fail(WrittenBeforeMessage(FullName));
    return false;
  }
  std::string Failure;
  Target = FolderFor(State, Path.Folders, Failure);
  if (Target < 0) {
    Fail(FName + ": " + Failure);
    return false;
  }
  return true;
}

bool TEntryExtraction::StartFile(const TTempFile& Temp) {
  if (Temp.Fd() < 0) {
    Fail(FullName + ": cannot create a file beside " + FName + ": " + ErrorText());
    return false;
  }
  State.BytesWritten = 0;
  State.Crc = base::Crc32Start;
  bool Skip = false;
  Host.StartUnZip(FileIndex, FName, Skip);
  if (Skip) --State.ExtractedCount;
  return !Skip;
}

// False for data that does not decode; EWriteFailed when the file cannot be written.
bool TEntryExtraction::Decode(const TTempFile& Temp) {
  TArchiveSource Source(State, Host, Entry.Encrypted());
  TBitInput Input(Source);
  TFileSink Sink(State, Host, Temp.Fd(), Entry.UncompressedSize, FName);
  State.Window.Begin(Sink, Entry.UncompressedSize);
  const uint16_t Method = Entry.CompressionMethod;
  if (Method == MethodStored) {
    bool Decoded = true;
    for (auto Chunk = Source.NextChunk(); !Chunk.empty() && Decoded; Chunk = Source.NextChunk())
      Decoded = State.Window.PutBytes(Chunk.data(), Chunk.size());
    if (Decoded) State.Window.Flush();
    return Decoded;
  }
  if (Method == MethodDeflated) return State.Inflater.InflateEntry(Input, State.Window) == drSuccess;
  if (Method == MethodShrunk) return UnshrinkEntry(Input, State.Window, Entry.UncompressedSize) == drSuccess;
  if (Method >= MethodReduced1 && Method <= MethodReduced4)
    return UnreduceEntry(Input, State.Window, Method - 1, Entry.UncompressedSize) == drSuccess;
  return ExplodeEntry(Input, State.Window, Entry.Flag, State.CompressedLeft, Entry.UncompressedSize) == drSuccess;
}

// CRC and size against the entry's; a mismatch of an encrypted entry may ask for
// another password (State.Retry).
bool TEntryExtraction::Verify(bool Decoded) {
  const uint32_t CalcCRC = base::Crc32Final(State.Crc);
  if (Decoded && CalcCRC == Entry.CRC32 && State.BytesWritten == Entry.UncompressedSize) return true;
  if (Entry.Encrypted()) {
    State.Retry = Host.BadPassword(FileIndex);
    if (!State.Retry) Host.SkippingBadPassword(FileIndex);
  } else {
    Host.BadCRC(CalcCRC, Entry.CRC32, FileIndex);
  }
  if (!State.Retry)
    Fail(FullName + ": " +
         (Entry.Encrypted() && !Host.HasPassword() ? PasswordFailure(Host)
                                                    : std::string("damaged data (CRC or size does not match)")));
  return false;
}

// Time, then mode, then its place: the file appears whole, with its attributes.
void TEntryExtraction::Place(TTempFile& Temp) {
  const time_t Time = DosToTime(Entry.DateTime);  // each conversion reads the time zone's file
  const timespec Times[2] = {{Time, 0}, {Time, 0}};
  ::futimens(Temp.Fd(), Times);
  if (Host.RetainAttributes()) ::fchmod(Temp.Fd(), StoredMode(Entry, State.Umask));
  if (!Temp.Place(Path.FileName)) {
    Fail("Cannot write " + FName + ": " + ErrorText());
    return;
  }
  State.WrittenPaths.insert(Joined(Path.Folders) + Path.FileName);
  Host.EndUnZip(FileIndex, FName);
}

void TEntryExtraction::Fail(const std::string& Message) {
  --State.ExtractedCount;
  Host.EntryFailed(FileIndex, Message);
}

void TEntryExtraction::SkipEntryData() {
  Host.Archive().Seek(static_cast<int64_t>(Entry.CompressedSize), base::TSeekOrigin::soCurrent);
  --State.ExtractedCount;
}

}  // namespace

TPathCheck SplitEntryPath(const std::string& Name, TEntryPath& Path) {
  Path.Folders.clear();
  Path.FileName.clear();
  if (HoldsControlByte(Name)) return TPathCheck::ControlByte;
  if (Name.empty() || Name[0] == '/' || Name[0] == '\\') return TPathCheck::LeavesDestination;
  if (Name.size() >= 2 && Name[1] == ':' && std::isalpha(static_cast<unsigned char>(Name[0])))
    return TPathCheck::LeavesDestination;
  size_t Start = 0;
  for (;;) {
    const size_t End = Name.find_first_of(NameSeparators, Start);
    const std::string Part = Name.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    if (Part == "..") return TPathCheck::LeavesDestination;
    if (End == std::string::npos) {
      if (Part != ".") Path.FileName = Part;
      return TPathCheck::Below;
    }
    if (!Part.empty() && Part != ".") Path.Folders.push_back(Part);
    Start = End + 1;
  }
}

void ApplyFolderModes(ExtractState& State) {
  std::stable_sort(State.FolderModes.begin(), State.FolderModes.end(),
                   [](const auto& A, const auto& B) { return A.Path.size() > B.Path.size(); });
  for (const ExtractState::TFolderMode& Folder : State.FolderModes) {
    std::string Failure;
    const int Fd = FolderFor(State, Folder.Path, Failure);
    if (Fd >= 0) ::fchmod(Fd, Folder.Mode);
  }
  State.FolderModes.clear();
}

void ExtractEntry(ExtractState& State, TExtractHost& Host, int FileIndex) {
  State.Retry = false;
  TZipHeaderInfo& Entry = Host.CurrentEntry();
  Entry.Assign(&Host.Entry(FileIndex));
  TEntryExtraction(State, Host, FileIndex, Entry).Run();
}

}  // namespace zip
