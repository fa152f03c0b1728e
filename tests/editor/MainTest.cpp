/*
 * Drives the main editor window TGiffer through the MainWindowTest fixture, whose Shown and Make
 * build the window, Shown optionally loading files named in the start folder. Tests check which
 * commands are on with and without a project, that edit and view commands reach a fake frame
 * editor, and that saving and closing follow answers scripted with TScriptedDialogs. Others check
 * the layout and recent list written to the fixture's settings, the progress and frame text in the
 * status panels, the tool button group, the zoom arithmetic, the links recorded in Urls and
 * Plexor.Calls, and that TProgramSetup registers the GIF library only while it lives.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <thread>

#include "editor/Preview.h"
#include "editor/ProgramSetup.h"
#include "editor/ProgressPacer.h"
#include "gif/Library.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "editor/forms/OpenWizDlg.h"
#include "platform/ui/WindowCanvas.h"
#include "platform/graphics/Colors.h"

#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using uitest::TScriptedDialogs;

namespace {

// Menus that need an open project; their menu actions are off without one and on once a GIF is
// loaded.
const char* const FrameMenus[] = {"Frame1", "Draw1", "GIF1", "Effect1", "Wizard1"};
const char* const FrameCommands[] = {"Saveproject1", "Saveas1",      "Print1",          "PrinterSetup1",
                                     "ImportButton", "CuWizButton",  "GlobalOption",    "ExtensButton",
                                     "ImportFrameButton", "ExportFrameButton", "OptimizeButton", "ScanButton",
                                     "PrintButton"};
// Commands that must work with no project open.
const char* const ProjectlessCommands[] = {"CreateButton", "OpenButton", "WizardButton"};

QAction* MenuAction(editor::TGiffer& Giffer, const char* Menu) {
  // A QMenu is enabled and read through its menuAction, the entry that stands for the menu in its
  // parent.
  return Giffer.findChild<QMenu*>(Menu)->menuAction();
}

QMdiSubWindow* PreviewWindow(editor::TGiffer& Giffer) {
  // The preview widget sits inside an MDI child window; qobject_cast yields null if its parent is
  // anything else, which the preview test asserts against.
  return qobject_cast<QMdiSubWindow*>(Giffer.Preview()->parentWidget());
}

TEST_F(MainWindowTest, WithoutAProjectTheFrameMenusAreOffAndTheStartCommandsOn) {
  editor::TGiffer& Giffer = Shown();
  EXPECT_EQ(Giffer.Project().Image(), nullptr);
  EXPECT_FALSE(Giffer.Project().IsOpen());
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro");
  for (const char* Menu : FrameMenus) {
    EXPECT_FALSE(editor::TGiffer::CommandOn(MenuAction(Giffer, Menu))) << Menu;
    EXPECT_FALSE(MenuAction(Giffer, Menu)->isEnabled()) << Menu;
  }
  for (const char* Name : FrameCommands) EXPECT_FALSE(editor::TGiffer::CommandOn(Giffer.Action(Name))) << Name;
  for (const char* Name : ProjectlessCommands) EXPECT_TRUE(editor::TGiffer::CommandOn(Giffer.Action(Name))) << Name;
  EXPECT_FALSE(Giffer.Project().Modified());
  // No frame editor: the edit tools and the View menu are off.
  EXPECT_FALSE(MenuAction(Giffer, "Edit1")->isEnabled());
  EXPECT_FALSE(MenuAction(Giffer, "View1")->isEnabled());
  for (QAction* Button : Giffer.ToolButtons()) EXPECT_FALSE(Button->isEnabled()) << Button->objectName().toStdString();
}

TEST_F(MainWindowTest, ALoadedProjectTurnsTheFrameCommandsOn) {
  // WriteGIF with its default arguments writes a two-frame GIF, as the frame count below asserts.
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
  EXPECT_TRUE(Giffer.Project().IsOpen());
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  // The title carries the file name without its folder.
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: clip.gif");
  EXPECT_EQ(Giffer.Project().Image()->BackdropColor(), graphics::clWindow);
  for (const char* Menu : FrameMenus) EXPECT_TRUE(MenuAction(Giffer, Menu)->isEnabled()) << Menu;
  for (const char* Name : FrameCommands) EXPECT_TRUE(editor::TGiffer::CommandOn(Giffer.Action(Name))) << Name;
  EXPECT_TRUE(Giffer.Action("Saveas1")->isEnabled());
  EXPECT_FALSE(Giffer.Project().Modified());
}

TEST_F(MainWindowTest, EditCommandsReachTheFrameEditor) {
  // Each menu item and its tool bar twin must log the same single call on the fake editor.
  const std::pair<const char*, const char*> Routes[] = {
      {"Undo1", "undo"},  {"UndoButton", "undo"},    {"Redo1", "redo"},    {"RedoButton", "redo"},
      {"Cut1", "cut"},    {"CutButton", "cut"},      {"Copy1", "copy"},    {"CopyButton", "copy"},
      {"Paste1", "paste"}, {"PasteButton", "paste"}, {"Delete2", "delete"}, {"DeleteButton", "delete"},
      {"SaveFrame", "store"}};
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  maintest::TFakeFrameEditor Editor;
  Giffer.SetFrameEditor(&Editor);
  Giffer.EnableEditTools(true);
  for (const auto& [Name, Call] : Routes) {
    Editor.Log.clear();
    QAction* Command = Giffer.Action(Name);
    // Each action is enabled by hand so the routing is tested apart from the rules that enable it.
    Command->setEnabled(true);
    Command->trigger();
    EXPECT_EQ(Editor.Log, std::vector<std::string>{Call}) << Name;
  }
  // Saving the frame is for the editor only while it is the active window.
  Editor.Active = false;
  Editor.Log.clear();
  Giffer.Action("SaveFrame")->trigger();
  EXPECT_TRUE(Editor.Log.empty());
  // Replacing the project asks the editor first and then lets it go.
  Editor.Log.clear();
  Giffer.ResetProject();
  EXPECT_EQ(Editor.Log, std::vector<std::string>{"discard"});
  // The fake lives on the stack, so it is detached before the test ends.
  Giffer.SetFrameEditor(nullptr);
}

TEST_F(MainWindowTest, AFileThatCannotBeLoadedLeavesNoProject) {
  QFile Bad(QString::fromStdString(InStart("bad.gif")));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write("not a GIF");
  Bad.close();
  // The only scripted answer presses OK on the load error message; exactly one dialog is expected.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  editor::TGiffer& Giffer = Shown({"bad.gif"});
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtError);
  EXPECT_EQ(Giffer.Project().Image(), nullptr);
  EXPECT_FALSE(Giffer.Project().IsOpen());
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro");
  EXPECT_EQ(Giffer.Project().FileName(), "");
  EXPECT_FALSE(MenuAction(Giffer, "Frame1")->isEnabled());
}

TEST_F(MainWindowTest, TheModifiedFlagIsTheSaveButton) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  QAction* SaveButton = Giffer.Action("SaveButton");
  EXPECT_FALSE(SaveButton->isEnabled());
  // Setting the flag enables the Save button at once; no other call is needed.
  Giffer.Project().SetModified(true);
  EXPECT_TRUE(SaveButton->isEnabled());
  EXPECT_TRUE(Giffer.Project().Modified());
  // Turning the frame tools off leaves the Save button alone.
  Giffer.EnableFrameTools(false);
  EXPECT_TRUE(Giffer.Project().Modified());
  // The file is removed so that its reappearance shows the save wrote it.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(InStart("clip.gif"))));
  SaveButton->trigger();
  EXPECT_FALSE(Giffer.Project().Modified());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(InStart("clip.gif"))));
  Giffer.Project().SetModified(true);
  // ResetProject clears the flag along with the project.
  Giffer.ResetProject();
  EXPECT_FALSE(Giffer.Project().Modified());
}

TEST_F(MainWindowTest, SaveAsAsksForTheNameAndShowsIt) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  Giffer.Project().SetModified(true);
  // The save dialog is answered with copy.gif; the call record shows it was opened on the current
  // name.
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("copy.gif"))});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].FileName, InStart("clip.gif"));
  EXPECT_EQ(Giffer.Project().FileName(), InStart("copy.gif"));
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: copy.gif");
  EXPECT_FALSE(Giffer.Project().Modified());
  gif::TGIFImage Copy;
  Copy.LoadFromFile(InStart("copy.gif"));
  EXPECT_EQ(Copy.Frames().Count(), 2);
}

// Answer is the button pressed on the save question, Closes the expected result of close(), Saved
// whether the removed file is written again.
struct CloseCase {
  const char* Name;
  ui::TModalResult Answer;
  bool Closes;
  bool Saved;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const CloseCase& Case, std::ostream* Out) { *Out << Case.Name; }

class CloseQuestion : public MainWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, FollowsTheAnswer) {
  const CloseCase& Case = GetParam();
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  Giffer.Project().SetModified(true);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(InStart("clip.gif"))));
  // A help window is opened so that a cancelled close can be seen to keep it.
  Giffer.Action("Help2")->trigger();
  QMdiSubWindow* Preview = PreviewWindow(Giffer);
  // Recorded so a cancelled close can be checked to leave the preview where it was.
  const QRect PreviewBounds = Preview->geometry();
  TScriptedDialogs Dialogs({uitest::Press(Case.Answer)});
  EXPECT_EQ(Giffer.close(), Case.Closes);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Save changes?");
  EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtConfirmation);
  EXPECT_EQ(Dialogs.Calls()[0].Buttons, ui::mbYesNoCancel);
  // Saved is compared with whether clip.gif, removed above, exists again.
  EXPECT_EQ(QFile::exists(QString::fromStdString(InStart("clip.gif"))), Case.Saved);
  EXPECT_EQ(Giffer.isVisible(), !Case.Closes);
  if (Case.Closes) {
    // The layout and the recent list are written, the closed project last.
    EXPECT_TRUE(Settings.Store.ValueExists(ui::OptionSection, "WinState"));
    editor::TRecentProjects Recent;
    Recent.LoadFromFile(editor::RecentProjectsFileName(Settings.Folder.Path()));
    EXPECT_EQ(Recent.Items(), std::vector<std::string>{InStart("clip.gif")});
  } else {
    EXPECT_TRUE(Giffer.Project().Modified());
    EXPECT_NE(Giffer.Project().Image(), nullptr);
    EXPECT_FALSE(Settings.Store.ValueExists(ui::OptionSection, "WinState"));
    // Every window stays as it was, the preview and the help window included.
    editortest::RunPosted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(Giffer.HelpForm(), nullptr);
    EXPECT_TRUE(Giffer.HelpForm()->isVisible());
    // The two children are the preview and the help window.
    EXPECT_EQ(Giffer.MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(Preview->isVisible());
    EXPECT_FALSE(Preview->isMinimized());
    EXPECT_EQ(Preview->geometry(), PreviewBounds);
    EXPECT_TRUE(Giffer.Preview()->FrameImage()->isVisible());
  }
}

// The last argument names each instance by its case, giving
// Answers/CloseQuestion.FollowsTheAnswer/Yes and so on.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         testing::Values(CloseCase{"Yes", ui::mrYes, true, true},
                                         CloseCase{"No", ui::mrNo, true, false},
                                         CloseCase{"Cancel", ui::mrCancel, false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Without a loaded file, answering Yes to the save question opens a save dialog; cancelling it
// must cancel the close and keep the flag.
TEST_F(MainWindowTest, ACancelledSaveKeepsTheWindowOpen) {
  editor::TGiffer& Giffer = Shown();
  Giffer.Project().SetModified(true);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrYes), uitest::Cancel(uitest::TDialogKind::Save)});
  EXPECT_FALSE(Giffer.close());
  EXPECT_TRUE(Dialogs.Done());
  EXPECT_TRUE(Giffer.isVisible());
  EXPECT_TRUE(Giffer.Project().Modified());
}

TEST_F(MainWindowTest, AFailedSaveIsReportedAndKeepsTheWindowOpen) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  Giffer.Project().SetModified(true);
  // A folder where the file should be cannot be written over.
  ASSERT_TRUE(QDir(QString::fromStdString(Start.Path())).mkdir("locked.gif"));
  // The save dialog names the folder locked.gif, so the write fails and the error message is
  // dismissed with OK.
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("locked.gif")), uitest::Press(ui::mrOk)});
  Giffer.Action("Saveas1")->trigger();
  EXPECT_TRUE(Giffer.Project().Modified());
  // The project keeps its name, so the close saves to clip.gif, which a folder now takes.
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(InStart("clip.gif"))));
  ASSERT_TRUE(QDir(QString::fromStdString(Start.Path())).mkdir("clip.gif"));
  // Answers for the close are appended: Yes to the save question, then OK on the second error.
  Dialogs.Then(uitest::Press(ui::mrYes));
  Dialogs.Then(uitest::Press(ui::mrOk));
  EXPECT_FALSE(Giffer.close());
  EXPECT_TRUE(Dialogs.Done());
  EXPECT_TRUE(Giffer.isVisible());
  EXPECT_EQ(Dialogs.Calls().back().Type, ui::mtError);
}

TEST_F(MainWindowTest, WindowsMadeOnDemandGoWithTheProgram) {
  editor::TGiffer& Giffer = Shown();
  // Help2 makes the help window on demand as a second MDI child beside the preview.
  Giffer.Action("Help2")->trigger();
  ASSERT_EQ(Giffer.MdiArea()->subWindowList().size(), 2);
  // Asked again, the one help window comes back instead of a second.
  Giffer.Action("Help2")->trigger();
  EXPECT_EQ(Giffer.MdiArea()->subWindowList().size(), 2);
  EXPECT_TRUE(Giffer.close());
  // The help window goes with the main window; after posted events and deferred deletions are run,
  // HelpForm() reads null.
  editortest::RunPosted();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Giffer.HelpForm(), nullptr);
}

TEST_F(MainWindowTest, TheLayoutIsWrittenAndRestored) {
  {
    editor::TGiffer& Giffer = Shown();
    editor::TLayout Layout = Giffer.CurrentLayout();
    Layout.Main = {40, 30, 700, 500};
    // The GIF tool bar moves up into the first row, after the drawing tools.
    Layout.ToolBar3 = {Layout.ToolBar4.X + 500, Layout.ToolBar1.Y};
    Layout.Preview = {11, 12, 420, 240};
    // ApplyLayout moves the windows, and close() writes the layout into the fixture's settings
    // before the block ends.
    Giffer.ApplyLayout(Layout);
    EXPECT_TRUE(Giffer.close());
  }
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "Width", 0), 700);
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "Heigth", 0), 500);
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "Left", 0), 40);
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "Top", 0), 30);
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "WinState", -1), 0);
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "PreviewWidth", 0), 420);
  // The defaults -1 and -2 differ, so the check fails if either key is missing.
  EXPECT_EQ(Settings.Store.ReadInteger(ui::OptionSection, "TB3Top", -1),
            Settings.Store.ReadInteger(ui::OptionSection, "TB1Top", -2));

  // A second window is built from the same settings after the first was closed inside the block.
  editor::TGiffer& Again = Shown();
  // The place of the window's inside, as it was stored.
  EXPECT_EQ(Again.geometry(), QRect(40, 30, 700, 500));
  EXPECT_EQ(Again.ToolBar(3)->y(), Again.ToolBar(1)->y());
  EXPECT_GT(Again.ToolBar(3)->x(), Again.ToolBar(4)->x());
  EXPECT_EQ(Again.CurrentLayout().Preview, (editor::TWindowBounds{11, 12, 420, 240}));
}

TEST_F(MainWindowTest, WithoutSettingsTheDefaultLayoutIsUsed) {
  editor::TGiffer& Giffer = Shown();
  // Without stored settings the window is 600 by 400 and is placed at 600, 400 unless that would
  // push its frame past the screen.
  EXPECT_EQ(Giffer.size(), QSize(600, 400));
  // At its place as far as the screen has room for it.
  const QRect Screen = Giffer.screen()->availableGeometry();
  const QRect Inside = Giffer.geometry(), Outside = Giffer.frameGeometry();
  // On a screen 1920 wide (right edge 1919) with an 8 pixel right border the left limit is 1919 -
  // 8 - 600 + 1 = 1312, so x stays 600; on one 1024 wide with no border it is 1023 - 600 + 1 =
  // 424.
  EXPECT_EQ(Inside.topLeft(), QPoint(std::min(600, Screen.right() - (Outside.right() - Inside.right()) - Inside.width() + 1),
                                     std::min(400, Screen.bottom() - (Outside.bottom() - Inside.bottom()) - Inside.height() + 1)));
  // Tool bars 1 and 4 share the first row, tool bar 3 is below them.
  EXPECT_EQ(Giffer.ToolBar(1)->y(), Giffer.ToolBar(4)->y());
  EXPECT_GT(Giffer.ToolBar(3)->y(), Giffer.ToolBar(1)->y());
}

TEST_F(MainWindowTest, ProgressAndHintsGoToPanelZero) {
  editor::TGiffer& Giffer = Shown();
  Giffer.Status().ShowProgress(base::psStarting, 0, "Loading...");
  // A change is shown once the pause between paints has passed.
  std::this_thread::sleep_for(editor::TProgressPacer::Interval);
  Giffer.Status().ShowProgress(base::psRunning, 40, "Loading...");
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Loading...");
  EXPECT_EQ(Giffer.ProgressBar()->value(), 40);
  // psEnding clears panel 0 and sets the bar back to 0.
  Giffer.Status().ShowProgress(base::psEnding, 100, "Loading...");
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "");
  EXPECT_EQ(Giffer.ProgressBar()->value(), 0);

  QStatusTipEvent Tip(Giffer.Action("CursorlButton")->statusTip());
  // A status tip event sent to the main window puts the action's tip into panel 0, while its tool
  // tip keeps the short name.
  QCoreApplication::sendEvent(&Giffer, &Tip);
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Cursor can't draw anything");
  EXPECT_EQ(Giffer.Action("CursorlButton")->toolTip(), "Cursor");
}

// Counts the paints a widget gets.
class TPaintCounter : public QObject {
 public:
  // Counts paint events and returns false, so the bar still gets and paints each one.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Count;
    return false;
  }
  int Count = 0;
};

TEST_F(MainWindowTest, ProgressIsPaintedWhenItChangesAndAtItsStartAndEnd) {
  editor::TGiffer& Giffer = Shown();
  TPaintCounter Paints;
  Giffer.ProgressBar()->installEventFilter(&Paints);
  Giffer.Status().ShowProgress(base::psStarting, 0, "Copying...");
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Copying...");
  std::this_thread::sleep_for(editor::TProgressPacer::Interval);
  Giffer.Status().ShowProgress(base::psRunning, 50, "Copying...");
  EXPECT_EQ(Giffer.ProgressBar()->value(), 50);
  const int Shown = Paints.Count;
  EXPECT_GT(Shown, 0);
  // Reports of what is shown already paint nothing, however many there are.
  for (int Step = 0; Step < 1000; ++Step) Giffer.Status().ShowProgress(base::psRunning, 50, "Copying...");
  EXPECT_EQ(Paints.Count, Shown);
  // The end of an operation paints even though the last paint was less than an interval ago.
  Giffer.Status().ShowProgress(base::psEnding, 100, "Copying...");
  EXPECT_GT(Paints.Count, Shown);
  EXPECT_EQ(Giffer.ProgressBar()->value(), 0);
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "");
  // The next operation starts on show at once.
  Giffer.Status().ShowProgress(base::psStarting, 0, "Converting...");
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Converting...");
}

TEST_F(MainWindowTest, ALoadReportsItsProgressAndEndsWithAnEmptyPanel) {
  maintest::WriteGIF(InStart("clip.gif"), 40, 30);
  editor::TGiffer& Giffer = Shown();
  // Panel 1 is set to the second frame first, so the text below shows that the load rewrote it.
  Giffer.Status().ShowFrame(1, 2);
  Giffer.LoadProject(InStart("clip.gif"));
  // The first frame is shown after the panels were cleared.
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Ready");
  EXPECT_EQ(Giffer.StatusPanel(1)->text(), " Frame 1 of 2");
  EXPECT_EQ(Giffer.ProgressBar()->value(), 0);
}

struct PaintTextCase {
  int Index;
  int Count;
  const char* Text;
};

TEST(FramePaintText, NumbersFramesFromOne) {
  // Indexes count from zero and are shown from one: 6 of 12 reads Frame 7 of 12; a negative index
  // gives an empty text.
  const PaintTextCase Cases[] = {{0, 1, " Frame 1 of 1"}, {6, 12, " Frame 7 of 12"}, {-1, 5, ""}};
  for (const PaintTextCase& Case : Cases)
    EXPECT_EQ(editor::FramePaintText(Case.Index, Case.Count), Case.Text) << Case.Index;
}

TEST_F(MainWindowTest, PaintStatusGoesToPanelOne) {
  editor::TGiffer& Giffer = Shown();
  Giffer.Status().ShowFrame(2, 7);
  EXPECT_EQ(Giffer.StatusPanel(1)->text(), " Frame 3 of 7");
  Giffer.Status().ShowFrame(-1, 7);
  EXPECT_EQ(Giffer.StatusPanel(1)->text(), "");
}

TEST_F(MainWindowTest, PanelZeroFollowsTheWindowWidth) {
  editor::TGiffer& Giffer = Shown();
  Giffer.resize(640, 420);
  // At a width of 640 the first panel may be at most 540 wide.
  EXPECT_EQ(Giffer.StatusPanel(0)->maximumWidth(), 540);
  // The panel never holds the window wider than asked.
  Giffer.resize(300, 420);
  EXPECT_EQ(Giffer.width(), 300);
}

TEST_F(MainWindowTest, ToolButtonsFormAGroupOfAtMostOneDown) {
  editor::TGiffer& Giffer = Shown();
  maintest::TFakeFrameEditor Editor;
  Giffer.SetFrameEditor(&Editor);
  Giffer.EnableEditTools(true);
  // Triggering each button in turn leaves exactly that one checked.
  for (QAction* Button : Giffer.ToolButtons()) {
    ASSERT_TRUE(Button->isEnabled());
    Button->trigger();
    for (QAction* Other : Giffer.ToolButtons())
      EXPECT_EQ(Other->isChecked(), Other == Button) << Button->objectName().toStdString();
  }
  // Pressing the one that is down keeps it down.
  Giffer.ToolButtons().back()->trigger();
  EXPECT_TRUE(Giffer.ToolButtons().back()->isChecked());
  // ReleaseToolButtons leaves every button up.
  Giffer.ReleaseToolButtons();
  for (QAction* Button : Giffer.ToolButtons()) EXPECT_FALSE(Button->isChecked());
  Giffer.SetFrameEditor(nullptr);
}

struct ToolCase {
  const char* Button;
  std::vector<std::string> Log;
};

TEST_F(MainWindowTest, ToolSelectionCommitsTheSelectionAndSetsTheCursor) {
  // With a selection present, Pen commits it before setting the cursors, while Cursor and Select
  // commit after them.
  const ToolCase Cases[] = {
      {"PenButton", {"commit", "default", "cross"}},
      {"CursorlButton", {"default", "commit"}},
      {"SelectButton", {"default", "cross", "commit"}},
  };
  editor::TGiffer& Giffer = Shown();
  Giffer.EnableEditTools(true);
  for (const ToolCase& Case : Cases) {
    // A fresh fake per case, so each log holds only that tool's calls.
    maintest::TFakeFrameEditor Editor;
    Editor.Selection = true;
    Giffer.SetFrameEditor(&Editor);
    Giffer.Action(Case.Button)->trigger();
    EXPECT_EQ(Editor.Log, Case.Log) << Case.Button;
    Giffer.SetFrameEditor(nullptr);
  }
}

struct ZoomCase {
  int Side;
  editor::TZoomStep Step;
  int Result;
};

TEST(ZoomSide, ScalesWithHalvesToEvenAndNeverReachesZero) {
  // The cases show the factors and the rounding: Halve and ShrinkHalf take 5 to 2.5 and 7 to 3.5,
  // GrowHalf takes 3 to 4.5 and 5 to 7.5, and these round to 2, 4, 4 and 8, each half going to the
  // even neighbour; a side of 1 stays 1 instead of reaching 0.
  const ZoomCase Cases[] = {
      {5, editor::zsShrinkHalf, 2}, {5, editor::zsHalve, 2},    {7, editor::zsShrinkHalf, 4},
      {3, editor::zsGrowHalf, 4},   {5, editor::zsGrowHalf, 8}, {100, editor::zsGrowHalf, 150},
      {100, editor::zsDouble, 200}, {1, editor::zsHalve, 1},    {1, editor::zsShrinkHalf, 1},
  };
  for (const ZoomCase& Case : Cases)
    EXPECT_EQ(editor::ZoomSide(Case.Side, Case.Step), Case.Result)
        << Case.Side << " step " << static_cast<int>(Case.Step);
}

TEST_F(MainWindowTest, ViewCommandsZoomTheFrameEditor) {
  editor::TGiffer& Giffer = Shown();
  maintest::TFakeFrameEditor Editor;
  Editor.Panel = {5, 4};
  Editor.RealSize = {5, 4};
  Giffer.SetFrameEditor(&Editor);
  Giffer.EnableEditTools(true);
  // Scale100B doubles the panel, 5 by 4 to 10 by 8, and Scale50B adds half, 10 by 8 to 15 by 12.
  Giffer.Action("Scale100B")->trigger();
  EXPECT_EQ(Editor.Panel, QSize(10, 8));
  Giffer.Action("Scale50B")->trigger();
  EXPECT_EQ(Editor.Panel, QSize(15, 12));
  // Six halving steps: 15 goes 8, 4, 2, 1, 1, 1 and 12 goes 6, 3, 2, 1, 1, 1, so both sides stop
  // at 1.
  for (int Step = 0; Step < 6; ++Step) Giffer.Action("Scale100S")->trigger();
  EXPECT_EQ(Editor.Panel, QSize(1, 1));
  Editor.Selection = true;
  // Realsize1 returns to the editor's RealSize and commits the selection, the only call logged in
  // the whole test.
  Giffer.Action("Realsize1")->trigger();
  EXPECT_EQ(Editor.Panel, QSize(5, 4));
  EXPECT_EQ(Editor.Log, std::vector<std::string>{"commit"});
  Giffer.SetFrameEditor(nullptr);
}

TEST_F(MainWindowTest, PasteFollowsABitmapOnTheClipboard) {
  editor::TGiffer& Giffer = Shown();
  Giffer.EnableEditTools(true);
  QImage Picture(4, 4, QImage::Format_RGB32);
  Picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(Picture);
  // RunPosted lets the clipboard change reach the window before the paste commands are read.
  editortest::RunPosted();
  EXPECT_TRUE(editor::TGiffer::CommandOn(Giffer.Action("PasteButton")));
  EXPECT_TRUE(editor::TGiffer::CommandOn(Giffer.Action("Paste1")));
  QGuiApplication::clipboard()->setText("words");
  editortest::RunPosted();
  EXPECT_FALSE(editor::TGiffer::CommandOn(Giffer.Action("PasteButton")));
  EXPECT_FALSE(editor::TGiffer::CommandOn(Giffer.Action("Paste1")));
}

TEST_F(MainWindowTest, TheRecentListIsReadAtStartAndOpensItsProjects) {
  maintest::WriteGIF(InStart("one.gif"));
  editor::TRecentProjects Stored;
  // Two entries are stored, one file present and one absent, before the window reads the list at
  // start.
  Stored.Add(InStart("one.gif"));
  Stored.Add(InStart("gone.gif"));
  Stored.SaveToFile(editor::RecentProjectsFileName(Settings.Folder.Path()));
  editor::TGiffer& Giffer = Shown();
  const QList<QAction*> Items = Giffer.LastProjectsMenu()->actions();
  ASSERT_EQ(Items.size(), 2);
  EXPECT_EQ(Items[0]->text().toStdString(), InStart("one.gif"));
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  // The absent file's entry reports it as not found instead of loading.
  Items[1]->trigger();
  EXPECT_EQ(editortest::Messages(Dialogs),
            (std::vector<std::pair<std::string, std::string>>{{"File not found.", "Error!"}}));
  Items[0]->trigger();
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: one.gif");
}

TEST_F(MainWindowTest, TheOutsideLibraryAndTheLinksAreReached) {
  editor::TGiffer& Giffer = Shown();
  // The hook writes a setting while the options command runs; afterwards the GIF library defaults
  // read 5, so the command reapplies the settings.
  Plexor.OnProgramOptions = [this] { Settings.Store.WriteString(ui::OptionSection, "Quantize", "5"); };
  Giffer.Action("Programoption1")->trigger();
  EXPECT_EQ(gif::GIFLibraryDefaults().QuantizeBits, 5);
  // The File menu's entry of the same name does nothing; the Option menu's is the one.
  Plexor.OnProgramOptions = [this] { Settings.Store.WriteString(ui::OptionSection, "Quantize", "7"); };
  Giffer.Action("Programoption2")->trigger();
  EXPECT_EQ(gif::GIFLibraryDefaults().QuantizeBits, 5);
  Giffer.Action("About1")->trigger();
  Giffer.Action("ToolButton2")->trigger();
  // The About menu item and ToolButton2 reach the same call.
  EXPECT_EQ(Plexor.Calls, (std::vector<std::string>{"ProgramOptions", "About", "About"}));
  Giffer.Action("AnimoraHomePage1")->trigger();
  Giffer.Action("Homepage1")->trigger();
  // The two home page commands open different addresses, the first an https one.
  ASSERT_EQ(Urls.size(), 2u);
  EXPECT_NE(Urls[0], Urls[1]);
  EXPECT_EQ(Urls[0].rfind("https://", 0), 0u);
}

TEST_F(MainWindowTest, ALinkWithNoProgramToOpenItSaysSo) {
  editor::TGiffer& Giffer = Shown();
  // UrlsOpen set to false makes opening the link fail, so the error message is shown.
  UrlsOpen = false;
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  // Label6's link is activated with "#"; the window opens a mailto: address instead and names it
  // in the error.
  emit Giffer.findChild<QLabel*>("Label6")->linkActivated("#");
  ASSERT_EQ(Urls.size(), 1u);
  EXPECT_EQ(Urls[0].rfind("mailto:", 0), 0u);
  EXPECT_EQ(editortest::Messages(Dialogs),
            (std::vector<std::pair<std::string, std::string>>{
                {"No mail or web program could be started to open " + Urls[0] + ".", "Error"}}));
}

TEST_F(MainWindowTest, MenuItemsCarryTheirShortcuts) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Create1", "Ctrl+N"},       {"Openproject1", "Ctrl+O"}, {"Saveproject1", "Ctrl+S"},
      {"Print1", "Ctrl+P"},        {"Exit1", "Alt+F4"},        {"Undo1", "Ctrl+Z"},
      {"Redo1", "Ctrl+Shift+Z"},   {"Cut1", "Ctrl+X"},         {"Copy1", "Ctrl+Ins"},
      {"Paste1", "Shift+Ins"},     {"SaveFrame", "Alt+S"},     {"EditFrame", "Ctrl+E"},
      {"Delete1", "Ctrl+D"},       {"Scale50B", "Ctrl+PgDown"}, {"Scale50S", "Ctrl+PgUp"},
      {"Realsize1", "Ctrl+Home"},  {"Next1", "Ctrl+F6"},      {"Previous1", "Ctrl+Shift+F6"},
  };
  // Only action properties are read, so the window from Make is enough.
  editor::TGiffer& Giffer = Make();
  for (const auto& [Name, Keys] : Cases)
    EXPECT_EQ(Giffer.Action(Name)->shortcut(), QKeySequence(QString::fromLatin1(Keys))) << Name;
  EXPECT_EQ(Giffer.Action("Openproject1")->text(), "&Open project");
  EXPECT_EQ(Giffer.Action("Saveas1")->text(), "Save as . . . ");
}

TEST_F(MainWindowTest, TheStartChooserIsShownWhenAsked) {
  Settings.Store.WriteBool(ui::OptionSection, "ShowOpenWiz", true);
  editor::TGiffer& Giffer = Make();
  editor::TOpenWizForm& Chooser = *Giffer.Forms().OpenWizForm;
  bool SeenOpen = false;
  QTimer Answer;
  // A zero-interval timer keeps firing from the event loop, also while the chooser runs; it acts
  // once the chooser is visible, unchecking its box and rejecting it. Using Chooser as the context
  // ends the connection if the chooser is deleted.
  QObject::connect(&Answer, &QTimer::timeout, &Chooser, [&] {
    if (!Chooser.isVisible()) return;
    SeenOpen = true;
    Chooser.ShowNextTime()->setChecked(false);
    Chooser.reject();
  });
  Answer.start(0);
  Giffer.show();
  editortest::RunPosted();
  EXPECT_TRUE(SeenOpen);
  // Unchecking ShowNextTime writes false to ShowOpenWiz.
  EXPECT_FALSE(Settings.Store.ReadBool(ui::OptionSection, "ShowOpenWiz", true));
}


TEST_F(MainWindowTest, ThePreviewIsThereFromTheStartAndClosingItMinimisesIt) {
  editor::TGiffer& Giffer = Shown();
  QMdiSubWindow* Preview = PreviewWindow(Giffer);
  ASSERT_NE(Preview, nullptr);
  EXPECT_TRUE(Giffer.MdiArea()->subWindowList().contains(Preview));
  EXPECT_TRUE(Preview->isVisible());
  EXPECT_EQ(Preview->windowTitle(), "Preview");
  // close() on the preview is refused and minimises it instead; the same child stays in place.
  EXPECT_FALSE(Preview->close());
  EXPECT_TRUE(Preview->isMinimized());
  EXPECT_EQ(PreviewWindow(Giffer), Preview);

  // The Window menu lists the children, and choosing the preview brings it back.
  Giffer.Action("Help2")->trigger();
  QMenu* Window = Giffer.findChild<QMenu*>("Window1");
  // aboutToShow is emitted by hand to rebuild the list of children; the checkable entries are the
  // children.
  emit Window->aboutToShow();
  QAction* Item = nullptr;
  QStringList Titles;
  for (QAction* Each : Window->actions()) {
    if (!Each->isCheckable()) continue;
    Titles << Each->text();
    if (Each->text() == "Preview") Item = Each;
  }
  EXPECT_EQ(Titles.size(), 2);
  ASSERT_NE(Item, nullptr);
  // The preview entry is unchecked because the help window is the active child.
  EXPECT_FALSE(Item->isChecked());
  Item->trigger();
  EXPECT_FALSE(Preview->isMinimized());
  EXPECT_EQ(Giffer.MdiArea()->activeSubWindow(), Preview);
  // Shown again, the menu lists each child once.
  emit Window->aboutToShow();
  int Checkable = 0;
  for (QAction* Each : Window->actions()) Checkable += Each->isCheckable() ? 1 : 0;
  EXPECT_EQ(Checkable, 2);
}

TEST_F(MainWindowTest, ThePreviewShowsItsFrameWheneverItBecomesTheActiveChild) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  Giffer.Action("Help2")->trigger();
  ASSERT_NE(Giffer.MdiArea()->activeSubWindow(), PreviewWindow(Giffer));
  // An index past the two frames and an empty panel 1 are set, so activation must bring both back:
  // the index comes back as 1, the last frame, shown as Frame 2 of 2.
  Giffer.Project().SetFrameIndex(5);
  Giffer.Status().ShowFrame(-1, 0);
  Giffer.MdiArea()->setActiveSubWindow(PreviewWindow(Giffer));
  EXPECT_EQ(Giffer.Project().FrameIndex(), 1);
  EXPECT_EQ(Giffer.StatusPanel(1)->text(), " Frame 2 of 2");
}

TEST_F(MainWindowTest, AMinimisedPreviewLeavesItsStoredBoundsAlone) {
  {
    editor::TGiffer& Giffer = Shown();
    // With the preview minimised, its bounds are not written, while the window state still is.
    PreviewWindow(Giffer)->showMinimized();
    EXPECT_TRUE(Giffer.close());
  }
  EXPECT_TRUE(Settings.Store.ValueExists(ui::OptionSection, "WinState"));
  EXPECT_FALSE(Settings.Store.ValueExists(ui::OptionSection, "PreviewWidth"));
  EXPECT_FALSE(Settings.Store.ValueExists(ui::OptionSection, "PreviewLeft"));
}

TEST_F(MainWindowTest, OpenAndARecentProjectStopThePlayFirst) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  // Sets the play button down and checks that stop is up, the state each command must end.
  auto Playing = [&Giffer] {
    Giffer.Preview()->Button("RunGif")->setChecked(true);
    EXPECT_FALSE(Giffer.Preview()->Button("StopGif")->isChecked());
  };
  Playing();
  {
    // Cancelling the open dialog still leaves play stopped.
    TScriptedDialogs Dialogs({uitest::Cancel(uitest::TDialogKind::Open)});
    Giffer.Action("OpenButton")->trigger();
    EXPECT_TRUE(Dialogs.Done());
  }
  EXPECT_TRUE(Giffer.Preview()->Button("StopGif")->isChecked());
  Playing();
  {
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    // A recent entry for a missing file, answered with OK on its error, must also stop play.
    Giffer.RecentFileClick(QString::fromStdString(InStart("gone.gif")));
    EXPECT_TRUE(Dialogs.Done());
  }
  EXPECT_TRUE(Giffer.Preview()->Button("StopGif")->isChecked());
}

TEST_F(MainWindowTest, TheFrameCommandsSayWhatTheyDo) {
  editor::TGiffer& Giffer = Make();
  EXPECT_EQ(Giffer.Action("Addframe1")->statusTip(), "Add a frame to the end of the project");
  EXPECT_EQ(Giffer.Action("Frameoption1")->statusTip(), "Size and position of the current frame");
}

TEST_F(MainWindowTest, TheProgramReadsEveryPictureAFrameCanHold) {
  // The largest frame in true colour, as another program hands it over (the clipboard's
  // bytes are read by Qt's picture reader).
  QByteArray Bytes;
  {
    // 65535 is the largest side a GIF's 16-bit size fields allow; the picture is encoded as PNG
    // before the setup exists, and decoded while it does.
    QImage Largest(65535, 1024, QImage::Format_RGB888);
    Largest.fill(Qt::green);
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Largest.save(&Buffer, "PNG"));
  }
  const editor::TProgramSetup Setup;
  EXPECT_EQ(QImage::fromData(Bytes).size(), QSize(65535, 1024));
}

TEST_F(MainWindowTest, TheProgramsSetUpStartsTheGIFLibraryAndEndsIt) {
  maintest::WriteGIF(InStart("clip.gif"));
  {
    // While Setup lives, a GIF loads through TPicture as a TGIFImage and the GIF clipboard format
    // is known.
    const editor::TProgramSetup Setup;
    EXPECT_EQ(ui::ApplicationTitle(), "Animora Pro");
    graphics::TPicture Picture;
    Picture.LoadFromFile(InStart("clip.gif"));
    auto* Image = dynamic_cast<gif::TGIFImage*>(Picture.Graphic());
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Frames().Count(), 2);
    EXPECT_TRUE(graphics::TPicture::SupportsClipboardFormat(gif::GIFClipboardFormat()));
  }
  // Once Setup is destroyed the same file no longer loads, so the setup also undoes the
  // registration.
  graphics::TPicture After;
  EXPECT_THROW(After.LoadFromFile(InStart("clip.gif")), base::EInvalidGraphic);
}

}  // namespace
