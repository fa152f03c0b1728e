/*
 * Tests the install support code: the buffered stream TS_BufferStream over an underlying stream,
 * compiled-in string tables, Percent, DOS date conversion, path and folder helpers, the long-name
 * file stream, recursive directory search and the volume label service. TCountingStream counts the
 * reads that get past the buffer, and TFullStream accepts only a fixed number of bytes so that
 * short writes can be checked. The TempFolder fixture gives each test its own folder, and Touch
 * writes a file whose contents are its own relative name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "install/zip/BufStream.h"
#include "install/zip/DirSearch.h"
#include "install/zip/LFNFileStream.h"
#include "install/zip/StrRes.h"
#include "install/zip/VolumeLabels.h"
#include "install/zip/ZipUtil.h"
#include "platform/base/Exceptions.h"
#include "tests/support/FullStream.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using base::TSeekOrigin;

// Counts the calls that reach the stream below the buffer.
class TCountingStream : public base::TMemoryStream {
 public:
  using base::TMemoryStream::TMemoryStream;
  // Counts each read that reaches the stream below the buffer.
  int64_t Read(void* Buffer, int64_t Count) override {
    ++Reads;
    return TMemoryStream::Read(Buffer, Count);
  }
  int Reads = 0;
};

using testsupport::TFullStream;

std::vector<uint8_t> Numbers(int N) {
  std::vector<uint8_t> Bytes(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) Bytes[size_t(I)] = uint8_t(I * 7);
  return Bytes;
}

class TempFolder : public ::testing::Test {
 protected:
  void Touch(const std::string& Name) {
    fs::create_directories(fs::path(Root + Name).parent_path());
    // The file holds its own relative name; FoldersFilesAndCopies reads that back from a copy.
    std::ofstream(Root + Name) << Name;
  }
  const testsupport::TTempFolder Temp{"zipsupport"};
  // Declared after Temp, so Temp already exists when Root is built from its path.
  const std::string Root = Temp.Path().string() + '/';
};

TEST(BufferStream, ByteReadsAreServedFromTheBuffer) {
  TCountingStream Under(Numbers(20000));
  zip::TS_BufferStream S(Under);
  uint8_t B = 0;
  for (int I = 0; I < 20000; ++I) {
    ASSERT_EQ(S.Read(&B, 1), 1);
    ASSERT_EQ(B, uint8_t(I * 7));
  }
  EXPECT_EQ(S.Read(&B, 1), 0);
  // 20000 one-byte reads reach the underlying stream only 4 times.
  EXPECT_EQ(Under.Reads, 4);
  EXPECT_EQ(S.Position(), 20000);
}

TEST(BufferStream, SeekFromTheEndIgnoresTheSign) {
  base::TMemoryStream Under(Numbers(100));
  zip::TS_BufferStream S(Under);
  EXPECT_EQ(S.Seek(-10, TSeekOrigin::soEnd), 90);
  // The sign of a soEnd offset is ignored: -10 and 10 both land at 90.
  EXPECT_EQ(S.Seek(10, TSeekOrigin::soEnd), 90);
  uint8_t B = 0;
  S.ReadBuffer(&B, 1);
  EXPECT_EQ(B, uint8_t(90 * 7));
  EXPECT_EQ(S.Seek(5, TSeekOrigin::soCurrent), 96);
  // A negative absolute position throws, and an unknown origin names its number in the message.
  EXPECT_THROW(S.Seek(-1, TSeekOrigin::soBeginning), base::EStreamError);
  try {
    S.Seek(0, TSeekOrigin(7));
    FAIL();
  } catch (const base::Exception& E) {
    EXPECT_EQ(E.Message(), "Invalid seek origin (7)");
  }
}

TEST(BufferStream, PutBack) {
  base::TMemoryStream Under(Numbers(10));
  zip::TS_BufferStream S(Under);
  uint8_t Three[3];
  S.ReadBuffer(Three, 3);
  // The put-back byte is read next, and the position is 3 afterwards, as before PutBack.
  S.PutBack(0xAB);
  uint8_t B = 0;
  S.ReadBuffer(&B, 1);
  EXPECT_EQ(B, 0xAB);
  EXPECT_EQ(S.Position(), 3);
  S.Seek(7, TSeekOrigin::soBeginning);
  try {
    // After the seek, PutBack throws instead of storing the byte.
    S.PutBack(1);
    FAIL();
  } catch (const base::EStreamError& E) {
    EXPECT_EQ(E.Message(), "Putback overflow");
  }
}

TEST(BufferStream, WriteAfterReadGoesToTheLogicalPosition) {
  base::TMemoryStream Under(Numbers(50));
  {
    zip::TS_BufferStream S(Under);
    uint8_t Four[4];
    S.ReadBuffer(Four, 4);
    const uint8_t Mark[2] = {0xEE, 0xFF};
    // The write lands at offset 4, the logical position, not where read-ahead left the underlying
    // stream.
    S.WriteBuffer(Mark, 2);
    EXPECT_EQ(S.Position(), 6);
    uint8_t B = 0;
    S.ReadBuffer(&B, 1);
    EXPECT_EQ(B, uint8_t(6 * 7));
  }
  std::vector<uint8_t> Expected = Numbers(50);
  Expected[4] = 0xEE;
  Expected[5] = 0xFF;
  EXPECT_EQ(Under.Bytes(), Expected);
}

TEST(BufferStream, LargeWritesAndSizeCountTheBufferedBytes) {
  base::TMemoryStream Under;
  zip::TS_BufferStream S(Under);
  const std::vector<uint8_t> Data = Numbers(20000);
  S.WriteBuffer(Data.data(), 100);
  // Size includes the 100 bytes still in the buffer.
  EXPECT_EQ(S.Size(), 100);
  S.WriteBuffer(Data.data() + 100, 19900);
  S.Flush();
  EXPECT_EQ(Under.Bytes(), Data);
}

TEST(BufferStream, ShortWriteRaises) {
  // Accepts at most 10 bytes, so flushing 100 buffered bytes is a short write and raises
  // EWriteError, as does a direct 9000-byte Write.
  TFullStream Under(10);
  zip::TS_BufferStream S(Under);
  const std::vector<uint8_t> Data = Numbers(100);
  S.WriteBuffer(Data.data(), 100);
  EXPECT_THROW(S.Flush(), base::EWriteError);
  const std::vector<uint8_t> Big = Numbers(9000);
  EXPECT_THROW(S.Write(Big.data(), 9000), base::EWriteError);
}

TEST(BufferStream, AFailedFileWriteKeepsTheFilesReason) {
  // Whatever flushes the buffer, the file stream's own error comes through.
  const std::string Full = "Cannot write file \"/dev/full\". No space left on device";
  const std::vector<uint8_t> Data = Numbers(100);
  // /dev/full opens but rejects every write; the file stream's message must come through whether
  // Flush, Seek or a full buffer triggers the write.
  for (const char* Flushing : {"Flush", "Seek", "a full buffer"}) {
    base::TFileStream Under("/dev/full", base::fmOpenWrite);
    zip::TS_BufferStream S(Under);
    try {
      S.WriteBuffer(Data.data(), 100);
      if (std::string(Flushing) == "Flush") S.Flush();
      if (std::string(Flushing) == "Seek") S.Seek(0, TSeekOrigin::soBeginning);
      for (int I = 0; I < 100; ++I) S.WriteBuffer(Data.data(), 100);
      ADD_FAILURE() << Flushing;
    } catch (const base::EWriteError& E) {
      EXPECT_EQ(E.Message(), Full) << Flushing;
    } catch (const base::Exception& E) {
      ADD_FAILURE() << Flushing << ": " << E.Message();
    }
  }
}

TEST(StringTables, CompiledInMessages) {
  // Section names match regardless of case; index 0 and indexes past the table give an empty
  // string, while an unknown section throws when the resource is constructed.
  EXPECT_EQ(zip::GetTableString("S_Stream", 1), "Seek error");
  EXPECT_EQ(zip::GetTableString("s_stream", 7), "Cannot write to a resource stream");
  EXPECT_EQ(zip::GetTableString("S_Stream", 9), "");
  EXPECT_EQ(zip::GetTableString("S_Stream", 0), "");
  try {
    zip::TS_StringResource Missing("S_Nothing");
    FAIL();
  } catch (const base::Exception& E) {
    EXPECT_EQ(E.Message(), "No such string resource: S_Nothing");
  }
}

TEST(ZipUtil, Percent) {
  // Percent(total, part) gives part as a share of total: 0 for a zero total, capped at 100 (15 of
  // 10), halves to the even neighbour (12.5 gives 12, 37.5 gives 38), and no overflow at 2^40.
  EXPECT_EQ(zip::Percent(0, 5), 0);
  EXPECT_EQ(zip::Percent(3, 1), 33);
  EXPECT_EQ(zip::Percent(8, 1), 12);
  EXPECT_EQ(zip::Percent(8, 3), 38);
  EXPECT_EQ(zip::Percent(10, 15), 100);
  EXPECT_EQ(zip::Percent(int64_t(1) << 40, int64_t(1) << 39), 50);
}

TEST(ZipUtil, DosDateTimes) {
  zip::TDateTime Value = 0;
  // 2024-02-29 13:45:58
  const uint32_t Leap = (uint32_t((2024 - 1980) << 9 | 2 << 5 | 29) << 16) | (13 << 11 | 45 << 5 | 29);
  ASSERT_TRUE(zip::DosDateTimeToDateTime(Leap, Value));
  // The value is a whole day count plus the fraction of the day.
  EXPECT_NEAR(Value, 45351 + (13 * 3600 + 45 * 60 + 58) / 86400.0, 1e-9);
  const uint32_t NotLeap = (uint32_t((2023 - 1980) << 9 | 2 << 5 | 29) << 16);
  // 29 February is refused in a non-leap year, and 0 has month and day zero.
  EXPECT_FALSE(zip::DosDateTimeToDateTime(NotLeap, Value));
  EXPECT_FALSE(zip::DosDateTimeToDateTime(0, Value));
}

TEST(ZipUtil, TextHelpers) {
  std::string Path = "a\\b/c";
  zip::BackslashToSlash(Path);
  EXPECT_EQ(Path, "a/b/c");
  zip::SlashToBackslash(Path);
  EXPECT_EQ(Path, "a\\b\\c");
  // A bracket counts as a wildcard.
  EXPECT_TRUE(zip::HasWildcards("a[1]"));
  EXPECT_FALSE(zip::HasWildcards("plain.txt"));
}

TEST_F(TempFolder, FoldersFilesAndCopies) {
  zip::ForceFolders(Root + "x/y/z");
  EXPECT_TRUE(zip::FolderExists(Root + "x/y/z"));
  EXPECT_FALSE(zip::FileExists(Root + "x/y/z"));
  Touch("x/file.txt");
  EXPECT_TRUE(zip::FileExists(Root + "x/file.txt"));
  zip::CopyFileBlocks(Root + "x/file.txt", Root + "copy.txt");
  std::ifstream In(Root + "copy.txt");
  std::string Text;
  In >> Text;
  EXPECT_EQ(Text, "x/file.txt");
  // A missing source raises EFOpenError; entering a missing folder and creating folders through a
  // regular file both raise EInOutError.
  EXPECT_THROW(zip::CopyFileBlocks(Root + "missing", Root + "copy2.txt"), base::EFOpenError);
  EXPECT_THROW(zip::SetCurrentFolder(Root + "missing"), zip::EInOutError);
  Touch("blocker");
  EXPECT_THROW(zip::ForceFolders(Root + "blocker/sub"), zip::EInOutError);
}

TEST_F(TempFolder, FileStreamRoundTripAndStamp) {
  {
    // The inner block closes the written file before it is reopened for reading.
    zip::TLFNFileStream Out(Root + "f.bin", 0xFFFF);
    const std::vector<uint8_t> Data = Numbers(10000);
    Out.WriteBuffer(Data.data(), int64_t(Data.size()));
  }
  zip::TLFNFileStream In(Root + "f.bin", base::fmOpenRead | base::fmShareDenyWrite);
  EXPECT_EQ(In.Size(), 10000);
  // The stream's stamp equals the one taken from the path, including its size.
  EXPECT_EQ(In.Stamp(), zip::FileStampOf(Root + "f.bin"));
  EXPECT_EQ(In.Stamp().Size, 10000);
  EXPECT_THROW(zip::TLFNFileStream(Root + "none.bin", base::fmOpenRead), base::EFOpenError);
}

TEST_F(TempFolder, DirectorySearch) {
  // The hidden folder and the link to sub are created so that the results show neither is
  // searched.
  for (const char* Name : {"README", "a.gif", "sub/b.GIF", "sub/NOTES", "sub/deeper/c", ".hidden/d"}) Touch(Name);
  fs::create_directory_symlink(Root + "sub", Root + "linked");
  const std::string Before = zip::GetCurrentFolder();
  auto Collect = [&](bool Recurse, const std::string& Pattern) {
    zip::TDirSearch Search(Root.substr(0, Root.size() - 1), Recurse, Pattern);
    std::vector<std::string> Found;
    zip::TSearchRec Rec;
    // NextFile returns full paths and an empty string at the end, and Rec.Name holds the bare file
    // name.
    for (std::string Name = Search.NextFile(Rec); !Name.empty(); Name = Search.NextFile(Rec)) {
      EXPECT_EQ(Name, Root + Name.substr(Root.size()));
      EXPECT_EQ(fs::path(Name).filename().string(), Rec.Name);
      Found.push_back(Name.substr(Root.size()));
    }
    return Found;
  };
  // "*." matches names without an extension, "*.gif" ignores case, and a non-recursive search
  // lists only the top folder; a folder's files come before its subfolders, and the current folder
  // is unchanged afterwards.
  EXPECT_EQ(Collect(true, "*."), (std::vector<std::string>{"README", "sub/NOTES", "sub/deeper/c"}));
  EXPECT_EQ(Collect(true, "*.gif"), (std::vector<std::string>{"a.gif", "sub/b.GIF"}));
  EXPECT_EQ(Collect(false, "*"), (std::vector<std::string>{"README", "a.gif"}));
  EXPECT_EQ(zip::GetCurrentFolder(), Before);
}

TEST_F(TempFolder, DirectorySearchReportsFoldersBeyondItsDepth) {
  std::string Deep;
  // 22 nested "d" folders, with bottom.txt in the deepest one.
  for (int I = 0; I < 22; ++I) Deep += "d/";
  Touch(Deep + "bottom.txt");
  Touch("d/top.txt");
  zip::TDirSearch Search(Root, true, "*.txt");
  std::vector<std::string> TooDeep;
  Search.OnFolderTooDeep = [&](const std::string& Folder) { TooDeep.push_back(Folder); };
  std::vector<std::string> Found;
  zip::TSearchRec Rec;
  for (std::string Name = Search.NextFile(Rec); !Name.empty(); Name = Search.NextFile(Rec)) Found.push_back(Name);
  EXPECT_EQ(Found, (std::vector<std::string>{Root + "d/top.txt"}));
  std::string Expected = Root;
  for (int I = 0; I < 21; ++I) Expected += "d/";
  Expected.pop_back();
  // The folder at level 21 is reported once, without a trailing slash, and nothing below it is
  // searched, so bottom.txt is never found.
  EXPECT_EQ(TooDeep, (std::vector<std::string>{Expected}));
}

class TLabels : public zip::TVolumeLabels {
 public:
  // Answers only for "/media/"; SetLabel records the root and label it was given.
  std::string GetLabel(const std::string& Root) override { return Root == "/media/" ? "PKBACK# 003XYZ" : ""; }
  bool SetLabel(const std::string& Root, const std::string& Label) override {
    Last = Root + Label;
    return true;
  }
  std::string Last;
};

TEST(VolumeLabels, GoThroughTheInstalledService) {
  // With no service installed, getting a label yields empty and setting one fails.
  EXPECT_EQ(zip::GetVolumeLabelOf("/media/"), "");
  EXPECT_FALSE(zip::SetVolumeLabelOf("/media/", "X"));
  TLabels Labels;
  zip::SetVolumeLabels(&Labels);
  // The service returned 14 characters, but only the first 11 come back.
  EXPECT_EQ(zip::GetVolumeLabelOf("/media/"), "PKBACK# 003");
  EXPECT_TRUE(zip::SetVolumeLabelOf("/media/", "PKBACK# 001"));
  EXPECT_EQ(Labels.Last, "/media/PKBACK# 001");
  // The service is uninstalled again so that later tests see none.
  zip::SetVolumeLabels(nullptr);
  EXPECT_EQ(zip::VolumeRootOf("/media/disk/a.zip"), "/media/disk/");
  // A path's folder part keeps its trailing slash, and a bare name maps to "./".
  EXPECT_EQ(zip::VolumeRootOf("a.zip"), "./");
}

}  // namespace
