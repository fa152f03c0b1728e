// Every tool that writes removes its temporary file when a signal ends it: here the
// file size limit's SIGXFSZ, which ends a tool part way through its write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/base/InterruptSupport.h"
#include "tests/tools/ToolPaths.h"

namespace {

namespace fs = std::filesystem;
using tooltest::ToolPath;

// The shell's status of Command run in Folder.
int ShellStatus(const std::string& Folder, const std::string& Command) {
  FILE* Pipe = ::popen(("exec 2>/dev/null; cd '" + Folder + "' && " + Command + " >/dev/null; echo $?").c_str(), "r");
  if (Pipe == nullptr) return -1;
  std::array<char, 32> Out{};
  const bool Read = std::fgets(Out.data(), Out.size(), Pipe) != nullptr;
  ::pclose(Pipe);
  return Read ? std::atoi(Out.data()) : -1;
}

TEST(ToolSignals, AWriteCutShortByTheFileSizeLimitLeavesNoTemporaryFile) {
  std::string Template = (fs::temp_directory_path() / "animora-signal-XXXXXX").string();
  ASSERT_NE(::mkdtemp(Template.data()), nullptr);
  const std::string Folder = Template;
  // ImageMagick and ffmpeg write the inputs.
  ASSERT_EQ(ShellStatus(Folder, "convert -size 64x64 plasma:fractal in.gif && ffmpeg -v error -f lavfi -i "
                                "testsrc=size=64x64:rate=1 -frames:v 1 -c:v rawvideo -pix_fmt bgr24 in.avi"),
            0);
  const std::vector<std::string> Inputs = {"in.avi", "in.gif"};
  struct Case {
    const char* Tool;
    const char* Arguments;
  };
  const Case Cases[] = {
      {"gifinfo", "--rewrite out.gif in.gif"},  {"aviinfo", "in.avi --frame 0 --bmp out.bmp"},
      {"makesample", "out.gif"},                {"makebackground", "out.bmp"},
      {"ziptool", "create out.zip in.gif"},     {"ziptool", "extract out.zip x"},
  };
  // The archive the extraction reads, made before the limit.
  ASSERT_EQ(ShellStatus(Folder, ToolPath("ziptool") + " create out.zip in.gif && mkdir x"), 0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Tool) + " " + C.Arguments);
    const std::vector<std::string> Before = interrupttest::FilesBelow(Folder);
    // A shell's status for a program ended by a signal is 128 and its number.
    EXPECT_EQ(ShellStatus(Folder, "(trap - XFSZ; ulimit -f 1; exec " + ToolPath(C.Tool) + " " + C.Arguments + ")"),
              128 + SIGXFSZ);
    EXPECT_EQ(interrupttest::FilesBelow(Folder), Before);
  }
  fs::remove_all(Folder);
}

}  // namespace
