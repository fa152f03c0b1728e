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
  // Files may not grow past 50 KB, as on a full file system.
  const testsupport::TRun Made = Shell("cd " + Work("full") + " && (trap '' XFSZ; ulimit -f 100; timeout 30 " + ZIPTOOL_PATH +
                                   " create out.zip big.bin) 2>&1");
  EXPECT_EQ(Made.Status, 1);
  EXPECT_EQ(Made.Out, "ziptool: out.zip: Cannot write file \"out.zip\". File too large\n");
  EXPECT_EQ(FilesBelow(Temp.Path + "full"), (std::vector<std::string>{"a.txt", "big.bin", "tmp", "zeros.zip"}));
}

TEST_F(ZipToolWrite, ASignalLeavesNoTemporaryFiles) {
  // Each run is interrupted once the temporary file it writes shows, found by the
  // tool's name in it. Afterwards only the inputs are left, and an archive that was
  // there before is as it was.
  struct Case {
    const char* What;
    std::vector<std::string> Arguments;
    const char* Watched;  // below the work folder
    const char* Marker;
    std::vector<std::string> Left;
  };
  const std::vector<std::string> Inputs = {"a.txt", "big.bin", "tmp", "zeros.zip"};
  const Case Cases[] = {
      {"create", {"create", "out.zip", "--level", "9", "big.bin"}, "", "out.zip.ziptool-", Inputs},
      {"update", {"create", "old.zip", "--level", "9", "big.bin"}, "", "old.zip.ziptool-",
       {"a.txt", "big.bin", "old.zip", "tmp", "zeros.zip"}},
      // Blocks stage each file's data in the temporary folder.
      {"blocks", {"create", "out.zip", "--blocks", "5000000", "big.bin"}, "tmp", "KPy76p09.ziptool-", Inputs},
      // Files extracted whole stay.
      {"extract", {"extract", "zeros.zip", "tmp"}, "tmp", ".zeros.bin.ziptool-",
       {"a.txt", "big.bin", "tmp", "tmp/d", "tmp/d/first.txt", "zeros.zip"}},
      // Test extracts into a folder of its own in the temporary folder.
      {"test", {"test", "zeros.zip"}, "tmp", ".zeros.bin.ziptool-", Inputs},
  };
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const Case& C : Cases) {
      const std::string Name = std::string(C.What) + std::to_string(Signal);
      const std::string Folder = Work(Name);
      const bool Update = std::string(C.What) == "update";
      if (Update) {
        ASSERT_EQ(Shell("cd " + Folder + " && " + ZIPTOOL_PATH + " create old.zip a.txt >/dev/null 2>&1").Status, 0);
      }
      const std::string Before = Update ? ReadText(Folder + "/old.zip") : "";

      std::vector<std::string> Command = {ZIPTOOL_PATH};
      Command.insert(Command.end(), C.Arguments.begin(), C.Arguments.end());
      const interrupttest::TEnding Ending =
          interrupttest::InterruptWhenWriting(Command, Folder, Folder + "/" + C.Watched, C.Marker, Signal, {"TMPDIR=" + Folder + "/tmp"});
      EXPECT_TRUE(Ending.Interrupted) << Name;
      EXPECT_TRUE(WIFSIGNALED(Ending.Status) && WTERMSIG(Ending.Status) == Signal) << Name << " status " << Ending.Status;
      EXPECT_EQ(FilesBelow(Folder), C.Left) << Name;
      if (Update) {
        EXPECT_EQ(ReadText(Folder + "/old.zip"), Before);
      }
    }
  }
}

}  // namespace
