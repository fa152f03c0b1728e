/*
 * Tests for the desktop-entry helpers and the system shell. DesktopEntryText turns a TShellLink
 * into entry text whose Exec value follows the desktop quoting rules. WriteDesktopEntry writes
 * that text to a free, numbered, owner-executable file and throws when the folder cannot be
 * written. The shell from NewSystemShell starts a detached program in a given working folder and
 * reports failure with false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/Exceptions.h"
#include "platform/ui/Shell.h"
#include "tests/support/DesktopEntry.h"
#include "tests/support/Files.h"

using namespace ui;

namespace {

using testsupport::ReadText;

using testsupport::EntryLine;

// The fields are given in this order: name, program path, working folder, icon path, as the Exec,
// Path and Icon checks below confirm.
TShellLink AnimoraLink(const std::string& Folder) {
  return {"Animora", Folder + "/Animora", Folder, Folder + "/Animora.png"};
}

}  // namespace

TEST(Shell, TheDesktopEntryStartsTheProgramInItsFolder) {
  const std::string Text = DesktopEntryText(AnimoraLink("/opt/Veltrane/Animora"));
  EXPECT_EQ(Text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(EntryLine(Text, "Type"), "Application");
  EXPECT_EQ(EntryLine(Text, "Name"), "Animora");
  EXPECT_EQ(EntryLine(Text, "Exec"), "/opt/Veltrane/Animora/Animora");
  EXPECT_EQ(EntryLine(Text, "Path"), "/opt/Veltrane/Animora");
  EXPECT_EQ(EntryLine(Text, "Icon"), "/opt/Veltrane/Animora/Animora.png");
  EXPECT_EQ(EntryLine(DesktopEntryText({"Animora", "/a/Animora", "/a", ""}), "Icon"), "<none>");
}

TEST(Shell, ExecIsQuotedByTheDesktopRules) {
  struct {
    std::string Program;
    std::string Exec;
  } const Cases[] = {
      {"/plain/Animora", "/plain/Animora"},
      {"/with space/Animora", "\"/with space/Animora\""},
      {"/cost$/Animora", "\"/cost\\\\$/Animora\""},  // "\$" in the quotes, the backslash escaped again as a value
      {"/100%/Animora", "/100%%/Animora"},
      {"/q\"uote/Animora", "\"/q\\\\\"uote/Animora\""},
  };
  for (const auto& C : Cases) EXPECT_EQ(EntryLine(DesktopEntryText({"A", C.Program, "/", ""}), "Exec"), C.Exec) << C.Program;
}

// Each write takes the first free name: the base name, then (1), then (2). After (1) is removed,
// the next write reuses that gap instead of going on to (3).
TEST(Shell, ATakenNameIsNumbered) {
  QTemporaryDir Dir;
  const std::string Folder = Dir.path().toStdString();
  const std::string Names[] = {"Animora.desktop", "Animora(1).desktop", "Animora(2).desktop"};
  for (const std::string& Name : Names) {
    const std::string Path = WriteDesktopEntry(Folder, AnimoraLink("/opt/A"));
    EXPECT_EQ(Path, Folder + "/" + Name);
    EXPECT_EQ(ReadText(Path), DesktopEntryText(AnimoraLink("/opt/A")));
    struct stat Info {};
    ASSERT_EQ(stat(Path.c_str(), &Info), 0);
    // Every written entry must carry the owner's execute bit.
    EXPECT_TRUE(Info.st_mode & S_IXUSR);
  }
  std::filesystem::remove(Folder + "/Animora(1).desktop");
  EXPECT_EQ(WriteDesktopEntry(Folder, AnimoraLink("/opt/A")), Folder + "/Animora(1).desktop");
}

TEST(Shell, AFolderThatCannotBeWrittenRaises) {
  // A folder that does not exist makes WriteDesktopEntry throw EFCreateError rather than return an
  // empty path.
  EXPECT_THROW(WriteDesktopEntry("/nonexistent/desktop", AnimoraLink("/opt/A")), base::EFCreateError);
}

TEST(Shell, StartProgramRunsInTheWorkingFolder) {
  QTemporaryDir Dir;
  auto Shell = NewSystemShell();
  const std::string Marker = Dir.path().toStdString() + "/started";
  // The marker is written by a relative path, so it lands in Dir only if the program really ran in
  // the given working folder.
  ASSERT_TRUE(Shell->StartProgram("/bin/sh", {"-c", "pwd > started"}, Dir.path().toStdString()));
  // The detached program finishes on its own; wait for its file without a time limit.
  while (!std::filesystem::exists(Marker) || ReadText(Marker).empty()) std::this_thread::yield();
  // pwd prints the resolved path, so the temporary path is made canonical in case it passes
  // through a symlink.
  EXPECT_EQ(ReadText(Marker), std::filesystem::canonical(Dir.path().toStdString()).string() + "\n");
}

TEST(Shell, StartingAProgramThatDoesNotExistFails) {
  auto Shell = NewSystemShell();
  // A missing program is reported as false, not thrown.
  EXPECT_FALSE(Shell->StartProgram("/nonexistent/program", {}, "/"));
}
