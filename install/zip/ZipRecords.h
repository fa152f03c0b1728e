// The records of the zip format as the library reads and writes them. An archive is a
// run of entries (local header, optional 12-byte encryption header, data, optional
// data descriptor), then the central directory (one central header per entry), then
// the end record. All numbers are little-endian. Sizes and offsets are 64-bit in
// memory; archives that need more than 32 bits on disk (Zip64) are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "install/zip/ObjLists.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Persistent.h"

namespace base {
class TStream;
}

namespace zip {

// No end record ("Incomplete Zip File").
class EIncompleteZip : public base::Exception {
 public:
  using base::Exception::Exception;
};
// A damaged entry ("Premature end of file reached").
class EFatalUnzipError : public base::Exception {
 public:
  using base::Exception::Exception;
};
// A dialog, a disk request or the operation was cancelled.
class EUserCanceled : public base::Exception {
 public:
  using base::Exception::Exception;
};
// An archive or entry that needs Zip64.
class EUnsupportedZip : public base::Exception {
 public:
  using base::Exception::Exception;
};

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndCentralSignature = 0x06054b50;
constexpr uint32_t DataDescriptorSignature = 0x08074b50;
constexpr uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndCentralSize = 22;

// Compression methods: the older ones are read only.
constexpr uint16_t MethodStored = 0;
constexpr uint16_t MethodShrunk = 1;
constexpr uint16_t MethodReduced1 = 2;
constexpr uint16_t MethodReduced4 = 5;
constexpr uint16_t MethodImploded = 6;
constexpr uint16_t MethodDeflated = 8;
// An entry encrypted with AES marks itself with this method, which is not read.
constexpr uint16_t MethodAes = 99;

constexpr uint16_t EncryptedFlag = 0x0001;
constexpr uint16_t DataDescriptorFlag = 0x0008;

// Gives the stream of the next volume in place of the current one.
using TNextVolume = std::function<base::TStream*()>;

// One entry, in its local and central form.
class TZipHeaderInfo : public base::TPersistent {
 public:
  ANIMORA_CLASS(TZipHeaderInfo)

  // The defaults here are what Clear restores.
  uint16_t VersionMadeBy = 20;
  uint16_t VersionNeeded = 20;
  uint16_t Flag = 0;
  uint16_t CompressionMethod = MethodDeflated;
  uint32_t DateTime = 0;  // DOS time in the low 16 bits, date in the high 16
  uint32_t CRC32 = 0xFFFFFFFF;
  uint64_t CompressedSize = 0;  // with the 12-byte encryption header
  uint64_t UncompressedSize = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalAttributes = 1;
  uint32_t ExternalAttributes = 32;
  uint64_t LocalHeaderOffset = 0;
  // Where the entry's central header starts; 0 when it was not read from one.
  uint64_t CentralOffset = 0;
  bool Selected = false;

  void Clear();
  void Assign(const base::TPersistent* Source) override;
  void AssignTo(base::TPersistent* Dest) const override;

  // The name without folder, and the folder part (empty or ending in "/" or "\"), UTF-8.
  const std::string& FileName() const { return FFileName; }
  const std::string& Directory() const { return FDirectory; }
  void SetFileName(const std::string& Value);
  // A non-empty value without a final "/" gets one.
  void SetDirectory(const std::string& Value);
  std::string FullName() const { return FDirectory + FFileName; }
  // The name's bytes as stored: kept from reading until the name changes, then ASCII
  // as is or else UTF-8 with flag bit 11 set. FullName is what they decode to
  // (DecodeEntryName).
  const std::string& RawName() const { return FRawName; }
  uint16_t FileNameLength() const { return uint16_t(FRawName.size()); }

  // The extra field of the form the entry was read from, written back whole.
  const std::string& ExtraField() const { return FExtraField; }
  void SetExtraField(const std::string& Value) { FExtraField = Value; }
  uint16_t ExtraFieldLength() const { return uint16_t(FExtraField.size()); }
  // True when the extra field carries a Zip64 block (id 1).
  bool HasZip64Extra() const;

  // The comment length as the central header gives it, until the comment is held.
  uint16_t FileCommentLength() const { return FFileComment ? uint16_t(FFileComment->size()) : FFileCommentLength; }
  bool HasFileComment() const { return FileCommentLength() != 0; }
  bool HoldsFileComment() const { return FFileComment.has_value(); }
  std::string FileCommentText() const { return FFileComment.value_or(std::string()); }
  // Empty text: no comment.
  void SetFileCommentText(const std::string& Text);

  bool Encrypted() const { return Flag & EncryptedFlag; }
  bool HasDataDescriptor() const { return Flag & DataDescriptorFlag; }
  int64_t LocalSize() const { return LocalHeaderSize + FileNameLength() + ExtraFieldLength(); }
  int64_t CentralSize() const { return CentralHeaderSize + FileNameLength() + ExtraFieldLength() + FileCommentLength(); }

  // From the 46-byte central record, the stored name bytes and the extra field (which
  // may name the entry in UTF-8).
  void SetFromCentral(const uint8_t* Record, const std::string& RawName, const std::string& ExtraField);
  // From the 30-byte local record, the stored name bytes and the extra field.
  void SetFromLocal(const uint8_t* Record, const std::string& RawName, const std::string& ExtraField);

  // Signature, fixed fields, name, extra field and held comment. A size or offset
  // beyond 32 bits raises EUnsupportedZip.
  void WriteCentral(base::TStream& Stream) const;
  // Sets LocalHeaderOffset to the stream's position, then writes signature, fixed
  // fields, name and extra field.
  void WriteLocal(base::TStream& Stream);

  // Never raise on bad data: false leaves the stream where it was found. ReadCentral
  // keeps name, extra field and comment and may continue on the next volume;
  // ReadLocal keeps name and extra field and leaves the stream at the entry's data.
  bool ReadCentral(base::TStream*& Stream, const TNextVolume& NextVolume);
  bool ReadLocal(base::TStream& Stream);

 private:
  void SetName(const std::string& RawName);
  void EncodeName();
  // Every field as one tuple of references: the list Clear and Assign copy.
  template <typename Self>
  static auto FieldsOf(Self& Record);

  std::string FFileName;
  std::string FDirectory;
  std::string FRawName;
  std::string FExtraField;
  uint16_t FFileCommentLength = 0;
  std::optional<std::string> FFileComment;
};

// The end of central directory record.
class TEndCentral : public base::TPersistent {
 public:
  ANIMORA_CLASS(TEndCentral)

  // The defaults here are what Clear restores.
  uint32_t Signature = EndCentralSignature;
  uint16_t ThisDisk = 0;
  uint16_t CentralStartDisk = 0;
  uint16_t EntriesThisDisk = 0;
  uint16_t TotalEntries = 0;
  uint64_t CentralSize = 0;
  uint64_t CentralOffset = 0;
  // Where the archive comment starts.
  uint64_t CommentPosition = 0;
  // Where the record was found.
  uint64_t RecordPosition = 0;
  // Set when an archive or entry comment changed in memory. It marks the holder, not
  // the record: Assign leaves it as it is.
  bool CommentChanged = false;
  // The record's fields hold all-ones values that a Zip64 record stands for.
  bool NeedsZip64 = false;

  void Clear();
  void Assign(const base::TPersistent* Source) override;
  void AssignTo(base::TPersistent* Dest) const override;

  uint16_t CommentLength() const { return FComment ? uint16_t(FComment->size()) : FCommentLength; }
  bool HasComment() const { return CommentLength() != 0; }
  bool HoldsComment() const { return FComment.has_value(); }
  std::string CommentText() const { return FComment.value_or(std::string()); }
  // Empty text: no comment.
  void SetCommentText(const std::string& Text);
  int64_t RecordSize() const { return EndCentralSize + CommentLength(); }

  // The 22-byte record and the held comment.
  void WriteRecord(base::TStream& Stream) const;
  // Searches the last 65528 bytes: a record that closes the archive exactly is
  // preferred, else the one nearest the end whose comment fits and whose directory
  // lies before it. Fills the fields and holds the comment.
  bool FindEndRecord(base::TStream& Stream);

 private:
  // The record's fields as one tuple of references (without CommentChanged): the list
  // Clear and Assign copy.
  template <typename Self>
  static auto FieldsOf(Self& Record);

  uint16_t FCommentLength = 0;
  std::optional<std::string> FComment;
};

enum class TZipSortMode : uint8_t {
  ByName,
  ByFileName,
  ByDirectoryName,
  ByDate,
  ByCompressedSize,
  ByUnCompressedSize,
  ByRate,
  ByNone
};
using enum TZipSortMode;

// Entries ordered by SortMode.
class TSortedZip : public TSortedObjectList {
 public:
  ANIMORA_CLASS(TSortedZip)
  explicit TSortedZip(TDuplicates Duplicates) : TSortedObjectList(Duplicates) {}

  TZipHeaderInfo* Entries(int Index) const { return static_cast<TZipHeaderInfo*>(Items(Index)); }
  int Compare(base::TObject* Key1, base::TObject* Key2) const override;

  TZipSortMode SortMode = ByNone;
};

}  // namespace zip
