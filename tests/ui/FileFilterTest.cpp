/*
 * Checks three helpers that read a filter string of description|pattern pairs. QtNameFilters turns
 * each pair into Qt's "description (patterns)" form, with semicolons becoming spaces, and drops a
 * description that has no pattern. FilterIndexOf maps a chosen name filter back to the pair's
 * one-based index. FilterExtension reads the extension from a pair's first pattern.
 */
#include <gtest/gtest.h>

#include "platform/ui/FileFilter.h"

using namespace ui;

TEST(FileFilter, PairsBecomeQtNameFilters) {
  struct {
    std::string Filter;
    QStringList Expected;
  } const Cases[] = {
      {"Gif files|*.gif", {"Gif files (*.gif)"}},
      {"Jpg files|*.jpg;*.jpeg|Bmp files|*.bmp", {"Jpg files (*.jpg *.jpeg)", "Bmp files (*.bmp)"}},
      {"All (*.gif;*.bmp)|*.gif;*.bmp|All files|*.*", {"All (*.gif;*.bmp) (*.gif *.bmp)", "All files (*.*)"}},
      {"Trailing description|*.x|Lonely", {"Trailing description (*.x)"}},
      {"", {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(QtNameFilters(C.Filter), C.Expected) << C.Filter;
}

TEST(FileFilter, TheChosenFilterCountsFromOneAndIsFoundByItsDescriptionAlone) {
  const std::string Filter = "All (*.a;*.b)|*.a;*.b|A|*.a|B  files|*.b|C|*.c";
  struct {
    QString Chosen;
    int Index;
  } const Cases[] = {
      {"A (*.a)", 2}, {"C (*.c)", 4}, {"All (*.a;*.b) (*.a *.b)", 1},
      // As a dialog that hides the patterns reports the choice.
      {"All (*.a;*.b)", 1}, {"A", 2}, {"B files", 3}, {"C", 4},
      {"missing", 1}, {"", 1},
  };
  // The description "B  files" has two spaces, yet the choice "B files" with one space still finds
  // it. A choice that matches nothing, or is empty, falls back to 1.
  for (const auto& C : Cases) EXPECT_EQ(FilterIndexOf(Filter, C.Chosen), C.Index) << C.Chosen.toStdString();
}

TEST(FileFilter, ThePairsFirstPatternGivesTheExtension) {
  const std::string Filter = "Gif files|*.gif|Jpg files|*.jpg;*.jpeg|All files|*.*|Any|x*|Lonely";
  struct {
    int Index;
    std::string Extension;
  } const Cases[] = {{1, "gif"}, {2, "jpg"}, {3, ""}, {4, ""}, {5, ""}, {0, ""}, {9, ""}};
  for (const auto& C : Cases) EXPECT_EQ(FilterExtension(Filter, C.Index), C.Extension) << C.Index;
}
