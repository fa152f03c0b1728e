// The import wizard on a loaded project: its list, adding pictures, deleting, dragging,
// scanning, the thumbnail cache and how it follows the project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "editor/ExchangeFile.h"
#include "editor/Preview.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/DragListBox.h"
#include "editor/forms/MapDlg.h"
#include "gif/GIFImage.h"
#include "platform/graphics/Bitmap.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using uitest::TDialogKind;
using uitest::TScriptedDialogs;

namespace {

// A GIF whose frames are told apart by their widths (3, 4, 5, ...), each 6 high with a
// delay of 25.
void WriteFramesGIF(const std::string& FileName, int Frames) {
  // The logical screen is 16 wide, so frames of width 3, 4, 5 and so on fit inside it, and a
  // one-frame GIF imported whole comes in 16 wide rather than 3; the test of the open dialog
  // relies on that.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(16);
  Image.Header().SetScreenHeight(6);
  // Colour index 0 is black and 1 is white, so the pixel at (0, 0), with (0 + 0) % 2 = 0, is
  // black; the thumbnail test checks exactly that pixel.
  Image.GetGlobalColorMap()->Add(0x000000);
  Image.GetGlobalColorMap()->Add(0xFFFFFF);
  for (int Index = 0; Index < Frames; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    // Each frame gets its own graphic control extension with a delay of 25, so a test can tell
    // whether a replaced frame still carries the old frame's delay.
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    Control->SetDelay(25);
    Frame->Extensions()->Add(std::move(Control));
    // The widths run 3, 4, 5 for frames 0, 1, 2, so after a reorder the tests read the new order
    // straight off the widths, for example {5, 3, 4} once the third frame moves first.
    const int Width = 3 + Index;
    Frame->SetBounds(0, 0, static_cast<uint16_t>(Width), 6);
    Frame->AllocatePixels();
    for (int Y = 0; Y < 6; ++Y)
      for (int X = 0; X < Width; ++X) Frame->Scanline(Y)[X] = static_cast<uint8_t>((X + Y) % 2);
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

// Only the size and pixel format are set, because the tests compare nothing but widths; the height
// of 3 is never checked.
void WriteBMP(const std::string& FileName, int Width, int Height) {
  graphics::TBitmap Bitmap;
  Bitmap.SetPixelFormat(graphics::pf24bit);
  Bitmap.SetWidth(Width);
  Bitmap.SetHeight(Height);
  Bitmap.SaveToFile(FileName);
}

// Frame widths in frame order, used alike on the project, the preview's copy and a file loaded
// back from disk.
std::vector<int> Widths(gif::TGIFImage& Image) {
  std::vector<int> Result;
  for (int Index = 0; Index < Image.Frames().Count(); ++Index)
    Result.push_back(Image.Frames().SubImages(Index)->Width());
  return Result;
}

std::vector<std::string> Items(const QListWidget& List) {
  std::vector<std::string> Result;
  for (int Row = 0; Row < List.count(); ++Row) Result.push_back(List.item(Row)->text().toStdString());
  return Result;
}

// Gives -1 for a frame without a graphic control extension, so a missing extension is not mistaken
// for a delay of 0.
int Delay(const gif::TGIFSubImage& Frame) {
  auto* Control = Frame.GraphicControlExtension();
  return Control ? Control->Delay() : -1;
}

class MapFormTest : public MainWindowTest {
 public:
  // The wizard on a project of Frames frames, opened from the Wizard menu.
  editor::TMapForm& Wizard(int Frames) {
    // The name given to Shown is relative; it resolves because the fixture made the start folder
    // the current folder in SetUp.
    WriteFramesGIF(InStart("clip.gif"), Frames);
    editor::TGiffer& Giffer = Shown({"clip.gif"});
    // The wizard is only set up once the posted events have run, hence RunPosted before it is
    // looked up.
    Giffer.Action("MapofGIF1")->trigger();
    editortest::RunPosted();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void, and this one returns a reference.
    EXPECT_NE(Giffer.MapForm(), nullptr);
    return *Giffer.MapForm();
  }
  QListWidget& Picker(editor::TMapForm& Form) { return *Form.ImagePicker(); }
  // The centre of a row's rectangle in viewport coordinates, which are the coordinates the form's
  // drop handler takes.
  QPoint Over(editor::TMapForm& Form, int Row) {
    return Form.ImagePicker()->visualItemRect(Form.ImagePicker()->item(Row)).center();
  }
  // Drives the form's own drag handlers directly instead of posting mouse events: select From,
  // start the drag, require the picker to accept itself as the source, then drop on the centre of
  // row To.
  void Drag(editor::TMapForm& Form, int From, int To) {
    Form.ImagePicker()->setCurrentRow(From);
    Form.ImagePickerStartDrag();
    ASSERT_TRUE(Form.ImagePickerDragOver(Form.ImagePicker()));
    const QPoint Point = Over(Form, To);
    Form.ImagePickerDragDrop(Point.x(), Point.y());
  }
  // The scanner writes a Width x Height picture to gif.dat and reports Result.
  void ScanGives(int Width, int Height, uint8_t Result = 1) {
    // The values are captured by copy because the stored function outlives this call; it writes
    // the picture with WriteExchangeFile into the folder Scan is handed, then reports Result.
    Plexor.OnScan = [Width, Height, Result](const std::string& DataDir) {
      graphics::TBitmap Image;
      Image.SetPixelFormat(graphics::pf24bit);
      Image.SetWidth(Width);
      Image.SetHeight(Height);
      editor::WriteExchangeFile(DataDir, Image);
      return Result;
    };
  }
};

// One table row per scenario; Selected is -1 when no current row is also selected, and ViewWidth
// is 0 when the view holds no pixmap, since an empty pixmap has width 0.
struct EdgeCase {
  const char* Name;
  int Frames;
  std::vector<uitest::TDialogAnswer> Script;
  std::function<void(MapFormTest& Test, editor::TMapForm& Form)> Act;
  std::vector<int> Widths;  // of the project's frames afterwards, in order
  int Selected;
  int ViewWidth;  // of the frame the view shows; 0 for none
  std::vector<std::string> Messages;
  bool Modified;
};

TEST_F(MapFormTest, EdgeCases) {
  // Written once before the loop; every case that needs them reads the same files.
  const std::string Seven = InStart("seven.bmp");
  const std::string Nine = InStart("nine.bmp");
  WriteBMP(Seven, 7, 3);
  WriteBMP(Nine, 9, 3);
  const EdgeCase Cases[] = {
      {"three frames open with the second selected", 3, {}, nullptr, {3, 4, 5}, 1, 4, {}, false},
      {"one frame opens with none selected", 1, {}, nullptr, {3}, -1, 0, {}, false},
      {"the third dragged onto the first", 3, {}, [](MapFormTest& T, editor::TMapForm& F) { T.Drag(F, 2, 0); },
       {5, 3, 4}, 0, 5, {}, true},
      {"the Delete key asks, other keys do not", 3, {uitest::Press(ui::mrCancel)},
       [](MapFormTest&, editor::TMapForm& F) {
         // The A key comes first, and the script holds only one Cancel answer, so Done() and the
         // single expected message show that only Delete asked; Cancel keeps all three frames.
         QTest::keyClick(F.ImagePicker(), Qt::Key_A);
         QTest::keyClick(F.ImagePicker(), Qt::Key_Delete);
       },
       {3, 4, 5}, 1, 4, {"Are you sure that you want delete this frame?"}, false},
      {"two files added to two frames come last in the dialog's order", 2, {uitest::OpenFiles({Seven, Nine})},
       [](MapFormTest&, editor::TMapForm& F) { F.Button("InsertButton")->click(); }, {3, 4, 7, 9}, -1, 0, {}, true},
  };
  // Each case gets a freshly written clip.gif and a new window from Wizard, so no change carries
  // over from one case to the next.
  for (const EdgeCase& C : Cases) {
    editor::TMapForm& Form = Wizard(C.Frames);
    // The scripted answers are given in order to the dialogs raised during Act; Done() checks that
    // every answer was used.
    TScriptedDialogs Dialogs(C.Script);
    if (C.Act) C.Act(*this, Form);
    EXPECT_TRUE(Dialogs.Done()) << C.Name;
    std::vector<std::string> Texts;
    // Only the message texts are compared; the captions are ignored here.
    for (const auto& [Text, Caption] : editortest::Messages(Dialogs)) Texts.push_back(Text);
    EXPECT_EQ(Texts, C.Messages) << C.Name;
    EXPECT_EQ(Widths(*Giffer->Project().Image()), C.Widths) << C.Name;
    // The preview plays what the project holds.
    EXPECT_EQ(Widths(*Giffer->Preview()->PreviewGif()), C.Widths) << C.Name;
    std::vector<std::string> Expected;
    // The items are named by position, "Frame 1" to "Frame n", so a drag moves frames but leaves
    // the names in the same order.
    for (size_t Frame = 1; Frame <= C.Widths.size(); ++Frame) Expected.push_back("Frame " + std::to_string(Frame));
    EXPECT_EQ(Items(Picker(Form)), Expected) << C.Name;
    EXPECT_EQ(Giffer->Preview()->FrameList()->count(), static_cast<int>(C.Widths.size())) << C.Name;
    const QListWidgetItem* Current = Picker(Form).currentItem();
    // A current row counts only if its item is also selected; the one-frame case expects -1 even
    // though a list can have a current item that is not selected.
    EXPECT_EQ(Current && Current->isSelected() ? Picker(Form).currentRow() : -1, C.Selected) << C.Name;
    EXPECT_EQ(Form.ImageView()->pixmap().width(), C.ViewWidth) << C.Name;
    EXPECT_EQ(Giffer->Project().Modified(), C.Modified) << C.Name;
    // Resetting first destroys the old window before the next Wizard call builds one; assigning a
    // new unique_ptr would build the new window while the old one still exists.
    Giffer.reset();
  }
}

// The cases run in order on a single wizard: Up from Frame 5 reaches row 3, and Down from Frame 1
// reaches row 1.
TEST_F(MapFormTest, TheViewShowsTheFrameClickedOrReachedByTheKeys) {
  editor::TMapForm& Form = Wizard(5);
  QWidget* Viewport = Form.ImagePicker()->viewport();
  struct Case {
    const char* Name;
    std::function<void()> Act;
    int Row;
  } const Cases[] = {
      {"click on Frame 3", [&] { QTest::mouseClick(Viewport, Qt::LeftButton, {}, Over(Form, 2)); }, 2},
      {"click on Frame 5", [&] { QTest::mouseClick(Viewport, Qt::LeftButton, {}, Over(Form, 4)); }, 4},
      {"Up", [&] { QTest::keyClick(Form.ImagePicker(), Qt::Key_Up); }, 3},
      {"click on Frame 1", [&] { QTest::mouseClick(Viewport, Qt::LeftButton, {}, Over(Form, 0)); }, 0},
      {"Down", [&] { QTest::keyClick(Form.ImagePicker(), Qt::Key_Down); }, 1},
  };
  for (const Case& C : Cases) {
    // Clicks go to the viewport, because item positions from Over are in viewport coordinates.
    C.Act();
    EXPECT_EQ(Picker(Form).currentRow(), C.Row) << C.Name;
    // The frames are 3, 4, 5, ... wide.
    EXPECT_EQ(Form.ImageView()->pixmap().width(), 3 + C.Row) << C.Name;
  }
}

TEST_F(MapFormTest, TheWizardIsMadeOnceAndForgottenWhenClosed) {
  editor::TMapForm& Form = Wizard(2);
  editor::TGiffer& Main = *Giffer;
  EXPECT_EQ(Form.windowTitle(), "Import Wizard");
  // A doubled ampersand in Qt text shows as one literal ampersand instead of marking a shortcut
  // key.
  EXPECT_EQ(Form.Button("CreateScanButton")->text(), "Create&&Scan");
  // Triggering the other wizard action while the wizard is open hands back the same form, and no
  // third subwindow appears.
  Main.Action("ImportButton")->trigger();
  EXPECT_EQ(Main.MapForm(), &Form);
  EXPECT_EQ(Main.MdiArea()->subWindowList().size(), 2);  // the preview and the wizard
  Form.Button("CloseBtn")->click();
  EXPECT_EQ(Main.MapForm(), nullptr);
  // The closed subwindow only leaves the list once deferred deletions have been delivered, so they
  // are flushed before counting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Main.MdiArea()->subWindowList().size(), 1);
  Main.Action("MapofGIF1")->trigger();
  EXPECT_NE(Main.MapForm(), nullptr);
}

TEST_F(MapFormTest, WithoutATargetNothingChanges) {
  editor::TMapForm& Form = Wizard(3);
  // With an empty script, any dialog the wizard raised would be recorded, and the check at the end
  // expects none.
  TScriptedDialogs Dialogs;
  // A real scan is set up, so if a case did scan, the project would change and the scanner's call
  // log would show it.
  ScanGives(9, 4);
  struct Case {
    const char* Name;
    std::function<void()> Act;
  } const Cases[] = {
      {"Delete", [&] { Form.Button("DelButton")->click(); }},
      {"Delete key", [&] { QTest::keyClick(Form.ImagePicker(), Qt::Key_Delete); }},
      {"Scan", [&] { Form.Button("ScanButton")->click(); }},
      {"drop", [&] {
         // The drop comes without the drag-over check and with no current row, so there is no
         // frame to move.
         Form.ImagePickerStartDrag();
         const QPoint Point = Over(Form, 0);
         Form.ImagePickerDragDrop(Point.x(), Point.y());
       }},
      {"drop on itself", [&] { Drag(Form, 2, 2); }},
      {"drop below the items", [&] {
         Form.ImagePicker()->setCurrentRow(2);
         Form.ImagePickerStartDrag();
         // The point sits just above the bottom edge of the viewport, where there is no item under
         // it.
         Form.ImagePickerDragDrop(5, Form.ImagePicker()->viewport()->height() - 1);
       }},
  };
  for (const Case& C : Cases) {
    // Cleared before every case; the last two cases then set their own row, and what they lack is
    // a drop target.
    Form.ImagePicker()->setCurrentRow(-1);
    C.Act();
    EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 4, 5})) << C.Name;
    EXPECT_FALSE(Giffer->Project().Modified()) << C.Name;
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_TRUE(Plexor.Calls.empty());
  // Only the list's own items may be dropped.
  EXPECT_FALSE(Form.ImagePickerDragOver(Form.ImageView()));
  EXPECT_FALSE(Form.ImagePickerDragOver(nullptr));
}

TEST_F(MapFormTest, DeleteAsksFirstAndKeepsTheLastFrame) {
  editor::TMapForm& Form = Wizard(3);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Form.ImagePicker()->setCurrentRow(1);
  Form.Button("DelButton")->click();
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 5}));
  EXPECT_EQ(Items(Picker(Form)), (std::vector<std::string>{"Frame 1", "Frame 2"}));
  EXPECT_EQ(Giffer->Preview()->FrameList()->count(), 2);
  EXPECT_EQ(Giffer->Preview()->PreviewGif()->Frames().Count(), 2);
  EXPECT_TRUE(Giffer->Project().Modified());

  // The project is cut down to one frame behind the wizard's back, and Rebind brings the preview
  // back in line with it.
  Giffer->Project().Image()->Frames().Delete(1);
  Giffer->Preview()->Rebind();
  Form.ImagePicker()->setCurrentRow(0);
  // One more OK answer, this time for the error message instead of a confirmation.
  Dialogs.Then(uitest::Press(ui::mrOk));
  Form.Button("DelButton")->click();
  EXPECT_EQ(editortest::Messages(Dialogs).back(),
            std::make_pair(std::string("Can not delete frame. Frame count=1."), std::string("Error!")));
  EXPECT_EQ(Giffer->Project().Image()->Frames().Count(), 1);
}

TEST_F(MapFormTest, TheOpenDialogTakesSeveralPicturesWithAPreview) {
  editor::TMapForm& Form = Wizard(2);
  WriteFramesGIF(InStart("other.gif"), 1);
  TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("other.gif")})});
  Form.Button("InsertButton")->click();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Dialogs.Calls()[0].Filter, editor::MapOpenFilter);
  EXPECT_EQ(editortest::RepeatedPatterns(Dialogs.Calls()[0].Filter), std::vector<std::string>{});
  EXPECT_TRUE(Dialogs.Calls()[0].AllowMultiSelect);
  EXPECT_TRUE(Dialogs.Calls()[0].PicturePreview);
  // A GIF comes as its first frame on its logical screen.
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 4, 16}));
  EXPECT_TRUE(Giffer->Project().Modified());
}

// Every file that can be read is added in order; those that cannot (damaged, empty, of
// a type the program does not read) are all named in one message.
TEST_F(MapFormTest, EveryFileThatCannotBeReadIsNamedAndTheOthersAreAdded) {
  editor::TMapForm& Form = Wizard(2);
  WriteBMP(InStart("seven.bmp"), 7, 3);
  // bad.bmp begins with the bitmap signature but holds no valid bitmap after it, and empty.bmp has
  // no bytes at all.
  for (const auto& [Name, Bytes] : {std::pair{"bad.bmp", "BM not a bitmap"}, std::pair{"empty.bmp", ""}}) {
    QFile File(QString::fromStdString(InStart(Name)));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
  }
  // The ImageMagick convert program makes the 5 by 3 red pictures; the expected widths show the
  // JPEG is read and the PNG is not.
  for (const char* Name : {"red.png", "red.jpg"})
    editortest::PeerOutput("convert", {"-size", "5x3", "xc:red", QString::fromStdString(InStart(Name))});
  WriteBMP(InStart("nine.bmp"), 9, 3);
  // The OK answer goes to the one message that lists the files that could not be read.
  TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("seven.bmp"), InStart("bad.bmp"), InStart("red.png"),
                                               InStart("empty.bmp"), InStart("red.jpg"), InStart("nine.bmp")}),
                            uitest::Press(ui::mrOk)});
  Form.Button("InsertButton")->click();
  ASSERT_TRUE(Dialogs.Done());
  const std::string& Text = Dialogs.Calls().back().Text;
  for (const char* Name : {"bad.bmp", "red.png", "empty.bmp"})
    EXPECT_NE(Text.find(InStart(Name)), std::string::npos) << Text;
  for (const char* Name : {"seven.bmp", "red.jpg", "nine.bmp"})
    EXPECT_EQ(Text.find(InStart(Name)), std::string::npos) << Text;
  // The readable files are added in dialog order: 7 for seven.bmp, 5 for red.jpg, 9 for nine.bmp,
  // after the original 3 and 4.
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 4, 7, 5, 9}));
  EXPECT_EQ(Picker(Form).count(), 5);
  EXPECT_EQ(Giffer->Preview()->FrameList()->count(), 5);
  EXPECT_TRUE(Giffer->Project().Modified());
  // The busy cursor used while loading is gone once the insert has finished.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MapFormTest, ADragReorderIsSavedAndPlayedAndKeepsTheMovedFrameSelected) {
  editor::TMapForm& Form = Wizard(3);
  // All three thumbnails are made first, so the -1 values after the drag show they were dropped.
  for (int Row = 0; Row < 3; ++Row) Form.Thumbnail(Row);
  Drag(Form, 2, 0);
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{5, 3, 4}));
  EXPECT_EQ(Widths(*Giffer->Preview()->PreviewGif()), (std::vector<int>{5, 3, 4}));
  EXPECT_EQ(Items(Picker(Form)), (std::vector<std::string>{"Frame 1", "Frame 2", "Frame 3"}));
  EXPECT_EQ(Picker(Form).currentRow(), 0);
  EXPECT_EQ(Form.ImageView()->pixmap().width(), 5);
  EXPECT_TRUE(Giffer->Project().Modified());
  // Every frame between the two places moved.
  for (int Row = 0; Row < 3; ++Row) EXPECT_EQ(Form.ThumbnailIndex(Row), -1) << Row;

  // Saving writes over clip.gif; loading it again shows the new order reached the file.
  ASSERT_TRUE(Giffer->SaveButtonClick());
  gif::TGIFImage Saved;
  Saved.LoadFromFile(InStart("clip.gif"));
  EXPECT_EQ(Widths(Saved), (std::vector<int>{5, 3, 4}));
}

TEST_F(MapFormTest, ThumbnailsAreMadeOnceAndDroppedWithTheirFrames) {
  editor::TMapForm& Form = Wizard(4);
  // Painting the list asks for the thumbnails, which are made after the paint.
  Form.ImagePicker()->viewport()->repaint();
  editortest::RunPosted();
  for (int Row = 0; Row < 4; ++Row) EXPECT_GE(Form.ThumbnailIndex(Row), 0) << Row;
  EXPECT_EQ(Form.ImageList().size(), 4u);
  EXPECT_EQ(Form.Thumbnail(0).size(), QSize(editor::ThumbnailSide, editor::ThumbnailSide));
  EXPECT_EQ(Form.Thumbnail(0).pixelColor(0, 0), QColor(Qt::black));
  // A second paint must add no thumbnails: the list stays at four.
  Form.ImagePicker()->viewport()->repaint();
  editortest::RunPosted();
  EXPECT_EQ(Form.ImageList().size(), 4u);

  // A move from row 1 to row 2 touches only those two rows; rows 0 and 3 keep their thumbnails.
  Drag(Form, 1, 2);
  EXPECT_GE(Form.ThumbnailIndex(0), 0);
  EXPECT_EQ(Form.ThumbnailIndex(1), -1);
  EXPECT_EQ(Form.ThumbnailIndex(2), -1);
  EXPECT_GE(Form.ThumbnailIndex(3), 0);

  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Form.ImagePicker()->setCurrentRow(2);
  Form.Button("DelButton")->click();
  EXPECT_GE(Form.ThumbnailIndex(0), 0);
  // Row 0, before the deleted frame, keeps its thumbnail, while row 2, which now holds what was
  // the fourth frame, has none.
  EXPECT_EQ(Form.ThumbnailIndex(2), -1);

  // Another window's change: every thumbnail is made again.
  Form.Thumbnail(0);
  // The preview adds a frame, 3 becomes 4, and the wizard follows it and drops every thumbnail.
  Giffer->Preview()->AddButtonClick();
  EXPECT_EQ(Picker(Form).count(), 4);
  for (int Row = 0; Row < 4; ++Row) EXPECT_EQ(Form.ThumbnailIndex(Row), -1) << Row;
}

TEST_F(MapFormTest, AScanReplacesTheSelectedFrameOrBecomesANewOne) {
  editor::TMapForm& Form = Wizard(3);
  // A result of 0 changes nothing, even though a picture was written, whether the scan would have
  // replaced a frame or added one.
  ScanGives(9, 4, 0);
  Form.ImagePicker()->setCurrentRow(0);
  Form.Button("ScanButton")->click();
  Form.Button("CreateScanButton")->click();
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 4, 5}));
  EXPECT_FALSE(Giffer->Project().Modified());

  ScanGives(9, 4);
  // Row 0's thumbnail exists before the scan, so -1 afterwards shows the replaced frame lost it.
  Form.Thumbnail(0);
  Form.Button("ScanButton")->click();
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{9, 4, 5}));
  EXPECT_EQ(Delay(*Giffer->Project().Image()->Frames().SubImages(0)), 25);
  EXPECT_EQ(Form.ThumbnailIndex(0), -1);
  EXPECT_EQ(Form.ImageView()->pixmap().width(), 9);
  EXPECT_EQ(Widths(*Giffer->Preview()->PreviewGif()), (std::vector<int>{9, 4, 5}));
  EXPECT_TRUE(Giffer->Project().Modified());

  ScanGives(11, 4);
  Form.Button("CreateScanButton")->click();
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{9, 4, 5, 11}));
  EXPECT_EQ(Picker(Form).count(), 4);
  EXPECT_EQ(Picker(Form).currentRow(), 1);
  EXPECT_EQ(Giffer->Preview()->FrameList()->count(), 4);
  // Four scans in all: the two that returned 0, the one that replaced a frame and the one that
  // added a frame.
  EXPECT_EQ(Plexor.Calls, (std::vector<std::string>{"Scan", "Scan", "Scan", "Scan"}));
}

TEST_F(MapFormTest, AMissingScanChangesNothing) {
  editor::TMapForm& Form = Wizard(2);
  // This scan reports 1 but writes no picture: there is one message, and the frames and the
  // modified flag are as before.
  Plexor.OnScan = [](const std::string&) { return uint8_t{1}; };
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Form.ImagePicker()->setCurrentRow(0);
  Form.Button("ScanButton")->click();
  EXPECT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(Widths(*Giffer->Project().Image()), (std::vector<int>{3, 4}));
  EXPECT_FALSE(Giffer->Project().Modified());
}

TEST_F(MapFormTest, TheWizardFollowsTheProject) {
  editor::TMapForm& Form = Wizard(2);
  Form.ImagePicker()->setCurrentRow(1);
  WriteFramesGIF(InStart("three.gif"), 3);
  // Loading another project closes the wizard, and opening it again shows the three new frames.
  Giffer->LoadProject(InStart("three.gif"));
  // The old project closed, and the wizard with it.
  EXPECT_EQ(Giffer->MapForm(), nullptr);
  Giffer->Action("MapofGIF1")->trigger();
  ASSERT_NE(Giffer->MapForm(), nullptr);
  EXPECT_EQ(Picker(*Giffer->MapForm()).count(), 3);
}

TEST(DragListBox, TheOwnerDecidesOnADropAndTheItemsStayAsTheyAre) {
  // The same checks run once with the owner refusing drops and once with it accepting them.
  for (const bool Accepts : {false, true}) {
    editor::TDragListBox List;
    List.addItems({"a", "b"});
    std::vector<QPoint> Drops;
    List.OnDragOver = [Accepts](QObject*) { return Accepts; };
    List.OnDragDrop = [&Drops](int X, int Y) { Drops.emplace_back(X, Y); };
    List.show();
    QMimeData Data;
    Data.setText("b");
    QDragEnterEvent Enter(QPoint(5, 6), Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List.viewport(), &Enter);
    // Acceptance of the drag-enter follows what OnDragOver returns.
    EXPECT_EQ(Enter.isAccepted(), Accepts);
    QDropEvent Drop(QPointF(5, 6), Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List.viewport(), &Drop);
    EXPECT_EQ(Drop.isAccepted(), Accepts);
    // OnDragDrop receives the drop position only when the owner accepted the drag.
    EXPECT_EQ(Drops, Accepts ? std::vector<QPoint>{QPoint(5, 6)} : std::vector<QPoint>{});
    // Not a move, so the drag's source takes nothing out either.
    if (Accepts) {
      // With the drop action set to IgnoreAction, the drag's source removes nothing either.
      EXPECT_EQ(Drop.dropAction(), Qt::IgnoreAction);
    }
    // The list never moves items itself; any reordering is left to OnDragDrop.
    EXPECT_EQ(Items(List), (std::vector<std::string>{"a", "b"}));
  }
}

}  // namespace
