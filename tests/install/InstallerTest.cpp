// The installer's wizard driven through its controls, offscreen, with the dialogs
// answered by script, the settings in a file of the test's own and the desktop in a
// temporary folder.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/wait.h>

#include "editor/Settings.h"
#include "install/ArchiveLocation.h"
#include "install/Gradient.h"
#include "install/Main.h"
#include "platform/base/Crc32.h"
#include "platform/ui/SettingsStore.h"
#include "platform/ui/Shell.h"
#include "tests/install/ArchiveFixture.h"
#include "tests/support/DesktopEntry.h"
#include "tests/support/Files.h"
#include "tests/ui/ScriptedDialogs.h"

using namespace install;
using namespace uitest;
using namespace installtest;
namespace fs = std::filesystem;

namespace {

// One recorded StartProgram call: what would have run, with which arguments, in which folder.
struct TStart {
  std::string Program;
  std::vector<std::string> Arguments;
  std::string WorkFolder;
};

// Desktop entries go to a folder of the test's; programs are recorded, not started.
class TTestShell : public ui::TShell {
 public:
  // Keeps a reference to the fixture's FStarts, which outlives every form a test makes.
  TTestShell(std::string Desktop, std::vector<TStart>& Starts) : FDesktop(std::move(Desktop)), FStarts(Starts) {}
  // Reports failure for every link and opens nothing.
  bool OpenUrl(const std::string&) override { return false; }
  bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                    const std::string& WorkFolder) override {
    FStarts.push_back({Program, Arguments, WorkFolder});
    // Reports success, so the installer carries on as if the editor had started.
    return true;
  }
  // Writes a real entry file, but into the test's desktop folder, and passes back
  // WriteDesktopEntry's result unchanged.
  std::string CreateDesktopLink(const ui::TShellLink& Link) override { return ui::WriteDesktopEntry(FDesktop, Link); }

 private:
  std::string FDesktop;
  std::vector<TStart>& FStarts;
};

using testsupport::ReadText;

using testsupport::EntryLine;

// Every file and folder below Root, not following links: kind, permission bits and, for
// files, size and CRC.
std::map<std::string, std::string> TreeOf(const fs::path& Root) {
  // Keys are paths relative to Root and the map is ordered, so two trees compare equal only when
  // every path and its description match.
  std::map<std::string, std::string> Tree;
  for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
    // symlink_status reads a link's own bits. The three octal digits are owner, group and others,
    // so 0755 becomes "mode 755".
    const auto Mode = static_cast<unsigned>(Entry.symlink_status().permissions());
    std::string What = Entry.is_symlink() ? "link" : Entry.is_directory() ? "folder" : "file";
    What += " mode " + std::to_string(Mode >> 6 & 7) + std::to_string(Mode >> 3 & 7) + std::to_string(Mode & 7);
    if (Entry.is_regular_file()) {
      const std::string Data = ReadText(Entry.path());
      What += " size " + std::to_string(Data.size()) + " crc " + std::to_string(base::Crc32(Data.data(), Data.size()));
    }
    Tree[Entry.path().lexically_relative(Root).string()] = What;
  }
  return Tree;
}

// Each test gets a fresh temporary root holding its desktop folder, its settings file and its
// archive, all removed with FTemp.
class InstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FRoot = FTemp.path().toStdString();
    fs::create_directories(Desktop());
    // Tests that need other settings replace FSettings before MakeForm, which hands the current
    // store to the form.
    FSettings = std::make_unique<ui::TSettingsStore>(FRoot + "/settings/Animora.ini");
  }

  std::string Desktop() const { return FRoot + "/Desktop"; }
  std::string ArchiveName() const { return FRoot + "/dist/Animora.dat"; }

  // A wizard on a shown window of the stored size.
  std::unique_ptr<TForm1> MakeForm(const std::string& DesktopFolder) {
    // The form gets the store, a test shell writing into DesktopFolder, and the archive path. It
    // is shown because the checks rely on isVisible.
    auto Form = std::make_unique<TForm1>(*FSettings, std::make_unique<TTestShell>(DesktopFolder, FStarts),
                                         ArchiveName());
    Form->show();
    return Form;
  }
  std::unique_ptr<TForm1> MakeForm() { return MakeForm(Desktop()); }

  template <typename T>
  static T* Find(QWidget* Form, const char* Name) {
    // findChild searches all descendants by object name. A missing widget is recorded as a failure
    // naming it.
    T* Found = Form->findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  static QToolButton* Button(QWidget* Form, const char* Name) { return Find<QToolButton>(Form, Name); }
  static int VisiblePage(QWidget* Form) {
    // Pages are Panel1 to Panel4. The result is 0 when none is shown, and two pages shown at once
    // is a failure.
    int Shown = 0;
    for (int Page = 1; Page <= 4; ++Page) {
      const std::string Name = "Panel" + std::to_string(Page);
      if (Find<QWidget>(Form, Name.c_str())->isVisible()) {
        EXPECT_EQ(Shown, 0) << "two pages shown";
        Shown = Page;
      }
    }
    return Shown;
  }
  // Goes from the first page to the folder page and sets the folder.
  static void ToFolderPage(QWidget* Form, const std::string& Folder) {
    // Two Next presses from the first page reach page 3, which holds the folder field.
    Button(Form, "NextButton")->click();
    Button(Form, "NextButton")->click();
    Find<QLineEdit>(Form, "EditDir")->setText(QString::fromStdString(Folder));
  }
  // Installs into Folder through the wizard and declines to run the program.
  void InstallInto(const std::string& Folder) {
    // Next on page 3 starts the copy. The single scripted answer declines the final question, so
    // nothing is started. A failed ASSERT here leaves only this helper, not the calling test.
    auto Form = MakeForm();
    ToFolderPage(Form.get(), Folder);
    TScriptedDialogs Dialogs({Press(ui::mrCancel)});
    Button(Form.get(), "NextButton")->click();
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "Installation complete. Run Veltrane Animora?");
  }

  QTemporaryDir FTemp;
  std::string FRoot;
  std::unique_ptr<ui::TSettingsStore> FSettings;
  std::vector<TStart> FStarts;
};

TEST_F(InstallerTest, NavigationSetsPagesAndButtons) {
  auto Form = MakeForm();
  struct {
    const char* Press;  // nullptr: the state at start
    int Page;
    bool BackEnabled;
    const char* NextText;
  } const Steps[] = {
      {nullptr, 1, false, "Next"},     {"NextButton", 2, true, "Next"},  {"NextButton", 3, true, "Copy"},
      {"BackButton", 2, true, "Copy"}, {"BackButton", 1, false, "Copy"}, {"BackButton", 1, false, "Copy"},
      {"NextButton", 2, true, "Copy"}, {"NextButton", 3, true, "Copy"},
  };
  // The rows show that Back is disabled only on page 1, that Back on page 1 stays there, and that
  // Next reads Copy from the first arrival on page 3, even after going back.
  int Step = 0;
  for (const auto& S : Steps) {
    if (S.Press) Button(Form.get(), S.Press)->click();
    EXPECT_EQ(VisiblePage(Form.get()), S.Page) << "step " << Step;
    EXPECT_EQ(Button(Form.get(), "BackButton")->isEnabled(), S.BackEnabled) << "step " << Step;
    EXPECT_EQ(Button(Form.get(), "NextButton")->text().toStdString(), S.NextText) << "step " << Step;
    // All three buttons stay visible at every step.
    for (const char* Name : {"BackButton", "NextButton", "ExitButton"})
      EXPECT_TRUE(Button(Form.get(), Name)->isVisible()) << Name << " step " << Step;
    ++Step;
  }
}

TEST_F(InstallerTest, ThePagesShowTheirTextsAndTheDefaultFolder) {
  auto Form = MakeForm();
  EXPECT_EQ(Find<QLabel>(Form.get(), "Label3")->text(), QStringLiteral("Welcame !"));
  EXPECT_EQ(Find<QLabel>(Form.get(), "Label11")->text(), QStringLiteral("Installing Veltrane Animora on your computer"));
  EXPECT_FALSE(Form->findChild<QWidget*>(QStringLiteral("Memo1"))->property("plainText").toString().isEmpty());
  // The default folder is the user's generic data location with the program's two subfolders under
  // it.
  EXPECT_EQ(Find<QLineEdit>(Form.get(), "EditDir")->text().toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/Veltrane/Animora");
  EXPECT_EQ(Button(Form.get(), "BrowseDirButton")->toolTip(), QStringLiteral("Browse"));
  // Both progress bars run from 0 to 100.
  for (const char* Bar : {"ProgressBar1", "ProgressBar2"}) {
    EXPECT_EQ(Find<QProgressBar>(Form.get(), Bar)->minimum(), 0);
    EXPECT_EQ(Find<QProgressBar>(Form.get(), Bar)->maximum(), 100);
  }
}

TEST_F(InstallerTest, ThePanelKeepsItsOffsetFromTheLowerRightCorner) {
  auto Form = MakeForm();
  for (const QSize Size : {QSize(604, 381), QSize(1000, 700)}) {
    Form->resize(Size);
    // Measured against frameGeometry, so the offset is from the window frame's corner: a 604 x 381
    // frame puts the panel at (154, 151).
    EXPECT_EQ(Find<QWidget>(Form.get(), "InstallPanel")->pos(),
              QPoint(Form->frameGeometry().width() - 450, Form->frameGeometry().height() - 230));
  }
}

TEST_F(InstallerTest, TheBackgroundIsTheGradient) {
  auto Form = MakeForm();
  Form->resize(604, 381);
  const QImage Image = Form->grab().toImage();
  const auto Bands = GradientBands(Form->frameGeometry().height());
  // Left of the titles and the panel; a later band paints over the one before.
  for (int Y = 0; Y < Image.height(); ++Y) {
    // A default QColor matches no pixel, so every row of column 2 must lie inside some band.
    QColor Expected;
    for (const TGradientBand& Band : Bands)
      if (Y >= Band.Top && Y < Band.Bottom) Expected = QColor(Band.Red, Band.Green, Band.Blue);
    // ASSERT stops at the first wrong row instead of reporting every later one.
    ASSERT_EQ(Image.pixelColor(2, Y), Expected) << "row " << Y;
  }
}

TEST_F(InstallerTest, ClosingBeforeTheInstallationAsks) {
  for (int Page = 1; Page <= 3; ++Page) {
    auto Form = MakeForm();
    // Page N is reached by N - 1 Next presses.
    for (int I = 1; I < Page; ++I) Button(Form.get(), "NextButton")->click();
    {
      // Cancel must keep the form up on the same page. The block ends this script before the
      // second one, which answers OK to the close.
      TScriptedDialogs Dialogs({Press(ui::mrCancel)});
      Button(Form.get(), "ExitButton")->click();
      ASSERT_EQ(Dialogs.Calls().size(), 1u);
      EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you really want to exit?");
      EXPECT_EQ(Dialogs.Calls()[0].Caption, "Attention");
      EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtInformation);
      EXPECT_EQ(Dialogs.Calls()[0].Buttons, ui::mbOKCancel);
      EXPECT_TRUE(Form->isVisible());
      EXPECT_EQ(VisiblePage(Form.get()), Page);
    }
    TScriptedDialogs Dialogs({Press(ui::mrOk)});
    Form->close();
    EXPECT_TRUE(Dialogs.Done());
    // Answering OK lets the close go through.
    EXPECT_FALSE(Form->isVisible()) << "page " << Page;
  }
}

TEST_F(InstallerTest, TheFolderBrowserReplacesTheFolderOnlyWhenChosen) {
  auto Form = MakeForm();
  ToFolderPage(Form.get(), "/opt/kept");
  // The first folder dialog is cancelled and the second makes a choice, so the field keeps its
  // text once and is replaced once.
  TScriptedDialogs Dialogs({Cancel(TDialogKind::Folder), ChooseFolder("/opt/chosen")});
  Button(Form.get(), "BrowseDirButton")->click();
  EXPECT_EQ(Find<QLineEdit>(Form.get(), "EditDir")->text(), QStringLiteral("/opt/kept"));
  Button(Form.get(), "BrowseDirButton")->click();
  EXPECT_EQ(Find<QLineEdit>(Form.get(), "EditDir")->text(), QStringLiteral("/opt/chosen"));
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Select Directory");
}

TEST_F(InstallerTest, OnlyAFullPathOtherThanTheRootIsTaken) {
  // A sound archive, so only the folder check can stop the copy.
  MakeArchive(ArchiveName(), EditorFiles());
  // Empty, blank, relative, the root itself, and the root spelled with an extra slash or a dot
  // segment.
  for (const char* Folder : {"", "  ", "relative/Animora", "/", "//", "/./"}) {
    auto Form = MakeForm();
    ToFolderPage(Form.get(), Folder);
    TScriptedDialogs Dialogs({Press(ui::mrOk)});
    Button(Form.get(), "NextButton")->click();
    ASSERT_EQ(Dialogs.Calls().size(), 1u) << Folder;
    // Each folder is refused with a message about a full path. The wizard stays on page 3 with
    // Next shown, and no settings are written.
    EXPECT_NE(Dialogs.Calls()[0].Text.find("full path"), std::string::npos);
    EXPECT_EQ(VisiblePage(Form.get()), 3) << Folder;
    EXPECT_TRUE(Button(Form.get(), "NextButton")->isVisible());
    EXPECT_FALSE(FSettings->ValueExists(ui::OptionSection, "TB1Width"));
    Form->hide();
  }
}

TEST_F(InstallerTest, AnInstallationUnpacksWritesTheSettingsAndTheDesktopEntry) {
  const auto Files = EditorFiles();
  MakeArchive(ArchiveName(), Files);
  // Values of an earlier installation that the new one replaces.
  FSettings->WriteInteger(ui::OptionSection, "TB1Width", 100);
  FSettings->WriteInteger(ui::OptionSection, "TB2Width", 101);
  FSettings->WriteInteger(ui::OptionSection, "TB3Width", 102);
  // The space in this name is why the Exec line below is quoted.
  const std::string Folder = FRoot + "/Programs/Veltrane Animora";
  auto Form = MakeForm();
  // Given with a trailing slash, which none of the paths checked below carry.
  ToFolderPage(Form.get(), Folder + "/");
  TScriptedDialogs Dialogs({Press(ui::mrCancel)});
  Button(Form.get(), "NextButton")->click();

  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Installation complete. Run Veltrane Animora?");
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Attention");
  EXPECT_EQ(Dialogs.Calls()[0].Buttons, ui::mbOKCancel);
  EXPECT_FALSE(Form->isVisible()) << "the installer closes without asking";
  // Declining the final question starts nothing.
  EXPECT_TRUE(FStarts.empty());
  EXPECT_EQ(Find<QProgressBar>(Form.get(), "ProgressBar2")->value(), 100);
  // Both labels end on the text of the last step.
  EXPECT_EQ(Find<QLabel>(Form.get(), "Label11")->text(), QStringLiteral("Creating icon"));
  EXPECT_EQ(Find<QLabel>(Form.get(), "Label12")->text(), QStringLiteral("Creating icon"));

  for (const auto& [Name, Data] : Files) EXPECT_EQ(ReadText(Folder + "/" + Name), Data) << Name;

  // What the editor reads at its next start.
  ui::TSettingsStore EditorStore(FSettings->FileName());
  // A second store reads the same file, so these checks see what reached the disk. The widths
  // written there replace the 100 to 102 set above, and TB1Width is stored as the text "382".
  const editor::TLayout Layout = editor::ReadLayout(editor::TOptionSettings(EditorStore));
  EXPECT_EQ(Layout.ToolBar1Width, 382);
  EXPECT_EQ(Layout.ToolBar4Width, 240);
  EXPECT_EQ(Layout.ToolBar3Width, 158);
  EXPECT_EQ(EditorStore.ReadString(ui::OptionSection, "TB1Width", ""), "382");

  // The entry was written to the fixture's desktop folder through TTestShell.
  const std::string Entry = ReadText(Desktop() + "/Animora.desktop");
  EXPECT_EQ(EntryLine(Entry, "Type"), "Application");
  EXPECT_EQ(EntryLine(Entry, "Name"), "Animora");
  EXPECT_EQ(EntryLine(Entry, "Exec"), "\"" + Folder + "/Animora\"");
  EXPECT_EQ(EntryLine(Entry, "Path"), Folder);
  EXPECT_EQ(EntryLine(Entry, "Icon"), Folder + "/Animora.png");
  EXPECT_TRUE(fs::exists(Folder + "/Animora.png"));
}

TEST_F(InstallerTest, ASecondInstallationNumbersTheEntryAndStartsTheEditorInItsFolder) {
  // Any zip archive installs, also one made by Info-ZIP.
  MakeArchive(ArchiveName(), EditorFiles(), TArchiveMaker::InfoZip);
  // Both installations use the same folder. The second finds the first entry on the desktop, so
  // its entry gets the (1) name.
  const std::string Folder = FRoot + "/Animora";
  for (const char* Entry : {"Animora.desktop", "Animora(1).desktop"}) {
    auto Form = MakeForm();
    ToFolderPage(Form.get(), Folder);
    // Answering OK runs the program, so each pass records one start.
    TScriptedDialogs Dialogs({Press(ui::mrOk)});
    Button(Form.get(), "NextButton")->click();
    EXPECT_TRUE(Dialogs.Done());
    EXPECT_TRUE(fs::exists(Desktop() + "/" + Entry)) << Entry;
    EXPECT_FALSE(Form->isVisible());
  }
  ASSERT_EQ(FStarts.size(), 2u);
  // The second start runs the installed program without arguments, in its own folder.
  EXPECT_EQ(FStarts[1].Program, Folder + "/Animora");
  EXPECT_TRUE(FStarts[1].Arguments.empty());
  EXPECT_EQ(FStarts[1].WorkFolder, Folder);
}

TEST_F(InstallerTest, NamesWithBackslashesInstallIntoTheirFolders) {
  // Tools on other systems store "\" between folders; such names must not land on one
  // another.
  MakeArchive(ArchiveName(), EditorFiles());
  // Appends three entries with Python's zipfile. The C++ literal's four backslashes reach Python
  // as "\\", which is one backslash in the name, so the entries are d1\same.txt, d2\same.txt and
  // x/y\z.txt.
  const std::string Append = "python3 -c 'import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], \"a\") as z:\n"
                             "  [z.writestr(n, d) for n, d in ((\"d1\\\\same.txt\", \"ONE\"), "
                             "(\"d2\\\\same.txt\", \"TWO\"), (\"x/y\\\\z.txt\", \"Z\"))]' '" +
                             ArchiveName() + "'";
  ASSERT_EQ(std::system(Append.c_str()), 0);
  const std::string Folder = FRoot + "/Animora";
  InstallInto(Folder);
  EXPECT_EQ(ReadText(Folder + "/d1/same.txt"), "ONE");
  EXPECT_EQ(ReadText(Folder + "/d2/same.txt"), "TWO");
  EXPECT_EQ(ReadText(Folder + "/x/y/z.txt"), "Z");
  // Read as plain file names, the first two would both have become same.txt.
  EXPECT_FALSE(fs::exists(Folder + "/same.txt"));
}

TEST_F(InstallerTest, TwoEntriesOnOnePathCountAsOneFileInstalled) {
  // The second of two entries that land on one path is not written over the first.
  MakeArchive(ArchiveName(), EditorFiles());
  // "d\x" and "d/x" both land on d/x.
  const std::string Append = "python3 -c 'import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], \"a\") as z:\n"
                             "  [z.writestr(n, d) for n, d in ((\"d\\\\x\", \"ONE\"), (\"d/x\", \"TWO\"))]' '" +
                             ArchiveName() + "'";
  ASSERT_EQ(std::system(Append.c_str()), 0);
  const std::string Folder = FRoot + "/Animora";
  auto Form = MakeForm();
  ToFolderPage(Form.get(), Folder);
  TScriptedDialogs Dialogs({Press(ui::mrOk)});
  Button(Form.get(), "NextButton")->click();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  // EditorFiles has five files, so the message reads 6 of the 7 files and names d/x as refused.
  const size_t Files = EditorFiles().size();
  EXPECT_EQ(Dialogs.Calls()[0].Text,
            "The installation failed: " + std::to_string(Files + 1) + " of the " + std::to_string(Files + 2) +
                " files could be extracted.\nd/x: refused, an earlier entry of the archive has the same path");
  size_t OnDisk = 0;
  for (const auto& E : fs::recursive_directory_iterator(Folder)) OnDisk += E.is_regular_file() ? 1 : 0;
  // Only regular files are counted, so folders such as d and Help are left out.
  EXPECT_EQ(OnDisk, Files + 1);
  // The first entry's content stays.
  EXPECT_EQ(ReadText(Folder + "/d/x"), "ONE");
}

TEST_F(InstallerTest, ADesktopEntryThatCannotBeWrittenIsReported) {
  MakeArchive(ArchiveName(), EditorFiles());
  // The desktop folder given to the shell does not exist, so the entry cannot be written.
  auto Form = MakeForm(FRoot + "/no such desktop");
  ToFolderPage(Form.get(), FRoot + "/Animora");
  // The first answer dismisses the error; the second declines the final question.
  TScriptedDialogs Dialogs({Press(ui::mrOk), Press(ui::mrCancel)});
  Button(Form.get(), "NextButton")->click();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("The desktop entry could not be written: ", 0), 0u)
      << Dialogs.Calls()[0].Text;
  EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtError);
  EXPECT_EQ(Dialogs.Calls()[1].Text, "Installation complete. Run Veltrane Animora?");
  // The settings are written even though the entry failed.
  EXPECT_TRUE(FSettings->ValueExists(ui::OptionSection, "TB1Width"));
}

TEST_F(InstallerTest, SettingsThatCannotBeWrittenAreReported) {
  MakeArchive(ArchiveName(), EditorFiles());
  // A file where the settings' folder should be.
  { std::ofstream(FRoot + "/blocked") << "x"; }
  // Replaced before MakeForm, which passes this store to the form.
  FSettings = std::make_unique<ui::TSettingsStore>(FRoot + "/blocked/Animora.ini");
  auto Form = MakeForm();
  ToFolderPage(Form.get(), FRoot + "/Animora");
  TScriptedDialogs Dialogs({Press(ui::mrOk), Press(ui::mrCancel)});
  Button(Form.get(), "NextButton")->click();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "The settings could not be written to " + FRoot + "/blocked/Animora.ini.");
  EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtError);
  // The error is followed by the usual final question, so failed settings do not stop the
  // installation.
  EXPECT_EQ(Dialogs.Calls()[1].Text, "Installation complete. Run Veltrane Animora?");
}

TEST_F(InstallerTest, AFailedUnpackingIsReportedAndWritesNothing) {
  struct {
    const char* Name;
    std::function<void(const std::string&)> Damage;
  } const Cases[] = {
      {"missing", [](const std::string& Archive) { fs::remove(Archive); }},
      {"truncated", [](const std::string& Archive) { fs::resize_file(Archive, fs::file_size(Archive) / 2); }},
      {"corrupt data", [](const std::string& Archive) { CorruptEntryData(Archive, "Help/index.htm"); }},
      {"not a zip", [](const std::string& Archive) { std::ofstream(Archive, std::ios::binary) << "no archive"; }},
  };
  for (const auto& C : Cases) {
    // Each case starts from a fresh, sound archive before its damage. Truncating to half cuts off
    // the end of the archive, where zip keeps its central directory.
    MakeArchive(ArchiveName(), EditorFiles());
    C.Damage(ArchiveName());
    auto Form = MakeForm();
    ToFolderPage(Form.get(), FRoot + "/Animora");
    {
      TScriptedDialogs Dialogs({Press(ui::mrOk)});
      Button(Form.get(), "NextButton")->click();
      // Exactly one error dialog.
      ASSERT_EQ(Dialogs.Calls().size(), 1u) << C.Name;
      EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("The installation failed: ", 0), 0u) << Dialogs.Calls()[0].Text;
      EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtError);
    }
    // After a failure the wizard stays on page 3 with all three buttons shown, and writes no
    // settings and no desktop entry.
    EXPECT_EQ(VisiblePage(Form.get()), 3) << C.Name;
    for (const char* Name : {"BackButton", "NextButton", "ExitButton"})
      EXPECT_TRUE(Button(Form.get(), Name)->isVisible()) << Name << " " << C.Name;
    EXPECT_FALSE(FSettings->ValueExists(ui::OptionSection, "TB1Width")) << C.Name;
    EXPECT_TRUE(fs::is_empty(Desktop())) << C.Name;
    // Not installed: leaving still asks.
    TScriptedDialogs Dialogs({Press(ui::mrOk)});
    // Closing after the failure still asks, and OK lets it go.
    Form->close();
    EXPECT_EQ(Dialogs.Calls().at(0).Text, "Do you really want to exit?");
  }
}

TEST_F(InstallerTest, AFolderThatTakesNoFileIsReportedByFilesWithTheFirstFewReasons) {
  TArchiveFiles Many;
  // Thirty files are more than the five reasons the message lists.
  for (int I = 0; I < 30; ++I) Many.emplace_back("Help/page" + std::to_string(I) + ".htm", "page");
  struct {
    const char* Name;
    TArchiveFiles Files;
    std::vector<std::string> Lines;  // the first, then those after the five reasons
  } const Cases[] = {
      {"the editor", EditorFiles(), {"The installation failed: 0 of the 5 files could be extracted."}},
      {"thirty pages", Many, {"The installation failed: 0 of the 30 files could be extracted.", "... and 25 more."}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MakeArchive(ArchiveName(), C.Files);
    // Where every file should go a folder stands, so no file can be put in place,
    // while the folder entries find their folders made.
    const std::string Folder = FRoot + "/" + C.Name;
    // create_directories makes a folder at each file's own path, such as Folder/Help/page0.htm, so
    // every write meets a folder.
    for (const auto& File : C.Files) fs::create_directories(Folder + "/" + File.first);
    auto Form = MakeForm();
    ToFolderPage(Form.get(), Folder);
    TScriptedDialogs Dialogs({Press(ui::mrOk)});
    Button(Form.get(), "NextButton")->click();
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    std::vector<std::string> Lines;
    std::istringstream Text(Dialogs.Calls()[0].Text);
    for (std::string Line; std::getline(Text, Line);) Lines.push_back(Line);
    // The message holds the count line, five reason lines and any tail. Thirty pages give 1 + 5 +
    // 1 = 7 lines, the last being "... and 25 more." (30 - 5). Five files give 6 lines with no
    // tail.
    ASSERT_EQ(Lines.size(), C.Lines.size() + 5) << Dialogs.Calls()[0].Text;
    EXPECT_EQ(Lines.front(), C.Lines.front());
    // Lines.begin() + 6 skips the count line and the five reasons.
    EXPECT_EQ(std::vector<std::string>(Lines.begin() + 6, Lines.end()),
              std::vector<std::string>(C.Lines.begin() + 1, C.Lines.end()));
    // Each reason carries the system's text for writing onto a folder.
    for (size_t I = 1; I <= 5; ++I) EXPECT_NE(Lines[I].find("Is a directory"), std::string::npos) << Lines[I];
    EXPECT_EQ(VisiblePage(Form.get()), 3);
  }
}

TEST_F(InstallerTest, TheWindowDoesNotCloseWhileUnpacking) {
  MakeArchive(ArchiveName(), EditorFiles());
  auto Form = MakeForm();
  ToFolderPage(Form.get(), FRoot + "/Animora");
  TScriptedDialogs Dialogs({Press(ui::mrCancel)});
  // Tried shows that the timer ran at all. Closed starts true, so the test passes only if close()
  // actually returned false.
  bool Tried = false;
  bool Closed = true;
  // Runs from the messages the unpacking lets through.
  QTimer::singleShot(0, Form.get(), [&] {
    Tried = true;
    Closed = Form->close();
  });
  Button(Form.get(), "NextButton")->click();
  EXPECT_TRUE(Tried);
  EXPECT_FALSE(Closed);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Installation complete. Run Veltrane Animora?");
  // The refused close did not stop the installation.
  EXPECT_TRUE(fs::exists(FRoot + "/Animora/Animora"));
}

TEST_F(InstallerTest, ASignalDuringTheCopyLeavesNoPartOfAFile) {
  // 200 MB of zeros unpack for long enough to be interrupted once the file's temporary
  // name shows: it replaces the file an earlier installation left, so it has one. The
  // installer then ends by the signal and leaves no part of it, and the old file stays.
  TArchiveFiles Files = EditorFiles();
  // 200 << 20 is 209,715,200 zero bytes.
  Files.emplace_back("zeros.bin", std::string(200 << 20, '\0'));
  MakeArchive(ArchiveName(), Files);
  const std::string Folder = FRoot + "/Animora";
  fs::create_directories(Folder);
  // The earlier installation's file, whose content must survive the interruption.
  std::ofstream(Folder + "/zeros.bin") << "old";
  // Scans with error codes instead of exceptions, because files appear and vanish while the copy
  // runs.
  const auto PartShown = [&] {
    std::error_code Error;
    for (fs::recursive_directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
      if (It->path().extension() == ".part") return true;
    return false;
  };
  // The fast style forks and runs the statement in the child directly, so the child works in the
  // folders set up above.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const int Signal : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          auto Form = MakeForm();
          ToFolderPage(Form.get(), Folder);
          QTimer Watch;
          QObject::connect(&Watch, &QTimer::timeout, [&] {
            // Polled every millisecond; the child raises the signal as soon as a temporary file
            // exists.
            if (PartShown()) ::raise(Signal);
          });
          Watch.start(1);
          Button(Form.get(), "NextButton")->click();
          std::exit(0);
        },
        testing::KilledBySignal(Signal), "");
    // After the child dies, the parent checks that no .part is left and that the old file is
    // untouched.
    EXPECT_FALSE(PartShown()) << Signal;
    EXPECT_EQ(ReadText(Folder + "/zeros.bin"), "old") << Signal;
  }
}

TEST_F(InstallerTest, TheRealPackageInstallsEveryFileWithItsMode) {
  // This build's program folder, staged and packed by the script scripts/package uses.
  const std::string Stage = FRoot + "/stage";
  fs::create_directories(Stage);
  // The pack program gets the build folder, the staging folder and the archive path, each quoted
  // for the shell.
  const std::string Pack = std::string("'") + PACK_PROGRAM + "' '" + BUILD_DIR + "' '" + Stage + "' '" + ArchiveName() + "'";
  // The archive's folder is made before the pack program runs.
  fs::create_directories(fs::path(ArchiveName()).parent_path());
  ASSERT_EQ(std::system((Pack + " >/dev/null").c_str()), 0) << Pack;

  const std::string Folder = FRoot + "/Programs/Veltrane Animora";
  InstallInto(Folder);

  const auto Shipped = TreeOf(Stage);
  // Equal trees mean every path, kind, mode, size and CRC in the installed folder matches the
  // staged one, with nothing extra.
  EXPECT_EQ(TreeOf(Folder), Shipped);
  // What the desktop entry and the editor itself need.
  for (const char* Name : {"Animora", "libPlexor.so", "Animora.png", "Help/index.htm", "Image/Marble.bmp"})
    EXPECT_EQ(Shipped.count(Name), 1u) << Name;
  // The installed program must keep its owner execute bit.
  EXPECT_NE(fs::status(Folder + "/Animora").permissions() & fs::perms::owner_exec, fs::perms::none);
  const std::string Entry = ReadText(Desktop() + "/Animora.desktop");
  EXPECT_EQ(EntryLine(Entry, "Exec"), "\"" + Folder + "/Animora\"");
  EXPECT_EQ(EntryLine(Entry, "Path"), Folder);
  EXPECT_EQ(EntryLine(Entry, "Icon"), Folder + "/Animora.png");
}

TEST_F(InstallerTest, TheProgramTakesTheArchiveBesideItselfWhateverFolderItStartsIn) {
  // A decoy in the folder the program is started from.
  std::ofstream(FRoot + "/Animora.dat") << "not this one";
  const fs::path Started = fs::current_path();
  // The current folder is FRoot only for this call and is restored before the check.
  fs::current_path(FRoot);
  const std::string Archive = ArchiveBesideProgram();
  fs::current_path(Started);
  // The expected archive sits beside the running test executable, whose path is read from
  // /proc/self/exe.
  EXPECT_EQ(Archive, fs::read_symlink("/proc/self/exe").parent_path().string() + "/Animora.dat");
}

TEST(WithoutADisplay, TheInstallerAndTheEditorSaySoAndEndWithOne) {
  for (const std::string Program : {INSTALLER_PATH, EDITOR_PATH}) {
    const std::string Command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + Program + "' --help 2>&1 </dev/null";
    FILE* Pipe = popen(Command.c_str(), "r");
    ASSERT_NE(Pipe, nullptr);
    std::string Output;
    char Buffer[256];
    while (const size_t Read = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, Read);
    const int Status = pclose(Pipe);
    // A normal exit is required, not an end by a signal.
    ASSERT_TRUE(WIFEXITED(Status)) << Program << ": " << Output;
    EXPECT_EQ(WEXITSTATUS(Status), 1) << Program;
    // The message starts with the program's file name, not its full path.
    EXPECT_EQ(Output, fs::path(Program).filename().string() +
                          " needs a display to show its windows: neither DISPLAY nor WAYLAND_DISPLAY is set.\n");
  }
}

TEST_F(InstallerTest, EveryWindowShowsTheProgramsIcon) {
  auto Form = MakeForm();
  // The reference icon comes from the resource at 32 pixels; an empty image ends the test.
  const QImage Own = QIcon(":/install/Animora.png").pixmap(32).toImage();
  ASSERT_FALSE(Own.isNull());
  // The installer's message boxes and folder choice, wherever they are parented.
  QMessageBox Box;
  QFileDialog Folder;
  // The form, a message box and a folder dialog, the last two made without a parent, must all show
  // that icon.
  for (QWidget* Window : std::initializer_list<QWidget*>{Form.get(), &Box, &Folder})
    EXPECT_EQ(Window->windowIcon().pixmap(32).toImage(), Own) << Window->metaObject()->className();
}

}  // namespace
