/*
 * Tests the helpers that prepare files for an archive: stored-name cleanup, UTF-8 validation, DOS
 * time stamps in local time, file modes mapped to external attributes, free space and system
 * random bytes. The time test pins TZ to UTC and restores the previous value afterwards; the
 * attribute test works in a temporary folder named after the process id and removes it at the end.
 */
#include "install/zip/SourceFiles.h"
#include "install/zip/ZipNames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(SourceFiles, StoredNamesStayInsideTheDestination) {
  const struct {
    const char* Name;
    const char* Stored;
  } Cases[] = {{"a.txt", "a.txt"},        {"/etc/passwd", "etc/passwd"}, {"../../x", "x"},
               {"./a/./b", "a/b"},        {"a/../b", "b"},               {"dir/", "dir/"},
               {"a//b", "a/b"},           {"a\\..\\b", "b"},             {"..", ""},
               {"/", ""},                 {"...", "..."},                {".hidden/f", ".hidden/f"},
               {"d/.", "d"},              {"/abs/d/./.", "abs/d"},       {"d/./", "d/"},
               {"d/..", ""},              {"d/sub/../f", "d/f"},         {"d/sub/..", "d"},
               {"d/sub/../", "d/"},       {"d/../../f", "f"},            {"a/b/../../../c/d", "c/d"}};
  // Leading slashes are dropped, "." and ".." are resolved with ".." never rising above the top,
  // doubled slashes collapse and backslashes count as separators; a trailing slash survives only
  // when the name ended in one ("d/./" gives "d/", "d/." gives "d"), while "..." is an ordinary
  // name.
  for (const auto& C : Cases) EXPECT_EQ(zip::SafeStoredName(C.Name), C.Stored) << C.Name;
}

TEST(SourceFiles, Utf8Validity) {
  const struct {
    const char* Text;
    bool Valid;
  } Cases[] = {{"plain", true},          {"caf\xC3\xA9", true},     {"\xE2\x82\xAC", true},
               {"\xF0\x9F\x98\x80", true}, {"caf\xE9", false},        {"\xC3", false},
               {"\xC0\xAF", false},      {"\xED\xA0\x80", false},   {"\xF4\x90\x80\x80", false},
               {"\x80", false},          {"\xE2\x82", false},       {"", true}};
  // Rejects overlong forms, surrogates, code points above the Unicode range, lone continuation
  // bytes and cut sequences; the empty string is valid.
  for (const auto& C : Cases) EXPECT_EQ(zip::IsValidUtf8(C.Text), C.Valid) << C.Text;
}

TEST(SourceFiles, DosTimesInLocalTime) {
  const char* Old = std::getenv("TZ");
  const std::string Saved = Old ? Old : "";
  // The conversion uses local time, so TZ is pinned to UTC; tzset makes the C library reread it,
  // here and after restoring.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2024-02-29 13:45:59 UTC; seconds go in 2-second steps.
  EXPECT_EQ(zip::DosDateTimeOf(1709214359), ((44u << 9 | 2u << 5 | 29u) << 16) | (13u << 11 | 45u << 5 | 29u));
  // Time 0 lies before 1980 and comes out as the earliest DOS date: year 0, month 1, day 1,
  // midnight.
  EXPECT_EQ(zip::DosDateTimeOf(0), (1u << 21) | (1u << 16));
  if (Old)
    setenv("TZ", Saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(SourceFiles, ModesAndReadOnlyAttribute) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("srcfiles" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  const std::string File = (Dir / "f.txt").string();
  std::ofstream(File) << "hello";
  ASSERT_EQ(chmod(File.c_str(), 0640), 0);
  zip::TSourceFile Info;
  ASSERT_TRUE(zip::StatSourceFile(File, Info));
  EXPECT_FALSE(Info.IsFolder);
  EXPECT_EQ(Info.Size, 5u);
  // The Unix mode (regular file, 0640) sits in the high 16 bits, and no DOS bits are set for a
  // writable file.
  EXPECT_EQ(Info.ExternalAttributes, (0100640u << 16));
  ASSERT_TRUE(zip::StatSourceFile(Dir.string(), Info));
  EXPECT_TRUE(Info.IsFolder);
  // A folder gets the DOS directory bit 0x10 low and the directory type in the top bits of the
  // mode.
  EXPECT_EQ(Info.ExternalAttributes & 0xFFFFu, 0x10u);
  EXPECT_EQ(Info.ExternalAttributes >> 28, 04u);
  // Root can write read-only files, so the read-only bit 0x01 is only checked for other users.
  if (geteuid() != 0) {  // root may write anything
    ASSERT_EQ(chmod(File.c_str(), 0444), 0);
    ASSERT_TRUE(zip::StatSourceFile(File, Info));
    EXPECT_EQ(Info.ExternalAttributes, (0100444u << 16) | 0x01u);
  }
  EXPECT_FALSE(zip::StatSourceFile((Dir / "missing").string(), Info));
  // The file does not exist yet, so the space is measured on the volume that would hold it.
  EXPECT_GT(zip::FreeSpaceOf((Dir / "not yet.zip").string()), 0);
  std::filesystem::remove_all(Dir);
}

TEST(SourceFiles, RandomBytesDiffer) {
  uint8_t A[32] = {};
  uint8_t B[32] = {};
  zip::SystemRandomBytes(A, sizeof A);
  zip::SystemRandomBytes(B, sizeof B);
  // Two 32-byte draws are expected to differ.
  EXPECT_NE(std::string(A, A + 32), std::string(B, B + 32));
}

}  // namespace
