/*
 * Tests the wildcard matcher's result codes for literal characters, '?', '*' and bracket sets, and
 * checks that IsMatch is true exactly when Match returns 1. Further cases check MatchAfterStar
 * alone, check that many stars against a long subject still finish, check that names of the
 * greatest 16-bit length give the same codes, and check that IsMatch agrees with Match over random
 * patterns.
 */
#include "install/zip/WildMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct TCase {
  const char* Pattern;
  const char* Subject;
  int Result;
};

TEST(WildMatch, ResultCodes) {
  // The table fixes these rules: letter case is ignored in both pattern and name ("anim.GIF",
  // "[a]" against "A", "*.GIF" against "X.gif"), '^' negates a set as '!' does, a backslash is an
  // ordinary character, and '*' crosses '/' as in "dir/sub/file".
  const TCase Cases[] = {
      {"*.gif", "anim.GIF", 1},  {"*.gif", "a.gif.txt", 5}, {"*", "", 1},
      {"a*", "a", 1},            {"*x", "axbx", 1},         {"*a*", "banana", 1},
      {"a?c", "abc", 1},         {"a?c", "ac", 3},          {"ab", "abc", 2},
      {"[a-c]x", "bx", 1},       {"[!a-c]x", "bx", 4},      {"[^a-c]x", "dx", 1},
      {"[]x", "x", 6},           {"[abc", "a", 6},          {"[a-", "a", 6},
      {"[z-a]", "m", 4},         {"[a]", "A", 1},           {"*.*", "readme", 5},
      {"*.", "readme.", 1},      {"*?", "ab", 1},           {"anim\\*.gif", "anim\\a.gif", 1},
      // Where a star must give back what it took.
      {"*?", "abc", 1},          {"*?*", "a", 1},           {"a**", "a", 1},
      {"*??", "a", 3},           {"*", "dir/sub/file", 1},  {"d*/f*", "dir/sub/file", 1},
      {"[ab]", "b", 1},          {"[a-]", "a", 6},          {"a[bc]d", "acd", 1},
      {"?", "", 3},              {"", "", 1},               {"", "a", 2},
      {"*.GIF", "X.gif", 1},     {"\xC4*", "\xE4x", 5},     {"*x*y", "xxxxy", 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Pattern) + " / " + C.Subject);
    EXPECT_EQ(zip::Match(C.Pattern, C.Subject), C.Result);
    EXPECT_EQ(zip::IsMatch(C.Pattern, C.Subject), C.Result == 1);
  }
}

TEST(WildMatch, MatchAfterStarReportsNoCandidate) {
  EXPECT_EQ(zip::MatchAfterStar("*x", "abc"), 0);
  EXPECT_EQ(zip::MatchAfterStar("*c", "abc"), 1);
  EXPECT_EQ(zip::MatchAfterStar("*", ""), 1);
  EXPECT_EQ(zip::MatchAfterStar("*a", ""), 3);
}

// Twenty "*a" groups come before a final "b" and face 1000 'a's. A matcher that retried every
// split point for each star would take time growing exponentially, so the run finishing at all is
// the check. Adding the "b" shows that the same pattern still matches.
TEST(WildMatch, ManyStarsDoNotBacktrackExponentially) {
  const std::string Pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  const std::string Subject(1000, 'a');
  EXPECT_FALSE(zip::IsMatch(Pattern, Subject));
  EXPECT_TRUE(zip::IsMatch(Pattern, Subject + "b"));
}

TEST(WildMatch, LongestNamesGiveTheSameCodes) {
  // 65535 is the largest name length a 16-bit field holds, and the codes must be the same as for
  // short names.
  const std::string Long(65535, 'a');
  const TCase Cases[] = {
      {"*a*a*b", Long.c_str(), 3},      {"*a*a*a", Long.c_str(), 1}, {"a*[b-c]", Long.c_str(), 4},
      {"*?", Long.c_str(), 1},          {"?*b", Long.c_str(), 5},    {"*x*", Long.c_str(), 5},
      {"a*a?[!b]", Long.c_str(), 1},    {"[a]*[", Long.c_str(), 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    EXPECT_EQ(zip::Match(C.Pattern, C.Subject), C.Result);
  }
  // With one more byte, 65536 in all, the pattern that gave 3 above now matches.
  EXPECT_EQ(zip::Match("*a*a*b", Long + "b"), 1);
  EXPECT_EQ(zip::MatchAfterStar("*a*a*b", Long), 3);
}

TEST(WildMatch, IsMatchAgreesWithTheResultCodes) {
  // IsMatch walks the pattern without result codes: random patterns and names over a few
  // letters in both cases and every special, sets well- and malformed.
  const std::string PatternBytes = "abAB?*[]!^-/";
  const std::string NameBytes = "abAB-/]!";
  // A fixed seed makes any failure repeat on every run, and the failing pattern and name are
  // printed with it.
  std::mt19937 Random(7);
  auto Text = [&](const std::string& From, size_t Longest) {
    // Lengths run from 0 to Longest inclusive, so empty patterns and names occur too.
    std::string Out(Random() % (Longest + 1), ' ');
    for (char& C : Out) C = From[Random() % From.size()];
    return Out;
  };
  for (int I = 0; I < 20000; ++I) {
    const std::string Pattern = Text(PatternBytes, 8);
    const std::string Name = Text(NameBytes, 10);
    ASSERT_EQ(zip::IsMatch(Pattern, Name), zip::Match(Pattern, Name) == zip::wmMatch) << Pattern << " / " << Name;
  }
}

}  // namespace
