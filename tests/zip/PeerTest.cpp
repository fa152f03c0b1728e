// Archives written at test time by Info-ZIP zip and Python's zipfile list with
// `ziptool list` exactly as zipfile's infolist() gives them (method, sizes, CRC, name).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "install/zip/ZipReader.h"
#include "tests/support/Shell.h"
#include "tests/zip/ZipTestSupport.h"

namespace {

using testsupport::Shell;
using testsupport::TRun;

// zipfile reads every name without the UTF-8 flag as code page 437; a name that a
// host other than DOS, OS/2 or Windows wrote is taken as UTF-8 when it is, as unzip does.
const std::string ZipfileList =
    "python3 -c 'import sys, zipfile\n"
    "def name(i):\n"
    "  if i.flag_bits & 0x800 or i.create_system in (0, 6, 10, 14): return i.filename\n"
    "  try: return i.filename.encode(\"cp437\").decode()\n"
    "  except ValueError: return i.filename\n"
    "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
    "  sys.stdout.buffer.write((\"%d %d %d %08x %s\\n\" % (i.compress_type, i.compress_size, i.file_size, "
    "i.CRC, name(i))).encode())' ";

std::string Ziptool(const std::string& Arguments) { return std::string(ZIPTOOL_PATH) + " " + Arguments; }

// Each test gets a fresh temporary folder, which SetUp fills with the inputs every case zips: a
// one-line text, a folder tree with a 3000-line file and an empty file, 200000 random bytes that
// do not compress, and a 100000-line text large enough to span volumes.
class ZipPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    Make("printf 'hello\\n' > a.txt && mkdir -p d/e && seq 3000 > d/n.txt && printf '' > d/e/empty && "
         "head -c 200000 /dev/urandom > r.bin && seq 100000 > big.txt");
  }
  // The braces group the whole command chain, so the redirect silences every command in it and the
  // exit status is that of the group. A nonzero status fails the test and prints the commands.
  // Being a fatal assertion inside a helper, it only returns from Make, so the caller goes on.
  void Make(const std::string& Commands) {
    ASSERT_EQ(Shell("cd " + Temp.Path + " && { " + Commands + "; } >/dev/null 2>&1").Status, 0) << Commands;
  }
  // No separator is added, so the name lands inside the folder only when Temp.Path ends with one.
  std::string At(const std::string& Name) const { return Temp.Path + Name; }
  ziptest::TTempFolder Temp;
};

TEST_F(ZipPeers, InfoZipAndPythonArchivesListAsZipfileListsThem) {
  struct TCase {
    const char* Archive;
    const char* Make;
    // Needed for split.zip: its listing is compared with the joined copy that zip -s 0 writes, not
    // with the split set itself.
    const char* Reference;  // the archive zipfile lists, when another one
  };
  // One case per writer feature: stored and deflated entries, no directory entries (-D), archive
  // and entry comments, traditional encryption, output piped so zip cannot seek back, an entry
  // read from standard input, a split set, and Python archives with non-ASCII, backslash and colon
  // names plus a folder entry.
  const TCase Cases[] = {
      {"stored.zip", "zip -q0 -r stored.zip a.txt d", nullptr},
      {"deflated.zip", "zip -q9 -r deflated.zip a.txt d big.txt r.bin", nullptr},
      {"nodirs.zip", "zip -qD -r nodirs.zip d a.txt", nullptr},
      {"comments.zip", "printf 'archive note\\n' | zip -qz comments.zip a.txt && printf 'entry note\\n' | zip -qc comments.zip a.txt", nullptr},
      {"encrypted.zip", "zip -qP secret encrypted.zip a.txt big.txt", nullptr},
      {"streamed.zip", "zip -q - a.txt d/n.txt big.txt | cat > streamed.zip", nullptr},
      {"stdin.zip", "seq 500 | zip -q - - > stdin.zip", nullptr},
      {"split.zip", "zip -q -s 64k split.zip r.bin big.txt && zip -q -s 0 split.zip --out joined.zip", "joined.zip"},
      {"python.zip",
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"python.zip\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
       "  z.writestr(\"caf\\u00e9/\\u65e5\\u672c.txt\", \"x\" * 500)\n"
       "  z.writestr(\"plain.txt\", \"y\")\n"
       "  z.writestr(\"back\\\\slash:colon\", \"z\")\n"
       "  z.mkdir(\"folder\") if hasattr(z, \"mkdir\") else z.writestr(\"folder/\", \"\")'",
       nullptr},
      {"pystored.zip",
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"pystored.zip\", \"w\") as z:\n"
       "  z.write(\"big.txt\")\n"
       "  z.comment = b\"python comment\"'",
       nullptr},
  };
  // Archives accumulate in the one folder; each case builds its own before both tools list it.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Archive);
    Make(C.Make);
    const TRun Ours = Shell(Ziptool("list " + At(C.Archive)));
    const TRun Theirs = Shell(ZipfileList + At(C.Reference ? C.Reference : C.Archive));
    // A zipfile failure would make the comparison meaningless, so it stops the loop instead of
    // reporting a mismatch.
    ASSERT_EQ(Theirs.Status, 0);
    EXPECT_EQ(Ours.Status, 0);
    // Keeps two equally empty outputs, from two failed runs, from passing the comparison.
    EXPECT_FALSE(Ours.Out.empty());
    EXPECT_EQ(Ours.Out, Theirs.Out);
  }
}

TEST_F(ZipPeers, SplitArchiveOpensFromItsLastVolumeOrItsStem) {
  // The joined copy gives the expected listing before the volumes are renamed.
  Make("zip -q -s 64k sp.zip r.bin big.txt && zip -q -s 0 sp.zip --out joined.zip");
  const std::string Expected = Shell(ZipfileList + At("joined.zip")).Out;
  // Block files named STEM.NNN: ARCHIVE is missing, the highest one is opened.
  Make("for f in sp.z0*; do n=${f#sp.z}; mv $f blocks.0$n; done && n=$(ls blocks.* | wc -l) && "
       "mv sp.zip blocks.$(printf %03d $((n + 1)))");
  // blocks.zip does not exist; the reader must fall back to the STEM.NNN block files. In the
  // renaming, sp.z01 becomes blocks.001, and sp.zip takes the next number, so the highest block
  // holds the end record.
  const TRun Blocks = Shell(Ziptool("list " + At("blocks.zip")));
  EXPECT_EQ(Blocks.Status, 0);
  EXPECT_EQ(Blocks.Out, Expected);
  // Without the volume that holds the end record the highest one left is no archive.
  Make("rm $(ls blocks.* | tail -1)");
  // Stderr is merged into the output so that the refusal message can be searched for.
  const TRun Missing = Shell(Ziptool("list " + At("blocks.zip") + " 2>&1"));
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_NE(Missing.Out.find("Incomplete Zip File"), std::string::npos) << Missing.Out;
}

TEST_F(ZipPeers, AMissingVolumeIsNamedAndAnEndRecordNamingDiskOneIsRead) {
  // sp.z02 is left out of m/ on purpose; the copy's errors for unmatched globs are discarded, and
  // the ';' lets the chain go on. The Python step sets byte 4 after the end-record signature, the
  // low byte of the 'number of this disk' field, to 1.
  Make("zip -q -s 64k sp.zip r.bin big.txt && mkdir m && cp sp.z01 sp.z03 sp.z04 sp.z0[5-9] sp.zip m/ 2>/dev/null; "
       "zip -q one.zip a.txt && python3 -c 'd = bytearray(open(\"one.zip\", \"rb\").read())\n"
       "i = d.rfind(b\"PK\\x05\\x06\"); d[i + 4] = 1\n"
       "open(\"disk1.zip\", \"wb\").write(d)'");
  // Run from the temporary folder with a relative path, so that the message names m/sp.z02 and
  // m/sp.002 exactly as expected.
  const TRun Missing = Shell("cd " + Temp.Path + " && " + Ziptool("extract m/sp.zip out 2>&1"));
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Out, "ziptool: m/sp.zip: the archive asks for disk 2, and neither m/sp.z02 nor m/sp.002 exists\n");
  // One file whose end record says it is the second disk: unzip lists it, and so do we.
  EXPECT_EQ(Shell(Ziptool("list " + At("disk1.zip"))).Out, Shell(ZipfileList + At("one.zip")).Out);
  const TRun Extracted = Shell("cd " + Temp.Path + " && " + Ziptool("extract disk1.zip d1 2>&1") + " && cat d1/a.txt");
  EXPECT_EQ(Extracted.Status, 0);
  EXPECT_EQ(Extracted.Out, "hello\n");
}

TEST_F(ZipPeers, EncryptedInfoZipEntryPassesThePasswordCheck) {
  Make("zip -qP secret enc.zip big.txt && zip -q - a.txt | cat > plain.zip && zip -qP pw -r dd.zip a.txt");
  // Check walks to entry 0's encryption header. Bytes 26 to 29 of a local header hold the name
  // length and extra-field length as two little-endian 16-bit values, and skipping both from there
  // lands right after the 30-byte fixed header's variable parts.
  class TOpen : public zip::TZipReader {
   public:
    bool Check(const std::string& Password) {
      SetPassword(Password);
      FCurrentEntry.Assign(&Entries(0));
      FArchive->SetPosition(int64_t(FCurrentEntry.LocalHeaderOffset) + 26);
      uint8_t Lengths[4];
      FArchive->ReadBuffer(Lengths, 4);
      FArchive->Seek((Lengths[0] | Lengths[1] << 8) + (Lengths[2] | Lengths[3] << 8), base::TSeekOrigin::soCurrent);
      return CheckPassword(0);
    }
  };
  for (const char* Archive : {"enc.zip", "dd.zip"}) {
    TOpen Reader;
    // Keeping the archive open lets Check use FArchive right after OpenZip.
    Reader.SetKeepZipOpen(true);
    Reader.SetZipName(At(Archive));
    Reader.OpenZip();
    EXPECT_TRUE(Reader.Check(std::string(Archive) == "enc.zip" ? "secret" : "pw")) << Archive;
    // A wrong password passes the one-byte check by chance once in 256 tries.
    int Refused = 0;
    // Eight wrong tries expect about 8/256 = 0.03 chance passes, so requiring 6 refusals leaves
    // room for rare luck without hiding a check that never refuses.
    for (int I = 0; I < 8; ++I) Refused += Reader.Check("nope" + std::to_string(I)) ? 0 : 1;
    EXPECT_GE(Refused, 6) << Archive;
  }
}

TEST_F(ZipPeers, RefusalsExitWithOneClearMessage) {
  // cut.zip keeps only 3000 bytes of an archive holding big.txt, so its end record is gone.
  // z64.zip exceeds the 16-bit entry count. many.zip fills that count to all ones, and the test
  // expects it to be refused as Zip64 too.
  Make("zip -q ok.zip a.txt big.txt && head -c 3000 ok.zip > cut.zip && "
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"z64.zip\", \"w\") as z:\n"
       "  [z.writestr(\"f%d\" % i, \"\") for i in range(65536)]' && "
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"many.zip\", \"w\") as z:\n"
       "  [z.writestr(\"f%d\" % i, \"\") for i in range(65535)]'");
  struct TCase {
    std::string Arguments;
    int Status;
    std::string Message;
  };
  const TCase Cases[] = {
      {"list " + At("z64.zip"), 1, "ziptool: " + At("z64.zip") + ": Zip64 archives are not supported\n"},
      {"list " + At("many.zip"), 1, "ziptool: " + At("many.zip") + ": Zip64 archives are not supported\n"},
      {"list " + At("cut.zip"), 1, "ziptool: " + At("cut.zip") + ": Incomplete Zip File\n"},
      {"list " + At("none.zip"), 1,
       "ziptool: " + At("none.zip") + ": Cannot open file \"" + At("none.zip") + "\". No such file or directory\n"},
      {"list", 2, ""},
      {"list a b", 2, ""},
      {"frobnicate x", 2, ""},
      {"", 2, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Arguments);
    // The order '2>&1 >/dev/null' sends stderr to the captured pipe and then discards stdout, so
    // Out holds only the error text.
    const TRun Result = Shell(Ziptool(C.Arguments) + " 2>&1 >/dev/null");
    EXPECT_EQ(Result.Status, C.Status);
    // An empty Message checks only the status. Status 2 is a usage error, and its text need only
    // start with 'usage:'.
    if (!C.Message.empty()) {
      EXPECT_EQ(Result.Out, C.Message);
    }
    if (C.Status == 2) {
      EXPECT_EQ(Result.Out.rfind("usage:", 0), 0u) << Result.Out;
    }
  }
}

TEST_F(ZipPeers, ExtractSaysWhyEachEntryFailedOnce) {
  const std::string Vectors = std::string(std::getenv("ANIMORA_TEST_DATA")) + "/../zip/python_vectors.py";
  // crypt_zero.zip holds "zero" under the password 12345; damaged.zip is the same with
  // the last byte of its data changed; s.txt of methods.zip is marked with method 7.
  Make("python3 " + Vectors + " . && cp crypt_zero.zip damaged.zip && "
       "python3 -c 'import zipfile, struct\n"
       "i = zipfile.ZipFile(\"damaged.zip\").infolist()[0]\n"
       "f = open(\"damaged.zip\", \"r+b\"); f.seek(i.header_offset + 26); n, m = struct.unpack(\"<HH\", f.read(4))\n"
       "p = i.header_offset + 30 + n + m + i.compress_size - 1; f.seek(p); b = f.read(1); f.seek(p); f.write(bytes([b[0] ^ 0x55]))' && "
       "python3 -c 'import re, zipfile\n"
       "with zipfile.ZipFile(\"methods.zip\", \"w\") as z:\n"
       "  z.writestr(\"b.txt\", \"b\" * 100, zipfile.ZIP_BZIP2)\n"
       "  z.writestr(\"l.txt\", \"l\" * 100, zipfile.ZIP_LZMA)\n"
       "  z.writestr(\"s.txt\", \"s\" * 100)\n"
       "  z.writestr(\"ok.txt\", \"ok\")\n"
       "d = bytearray(open(\"methods.zip\", \"rb\").read())\n"
       "i = zipfile.ZipFile(\"methods.zip\").getinfo(\"s.txt\")\n"
       "d[i.header_offset + 8] = 7\n"
       "for c in re.finditer(b\"PK\\x01\\x02\", d):\n"
       "  if d[c.start() + 46:c.start() + 51] == b\"s.txt\": d[c.start() + 10] = 7\n"
       "open(\"methods.zip\", \"wb\").write(d)' && "
       "7z a -tzip -psecret -mem=AES256 aes.zip a.txt");
  struct TCase {
    std::string Arguments;
    std::string Messages;
  };
  // Each case extracts into its own folder, so earlier output cannot affect later cases. The bzip2
  // and LZMA entries report the standard method numbers 12 and 14.
  const TCase Cases[] = {
      {"crypt_zero.zip out1 --password perl", "ziptool: zero: wrong password\n"},
      {"crypt_zero.zip out5", "ziptool: zero: a password is needed\n"},
      {"damaged.zip out2 --password 12345", "ziptool: zero: damaged data (CRC or size does not match)\n"},
      {"methods.zip out3",
       "ziptool: b.txt: unknown compression method 12\nziptool: l.txt: unknown compression method 14\n"
       "ziptool: s.txt: unknown compression method 7\n"},
      {"aes.zip out4 --password secret", "ziptool: a.txt: AES encryption is not supported\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Arguments);
    // Run from the temporary folder, because the archives and output folders are named relative to
    // it.
    const TRun Result = Shell("cd " + Temp.Path + " && " + Ziptool("extract " + C.Arguments) + " 2>&1 >/dev/null");
    EXPECT_EQ(Result.Status, 1);
    EXPECT_EQ(Result.Out, C.Messages);
  }
  // ok.txt follows three failing entries in methods.zip; its presence shows that a failed entry
  // does not stop the rest.
  EXPECT_EQ(Shell("cat " + At("out3/ok.txt")).Out, "ok");
}

TEST_F(ZipPeers, ListShowsNamesAsStoredWithControlAndBidiCharactersEscaped) {
  const std::string Backslashes = std::string(std::getenv("ANIMORA_TEST_DATA")) + "/zip/backslash-names.zip";
  // The names carry ESC, BEL, TAB, DEL, the C1 control U+009B and the right-to-left override
  // U+202E.
  Make("python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"esc.zip\", \"w\") as z:\n"
       "  z.writestr(\"red\\x1b[31m.txt\", \"\")\n"
       "  z.writestr(\"bell\\x07/tab\\tend\", \"\")\n"
       "  z.writestr(\"del\\x7f csi\\u009b31m\", \"\")\n"
       "  z.writestr(\"invoice\\u202etxt.exe\", \"\")'");
  // Each escaped character is written as \xHH per UTF-8 byte, so U+009B appears as \xC2\x9B and
  // U+202E as \xE2\x80\xAE, while '/' and printable ASCII stay as they are.
  EXPECT_EQ(Shell(Ziptool("list " + At("esc.zip"))).Out,
            "0 0 0 00000000 red\\x1B[31m.txt\n0 0 0 00000000 bell\\x07/tab\\x09end\n"
            "0 0 0 00000000 del\\x7F csi\\xC2\\x9B31m\n0 0 0 00000000 invoice\\xE2\\x80\\xAEtxt.exe\n");
  // Backslashes stay as stored, neither turned into '/' nor escaped.
  EXPECT_EQ(Shell(Ziptool("list " + Backslashes)).Out,
            "0 3 3 eccbc47b d1\\same.txt\n0 3 3 876dc8ec d2\\same.txt\n0 1 1 59bc5767 x/y\\z.txt\n");
}

// The Go source's archive/zip test archives list as zipfile lists them, or are refused
// with a clear message where zipfile refuses them too.
TEST(ZipGoCorpus, ListsOrRefusesClearly) {
  const std::filesystem::path Folder = "/usr/share/go-1.19/src/archive/zip/testdata";
  // The corpus is optional; without it the test is skipped rather than failed.
  if (!std::filesystem::is_directory(Folder)) GTEST_SKIP() << "golang-1.19-src is not installed";
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    const std::string Name = Entry.path().string();
    SCOPED_TRACE(Name);
    // Names are single-quoted because Ziptool passes its arguments through the shell unquoted.
    const TRun Ours = Shell(Ziptool("list '" + Name + "' 2>/dev/null"));
    const TRun Theirs = Shell(ZipfileList + "'" + Name + "' 2>/dev/null");
    // Only success or a refusal is allowed; a usage error or a crash would give another status.
    ASSERT_TRUE(Ours.Status == 0 || Ours.Status == 1);
    // Listings are compared only where both tools accept the archive, since either may refuse some
    // of the corpus.
    if (Ours.Status == 0 && Theirs.Status == 0) {
      EXPECT_EQ(Ours.Out, Theirs.Out);
    }
    // A second run captures only stderr, whose first line must carry the 'ziptool: ' prefix on
    // refusal.
    const TRun Message = Shell(Ziptool("list '" + Name + "' 2>&1 >/dev/null"));
    if (Ours.Status == 1) {
      EXPECT_EQ(Message.Out.rfind("ziptool: ", 0), 0u);
    }
  }
  // Whole archives with a Zip64 end record and locator, all-ones values in the old record.
  for (const char* Zip64 : {"zip64.zip", "zip64-2.zip"}) {
    const std::string Name = (Folder / Zip64).string();
    // Beyond the generic check above, these two archives must give the exact Zip64 message.
    const TRun Message = Shell(Ziptool("list '" + Name + "' 2>&1 >/dev/null"));
    EXPECT_EQ(Message.Status, 1);
    EXPECT_EQ(Message.Out, "ziptool: " + Name + ": Zip64 archives are not supported\n");
  }
}

}  // namespace
