/*
 * Reads and writes the zip format's fixed records: an entry's central and local headers, the
 * end-of-central-directory record, and the order a sorted list keeps its entries in. Reading takes
 * a header's fixed part, then its name, extra field and comment in one further read, and fills the
 * fields through SetFromCentral or SetFromLocal, which decode the name last. Writing builds a
 * whole record in a TRecordWriter buffer before one write to the stream. Clear and Assign copy
 * every stored field through FieldsOf's tuple of references, so a new field must be added there
 * too. FindEndRecord scans the file's tail backwards for the end record.
 */
#include "install/zip/ZipRecords.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "install/zip/ExtraField.h"
#include "install/zip/ZipNames.h"
#include "install/zip/ZipUtil.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"

namespace zip {

using base::LoadLittleEndian;
using base::TSeekOrigin;
using base::TStream;

namespace {

// How many bytes at the file's end FindEndRecord reads and scans; a smaller file is read whole.
constexpr int64_t EndSearchSpan = 0xFFF8;

uint32_t Get(const uint8_t* P, int Size) { return uint32_t(LoadLittleEndian(P, Size)); }

// Collects one record in memory and writes it with a single WriteBuffer, so a value too large for
// its field throws before any byte of that record reaches the stream.
class TRecordWriter {
 public:
  void U16(uint64_t V) { Put(V, 2, 0xFFFF); }
  void U32(uint64_t V) { Put(V, 4, 0xFFFFFFFF); }
  void Bytes(const std::string& S) { Data.insert(Data.end(), S.begin(), S.end()); }
  void WriteTo(TStream& Stream) const { Stream.WriteBuffer(Data.data(), int64_t(Data.size())); }

 private:
  // Bytes go least significant first: U16(0x1234) appends 34 12. U32(0x100000000) throws instead
  // of wrapping.
  void Put(uint64_t V, int Size, uint64_t Max) {
    if (V > Max) throw EUnsupportedZip("Sizes and offsets beyond 4 GiB need Zip64, which is not supported");
    for (int I = 0; I < Size; ++I) Data.push_back(uint8_t(V >> (8 * I)));
  }
  std::vector<uint8_t> Data;
};

// Reads Count bytes, going on in the next volume when this one ends; a volume that
// yields nothing ends the read.
int64_t ReadAcross(TStream*& Stream, const TNextVolume& NextVolume, uint8_t* Buffer, int64_t Count) {
  // Stream is taken by reference so the caller ends on the volume the read ended in. A volume that
  // yields nothing stops the loop, so a NextVolume that hands back an exhausted stream cannot spin
  // forever.
  int64_t Done = Stream->Read(Buffer, Count);
  while (Done < Count && NextVolume) {
    Stream = NextVolume();
    const int64_t N = Stream->Read(Buffer + Done, Count - Done);
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

// Case is folded for ASCII letters only and bytes compare unsigned; "abc" against "ABD" gives 'c'
// - 'd' = -1, and "ab" against "abc" gives -1, the shorter prefix first.
int CompareText(const std::string& A, const std::string& B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    auto Fold = [](char C) { return int(static_cast<unsigned char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C)); };
    const int D = Fold(A[I]) - Fold(B[I]);
    if (D != 0) return D;
  }
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

}  // namespace

// ---- TZipHeaderInfo ----

template <typename Self>
auto TZipHeaderInfo::FieldsOf(Self& R) {
  // References to every stored field, const when Self is; a field left out here would survive
  // Clear and not be copied by Assign.
  return std::tie(R.VersionMadeBy, R.VersionNeeded, R.Flag, R.CompressionMethod, R.DateTime, R.CRC32,
                  R.CompressedSize, R.UncompressedSize, R.DiskNumberStart, R.InternalAttributes, R.ExternalAttributes,
                  R.LocalHeaderOffset, R.CentralOffset, R.Selected, R.FFileName, R.FDirectory, R.FRawName,
                  R.FExtraField, R.FFileCommentLength, R.FFileComment);
}

void TZipHeaderInfo::Clear() {
  // A default-constructed record supplies every field's initial value.
  const TZipHeaderInfo Blank;
  FieldsOf(*this) = FieldsOf(Blank);
}

// A source of another type goes to TPersistent::Assign; assigning a record to itself copies
// nothing.
void TZipHeaderInfo::Assign(const base::TPersistent* Source) {
  const auto* From = dynamic_cast<const TZipHeaderInfo*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  if (From != this) FieldsOf(*this) = FieldsOf(*From);
}

void TZipHeaderInfo::AssignTo(base::TPersistent* Dest) const {
  if (auto* To = dynamic_cast<TZipHeaderInfo*>(Dest)) {
    To->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// The decode reads Flag, VersionMadeBy and FExtraField, so those must be set first. The split is
// at the last "/" or "\", the separator staying with the folder: "docs/a.txt" gives "docs/" and
// "a.txt", while "a.txt" gives an empty folder.
void TZipHeaderInfo::SetName(const std::string& RawName) {
  FRawName = RawName;
  const std::string Full = DecodeEntryName(RawName, Flag, VersionMadeBy, FExtraField);
  const size_t Slash = Full.find_last_of(NameSeparators);
  FDirectory = Slash == std::string::npos ? std::string() : Full.substr(0, Slash + 1);
  FFileName = Slash == std::string::npos ? Full : Full.substr(Slash + 1);
}

// The raw name becomes the in-memory UTF-8 text, with the UTF-8 flag set only when it holds a
// non-ASCII byte; a name once read as code page 437 is thus written back as flagged UTF-8.
void TZipHeaderInfo::EncodeName() {
  FRawName = FDirectory + FFileName;
  if (IsAscii(FRawName))
    Flag &= uint16_t(~UTF8NameFlag);
  else
    Flag |= UTF8NameFlag;
}

void TZipHeaderInfo::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  EncodeName();
}

// A "/" is appended so "docs" and "docs/" name one folder; an empty value stays empty.
void TZipHeaderInfo::SetDirectory(const std::string& Value) {
  std::string Folder = Value;
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  if (Folder == FDirectory) return;
  FDirectory = Folder;
  EncodeName();
}

// The text is cut to 0xFFFF bytes, the most its 16-bit length field holds.
void TZipHeaderInfo::SetFileCommentText(const std::string& Text) {
  if (Text.empty()) {
    FFileComment.reset();
    FFileCommentLength = 0;
  } else {
    FFileComment = Text.substr(0, 0xFFFF);
  }
}

bool TZipHeaderInfo::HasZip64Extra() const { return FindExtraField(FExtraField, Zip64ExtraId).has_value(); }

// R holds a central header's fixed part at the format's offsets. The comment is cleared here and
// set by ReadCentral afterwards; SetName comes last because it reads the fields set above.
void TZipHeaderInfo::SetFromCentral(const uint8_t* R, const std::string& RawName, const std::string& ExtraField) {
  VersionMadeBy = uint16_t(Get(R + 4, 2));
  VersionNeeded = uint16_t(Get(R + 6, 2));
  Flag = uint16_t(Get(R + 8, 2));
  CompressionMethod = uint16_t(Get(R + 10, 2));
  DateTime = Get(R + 12, 4);
  CRC32 = Get(R + 16, 4);
  CompressedSize = Get(R + 20, 4);
  UncompressedSize = Get(R + 24, 4);
  FFileCommentLength = uint16_t(Get(R + 32, 2));
  DiskNumberStart = uint16_t(Get(R + 34, 2));
  InternalAttributes = uint16_t(Get(R + 36, 2));
  ExternalAttributes = Get(R + 38, 4);
  LocalHeaderOffset = Get(R + 42, 4);
  CentralOffset = 0;
  FExtraField = ExtraField;
  FFileComment.reset();
  Selected = false;
  SetName(RawName);
}

// A local header carries no version-made-by, so it is 0, which the name decoding counts as a DOS
// host: without the UTF-8 flag or a matching Unicode Path block the name is read as code page 437.
void TZipHeaderInfo::SetFromLocal(const uint8_t* R, const std::string& RawName, const std::string& ExtraField) {
  VersionMadeBy = 0;
  VersionNeeded = uint16_t(Get(R + 4, 2));
  Flag = uint16_t(Get(R + 6, 2));
  CompressionMethod = uint16_t(Get(R + 8, 2));
  DateTime = Get(R + 10, 4);
  CRC32 = Get(R + 14, 4);
  CompressedSize = Get(R + 18, 4);
  UncompressedSize = Get(R + 22, 4);
  FFileCommentLength = 0;
  DiskNumberStart = 0;
  InternalAttributes = 0;
  ExternalAttributes = 0;
  LocalHeaderOffset = 0;
  CentralOffset = 0;
  FExtraField = ExtraField;
  FFileComment.reset();
  Selected = false;
  SetName(RawName);
}

// Each length goes through U16, so a name, extra field or comment over 0xFFFF bytes throws before
// anything is written.
void TZipHeaderInfo::WriteCentral(TStream& Stream) const {
  const std::string Comment = FileCommentText();
  TRecordWriter W;
  W.U32(CentralHeaderSignature);
  W.U16(VersionMadeBy);
  W.U16(VersionNeeded);
  W.U16(Flag);
  W.U16(CompressionMethod);
  W.U32(DateTime);
  W.U32(CRC32);
  W.U32(CompressedSize);
  W.U32(UncompressedSize);
  W.U16(FRawName.size());
  W.U16(FExtraField.size());
  W.U16(Comment.size());
  W.U16(DiskNumberStart);
  W.U16(InternalAttributes);
  W.U32(ExternalAttributes);
  W.U32(LocalHeaderOffset);
  W.Bytes(FRawName);
  W.Bytes(FExtraField);
  W.Bytes(Comment);
  W.WriteTo(Stream);
}

// The offset is taken before writing but stored only after the write, so a throw leaves
// LocalHeaderOffset as it was.
void TZipHeaderInfo::WriteLocal(TStream& Stream) {
  const uint64_t Offset = uint64_t(Stream.Position());
  TRecordWriter W;
  W.U32(LocalHeaderSignature);
  W.U16(VersionNeeded);
  W.U16(Flag);
  W.U16(CompressionMethod);
  W.U32(DateTime);
  W.U32(CRC32);
  W.U32(CompressedSize);
  W.U32(UncompressedSize);
  W.U16(FRawName.size());
  W.U16(FExtraField.size());
  W.Bytes(FRawName);
  W.Bytes(FExtraField);
  W.WriteTo(Stream);
  LocalHeaderOffset = Offset;
}

// Returns false on a short or unsigned header, seeking back to Start when still on the starting
// volume. The header may continue in the next volume only when NextVolume is given and the bytes
// read so far agree with the signature.
bool TZipHeaderInfo::ReadCentral(TStream*& Stream, const TNextVolume& NextVolume) {
  const int64_t Start = Stream->Position();
  uint8_t R[CentralHeaderSize];
  int64_t N = Stream->Read(R, CentralHeaderSize);
  // Compared only as far as N reaches, so an empty read (N = 0) always passes and the header is
  // sought in the next volume.
  uint8_t Sig[4] = {0x50, 0x4B, 0x01, 0x02};
  if (N < CentralHeaderSize && NextVolume && std::memcmp(R, Sig, size_t(std::min<int64_t>(N, 4))) == 0) {
    TStream* Current = Stream;
    N += ReadAcross(Stream, NextVolume, R + N, CentralHeaderSize - N);
    if (Stream != Current) {
      // The header began at the end of the previous volume.
      if (N < CentralHeaderSize) return false;
    }
  }
  if (N < CentralHeaderSize || Get(R, 4) != CentralHeaderSignature) {
    Stream->Seek(Start, TSeekOrigin::soBeginning);
    return false;
  }
  const int64_t NameLength = Get(R + 28, 2);
  const int64_t ExtraLength = Get(R + 30, 2);
  const int64_t CommentLength = Get(R + 32, 2);
  // Name, extra field and comment lie in that order and are read in one go.
  std::string Tail(size_t(NameLength + ExtraLength + CommentLength), '\0');
  TStream* Before = Stream;
  if (ReadAcross(Stream, NextVolume, reinterpret_cast<uint8_t*>(Tail.data()), int64_t(Tail.size())) !=
      int64_t(Tail.size())) {
    // Start belongs to the first volume, so after a volume change there is no seek back.
    if (Stream == Before) Stream->Seek(Start, TSeekOrigin::soBeginning);
    return false;
  }
  SetFromCentral(R, Tail.substr(0, size_t(NameLength)), Tail.substr(size_t(NameLength), size_t(ExtraLength)));
  if (CommentLength > 0) FFileComment = Tail.substr(size_t(NameLength + ExtraLength));
  // Where the header began in the volume it started in.
  CentralOffset = uint64_t(Start);
  return true;
}

// No volume crossing here; on success the stream stands at the entry's data, which the recovery
// scan relies on.
bool TZipHeaderInfo::ReadLocal(TStream& Stream) {
  const int64_t Start = Stream.Position();
  uint8_t R[LocalHeaderSize];
  if (Stream.Read(R, LocalHeaderSize) != LocalHeaderSize || Get(R, 4) != LocalHeaderSignature) {
    Stream.Seek(Start, TSeekOrigin::soBeginning);
    return false;
  }
  const int64_t NameLength = Get(R + 26, 2);
  const int64_t ExtraLength = Get(R + 28, 2);
  std::string Tail(size_t(NameLength + ExtraLength), '\0');
  if (Stream.Read(Tail.data(), int64_t(Tail.size())) != int64_t(Tail.size())) {
    Stream.Seek(Start, TSeekOrigin::soBeginning);
    return false;
  }
  SetFromLocal(R, Tail.substr(0, size_t(NameLength)), Tail.substr(size_t(NameLength)));
  LocalHeaderOffset = uint64_t(Start);
  return true;
}

// ---- TEndCentral ----

template <typename Self>
auto TEndCentral::FieldsOf(Self& R) {
  return std::tie(R.Signature, R.ThisDisk, R.CentralStartDisk, R.EntriesThisDisk, R.TotalEntries, R.CentralSize,
                  R.CentralOffset, R.CommentPosition, R.RecordPosition, R.NeedsZip64, R.FCommentLength, R.FComment);
}

// CommentChanged is outside FieldsOf, so it is reset here and never copied by Assign.
void TEndCentral::Clear() {
  const TEndCentral Blank;
  FieldsOf(*this) = FieldsOf(Blank);
  CommentChanged = false;
}

void TEndCentral::Assign(const base::TPersistent* Source) {
  const auto* From = dynamic_cast<const TEndCentral*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  if (From != this) FieldsOf(*this) = FieldsOf(*From);
}

void TEndCentral::AssignTo(base::TPersistent* Dest) const {
  if (auto* To = dynamic_cast<TEndCentral*>(Dest)) {
    To->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TEndCentral::SetCommentText(const std::string& Text) {
  if (Text.empty()) {
    FComment.reset();
    FCommentLength = 0;
  } else {
    FComment = Text.substr(0, 0xFFFF);
  }
}

void TEndCentral::WriteRecord(TStream& Stream) const {
  const std::string Comment = CommentText();
  TRecordWriter W;
  W.U32(Signature);
  W.U16(ThisDisk);
  W.U16(CentralStartDisk);
  W.U16(EntriesThisDisk);
  W.U16(TotalEntries);
  W.U32(CentralSize);
  W.U32(CentralOffset);
  W.U16(Comment.size());
  W.Bytes(Comment);
  W.WriteTo(Stream);
}

// The search runs backwards from the last place a record fits. A candidate whose comment ends
// exactly at the file's end wins and stops the loop; failing that, the fitting candidate nearest
// the end is taken.
bool TEndCentral::FindEndRecord(TStream& Stream) {
  const int64_t Size = Stream.Size();
  if (Size < EndCentralSize) return false;
  const int64_t L = std::min(Size, EndSearchSpan);
  std::vector<uint8_t> Tail(static_cast<size_t>(L));
  Stream.Seek(Size - L, TSeekOrigin::soBeginning);
  if (Stream.Read(Tail.data(), L) != L) return false;
  const int64_t Base = Size - L;
  // A candidate's comment must fit in the file and its directory lie before it, unless
  // its values stand for those of a Zip64 record, whose locator lies just before it.
  auto Fits = [&](int64_t I) {
    const uint8_t* P = Tail.data() + I;
    if (Get(P, 4) != EndCentralSignature) return false;
    if (I + EndCentralSize + int64_t(Get(P + 20, 2)) > L) return false;
    const bool DirectoryHere = Get(P + 4, 2) == Get(P + 6, 2);
    // With the directory on this disk, its offset plus size must not pass the record: a record at
    // 1000 with a 100-byte directory at 900 fits, one at 950 does not. Bytes before the archive
    // only make the sum smaller.
    if (!DirectoryHere || uint64_t(Get(P + 12, 4)) + Get(P + 16, 4) <= uint64_t(Base + I)) return true;
    const bool AllOnes = Get(P + 12, 4) == 0xFFFFFFFF || Get(P + 16, 4) == 0xFFFFFFFF;
    return AllOnes && I >= 20 && Get(P - 20, 4) == Zip64LocatorSignature;
  };
  int64_t Found = -1;
  int64_t Nearest = -1;
  for (int64_t I = L - EndCentralSize; I >= 0 && Found < 0; --I) {
    // A cheap first-byte test before Fits reads the whole signature.
    if (Tail[size_t(I)] != 0x50 || !Fits(I)) continue;
    if (I + EndCentralSize + int64_t(Get(Tail.data() + I + 20, 2)) == L) Found = I;
    if (Nearest < 0) Nearest = I;
  }
  if (Found < 0) Found = Nearest;
  if (Found < 0) return false;
  const uint8_t* P = Tail.data() + Found;
  ThisDisk = uint16_t(Get(P + 4, 2));
  CentralStartDisk = uint16_t(Get(P + 6, 2));
  EntriesThisDisk = uint16_t(Get(P + 8, 2));
  TotalEntries = uint16_t(Get(P + 10, 2));
  CentralSize = Get(P + 12, 4);
  CentralOffset = Get(P + 16, 4);
  FCommentLength = uint16_t(Get(P + 20, 2));
  // Absolute file positions: the record, and its comment just after the fixed part.
  RecordPosition = uint64_t(Base + Found);
  CommentPosition = RecordPosition + EndCentralSize;
  if (FCommentLength > 0)
    FComment = std::string(reinterpret_cast<const char*>(P + EndCentralSize), FCommentLength);
  else
    FComment.reset();
  // An all-ones field marks Zip64 only when a locator signature lies 20 bytes before the record;
  // the stream is left wherever this check or the tail read ended.
  const bool AllOnes = ThisDisk == 0xFFFF || CentralStartDisk == 0xFFFF || EntriesThisDisk == 0xFFFF ||
                       TotalEntries == 0xFFFF || CentralSize == 0xFFFFFFFF || CentralOffset == 0xFFFFFFFF;
  const int64_t Locator = int64_t(RecordPosition) - 20;
  NeedsZip64 = false;
  if (AllOnes && Locator >= 0) {
    uint8_t L4[4];
    Stream.Seek(Locator, TSeekOrigin::soBeginning);
    NeedsZip64 = Stream.Read(L4, 4) == 4 && Get(L4, 4) == Zip64LocatorSignature;
  }
  return true;
}

// ---- TSortedZip ----

int TSortedZip::Compare(base::TObject* Key1, base::TObject* Key2) const {
  // Keys are taken as header records without a check.
  const auto* A = static_cast<const TZipHeaderInfo*>(Key1);
  const auto* B = static_cast<const TZipHeaderInfo*>(Key2);
  auto DateOf = [](const TZipHeaderInfo* E) {
    TDateTime Value = 0;
    return DosDateTimeToDateTime(E->DateTime, Value) ? Value : 0.0;
  };
  auto RateOf = [](const TZipHeaderInfo* E) {
    return E->UncompressedSize < 1 ? 0 : Percent(int64_t(E->UncompressedSize), int64_t(E->CompressedSize));
  };
  switch (SortMode) {
    case ByName: return CompareText(A->FullName(), B->FullName());
    case ByFileName: return CompareText(A->FileName(), B->FileName());
    case ByDirectoryName: return CompareText(A->Directory(), B->Directory());
    // The date and size orders put the larger value first and never return 0: equal values give
    // -1. A date that does not convert counts as 0.
    case ByDate: return DateOf(B) > DateOf(A) ? 1 : -1;
    case ByCompressedSize: return B->CompressedSize > A->CompressedSize ? 1 : -1;
    case ByUnCompressedSize: return B->UncompressedSize > A->UncompressedSize ? 1 : -1;
    // Entries with no uncompressed bytes rate 0.
    case ByRate: return RateOf(B) - RateOf(A);
    case ByNone: break;
  }
  // Only ByNone reaches here: volume, then local header offset. Under this key a list built with
  // dupError rejects two entries at one offset, and IndexOf finds a recovered entry by the offset
  // a central header names.
  if (A->DiskNumberStart != B->DiskNumberStart) return int(A->DiskNumberStart) - int(B->DiskNumberStart);
  return A->LocalHeaderOffset < B->LocalHeaderOffset ? -1 : A->LocalHeaderOffset > B->LocalHeaderOffset ? 1 : 0;
}

}  // namespace zip
