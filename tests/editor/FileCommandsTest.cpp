/*
 * Drives the editor's main window through its file commands (open, save, save as, new, frame
 * export and import, the exchange file, scan, cut wizard and the GIF warning handler) and checks
 * both the files written and the project state left behind. Helpers at the top write small GIF and
 * BMP inputs and read a written file's leading bytes, so a result's format is judged by its
 * content and not by its extension. The FileCommandsTest fixture builds on MainWindowTest, and
 * InStart joins a name onto its Start folder. Each test queues its dialog answers in a
 * TScriptedDialogs, in the order the code asks for them, and checks Done after the action.
 * WhenModal supplies the code that fills in and closes a modal form, so it is set up before the
 * action that shows that form.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor/ExchangeFile.h"
#include "editor/FileFilters.h"
#include "editor/Preview.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/forms/NewGIF.h"
#include "editor/forms/SaveJPEGDlg.h"
#include "gif/GIFImage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/WindowCanvas.h"

#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TDialogKind;
using uitest::TScriptedDialogs;

namespace {

// Returns at most Size bytes from the start of the file. A missing or unopenable file gives an
// empty string, and a shorter file gives only what it holds, so callers must allow for fewer bytes
// than asked.
std::string Head(const std::string& FileName, int Size) {
  QFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::ReadOnly)) return {};
  return File.read(Size).toStdString();
}

// What a file's first bytes say it is.
std::string FormatOf(const std::string& FileName) {
  // rfind with a start position of 0 can only match at offset 0, so each test below is a
  // starts-with check. A file of one byte, or an unreadable one, matches nothing and yields "?".
  const std::string Bytes = Head(FileName, 4);
  if (Bytes.rfind("GIF8", 0) == 0) return "GIF";
  if (Bytes.rfind("BM", 0) == 0) return "BMP";
  if (Bytes.rfind("\xFF\xD8", 0) == 0) return "JPEG";
  return "?";
}

// Walks the frame's extensions in order and returns the delay of the first graphic control
// extension. -1 means there is none, so a dropped extension fails the tests' comparison with 25
// instead of passing by chance.
int Delay(const gif::TGIFSubImage& Frame) {
  for (int Index = 0; Index < Frame.Extensions()->Count(); ++Index)
    if (auto* Control = dynamic_cast<gif::TGIFGraphicControlExtension*>(Frame.Extensions()->Extensions(Index)))
      return Control->Delay();
  return -1;
}

// True as soon as any extension is a comment extension; the tests use it to prove that a load,
// import or exchange kept the frame's extensions.
bool HasComment(const gif::TGIFSubImage& Frame) {
  for (int Index = 0; Index < Frame.Extensions()->Count(); ++Index)
    if (dynamic_cast<gif::TGIFCommentExtension*>(Frame.Extensions()->Extensions(Index))) return true;
  return false;
}

// A GIF of Frames frames of 8 x 6, each with a delay of 25 and a comment.
void WriteTimedGIF(const std::string& FileName, int Frames) {
  // Two global colours, with index 0 black and index 1 white. Each frame is built with the image
  // as its parent and is then moved into the image's frame list, which owns it from then on.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(8);
  Image.Header().SetScreenHeight(6);
  Image.GetGlobalColorMap()->Add(0x000000);
  Image.GetGlobalColorMap()->Add(0xFFFFFF);
  for (int Index = 0; Index < Frames; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    Control->SetDelay(25);
    Frame->Extensions()->Add(std::move(Control));
    auto Comment = std::make_unique<gif::TGIFCommentExtension>(Frame.get());
    Comment->Text().Add("made by the test");
    Frame->Extensions()->Add(std::move(Comment));
    Frame->SetBounds(0, 0, 8, 6);
    Frame->AllocatePixels();
    // (X + Y + Index) % 2 makes a checkerboard whose phase flips from frame to frame. Frame 0
    // starts with index 0 at 0, 0 and frame 1 with index 1, and neighbouring pixels always differ,
    // which is how later tests tell an imported plain picture from the original frame.
    for (int Y = 0; Y < 6; ++Y)
      for (int X = 0; X < 8; ++X) Frame->Scanline(Y)[X] = static_cast<uint8_t>((X + Y + Index) % 2);
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

// A 24-bit bitmap of the given size whose pixels are never set. The tests rely only on its size
// and on FormatOf reporting BMP, for example when it is written under a .gif name so that a
// replacement can be detected.
void WriteBMP(const std::string& FileName, int Width, int Height) {
  graphics::TBitmap Bitmap;
  Bitmap.SetPixelFormat(graphics::pf24bit);
  Bitmap.SetWidth(Width);
  Bitmap.SetHeight(Height);
  Bitmap.SaveToFile(FileName);
}

void AcceptJPEGOptions() {
  // Sets the quality to 80 and accepts. Call it before the action that saves as JPEG, because the
  // options form is modal and comes up during that action.
  WhenModal<editor::TSaveJPEGForm>([](editor::TSaveJPEGForm& Form) {
    Form.CompressQual()->setValue(80);
    Form.accept();
  });
}

class FileCommandsTest : public MainWindowTest {
 protected:
  // Shows the window with no file, then opens Name through the Open action with a single scripted
  // file choice. EXPECT rather than ASSERT is used because an ASSERT cannot appear in a function
  // that returns a value.
  editor::TGiffer& Opened(const std::string& Name) {
    editor::TGiffer& Giffer = Shown();
    TScriptedDialogs Dialogs({uitest::OpenFiles({InStart(Name)})});
    Giffer.Action("OpenButton")->trigger();
    EXPECT_TRUE(Dialogs.Done());
    return Giffer;
  }
  // File > New with the numbers typed into the dialog, accepted.
  void CreateNew(editor::TGiffer& Giffer, const QString& Count, const QString& Width, const QString& Height) {
    // The numbers arrive as strings, just as they would be typed. The form checks them when it is
    // accepted, and NewRefusal covers what happens when they are refused.
    WhenModal<editor::TCreateGIFForm>([&](editor::TCreateGIFForm& Form) {
      Form.FrameCountEdit()->setText(Count);
      Form.FrameWidthEdit()->setText(Width);
      Form.FrameHeightEdit()->setText(Height);
      Form.accept();
    });
    Giffer.Action("CreateButton")->trigger();
  }
};

TEST_F(FileCommandsTest, TheDialogsOfferTheirFilters) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  // One cancelled dialog for each action in the loop, in the same order: Open, Save as, Export
  // frame, Import frame. The kind of each scripted step must match the dialog that is actually
  // shown.
  TScriptedDialogs Dialogs({uitest::Cancel(TDialogKind::Open), uitest::Cancel(TDialogKind::Save),
                            uitest::Cancel(TDialogKind::Save), uitest::Cancel(TDialogKind::Open)});
  for (const char* Name : {"OpenButton", "Saveas1", "ExportFrameButton", "ImportFrameButton"}) {
    EXPECT_TRUE(Giffer.Action(Name)->isEnabled()) << Name;
    Giffer.Action(Name)->trigger();
  }
  ASSERT_TRUE(Dialogs.Done());
  const char* Filters[] = {editor::OpenFilter, editor::SaveFilter, editor::ExportFilter, editor::ImportFilter};
  for (size_t Index = 0; Index < 4; ++Index) {
    // Each recorded call must carry its own command's filter, and no filter may list the same
    // pattern twice.
    EXPECT_EQ(Dialogs.Calls()[Index].Filter, Filters[Index]);
    EXPECT_EQ(editortest::RepeatedPatterns(Filters[Index]), std::vector<std::string>{}) << Filters[Index];
  }
  // Save as offers the project's current file as its starting name.
  EXPECT_EQ(Dialogs.Calls()[1].FileName, InStart("clip.gif"));
  // Only the import shows the picture it is about to take.
  for (size_t Index = 0; Index < 4; ++Index) EXPECT_EQ(Dialogs.Calls()[Index].PicturePreview, Index == 3) << Index;
  // Four cancels leave the two-frame project that was loaded at start both whole and unmodified.
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
  EXPECT_FALSE(Giffer.Project().Modified());
}

struct SaveCase {
  const char* Name;
  const char* File;
  const char* Format;
  // True for single-frame formats, where a multi-frame project cannot be written in full and so
  // stays marked as changed.
  bool StaysModified;  // only the current frame went into the file
};

class SaveByExtension : public FileCommandsTest, public testing::WithParamInterface<SaveCase> {};

// Opens a 12 x 10, two-frame clip, marks it modified and saves it as the case's file. It then
// checks the format by content, along with the project name, the window title and the modified
// flag, and finally reloads the file to see what survived.
TEST_P(SaveByExtension, WritesTheFormatOfTheExtensionAndOpensAgain) {
  const SaveCase& Case = GetParam();
  maintest::WriteGIF(InStart("clip.gif"), 12, 10);
  editor::TGiffer& Giffer = Opened("clip.gif");
  ASSERT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
  Giffer.Project().SetModified(true);
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart(Case.File))});
  if (std::string(Case.Format) == "JPEG") AcceptJPEGOptions();
  Giffer.Action("Saveas1")->trigger();
  EXPECT_TRUE(Dialogs.Done());
  EXPECT_EQ(FormatOf(InStart(Case.File)), Case.Format);
  EXPECT_EQ(Giffer.Project().FileName(), InStart(Case.File));
  EXPECT_EQ(Giffer.windowTitle().toStdString(), std::string("Veltrane Animora Pro: ") + Case.File);
  EXPECT_EQ(Giffer.Project().Modified(), Case.StaysModified);
  // No temporary file is left beside the output.
  EXPECT_EQ(QDir(QString::fromStdString(Start.Path())).entryList(QDir::Files).size(), 2);

  // Then appends a step to the script. Reloading a project that is still modified asks to save
  // changes, and No discards them.
  if (Case.StaysModified) Dialogs.Then(uitest::Press(ui::mrNo));
  Giffer.LoadProject(InStart(Case.File));
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  // Only GIF keeps both frames; BMP and JPEG hold just the current frame, but every format keeps
  // the 12 x 10 size.
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), std::string(Case.Format) == "GIF" ? 2 : 1);
  EXPECT_EQ(Giffer.Project().Image()->Width(), 12);
  EXPECT_EQ(Giffer.Project().Image()->Height(), 10);
  EXPECT_FALSE(Giffer.Project().Modified());
  EXPECT_TRUE(Dialogs.Done());
}

// The UpperCase case shows that the extension is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(Formats, SaveByExtension,
                         testing::Values(SaveCase{"Gif", "out.gif", "GIF", false},
                                         SaveCase{"Bmp", "out.bmp", "BMP", true},
                                         SaveCase{"Jpg", "out.jpg", "JPEG", true},
                                         SaveCase{"Jpeg", "out.jpeg", "JPEG", true},
                                         SaveCase{"UpperCase", "OUT.BMP", "BMP", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct PartialSaveCase {
  const char* Name;
  int Frames;
  const char* File;
  // Closing selects whether the question comes from closing the window or from opening another
  // project.
  bool Closing;  // the close question, else the one before opening another project
  bool GoesOn;   // the whole project went into the file
};

// gtest calls this to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const PartialSaveCase& Case, std::ostream* Out) { *Out << Case.Name; }

class PartialSaveQuestion : public FileCommandsTest, public testing::WithParamInterface<PartialSaveCase> {};

// With more than one frame, answering Yes can write only the current frame to a BMP or JPEG. A
// message then explains this, and the close or open stops with the project kept; with one frame
// nothing is lost and the command goes on.
TEST_P(PartialSaveQuestion, YesGoesOnOnlyWhenNothingIsLeftUnsaved) {
  const PartialSaveCase& Case = GetParam();
  WriteTimedGIF(InStart("clip.gif"), Case.Frames);
  maintest::WriteGIF(InStart("other.gif"));
  editor::TGiffer& Giffer = Opened("clip.gif");
  {
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart(Case.File))});
    if (std::string(Case.File).ends_with(".jpg")) AcceptJPEGOptions();
    Giffer.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
  }
  // A change after that save, so that the question is asked.
  Giffer.Project().SetModified(true);
  // The first output is deleted so that its existence later proves the Yes answer wrote it again.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(InStart(Case.File))));
  TScriptedDialogs Dialogs;
  // When opening, the file is chosen first and the save question follows, so the open-file step is
  // queued ahead of Yes.
  if (!Case.Closing) Dialogs.Then(uitest::OpenFiles({InStart("other.gif")}));
  Dialogs.Then(uitest::Press(ui::mrYes));
  // Why the command goes no further.
  if (!Case.GoesOn) Dialogs.Then(uitest::Press(ui::mrOk));
  // The Yes answer saves to JPEG again, so the options form comes up a second time.
  if (std::string(Case.File).ends_with(".jpg")) AcceptJPEGOptions();
  if (Case.Closing) {
    // close returns whether the window agreed to close, which here should be true only when the
    // whole project went into the file.
    EXPECT_EQ(Giffer.close(), Case.GoesOn);
  } else {
    Giffer.Action("OpenButton")->trigger();
  }
  ASSERT_TRUE(Dialogs.Done());
  const auto Messages = editortest::Messages(Dialogs);
  // The save question always comes first; the explanation follows it only when the command is
  // stopped.
  ASSERT_EQ(Messages.size(), Case.GoesOn ? 1u : 2u);
  EXPECT_EQ(Messages[0].first, "Save changes?");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(InStart(Case.File)))) << "Yes saved what it could";
  if (Case.GoesOn) {
    if (!Case.Closing) {
      EXPECT_EQ(Giffer.Project().FileName(), InStart("other.gif"));
    }
    return;
  }
  EXPECT_TRUE(Giffer.isVisible());
  EXPECT_TRUE(Giffer.Project().Modified());
  EXPECT_EQ(Giffer.Project().FileName(), InStart(Case.File));
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), Case.Frames);
  // The window state is written to the settings only once a close has gone through.
  EXPECT_FALSE(Settings.Store.ValueExists(ui::OptionSection, "WinState")) << "the close went no further";
  const std::string Partial =
      std::string("Only the current frame is saved in ") + Case.File + "; save as GIF to keep every frame.";
  EXPECT_EQ(Giffer.StatusPanel(0)->text().toStdString(), Partial);
  EXPECT_EQ(Messages[1].first, Partial + "\nThe project stays open, so no frame is lost.");
}

INSTANTIATE_TEST_SUITE_P(
    Questions, PartialSaveQuestion,
    testing::Values(PartialSaveCase{"CloseBmp", 2, "a.bmp", true, false},
                    PartialSaveCase{"CloseJpg", 3, "a.jpg", true, false},
                    PartialSaveCase{"OpenBmp", 2, "a.bmp", false, false},
                    PartialSaveCase{"CloseOneFrameBmp", 1, "a.bmp", true, true},
                    PartialSaveCase{"OpenOneFrameJpg", 1, "a.jpg", false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FileCommandsTest, ASaveThatWroteNothingKeepsTheNameAndTitle) {
  struct {
    const char* Name;
    const char* File;
    // Only the JPEG case opens the options form; cancelling it ends the save before anything is
    // written.
    bool JPEGOptions;     // the options dialog comes up, and is cancelled
    // nullptr means no message box is queued. An empty string queues one (the failed write) whose
    // text is not checked. Any other text must begin the last message shown.
    const char* Message;  // the error shown; none for a cancel
  } const Cases[] = {
      {"JPEG options cancelled", "five.jpg", true, nullptr},
      {"AVI refused", "missing/five.avi", false, "Failed to create AVI file"},
      {"failed write", "missing/five.gif", false, ""},
      {"a type not written", "five.png", false,
       "five.png cannot be saved: the types written are *.gif, *.jpg, *.jpeg, *.bmp and *.avi."},
  };
  // Each case below runs against this same open project, so each one must leave the name, the
  // title and the modified flag exactly as they were.
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Opened("clip.gif");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Giffer.Project().SetModified(true);
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart(C.File))});
    // Every case that shows a message needs an OK press queued, or the script would run out.
    if (C.Message) Dialogs.Then(uitest::Press(ui::mrOk));
    if (C.JPEGOptions) WhenModal<editor::TSaveJPEGForm>([](editor::TSaveJPEGForm& Form) { Form.reject(); });
    Giffer.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
    // rfind(C.Message, 0) == 0 is a starts-with test, which allows the shown text to carry more
    // after the expected part.
    if (C.Message && *C.Message) {
      EXPECT_EQ(editortest::Messages(Dialogs).back().first.rfind(C.Message, 0), 0u);
    }
    // The missing folder makes the AVI and GIF writes fail, because nothing creates it.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InStart(C.File))));
    EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
    EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: clip.gif");
    EXPECT_TRUE(Giffer.Project().Modified());
  }
  // So Save still writes the whole animation where it came from.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(InStart("clip.gif"))));
  ASSERT_TRUE(Giffer.SaveButtonClick());
  EXPECT_EQ(FormatOf(InStart("clip.gif")), "GIF");
}

TEST_F(FileCommandsTest, SaveThroughALinkWritesTheFileItNamesAndAFifoIsRefused) {
  namespace fs = std::filesystem;
  fs::create_directory(InStart("real"));
  maintest::WriteGIF(InStart("real/clip.gif"));
  // The link's relative target is resolved from the link's own folder, so it names real/clip.gif.
  fs::create_symlink("real/clip.gif", InStart("link.gif"));
  const auto InodeOf = [](const std::string& Name) {
    // lstat reports on the path itself, and on the real file it gives that file's inode. If the
    // call fails, Info stays zeroed.
    struct stat Info {};
    ::lstat(Name.c_str(), &Info);
    return Info.st_ino;
  };
  const ino_t Before = InodeOf(InStart("real/clip.gif"));
  editor::TGiffer& Giffer = Opened("link.gif");
  Giffer.Project().SetModified(true);
  ASSERT_TRUE(Giffer.SaveButtonClick());
  EXPECT_TRUE(fs::is_symlink(InStart("link.gif")));
  // A different inode at the same path means a new file now sits behind the link, while the link
  // itself is still a link.
  EXPECT_NE(InodeOf(InStart("real/clip.gif")), Before) << "the file the link names got the save";
  EXPECT_EQ(FormatOf(InStart("real/clip.gif")), "GIF");

  // A named pipe has a .gif name but is not a regular file; Save as must refuse it with a message,
  // and the pipe must remain in place.
  ASSERT_EQ(::mkfifo(InStart("pipe.gif").c_str(), 0644), 0);
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("pipe.gif")), uitest::Press(ui::mrOk)});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(editortest::Messages(Dialogs).back().first, InStart("pipe.gif") + " is not a regular file");
  EXPECT_TRUE(fs::is_fifo(InStart("pipe.gif")));
  EXPECT_EQ(Giffer.Project().FileName(), InStart("link.gif"));
}

TEST_F(FileCommandsTest, TheTitleFollowsTheNameOfEverySave) {
  editor::TGiffer& Giffer = Shown();
  // Two frames of 4 x 3, not yet named, so the title shows the placeholder name.
  CreateNew(Giffer, "2", "4", "3");
  ASSERT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: New Gif");
  Giffer.Project().SetModified(true);
  {
    // Save on an unnamed project asks for a name first. The write into the missing folder fails
    // and its error is dismissed with OK.
    TScriptedDialogs Failed({uitest::SaveAs(InStart("missing/new.gif")), uitest::Press(ui::mrOk)});
    Giffer.Action("SaveButton")->trigger();
    ASSERT_TRUE(Failed.Done());
  }
  // The failed save changed neither the title nor the empty file name.
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: New Gif");
  EXPECT_EQ(Giffer.Project().FileName(), "");
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("new.gif"))});
  Giffer.Action("SaveButton")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  // The second Save asks for a name again, because the failure did not keep the chosen one.
  EXPECT_EQ(FormatOf(InStart("new.gif")), "GIF");
  EXPECT_EQ(Giffer.Project().FileName(), InStart("new.gif"));
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: new.gif");
}

TEST_F(FileCommandsTest, ReplacingAFileTheUserDidNotOpenAsksFirst) {
  maintest::WriteGIF(InStart("clip.gif"));
  // other.gif holds BMP bytes, so FormatOf shows whether a save replaced it.
  WriteBMP(InStart("other.gif"), 1, 1);
  editor::TGiffer& Giffer = Opened("clip.gif");
  const std::string Question = "other.gif already exists.\nDo you want to replace it?";
  {
    // No gives the dialog back; Cancel there writes nothing.
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("other.gif")), uitest::Press(ui::mrNo),
                              uitest::Cancel(TDialogKind::Save)});
    Giffer.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
    EXPECT_EQ(editortest::Messages(Dialogs),
              (std::vector<std::pair<std::string, std::string>>{{Question, "Confirm"}}));
    // After No, the Save dialog opens again with the refused name already filled in; it is the
    // third scripted step.
    EXPECT_EQ(Dialogs.Calls()[2].FileName, InStart("other.gif"));
    // No followed by Cancel wrote nothing: the file still holds the BMP bytes, and the project
    // keeps its old name.
    EXPECT_EQ(FormatOf(InStart("other.gif")), "BMP");
    EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  }
  {
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("other.gif")), uitest::Press(ui::mrYes)});
    Giffer.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
    EXPECT_EQ(FormatOf(InStart("other.gif")), "GIF");
    EXPECT_EQ(Giffer.Project().FileName(), InStart("other.gif"));
  }
  {
    // Its own file, by Save as and by Save, without a question.
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("other.gif"))});
    Giffer.Action("Saveas1")->trigger();
    Giffer.Project().SetModified(true);
    Giffer.Action("SaveButton")->trigger();
    EXPECT_TRUE(Dialogs.Done());
    EXPECT_TRUE(editortest::Messages(Dialogs).empty());
    EXPECT_FALSE(Giffer.Project().Modified());
  }
  {
    // A frame exported over the project's own file would replace the animation.
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("other.gif")), uitest::Press(ui::mrNo),
                              uitest::Cancel(TDialogKind::Save)});
    // Exporting a frame over the project's own file does ask. The file keeps the two-frame
    // animation because No and Cancel wrote nothing.
    Giffer.Action("ExportFrameButton")->trigger();
    ASSERT_TRUE(Dialogs.Done());
    EXPECT_EQ(editortest::Messages(Dialogs),
              (std::vector<std::pair<std::string, std::string>>{{Question, "Confirm"}}));
    gif::TGIFImage Kept;
    Kept.LoadFromFile(InStart("other.gif"));
    EXPECT_EQ(Kept.Frames().Count(), 2);
  }
}

TEST_F(FileCommandsTest, APictureOpensAsAOneFrameProject) {
  // A plain picture becomes a one-frame project, marked as open and not modified.
  WriteBMP(InStart("still.bmp"), 20, 15);
  editor::TGiffer& Giffer = Opened("still.bmp");
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 1);
  EXPECT_EQ(Giffer.Project().Image()->Width(), 20);
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: still.bmp");
  EXPECT_TRUE(Giffer.Project().IsOpen());
  EXPECT_FALSE(Giffer.Project().Modified());
}

struct DamageCase {
  // Size gives the number of bytes to write. It is needed because the second case holds a zero
  // byte, at which a C string would end; the first case's 35 is simply its full length.
  const char* Bytes;
  size_t Size;
  const char* Message;
};

TEST_F(FileCommandsTest, ADamagedGIFIsReportedAndLeavesNoProjectOnShow) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Opened("clip.gif");
  for (const DamageCase& Case : {DamageCase{"PNG89a and more bytes than a header", 35, "Invalid GIF signature"},
                                 DamageCase{"GIF89a\x08\x00", 8, "Premature end of data"}}) {
    QFile Bad(QString::fromStdString(InStart("bad.gif")));
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    Bad.write(Case.Bytes, static_cast<qint64>(Case.Size));
    Bad.close();
    // The good project on show at its second frame.
    TScriptedDialogs Good({uitest::OpenFiles({InStart("clip.gif")})});
    Giffer.Action("OpenButton")->trigger();
    ASSERT_TRUE(Good.Done());
    Giffer.Preview()->Button("NextFrameButton")->click();
    // The frame panel's text starts with a space, so this is its exact form.
    ASSERT_EQ(Giffer.StatusPanel(1)->text(), " Frame 2 of 2");
    ASSERT_FALSE(Giffer.Preview()->FrameImage()->Shown().isNull());

    TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("bad.gif")}), uitest::Press(ui::mrOk)});
    Giffer.Action("OpenButton")->trigger();
    ASSERT_TRUE(Dialogs.Done()) << Case.Message;
    // Call 0 is the open-file dialog and call 1 is the error message.
    EXPECT_EQ(Dialogs.Calls()[1].Text, Case.Message);
    // A failed open leaves no project at all (no image, no name, a bare title and the save and
    // export actions disabled), not the project that was on show before.
    EXPECT_EQ(Giffer.Project().Image(), nullptr);
    EXPECT_FALSE(Giffer.Project().IsOpen());
    EXPECT_EQ(Giffer.Project().FileName(), "");
    EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro");
    EXPECT_FALSE(Giffer.Action("Saveas1")->isEnabled());
    EXPECT_FALSE(Giffer.Action("ExportFrameButton")->isEnabled());
    // Nothing of the old project stays on show.
    EXPECT_EQ(Giffer.StatusPanel(1)->text().toStdString(), "") << Case.Message;
    EXPECT_TRUE(Giffer.Preview()->FrameImage()->Shown().isNull()) << Case.Message;
    EXPECT_EQ(Giffer.Preview()->FrameList()->count(), 0) << Case.Message;
  }
}

struct QuestionCase {
  const char* Name;
  ui::TModalResult Answer;
  bool Replaced;
};

class ReplaceQuestion : public FileCommandsTest, public testing::WithParamInterface<QuestionCase> {};

TEST_P(ReplaceQuestion, AModifiedProjectAsksBeforeItIsReplaced) {
  maintest::WriteGIF(InStart("clip.gif"));
  WriteBMP(InStart("still.bmp"), 4, 4);
  editor::TGiffer& Giffer = Opened("clip.gif");
  Giffer.Project().SetModified(true);
  // The file is chosen first and the save question comes second; the answer comes from the case.
  TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("still.bmp")}), uitest::Press(GetParam().Answer)});
  Giffer.Action("OpenButton")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Dialogs.Calls()[1].Text, "Save changes?");
  // No discards the changes and opens the picture; Cancel keeps the clip along with its modified
  // flag.
  EXPECT_EQ(Giffer.Project().FileName(), InStart(GetParam().Replaced ? "still.bmp" : "clip.gif"));
  EXPECT_EQ(Giffer.Project().Modified(), !GetParam().Replaced);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestion,
                         testing::Values(QuestionCase{"No", ui::mrNo, true},
                                         QuestionCase{"Cancel", ui::mrCancel, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Opening a one-frame GIF keeps its two-entry global table, adds no local table and keeps its
// delay and comment, without marking the project as changed.
TEST_F(FileCommandsTest, OneFrameKeepsItsTablesAndExtensions) {
  WriteTimedGIF(InStart("one.gif"), 1);
  editor::TGiffer& Giffer = Opened("one.gif");
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  ASSERT_EQ(Giffer.Project().Image()->Frames().Count(), 1);
  const gif::TGIFSubImage& Frame = *Giffer.Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(Giffer.Project().Image()->GetGlobalColorMap()->Count(), 2);
  EXPECT_EQ(Frame.ColorMap()->Count(), 0);
  EXPECT_EQ(Delay(Frame), 25);
  EXPECT_TRUE(HasComment(Frame));
  EXPECT_FALSE(Giffer.Project().Modified());
}

TEST_F(FileCommandsTest, AnUnchangedOneFrameGIFSavesAsItWasRead) {
  // Another program's file: one 40 x 30 frame under a 2-entry global table, 80 bytes.
  const QString Original = QString(std::getenv("ANIMORA_TEST_DATA")) + "/gif/one-colour-comment.gif";
  // The source file comes from the folder named in the environment and is copied in, so the test
  // never touches the original.
  ASSERT_TRUE(QFile::copy(Original, QString::fromStdString(InStart("one.gif"))));
  editor::TGiffer& Giffer = Opened("one.gif");
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("out.gif"))});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  // The library writes what it read, only the header's flags made again from the tables.
  gif::TGIFImage Library;
  Library.LoadFromFile(Original.toStdString());
  base::TMemoryStream Expected;
  Library.SaveToStream(Expected);
  QFile Saved(QString::fromStdString(InStart("out.gif")));
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Saved.readAll();
  EXPECT_EQ(Bytes.size(), 80);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.end()), Expected.Bytes());
}

TEST_F(FileCommandsTest, NewMakesBlankFramesOfTheEnteredSize) {
  editor::TGiffer& Giffer = Shown();
  // Three frames of 120 x 80 from the New dialog.
  CreateNew(Giffer, "3", "120", "80");
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  ASSERT_EQ(Giffer.Project().Image()->Frames().Count(), 3);
  for (int Index = 0; Index < 3; ++Index) {
    EXPECT_EQ(Giffer.Project().Image()->Frames().SubImages(Index)->Width(), 120);
    EXPECT_EQ(Giffer.Project().Image()->Frames().SubImages(Index)->Height(), 80);
  }
  // New projects use this colour reduction.
  EXPECT_EQ(Giffer.Project().Image()->ReductionMethod(), gif::rdOptimizedWindows);
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: New Gif");
  EXPECT_EQ(Giffer.Project().FileName(), "");
  EXPECT_TRUE(Giffer.Project().IsOpen());
  EXPECT_EQ(Giffer.StatusPanel(0)->text(), "Ready");
  // A fresh project shows its first frame and, although it has never been saved, is not counted as
  // modified.
  EXPECT_EQ(Giffer.StatusPanel(1)->text(), " Frame 1 of 3");
  EXPECT_FALSE(Giffer.Project().Modified());
  // Without a name, saving asks for one.
  TScriptedDialogs Dialogs({uitest::Cancel(TDialogKind::Save)});
  // Cancelling the name dialog makes SaveButtonClick report false.
  EXPECT_FALSE(Giffer.SaveButtonClick());
  EXPECT_TRUE(Dialogs.Done());
}

struct RefusalCase {
  const char* Name;
  const char* Count;
  const char* Width;
  const char* Message;
};

class NewRefusal : public FileCommandsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(NewRefusal, TheDialogRefusesAndCancelChangesNothing) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Opened("clip.gif");
  // One OK press is queued, for the refusal message that accept produces.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  const RefusalCase Case = GetParam();
  // accept meets the invalid value and shows the message instead of closing the form; reject then
  // closes it, so New changes nothing. The height of 10 is valid in both cases, which leaves the
  // count or width as the only fault.
  WhenModal<editor::TCreateGIFForm>([Case](editor::TCreateGIFForm& Form) {
    Form.FrameCountEdit()->setText(Case.Count);
    Form.FrameWidthEdit()->setText(Case.Width);
    Form.FrameHeightEdit()->setText("10");
    Form.accept();
    Form.reject();
  });
  Giffer.Action("CreateButton")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Dialogs.Calls()[0].Text, Case.Message);
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  // The clip opened before New keeps its name and its two frames.
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Values, NewRefusal,
                         testing::Values(RefusalCase{"NoFrames", "0", "10", "Frame count<1."},
                                         RefusalCase{"NoWidth", "2", "0", "Frame width<1."}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct ExportCase {
  const char* Name;
  const char* File;
  const char* Format;
};

class ExportFrame : public FileCommandsTest, public testing::WithParamInterface<ExportCase> {};

// Exporting writes only the current frame, in the format chosen by the extension, and leaves the
// project's name and modified flag alone.
TEST_P(ExportFrame, WritesTheCurrentFrameAndLeavesTheProject) {
  maintest::WriteGIF(InStart("clip.gif"), 12, 10);
  editor::TGiffer& Giffer = Opened("clip.gif");
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart(GetParam().File))});
  Giffer.Action("ExportFrameButton")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(FormatOf(InStart(GetParam().File)), GetParam().Format);
  EXPECT_FALSE(Giffer.Project().Modified());
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));

  gif::TGIFImage Back;
  // Only GIF output is read back, since this library loads GIF alone; it must hold exactly one
  // frame of the clip's width.
  if (std::string(GetParam().Format) == "GIF") {
    Back.LoadFromFile(InStart(GetParam().File));
    EXPECT_EQ(Back.Frames().Count(), 1);
    EXPECT_EQ(Back.Width(), 12);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFrame,
                         testing::Values(ExportCase{"Bmp", "frame.bmp", "BMP"}, ExportCase{"Gif", "frame.gif", "GIF"},
                                         ExportCase{"Jpg", "frame.jpg", "JPEG"},
                                         ExportCase{"Jpeg", "frame.jpeg", "JPEG"},
                                         ExportCase{"Other", "frame.img", "BMP"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FileCommandsTest, ImportIntoAFrameKeepsItsTiming) {
  WriteTimedGIF(InStart("timed.gif"), 2);
  WriteBMP(InStart("still.bmp"), 8, 6);
  editor::TGiffer& Giffer = Opened("timed.gif");
  ASSERT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
  TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("still.bmp")})});
  // The BMP goes into the current frame, which is frame 0 right after opening.
  Giffer.Action("ImportFrameButton")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  const gif::TGIFSubImage& Frame = *Giffer.Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(Delay(Frame), 25);
  EXPECT_TRUE(HasComment(Frame));
  // The checkered frame now shows the plain picture.
  ASSERT_NE(Frame.Data(), nullptr);
  // In the checkerboard the first two pixels always differ, so equal colours show the picture
  // replaced the pixels.
  EXPECT_EQ(Frame.ActiveColorMap()->Colors(Frame.Data()[0]), Frame.ActiveColorMap()->Colors(Frame.Data()[1]));
  // Unlike an export, an import changes the project and so marks it modified.
  EXPECT_TRUE(Giffer.Project().Modified());
}

TEST_F(FileCommandsTest, TheExchangeFileGoesIntoTheCurrentFrame) {
  WriteTimedGIF(InStart("timed.gif"), 2);
  editor::TGiffer& Giffer = Opened("timed.gif");
  // Missing: the file error, and the frame is as it was.
  EXPECT_ANY_THROW(Giffer.LoadExchangeBitmap());
  EXPECT_FALSE(Giffer.Project().Modified());
  graphics::TBitmap Bitmap;
  Bitmap.SetPixelFormat(graphics::pf24bit);
  Bitmap.SetWidth(8);
  Bitmap.SetHeight(6);
  // The exchange file is written into the window's data folder, which is where LoadExchangeBitmap
  // reads it from.
  editor::WriteExchangeFile(Giffer.FDataDir(), Bitmap);
  Giffer.LoadExchangeBitmap();
  const gif::TGIFSubImage& Frame = *Giffer.Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(Delay(Frame), 25);
  EXPECT_TRUE(HasComment(Frame));
  EXPECT_TRUE(Giffer.Project().Modified());
}

// The first entry of a JPEG file's first quantisation table: 16 at quality 50, 8 at 75.
int FirstQuantizer(const std::string& FileName) {
  // Searches only the first 4096 bytes. -1 means no table marker was found there, or the file ends
  // before the entry being read.
  const std::string Bytes = Head(FileName, 4096);
  const size_t Marker = Bytes.find("\xFF\xDB");
  if (Marker == std::string::npos || Marker + 5 >= Bytes.size()) return -1;
  // The cast keeps bytes above 127 positive instead of sign-extended.
  return static_cast<unsigned char>(Bytes[Marker + 5]);
}

TEST_F(FileCommandsTest, TheJPEGOptionsKeepTheirValuesFromOneSaveToTheNext) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({"clip.gif"});
  int Offered = -1;
  for (const char* Name : {"one.jpg", "two.jpg"}) {
    // Name is captured by value because a fresh handler is made for each save. The first save
    // changes the quality to 75; the second accepts whatever it is offered.
    WhenModal<editor::TSaveJPEGForm>([&Offered, Name](editor::TSaveJPEGForm& Form) {
      Offered = Form.CompressQual()->value();
      if (std::string(Name) == "one.jpg") Form.CompressQual()->setValue(75);
      Form.accept();
    });
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart(Name))});
    Giffer.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
  }
  // Offered ends up holding what the second save offered, which is the 75 chosen in the first.
  EXPECT_EQ(Offered, 75);
  // Both files share the quantiser that belongs to quality 75, so the second save really used the
  // kept value.
  EXPECT_EQ(FirstQuantizer(InStart("one.jpg")), 8);
  EXPECT_EQ(FirstQuantizer(InStart("two.jpg")), 8);
}

struct ScanCase {
  const char* Name;
  uint8_t Result;
  bool Loads;
};

void PrintTo(const ScanCase& Case, std::ostream* Out) { *Out << Case.Name; }

class Scan : public FileCommandsTest, public testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, OnlyResultOneTakesTheScannedImageIntoTheCurrentFrame) {
  WriteTimedGIF(InStart("timed.gif"), 2);
  editor::TGiffer& Giffer = Opened("timed.gif");
  std::string Folder;
  // The stub records the folder it was given, writes an all-white exchange picture of the frame's
  // size and returns the case's result code.
  Plexor.OnScan = [&Folder, Result = GetParam().Result](const std::string& DataDir) {
    Folder = DataDir;
    graphics::TBitmap White;
    White.SetPixelFormat(graphics::pf24bit);
    White.SetWidth(8);
    White.SetHeight(6);
    White.Canvas().Brush().SetColor(0xFFFFFF);
    White.Canvas().FillRect(base::Rect(0, 0, 8, 6));
    editor::WriteExchangeFile(DataDir, White);
    return Result;
  };
  for (const char* Name : {"ScanButton", "Scanningframe1"}) EXPECT_TRUE(Giffer.Action(Name)->isEnabled()) << Name;
  Giffer.Action("ScanButton")->trigger();
  // Exactly one call to the helper program, for the scan.
  EXPECT_EQ(Plexor.Calls, std::vector<std::string>{"Scan"});
  EXPECT_EQ(Folder, Giffer.FDataDir());
  const gif::TGIFSubImage& Frame = *Giffer.Project().Image()->Frames().SubImages(0);
  // The checkerboard gives unequal neighbours, so equal colours mean that the white scan was
  // loaded into frame 0.
  const bool Plain = Frame.ActiveColorMap()->Colors(Frame.Data()[0]) == Frame.ActiveColorMap()->Colors(Frame.Data()[1]);
  EXPECT_EQ(Plain, GetParam().Loads);
  EXPECT_EQ(Giffer.Project().Modified(), GetParam().Loads);
  // The delay survives whether or not the scan was taken in.
  EXPECT_EQ(Delay(Frame), 25);
}

INSTANTIATE_TEST_SUITE_P(Results, Scan,
                         testing::Values(ScanCase{"Scanned", 1, true}, ScanCase{"Cancelled", 0, false},
                                         ScanCase{"Other", 2, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FileCommandsTest, TheCutWizardReceivesTheCurrentFrameThroughTheExchangeFile) {
  WriteTimedGIF(InStart("timed.gif"), 2);
  editor::TGiffer& Giffer = Opened("timed.gif");
  // Frame 1, the second frame, is made current so the test can check which frame was sent.
  Giffer.Project().SetFrameIndex(1);
  std::vector<base::TColor> Seen;
  // The stub reads back the exchange file that the window wrote before calling it, and records the
  // first two pixels of row 0.
  Plexor.OnCutWizard = [&Seen](const std::string& DataDir) {
    graphics::TBitmap Bitmap;
    editor::ReadExchangeFile(DataDir, Bitmap);
    EXPECT_EQ(Bitmap.Width(), 8);
    EXPECT_EQ(Bitmap.Height(), 6);
    for (int X = 0; X < 2; ++X) Seen.push_back(Bitmap.Canvas().Pixels(X, 0));
  };
  for (const char* Name : {"CuWizButton", "Cutwizard1"}) EXPECT_TRUE(Giffer.Action(Name)->isEnabled()) << Name;
  Giffer.Action("CuWizButton")->trigger();
  EXPECT_EQ(Plexor.Calls, std::vector<std::string>{"CutWizard"});
  // Frame 2 starts with white: (X + Y + 1) % 2 picks the second colour at 0, 0.
  EXPECT_EQ(Seen, (std::vector<base::TColor>{0xFFFFFF, 0x000000}));
  // Sending a frame out does not mark the project as changed.
  EXPECT_FALSE(Giffer.Project().Modified());
}

struct WarningCase {
  const char* Name;
  gif::TGIFSeverity Severity;
  bool Asks;
  ui::TModalResult Answer;
  bool Aborts;
};

class Warning : public FileCommandsTest, public testing::WithParamInterface<WarningCase> {};

// Info and Warning show nothing and go on. Error shows a warning box; Ignore goes on, while Abort
// and All throw with the message "GIF file aborted".
TEST_P(Warning, OnlyErrorsAskAndOnlyIgnoreGoesOn) {
  editor::TGiffer& Giffer = Shown();
  const WarningCase& Case = GetParam();
  TScriptedDialogs Dialogs;
  // A box is queued only when one is expected, so Done also fails if a box that should not appear
  // does.
  if (Case.Asks) Dialogs.Then(uitest::Press(Case.Answer));
  if (Case.Aborts) {
    try {
      Giffer.GifWarning(nullptr, Case.Severity, "Bad block");
      ADD_FAILURE() << "no error";
    } catch (const std::exception& Error) {
      EXPECT_STREQ(Error.what(), "GIF file aborted");
    }
  } else {
    Giffer.GifWarning(nullptr, Case.Severity, "Bad block");
  }
  EXPECT_TRUE(Dialogs.Done());
  if (Case.Asks) {
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    // The parts of the box's text are separated by carriage returns, and the message itself
    // follows two spaces.
    EXPECT_EQ(Dialogs.Calls()[0].Text, "GIF Message:\rSeverity: Error\rMessage:  Bad block");
    EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtWarning);
  } else {
    EXPECT_TRUE(Dialogs.Calls().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Severities, Warning,
                         testing::Values(WarningCase{"Info", gif::sevInfo, false, ui::mrNone, false},
                                         WarningCase{"Warning", gif::sevWarning, false, ui::mrNone, false},
                                         WarningCase{"ErrorIgnored", gif::sevError, true, ui::mrIgnore, false},
                                         WarningCase{"ErrorAborted", gif::sevError, true, ui::mrAbort, true},
                                         WarningCase{"ErrorAll", gif::sevError, true, ui::mrAll, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
