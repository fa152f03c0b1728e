// Replays every input that once crashed, hung or exhausted a zip fuzz harness
// (tests/data/fuzz/zip, kept by scripts/fuzz), and the archives other tools made
// (tests/data/zip), with the directory and the extraction harnesses' checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
