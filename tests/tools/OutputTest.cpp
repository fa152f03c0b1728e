// A tool whose standard output cannot be written (a full disk here) says so and fails,
// instead of ending with status 0 and a report nobody got.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolPaths.h"

namespace {

using tooltest::ToolPath;

TEST(ToolOutput, AFullStandardOutputFailsTheRun) {
  const testsupport::TTempFolder Temp("animora-output-");
  const std::string Folder = Temp.Path();
  // ImageMagick, ffmpeg and Info-ZIP write the inputs.
  ASSERT_EQ(testsupport::Shell("cd '" + Folder + "' && convert -size 8x8 xc:red in.gif && ffmpeg -v error -f lavfi -i " +
                               "testsrc=size=8x8:rate=1 -frames:v 1 -c:v rawvideo -pix_fmt bgr24 in.avi && " +
                               "zip -q in.zip in.gif 2>&1")
                .Status,
            0);
  struct Case {
    const char* Tool;
    const char* Arguments;
  };
  const Case Cases[] = {
      {"gifinfo", "in.gif"},        {"picinfo", "in.gif"},          {"aviinfo", "in.avi"},
      {"ziptool", "list in.zip"},   {"gifinfo", "--help"},          {"makesample", "--help"},
      {"makebackground", "--help"}, {"ziptool", "--help"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Tool) + " " + C.Arguments);
    const testsupport::TRun Run =
        testsupport::Shell("cd '" + Folder + "' && " + ToolPath(C.Tool) + " " + C.Arguments + " 2>&1 >/dev/full");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, std::string(C.Tool) + ": cannot write standard output: No space left on device\n");
  }
}

}  // namespace
