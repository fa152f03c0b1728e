// `ziptool create` on what a folder holds: "." packs the folder's contents, the archive
// is never packed into itself, and files that are neither regular files nor folders are
// reported without being opened. Python's zipfile lists the results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/zip/ZipTestSupport.h"

namespace {

using testsupport::Shell;
using testsupport::TRun;

const std::string ZipfileNames =
    "python3 -c 'import sys, zipfile\n"
    "print(\" \".join(zipfile.ZipFile(sys.argv[1]).namelist()))' ";

class ZipToolCreate : public ::testing::Test {
 protected:
  void SetUp() override { Run("mkdir -p src/d && printf 'hello\\n' > src/a.txt && seq 300 > src/d/n.txt"); }
  // Commands run in the temporary folder; their status and their standard error.
  TRun Run(const std::string& Commands) {
    return Shell("cd " + Temp.Path + " && { " + Commands + "; } 2>&1 >/dev/null");
  }
  std::string Ziptool(const std::string& Arguments) const {
    // A hang shows as status 124 rather than as a test that never ends.
    return "timeout 300 " + std::string(ZIPTOOL_PATH) + " " + Arguments;
  }
  std::string Names(const std::string& Archive) { return Shell(ZipfileNames + Temp.Path + Archive).Out; }
  ziptest::TTempFolder Temp;
};

TEST_F(ZipToolCreate, DotPacksTheFoldersContents) {
  const TRun Made = Run("cd src && " + Ziptool("create ../dot.zip ."));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_EQ(Made.Out, "");
  EXPECT_EQ(Names("dot.zip"), "a.txt d/ d/n.txt\n");
}

TEST_F(ZipToolCreate, StoredNamesHaveNoEmptyComponent) {
  TRun Made = Run("cd src && " + Ziptool("create ../dd.zip d/."));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_EQ(Names("dd.zip"), "d/ d/n.txt\n");
  // An absolute name is stored from below the root.
  Made = Run("cd src && " + Ziptool("create ../abs.zip \"$PWD/.\""));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  const std::string Top = Temp.Path.substr(1) + "src/";
  EXPECT_EQ(Names("abs.zip"), Top + " " + Top + "a.txt " + Top + "d/ " + Top + "d/n.txt\n");
}

TEST_F(ZipToolCreate, NamesWithDotDotAreStoredInTheirLexicalNormalForm) {
  ASSERT_EQ(Run("mkdir src/d/sub && printf 'g\\n' > src/d/sub/g").Status, 0);
  struct TCase {
    const char* Names;
    const char* Stored;
  };
  const TCase Cases[] = {
      {"d/sub/../n.txt", "d/n.txt\n"},
      {"d/sub/..", "d/ d/n.txt d/sub/ d/sub/g\n"},
      {"../src/a.txt d/../../src/d/sub/g", "src/a.txt src/d/sub/g\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Names);
    const TRun Made = Run("rm -f n.zip && cd src && " + Ziptool(std::string("create ../n.zip ") + C.Names));
    EXPECT_EQ(Made.Status, 0) << Made.Out;
    EXPECT_EQ(Names("n.zip"), C.Stored);
  }
  // The bytes come from the path given.
  ASSERT_EQ(Run("rm -f n.zip && cd src && " + Ziptool("create ../n.zip d/sub/../n.txt")).Status, 0);
  EXPECT_EQ(Shell("cd " + Temp.Path + " && unzip -p n.zip d/n.txt | cmp - src/d/n.txt").Status, 0);
}

TEST_F(ZipToolCreate, ANameWithAControlByteIsRefusedAsExtractionRefusesIt) {
  const TRun Made = Run("a=$(printf 'a\\001b') && e=$(printf 'e\\033x') && cd src && printf x > \"$a\" && "
                        "mkdir \"$e\" && printf y > \"$e/in\" && " +
                        Ziptool("create ../c.zip a.txt \"$a\" \"$e\""));
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out,
            "ziptool: a\\x01b: refused, the name holds a control byte\n"
            "ziptool: e\\x1Bx: refused, the name holds a control byte\n"
            "ziptool: e\\x1Bx/in: refused, the name holds a control byte\n");
  EXPECT_EQ(Names("c.zip"), "a.txt\n");
}

TEST_F(ZipToolCreate, AFileOf4GiBIsRefusedAtEveryLevelBeforeAnythingIsWritten) {
  // Sparse: nothing of it is on disk, and nothing of it may be read or written.
  ASSERT_EQ(Run("truncate -s 5G src/big && printf 'x' > src/small").Status, 0);
  for (const char* Level : {"0", "6"}) {
    SCOPED_TRACE(Level);
    const TRun Made = Run(std::string("cd src && ") + Ziptool("create ../big.zip --level ") + Level + " big small");
    EXPECT_EQ(Made.Status, 1);
    EXPECT_EQ(Made.Out, "ziptool: big: File of 4 GiB or more (Zip64 is not written)\n");
    EXPECT_EQ(Names("big.zip"), "small\n");
    EXPECT_LT(std::filesystem::file_size(Temp.Path + "big.zip"), 1000u);
    ASSERT_EQ(Run("rm big.zip").Status, 0);
  }
}

TEST_F(ZipToolCreate, TheArchiveIsNeverPackedIntoItself) {
  // Made inside the folder it packs, then updated there with two more names that lead
  // to it: a symbolic link and a hard link.
  TRun Made = Run("cd src && " + Ziptool("create self.zip ."));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  ASSERT_EQ(Names("src/self.zip"), "a.txt d/ d/n.txt\n");
  ASSERT_EQ(Run("cd src && ln -s self.zip alias.zip && ln self.zip hard.zip && printf 'new\\n' > b.txt").Status, 0);
  Made = Run("cd src && " + Ziptool("create self.zip ."));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_EQ(Names("src/self.zip"), "a.txt d/ d/n.txt b.txt\n");
  EXPECT_EQ(Shell("cd " + Temp.Path + "src && unzip -tq self.zip >/dev/null").Status, 0);
}

TEST_F(ZipToolCreate, AnUpdateKeepsTheProgramInFrontOfTheArchive) {
  // A self-extractor: a program, then the archive; its offsets count from the start of
  // the archive (as cat leaves them) or of the file (as zip -A makes them).
  for (const char* Adjust : {"true", "zip -qA sfx.zip"}) {
    SCOPED_TRACE(Adjust);
    ASSERT_EQ(Run(std::string("rm -f sfx.zip plain.zip && head -c 3000 /dev/urandom > stub && cd src && zip -q ../plain.zip a.txt && "
                  "cd .. && cat stub plain.zip > sfx.zip && ") + Adjust).Status, 0);
    const TRun Made = Run("cd src && " + Ziptool("create ../sfx.zip d/n.txt"));
    EXPECT_EQ(Made.Status, 0) << Made.Out;
    EXPECT_EQ(Run("cmp -n 3000 stub sfx.zip").Status, 0);
    const TRun Tested = Shell("cd " + Temp.Path + " && unzip -t sfx.zip 2>&1");
    EXPECT_EQ(Tested.Status, 0) << Tested.Out;
    EXPECT_EQ(Tested.Out.find("warning"), std::string::npos) << Tested.Out;
    EXPECT_EQ(Names("sfx.zip"), "a.txt d/n.txt\n");
  }
}

TEST_F(ZipToolCreate, AnUpdateThroughALinkUpdatesWhatItLeadsToAndKeepsTheLink) {
  TRun Made = Run("mkdir store && cd src && " + Ziptool("create ../store/real.zip a.txt"));
  ASSERT_EQ(Made.Status, 0) << Made.Out;
  ASSERT_EQ(Run("ln -s store/real.zip link.zip && ln -s link.zip chain.zip").Status, 0);
  Made = Run("cd src && " + Ziptool("create ../chain.zip d/n.txt"));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Path + "chain.zip"));
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Path + "link.zip"));
  EXPECT_EQ(Names("store/real.zip"), "a.txt d/n.txt\n");
  EXPECT_EQ(Shell("ls " + Temp.Path + "store").Out, "real.zip\n");
}

TEST_F(ZipToolCreate, AnArchiveNameThatLeadsToNoRegularFileIsRefusedUntouched) {
  ASSERT_EQ(Run("ln -s a.zip b.zip && ln -s b.zip a.zip && mkfifo pipe.zip && mkdir folder.zip").Status, 0);
  const std::string Before = Shell("ls -l " + Temp.Path).Out;
  struct TCase {
    const char* Archive;
    const char* Message;
  };
  for (const TCase& C : {TCase{"a.zip", "ziptool: a.zip: A loop of symbolic links\n"},
                         TCase{"pipe.zip", "ziptool: pipe.zip: pipe.zip is not a regular file\n"},
                         TCase{"folder.zip", "ziptool: folder.zip: folder.zip is not a regular file\n"}}) {
    const TRun Made = Run(Ziptool("create " + std::string(C.Archive) + " src/a.txt"));
    EXPECT_EQ(Made.Status, 1) << C.Archive;
    EXPECT_EQ(Made.Out, C.Message);
  }
  EXPECT_EQ(Shell("ls -l " + Temp.Path).Out, Before);
}

TEST_F(ZipToolCreate, AnArchiveOf65535EntriesIsRefusedBeforeAnythingIsWritten) {
  // The folder and 65,533 empty files: 65,534 entries, the most without Zip64.
  ASSERT_EQ(Run("python3 -c 'import os\nos.mkdir(\"many\")\n"
                "for i in range(65533): open(\"many/f%d\" % i, \"w\").close()'").Status, 0);
  TRun Made = Run(Ziptool("create w.zip many"));
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_EQ(Shell(Ziptool("list " + Temp.Path + "w.zip") + " | wc -l").Out, "65534\n");
  EXPECT_EQ(Shell("unzip -tq " + Temp.Path + "w.zip >/dev/null").Status, 0);
  // One file more, as an update and as a new archive.
  const std::string Refusal = ": An archive of 65535 entries or more needs Zip64, which is not supported\n";
  Made = Run("touch many/extra && cp w.zip before.zip && " + Ziptool("create w.zip many"));
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out, "ziptool: w.zip" + Refusal);
  EXPECT_EQ(Run("cmp w.zip before.zip").Status, 0);
  Made = Run(Ziptool("create new.zip many"));
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out, "ziptool: new.zip" + Refusal);
  EXPECT_EQ(Shell("ls " + Temp.Path).Out, "before.zip\nmany\nsrc\nw.zip\n");
}

TEST_F(ZipToolCreate, NamesThatCannotBeAddedAreReportedAndAloneMakeNoArchive) {
  ASSERT_EQ(Run("cd src && ln -s loop loop").Status, 0);
  struct TCase {
    std::string Names;
    std::string Message;
    std::string Stored;  // empty: no archive
  };
  const TCase Cases[] = {
      {"\"\"", "ziptool: : no such file\n", ""},
      {"loop", "ziptool: loop: A loop of symbolic links\n", ""},
      {"missing a.txt", "ziptool: missing: no such file\n", "a.txt\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Names);
    const TRun Made = Run("rm -f made.zip && cd src && " + Ziptool("create ../made.zip " + C.Names));
    EXPECT_EQ(Made.Status, 1);
    EXPECT_EQ(Made.Out, C.Message);
    EXPECT_EQ(std::filesystem::exists(Temp.Path + "made.zip"), !C.Stored.empty());
    if (!C.Stored.empty()) {
      EXPECT_EQ(Names("made.zip"), C.Stored);
    }
  }
  EXPECT_EQ(Shell("ls -A " + Temp.Path).Out, "made.zip\nsrc\n");  // no temporary file left
}

TEST_F(ZipToolCreate, AFolderThatCannotBeListedIsReported) {
  // As root every folder can be listed: the run drops to an unprivileged user.
  std::string As;
  if (::geteuid() == 0) {
    if (Run("command -v setpriv").Status != 0) GTEST_SKIP() << "running as root without setpriv";
    As = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    ASSERT_EQ(Run("chmod -R a+rwX .").Status, 0);
  }
  ASSERT_EQ(Run("mkdir -p src/locked/inner && chmod 000 src/locked").Status, 0);
  const TRun Made = Run("cd src && " + As + Ziptool("create ../l.zip ."));
  Run("chmod 755 src/locked");
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out, "ziptool: ./locked: cannot list the folder: Permission denied\n");
  EXPECT_EQ(Names("l.zip"), "a.txt d/ d/n.txt locked/\n");
}

TEST_F(ZipToolCreate, AFifoIsReportedAndTheRunFinishes) {
  const TRun Made = Run("cd src && mkfifo pipe && " + Ziptool("create f.zip pipe a.txt"));
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out, "ziptool: pipe: Not a regular file or folder: a FIFO\n");
  EXPECT_EQ(Names("src/f.zip"), "a.txt\n");
  // Nothing is left beside the archive.
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path + "src")) Files += Entry.is_regular_file();
  EXPECT_EQ(Files, 2);  // a.txt, f.zip
}

}  // namespace
