// Extraction through TZipReader on archives made by the peers at test time:
// Info-ZIP zip at every level, with a password and streamed; the vectors of Python's
// own zipfile tests; and hostile archives written with Python's zipfile.
#include "install/zip/ZipReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/zip/ZipTestSupport.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadText;
using testsupport::WriteText;

// ASSERT_EQ inside a void helper only returns from the helper, so a failed command marks the test
// failed while the caller keeps running.
void Shell(const std::string& Command) { ASSERT_EQ(std::system(Command.c_str()), 0) << Command; }

// Python's zipfile writing entries: each (name, data, external attributes high 16 bits).
void PythonZip(const fs::path& Archive, const std::vector<std::tuple<std::string, std::string, unsigned>>& Entries) {
  // Names and data are put inside Python triple-quoted literals, so C++ strings that hold "\\"
  // reach Python as a single backslash.
  std::string Script = "import zipfile\nz = zipfile.ZipFile(r'''" + Archive.string() + "''', 'w', zipfile.ZIP_DEFLATED)\n";
  for (const auto& [Name, Data, Mode] : Entries) {
    Script += "i = zipfile.ZipInfo(" + std::string("'''") + Name + "''', (2020, 5, 17, 13, 45, 10))\n";
    // create_system 3 marks a Unix host, so the reader takes the high 16 bits of external_attr as
    // the entry's file mode.
    Script += "i.create_system = 3\ni.external_attr = " + std::to_string(Mode) + " << 16\n";
    Script += "i.compress_type = zipfile.ZIP_DEFLATED\nz.writestr(i, '''" + Data + "''')\n";
  }
  Script += "z.close()\n";
  // The script is kept beside the archive as "<archive>.py", which is why p.zip.py shows up in the
  // directory listings below.
  fs::path Py = Archive.string() + ".py";
  WriteText(Py, Script);
  Shell("python3 " + Py.string());
}

// Collects, for one UnZip run, its result and the names, messages, skip reasons and percentages
// reported by the reader's events.
struct TRun {
  int Result = 0;
  std::vector<std::string> Ended, Failed, BadCrc;
  std::vector<zip::TSkipReason> Skipped;
  std::vector<int> FilePercents;
};

// Sets up the reader to extract every entry, recreate folders and always overwrite. Configure runs
// after these defaults, so a test can override them or add handlers before UnZip.
TRun Extract(const fs::path& Archive, const fs::path& Dest, const std::string& Password = "",
             const std::function<void(zip::TZipReader&)>& Configure = nullptr) {
  TRun R;
  zip::TZipReader Z;
  Z.SetZipName(Archive.string());
  Z.SetDestDir(Dest.string());
  Z.SetDoAll(true);
  Z.SetRecreateDirs(true);
  Z.SetOverwriteMode(zip::TUZOverwriteMode::Always);
  Z.SetPassword(Password);
  Z.OnEndUnZip = [&](base::TObject*, int, const std::string& FName) { R.Ended.push_back(FName); };
  Z.OnEntryFailed = [&](base::TObject*, int, const std::string& M) { R.Failed.push_back(M); };
  // The bad-CRC event gives only an index, so the entry's full archive name is looked up through
  // Entries(I).
  Z.OnBadCRC = [&](base::TObject*, uint32_t, uint32_t, int I) { R.BadCrc.push_back(Z.Entries(I).FullName()); };
  Z.OnSkippingFile = [&](base::TObject*, zip::TSkipReason Reason, int) { R.Skipped.push_back(Reason); };
  Z.OnFilePercentDone = [&](base::TObject*, int P) { R.FilePercents.push_back(P); };
  if (Configure) Configure(Z);
  R.Result = Z.UnZip();
  return R;
}

// Every file below Root by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& Root) {
  // Only regular files are listed, keyed by path relative to Root. Empty folders do not show up,
  // so folder checks need is_directory.
  std::map<std::string, std::string> Files;
  for (const auto& E : fs::recursive_directory_iterator(Root))
    if (E.is_regular_file()) Files[fs::relative(E.path(), Root).string()] = ReadText(E.path());
  return Files;
}

// A source tree: text, a program (executable), generated binary, an empty file, a folder.
void MakeSource(const fs::path& Src) {
  std::string Text, Binary;
  // The line numbers cycle through 0..999, which gives repetitive, highly compressible text.
  for (int I = 0; I < 4000; ++I) Text += "line " + std::to_string(I * 7919 % 1000) + " of the frame list\n";
  uint32_t S = 1;
  for (int I = 0; I < 300000; ++I) {
    // A linear congruential step. Two bytes in three are its high byte (noisy), and every third
    // byte is I & 0xFF, so the binary is only partly compressible.
    S = S * 1103515245u + 12345u;
    Binary += static_cast<char>(I % 3 ? S >> 24 : I & 0xFF);
  }
  WriteText(Src / "text.txt", Text);
  WriteText(Src / "bin" / "data.bin", Binary);
  WriteText(Src / "bin" / "run.sh", "#!/bin/sh\necho run\n");
  // Mode 0755 lets the test check that the owner execute bit survives extraction.
  fs::permissions(Src / "bin" / "run.sh", fs::perms(0755));
  WriteText(Src / "empty", "");
  fs::create_directories(Src / "folder" / "inner");
}

TEST(Extract, InfoZipArchivesGiveTheSameBytesAsUnzip) {
  const testsupport::TTempFolder T("zip-extract-");
  MakeSource(T.Path() / "src");
  // An even second, which the two-second DOS time holds exactly.
  Shell("find " + (T.Path() / "src").string() + " -exec touch -d '2020-05-17 13:45:10' {} +");
  // Levels -0 (stored) through -9, plus encryption over deflate and over stored data.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"-0", ""}, {"-1", ""}, {"-2", ""}, {"-3", ""}, {"-4", ""}, {"-5", ""}, {"-6", ""},
      {"-7", ""}, {"-8", ""}, {"-9", ""}, {"-6 -P secret", "secret"}, {"-0 -P secret", "secret"}};
  for (const auto& [Options, Password] : Cases) {
    fs::path Archive = T.Path() / "a.zip", Ours = T.Path() / "ours", Peer = T.Path() / "peer";
    fs::remove_all(Ours);
    fs::remove_all(Peer);
    fs::remove(Archive);
    Shell("cd " + (T.Path() / "src").string() + " && zip -qr " + Options + " " + Archive.string() + " .");
    Shell("unzip -qq " + (Password.empty() ? "" : "-P " + Password) + " " + Archive.string() + " -d " + Peer.string());
    TRun R = Extract(Archive, Ours, Password);
    EXPECT_TRUE(R.Failed.empty()) << Options;
    // Four regular files are in the source. Folder entries do not raise OnEndUnZip, so only files
    // are counted here.
    EXPECT_EQ(R.Ended.size(), 4u) << Options;
    EXPECT_EQ(Tree(Ours), Tree(Peer)) << Options;
    EXPECT_TRUE(fs::is_directory(Ours / "folder" / "inner")) << Options;
    EXPECT_NE(fs::status(Ours / "bin" / "run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
    struct stat A, B;
    ASSERT_EQ(::stat((Ours / "text.txt").c_str(), &A), 0);
    ASSERT_EQ(::stat((Peer / "text.txt").c_str(), &B), 0);
    // Modification times must match what unzip set from the same DOS time stamp.
    EXPECT_EQ(A.st_mtime, B.st_mtime) << Options;
  }
}

TEST(Extract, StreamedArchivesWithDataDescriptors) {
  const testsupport::TTempFolder T("zip-extract-");
  MakeSource(T.Path() / "src");
  // Written to a pipe, zip cannot seek back: every entry carries a data descriptor.
  Shell("cd " + (T.Path() / "src").string() + " && zip -qr - . | cat > " + (T.Path() / "s.zip").string());
  // zip names data read from stdin "-", so the extracted file is out2/"-".
  Shell("cat " + (T.Path() / "src" / "text.txt").string() + " | zip -q -P pw - - > " + (T.Path() / "p.zip").string());
  TRun R = Extract(T.Path() / "s.zip", T.Path() / "out");
  EXPECT_TRUE(R.Failed.empty());
  EXPECT_EQ(Tree(T.Path() / "out"), Tree(T.Path() / "src"));
  R = Extract(T.Path() / "p.zip", T.Path() / "out2", "pw");
  EXPECT_TRUE(R.Failed.empty());
  EXPECT_EQ(ReadText(T.Path() / "out2" / "-"), ReadText(T.Path() / "src" / "text.txt"));
}

TEST(Extract, ArchiveBehindAProgramStub) {
  const testsupport::TTempFolder T("zip-extract-");
  MakeSource(T.Path() / "src");
  Shell("cd " + (T.Path() / "src").string() + " && zip -qr ../plain.zip . && cd .. && head -c 3000 /bin/true > stub && "
        "cat stub plain.zip > sfx.zip");
  TRun R = Extract(T.Path() / "sfx.zip", T.Path() / "out");
  EXPECT_EQ(R.Failed, std::vector<std::string>{});
  // Seven entries: four files plus the folders bin/, folder/ and folder/inner/. Folder entries
  // count in UnZip's result.
  EXPECT_EQ(R.Result, 7);
  EXPECT_EQ(Tree(T.Path() / "out"), Tree(T.Path() / "src"));
}

TEST(Extract, PythonZipfileVectors) {
  const testsupport::TTempFolder T("zip-extract-");
  // ANIMORA_TEST_DATA must be set; std::string cannot be built from a null getenv result.
  Shell("python3 " + std::string(std::getenv("ANIMORA_TEST_DATA")) + "/../zip/python_vectors.py " + T.Path().string());
  for (const char* Name : {"stored_bad_crc.zip", "deflate_bad_crc.zip"}) {
    fs::path Out = T.Path() / (std::string(Name) + ".out");
    TRun R = Extract(T.Path() / Name, Out);
    // A CRC mismatch counts as no extraction, raises OnBadCRC with the entry name and leaves no
    // partial file in the destination.
    EXPECT_EQ(R.Result, 0) << Name;
    EXPECT_EQ(R.BadCrc, std::vector<std::string>{"afile"}) << Name;
    EXPECT_TRUE(R.Ended.empty()) << Name;
    EXPECT_TRUE(fs::is_empty(Out)) << Name;
  }
  TRun R = Extract(T.Path() / "crypt_text.zip", T.Path() / "text", "python");
  EXPECT_EQ(R.Result, 1);
  EXPECT_EQ(ReadText(T.Path() / "text" / "test.txt"), "zipfile.py encryption test");
  R = Extract(T.Path() / "crypt_zero.zip", T.Path() / "zero", "12345");
  EXPECT_EQ(ReadText(T.Path() / "zero" / "zero"), std::string(512, '\0'));
  R = Extract(T.Path() / "crypt_zero.zip", T.Path() / "wrong", "perl");
  EXPECT_EQ(R.Result, 0);
  // A wrong password is a skip with srBadPassword, not a failure, and writes nothing.
  EXPECT_EQ(R.Skipped, std::vector<zip::TSkipReason>{zip::srBadPassword});
  EXPECT_TRUE(fs::is_empty(T.Path() / "wrong"));
  // Two directory entries for one local header: the directory is refused.
  EXPECT_THROW(Extract(T.Path() / "full_overlap.zip", T.Path() / "full"), base::Exception);
  // An entry whose data holds the next entry's header is refused; the inner one extracts.
  R = Extract(T.Path() / "quoted_overlap.zip", T.Path() / "quoted");
  // One entry is refused and the inner entry b, 1033 bytes, is the only file written.
  EXPECT_EQ(R.Result, 1);
  EXPECT_EQ(R.Failed.size(), 1u);
  EXPECT_EQ(Tree(T.Path() / "quoted").size(), 1u);
  EXPECT_EQ(ReadText(T.Path() / "quoted" / "b").size(), 1033u);
}

TEST(Extract, OverlapBombIsRefused) {
  // Fifield's construction: each entry's stored data is the next entry's local header
  // and data, so every entry covers the kernel again.
  const testsupport::TTempFolder T("zip-extract-");
  // Each outer entry is stored (method 0) and holds the next entry's local header plus body. Only
  // the innermost entry, f4, is deflated. Every CRC and size is computed over the wrapped body, so
  // each entry checks out by itself, and only overlap detection can refuse the outer four.
  std::string Script = R"(import struct, sys, zlib
kernel = b'A' * 100000
data = zlib.compressobj(9, zlib.DEFLATED, -15).compress(kernel)
c = zlib.compressobj(9, zlib.DEFLATED, -15); data = c.compress(kernel) + c.flush()
names = [b'f%d' % i for i in range(5)]
body = data; crc = zlib.crc32(kernel); size = len(kernel)
entries = []
for i, n in enumerate(reversed(names)):
    entries.insert(0, (n, body, crc, size, 8 if i == 0 else 0))
    local = struct.pack('<IHHHIIIIHH', 0x04034b50, 20, 0, entries[0][4], 0, crc, len(body), size, len(n), 0) + n
    body = local + body
    crc = zlib.crc32(body); size = len(body)
out = b''; central = b''; offset = 0
for n, b, crc, size, method in entries:
    local = struct.pack('<IHHHIIIIHH', 0x04034b50, 20, 0, method, 0, crc, len(b), size, len(n), 0) + n
    central += struct.pack('<IHHHHIIIIHHHHHII', 0x02014b50, 20, 20, 0, method, 0, crc, len(b), size, len(n), 0, 0, 0, 0, 0, offset) + n
    if offset == 0: out = local + b
    offset += len(local)
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
open(sys.argv[1], 'wb').write(out + central + end)
)";
  WriteText(T.Path() / "bomb.py", Script);
  Shell("python3 " + (T.Path() / "bomb.py").string() + " " + (T.Path() / "bomb.zip").string());
  TRun R = Extract(T.Path() / "bomb.zip", T.Path() / "out");
  // Only the innermost entry stands alone.
  EXPECT_EQ(R.Result, 1);
  EXPECT_EQ(R.Failed.size(), 4u);
  // Only f4, the 100000 'A' bytes, reaches the disk.
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"f4", std::string(100000, 'A')}}));
}

TEST(Extract, PathsNeverLeaveTheDestination) {
  const testsupport::TTempFolder T("zip-extract-");
  fs::create_directories(T.Path() / "dest");
  fs::create_directories(T.Path() / "outside");
  // dest/link points to a sibling folder, so an entry written through it would leave dest.
  fs::create_directory_symlink(T.Path() / "outside", T.Path() / "dest" / "link");
  PythonZip(T.Path() / "p.zip", {{"../evil.txt", "x", 0644},
                               {"/abs.txt", "x", 0644},
                               {"C:/drive.txt", "x", 0644},
                               {"sub\\\\..\\\\..\\\\back.txt", "x", 0644},
                               {"link/through.txt", "x", 0644},
                               {"./dot/./ok.txt", "ok", 0644}});
  TRun R = Extract(T.Path() / "p.zip", T.Path() / "dest");
  EXPECT_EQ(R.Result, 1);
  // Five of the six names are refused. "./dot/./ok.txt" is normalised to dot/ok.txt and extracts.
  EXPECT_EQ(R.Failed.size(), 5u);
  EXPECT_EQ(ReadText(T.Path() / "dest" / "dot" / "ok.txt"), "ok");
  EXPECT_TRUE(fs::is_empty(T.Path() / "outside"));
  std::vector<std::string> Top;
  for (const auto& E : fs::directory_iterator(T.Path())) Top.push_back(E.path().filename().string());
  std::sort(Top.begin(), Top.end());
  // The listing of the temporary root proves that no entry landed beside dest.
  EXPECT_EQ(Top, (std::vector<std::string>{"dest", "outside", "p.zip", "p.zip.py"}));
}

TEST(Extract, BackslashSeparatesFoldersAsSlashDoes) {
  // Python's zipfile wrote "d1\same.txt", "d2\same.txt" and "x/y\z.txt".
  const fs::path Archive = fs::path(std::getenv("ANIMORA_TEST_DATA")) / "zip" / "backslash-names.zip";
  struct TCase {
    std::string RootDir;
    std::map<std::string, std::string> Files;
  };
  // With RootDir "X\Y", the test expects the stored x/y/z.txt to land as z.txt. So the root is
  // matched despite the case and the backslash, while d1 and d2 still extract under their own
  // paths.
  const TCase Cases[] = {
      {"", {{"d1/same.txt", "ONE"}, {"d2/same.txt", "TWO"}, {"x/y/z.txt", "Z"}}},
      {"X\\Y", {{"d1/same.txt", "ONE"}, {"d2/same.txt", "TWO"}, {"z.txt", "Z"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.RootDir);
    const testsupport::TTempFolder T("zip-extract-");
    TRun R = Extract(Archive, T.Path(), "", [&](zip::TZipReader& Z) { Z.SetRootDir(C.RootDir); });
    EXPECT_EQ(R.Result, 3);
    EXPECT_TRUE(R.Failed.empty());
    EXPECT_EQ(Tree(T.Path()), C.Files);
    std::vector<std::string> Ended;
    // Ended holds full destination paths. They are built here in the map's sorted order, which
    // matches the archive's entry order for these names.
    for (const auto& [Name, Data] : C.Files) Ended.push_back((T.Path() / Name).string());
    EXPECT_EQ(R.Ended, Ended);
  }
  // A folder entry stored with "\" is a folder entry.
  const testsupport::TTempFolder T("zip-extract-");
  // Mode 040755 marks "e\" as a folder entry. The result of 2 counts the folder and the file.
  PythonZip(T.Path() / "f.zip", {{"e\\\\", "", 040755}, {"e\\\\f.txt", "f", 0644}});
  TRun R = Extract(T.Path() / "f.zip", T.Path() / "out");
  EXPECT_EQ(R.Result, 2);
  EXPECT_TRUE(R.Failed.empty());
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"e/f.txt", "f"}}));
}

TEST(Extract, NamesFromUnixHostsAndUnicodePathFieldsAreTheirUtf8Names) {
  const fs::path Data = fs::path(std::getenv("ANIMORA_TEST_DATA")) / "zip";
  const testsupport::TTempFolder T("zip-extract-");
  // Info-ZIP zip on this system stores a Unix name's bytes without the UTF-8 flag;
  // unicode-path-field.zip stores "Arger EUR.txt" with a Unicode Path block.
  WriteText(T.Path() / "src" / "u" / "caf\xC3\xA9.txt", "c");
  // The name's bytes are the UTF-8 bytes written above, stored without the UTF-8 flag.
  Shell("cd " + (T.Path() / "src").string() + " && zip -qr ../u.zip u");
  struct TCase {
    fs::path Archive;
    std::map<std::string, std::string> Files;
  };
  const TCase Cases[] = {
      {T.Path() / "u.zip", {{"u/caf\xC3\xA9.txt", "c"}}},
      {Data / "unix-utf8-names.zip", {{"u/caf\xC3\xA9.txt", "x\n"}, {"u/na\xC3\xAFve/\xC3\x84rger \xE2\x82\xAC.txt", "y\n"}}},
      {Data / "unicode-path-field.zip", {{"\xC3\x84rger \xE2\x82\xAC.txt", "z\n"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Archive);
    fs::remove_all(T.Path() / "out");
    TRun R = Extract(C.Archive, T.Path() / "out");
    EXPECT_TRUE(R.Failed.empty());
    EXPECT_EQ(Tree(T.Path() / "out"), C.Files);
  }

  // The name checks see the name the block gives, not the stored one.
  WriteText(T.Path() / "p.py",
            "import sys, zipfile, zlib, struct\n"
            "def block(stored, name):\n"
            "  u = b'\\x01' + struct.pack('<I', zlib.crc32(stored)) + name\n"
            "  return struct.pack('<HH', 0x7075, len(u)) + u\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "  for stored, name in [(b'up.txt', b'../up.txt'), (b'bell.txt', b'be\\x07ll.txt'), (b'ok.txt', b'fine.txt')]:\n"
            "    i = zipfile.ZipInfo(stored.decode())\n"
            "    i.extra = block(stored, name)\n"
            "    z.writestr(i, 'x')\n");
  Shell("python3 " + (T.Path() / "p.py").string() + " " + (T.Path() / "p.zip").string());
  TRun R = Extract(T.Path() / "p.zip", T.Path() / "checked");
  // Control bytes in failure messages are shown as \xNN escapes.
  EXPECT_EQ(R.Failed, (std::vector<std::string>{"../up.txt: refused, the path leaves the destination folder",
                                                "be\\x07ll.txt: refused, the name holds a control byte"}));
  EXPECT_EQ(Tree(T.Path() / "checked"), (std::map<std::string, std::string>{{"fine.txt", "x"}}));
}

TEST(Extract, NamesWithControlBytesAreRefused) {
  // Past the NUL the file system sees "..", which the path check never saw.
  const testsupport::TTempFolder T("zip-extract-");
  ziptest::TArchiveBuilder B;
  using namespace std::string_literals;
  // The s suffix keeps the bytes after each embedded NUL in the std::string name.
  B.Entries = {{"..\0/..\0/..\0/climbed.txt"s, "up", "", "", false},
               {"nul\0.txt"s, "n", "", "", false},
               {"tab\tname.txt", "t", "", "", false},
               {"folder\x1F/x.txt", "u", "", "", false},
               {"good.txt", "good", "", "", false}};
  WriteText(T.Path() / "c.zip", B.Build());
  // The destination is nested three deep so the three ".." segments would have room to climb
  // inside T, where the listing below would catch them.
  const fs::path Dest = T.Path() / "a" / "b" / "dest";
  TRun R = Extract(T.Path() / "c.zip", Dest);
  EXPECT_EQ(R.Result, 1);
  EXPECT_EQ(R.Failed, (std::vector<std::string>{
                          "..\\x00/..\\x00/..\\x00/climbed.txt: refused, the name holds a control byte",
                          "nul\\x00.txt: refused, the name holds a control byte",
                          "tab\\x09name.txt: refused, the name holds a control byte",
                          "folder\\x1F/x.txt: refused, the name holds a control byte"}));
  std::vector<std::string> Paths;
  // Walks all of T, not only Dest, so a file climbing above Dest would appear in the list.
  for (const auto& E : fs::recursive_directory_iterator(T.Path())) Paths.push_back(fs::relative(E.path(), T.Path()));
  std::sort(Paths.begin(), Paths.end());
  EXPECT_EQ(Paths, (std::vector<std::string>{"a", "a/b", "a/b/dest", "a/b/dest/good.txt", "c.zip"}));
  EXPECT_EQ(ReadText(Dest / "good.txt"), "good");
}

TEST(Extract, AnEmptyNameIsRefusedAsEmpty) {
  const testsupport::TTempFolder T("zip-extract-");
  ziptest::TArchiveBuilder B;
  B.Entries = {{"", "nameless", "", "", false}, {"good.txt", "good", "", "", false}};
  WriteText(T.Path() / "e.zip", B.Build());
  TRun R = Extract(T.Path() / "e.zip", T.Path() / "out");
  EXPECT_EQ(R.Result, 1);
  // An empty name gives a message with no name prefix, and the next entry still extracts.
  EXPECT_EQ(R.Failed, std::vector<std::string>{"refused, an entry's name is empty"});
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"good.txt", "good"}}));
}

TEST(Extract, StoredPermissionBitsAreAppliedWithoutTheUmask) {
  const testsupport::TTempFolder T("zip-extract-");
  PythonZip(T.Path() / "m.zip", {{"setuid", "#!/bin/sh\n", 0104755},
                               {"symlink", "/etc/passwd", 0120777},
                               {"private", "p", 0600},
                               {"shared", "s", 0666},
                               {"group", "g", 0775},
                               {"ro/", "", 040555},
                               {"ro/in.txt", "i", 0644},
                               {"open/", "", 041777}});
  // umask 022 would turn 0666 into 0644 and 0775 into 0755, so the expected modes prove that the
  // umask is not applied. The old mask is restored right after.
  mode_t Mask = ::umask(022);
  TRun R = Extract(T.Path() / "m.zip", T.Path() / "out");
  ::umask(Mask);
  // All eight entries count, including the two folders and the symlink-typed entry.
  EXPECT_EQ(R.Result, 8);
  EXPECT_TRUE(R.Failed.empty());
  const std::map<std::string, mode_t> Modes = {{"setuid", 0755}, {"private", 0600}, {"shared", 0666},   {"group", 0775},
                                               {"ro", 0555},     {"ro/in.txt", 0644}, {"open", 0777}, {"symlink", 0777}};
  for (const auto& [Name, Mode] : Modes) {
    struct stat S;
    ASSERT_EQ(::lstat((T.Path() / "out" / Name).c_str(), &S), 0) << Name;
    EXPECT_EQ(S.st_mode & 07777, Mode) << Name;
  }
  struct stat S;
  ASSERT_EQ(::lstat((T.Path() / "out" / "symlink").c_str(), &S), 0);
  // The symlink-typed entry is written as a regular file holding the target text, so no link to
  // /etc/passwd is made.
  EXPECT_TRUE(S_ISREG(S.st_mode));
  EXPECT_EQ(ReadText(T.Path() / "out" / "symlink"), "/etc/passwd");
  EXPECT_EQ(ReadText(T.Path() / "out" / "ro" / "in.txt"), "i");
  // Gives ro write permission back so the temporary folder can delete ro/in.txt when it is cleaned
  // up.
  fs::permissions(T.Path() / "out" / "ro", fs::perms(0755));
}

TEST(Extract, AFolderThatCannotBeMadeIsNamed) {
  const testsupport::TTempFolder T("zip-extract-");
  PythonZip(T.Path() / "f.zip", {{"x/f", "1", 0644}, {"l/", "", 040755}, {"l/f", "2", 0644}, {"ok/g", "3", 0644}});
  // A file where a folder goes, and a link to a file.
  const fs::path Out = T.Path() / "out";
  WriteText(Out / "x", "file");
  WriteText(T.Path() / "target", "t");
  // out/x is a file and out/l is a symlink to a file, so neither can serve as a folder.
  fs::create_symlink(T.Path() / "target", Out / "l");
  TRun R = Extract(T.Path() / "f.zip", Out);
  // Both refusals name the folder and the system error. The later entry ok/g still extracts.
  EXPECT_EQ(R.Failed, (std::vector<std::string>{"x/f: cannot make the folder " + Out.string() + "/x: Not a directory",
                                                "l/: cannot make the folder " + Out.string() + "/l: Not a directory",
                                                "l/f: cannot make the folder " + Out.string() + "/l: Not a directory"}));
  EXPECT_EQ(ReadText(Out / "ok" / "g"), "3");
  // The link's target file is left unchanged.
  EXPECT_EQ(ReadText(T.Path() / "target"), "t");
}

TEST(Extract, AnExistingFileSurvivesAFailureAndASkip) {
  const testsupport::TTempFolder T("zip-extract-");
  Shell("python3 " + std::string(std::getenv("ANIMORA_TEST_DATA")) + "/../zip/python_vectors.py " + T.Path().string());
  WriteText(T.Path() / "out" / "afile", "old");
  TRun R = Extract(T.Path() / "stored_bad_crc.zip", T.Path() / "out");
  // A bad CRC leaves the existing afile untouched and counts zero.
  EXPECT_EQ(R.Result, 0);
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"afile", "old"}}));
  PythonZip(T.Path() / "good.zip", {{"afile", "new", 0644}});
  R = Extract(T.Path() / "good.zip", T.Path() / "out", "", [](zip::TZipReader& Z) {
    // Skipping in OnStartUnZip also leaves the old file in place.
    Z.OnStartUnZip = [](base::TObject*, int, const std::string&, bool& Skip) { Skip = true; };
  });
  EXPECT_TRUE(R.Ended.empty());
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"afile", "old"}}));
  R = Extract(T.Path() / "good.zip", T.Path() / "out", "", [](zip::TZipReader& Z) {
    Z.SetOverwriteMode(zip::TUZOverwriteMode::Never);
  });
  EXPECT_EQ(R.Result, 0);
  // With overwrite mode Never, an existing file is a srNoOverwrite skip, and the result stays 0.
  EXPECT_EQ(R.Skipped, std::vector<zip::TSkipReason>{zip::srNoOverwrite});
  R = Extract(T.Path() / "good.zip", T.Path() / "out");
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"afile", "new"}}));
}

TEST(Extract, AnEntryNeverWritesOverAPathAnEarlierEntryOfTheRunWrote) {
  const testsupport::TTempFolder T("zip-extract-");
  // "d\\x" reaches Python as "d\x", which the reader normalises to d/x before the later "d/x"
  // entry.
  PythonZip(T.Path() / "dup.zip", {{"dup.txt", "first", 0644},
                                 {"d\\\\x", "backslash", 0644},
                                 {"dup.txt", "second", 0644},
                                 {"d/x", "slash", 0644},
                                 {"d", "a file where a folder was made", 0644},
                                 {"before.txt", "new", 0644}});
  // A file that was there before the run is replaced.
  WriteText(T.Path() / "out" / "before.txt", "old");
  TRun R = Extract(T.Path() / "dup.zip", T.Path() / "out");
  // Three entries extract: dup.txt, d\x and before.txt. The second dup.txt, the slash form d/x,
  // and the file d (where a folder was already made) are refused.
  EXPECT_EQ(R.Result, 3);
  EXPECT_EQ(R.Failed, (std::vector<std::string>{"dup.txt: refused, an earlier entry of the archive has the same path",
                                                "d/x: refused, an earlier entry of the archive has the same path",
                                                "d: refused, an earlier entry of the archive has the same path"}));
  EXPECT_EQ(Tree(T.Path() / "out"),
            (std::map<std::string, std::string>{{"dup.txt", "first"}, {"d/x", "backslash"}, {"before.txt", "new"}}));
  // The next run is a new run: it replaces what the last one wrote.
  R = Extract(T.Path() / "dup.zip", T.Path() / "out");
  // Paths written by a previous run do not block this run, so the same three extract again.
  EXPECT_EQ(R.Result, 3);
}

TEST(Extract, TheResultCountsTheEntriesExtracted) {
  const testsupport::TTempFolder T("zip-extract-");
  PythonZip(T.Path() / "three.zip", {{"a", "1", 0644}, {"b", "2", 0644}, {"c", "3", 0644}});
  struct TCase {
    const char* What;
    std::function<void(zip::TZipReader&)> Configure;
    int Result;
    std::vector<std::string> Files;
  };
  const TCase Cases[] = {
      {"all", nullptr, 3, {"a", "b", "c"}},
      {"stopped before the first entry",
       [](zip::TZipReader& Z) { Z.OnStartUnZipInfo = [](base::TObject*, int, int64_t, bool& StopNow) { StopNow = true; }; },
       0, {}},
      {"one skipped when it starts",
       [](zip::TZipReader& Z) {
         // Filename(I) gives the entry's archive name. Z is captured by reference and lives
         // through UnZip inside Extract.
         Z.OnStartUnZip = [&Z](base::TObject*, int I, const std::string&, bool& Skip) { Skip = Z.Filename(I) == "b"; };
       },
       2, {"a", "c"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const fs::path Out = T.Path() / "out";
    fs::remove_all(Out);
    TRun R = Extract(T.Path() / "three.zip", Out, "", C.Configure);
    EXPECT_EQ(R.Result, C.Result);
    std::vector<std::string> Files;
    for (const auto& [Name, Data] : Tree(Out)) Files.push_back(Name);
    EXPECT_EQ(Files, C.Files);
  }
}

TEST(Extract, EventsNameTheDestinationFolderFolderAndName) {
  const testsupport::TTempFolder T("zip-extract-");
  PythonZip(T.Path() / "n.zip", {{"d/", "", 040755}, {"d/x.txt", "x", 0644}, {"top.txt", "top", 0644}});
  const std::string Out = (T.Path() / "out").string();
  std::vector<std::string> Started, Opened;
  auto Record = [&](zip::TZipReader& Z) {
    Z.OnStartUnZip = [&](base::TObject*, int, const std::string& FName, bool&) { Started.push_back(FName); };
    Z.OnEndUnZip = [&](base::TObject*, int, const std::string& FName) { Opened.push_back(ReadText(FName)); };
  };
  TRun R = Extract(T.Path() / "n.zip", Out, "", Record);
  // OnStartUnZip gets full destination paths, including the folder d/ with its trailing slash.
  EXPECT_EQ(Started, (std::vector<std::string>{Out + "/d/", Out + "/d/x.txt", Out + "/top.txt"}));
  // OnEndUnZip fires only for files, and only after each file is complete enough to read back.
  EXPECT_EQ(Opened, (std::vector<std::string>{"x", "top"}));

  // The handler may give another name below the destination, never one outside it.
  struct TCase {
    std::string Answer;
    std::vector<std::string> Failed;
  };
  // "//" and "/./" inside the destination are accepted as the same folder. A ".." that climbs out,
  // or a path beside the destination, is refused with the answered name.
  const TCase Cases[] = {{Out + "/d/renamed.txt", {}},
                         {Out + "//twice.txt", {}},
                         {Out + "/d/.//./thrice.txt", {}},
                         {Out + "//../elsewhere.txt", {Out + "//../elsewhere.txt: refused, the path leaves the destination folder"}},
                         {(T.Path() / "elsewhere.txt").string(),
                          {(T.Path() / "elsewhere.txt").string() + ": refused, the path leaves the destination folder"}}};
  for (const TCase& C : Cases) {
    std::vector<std::string> Asked;
    R = Extract(T.Path() / "n.zip", Out, "", [&](zip::TZipReader& Z) {
      // Prompt mode asks only about files that already exist from the first run, so the folder d/
      // never reaches the handler.
      Z.SetOverwriteMode(zip::TUZOverwriteMode::Prompt);
      Z.OnPromptForOverwrite = [&](base::TObject*, bool& OverWriteIt, int I, std::string& FName) {
        Asked.push_back(FName);
        OverWriteIt = true;
        if (Z.Filename(I) == "d/x.txt") FName = C.Answer;
      };
    });
    EXPECT_EQ(Asked, (std::vector<std::string>{Out + "/d/x.txt", Out + "/top.txt"}));
    EXPECT_EQ(R.Failed, C.Failed);
  }
  // Each accepted answer wrote the entry's data under the new name, normalised below Out.
  for (const char* Renamed : {"/d/renamed.txt", "/twice.txt", "/d/thrice.txt"}) EXPECT_EQ(ReadText(Out + Renamed), "x");
  EXPECT_FALSE(fs::exists(T.Path() / "elsewhere.txt"));
}

TEST(Extract, ProgressPerOutputChunk) {
  const testsupport::TTempFolder T("zip-extract-");
  WriteText(T.Path() / "src" / "a", std::string(16000, 'a'));
  WriteText(T.Path() / "src" / "b", std::string(40000, 'b'));
  Shell("cd " + (T.Path() / "src").string() + " && zip -q -0 ../a.zip a && zip -q -9 ../b.zip b");
  EXPECT_EQ(Extract(T.Path() / "a.zip", T.Path() / "out").FilePercents, std::vector<int>{100});
  // The 16000 stored bytes report 100 once. The 40000 deflated bytes report 40, 80 and 100,
  // consistent with a report after every 16000 output bytes and at the end.
  EXPECT_EQ(Extract(T.Path() / "b.zip", T.Path() / "out").FilePercents, (std::vector<int>{40, 80, 100}));
}

TEST(Extract, TruncatedEntryRaisesAndLeavesNoFile) {
  const testsupport::TTempFolder T("zip-extract-");
  MakeSource(T.Path() / "src");
  Shell("cd " + (T.Path() / "src").string() + " && zip -q -0 ../t.zip text.txt bin/data.bin");
  // Cut inside the second entry's data: the end record and the directory are gone.
  fs::resize_file(T.Path() / "t.zip", ReadText(T.Path() / "src" / "text.txt").size() + 30 + 8 + 30 + 12 + 1000);
  EXPECT_THROW(Extract(T.Path() / "t.zip", T.Path() / "out", "",
                       [](zip::TZipReader& Z) { Z.SetIncompleteZipMode(zip::izAssumeBad); }),
               zip::EFatalUnzipError);
  // The complete first entry is kept, and no partial data.bin is left after the fatal error.
  EXPECT_EQ(Tree(T.Path() / "out"), (std::map<std::string, std::string>{{"text.txt", ReadText(T.Path() / "src" / "text.txt")}}));
}

}  // namespace
