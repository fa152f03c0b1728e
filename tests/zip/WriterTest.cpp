/*
 * Tests the archive writer against the zip, unzip, 7z and Python zipfile tools, and against its
 * own reader and extraction. Each test builds a fresh tree holding a compressible text file, 70000
 * random bytes, an empty file, a file with an accented name and an empty folder. It then runs
 * ZipFiles through a Setup that stores names relative to the tree. The cases cover pack levels and
 * passwords, updating an archive Info-ZIP made, the freshen and replace actions, cancelling,
 * splitting into blocks, disposing of sources, clean-up of stored names, files that cannot be
 * added, and the entries the writer holds after a run.
 */
#include "install/zip/ZipWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "install/zip/ZipCrypt.h"
#include "platform/base/Crc32.h"
#include "platform/base/Format.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadText;
using testsupport::WriteText;

// Exit status of a shell command; its output is thrown away.
int Shell(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1 </dev/null").c_str()); }

// Single quotes hand a path with spaces, or the accented name, to the shell as one word.
std::string Quote(const fs::path& P) { return "'" + P.string() + "'"; }

class ZipWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the process id and the test name, so parallel test processes and
    // separate tests do not share a tree; removing it first clears whatever an earlier crashed run
    // left.
    Dir = fs::temp_directory_path() / ("zipwriter" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    Tree = Dir / "tree";
    // Seed 5 fixes the random file, so sizes and block counts repeat from run to run; those bytes
    // hardly compress, while the text, cycling through 97 line numbers, compresses well.
    std::mt19937 Gen(5);
    std::string Random(70000, 0);
    for (char& C : Random) C = static_cast<char>(Gen());
    std::string Text;
    for (int I = 0; I < 20000; ++I) Text += "line " + std::to_string(I % 97) + " of the text\n";
    WriteText(Tree / "text.txt", Text);
    WriteText(Tree / "sub/random.bin", Random);
    // Four files plus the folder make the five entries that most tests expect ZipFiles to report.
    WriteText(Tree / "sub/empty", "");
    WriteText(Tree / "caf\xC3\xA9.txt", "accented name");
    fs::create_directories(Tree / "folder");
  }
  void TearDown() override { fs::remove_all(Dir); }

  // A writer over the tree, storing names relative to it.
  void Setup(zip::TZipWriter& W, const fs::path& Archive) {
    W.SetRootDir(Tree.string());
    W.SetRelativePaths(true);
    W.SetDoProcessMessages(false);
    W.SetZipName(Archive.string());
  }

  // Returns absolute paths of all five tree members, the folder included; with relative paths set,
  // they are stored as names under the tree.
  base::TStringList TreeNames() {
    base::TStringList L;
    for (const char* N : {"text.txt", "sub/random.bin", "sub/empty", "caf\xC3\xA9.txt", "folder"})
      L.Add((Tree / N).string());
    return L;
  }

  // Python's zipfile extracts every entry; the files must equal the tree's.
  void ExpectExtractsToTree(const fs::path& Archive, const std::string& Password) {
    const fs::path Out = Dir / "out";
    fs::remove_all(Out);
    // Pwd becomes a Python bytes literal or None. testzip, which checks every CRC, runs only
    // without a password, and extractall gets the same pwd.
    const std::string Pwd = Password.empty() ? "None" : "b'" + Password + "'";
    ASSERT_EQ(Shell("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None if " +
                  Pwd + " is None else True; z.extractall(sys.argv[2], pwd=" + Pwd + ")\" " + Quote(Archive) + " " +
                  Quote(Out)),
              0);
    for (const char* N : {"text.txt", "sub/random.bin", "sub/empty", "caf\xC3\xA9.txt"})
      EXPECT_EQ(ReadText(Out / N), ReadText(Tree / N)) << N;
    // The folder has no content to compare, so only its existence as a directory is checked.
    EXPECT_TRUE(fs::is_directory(Out / "folder"));
  }

  fs::path Dir;
  fs::path Tree;
};

TEST_F(ZipWriterTest, PeersAcceptEveryLevelWithAndWithoutPassword) {
  // Each level is written with and without a password and then checked by unzip, 7z, Python and
  // the writer's own reader.
  for (int Level : {0, 1, 6, 9}) {
    for (const std::string Password : {"", "s3cret"}) {
      SCOPED_TRACE("level " + std::to_string(Level) + " password '" + Password + "'");
      const fs::path Archive = Dir / ("a" + std::to_string(Level) + Password + ".zip");
      zip::TZipWriter W;
      Setup(W, Archive);
      W.SetPackLevel(Level);
      W.SetPassword(Password);
      W.SetFilesList(TreeNames());
      EXPECT_EQ(W.ZipFiles(), 5);
      const std::string P = Password.empty() ? "" : " -P " + Password;
      EXPECT_EQ(Shell("unzip -t" + P + " " + Quote(Archive)), 0);
      // 7z always gets a -p value; with no password set, the value x goes to an archive that needs
      // none.
      EXPECT_EQ(Shell("7z t -p" + (Password.empty() ? std::string("x") : Password) + " " + Quote(Archive)), 0);
      ExpectExtractsToTree(Archive, Password);

      zip::TZipReader R;
      R.SetZipName(Archive.string());
      R.OpenZip();
      ASSERT_EQ(R.Count(), 5);
      for (int I = 0; I < R.Count(); ++I) {
        const zip::TZipHeaderInfo& E = R.Entries(I);
        // In 0x0314 the high byte 3 marks Unix as the host system and the low byte 20 is format
        // version 2.0.
        EXPECT_EQ(E.VersionMadeBy, 0x0314);
        // An entry with an empty FileName(), here the folder, carries no data and must not be
        // flagged encrypted even when a password is set.
        EXPECT_EQ(E.Encrypted(), !Password.empty() && !E.FileName().empty());
        const fs::path Source = Tree / E.FullName();
        // The upper 16 bits of the external attributes hold the Unix mode: the permission bits
        // plus 040000 for a directory or 0100000 for a regular file.
        EXPECT_EQ(E.ExternalAttributes >> 16, static_cast<uint32_t>(fs::status(Source).permissions()) |
                                                   (fs::is_directory(Source) ? 040000u : 0100000u));
        if (!E.FileName().empty()) {
          const std::string Data = ReadText(Source);
          EXPECT_EQ(E.CRC32, base::Crc32(Data.data(), Data.size()));
        }
      }
    }
  }
}

TEST_F(ZipWriterTest, OurExtractionGivesBackTheTree) {
  for (const std::string Password : {"", "pw"}) {
    SCOPED_TRACE("password '" + Password + "'");
    const fs::path Archive = Dir / ("x" + Password + ".zip");
    zip::TZipWriter W;
    Setup(W, Archive);
    W.SetPassword(Password);
    W.SetPackLevel(9);
    W.SetFilesList(TreeNames());
    ASSERT_EQ(W.ZipFiles(), 5);
    // The writer reads like its parent: it unpacks what it wrote.
    const fs::path Out = Dir / ("x" + Password);
    W.SetDestDir(Out.string());
    W.SetDoAll(true);
    W.SetRecreateDirs(true);
    W.SetOverwriteMode(zip::TUZOverwriteMode::Always);
    // The same password and pack level 9 are used for both rounds; any bad-CRC or bad-password
    // callback during UnZip counts as a failure.
    int Bad = 0;
    W.OnBadCRC = [&](base::TObject*, uint32_t, uint32_t, int) { ++Bad; };
    W.OnBadPassword = [&](base::TObject*, int, std::string&) { ++Bad; };
    W.UnZip();
    EXPECT_EQ(Bad, 0);
    for (const char* N : {"text.txt", "sub/random.bin", "sub/empty", "caf\xC3\xA9.txt"})
      EXPECT_EQ(ReadText(Out / N), ReadText(Tree / N)) << N;
  }
}

TEST_F(ZipWriterTest, PasswordAddsTheHeaderWithTheCrcBytes) {
  const fs::path Archive = Dir / "p.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  W.SetPassword("pw");
  base::TStringList L;
  L.Add((Tree / "text.txt").string());
  W.SetFilesList(L);
  W.ZipFiles();
  const std::string Bytes = ReadText(Archive);
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  R.OpenZip();
  const zip::TZipHeaderInfo& E = R.Entries(0);
  EXPECT_TRUE(E.Flag & 1);
  zip::TZipKeys Keys;
  Keys.Init("pw");
  uint8_t Header[12];
  // The only entry starts at offset 0, so its 12-byte encryption header begins right after its
  // LocalSize() bytes.
  std::memcpy(Header, Bytes.data() + E.LocalSize(), 12);
  // Keys made from the same password decrypt the header back to plain bytes. In traditional ZIP
  // encryption its last two bytes are bits 16-23 and 24-31 of the CRC, which lets a reader check a
  // password.
  Keys.Decrypt(Header, 12);
  EXPECT_EQ(Header[10], static_cast<uint8_t>(E.CRC32 >> 16));
  EXPECT_EQ(Header[11], static_cast<uint8_t>(E.CRC32 >> 24));
  // The rest is the deflate stream: its size is the entry's less the header.
  EXPECT_EQ(Bytes.find("PK\x01\x02"), static_cast<size_t>(E.LocalSize() + E.CompressedSize));
}

TEST_F(ZipWriterTest, UpdatingAnInfoZipArchiveKeepsItValid) {
  const fs::path Archive = Dir / "info.zip";
  // zip -r stores each entry with Info-ZIP's own extra fields, and the piped input adds one more
  // entry named - to the archive.
  ASSERT_EQ(Shell("cd " + Quote(Tree) + " && zip -qr " + Quote(Archive) + " text.txt sub folder && echo piped | zip -q " +
                Quote(Archive) + " -"),
            0);
  const std::string Before = ReadText(Archive);
  // The kept entry's local header with its extra field, and its data.
  const size_t KeptAt = Before.find("PK\x03\x04");
  ASSERT_NE(KeptAt, std::string::npos);

  // Setting both times 10 seconds ahead makes the changed file plainly newer than the time stored
  // in the archive.
  utimbuf Later{time(nullptr) + 10, time(nullptr) + 10};
  WriteText(Tree / "sub/empty", "no longer empty");
  utime((Tree / "sub/empty").c_str(), &Later);
  zip::TZipWriter W;
  Setup(W, Archive);
  base::TStringList L;
  L.Add((Tree / "sub/empty").string());
  L.Add((Tree / "text.txt").string());  // unchanged: kept as it is
  L.Add((Tree / "caf\xC3\xA9.txt").string());
  W.SetFilesList(L);
  std::vector<std::string> Started;
  W.OnStartZip = [&](base::TObject*, const std::string& Name, zip::TZipHeaderInfo&, bool&) { Started.push_back(Name); };
  // Two files go in: the changed sub/empty and the new accented name. text.txt is unchanged and
  // not repacked, which the two OnStartZip calls confirm.
  EXPECT_EQ(W.ZipFiles(), 2);
  EXPECT_EQ(Started.size(), 2u);
  EXPECT_EQ(Shell("unzip -t " + Quote(Archive)), 0);
  EXPECT_EQ(Shell("7z t " + Quote(Archive)), 0);

  const std::string After = ReadText(Archive);
  zip::TZipReader Old;
  zip::TZipReader New;
  const fs::path Copy = Dir / "before.zip";
  // The old bytes are saved as their own archive, so a second reader can list the entries as they
  // were.
  WriteText(Copy, Before);
  Old.SetZipName(Copy.string());
  Old.OpenZip();
  New.SetZipName(Archive.string());
  New.OpenZip();
  // Nothing is dropped: the new archive holds the old entries plus the one new file.
  ASSERT_EQ(New.Count(), Old.Count() + 1);
  for (int I = 0; I < Old.Count(); ++I) {
    EXPECT_EQ(New.Entries(I).FullName(), Old.Entries(I).FullName());  // replaced in place
    if (Old.Entries(I).FullName() == "sub/empty") {
      EXPECT_EQ(New.Entries(I).UncompressedSize, 15u);
      continue;
    }
    // Kept entries: local header, extra field, data and descriptor byte for byte.
    const size_t From = Old.Entries(I).LocalHeaderOffset;
    // A kept entry runs from its local header to the next one's; for the last old entry, it runs
    // to the start of the old central directory.
    const size_t Length = (I + 1 < Old.Count() ? Old.Entries(I + 1).LocalHeaderOffset : Before.find("PK\x01\x02")) - From;
    EXPECT_EQ(After.substr(New.Entries(I).LocalHeaderOffset, Length), Before.substr(From, Length))
        << Old.Entries(I).FullName();
  }
  EXPECT_EQ(New.Entries(Old.Count()).FullName(), "caf\xC3\xA9.txt");
  // Bit 11 of the flags marks the name as UTF-8, and it must be set for the accented name.
  EXPECT_EQ(New.Entries(Old.Count()).Flag & 0x0800, 0x0800);
  // No temporary file is left beside it.
  int Files = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator(Dir)) ++Files;
  EXPECT_EQ(Files, 3);  // tree, info.zip, before.zip
}

TEST_F(ZipWriterTest, FreshenAndReplace) {
  const fs::path Archive = Dir / "f.zip";
  {
    zip::TZipWriter W;
    Setup(W, Archive);
    base::TStringList L;
    L.Add((Tree / "text.txt").string());
    L.Add((Tree / "sub/empty").string());
    W.SetFilesList(L);
    ASSERT_EQ(W.ZipFiles(), 2);
  }
  zip::TZipWriter W;
  Setup(W, Archive);
  // Freshen renews only entries already in the archive that have a newer file. None is newer, so
  // nothing is written, and the three files not yet in the archive stay out.
  W.SetZipAction(zip::zaFreshen);
  W.SetFilesList(TreeNames());
  EXPECT_EQ(W.ZipFiles(), 0);  // nothing newer, nothing new taken in
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  R.OpenZip();
  EXPECT_EQ(R.Count(), 2);

  // Replace repacks text.txt in its old place even though it is unchanged, and adds the accented
  // name at the end: 2 files written, 3 entries in all.
  W.SetZipAction(zip::zaReplace);
  base::TStringList L;
  L.Add((Tree / "caf\xC3\xA9.txt").string());
  L.Add((Tree / "text.txt").string());
  W.SetFilesList(L);
  EXPECT_EQ(W.ZipFiles(), 2);
  // Clearing the name before setting it again makes the reader open the rewritten file afresh.
  R.SetZipName("");
  R.SetZipName(Archive.string());
  R.OpenZip();
  ASSERT_EQ(R.Count(), 3);
  EXPECT_EQ(R.Entries(0).FullName(), "text.txt");
  EXPECT_EQ(R.Entries(2).FullName(), "caf\xC3\xA9.txt");
  EXPECT_EQ(Shell("unzip -t " + Quote(Archive)), 0);
}

TEST_F(ZipWriterTest, StoppedRunLeavesTheArchiveAsItWas) {
  const fs::path Archive = Dir / "s.zip";
  // Content that is no archive at all, so the first run has to treat it as an archive to update.
  WriteText(Archive, "not touched");
  zip::TZipWriter W;
  Setup(W, Archive);
  W.SetFilesList(TreeNames());
  // Stop is set at the first OnStartZipInfo call, before any entry is written.
  W.OnStartZipInfo = [](base::TObject*, int, int64_t, zip::TEndCentral&, bool& Stop) { Stop = true; };
  EXPECT_THROW(W.ZipFiles(), zip::EIncompleteZip);  // an update needs a real archive first
  EXPECT_EQ(ReadText(Archive), "not touched");

  // With the file gone, the second run starts a new archive. The cancel must leave neither that
  // archive nor a temporary file, so Dir holds just the tree.
  fs::remove(Archive);
  W.SetZipName("");
  W.SetZipName(Archive.string());
  W.SetFilesList(TreeNames());
  try {
    W.ZipFiles();
    ADD_FAILURE() << "no cancel";
  } catch (const zip::EUserCanceled& E) {
    EXPECT_STREQ(E.what(), "User canceled Zip operation.");
  }
  EXPECT_FALSE(fs::exists(Archive));
  int Files = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator(Dir)) ++Files;
  EXPECT_EQ(Files, 1);
}

TEST_F(ZipWriterTest, BlocksSplitTheArchiveAndAFailureRemovesThem) {
  const fs::path Archive = Dir / "b.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  W.MultiZipInfo().MultiMode = zip::mmBlocks;
  // Every block, the first included, may hold at most 40000 bytes. The blocks are named b.001,
  // b.002 and so on, and the writer's ZipName ends at the last one.
  W.MultiZipInfo().FirstBlockSize = W.MultiZipInfo().BlockSize = 40000;
  W.Loaded();
  W.SetFilesList(TreeNames());
  W.SetPackLevel(0);
  EXPECT_EQ(W.ZipFiles(), 5);
  int Blocks = 0;
  while (fs::exists(Dir / base::Format("b.%3.3d", Blocks + 1))) ++Blocks;
  ASSERT_GE(Blocks, 2);
  EXPECT_EQ(W.ZipName(), (Dir / base::Format("b.%3.3d", Blocks)).string());
  EXPECT_FALSE(fs::exists(Archive));
  // Info-ZIP joins the blocks under its own names into one valid archive.
  for (int I = 1; I <= Blocks; ++I) {
    const fs::path Block = Dir / base::Format("b.%3.3d", I);
    EXPECT_LE(fs::file_size(Block), 40000u);
    // Info-ZIP names split parts j.z01, j.z02 and so on, with the last part named j.zip; with
    // three blocks, b.001 becomes j.z01, b.002 becomes j.z02 and b.003 becomes j.zip.
    fs::copy_file(Block, Dir / (I < Blocks ? base::Format("j.z%2.2d", I) : std::string("j.zip")));
  }
  // zip -s 0 joins the split set into one ordinary archive.
  ASSERT_EQ(Shell("zip -s 0 " + Quote(Dir / "j.zip") + " --out " + Quote(Dir / "joined.zip")), 0);
  EXPECT_EQ(Shell("unzip -t " + Quote(Dir / "joined.zip")), 0);
  ExpectExtractsToTree(Dir / "joined.zip", "");

  // Small enough for one block: the block becomes the archive itself.
  const fs::path Small = Dir / "one.zip";
  W.SetZipName(Small.string());
  base::TStringList L;
  L.Add((Tree / "sub/empty").string());
  W.SetFilesList(L);
  W.ZipFiles();
  EXPECT_TRUE(fs::exists(Small));
  EXPECT_FALSE(fs::exists(Dir / "one.001"));
  EXPECT_EQ(Shell("unzip -t " + Quote(Small)), 0);

  // A block too small for a local header fails, leaving no block behind.
  const fs::path Tiny = Dir / "tiny.zip";
  W.SetZipName(Tiny.string());
  // 20 bytes cannot hold even the 30 fixed bytes of a ZIP local header.
  W.MultiZipInfo().FirstBlockSize = W.MultiZipInfo().BlockSize = 20;
  W.SetFilesList(TreeNames());
  EXPECT_THROW(W.ZipFiles(), base::Exception);
  EXPECT_FALSE(fs::exists(Dir / "tiny.001"));
  EXPECT_FALSE(fs::exists(Dir / "tiny.002"));
}

TEST_F(ZipWriterTest, ChangedCommentIsWrittenBeforeTheNameChangesAndDisposeDeletes) {
  const fs::path Archive = Dir / "c.zip";
  WriteText(Dir / "gone.txt", "to be disposed of");
  zip::TZipWriter W;
  Setup(W, Archive);
  W.SetDispose(true);
  base::TStringList L;
  L.Add((Dir / "gone.txt").string());
  L.Add((Tree / "text.txt").string());
  W.SetFilesList(L);
  std::vector<std::string> Asked;
  // Asked once per added file; setting Skip keeps text.txt on disk, while gone.txt is deleted.
  W.OnDisposeFile = [&](base::TObject*, const std::string& Name, bool& Skip) {
    Asked.push_back(Name);
    Skip = Name.find("text.txt") != std::string::npos;
  };
  ASSERT_EQ(W.ZipFiles(), 2);
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_FALSE(fs::exists(Dir / "gone.txt"));
  EXPECT_TRUE(fs::exists(Tree / "text.txt"));

  W.SetDispose(false);
  // After opening, setting the comment and then changing the name, the comment must already be in
  // c.zip, where a fresh reader finds it.
  W.OpenZip();
  W.SetZipComment("a comment of our own");
  W.SetZipName((Dir / "other.zip").string());
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  EXPECT_EQ(R.ZipComment(), "a comment of our own");
  R.OpenZip();
  EXPECT_EQ(R.Count(), 2);
  EXPECT_EQ(Shell("unzip -t " + Quote(Archive)), 0);
}

TEST_F(ZipWriterTest, StoredNamesAreNeverAbsoluteOrClimbing) {
  const fs::path Archive = Dir / "n.zip";
  zip::TZipWriter W;
  // No Setup is used here: without a root directory and with StorePaths, each name keeps its full
  // path, minus the leading '/', with its '..' and '.' steps resolved.
  W.SetDoProcessMessages(false);
  W.SetZipName(Archive.string());
  W.SetStorePaths(true);
  base::TStringList L;
  L.Add((Tree / "text.txt").string());
  // sub/../sub/./empty must be stored as a plain path with no ./ or ../ part.
  L.Add((Tree / "sub" / ".." / "sub" / "." / "empty").string());
  W.SetFilesList(L);
  W.ZipFiles();
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  R.OpenZip();
  ASSERT_EQ(R.Count(), 2);
  for (int I = 0; I < 2; ++I) {
    const std::string Name = R.Entries(I).FullName();
    EXPECT_NE(Name[0], '/');
    EXPECT_EQ(Name.find("./"), std::string::npos) << Name;
  }
  EXPECT_EQ(R.Entries(0).FullName(), (Tree / "text.txt").string().substr(1));
}

TEST_F(ZipWriterTest, FilesThatCannotBeAddedAreReported) {
  // A name containing byte 0xFF, which never occurs in UTF-8 text.
  WriteText(Tree / "bad\xFFname", "x");
  WriteText(Tree / "huge", "");
  // 4294967296 bytes is one more than the largest value a 32-bit size field can hold.
  fs::resize_file(Tree / "huge", uint64_t{1} << 32);  // sparse: nothing is read
  const fs::path Archive = Dir / "r.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  base::TStringList L;
  L.Add((Tree / "bad\xFFname").string());
  L.Add((Tree / "huge").string());
  L.Add((Tree / "missing").string());
  L.Add((Tree / "text.txt").string());
  // The second text.txt duplicates the entry already at index 0, so it is skipped with
  // srNoOverwrite rather than added twice.
  L.Add((Tree / "text.txt").string());
  W.SetFilesList(L);
  std::vector<std::string> NotAdded;
  std::vector<std::string> Missing;
  int Skipped = 0;
  W.OnFileNotAdded = [&](base::TObject*, const std::string& Name, const std::string&) { NotAdded.push_back(Name); };
  W.OnNoSuchFile = [&](base::TObject*, const std::string& Name) { Missing.push_back(Name); };
  W.OnSkippingFile = [&](base::TObject*, zip::TSkipReason Reason, int Index) {
    EXPECT_EQ(Reason, zip::srNoOverwrite);
    EXPECT_EQ(Index, 0);
    ++Skipped;
  };
  // Of the five listed names, only the first text.txt goes in: two are reported as not added, one
  // as missing and one as skipped.
  EXPECT_EQ(W.ZipFiles(), 1);
  ASSERT_EQ(NotAdded.size(), 2u);
  EXPECT_EQ(NotAdded[0], (Tree / "bad\xFFname").string());
  EXPECT_EQ(NotAdded[1], (Tree / "huge").string());
  ASSERT_EQ(Missing.size(), 1u);
  EXPECT_EQ(Skipped, 1);
  EXPECT_EQ(Shell("unzip -t " + Quote(Archive)), 0);
}

// What the writer holds after a run is the archive it wrote, as a reader reads it.
void ExpectHeldAsWritten(const zip::TZipWriter& W, const fs::path& Archive) {
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  R.OpenZip();
  ASSERT_EQ(W.Count(), R.Count());
  for (int I = 0; I < R.Count(); ++I) {
    SCOPED_TRACE(R.Entries(I).FullName());
    EXPECT_EQ(W.Entries(I).FullName(), R.Entries(I).FullName());
    EXPECT_EQ(W.Entries(I).LocalHeaderOffset, R.Entries(I).LocalHeaderOffset);
    EXPECT_EQ(W.Entries(I).CompressedSize, R.Entries(I).CompressedSize);
    EXPECT_EQ(W.Entries(I).CRC32, R.Entries(I).CRC32);
  }
}

TEST_F(ZipWriterTest, AfterARunTheEntriesAreThoseJustWritten) {
  const fs::path Archive = Dir / "held.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  W.SetFilesList(TreeNames());
  ASSERT_EQ(W.ZipFiles(), 5);
  EXPECT_EQ(W.Count(), 5);
  ExpectHeldAsWritten(W, Archive);

  // An update: the old entries in place, the new file after them, in the sort asked for.
  WriteText(Tree / "added.txt", "one more");
  base::TStringList L;
  L.Add((Tree / "added.txt").string());
  W.SetFilesList(L);
  // The update adds one entry after the five kept ones, at index 5.
  ASSERT_EQ(W.ZipFiles(), 1);
  ExpectHeldAsWritten(W, Archive);
  EXPECT_EQ(W.Count(), 6);
  EXPECT_EQ(W.Entries(5).FullName(), "added.txt");

  // With name sorting, 0first.txt must come first, because its '0' sorts before every lowercase
  // letter, and the sort mode must stay set after the run.
  W.SetSortMode(zip::ByName);
  WriteText(Tree / "0first.txt", "sorts first");
  L.Clear();
  L.Add((Tree / "0first.txt").string());
  W.SetFilesList(L);
  ASSERT_EQ(W.ZipFiles(), 1);
  ASSERT_EQ(W.Count(), 7);
  EXPECT_EQ(W.Entries(0).FullName(), "0first.txt");
  EXPECT_EQ(W.SortMode(), zip::ByName);
}

TEST_F(ZipWriterTest, OnStartZipSeesTheOffsetItsHeaderGoesTo) {
  const fs::path Archive = Dir / "offsets.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  W.SetFilesList(TreeNames());
  std::vector<uint64_t> Seen;
  W.OnStartZip = [&](base::TObject*, const std::string&, zip::TZipHeaderInfo& Header, bool&) {
    // The offset this callback sees must equal where the reader later finds that entry's local
    // header.
    Seen.push_back(Header.LocalHeaderOffset);
  };
  ASSERT_EQ(W.ZipFiles(), 5);
  zip::TZipReader R;
  R.SetZipName(Archive.string());
  R.OpenZip();
  ASSERT_EQ(Seen.size(), 5u);
  for (int I = 0; I < R.Count(); ++I) EXPECT_EQ(Seen[I], R.Entries(I).LocalHeaderOffset) << R.Entries(I).FullName();
  // The second entry follows the first, so a nonzero offset shows the value is real rather than a
  // default zero.
  EXPECT_GT(Seen[1], 0u);
}

TEST_F(ZipWriterTest, OnlyRegularFilesAndFoldersAreAddedTheRestIsReportedUnopened) {
  const fs::path Fifo = Tree / "pipe";
  // A FIFO, a socket and a device stand for the kinds of entry that are neither a regular file nor
  // a folder.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
  const fs::path Socket = Tree / "socket";
  const int Listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Listening, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  // Address is zeroed, and strncpy copies at most one byte less than sun_path, so the path stays
  // terminated; bind then creates the socket file.
  std::strncpy(Address.sun_path, Socket.c_str(), sizeof Address.sun_path - 1);
  ASSERT_EQ(::bind(Listening, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  // A writer on the FIFO's other end notes whether the FIFO was opened for reading, and
  // lets such a reader go at once rather than block the test.
  std::atomic<bool> Released{false};
  std::atomic<bool> OpenedByTheRun{false};
  std::thread OtherEnd([&] {
    // Opening for writing blocks until some reader opens the FIFO. If that happens before Released
    // is set, only the writer under test can have opened it.
    const int Handle = ::open(Fifo.c_str(), O_WRONLY);
    if (!Released) OpenedByTheRun = true;
    if (Handle >= 0) ::close(Handle);
  });

  const fs::path Archive = Dir / "special.zip";
  zip::TZipWriter W;
  Setup(W, Archive);
  base::TStringList L;
  for (const fs::path& Name : {Fifo, Socket, fs::path("/dev/null"), Tree / "text.txt"}) L.Add(Name.string());
  W.SetFilesList(L);
  std::vector<std::pair<std::string, std::string>> NotAdded;
  W.OnFileNotAdded = [&](base::TObject*, const std::string& Name, const std::string& Reason) {
    NotAdded.emplace_back(Name, Reason);
  };
  const int Added = W.ZipFiles();

  Released = true;
  // A nonblocking open for reading releases the thread's blocked open, so join returns.
  const int Release = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);
  OtherEnd.join();
  ::close(Release);
  ::close(Listening);

  // Only text.txt is added; the three others are reported with their kind, and the FIFO was never
  // opened.
  EXPECT_EQ(Added, 1);
  EXPECT_FALSE(OpenedByTheRun);
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {Fifo.string(), "Not a regular file or folder: a FIFO"},
      {Socket.string(), "Not a regular file or folder: a socket"},
      {"/dev/null", "Not a regular file or folder: a device"}};
  EXPECT_EQ(NotAdded, Expected);
  ASSERT_EQ(W.Count(), 1);
  EXPECT_EQ(W.Entries(0).FullName(), "text.txt");
  EXPECT_EQ(Shell("unzip -t " + Quote(Archive)), 0);
}

}  // namespace
