// The frame editor under offscreen Qt, driven through the main window's tool buttons
// and Edit commands and QTest mouse events on its picture: the one mapping, every tool
// on an 8-bit frame, rubber bands that leave nothing behind, lifting, dragging and
// committing selections, the clipboard, undo and redo, storing and the close prompt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/Client.h"
#include "editor/Preview.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/controls/FrameView.h"
#include "editor/forms/TextDlg.h"
#include "editor/forms/WizardMain.h"
#include "gif/GraphicControlExtension.h"
#include "platform/ui/BitmapImage.h"
#include "platform/ui/QtGlyphRasterizer.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

// The frame is 100 x 60, and many checks below write those numbers out, as in Before[Y * 100 + X],
// 100 * 60 and the 108 x 68 panel. Changing either constant means changing those literals too.
constexpr int FrameWidth = 100;
constexpr int FrameHeight = 60;
// The frame's table: black, white, red, green, blue, grey.
constexpr base::TColor Colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
// These are indexes into Colors, not colour values. Entry 1 is 0xFFFFFF, entry 2 is 0x0000FF (the
// red of the table comment) and entry 3 is 0x00FF00. Pixels read back from the 8-bit picture are
// compared with them directly.
constexpr uint8_t White = 1, Red = 2, Green = 3;
// Every frame gets this delay and this transparent index in its control extension, and the storing
// tests read them back unchanged. Index 5 is the grey entry 0x808080, which the pen-colour cases
// below treat as the transparent entry's own colour.
constexpr uint16_t Delay = 25;
constexpr uint8_t TransparentIndex = 5;

// Index of the pattern at (X, Y): stripes of every colour, so that a brush or a stray
// pixel always shows.
uint8_t PatternAt(int X, int Y) { return static_cast<uint8_t>((X / 7 + Y / 5) % 6); }

// Declared ahead so WriteEditGIF can call it while the definition stays below.
void AddEditFrame(gif::TGIFImage& Image, const std::vector<base::TColor>& Table);

// A GIF of two frames with local tables, a delay and a transparent index (a project
// of one frame would be made again from its picture when opened).
void WriteEditGIF(const std::string& FileName,
                  const std::vector<base::TColor>& Table = {std::begin(Colors), std::end(Colors)}) {
  // The logical screen is set to the frame size, so both frames cover the whole screen at (0, 0).
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(FrameWidth);
  Image.Header().SetScreenHeight(FrameHeight);
  for (int Count = 0; Count < 2; ++Count) AddEditFrame(Image, Table);
  Image.SaveToFile(FileName);
}

void AddEditFrame(gif::TGIFImage& Image, const std::vector<base::TColor>& Table) {
  // The subimage takes the image it belongs to, and the control extension takes its frame. The
  // extension is then moved into the frame's own extension list, so the frame ends up holding it.
  auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
  auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
  Control->SetDelay(Delay);
  Control->SetTransparent(true);
  Control->SetTransparentColor(TransparentIndex);
  Frame->Extensions()->Add(std::move(Control));
  // Entries are added in Table order, so a pixel index N names Table[N]. This is what lets the
  // tests pass tables of 6 or 7 entries, or 256, and still compare pixels by index.
  for (base::TColor Color : Table) Frame->ColorMap()->Add(Color);
  Frame->SetBounds(0, 0, FrameWidth, FrameHeight);
  // The pixel rows are set up after SetBounds, and the loop that follows writes a full 100 x 60 of
  // them through Scanline.
  Frame->AllocatePixels();
  // For example, (15, 0) gets (15 / 7 + 0 / 5) % 6 = 2, the red stripe, and (22, 0) gets 3, green.
  // The tests rely on these values.
  for (int Y = 0; Y < FrameHeight; ++Y)
    for (int X = 0; X < FrameWidth; ++X) Frame->Scanline(Y)[X] = PatternAt(X, Y);
  Image.Frames().Add(std::move(Frame));
}

// Rows are joined top to bottom, so pixel (X, Y) lands at Y * Width + X. Only Width bytes are read
// per row, which matches one byte per pixel and so the 8-bit pictures the editor is expected to
// hold.
std::vector<uint8_t> Indexes(graphics::TBitmap& Bitmap) {
  std::vector<uint8_t> Result;
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* Row = Bitmap.ScanLine(Y);
    Result.insert(Result.end(), Row, Row + Bitmap.Width());
  }
  return Result;
}

// There is no range check here: callers keep X and Y inside the bitmap.
uint8_t IndexAt(graphics::TBitmap& Bitmap, int X, int Y) { return Bitmap.ScanLine(Y)[X]; }

// Each test builds a main window through MainWindowTest and reaches it through Giffer. The
// fixture's helpers drive the editor only through actions and mouse events, so the checks go
// through the same paths a user would.
class ClientTest : public MainWindowTest {
 protected:
  // Writes edit.gif into the start folder and opens it. It then opens the frame editor through the
  // preview's EditButton and enlarges the editor's child window to 700 x 500, so the 108 x 68
  // real-size panel fits whole. RunPosted lets the resulting layout events run before any size is
  // read.
  editor::TGifClientForm& Open(const std::vector<base::TColor>& Table = {std::begin(Colors), std::end(Colors)}) {
    WriteEditGIF(InStart("edit.gif"), Table);
    editor::TGiffer& Main = Shown({"edit.gif"});
    Main.resize(900, 700);
    Main.Preview()->Button("EditButton")->click();
    auto* Form = dynamic_cast<editor::TGifClientForm*>(Main.FrameEditor());
    EXPECT_NE(Form, nullptr);
    Form->parentWidget()->resize(700, 500);
    editortest::RunPosted();
    return *Form;
  }
  // Only valid after Shown or Open has created the main window.
  editor::TGiffer& Main() { return *Giffer; }
  // Tool triggers even a disabled action. Command first asserts the action is enabled, so a
  // command the editor has disabled fails the test instead of silently doing nothing.
  void Tool(const char* Name) { Main().Action(Name)->trigger(); }
  void Command(const char* Name) {
    QAction* Action = Main().Action(Name);
    ASSERT_TRUE(Action->isEnabled()) << Name;
    Action->trigger();
  }
  // The main window's action reports the enabled state, which is the state the tests check for
  // both menu items and toolbar buttons.
  bool Enabled(const char* Name) { return Main().Action(Name)->isEnabled(); }
  // "WWW" in blue, 20 pixels of DejaVu Sans, with a green shadow.
  editor::TTextForm& ShadowedText() {
    // Text is drawn through the Qt glyph rasterizer installed here, at a fixed 20-pixel DejaVu
    // Sans. The font colour 0x0000FF is the same value as table entry Red, and the shadow 0x00FF00
    // is entry Green. The text tests count exactly those two indexes.
    ui::InstallQtGlyphRasterizer();
    editor::TTextForm& Text = *Main().Forms().TextForm;
    Text.TextEdit()->setText("WWW");
    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setPixelSize(20);
    Text.SimpleLabel()->setFont(Font);
    Text.SetFontColor(0x0000FF);
    Text.SetShadowColor(0x00FF00);
    Text.ShadowCB()->setChecked(true);
    return Text;
  }

  // A press at From, moves through Path and a release at To, in display points.
  void Drag(editor::TGifClientForm& Form, QPoint From, std::vector<QPoint> Path, QPoint To,
            Qt::MouseButton Button = Qt::LeftButton) {
    // The points are widget coordinates of the frame view. They equal frame pixels only at real
    // size, which is why the zoomed tests convert through DisplayX and DisplayY. The last move to
    // To comes before the release, so the tool sees the end point as a move as well.
    QWidget* View = Form.FramePaint();
    QTest::mousePress(View, Button, {}, From);
    for (QPoint Point : Path) QTest::mouseMove(View, Point);
    QTest::mouseMove(View, To);
    QTest::mouseRelease(View, Button, {}, To);
  }
  void Click(editor::TGifClientForm& Form, QPoint At, Qt::MouseButton Button = Qt::LeftButton) {
    // A press and a release at one point, with no move between them.
    QTest::mouseClick(Form.FramePaint(), Button, {}, At);
  }
  // The clipboard holding a Width x Height picture of one colour.
  static void PutOnClipboard(int Width, int Height, QColor Color) {
    // RGB32 carries no alpha, so the pasted picture is fully opaque. The posted events run before
    // returning, so the editor has taken note of the new clipboard before a Paste command is
    // checked.
    QImage Picture(Width, Height, QImage::Format_RGB32);
    Picture.fill(Color);
    QGuiApplication::clipboard()->setImage(Picture);
    editortest::RunPosted();
  }
};

TEST_F(ClientTest, OpensOnTheCurrentFrameAtRealSize) {
  // A main window with no project and no editor: all four undo and redo entries must start
  // disabled.
  Shown();
  // Without an editor there is nothing to undo or redo.
  for (const char* Name : {"UndoButton", "RedoButton", "Undo1", "Redo1"}) EXPECT_FALSE(Enabled(Name)) << Name;
  editor::TGifClientForm& Form = Open();
  EXPECT_EQ(Form.windowTitle(), "Editing frame");
  // The panel is 8 pixels larger each way than the 100 x 60 view. FRealWidth and FRealHeight
  // report that panel size, 108 x 68, and not the frame size.
  EXPECT_EQ(Form.ImagePanel()->size(), QSize(108, 68));
  EXPECT_EQ(Form.FramePaint()->size(), QSize(100, 60));
  EXPECT_EQ(Form.FRealWidth(), 108);
  EXPECT_EQ(Form.FRealHeight(), 68);
  EXPECT_EQ(Form.FEditIndex(), 0);
  EXPECT_EQ(Form.Picture().PixelFormat(), graphics::pf8bit);
  // PatternAt(8, 0) is 1, White. Reading it back unchanged shows the picture holds the file's
  // indexes rather than remapped colours.
  EXPECT_EQ(IndexAt(Form.Picture(), 8, 0), PatternAt(8, 0));
  EXPECT_TRUE(Main().Action("CursorlButton")->isChecked());
  for (const char* Name : {"Undo1", "UndoButton", "Redo1", "RedoButton"}) EXPECT_FALSE(Enabled(Name)) << Name;
  for (const char* Name : {"Cut1", "Copy1", "Delete2", "SaveFrame", "PenButton", "Scale50B"})
    EXPECT_TRUE(Enabled(Name)) << Name;
  // The eight status labels start with bare captions. The last one stays empty until an edit marks
  // the frame "Modified".
  const char* Panels[] = {"X", "Y", "Color", "Red", "Green", "Blue", "Hex", ""};
  for (int Index = 0; Index < 8; ++Index) EXPECT_EQ(Form.StatusPanel(Index)->text(), Panels[Index]);
  for (int Index = 0; Index < 7; ++Index) EXPECT_EQ(Form.PenStyleCB()->itemText(Index), QString::number(Index));
  EXPECT_EQ(Form.PenStyleCB()->count(), 7);
  EXPECT_EQ(Form.BrushStyleCB()->count(), 8);
  // The Edit command of the main window brings back the one editor.
  Main().Action("EditFrame")->trigger();
  EXPECT_EQ(Main().FrameEditor(), &Form);
  EXPECT_EQ(Main().MdiArea()->subWindowList().size(), 2);
}

TEST_F(ClientTest, TheStatusPanelsShowTheirWholeText) {
  // Colours shown by their longest names and by number, in the pattern's stripes 7 wide.
  editor::TGifClientForm& Form = Open({0x008000, 0x00FFFF, 0x123456, 0xFF00FF, 0x808080, 0xC0C0C0});
  const std::vector<std::string> Expected = {"Color:clGreen",  "Color:clYellow", "Color:$00123456",
                                             "Color:clFuchsia", "Color:clGray",   "Color:clSilver"};
  for (int Stripe = 0; Stripe < 6; ++Stripe) {
    QTest::mouseMove(Form.FramePaint(), {Stripe * 7 + 3, 2});
    EXPECT_EQ(Form.StatusPanel(2)->text().toStdString(), Expected[static_cast<size_t>(Stripe)]);
    for (int Index = 0; Index < 8; ++Index) {
      QLabel& Panel = *Form.StatusPanel(Index);
      // Each label must be at least as wide as its size hint, so no caption is cut off whichever
      // colour is shown.
      EXPECT_GE(Panel.width(), Panel.sizeHint().width()) << Panel.text().toStdString();
    }
  }
  // Coordinates of the widest frames, and off the frame while a button is held.
  for (const char* Text : {"X:65534", "Y:65534", "X:-4096"}) {
    QLabel& Panel = *Form.StatusPanel(Text[0] == 'X' ? 0 : 1);
    Panel.setText(QString::fromLatin1(Text));
    EXPECT_GE(Panel.width(), Panel.sizeHint().width()) << Text;
  }
}

TEST_F(ClientTest, OneMappingForPressMoveAndRelease) {
  editor::TGifClientForm& Form = Open();
  // The pen's default colour is index 0 (black). The pattern at (9, 9) is 1 + 1 = 2, so if the
  // press had been shifted up and left, that pixel would have turned 0.
  Tool("PenButton");
  // At real size a click draws where it is and a move goes on from there.
  Drag(Form, {10, 10}, {}, {20, 10});
  EXPECT_EQ(IndexAt(Form.Picture(), 10, 10), 0);
  EXPECT_EQ(IndexAt(Form.Picture(), 20, 10), 0);
  EXPECT_NE(IndexAt(Form.Picture(), 9, 9), 0) << "the press is not moved up and left";
  EXPECT_EQ(Form.StatusPanel(0)->text(), "X:20");
  EXPECT_EQ(Form.StatusPanel(1)->text(), "Y:10");
  // Zoomed, every display point maps onto the frame pixel shown there.
  Tool("Scale100B");
  editortest::RunPosted();
  editor::TFrameView& View = *Form.FramePaint();
  EXPECT_EQ(View.size(), QSize(208, 128));
  for (int X = 1; X < 100; ++X) {
    EXPECT_EQ(View.FramePoint({View.DisplayX(X), 0}).x(), X);
    EXPECT_EQ(View.FramePoint({View.DisplayX(X) - 1, 0}).x(), X - 1);
  }
  EXPECT_EQ(View.FramePoint({207, 127}), QPoint(99, 59));
  // The point one inside pixel (30, 50) maps to that pixel. Its pattern index is (4 + 10) % 6 = 2,
  // so the stroke visibly turns it to 0.
  Click(Form, {View.DisplayX(30) + 1, View.DisplayY(50) + 1});
  EXPECT_EQ(IndexAt(Form.Picture(), 30, 50), 0);
  // The display never shrinks below one pixel, whatever the zoom.
  for (int Step = 0; Step < 12; ++Step) Tool("Scale100S");
  editortest::RunPosted();
  EXPECT_EQ(Form.FramePaint()->size(), QSize(1, 1));
  EXPECT_EQ(Form.FramePaint()->FramePoint({0, 0}), QPoint(0, 0));
  // Nor grows past the largest side a widget takes.
  for (int Step = 0; Step < 20; ++Step) Tool("Scale100B");
  editortest::RunPosted();
  EXPECT_EQ(Form.FramePaint()->size(), QSize(32767, 32767));
  EXPECT_EQ(Form.FramePaint()->FramePoint({32766, 32766}), QPoint(99, 59));
  Form.FramePaint()->repaint(0, 0, 50, 50);
}

// Pairs a tool button with the same shape drawn directly on a canvas, used as the expected result
// after dragging with that tool.
struct ShapeCase {
  const char* Button;
  // The same drawing done directly on the canvas.
  std::function<void(graphics::TCanvas&)> Draw;
};

// Each case copies the current picture, draws the shape on the copy with a 3-pixel pen and a white
// cross brush, then drags with the tool. Both pictures must match byte for byte afterwards, so no
// rubber band shown during the drag may leave a trace. LongPenButton's reference draws through
// every move point, the one past the frame included.
TEST_F(ClientTest, ShapesLeaveOnlyTheFinalShape) {
  const ShapeCase Cases[] = {
      {"LineButton",
       [](graphics::TCanvas& C) {
         C.MoveTo(10, 12);
         C.LineTo(70, 40);
       }},
      {"QuadButton", [](graphics::TCanvas& C) { C.Rectangle(10, 12, 70, 40); }},
      {"EllipseButton", [](graphics::TCanvas& C) { C.Ellipse(10, 12, 70, 40); }},
      {"LongPenButton",
       [](graphics::TCanvas& C) {
         C.SetPixels(10, 12, graphics::clBlack);
         C.MoveTo(10, 12);
         C.LineTo(50, 20);
         C.LineTo(30, 50);
         C.LineTo(80, 45);
         C.LineTo(130, 70);
         C.LineTo(80, 45);
         C.LineTo(70, 40);
       }},
  };
  editor::TGifClientForm& Form = Open();
  // A wide pen and a hatched brush, so that every part of a shape shows.
  Form.PenWidthEdit()->setText("3");
  // Brush style index 6 is paired here with bsCross, the style the reference canvas uses.
  Form.BrushStyleCB()->setCurrentIndex(6);
  for (const ShapeCase& Case : Cases) {
    graphics::TBitmap Expected;
    Expected.Assign(&Form.Picture());
    Expected.Canvas().Pen().SetWidth(3);
    Expected.Canvas().Brush().SetStyle(graphics::bsCross);
    Expected.Canvas().Brush().SetColor(graphics::clWhite);
    Case.Draw(Expected.Canvas());
    Tool(Case.Button);
    // Bands shown and taken back over and around the frame, the last one past its edge.
    Drag(Form, {10, 12}, {{50, 20}, {30, 50}, {80, 45}, {130, 70}, {80, 45}}, {70, 40});
    // Pen mode back to pmCopy shows the band drawing mode was reset. Undo at the end of each case
    // restores the picture, so every case starts from the same pattern.
    EXPECT_EQ(Indexes(Form.Picture()), Indexes(Expected)) << Case.Button;
    EXPECT_EQ(Form.Picture().Canvas().Pen().Mode(), graphics::pmCopy) << Case.Button;
    EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
    EXPECT_TRUE(Enabled("Undo1"));
    Command("Undo1");
  }
}

TEST_F(ClientTest, FillPaintsTheConnectedAreaWithTheBrush) {
  editor::TGifClientForm& Form = Open();
  // The scripted colour dialog answers the brush button with 0x00FF00, which is table entry Green,
  // so the fill result can be checked as index 3.
  TScriptedDialogs Dialogs({uitest::ChooseColor(0x00FF00)});
  Form.findChild<QToolButton*>("ChangeBrushColor")->click();
  EXPECT_EQ(Form.BrushColor(), 0x00FF00);
  Tool("FillButton");
  // (0, 0) lies in the black stripe of the top-left corner, 7 x 5 pixels.
  Click(Form, {2, 2});
  // The corner block X < 7, Y < 5 all has index 0. Its neighbours (7, 0) and (0, 5) have index 1,
  // so the fill must stop exactly at the block's edge.
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X) EXPECT_EQ(IndexAt(Form.Picture(), X, Y), Green) << X << "," << Y;
  EXPECT_EQ(IndexAt(Form.Picture(), 7, 0), PatternAt(7, 0));
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 5), PatternAt(0, 5));
}

TEST_F(ClientTest, ThePickerTakesThePenWithTheLeftButtonAndTheBrushWithTheRight) {
  editor::TGifClientForm& Form = Open();
  Tool("GetColorButton");
  // (15, 0) is in the red stripe.
  ASSERT_EQ(PatternAt(15, 0), Red);
  // A left click with the picker sets both the form's pen colour and the canvas pen. The status
  // check shows that picking does not mark the frame modified.
  Click(Form, {15, 0});
  EXPECT_EQ(Form.PenColor(), 0x0000FF);
  EXPECT_EQ(Form.Picture().Canvas().Pen().Color(), 0x0000FF);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "") << "picking changes nothing";
  ASSERT_EQ(PatternAt(22, 0), Green);
  // The right button sets only the brush; the pen picked just before stays red.
  Click(Form, {22, 0}, Qt::RightButton);
  EXPECT_EQ(Form.BrushColor(), 0x00FF00);
  EXPECT_EQ(Form.PenColor(), 0x0000FF);
  // The following stroke is red.
  Tool("PenButton");
  // The pattern at (50, 30) is (7 + 6) % 6 = 1, so the red stroke shows as a change from White to
  // Red.
  Click(Form, {50, 30});
  EXPECT_EQ(IndexAt(Form.Picture(), 50, 30), Red);
  QTest::mouseMove(Form.FramePaint(), {50, 30});
  EXPECT_EQ(Form.StatusPanel(2)->text(), "Color:clRed");
  EXPECT_EQ(Form.StatusPanel(3)->text(), "Red:255");
  EXPECT_EQ(Form.StatusPanel(6)->text(), "Hex:FF0000");
}

TEST_F(ClientTest, TheStatusShowsNoColourPastTheFrame) {
  editor::TGifClientForm& Form = Open();
  Tool("CursorlButton");
  QTest::mouseMove(Form.FramePaint(), {15, 0});
  ASSERT_EQ(Form.StatusPanel(2)->text(), "Color:clRed");
  // A drag that leaves the view goes on reporting the place, past the right and bottom edges.
  for (const QPoint Past : {QPoint(FrameWidth + 2, 10), QPoint(10, FrameHeight)}) {
    Drag(Form, {15, 0}, {}, Past);
    EXPECT_EQ(Form.StatusPanel(0)->text(), QStringLiteral("X:%1").arg(Past.x()));
    EXPECT_EQ(Form.StatusPanel(1)->text(), QStringLiteral("Y:%1").arg(Past.y()));
    for (int Panel = 2; Panel <= 6; ++Panel) EXPECT_EQ(Form.StatusPanel(Panel)->text(), "") << Panel;
  }
}

TEST_F(ClientTest, SelectLiftsTheNormalisedRectangleAndLeavesTheFrame) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  Tool("SelectButton");
  // The drag ends up and to the left of its start. The rectangle is still normalised to Left 10,
  // Top 41, Right 31, Bottom 50.
  Drag(Form, {31, 41}, {{40, 45}, {20, 55}}, {10, 50});
  EXPECT_EQ(Form.FSelRect(), base::Rect(10, 41, 31, 50));
  ASSERT_TRUE(Form.HasSelection());
  graphics::TBitmap* Lifted = Form.SelectionPicture();
  // 21 x 9 is Right - Left by Bottom - Top, so Right and Bottom are exclusive. The lifted corners
  // are frame pixels (10, 41) and (30, 49).
  ASSERT_EQ(Lifted->Width(), 21);
  ASSERT_EQ(Lifted->Height(), 9);
  EXPECT_EQ(IndexAt(*Lifted, 0, 0), PatternAt(10, 41));
  EXPECT_EQ(IndexAt(*Lifted, 20, 8), PatternAt(30, 49));
  EXPECT_EQ(Form.SelectionAt(), QPoint(10, 41));
  // Lifting alone leaves the picture as it was, is not an undoable change and does not mark the
  // frame.
  EXPECT_EQ(Indexes(Form.Picture()), Before) << "the band leaves nothing and lifting changes nothing";
  EXPECT_FALSE(Enabled("Undo1"));
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  // Committing an unmoved selection puts back what was there.
  Tool("PenButton");
  EXPECT_FALSE(Form.HasSelection());
  EXPECT_EQ(Indexes(Form.Picture()), Before);
}

TEST_F(ClientTest, ASelectionRunningOffTheFrameIsClampedAndOneWhollyOutsideIsNone) {
  editor::TGifClientForm& Form = Open();
  Tool("SelectButton");
  // A drag from inside to past the corner is clipped to the frame, giving (90, 50, 100, 60).
  Drag(Form, {90, 50}, {}, {140, 90});
  EXPECT_EQ(Form.FSelRect(), base::Rect(90, 50, 100, 60));
  ASSERT_TRUE(Form.HasSelection());
  Tool("SelectButton");
  // Both points lie left of and above the frame, so the clipped rectangle is empty and no
  // selection is made.
  Drag(Form, {-30, -20}, {}, {-5, -2});
  EXPECT_EQ(Form.FSelRect(), base::Rect(0, 0, 0, 0));
  EXPECT_FALSE(Form.HasSelection());
}

TEST_F(ClientTest, SelectingWhileZoomedIsRefused) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  // Scale50B zooms in, and selecting is only allowed at real size.
  Tool("Scale50B");
  Tool("SelectButton");
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Drag(Form, {10, 10}, {{40, 40}}, {30, 30});
  const auto Shown = editortest::Messages(Dialogs);
  ASSERT_EQ(Shown.size(), 1u);
  // The refusal shows one information box with this text and title, confirmed with OK.
  EXPECT_EQ(Shown[0],
            std::make_pair(std::string("This operation work in the image real size."), std::string("Error!")));
  EXPECT_EQ(Dialogs.Calls()[0].Type, ui::mtInformation);
  EXPECT_FALSE(Form.HasSelection());
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  // The picture, the modified mark and the pen's mode and style are all back to their earlier
  // state, so the refused band left nothing behind.
  EXPECT_EQ(Form.Picture().Canvas().Pen().Mode(), graphics::pmCopy);
  EXPECT_EQ(Form.Picture().Canvas().Pen().Style(), graphics::psSolid);
}

TEST_F(ClientTest, ADraggedSelectionMovesItsOutlineFirstAndLandsOnRelease) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  Tool("SelectButton");
  // A drag from (10, 10) to (20, 15) lifts a 10 x 5 selection.
  Drag(Form, {10, 10}, {}, {20, 15});
  QWidget* View = Form.FramePaint();
  // The press lands inside the selection, and the move shifts it by (5, 2). While the button is
  // down, only the outline moves, to (15, 12); SelectionAt keeps (10, 10) until the release.
  QTest::mousePress(View, Qt::LeftButton, {}, {12, 12});
  QTest::mouseMove(View, {17, 14});
  EXPECT_EQ(Form.FramePaint()->Outline().topLeft(), QPoint(15, 12));
  EXPECT_EQ(Form.SelectionAt(), QPoint(10, 10)) << "the picture waits for the release";
  QTest::mouseRelease(View, Qt::LeftButton, {}, {17, 14});
  EXPECT_EQ(Form.SelectionAt(), QPoint(15, 12));
  // The cursor tool commits the selection. The 10 x 5 block must land at (15, 12) holding the old
  // pixels from (10, 10), while (10, 10), outside the new block, keeps its original index.
  Tool("CursorlButton");
  // The moved picture covers its new place; the old place is as it was.
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 10; ++X) EXPECT_EQ(IndexAt(Form.Picture(), 15 + X, 12 + Y), Before[(10 + Y) * 100 + 10 + X]);
  EXPECT_EQ(IndexAt(Form.Picture(), 10, 10), Before[10 * 100 + 10]);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
}

TEST_F(ClientTest, LiftingAndCommittingKeepIndexesOfTheSameColour) {
  // Entry 6 is black like entry 0: a colour match would turn it into 0.
  editor::TGifClientForm& Form = Open({0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x000000});
  Form.Picture().ScanLine(5)[5] = 6;
  Tool("SelectButton");
  Drag(Form, {2, 2}, {}, {12, 12});
  // Pixel (5, 5) sits at (3, 3) in a selection whose corner is (2, 2).
  EXPECT_EQ(IndexAt(*Form.SelectionPicture(), 3, 3), 6);
  QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {4, 4});
  // Moving by (20, 0) puts the pixel at (25, 5), where index 6 must survive the commit.
  QTest::mouseMove(Form.FramePaint(), {24, 4});
  QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {24, 4});
  Tool("CursorlButton");
  EXPECT_EQ(IndexAt(Form.Picture(), 25, 5), 6);
}

TEST_F(ClientTest, CutAndDeleteOfASelectionClearItsPlaceAndDropIt) {
  // Cut1 and Delete2 run the same script, each on a freshly opened editor.
  for (const char* Name : {"Cut1", "Delete2"}) {
    editor::TGifClientForm& Form = Open();
    QGuiApplication::clipboard()->clear();
    Tool("SelectButton");
    Drag(Form, {10, 10}, {}, {30, 20});
    const QImage Lifted = ui::BitmapToQImage(*Form.SelectionPicture());
    // Moved first: the move is dropped with the selection.
    QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {15, 15});
    QTest::mouseMove(Form.FramePaint(), {20, 15});
    QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {20, 15});
    const std::vector<uint8_t> Before = Indexes(Form.Picture());
    Command(Name);
    EXPECT_FALSE(Form.HasSelection()) << Name;
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 100; ++X) {
        // Only the original selection place, X 10 to 29 and Y 10 to 19, turns White. Everything
        // else, the moved place included, equals Before, so the move is dropped rather than
        // committed.
        const bool Inside = X >= 10 && X < 30 && Y >= 10 && Y < 20;
        ASSERT_EQ(IndexAt(Form.Picture(), X, Y), Inside ? White : Before[Y * 100 + X]) << Name << " " << X << "," << Y;
      }
    const QImage OnClipboard = QGuiApplication::clipboard()->image();
    // Cut puts the lifted picture on the clipboard. The clipboard was cleared at the start, so
    // Delete must leave it empty. Both sides are converted to RGB32 so only pixel colours are
    // compared.
    if (std::string(Name) == "Cut1")
      EXPECT_EQ(OnClipboard.convertToFormat(QImage::Format_RGB32), Lifted.convertToFormat(QImage::Format_RGB32));
    else
      EXPECT_TRUE(OnClipboard.isNull());
    EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
    EXPECT_TRUE(Enabled("Undo1"));
    Command("Undo1");
    EXPECT_EQ(Indexes(Form.Picture()), Before) << Name;
    // The editor is discarded and posted events run before the next round opens edit.gif again.
    Form.Discard();
    editortest::RunPosted();
  }
}

TEST_F(ClientTest, CutWithoutASelectionTakesTheFrameAndWhitensIt) {
  editor::TGifClientForm& Form = Open();
  const QImage Whole = ui::BitmapToQImage(Form.Picture()).convertToFormat(QImage::Format_RGB32);
  Command("CutButton");
  // With no selection, Cut copies the whole frame and fills all 6000 pixels with White.
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Whole);
  EXPECT_EQ(Indexes(Form.Picture()), std::vector<uint8_t>(100 * 60, White));
  editortest::RunPosted();
  // Paste1 is checked only after the posted events have run.
  EXPECT_TRUE(Enabled("Paste1"));
}

TEST_F(ClientTest, WhitenessOnAFrameWithoutWhiteTakesItsNearestEntry) {
  // This table has no pure white; entry 1 (0xF0F0F0) is the nearest, so every cleared pixel
  // becomes index 1.
  editor::TGifClientForm& Form = Open({0x000000, 0xF0F0F0, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080});
  Command("DeleteButton");
  EXPECT_EQ(Indexes(Form.Picture()), std::vector<uint8_t>(100 * 60, 1));
}

TEST_F(ClientTest, CopyPutsTheSelectionOrTheFrameOnTheClipboard) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  Command("Copy1");
  // Copy with no selection copies the whole 100 x 60 frame.
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(100, 60));
  Tool("SelectButton");
  // The selection from (5, 5) to (9, 8) is 4 x 3 because Right and Bottom are exclusive. Copying
  // it leaves the picture and the modified mark untouched.
  Drag(Form, {5, 5}, {}, {9, 8});
  Command("CopyButton");
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
}

TEST_F(ClientTest, APasteGrowsTheFrameLandsWhereShownAndCanBeDraggedFirst) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  // The 200 x 10 picture is wider than the frame, so pasting makes the frame 200 wide. The height
  // stays 60, the larger of 60 and 10.
  PutOnClipboard(200, 10, Qt::green);
  ASSERT_TRUE(Enabled("Paste1"));
  Command("Paste1");
  EXPECT_EQ(Form.Picture().Width(), 200);
  EXPECT_EQ(Form.Picture().Height(), 60);
  ASSERT_TRUE(Form.HasSelection());
  EXPECT_EQ(Form.SelectionAt(), QPoint(0, 0));
  EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
  // The panel was at real size and stays at it.
  EXPECT_EQ(Form.ImagePanel()->size(), QSize(208, 68));
  editortest::RunPosted();
  // Dragged down by 3 before it lands.
  QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {50, 5});
  QTest::mouseMove(Form.FramePaint(), {50, 8});
  QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {50, 8});
  Tool("PenButton");
  EXPECT_FALSE(Form.HasSelection());
  for (int X : {0, 199}) {
    EXPECT_EQ(IndexAt(Form.Picture(), X, 3), Green) << X;
    EXPECT_EQ(IndexAt(Form.Picture(), X, 12), Green) << X;
  }
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 2), PatternAt(0, 2));
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 13), PatternAt(0, 13));
  // Undo takes the paste away with the growth.
  Command("Undo1");
  EXPECT_EQ(Form.Picture().Width(), 100);
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.ImagePanel()->size(), QSize(108, 68));
}

TEST_F(ClientTest, UndoAfterAFloatingPasteRemovesItAndRedoBringsItBack) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  PutOnClipboard(5, 5, Qt::red);
  Command("PasteButton");
  // Undo while the paste is still floating removes it and drops the selection.
  Command("UndoButton");
  EXPECT_FALSE(Form.HasSelection());
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  // Redo brings it back committed at (0, 0): the 5 x 5 red block covers (4, 4), and (5, 5) still
  // shows the pattern.
  Command("RedoButton");
  EXPECT_EQ(IndexAt(Form.Picture(), 4, 4), Red);
  EXPECT_EQ(IndexAt(Form.Picture(), 5, 5), PatternAt(5, 5));
}

TEST_F(ClientTest, ASecondPasteCommitsTheFirst) {
  editor::TGifClientForm& Form = Open();
  PutOnClipboard(5, 5, Qt::red);
  Command("Paste1");
  // The first paste is moved 20 to the right, to (20, 0).
  QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {2, 2});
  QTest::mouseMove(Form.FramePaint(), {22, 2});
  QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {22, 2});
  // The second paste commits the first at (20, 0) and floats at (0, 0). A floating picture is not
  // yet in Picture, so (0, 0) still shows the pattern.
  Command("Paste1");
  EXPECT_EQ(Form.SelectionAt(), QPoint(0, 0));
  EXPECT_EQ(IndexAt(Form.Picture(), 20, 0), Red);
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 0), PatternAt(0, 0)) << "the second one still floats";
  // Undo removes only the second paste.
  Command("Undo1");
  EXPECT_EQ(IndexAt(Form.Picture(), 20, 0), Red);
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 0), PatternAt(0, 0));
}

TEST_F(ClientTest, UndoAndRedoToggleAndANewChangeEndsRedo) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  Tool("PenButton");
  // The pattern at (40, 40) is (5 + 8) % 6 = 1, so a black dot changes the picture.
  Click(Form, {40, 40});
  const std::vector<uint8_t> After = Indexes(Form.Picture());
  ASSERT_NE(After, Before);
  Command("Undo1");
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_FALSE(Enabled("Undo1"));
  EXPECT_TRUE(Enabled("Redo1"));
  EXPECT_TRUE(Enabled("RedoButton"));
  Command("Redo1");
  EXPECT_EQ(Indexes(Form.Picture()), After);
  EXPECT_TRUE(Enabled("UndoButton"));
  EXPECT_FALSE(Enabled("Redo1"));
  Command("Undo1");
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  // A new stroke after an undo clears the redo step and becomes the new undo step.
  Click(Form, {45, 45});
  EXPECT_FALSE(Enabled("Redo1"));
  EXPECT_FALSE(Enabled("RedoButton"));
  EXPECT_TRUE(Enabled("Undo1"));
}

TEST_F(ClientTest, ASecondButtonInTheMiddleOfAGestureLeavesNoBand) {
  editor::TGifClientForm& Form = Open();
  Tool("QuadButton");
  graphics::TBitmap Expected;
  Expected.Assign(&Form.Picture());
  // Expected holds just the one rectangle from the press to the final release.
  Expected.Canvas().Rectangle(10, 10, 50, 40);
  QWidget* View = Form.FramePaint();
  QTest::mousePress(View, Qt::LeftButton, {}, {10, 10});
  QTest::mouseMove(View, {30, 30});
  // A right press in the middle of the left-button gesture must not start a second gesture. It
  // also must not leave the band drawn up to (30, 30) on the picture.
  QTest::mousePress(View, Qt::RightButton, {}, {30, 30});
  QTest::mouseMove(View, {50, 40});
  QTest::mouseRelease(View, Qt::RightButton, {}, {50, 40});
  QTest::mouseRelease(View, Qt::LeftButton, {}, {50, 40});
  EXPECT_EQ(Indexes(Form.Picture()), Indexes(Expected));
}

TEST_F(ClientTest, TheTextToolDrawsInTheFontColourWithItsShadow) {
  editor::TGifClientForm& Form = Open();
  editor::TTextForm& Text = ShadowedText();
  // Displacement "2" and position index 2 place the shadow where it shows beside the text.
  Text.DispEdit()->setText("2");
  Tool("TextButton");
  WhenModal<editor::TTextForm>([](editor::TTextForm& Dialog) {
    Dialog.PosComboBox()->setCurrentIndex(2);
    Dialog.accept();
  });
  Click(Form, {10, 10});
  // Both counts must exceed the pattern's own red and green pixels, so both the text and its
  // shadow were drawn.
  int Reds = 0, Greens = 0;
  for (uint8_t Index : Indexes(Form.Picture())) {
    Reds += Index == Red;
    Greens += Index == Green;
  }
  // The pattern holds red and green stripes; the text adds to both.
  int PatternReds = 0, PatternGreens = 0;
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 100; ++X) {
      PatternReds += PatternAt(X, Y) == Red;
      PatternGreens += PatternAt(X, Y) == Green;
    }
  EXPECT_GT(Reds, PatternReds);
  EXPECT_GT(Greens, PatternGreens);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
  // After the text, the gesture has ended and the canvas pen mode and brush style are back to
  // pmCopy and bsSolid.
  EXPECT_FALSE(Form.FDrawing());
  EXPECT_EQ(Form.Picture().Canvas().Pen().Mode(), graphics::pmCopy);
  EXPECT_EQ(Form.Picture().Canvas().Brush().Style(), graphics::bsSolid);
}

TEST_F(ClientTest, ACancelledOrRefusedTextDrawsAndMarksNothing) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  editor::TTextForm& Text = *Main().Forms().TextForm;
  Text.TextEdit()->setText("A");
  Tool("TextButton");
  // Cancelling the text dialog draws nothing, does not mark the frame and adds no undo step.
  WhenModal<editor::TTextForm>([](editor::TTextForm& Dialog) { Dialog.reject(); });
  Click(Form, {10, 10});
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  EXPECT_FALSE(Enabled("Undo1"));
  Text.ShadowCB()->setChecked(true);
  // "x" is not an integer, so with the shadow on the displacement cannot be read. One error box is
  // shown and nothing is drawn or marked.
  Text.DispEdit()->setText("x");
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  WhenModal<editor::TTextForm>([](editor::TTextForm& Dialog) { Dialog.accept(); });
  Click(Form, {10, 10});
  const auto Shown = editortest::Messages(Dialogs);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, "'x' is not a valid integer value");
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  // The next gesture is a fresh one.
  Tool("PenButton");
  // (40, 40) has pattern 1; turning black shows that the refused text left no gesture half open.
  Click(Form, {40, 40});
  EXPECT_EQ(IndexAt(Form.Picture(), 40, 40), 0);
}

TEST_F(ClientTest, TheFontDialogGivesTheTextItsColour) {
  Open();
  editor::TTextForm& Text = *Main().Forms().TextForm;
  QFont Font(QStringLiteral("DejaVu Sans"));
  // The scripted font dialog returns the font together with the colour 0x00FF00. The form keeps
  // that colour and shows it as the sample label's text colour.
  TScriptedDialogs Dialogs({uitest::ChooseFont(Font, 0x00FF00)});
  Text.findChild<QPushButton*>("Button3")->click();
  EXPECT_EQ(Text.FontColor(), 0x00FF00);
  EXPECT_EQ(Text.SimpleLabel()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(ClientTest, StoringAnUntouchedFrameChangesNothing) {
  editor::TGifClientForm& Form = Open();
  gif::TGIFSubImage& Frame = *Main().Project().Image()->Frames().SubImages(0);
  // Before is read straight from the project frame's pixel bytes, before any store.
  std::vector<uint8_t> Before(Frame.Data(), Frame.Data() + Frame.PixelBytes());
  // The file's table: ours, padded to a power of two.
  std::vector<base::TColor> Table;
  for (int Index = 0; Index < Frame.ColorMap()->Count(); ++Index) Table.push_back(Frame.ColorMap()->Colors(Index));
  // The six-entry table was padded to 8 entries, the next power of two, when the file was written.
  // Storing must keep all 8 and the first six must equal Colors.
  ASSERT_EQ(Table.size(), 8u);
  Form.StoreFrame();
  gif::TGIFSubImage& Stored = *Main().Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(std::vector<uint8_t>(Stored.Data(), Stored.Data() + Stored.PixelBytes()), Before);
  ASSERT_EQ(Stored.ColorMap()->Count(), 8);
  for (int Index = 0; Index < 8; ++Index)
    EXPECT_EQ(Stored.ColorMap()->Colors(Index), Table[static_cast<size_t>(Index)]);
  for (int Index = 0; Index < 6; ++Index) EXPECT_EQ(Table[static_cast<size_t>(Index)], Colors[Index]);
  ASSERT_NE(Stored.GraphicControlExtension(), nullptr);
  EXPECT_TRUE(Stored.Transparent());
  EXPECT_EQ(Stored.GraphicControlExtension()->TransparentColor(), TransparentIndex);
  EXPECT_EQ(Stored.GraphicControlExtension()->Delay(), Delay);
  // Even an unchanged frame marks the project modified once it has been stored.
  EXPECT_TRUE(Main().Project().Modified());
}

TEST_F(ClientTest, SaveCurrentFrameStoresTheDrawingWithItsTimingIntoThePreview) {
  editor::TGifClientForm& Form = Open();
  Tool("PenButton");
  // The pattern at (10, 3) is 1; the pen turns it to 0.
  Click(Form, {10, 3});
  ASSERT_EQ(Form.StatusPanel(7)->text(), "Modified");
  // SaveFrame is issued with the editor as the active child window.
  Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(Form.parentWidget()));
  Command("SaveFrame");
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  EXPECT_TRUE(Main().Project().Modified());
  gif::TGIFSubImage& Stored = *Main().Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(Stored.Pixels(10, 3), 0);
  EXPECT_EQ(Stored.GraphicControlExtension()->Delay(), Delay);
  EXPECT_EQ(Stored.GraphicControlExtension()->TransparentColor(), TransparentIndex);
  // The preview's own image must show the stored pixel and keep the frame's delay too.
  gif::TGIFSubImage& Shown = *Main().Preview()->PreviewGif()->Frames().SubImages(0);
  EXPECT_EQ(Shown.Pixels(10, 3), 0);
  EXPECT_EQ(Shown.GraphicControlExtension()->Delay(), Delay);
}

// Another program's frame: a red circle under the table red, black, black being the
// transparent entry. Everything drawn in black (a paste, the pen, a rectangle, a fill
// of the rest of the circle) shows as opaque black in other readers, not as holes.
TEST_F(ClientTest, BlackDrawnOnAFrameWhoseTransparentEntryIsBlackStaysOpaque) {
  // The source file comes from the folder named by ANIMORA_TEST_DATA and is copied into the start
  // folder so the main window can open it by name.
  const QString Original = QString(std::getenv("ANIMORA_TEST_DATA")) + "/gif/black-is-transparent.gif";
  ASSERT_TRUE(QFile::copy(Original, QString::fromStdString(InStart("black.gif"))));
  editor::TGiffer& Giffer = Shown({"black.gif"});
  Giffer.Preview()->Button("EditButton")->click();
  auto& Form = *dynamic_cast<editor::TGifClientForm*>(Giffer.FrameEditor());
  editortest::RunPosted();
  // Drawn starts as the pixels of entry 0 in the 30 x 20 frame: the circle, which is opaque in the
  // file. Every black drawing below adds its pixels.
  std::vector<bool> Drawn(30 * 20);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) Drawn[static_cast<size_t>(Y * 30 + X)] = IndexAt(Form.Picture(), X, Y) == 0;
  {
    // Two scripted answers set both pen and brush to black. The block ends the script before any
    // later dialog.
    TScriptedDialogs Dialogs({uitest::ChooseColor(0x000000), uitest::ChooseColor(0x000000)});
    Form.findChild<QToolButton*>("ChangePenColor")->click();
    Form.findChild<QToolButton*>("ChangeBrushColor")->click();
  }
  // A black picture over the transparent corner.
  PutOnClipboard(2, 2, Qt::black);
  Command("Paste1");
  Tool("PenButton");
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) Drawn[static_cast<size_t>(Y * 30 + X)] = true;
  Click(Form, {12, 10});
  Tool("QuadButton");
  // A filled 3 x 3 rectangle covers X 15 to 17 and Y 7 to 9, with Right and Bottom exclusive as in
  // the selection tests.
  Drag(Form, {15, 7}, {{16, 8}}, {18, 10});
  Drawn[10 * 30 + 12] = true;
  for (int Y = 7; Y < 10; ++Y)
    for (int X = 15; X < 18; ++X) Drawn[static_cast<size_t>(Y * 30 + X)] = true;
  Tool("FillButton");
  // The fill turns the rest of the circle black. Its pixels were already marked Drawn as entry 0.
  Click(Form, {15, 14});
  Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(Form.parentWidget()));
  Command("SaveFrame");
  {
    // Save As is answered with drawn.gif, and Done confirms the scripted answer was used.
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("drawn.gif"))});
    Command("Saveas1");
    ASSERT_TRUE(Dialogs.Done());
  }
  // Alpha, red, green, blue of every pixel of frame 0 as ImageMagick composes it.
  const std::string Pixels = editortest::PeerOutput(
      "convert", {QString::fromStdString(InStart("drawn.gif")) + "[0]", "-depth", "8", "rgba:-"});
  // ImageMagick's output has 4 bytes per pixel, so 30 * 20 * 4 = 2400 bytes.
  ASSERT_EQ(Pixels.size(), 30u * 20 * 4);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) {
      const auto* Pixel = reinterpret_cast<const uint8_t*>(Pixels.data()) + (Y * 30 + X) * 4;
      const bool Shown = Drawn[static_cast<size_t>(Y * 30 + X)];
      // A drawn pixel must be fully opaque and black; every other pixel must be fully transparent.
      EXPECT_EQ(Pixel[3], Shown ? 255 : 0) << X << "," << Y;
      if (Shown) {
        EXPECT_EQ(Pixel[0] | Pixel[1] | Pixel[2], 0) << X << "," << Y;
      }
    }
}

// A colour whose nearest entry is the transparent one becomes an entry of its own
// while the table has room, and takes its nearest other entry when it has none.
TEST_F(ClientTest, APenColourNearestTheTransparentEntryNeverTakesIt) {
  std::vector<base::TColor> Full;
  // Entry N holds the colour value N, except entry 5, the transparent one, which holds 0x00FFFF.
  // This fills all 256 entries so the table has no room left.
  for (int Index = 0; Index < 256; ++Index) Full.push_back(Index == TransparentIndex ? 0x00FFFF : Index);
  struct {
    std::vector<base::TColor> Table;
    base::TColor Pen;
    bool Added;  // else entry 255, (255, 0, 0), nearest after yellow
  } const Cases[] = {
      {{std::begin(Colors), std::end(Colors)}, 0x808080, true},  // the transparent entry's own colour
      {{std::begin(Colors), std::end(Colors)}, 0x7F8081, true},
      {Full, 0xFFFFFF, false},  // yellow is nearer to white than (255, 0, 0)
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Pen);
    editor::TGifClientForm& Form = Open(Case.Table);
    // The file's table, padded to a power of two.
    const int Entries = Main().Project().Image()->Frames().SubImages(0)->ActiveColorMap()->Count();
    const uint8_t Index = static_cast<uint8_t>(Case.Added ? Entries : 255);
    {
      TScriptedDialogs Dialogs({uitest::ChooseColor(Case.Pen)});
      Form.findChild<QToolButton*>("ChangePenColor")->click();
    }
    Tool("PenButton");
    // Two clicks are made, and both pixels must get the same index, so the colour is added only
    // once.
    Click(Form, {10, 3});
    Click(Form, {11, 3});
    Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(Form.parentWidget()));
    Command("SaveFrame");
    gif::TGIFSubImage& Stored = *Main().Project().Image()->Frames().SubImages(0);
    EXPECT_EQ(Stored.Pixels(10, 3), Index);
    EXPECT_EQ(Stored.Pixels(11, 3), Index);
    EXPECT_EQ(Stored.ActiveColorMap()->Count(), Case.Added ? Entries + 1 : 256);
    // When the colour is added, the new entry holds the pen colour. When it is not, entry 255
    // keeps its own value 255.
    EXPECT_EQ(Stored.ActiveColorMap()->Colors(Index), Case.Added ? Case.Pen : 255);
    EXPECT_EQ(Stored.GraphicControlExtension()->TransparentColor(), TransparentIndex);
    // Pixel (0, 0) has pattern 0 and is untouched, so adding the entry did not shift the existing
    // indexes.
    EXPECT_EQ(Stored.Pixels(0, 0), PatternAt(0, 0));
    Form.Discard();
    Giffer.reset();
  }
}

// One close-prompt answer and whether it must close the editor and store the frame.
struct CloseCase {
  ui::TModalResult Answer;
  bool Closes;
  bool Stored;
};

TEST_F(ClientTest, ClosingAModifiedFrameAsksFirst) {
  // Cancel keeps the editor, No closes without storing and Yes stores and then closes.
  const CloseCase Cases[] = {{ui::mrCancel, false, false}, {ui::mrNo, true, false}, {ui::mrYes, true, true}};
  for (const CloseCase& Case : Cases) {
    editor::TGifClientForm& Form = Open();
    // The QPointer becomes null once the editor is deleted. Sending DeferredDelete lets a pending
    // deleteLater take effect before it is checked.
    QPointer<editor::TGifClientForm> Alive(&Form);
    Tool("PenButton");
    Click(Form, {10, 3});
    TScriptedDialogs Dialogs({uitest::Press(Case.Answer)});
    Form.parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto Shown = editortest::Messages(Dialogs);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].first, "Frame was modified Save changes?");
    EXPECT_EQ(Dialogs.Calls()[0].Buttons, ui::mbYesNoCancel);
    EXPECT_EQ(Alive.isNull(), Case.Closes) << Case.Answer;
    EXPECT_EQ(Main().FrameEditor() == nullptr, Case.Closes);
    // Closing the editor disables its tool and undo actions in the main window.
    EXPECT_EQ(Main().Action("PenButton")->isEnabled(), !Case.Closes);
    EXPECT_EQ(Main().Action("UndoButton")->isEnabled(), !Case.Closes);
    // Only Yes writes the black pixel at (10, 3) into the project and marks the project modified.
    EXPECT_EQ(Main().Project().Image()->Frames().SubImages(0)->Pixels(10, 3) == 0, Case.Stored);
    EXPECT_EQ(Main().Project().Modified(), Case.Stored);
    // An editor still open after Cancel is discarded so the next round starts clean.
    if (Alive) Alive->Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Giffer.reset();
  }
}

TEST_F(ClientTest, ClosingTheProjectAsksAboutTheFrameFirst) {
  editor::TGifClientForm& Form = Open();
  QPointer<editor::TGifClientForm> Alive(&Form);
  Tool("PenButton");
  Click(Form, {10, 3});
  {
    // Cancel on the frame keeps everything open.
    TScriptedDialogs Dialogs({uitest::Press(ui::mrCancel)});
    // Cancel on the frame prompt makes the main window refuse to close, and the editor stays.
    EXPECT_FALSE(Main().close());
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
    EXPECT_TRUE(Alive);
  }
  // Yes stores the frame, which the project's own question then is about.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrYes), uitest::Press(ui::mrNo)});
  EXPECT_TRUE(Main().close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto Shown = editortest::Messages(Dialogs);
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0].first, "Frame was modified Save changes?");
  EXPECT_EQ(Shown[1].first, "Save changes?");
  EXPECT_FALSE(Alive);
}

TEST_F(ClientTest, TheGifWizardAsksAboutTheFrameBeforeReplacingTheProject) {
  editor::TGifClientForm& Form = Open();
  QPointer<editor::TGifClientForm> Alive(&Form);
  Tool("PenButton");
  Click(Form, {10, 3});
  gif::TGIFImage* Project = Main().Project().Image();
  editor::TGIFWizardForm& Wizard = *Main().Forms().GIFWizardForm;
  Wizard.show();
  editortest::RunPosted();
  Wizard.findChild<QLineEdit*>("BackGroundEdit")->setText("");
  TScriptedDialogs Dialogs({uitest::Press(ui::mrCancel)});
  // Three Next clicks lead up to building a new project. With the frame modified, the frame prompt
  // comes first; Cancel stops the build, keeping the editor and the old project image.
  for (int Page = 0; Page < 3; ++Page) Wizard.findChild<QAbstractButton*>("NextButton")->click();
  const auto Shown = editortest::Messages(Dialogs);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, "Frame was modified Save changes?");
  EXPECT_FALSE(Wizard.Built());
  EXPECT_TRUE(Alive);
  EXPECT_EQ(Main().Project().Image(), Project);
  Wizard.hide();
}

TEST_F(ClientTest, TheEditedFrameIsFollowedWhenFramesAreAdded) {
  editor::TGifClientForm& Form = Open();
  Tool("PenButton");
  Click(Form, {10, 3});
  // A frame put in front of it moves it to index 1.
  gif::TGIFImage& Project = *Main().Project().Image();
  // A 4 x 4 frame is appended as index 2 and then moved to index 0, which pushes the edited frame
  // to index 1.
  auto Front = std::make_unique<gif::TGIFSubImage>(&Project);
  Front->ColorMap()->Add(0x000000);
  Front->SetBounds(0, 0, 4, 4);
  Front->AllocatePixels();
  Project.Frames().Add(std::move(Front));
  Project.Frames().Move(2, 0);
  Form.StoreFrame();
  // StoreFrame follows the frame itself and not its old index: the black pixel goes into index 1,
  // and the new frame at 0 is still 4 wide.
  EXPECT_EQ(Form.FEditIndex(), 1);
  EXPECT_EQ(Project.Frames().SubImages(1)->Pixels(10, 3), 0);
  EXPECT_EQ(Project.Frames().SubImages(0)->Width(), 4);
}

TEST_F(ClientTest, ADeletedFrameIsNotStoredIntoAnother) {
  editor::TGifClientForm& Form = Open();
  Tool("PenButton");
  Click(Form, {10, 3});
  // The edited frame is deleted, and a new frame is added that may take its place.
  Main().Project().Image()->Frames().Delete(0);
  // A new frame may well take the freed frame's place in memory.
  Main().Preview()->AddButtonClick();
  // Storing throws instead of writing into another frame. Both remaining frames keep White, the
  // pattern's value at (10, 3), and the editor stays marked modified.
  EXPECT_THROW(Form.StoreFrame(), base::EInvalidOperation);
  for (int Frame = 0; Frame < 2; ++Frame)
    EXPECT_EQ(Main().Project().Image()->Frames().SubImages(Frame)->Pixels(10, 3), White) << Frame;
  EXPECT_EQ(Form.StatusPanel(7)->text(), "Modified");
}

TEST_F(ClientTest, TheCursorToolAndNoToolDrawNothing) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  // The cursor tool, selected on opening, draws nothing. After ReleaseToolButtons no tool is
  // selected, and the same drag draws nothing either.
  Drag(Form, {10, 10}, {{20, 20}}, {30, 30});
  Main().ReleaseToolButtons();
  Drag(Form, {10, 10}, {{20, 20}}, {30, 30});
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  EXPECT_EQ(Form.StatusPanel(7)->text(), "");
  EXPECT_FALSE(Enabled("Undo1"));
}

TEST_F(ClientTest, APastedPictureWithTransparencyLiesOnWhite) {
  editor::TGifClientForm& Form = Open();
  // The picture is transparent except for one opaque red pixel at (0, 0).
  QImage Picture(4, 4, QImage::Format_ARGB32);
  Picture.fill(Qt::transparent);
  Picture.setPixel(0, 0, qRgb(255, 0, 0));
  QGuiApplication::clipboard()->setImage(Picture);
  editortest::RunPosted();
  Command("Paste1");
  Tool("CursorlButton");
  // After the commit, the transparent part shows as White and the red pixel as Red.
  EXPECT_EQ(IndexAt(Form.Picture(), 0, 0), Red);
  EXPECT_EQ(IndexAt(Form.Picture(), 3, 3), White);
}

TEST_F(ClientTest, APastePastTheLargestScreenIsRefusedBeforeAnythingChanges) {
  // Either side at 70000 is past the limit, whatever the other side is.
  const QSize Refused[] = {{70000, 1}, {1, 70000}};
  for (QSize Size : Refused) {
    editor::TGifClientForm& Form = Open();
    Tool("SelectButton");
    // The selection is lifted and moved 20 to the right, so a refused paste can be seen to leave
    // it floating at (30, 10).
    Drag(Form, {10, 10}, {}, {20, 15});
    QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {12, 12});
    QTest::mouseMove(Form.FramePaint(), {32, 12});
    QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {32, 12});
    const std::vector<uint8_t> Before = Indexes(Form.Picture());
    PutOnClipboard(Size.width(), Size.height(), Qt::green);
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Command("Paste1");
    const auto Shown = editortest::Messages(Dialogs);
    ASSERT_EQ(Shown.size(), 1u) << Size.width();
    // The refusal comes before anything changes: the size, the pixels, the floating selection, the
    // modified mark and the undo list all stay as they were.
    EXPECT_EQ(Shown[0].first, "Frame extends beyond the largest logical screen (65535 pixels)");
    EXPECT_EQ(Form.Picture().Width(), 100);
    EXPECT_EQ(Form.Picture().Height(), 60);
    EXPECT_EQ(Indexes(Form.Picture()), Before);
    EXPECT_EQ(Form.SelectionAt(), QPoint(30, 10)) << "the moved selection still floats";
    EXPECT_EQ(Form.StatusPanel(7)->text(), "");
    EXPECT_FALSE(Enabled("Undo1"));
    Form.Discard();
    editortest::RunPosted();
  }
  // The largest side the screen takes pastes and stores.
  editor::TGifClientForm& Form = Open();
  // A side of exactly 65535 is accepted. Storing gives a project frame 65535 wide whose last
  // pixel, 65534, is Green.
  PutOnClipboard(65535, 1, Qt::green);
  Command("Paste1");
  Form.StoreFrame();
  EXPECT_EQ(Main().Project().Image()->Frames().SubImages(0)->Width(), 65535);
  EXPECT_EQ(Main().Project().Image()->Frames().SubImages(0)->Pixels(65534, 0), Green);
}

TEST_F(ClientTest, APastePastAFramesPixelsOrThatCannotBeReadIsRefusedBeforeAnythingChanges) {
  editor::TGifClientForm& Form = Open();
  // The frame grows to 100 x 1100 under a floating picture.
  PutOnClipboard(1, 1100, Qt::green);
  Command("Paste1");
  ASSERT_EQ(Form.Picture().Height(), 1100);
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  struct Case {
    const char* Name;
    std::function<void()> Put;
    const char* Message;
  } const Cases[] = {
      {"65000 x 1 makes a frame of 65000 x 1100", [] { PutOnClipboard(65000, 1, Qt::green); },
       "Image dimensions too large"},
      {"bytes the picture reader refuses",
       [] {
         // The clipboard holds data under the Qt image type that is not a picture. Paste1 is still
         // enabled, and the failure is reported only when the data is read.
         auto* Data = new QMimeData;
         Data->setData(QStringLiteral("application/x-qt-image"), QByteArray("not a picture"));
         QGuiApplication::clipboard()->setMimeData(Data);
         editortest::RunPosted();
       },
       "The picture on the clipboard cannot be read."},
  };
  for (const Case& C : Cases) {
    C.Put();
    ASSERT_TRUE(Enabled("Paste1")) << C.Name;
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Command("Paste1");
    const auto Shown = editortest::Messages(Dialogs);
    ASSERT_EQ(Shown.size(), 1u) << C.Name;
    EXPECT_EQ(Shown[0].first, C.Message) << C.Name;
    EXPECT_EQ(Form.Picture().Width(), 100) << C.Name;
    EXPECT_EQ(Form.Picture().Height(), 1100) << C.Name;
    EXPECT_EQ(Indexes(Form.Picture()), Before) << C.Name;
    // After each refusal, the frame's size and pixels and the first floating paste are all
    // unchanged.
    EXPECT_TRUE(Form.HasSelection()) << C.Name << ": the first paste still floats";
  }
}

TEST_F(ClientTest, CommittingAMovedSelectionIsAChangeThatEndsRedo) {
  editor::TGifClientForm& Form = Open();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  Tool("PenButton");
  // A stroke is made and then undone, so that a redo step exists before the selection is moved.
  Click(Form, {40, 40});
  Command("Undo1");
  ASSERT_TRUE(Enabled("Redo1"));
  Tool("SelectButton");
  Drag(Form, {10, 10}, {}, {20, 15});
  QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {12, 12});
  QTest::mouseMove(Form.FramePaint(), {32, 12});
  QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {32, 12});
  // Redo pressed while the moved selection floats commits it, and then has nothing to bring back.
  Command("Redo1");
  EXPECT_FALSE(Form.HasSelection());
  const std::vector<uint8_t> Moved = Indexes(Form.Picture());
  // The selection moved by (20, 0), so (30, 10) now holds the old (10, 10).
  EXPECT_EQ(IndexAt(Form.Picture(), 30, 10), Before[10 * 100 + 10]);
  EXPECT_EQ(IndexAt(Form.Picture(), 40, 40), Before[40 * 100 + 40]) << "the undone stroke stays undone";
  for (const char* Name : {"Redo1", "RedoButton"}) EXPECT_FALSE(Enabled(Name)) << Name;
  ASSERT_TRUE(Enabled("Undo1"));
  // The commit is one undo step that redo can bring back.
  Command("Undo1");
  EXPECT_EQ(Indexes(Form.Picture()), Before);
  Command("Redo1");
  EXPECT_EQ(Indexes(Form.Picture()), Moved);
  // Committed by a tool, the same.
  Command("Undo1");
  Tool("SelectButton");
  Drag(Form, {10, 10}, {}, {20, 15});
  QTest::mousePress(Form.FramePaint(), Qt::LeftButton, {}, {12, 12});
  // This time the block is moved down 20, so (10, 30) now holds the old (10, 10), and it is
  // committed by choosing the cursor tool.
  QTest::mouseMove(Form.FramePaint(), {12, 32});
  QTest::mouseRelease(Form.FramePaint(), Qt::LeftButton, {}, {12, 32});
  Tool("CursorlButton");
  EXPECT_FALSE(Enabled("Redo1"));
  EXPECT_TRUE(Enabled("Undo1"));
  EXPECT_EQ(IndexAt(Form.Picture(), 10, 30), Before[10 * 100 + 10]);
  Command("Undo1");
  EXPECT_EQ(Indexes(Form.Picture()), Before);
}

TEST_F(ClientTest, AShadowDisplacedPastTheCoordinateRangeDrawsOnlyTheText) {
  struct Case {
    const char* Displacement;
    int Position;
  };
  // The displacements are the int limits, tried at four shadow positions.
  const Case Cases[] = {{"2147483647", 2}, {"2147483647", 1}, {"-2147483648", 0}, {"-2147483648", 3}};
  editor::TGifClientForm& Form = Open();
  editor::TTextForm& Text = ShadowedText();
  const std::vector<uint8_t> Before = Indexes(Form.Picture());
  // Counts how many pixels hold the given index.
  const auto Count = [](const std::vector<uint8_t>& Pixels, uint8_t Index) {
    return std::count(Pixels.begin(), Pixels.end(), Index);
  };
  for (const Case& C : Cases) {
    Text.DispEdit()->setText(C.Displacement);
    Tool("TextButton");
    WhenModal<editor::TTextForm>([&C](editor::TTextForm& Dialog) {
      Dialog.PosComboBox()->setCurrentIndex(C.Position);
      Dialog.accept();
    });
    Click(Form, {10, 10});
    const std::vector<uint8_t> After = Indexes(Form.Picture());
    // The text must still add red pixels, while not one pixel may newly turn green: the shadow is
    // skipped, not wrapped around to some other place.
    EXPECT_GT(Count(After, Red), Count(Before, Red)) << C.Displacement << " " << C.Position;
    int NewGreens = 0;
    for (size_t At = 0; At < After.size(); ++At) NewGreens += After[At] == Green && Before[At] != Green;
    EXPECT_EQ(NewGreens, 0) << "no shadow shows: " << C.Displacement << " " << C.Position;
    // Undo after each case restores the picture, so every case is compared against the same
    // Before.
    Command("Undo1");
  }
}

TEST_F(ClientTest, ZoomKeepsTheFramesProportionsThroughEveryStep) {
  editor::TGifClientForm& Form = Open();
  // Real is the real-size panel, 108 x 68.
  const QSize Real = Form.RealImagePanelSize();
  auto ExpectShape = [&Real](QSize Panel, const std::string& Step) {
    // Within the pixel that rounding takes.
    EXPECT_LE(std::abs(Panel.height() * Real.width() - Panel.width() * Real.height()), Real.width())
        << Step << ": " << Panel.width() << " x " << Panel.height();
  };
  for (int Step = 0; Step < 10; ++Step) {
    // Alternating 50 and 100 percent steps out and in make rounding build up if each step started
    // from the last rounded size.
    Tool(Step % 2 ? "Scale100S" : "Scale50S");
    ExpectShape(Form.ImagePanelSize(), "out " + std::to_string(Step));
  }
  for (int Step = 0; Step < 10; ++Step) {
    Tool(Step % 2 ? "Scale100B" : "Scale50B");
    ExpectShape(Form.ImagePanelSize(), "in " + std::to_string(Step));
  }
}

TEST_F(ClientTest, ZoomOfAFrameWiderThanTheDisplayStartsFromTheSizeAskedFor) {
  // The real panel is 40008 wide, the 40000-pixel frame plus 8.
  maintest::WriteGIF(InStart("wide.gif"), 40000, 2);
  Shown({"wide.gif"});
  Main().Preview()->Button("EditButton")->click();
  editor::TFrameEditorLink* Editor = Main().FrameEditor();
  ASSERT_NE(Editor, nullptr);
  Tool("Scale50S");
  // Zooming out halves the real size, 40008 / 2 = 20004, and zooming in doubles it back to 40008,
  // so the steps start from the size asked for.
  EXPECT_EQ(Editor->ImagePanelSize().width(), 20004);
  Tool("Scale100B");
  EXPECT_EQ(Editor->ImagePanelSize().width(), 40008);
}

TEST_F(ClientTest, RealSizeOfAFrameWiderThanTheDisplayLetsSelectWorkAgain) {
  maintest::WriteGIF(InStart("wide.gif"), 40000, 2);
  Shown({"wide.gif"});
  Main().Preview()->Button("EditButton")->click();
  auto* Form = dynamic_cast<editor::TGifClientForm*>(Main().FrameEditor());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->FRealWidth(), 40008);
  Tool("Scale50S");
  // Realsize1 goes back to real size after zooming out. A selection then works with no refusal
  // box, from frame X 100 to 200, given through DisplayX.
  Tool("Realsize1");
  Tool("SelectButton");
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  editor::TFrameView& View = *Form->FramePaint();
  Drag(*Form, {View.DisplayX(100), 0}, {}, {View.DisplayX(200), View.DisplayY(2)});
  EXPECT_TRUE(Dialogs.Calls().empty()) << "refused as zoomed";
  ASSERT_TRUE(Form->HasSelection());
  EXPECT_EQ(Form->FSelRect().Left, 100);
  EXPECT_EQ(Form->FSelRect().Right, 200);
}

}  // namespace
