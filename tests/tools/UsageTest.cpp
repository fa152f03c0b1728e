// Every tool answers --help and -h with its usage on standard output and status 0, and
// does nothing else (makesample and makebackground would otherwise write a file of that
// name).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::Shell;
using testsupport::TRun;

TEST(ToolUsage, HelpPrintsTheUsageAndSucceeds) {
  const testsupport::TTempFolder Temp("animora-usage-");
  const std::filesystem::path Folder = Temp.Path();
  for (const std::filesystem::path Tool : {TOOL_PATHS}) {
    for (const std::string Option : {"--help", "-h"}) {
      SCOPED_TRACE(Tool.filename().string() + " " + Option);
      const TRun Result =
          Shell("cd '" + Folder.string() + "' && '" + Tool.string() + "' " + Option + " 2>/dev/null");
      EXPECT_EQ(Result.Status, 0);
      EXPECT_EQ(Result.Out.rfind("usage:", 0), 0u) << Result.Out;
      EXPECT_NE(Result.Out.find(Tool.filename().string() + " "), std::string::npos) << Result.Out;
      EXPECT_TRUE(std::filesystem::is_empty(Folder)) << "the tool wrote a file";
      std::filesystem::remove_all(Folder);
      std::filesystem::create_directory(Folder);
    }
  }
}

}  // namespace
