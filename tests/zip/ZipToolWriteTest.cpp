// What ziptool leaves when its writing goes wrong: a failed write says which file and
// why, and a run ended by a signal removes every temporary file it made.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/base/InterruptSupport.h"
#include "tests/support/Files.h"
#include "tests/support/Shell.h"
#include "tests/zip/ZipTestSupport.h"

namespace {

namespace fs = std::filesystem;
using interrupttest::FilesBelow;
using testsupport::ReadText;
using testsupport::Shell;

class ZipToolWrite : public ::testing::Test {
 protected:
  // Inputs shared by the cases: 32 MB that does not compress, and an archive that
  // Python's zipfile wrote of a small file in a folder and 512 MB of zeros (slow
  // enough to extract that the signal comes before the end, even on a busy machine).
  static void SetUpTestSuite() {
    Inputs = new ziptest::TTempFolder;
    Shell("cd " + Inputs->Path + " && head -c 32000000 /dev/urandom > big.bin && printf 'a\\n' > a.txt && " +
          "python3 -c 'import zipfile\n"
          "with zipfile.ZipFile(\"zeros.zip\", \"w\", zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
          "  z.writestr(\"d/first.txt\", \"first\\n\")\n"
          "  with z.open(\"zeros.bin\", \"w\") as f:\n"
          "    for i in range(512): f.write(bytes(1 << 20))'");
  }
  static void TearDownTestSuite() {
    delete Inputs;
    Inputs = nullptr;
  }
  // A new folder holding links to the inputs.
  std::string Work(const std::string& Name) const {
    const std::string Folder = Temp.Path + Name;
    fs::create_directories(Folder + "/tmp");
    for (const char* Input : {"big.bin", "a.txt", "zeros.zip"}) fs::create_hard_link(Inputs->Path + Input, Folder + "/" + Input);
    return Folder;
  }
  static ziptest::TTempFolder* Inputs;
  ziptest::TTempFolder Temp;
};

ziptest::TTempFolder* ZipToolWrite::Inputs = nullptr;

TEST_F(ZipToolWrite, AFailedWriteNamesTheFileAndTheReason) {
  // Files may not grow past 50 KB, as on a full file system; SIGXFSZ is ignored, so the
  // write fails and says why.
  struct Case {
    const char* What;
    const char* Command;
    std::string Message;
  };
  const Case Cases[] = {
      {"create", "create out.zip big.bin", "ziptool: out.zip: Cannot write file \"out.zip\". File too large\n"},
      {"blocks", "create out.zip --blocks 5000000 big.bin",
       "ziptool: out.zip: Cannot write file \"tmp/KPy76p09.ziptool-XXXXXX.tmp\". File too large\n"},
      {"extract", "extract zeros.zip out", "ziptool: Cannot write out/zeros.bin: File too large\n"},
  };
  for (const Case& C : Cases) {
    const std::string Folder = Work(std::string("full-") + C.What);
    testsupport::TRun Made = Shell("cd " + Folder + " && (trap '' XFSZ; ulimit -f 100; TMPDIR=tmp timeout 30 " +
                               ZIPTOOL_PATH + " " + C.Command + ") 2>&1");
    // The staging file's random part.
    const size_t Random = Made.Out.find("ziptool-", Made.Out.find("KPy76p09."));
    if (Random != std::string::npos) Made.Out.replace(Random + 8, 6, "XXXXXX");
    EXPECT_EQ(Made.Status, 1) << C.What;
    EXPECT_EQ(Made.Out, C.Message) << C.What;
    const std::vector<std::string> Inputs = {"a.txt", "big.bin", "tmp", "zeros.zip"};
    std::vector<std::string> Left = FilesBelow(Folder);
    std::erase(Left, "out");  // the folder extraction made
    std::erase(Left, "out/d");
    std::erase(Left, "out/d/first.txt");
    EXPECT_EQ(Left, Inputs) << C.What;
  }
}

TEST_F(ZipToolWrite, TestAndBlocksTakeTheTemporaryFolderFromTmpdirElseTmp) {
  // An empty TMPDIR means /tmp, whatever TMP says; a TMPDIR that is no folder is
  // reported, not a crash.
  struct Case {
    const char* Environment;
    const char* Command;
    int Status;
    const char* Message;
  };
  const Case Cases[] = {
      {"TMPDIR= TMP=/proc/missing", "test small.zip", 0, ""},
      {"TMPDIR= TMP=/proc/missing", "create out.zip --blocks 100000 a.txt", 0, ""},
      {"TMPDIR=/proc/missing", "test small.zip", 1,
       "ziptool: cannot make a temporary folder in /proc/missing: No such file or directory\n"},
  };
  const std::string Folder = Work("tmpdir");
  ASSERT_EQ(Shell("cd " + Folder + " && zip -q small.zip a.txt").Status, 0);
  for (const Case& C : Cases) {
    const testsupport::TRun Made =
        Shell("cd " + Folder + " && " + C.Environment + " timeout 60 " + ZIPTOOL_PATH + " " + C.Command + " 2>&1 >/dev/null");
    EXPECT_EQ(Made.Status, C.Status) << C.Environment << " " << C.Command;
    EXPECT_EQ(Made.Out, C.Message) << C.Environment << " " << C.Command;
  }
}

TEST_F(ZipToolWrite, ARenamedProgramStillFindsRoomForItsTemporaryNames) {
  // Temporary names carry the program's name: a name of 230 bytes is cut to fit.
  const std::string Folder = Work("renamed");
  const std::string Long(230, 'z');
  const std::string File(240, 'f');
  const testsupport::TRun Made = Shell("cd " + Folder + " && ln -s " + ZIPTOOL_PATH + " " + Long + " && printf x > " + File +
                                   " && ./" + Long + " create long.zip " + File + " && ./" + Long +
                                   " extract long.zip out 2>&1 && cat out/" + File);
  EXPECT_EQ(Made.Status, 0) << Made.Out;
  EXPECT_EQ(Made.Out, "x");
}

TEST_F(ZipToolWrite, ASignalLeavesNoTemporaryFiles) {
  // Each run is interrupted once the file Marker names shows: the temporary file it
  // writes, found by the tool's name in it, or the entry extracted before the large one
  // (a new file is decoded without a name). Afterwards only the inputs are left, and a
  // file that was there before is as it was.
  struct Case {
    const char* What;
    std::vector<std::string> Arguments;
    const char* Watched;  // below the work folder
    const char* Marker;
    std::vector<std::string> Left;
    const char* Setup;  // a shell command run in the work folder first, if any
    const char* Kept;   // a file there before the run, whose bytes it leaves as they were
  };
  const std::vector<std::string> Inputs = {"a.txt", "big.bin", "tmp", "zeros.zip"};
  const std::vector<std::string> FirstExtracted = {"a.txt", "big.bin", "tmp", "tmp/d", "tmp/d/first.txt", "zeros.zip"};
  std::vector<std::string> Replaced = FirstExtracted;
  Replaced.insert(Replaced.begin() + 5, "tmp/zeros.bin");
  const Case Cases[] = {
      {"create", {"create", "out.zip", "--level", "9", "big.bin"}, "", "out.zip.ziptool-", Inputs, nullptr, nullptr},
      {"update", {"create", "old.zip", "--level", "9", "big.bin"}, "", "old.zip.ziptool-",
       {"a.txt", "big.bin", "old.zip", "tmp", "zeros.zip"}, "ziptool create old.zip a.txt", "old.zip"},
      // Blocks stage each file's data in the temporary folder.
      {"blocks", {"create", "out.zip", "--blocks", "5000000", "big.bin"}, "tmp", "KPy76p09.ziptool-", Inputs, nullptr, nullptr},
      // Files extracted whole stay; the new one being decoded has no name to leave.
      {"extract", {"extract", "zeros.zip", "tmp"}, "tmp", "first.txt", FirstExtracted, nullptr, nullptr},
      // A file that is there already is replaced through a temporary name.
      {"replace", {"extract", "zeros.zip", "tmp"}, "tmp", ".zeros.bin.ziptool-", Replaced, "printf old > tmp/zeros.bin",
       "tmp/zeros.bin"},
      // Test extracts into a folder of its own in the temporary folder.
      {"test", {"test", "zeros.zip"}, "tmp", "first.txt", Inputs, nullptr, nullptr},
      // 143 volumes, all of them temporary until the run ends: interrupted after the 100th.
      {"volumes", {"create", "out.zip", "--blocks", "224000", "big.bin"}, "", "out.101", Inputs, nullptr, nullptr},
  };
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1}) {
    for (const Case& C : Cases) {
      const std::string Name = std::string(C.What) + std::to_string(Signal);
      const std::string Folder = Work(Name);
      if (C.Setup) {
        ASSERT_EQ(Shell("cd " + Folder + " && PATH=" + fs::path(ZIPTOOL_PATH).parent_path().string() + ":$PATH && " +
                        C.Setup + " >/dev/null 2>&1")
                      .Status,
                  0);
      }
      const std::string Before = C.Kept ? ReadText(Folder + "/" + C.Kept) : "";

      std::vector<std::string> Command = {ZIPTOOL_PATH};
      Command.insert(Command.end(), C.Arguments.begin(), C.Arguments.end());
      const interrupttest::TEnding Ending =
          interrupttest::InterruptWhenWriting(Command, Folder, Folder + "/" + C.Watched, C.Marker, Signal, {"TMPDIR=" + Folder + "/tmp"});
      EXPECT_TRUE(Ending.Interrupted) << Name;
      EXPECT_TRUE(WIFSIGNALED(Ending.Status) && WTERMSIG(Ending.Status) == Signal) << Name << " status " << Ending.Status;
      EXPECT_EQ(FilesBelow(Folder), C.Left) << Name;
      if (C.Kept) {
        EXPECT_EQ(ReadText(Folder + "/" + C.Kept), Before) << Name;
      }
    }
  }
}

}  // namespace
