// Replays every input that once crashed, hung or exhausted a zip fuzz harness
// (tests/data/fuzz/zip, kept by scripts/fuzz), and the archives other tools made
// (tests/data/zip), with the directory and the extraction harnesses' checks.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/ZipDirectoryCheck.h"
#include "fuzz/ZipExtractCheck.h"
#include "tests/support/Files.h"

TEST(ZipFuzzRegressions, EveryKeptInputIsHandledSoundly) {
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  ASSERT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  int Replayed = 0;
  for (const auto& Folder : {std::filesystem::path(Data) / "fuzz" / "zip", std::filesystem::path(Data) / "zip"}) {
    if (!std::filesystem::is_directory(Folder)) continue;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
      if (!Entry.is_regular_file()) continue;
      const std::vector<uint8_t> Bytes = testsupport::LoadFile(Entry.path());
      EXPECT_EQ(fuzzcheck::CheckZipDirectory(Bytes.data(), Bytes.size()), "") << Entry.path().filename();
      EXPECT_EQ(fuzzcheck::CheckZipExtract(Bytes.data(), Bytes.size()), "") << Entry.path().filename();
      ++Replayed;
    }
  }
  if (Replayed == 0) GTEST_SKIP() << "no kept inputs";
}

TEST(ZipFuzzRegressions, TheDirectoryCheckLeavesNoFileBehind) {
  // A run of the harness is a process: it reads an input and ends.
  const auto HarnessFiles = [] {
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (Entry.path().filename().string().rfind("zipdirfuzz", 0) == 0) Names.insert(Entry.path().filename());
    return Names;
  };
  const std::set<std::string> Before = HarnessFiles();
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    const uint8_t End[22] = {'P', 'K', 5, 6};
    std::exit(fuzzcheck::CheckZipDirectory(End, sizeof End).empty() ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  EXPECT_EQ(HarnessFiles(), Before);
}
