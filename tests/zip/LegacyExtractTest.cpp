// Entries of the older methods extracted through the reader and the extraction engine.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/zip/ZipReader.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/zip/ImplodeEncoder.h"
#include "tests/zip/ReduceEncoder.h"
#include "tests/zip/ShrinkEncoder.h"
#include "tests/zip/ZipFixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture that writes entries into a zip in a fresh temporary folder and extracts them under "out"
// there. Temp is declared before Folder because members are initialised in declaration order, so
// Folder's initialiser can use Temp.Path().
class LegacyExtract : public testing::Test {
 protected:
  // Extracts every entry; returns the extracted count and the names that failed.
  int Extract(const std::vector<ziptest::TFixtureEntry>& Entries, std::vector<std::string>& Failed) {
    const std::vector<uint8_t> Archive = ziptest::MakeZip(Entries);
    const std::string Name = (Folder / "a.zip").string();
    testsupport::SaveFile(Name, Archive);
    zip::TZipReader Reader;
    Reader.SetZipName(Name);
    Reader.OpenZip();
    Reader.SetDestDir((Folder / "out").string());
    Reader.SetDoAll(true);
    Reader.SetOverwriteMode(zip::TUZOverwriteMode::Always);
    // The callback turns the failing entry's index into its file name while Reader is still alive,
    // so Failed lists names in the order the reader reports them.
    Reader.OnEntryFailed = [&](base::TObject*, int Index, const std::string&) {
      Failed.push_back(Reader.Entries(Index).FileName());
    };
    // The count of entries UnZip extracted, which the tests compare with the number of entries
    // that should succeed.
    return Reader.UnZip();
  }

  std::vector<uint8_t> Read(const std::string& Name) { return testsupport::LoadFile(Folder / "out" / Name); }

  const testsupport::TTempFolder Temp{"animora-legacy-"};
  const fs::path Folder = Temp.Path();
};

TEST_F(LegacyExtract, EveryOlderMethodExtracts) {
  const std::vector<uint8_t> Data = ziptest::SampleData(60000, 12);
  // Method 1 is shrinking in the zip format, so this entry goes through the shrink decoder.
  std::vector<ziptest::TFixtureEntry> Entries = {{"shrunk", 1, 0, Data, ziptest::Shrink(Data, 100)}};
  for (int Factor = 1; Factor <= 4; ++Factor) {
    // Reduce factors 1 to 4 map to methods 2 to 5, so every reduce variant is covered.
    Entries.push_back({"reduced" + std::to_string(Factor), static_cast<uint16_t>(Factor + 1), 0, Data,
                       ziptest::Reduce(Data, Factor)});
  }
  // Flag values 0, 2, 4 and 6 cover both implode option bits. The encoder gets bit 4 and bit 2
  // from the same value, so the header always matches how the data was written.
  for (uint16_t Flags : {0, 2, 4, 6}) {
    Entries.push_back({"imploded" + std::to_string(Flags), 6, Flags, Data,
                       ziptest::Implode(Data, {(Flags & 4) != 0, (Flags & 2) != 0})});
  }
  std::vector<std::string> Failed;
  EXPECT_EQ(Extract(Entries, Failed), static_cast<int>(Entries.size()));
  EXPECT_TRUE(Failed.empty());
  for (const ziptest::TFixtureEntry& Entry : Entries) EXPECT_TRUE(Read(Entry.Name) == Data) << Entry.Name;
}

TEST_F(LegacyExtract, DamagedEntriesFailAndLeaveNoFile) {
  const std::vector<uint8_t> Data = ziptest::SampleData(30000, 13);
  // Keeps the first two thirds, so 900 bytes become 600 and the stream ends mid-entry.
  auto Damaged = [](std::vector<uint8_t> Bytes) {
    Bytes.resize(Bytes.size() * 2 / 3);
    return Bytes;
  };
  std::vector<uint8_t> Flipped = ziptest::Shrink(Data);
  // Keeps the full length but changes one byte, so this failure has to come from decoding or
  // checking the data rather than from running out of input.
  Flipped[Flipped.size() / 2] ^= 0x5A;
  const std::vector<ziptest::TFixtureEntry> Entries = {
      {"shrunk", 1, 0, Data, Damaged(ziptest::Shrink(Data))},
      {"flipped", 1, 0, Data, Flipped},
      {"reduced", 3, 0, Data, Damaged(ziptest::Reduce(Data, 2))},
      {"imploded", 6, 4, Data, Damaged(ziptest::Implode(Data, {true, false}))},
      {"good", 6, 0, Data, ziptest::Implode(Data, {false, false})},
  };
  std::vector<std::string> Failed;
  // Only "good" is intact, so exactly one entry extracts and the four damaged ones fail in archive
  // order.
  EXPECT_EQ(Extract(Entries, Failed), 1);
  EXPECT_EQ(Failed, (std::vector<std::string>{"shrunk", "flipped", "reduced", "imploded"}));
  // A failed entry must leave no partial output file behind.
  for (const char* Name : {"shrunk", "flipped", "reduced", "imploded"}) EXPECT_FALSE(fs::exists(Folder / "out" / Name));
  EXPECT_TRUE(Read("good") == Data);
}

TEST_F(LegacyExtract, ShrunkDataWithACodeDefinedAsItsOwnAncestorExtracts) {
  // Written by another tool: a b 257 clear a b clear c 258, where a defines 257 with
  // 257 as its prefix, and the second clear keeps it.
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  ASSERT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  zip::TZipReader Reader;
  Reader.SetZipName((fs::path(Data) / "zip" / "shrunk-own-ancestor.zip").string());
  Reader.SetDestDir((Folder / "out").string());
  Reader.SetDoAll(true);
  std::vector<std::string> Failed;
  Reader.OnEntryFailed = [&](base::TObject*, int, const std::string& Message) { Failed.push_back(Message); };
  EXPECT_EQ(Reader.UnZip(), 1);
  EXPECT_TRUE(Failed.empty()) << Failed.front();
  // Decodes as a, b, 257 as "ab", a, b, c, then 258 as "bc".
  const std::vector<uint8_t> Expected = {'a', 'b', 'a', 'b', 'a', 'b', 'c', 'b', 'c'};
  EXPECT_EQ(Read("k"), Expected);
}

}  // namespace
