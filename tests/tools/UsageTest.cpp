// Every tool answers --help and -h with its usage on standard output and status 0, and
// does nothing else (makesample and makebackground would otherwise write a file of that
// name).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TRun {
  int Status = -1;
  std::string Out;
};

TRun RunTool(const std::string& Command) {
  TRun Result;
  FILE* Pipe = ::popen(Command.c_str(), "r");
  if (Pipe == nullptr) return Result;
  std::array<char, 512> Buffer;
  size_t Count = 0;
  while ((Count = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0) Result.Out.append(Buffer.data(), Count);
  const int Status = ::pclose(Pipe);
  Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Result;
}

TEST(ToolUsage, HelpPrintsTheUsageAndSucceeds) {
  std::string Template = (std::filesystem::temp_directory_path() / "animora-usage-XXXXXX").string();
  ASSERT_NE(::mkdtemp(Template.data()), nullptr);
  const std::filesystem::path Folder = Template;
  for (const std::filesystem::path Tool : {TOOL_PATHS}) {
    for (const std::string Option : {"--help", "-h"}) {
      SCOPED_TRACE(Tool.filename().string() + " " + Option);
      const TRun Result =
          RunTool("cd '" + Folder.string() + "' && '" + Tool.string() + "' " + Option + " 2>/dev/null");
      EXPECT_EQ(Result.Status, 0);
      EXPECT_EQ(Result.Out.rfind("usage:", 0), 0u) << Result.Out;
      EXPECT_NE(Result.Out.find(Tool.filename().string() + " "), std::string::npos) << Result.Out;
      EXPECT_TRUE(std::filesystem::is_empty(Folder)) << "the tool wrote a file";
      std::filesystem::remove_all(Folder);
      std::filesystem::create_directory(Folder);
    }
  }
  std::filesystem::remove_all(Folder);
}

}  // namespace
