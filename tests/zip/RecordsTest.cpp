/*
 * Exercises zip record handling: finding and reading the end-of-central-directory record, writing
 * and reading central and local entry headers, decoding stored names, escaping names for display,
 * and ordering entries in TSortedZip. EndRecord serialises a TEndCentral into bytes, and Join
 * concatenates pieces so that records can be placed after padding, after other records or inside
 * comments. Each round trip writes into a TMemoryStream and rewinds it with SetPosition(0) before
 * reading, because writing leaves the position at the end. ReadCentral takes the stream pointer
 * variable so that it can switch it to a next volume, and it gets a null callback wherever no next
 * volume exists.
 */
#include "install/zip/ZipRecords.h"
#include "install/zip/ZipNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Crc32.h"
#include "platform/base/Stream.h"
#include "platform/base/Strings.h"

namespace {

using base::TMemoryStream;
using zip::TEndCentral;
using zip::TZipHeaderInfo;

// Sets both entry counts to the same value and returns the bytes WriteRecord produced; with an
// empty comment this is the 22-byte fixed record.
std::vector<uint8_t> EndRecord(uint32_t CentralSize, uint32_t CentralOffset, uint16_t Entries,
                               const std::string& Comment) {
  TEndCentral End;
  End.TotalEntries = Entries;
  End.EntriesThisDisk = Entries;
  End.CentralSize = CentralSize;
  End.CentralOffset = CentralOffset;
  End.SetCommentText(Comment);
  TMemoryStream S;
  End.WriteRecord(S);
  return S.Bytes();
}

// A is taken by value, so the caller's vector is left alone; nesting calls chains three or more
// pieces.
std::vector<uint8_t> Join(std::vector<uint8_t> A, const std::vector<uint8_t>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(EndRecord, EmptyArchiveOfTwentyTwoBytes) {
  TMemoryStream S(EndRecord(0, 0, 0, ""));
  // The empty record is the smallest possible input, and RecordPosition 0 shows that it was found
  // at the very start.
  ASSERT_EQ(S.Size(), 22);
  TEndCentral End;
  ASSERT_TRUE(End.FindEndRecord(S));
  EXPECT_EQ(End.TotalEntries, 0);
  EXPECT_EQ(End.RecordPosition, 0u);
  EXPECT_FALSE(End.HasComment());
  // One byte short of a fixed record, so the search has to fail whatever the bytes hold.
  TMemoryStream Short(std::vector<uint8_t>(21, 0x50));
  EXPECT_FALSE(End.FindEndRecord(Short));
}

TEST(EndRecord, LongestCommentIsFoundAndNoFurther) {
  // The comment starts right after the 22 fixed bytes (CommentPosition 22); one byte more, 65507,
  // makes the search fail, so the limit is exact on both sides.
  TMemoryStream Longest(EndRecord(0, 0, 0, std::string(65506, 'c')));
  TEndCentral End;
  ASSERT_TRUE(End.FindEndRecord(Longest));
  EXPECT_EQ(End.CommentLength(), 65506);
  EXPECT_EQ(End.CommentText(), std::string(65506, 'c'));
  EXPECT_EQ(End.CommentPosition, 22u);
  TMemoryStream TooFar(EndRecord(0, 0, 0, std::string(65507, 'c')));
  EXPECT_FALSE(End.FindEndRecord(TooFar));
}

TEST(EndRecord, ExactEndIsPreferredAndTrailingBytesStillOpen) {
  // A record inside the comment of the real one: the real one closes the archive.
  const std::vector<uint8_t> Inner = EndRecord(0, 0, 7, "");
  // Outer's comment holds a complete 22-byte record with 7 entries followed by "tail"; the search
  // must pick the record whose comment ends exactly at the stream end (1 entry).
  const std::vector<uint8_t> Outer = EndRecord(0, 0, 1, std::string(Inner.begin(), Inner.end()) + "tail");
  TMemoryStream S(Outer);
  TEndCentral End;
  ASSERT_TRUE(End.FindEndRecord(S));
  EXPECT_EQ(End.TotalEntries, 1);

  // Bytes after a record: the nearest record that fits is taken.
  TMemoryStream Trailing(Join(Join(EndRecord(0, 0, 3, ""), EndRecord(0, 0, 4, "")), {1, 2, 3}));
  // Neither record ends at the stream end because of the 3 trailing bytes, so the later one, at
  // offset 22 with 4 entries, is taken.
  ASSERT_TRUE(End.FindEndRecord(Trailing));
  EXPECT_EQ(End.TotalEntries, 4);
  EXPECT_EQ(End.RecordPosition, 22u);
}

TEST(EndRecord, DirectoryThatDoesNotFitIsNoRecord) {
  // A directory of 20 bytes at offset 0 needs 20 bytes ahead of the record; 10 bytes of padding
  // are too few, so the candidate is rejected, while 20 bytes make it fit.
  TMemoryStream S(Join(std::vector<uint8_t>(10, 0), EndRecord(20, 0, 1, "")));
  TEndCentral End;
  EXPECT_FALSE(End.FindEndRecord(S));
  TMemoryStream Fits(Join(std::vector<uint8_t>(20, 0), EndRecord(20, 0, 1, "")));
  EXPECT_TRUE(End.FindEndRecord(Fits));
}

TEST(EndRecord, AllOnesWithLocatorNeedsZip64) {
  std::vector<uint8_t> Locator(20, 0);
  // A 20-byte block placed directly before the record, whose first four bytes are set as shown.
  Locator[0] = 0x50, Locator[1] = 0x4B, Locator[2] = 6, Locator[3] = 7;
  TEndCentral End;
  TMemoryStream WithLocator(Join(Locator, EndRecord(0, 0, 0xFFFF, "")));
  ASSERT_TRUE(End.FindEndRecord(WithLocator));
  // The entry count is all ones in both cases; only the block in front of the record decides
  // NeedsZip64, so 20 zero bytes leave it false.
  EXPECT_TRUE(End.NeedsZip64);
  TMemoryStream Without(Join(std::vector<uint8_t>(20, 0), EndRecord(0, 0, 0xFFFF, "")));
  ASSERT_TRUE(End.FindEndRecord(Without));
  EXPECT_FALSE(End.NeedsZip64);
}

// Assign copies the counts and the comment but leaves CommentChanged false; a source of another
// class, here a string list, raises EConvertError.
TEST(EndRecord, AssignCopiesAllButTheChangedFlag) {
  TEndCentral A;
  A.TotalEntries = 5;
  A.SetCommentText("hello");
  A.CommentChanged = true;
  TEndCentral B;
  B.Assign(&A);
  EXPECT_EQ(B.TotalEntries, 5);
  EXPECT_EQ(B.CommentText(), "hello");
  EXPECT_FALSE(B.CommentChanged);
  base::TStringList Foreign;
  EXPECT_THROW(B.Assign(&Foreign), base::EConvertError);
}

TEST(Entry, NamesSplitAtTheLastSlashAndRoundTrip) {
  TZipHeaderInfo E;
  // SetDirectory appends the slash, so the stored name becomes "img/a.gif".
  E.SetDirectory("img");
  E.SetFileName("a.gif");
  E.SetFileCommentText("note");
  E.SetExtraField(std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9));
  E.CompressedSize = 10;
  TMemoryStream S;
  E.WriteCentral(S);
  // 46 fixed bytes, 9 name bytes, 9 extra bytes and 4 comment bytes, 68 in all.
  EXPECT_EQ(S.Size(), 46 + 9 + 9 + 4);
  // Offset 28 of the fixed part is the low byte of the name length, 9 here.
  EXPECT_EQ(S.Bytes()[28], 9);
  EXPECT_EQ(std::string(S.Bytes().begin() + 46, S.Bytes().begin() + 55), "img/a.gif");
  S.SetPosition(0);
  TZipHeaderInfo R;
  base::TStream* Stream = &S;
  // The stream is read back in full (position at size), and CentralOffset records where the header
  // began.
  ASSERT_TRUE(R.ReadCentral(Stream, nullptr));
  EXPECT_EQ(R.Directory(), "img/");
  EXPECT_EQ(R.FileName(), "a.gif");
  EXPECT_EQ(R.FileNameLength(), 9);
  EXPECT_EQ(R.ExtraField(), E.ExtraField());
  EXPECT_EQ(R.FileCommentText(), "note");
  EXPECT_EQ(R.CentralOffset, 0u);
  EXPECT_EQ(S.Position(), S.Size());

  // A name that ends in a slash reads back as a directory with an empty file name.
  TZipHeaderInfo Folder;
  Folder.SetDirectory("img/");
  TMemoryStream F;
  Folder.WriteCentral(F);
  F.SetPosition(0);
  Stream = &F;
  ASSERT_TRUE(R.ReadCentral(Stream, nullptr));
  EXPECT_EQ(R.Directory(), "img/");
  EXPECT_EQ(R.FileName(), "");
}

// The Unicode Path block Info-ZIP writes for Raw, naming it Name.
std::string UnicodePath(const std::string& Raw, const std::string& Name) {
  // The CRC covers the raw stored bytes, not the Unicode name; a reader uses it to check that the
  // block still belongs to those bytes.
  const uint32_t Crc = base::Crc32(Raw.data(), Raw.size());
  const size_t Size = 5 + Name.size();
  // Two ID bytes, a little-endian 16-bit size covering the version byte, the 4 CRC bytes and the
  // name (5 + name size), then the version byte.
  std::string Block = {'\x75', '\x70', char(Size), char(Size >> 8), '\x01'};
  // The CRC is appended lowest byte first.
  for (int I = 0; I < 4; ++I) Block += char(Crc >> (8 * I));
  return Block + Name;
}

TEST(Entry, StoredNamesDecodeByFlagHostAndUnicodePath) {
  // The four made-by values differ only in their high byte, which the zip format uses for the host
  // system.
  constexpr uint16_t Dos = 0x0014, Unix = 0x0314, Ntfs = 0x0A14, Mac = 0x1314;
  const std::string Arger = "\xC3\x84rger \xE2\x82\xAC.txt";  // "Ärger €.txt"
  struct TCase {
    std::string Raw;
    uint16_t Flags;
    uint16_t MadeBy;
    std::string Extra;
    std::string Name;
  };
  // Without the UTF-8 flag a Dos host's bytes decode as code page 437 and an Ntfs host's bytes
  // decode the same way even if they look like UTF-8; the flag keeps bytes as UTF-8. A Unicode
  // Path block is used only when its CRC matches, its name is valid UTF-8 and the block is whole;
  // cutting it to 12 bytes leaves the name incomplete. Another block in front of it is skipped.
  const TCase Cases[] = {
      {"caf\x82.txt", 0, Dos, "", "caf\xC3\xA9.txt"},
      {"\x81\xE1\xFE", 0, Dos, "", "\xC3\xBC\xC3\x9F\xE2\x96\xA0"},
      {"caf\xC3\xA9.txt", 0x0800, Dos, "", "caf\xC3\xA9.txt"},
      {"back\\slash:colon", 0, Dos, "", "back\\slash:colon"},
      // A Unix host stores the system's own bytes: UTF-8 when they are, else code page 437.
      {"caf\xC3\xA9.txt", 0, Unix, "", "caf\xC3\xA9.txt"},
      {"caf\xC3\xA9.txt", 0, Mac, "", "caf\xC3\xA9.txt"},
      {"caf\x82.txt", 0, Unix, "", "caf\xC3\xA9.txt"},
      {"caf\xC3\xA9.txt", 0, Ntfs, "", "caf\xE2\x94\x9C\xE2\x8C\x90.txt"},
      // A Unicode Path block names the entry when its CRC is that of the stored bytes.
      {"Arger EUR.txt", 0, Dos, UnicodePath("Arger EUR.txt", Arger), Arger},
      {"Arger EUR.txt", 0, Dos, std::string("UT\x01\x00\x07", 5) + UnicodePath("Arger EUR.txt", Arger), Arger},
      {"Arger EUR.txt", 0, Dos, UnicodePath("Other.txt", Arger), "Arger EUR.txt"},
      {"Arger EUR.txt", 0, Dos, UnicodePath("Arger EUR.txt", "bad\xFF"), "Arger EUR.txt"},
      {"Arger EUR.txt", 0, Dos, UnicodePath("Arger EUR.txt", Arger).substr(0, 12), "Arger EUR.txt"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Only the first four bytes, made-by (offsets 4–5) and flags (offsets 8–9) are filled; the
    // rest of the 46-byte record stays zero.
    uint8_t Record[46] = {0x50, 0x4B, 1, 2};
    Record[4] = uint8_t(C.MadeBy), Record[5] = uint8_t(C.MadeBy >> 8);
    Record[8] = uint8_t(C.Flags), Record[9] = uint8_t(C.Flags >> 8);
    TZipHeaderInfo E;
    E.SetFromCentral(Record, C.Raw, C.Extra);
    EXPECT_EQ(E.FullName(), C.Name);
    // FullName is the decoded name, while RawName and Flag stay as they were stored.
    EXPECT_EQ(E.RawName(), C.Raw);
    EXPECT_EQ(E.Flag, C.Flags);
  }
  // A name with non-ASCII bytes sets UTF8NameFlag, and FileNameLength counts bytes: 9 for this
  // 8-character name. An ASCII name clears the flag again.
  TZipHeaderInfo New;
  New.SetFileName("caf\xC3\xA9.txt");
  EXPECT_EQ(New.Flag & zip::UTF8NameFlag, zip::UTF8NameFlag);
  EXPECT_EQ(New.FileNameLength(), 9);
  New.SetFileName("plain.txt");
  EXPECT_EQ(New.Flag & zip::UTF8NameFlag, 0);
}

TEST(Names, PrintableNameShowsWhatATerminalWouldActOnAsBytes) {
  const struct {
    std::string Name;
    std::string Shown;
  } Cases[] = {
      {"caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt", "caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt"},
      {"red\x1B[31m\t", "red\\x1B[31m\\x09"},
      {"del\x7F", "del\\x7F"},
      {"csi\xC2\x9B" "31m \xC2\x80 \xC2\xA0", "csi\\xC2\\x9B31m \\xC2\\x80 \xC2\xA0"},
      {"invoice\xE2\x80\xAEtxt.exe", "invoice\\xE2\\x80\\xAEtxt.exe"},
      {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\xA9", "\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9\xE2\x80\xA9"},
      {"lone\x9B and cut \xE2\x80", "lone\\x9B and cut \\xE2\\x80"},
  };
  // Each byte of a sequence that is refused, including ESC, TAB, DEL and cut or lone bytes,
  // becomes \xNN, while other UTF-8 passes unchanged; in the fourth case \xC2\x9B and \xC2\x80 are
  // escaped but \xC2\xA0 is kept.
  for (const auto& C : Cases) EXPECT_EQ(zip::PrintableName(C.Name), C.Shown) << C.Shown;
}

TEST(Entry, ClearedEntryAsLocalHeader) {
  TZipHeaderInfo E;
  TMemoryStream S;
  S.SetSize(5);
  S.SetPosition(5);
  E.WriteLocal(S);
  // LocalHeaderOffset takes the stream position before writing, 5 here.
  EXPECT_EQ(E.LocalHeaderOffset, 5u);
  // A cleared entry writes 30 bytes: the fixed local header with method 8, an all-ones CRC and
  // zero sizes, no name and no extra field.
  const std::vector<uint8_t> Expected{0x50, 0x4B, 3, 4, 20, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(S.Bytes().begin() + 5, S.Bytes().end()), Expected);
  S.SetPosition(5);
  TZipHeaderInfo R;
  ASSERT_TRUE(R.ReadLocal(S));
  EXPECT_EQ(R.CompressionMethod, 8);
  EXPECT_EQ(R.CRC32, 0xFFFFFFFFu);
  EXPECT_EQ(R.LocalHeaderOffset, 5u);
}

TEST(Entry, BadRecordsLeaveTheStreamWhereItWas) {
  TZipHeaderInfo E;
  E.SetFileName("name.txt");
  TMemoryStream Whole;
  E.WriteCentral(Whole);
  // Two junk bytes precede each cut: 46 is the fixed part alone, and 50 ends inside the 8-byte
  // name. Both readers fail and put the position back to 2; ReadLocal also refuses these bytes
  // because they are not a local header.
  for (int64_t Cut : {0, 3, 45, 46, 50}) {
    std::vector<uint8_t> Bytes(Whole.Bytes().begin(), Whole.Bytes().begin() + Cut);
    Bytes.insert(Bytes.begin(), {9, 9});
    TMemoryStream S(Bytes);
    S.SetPosition(2);
    base::TStream* Stream = &S;
    TZipHeaderInfo R;
    EXPECT_FALSE(R.ReadCentral(Stream, nullptr)) << Cut;
    EXPECT_EQ(S.Position(), 2);
    S.SetPosition(2);
    EXPECT_FALSE(R.ReadLocal(S));
    EXPECT_EQ(S.Position(), 2);
  }
}

TEST(Entry, CentralHeaderContinuesOnTheNextVolume) {
  TZipHeaderInfo E;
  E.SetFileName("split.txt");
  E.SetFileCommentText("across");
  TMemoryStream Whole;
  E.WriteCentral(Whole);
  // The whole header is 46 + 9 + 6 = 61 bytes; cut 0 leaves First empty and cut 60 leaves one byte
  // for Second. Each split asks for the next volume exactly once and leaves the caller's Stream
  // pointing at it.
  for (int64_t Cut : {0, 2, 20, 50, 60}) {
    TMemoryStream First(std::vector<uint8_t>(Whole.Bytes().begin(), Whole.Bytes().begin() + Cut));
    TMemoryStream Second(std::vector<uint8_t>(Whole.Bytes().begin() + Cut, Whole.Bytes().end()));
    base::TStream* Stream = &First;
    int Asked = 0;
    TZipHeaderInfo R;
    ASSERT_TRUE(R.ReadCentral(Stream, [&] {
      ++Asked;
      return &Second;
    })) << Cut;
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Stream, &Second);
    EXPECT_EQ(R.FileName(), "split.txt");
    EXPECT_EQ(R.FileCommentText(), "across");
  }
}

TEST(Entry, SizesBeyondThirtyTwoBitsAreRefusedOnWrite) {
  TZipHeaderInfo E;
  E.UncompressedSize = uint64_t(1) << 32;
  TMemoryStream S;
  // A size of 2^32 does not fit the 32-bit size fields; both writers throw before writing, so the
  // stream stays empty.
  EXPECT_THROW(E.WriteCentral(S), zip::EUnsupportedZip);
  EXPECT_THROW(E.WriteLocal(S), zip::EUnsupportedZip);
  EXPECT_EQ(S.Size(), 0);
}

TEST(Entry, StoredNamesSplitAtEitherSeparator) {
  const struct {
    const char* Stored;
    const char* Directory;
    const char* FileName;
  } Cases[] = {{"plain", "", "plain"},          {"a/b", "a/", "b"},   {"d1\\same.txt", "d1\\", "same.txt"},
               {"x/y\\z.txt", "x/y\\", "z.txt"}, {"d\\", "d\\", ""}, {"a\\b/", "a\\b/", ""}};
  // Reading splits at the last / or \, and a trailing separator gives an empty file name; FullName
  // reproduces the stored text, so separators are not converted.
  for (const auto& C : Cases) {
    TZipHeaderInfo Written;
    Written.SetFileName(C.Stored);
    TMemoryStream S;
    Written.WriteCentral(S);
    S.SetPosition(0);
    TZipHeaderInfo R;
    base::TStream* Stream = &S;
    ASSERT_TRUE(R.ReadCentral(Stream, nullptr));
    EXPECT_EQ(R.Directory(), C.Directory) << C.Stored;
    EXPECT_EQ(R.FileName(), C.FileName) << C.Stored;
    EXPECT_EQ(R.FullName(), C.Stored);
  }
}

TEST(Entry, SetDirectoryAndAssign) {
  TZipHeaderInfo E;
  E.SetDirectory("data");
  // A non-empty directory gets a trailing slash, while an empty one stays empty.
  EXPECT_EQ(E.Directory(), "data/");
  E.SetDirectory("");
  EXPECT_EQ(E.Directory(), "");
  E.SetFileName("x");
  E.SetFileCommentText("c");
  E.Selected = true;
  E.CRC32 = 1234;
  TZipHeaderInfo Copy;
  // Assign copies the name, the comment, Selected and CRC32.
  Copy.Assign(&E);
  EXPECT_EQ(Copy.FullName(), "x");
  EXPECT_EQ(Copy.FileCommentText(), "c");
  EXPECT_TRUE(Copy.Selected);
  EXPECT_EQ(Copy.CRC32, 1234u);
  std::string Extra("\x01\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
  // The 12-byte block that HasZip64Extra recognises is found behind a 5-byte block; the 5-byte
  // block alone is not enough.
  E.SetExtraField(std::string("\x55\x54\x01\x00\x07", 5) + Extra);
  EXPECT_TRUE(E.HasZip64Extra());
  E.SetExtraField(std::string("\x55\x54\x01\x00\x07", 5));
  EXPECT_FALSE(E.HasZip64Extra());
}

TEST(SortedZip, OrdersByMode) {
  auto Entry = [](const std::string& Dir, const std::string& Name, uint64_t Packed, uint64_t Size, uint64_t Offset) {
    auto* E = new TZipHeaderInfo;
    E->SetDirectory(Dir);
    E->SetFileName(Name);
    E->CompressedSize = Packed;
    E->UncompressedSize = Size;
    E->LocalHeaderOffset = Offset;
    return E;
  };
  struct TCase {
    zip::TZipSortMode Mode;
    std::vector<std::string> Order;
  };
  // Packed/size/offset are 5/100/300, 10/10/200 and 5/5/100. ByNone follows rising offsets (100,
  // 200, 300); ByRate puts A/a, the only entry packed below its size, last.
  const TCase Cases[] = {
      {zip::ByNone, {"b/C", "a/b", "A/a"}},
      {zip::ByName, {"A/a", "a/b", "b/C"}},
      {zip::ByFileName, {"A/a", "a/b", "b/C"}},
      {zip::ByCompressedSize, {"a/b", "A/a", "b/C"}},
      {zip::ByRate, {"b/C", "a/b", "A/a"}},
  };
  for (const TCase& C : Cases) {
    zip::TSortedZip List(zip::dupAccept);
    List.SortMode = C.Mode;
    List.Add(Entry("A", "a", 5, 100, 300));
    List.Add(Entry("a", "b", 10, 10, 200));
    List.Add(Entry("b", "C", 5, 5, 100));
    std::vector<std::string> Order;
    for (int I = 0; I < List.Count(); ++I) Order.push_back(List.Entries(I)->FullName());
    EXPECT_EQ(Order, C.Order) << int(C.Mode);
  }
  zip::TSortedZip BySize(zip::dupAccept);
  BySize.SortMode = zip::ByCompressedSize;
  TZipHeaderInfo A, B;
  A.CompressedSize = B.CompressedSize = 7;
  // Equal compressed sizes still compare unequal, so the sorted order never depends on ties.
  EXPECT_NE(BySize.Compare(&A, &B), 0);
  zip::TSortedZip Archive(zip::dupError);
  Archive.Add(Entry("", "one", 1, 1, 40));
  std::unique_ptr<TZipHeaderInfo> Duplicate(Entry("", "two", 1, 1, 40));
  // Under dupError a second entry with the same LocalHeaderOffset 40 is refused although its name
  // differs; unique_ptr frees it after the refused Add.
  EXPECT_THROW(Archive.Add(Duplicate.get()), base::EListError);
}

}  // namespace
