// A save that the file system refuses part way: the error box names the file and the
// system's reason, and nothing but the old files is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>

#include "tests/base/FileSizeLimit.h"
#include "tests/editor/MainTestSupport.h"

namespace {

using maintest::MainWindowTest;
using uitest::TScriptedDialogs;

TEST_F(MainWindowTest, AFailedSaveSaysWhichFileAndWhy) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown();
  TScriptedDialogs Open({uitest::OpenFiles({InStart("clip.gif")})});
  Giffer.Action("OpenButton")->trigger();
  ASSERT_TRUE(Open.Done());
  Giffer.Project().SetModified(true);

  // No file may grow past 20 bytes while the project is saved, as on a full disk.
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("out.gif")), uitest::Press(ui::mrOk)});
  filesizetest::WithFileSizeLimit(20, [&] { Giffer.Action("Saveas1")->trigger(); });
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Dialogs.Calls()[1].Text, "Cannot write file \"" + InStart("out.gif") + "\". File too large");
  EXPECT_TRUE(Giffer.Project().Modified());
  EXPECT_EQ(QDir(QString::fromStdString(Start.Path())).entryList(QDir::Files).join(" ").toStdString(), "clip.gif");
}

TEST_F(MainWindowTest, AFailedAVIExportSaysWhichFileAndWhy) {
  // A frame larger than the limit: the headers are written, the first frame is not.
  maintest::WriteGIF(InStart("clip.gif"), 64, 64);
  editor::TGiffer& Giffer = Shown({InStart("clip.gif")});
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("out.avi")), uitest::Press(ui::mrOk)});
  filesizetest::WithFileSizeLimit(2000, [&] { Giffer.Action("Saveas1")->trigger(); });
  ASSERT_TRUE(Dialogs.Done());
  const std::string Text = Dialogs.Calls()[1].Text;
  EXPECT_EQ(Text.rfind("Failed to ", 0), 0u) << Text;
  EXPECT_NE(Text.find(": Cannot write file \"" + InStart("out.avi") + "\". File too large"), std::string::npos) << Text;
  EXPECT_EQ(QDir(QString::fromStdString(Start.Path())).entryList(QDir::Files).join(" ").toStdString(), "clip.gif");
}

}  // namespace
