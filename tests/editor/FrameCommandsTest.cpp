// The frame-list commands, the crop to what changes, printing, the global palette
// window, the merge of the colour tables and the optimiser window, driven through the
// main window's commands under offscreen Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <set>

#include "editor/Preview.h"
#include "editor/controls/EditN.h"
#include "editor/controls/PaletteGrid.h"
#include "editor/forms/ExchangePlace.h"
#include "editor/forms/FrameOptionForm.h"
#include "editor/forms/MoveFrame.h"
#include "editor/forms/OptimizerForm.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

// Count frames of Width x Height; frame i is filled with index i of a global table of
// greys, and frame i + 1 of Changes differs from frame i only at its point.
void WriteFrames(const std::string& FileName, int Count, int Width = 6, int Height = 4,
                 std::vector<std::pair<int, int>> Changes = {}) {
  // The screen takes Width and Height, and every frame covers the whole screen.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(static_cast<uint16_t>(Width));
  Image.Header().SetScreenHeight(static_cast<uint16_t>(Height));
  // The table holds at least two entries even for one frame; entry i is the grey 0x30 * i in each
  // of the three bytes, so with 5 frames the levels run 0x00, 0x30, 0x60, 0x90, 0xC0.
  for (int Index = 0; Index < std::max(Count, 2); ++Index) {
    const auto Level = static_cast<base::TColor>(0x30 * Index);
    Image.GetGlobalColorMap()->Add(Level | Level << 8 | Level << 16);
  }
  for (int Index = 0; Index < Count; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, static_cast<uint16_t>(Width), static_cast<uint16_t>(Height));
    Frame->AllocatePixels();
    // Without Changes each frame is filled with its own index; with Changes every frame starts
    // from index 0.
    for (int I = 0; I < Width * Height; ++I) Frame->Data()[I] = static_cast<uint8_t>(Changes.empty() ? Index : 0);
    // Frame Index gets index 1 at the first Index points of Changes, each a column and row pair,
    // so with one change frame 0 is plain and every later frame carries the same single dot.
    for (int C = 0; C < static_cast<int>(Changes.size()) && C < Index; ++C)
      Frame->Scanline(Changes[static_cast<size_t>(C)].second)[Changes[static_cast<size_t>(C)].first] = 1;
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

// Fixture opening generated GIFs in the main window, which is held in Giffer; a test resets Giffer
// before opening another project.
class FrameCommandsTest : public MainWindowTest {
 protected:
  // Writes the frames into the start folder as frames.gif, opens it and checks the loaded frame
  // count.
  editor::TGiffer& Open(int Count, int Width = 6, int Height = 4, std::vector<std::pair<int, int>> Changes = {}) {
    WriteFrames(InStart("frames.gif"), Count, Width, Height, std::move(Changes));
    editor::TGiffer& Giffer = Shown({"frames.gif"});
    EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), Count);
    return Giffer;
  }
  // The first index of every frame, in order.
  std::vector<int> Order() const {
    // Generated frames are filled with their own index, so this reads back each frame's original
    // position, e.g. {4, 1, 2, 3, 0} after swapping the first and last of five.
    std::vector<int> Result;
    const gif::TGIFImageList& Frames = Giffer->Project().Image()->Frames();
    for (int I = 0; I < Frames.Count(); ++I) Result.push_back(Frames.SubImages(I)->Data()[0]);
    return Result;
  }
};

// One exchange or move case: the two 1-based frame numbers typed, the expected order and the
// expected message.
struct TListCase {
  const char* Name;
  bool Move;
  QString First, Second;
  std::vector<int> Order;  // empty: unchanged
  std::string Message;     // empty: none
};

TEST_F(FrameCommandsTest, ExchangeAndMoveCheckTheirFrameNumbers) {
  const std::vector<int> Start = {0, 1, 2, 3, 4};
  const TListCase Cases[] = {
      {"exchange first and last", false, "1", "5", {4, 1, 2, 3, 0}, ""},
      {"exchange a frame with itself", false, "3", "3", Start, ""},
      {"exchange 6", false, "6", "1", {}, "First parameter falls outside the limits allowable values."},
      {"exchange 0", false, "1", "0", {}, "Second parameter falls outside the limits allowable values."},
      {"exchange no number", false, "", "1", {}, "'' is not a valid integer value"},
      {"move 1 to 3", true, "1", "3", {1, 2, 0, 3, 4}, ""},
      {"move 5 to 1", true, "5", "1", {4, 0, 1, 2, 3}, ""},
      {"move 0", true, "0", "1", {}, "Current parameter falls outside the limits allowable values."},
      {"move to 6", true, "2", "6", {}, "New parameter falls outside the limits allowable values."},
  };
  // Each case opens a fresh five-frame project and resets the window at its end, so no case sees
  // another's edits.
  for (const TListCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open(5);
    TScriptedDialogs Dialogs;
    if (!Case.Message.empty()) Dialogs.Then(uitest::Press(ui::mrOk));
    QDialog* Used = nullptr;
    // Fills both number edits and presses OK on whichever dialog opened, recording it so the test
    // can check that the window used its kept form.
    const auto Answer = [&](QDialog& Form, editor::TEditN* A, editor::TEditN* B) {
      Used = &Form;
      A->setText(Case.First);
      B->setText(Case.Second);
      Form.findChild<QPushButton*>("OkButton")->click();
    };
    if (Case.Move) {
      WhenModal<editor::TMoveFrameForm>([&](editor::TMoveFrameForm& F) { Answer(F, F.CurrentEdit(), F.NewEdit()); });
      Giffer->Action("Moveframe1")->trigger();
      EXPECT_EQ(Used, Giffer->Forms().MoveFrameForm.get());
    } else {
      WhenModal<editor::TExchangePlaceForm>(
          [&](editor::TExchangePlaceForm& F) { Answer(F, F.FirstFrameEdit(), F.SecondFrameEdit()); });
      Giffer->Action("Exchange1")->trigger();
      EXPECT_EQ(Used, Giffer->Forms().ExchangePlaceForm.get());
    }
    // Numbers are 1-based: moving 1 to 3 takes frame 0 out and puts it third, giving {1, 2, 0, 3,
    // 4}. Exchanging a frame with itself keeps the order yet still marks the project modified,
    // since every case without a message expects Modified.
    EXPECT_EQ(Order(), Case.Order.empty() ? Start : Case.Order);
    EXPECT_EQ(Giffer->Project().Modified(), Case.Message.empty());
    if (Case.Message.empty()) {
      EXPECT_TRUE(editortest::Messages(Dialogs).empty());
      // The preview's first frame must follow the new order.
      EXPECT_EQ(Giffer->Preview()->PreviewGif()->Frames().SubImages(0)->Data()[0], Order()[0]);
    } else {
      ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
      EXPECT_EQ(editortest::Messages(Dialogs)[0].first, Case.Message);
    }
    Giffer.reset();
  }
}

// Both dialogs exist as soon as the project opens, with their first edits at "1"; a cancelled
// dialog stays the same object and keeps the typed "2", while the frames and the modified flag
// stay untouched.
TEST_F(FrameCommandsTest, TheDialogsAreMadeOnceAndKeepTheirValues) {
  editor::TGiffer& Main = Open(3);
  editor::TExchangePlaceForm* Form = Main.Forms().ExchangePlaceForm.get();
  EXPECT_EQ(Form->FirstFrameEdit()->text(), "1");
  // The minimum width must exceed the caption's pixel width so the title is not cut.
  EXPECT_GT(Form->minimumWidth(), Form->fontMetrics().horizontalAdvance(Form->windowTitle())) << "the caption shows whole";
  EXPECT_EQ(Main.Forms().MoveFrameForm->CurrentEdit()->text(), "1");
  WhenModal<editor::TExchangePlaceForm>([](editor::TExchangePlaceForm& F) {
    F.FirstFrameEdit()->setText("2");
    F.findChild<QPushButton*>("CancelButton")->click();
  });
  Main.Action("Exchange1")->trigger();
  EXPECT_EQ(Main.Forms().ExchangePlaceForm.get(), Form);
  EXPECT_EQ(Form->FirstFrameEdit()->text(), "2");
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(Main.Project().Modified());
}

// Frame 1 differs from frame 0 only at column 10, row 20, so it shrinks to that 1 x 1 pixel with
// index 1; frame 2 equals frame 1 and keeps its full 40 width. The preview receives the cropped
// frames too.
TEST_F(FrameCommandsTest, OptimizeFrameSizeCropsAOnePixelChange) {
  editor::TGiffer& Main = Open(3, 40, 30, {{10, 20}});
  Main.Action("Optimizeframesize1")->trigger();
  const gif::TGIFSubImage& Second = *Main.Project().Image()->Frames().SubImages(1);
  EXPECT_EQ(Second.BoundsRect(), base::Bounds(10, 20, 1, 1));
  EXPECT_EQ(Second.Data()[0], 1);
  // Identical to the frame before: kept whole.
  EXPECT_EQ(Main.Project().Image()->Frames().SubImages(2)->Width(), 40);
  EXPECT_EQ(Main.Preview()->PreviewGif()->Frames().SubImages(1)->Width(), 1);
  EXPECT_TRUE(Main.Project().Modified());
}

TEST_F(FrameCommandsTest, OptimizeFrameSizeCropsTinyFramesOnALargeSparseScreen) {
  // A 16384 x 16384 screen and 100 frames of 2 x 1 along its diagonal; every second
  // frame repeats the left pixel of the one before.
  {
    gif::TGIFImage Image;
    Image.Header().SetScreenWidth(16384);
    Image.Header().SetScreenHeight(16384);
    for (const base::TColor Colour : {0x000000, 0xFFFFFF, 0x0000FF}) Image.GetGlobalColorMap()->Add(Colour);
    for (int Index = 0; Index < 100; ++Index) {
      auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
      // Frames come in pairs at (300k, 300k) for k = Index / 2, the last pair at 14700, inside the
      // screen; only the right pixel differs within a pair, so each odd frame should crop to 1 x 1
      // one column right of the pair's origin, e.g. frame 99 to (14701, 14700).
      const auto At = static_cast<uint16_t>(Index / 2 * 300);
      Frame->SetBounds(At, At, 2, 1);
      Frame->AllocatePixels();
      Frame->Data()[1] = static_cast<uint8_t>(1 + Index % 2);
      Image.Frames().Add(std::move(Frame));
    }
    Image.SaveToFile(InStart("sparse.gif"));
  }
  editor::TGiffer& Main = Shown({"sparse.gif"});
  ASSERT_EQ(Main.Project().Image()->Frames().Count(), 100);
  // A queued OK lets an unexpected message box finish; the test then expects no call at all.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Main.Action("Optimizeframesize1")->trigger();
  EXPECT_TRUE(Dialogs.Calls().empty()) << Dialogs.Calls().front().Text;
  for (int Index = 1; Index < 100; Index += 2)
    EXPECT_EQ(Main.Project().Frame(Index)->BoundsRect(), base::Bounds(Index / 2 * 300 + 1, Index / 2 * 300, 1, 1))
        << "frame " << Index;
  EXPECT_TRUE(Main.Project().Modified());
}

// Each image pixel spans Dpi / 72 device pixels and the result is centred, with half pixels
// rounded to even: 72 px at 300 dpi is 300 wide and (2550 - 300) / 2 = 1125; 1 px at 72 dpi on 12
// x 10 gives 5.5 to 6 and 4.5 to 4; 10 x 4 at 108 dpi is 15 x 6, with offsets -0.5 and 0.5 both
// going to 0; a frame wider than the page gets negative offsets, -25 here.
TEST(PrintRect, OnePixelPerPointCentredHalvesToEven) {
  struct TCase {
    int Width, Height;
    double Dpi;
    int PageWidth, PageHeight;
    base::TRect Expected;
  };
  const TCase Cases[] = {
      {72, 72, 300, 2550, 3300, base::Rect(1125, 1500, 1425, 1800)},
      {1, 1, 72, 12, 10, base::Rect(6, 4, 7, 5)},
      {10, 4, 108, 14, 7, base::Rect(0, 0, 15, 6)},
      {100, 100, 72, 50, 50, base::Rect(-25, -25, 75, 75)},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(editor::PrintRect(C.Width, C.Height, C.Dpi, C.Dpi, C.PageWidth, C.PageHeight), C.Expected)
        << C.Width << " at " << C.Dpi;
}

// Printing goes to a PDF on the window's own printer; a cancelled print dialog writes nothing and
// an accepted one writes a non-empty file. Both Print1 and PrintButton print.
TEST_F(FrameCommandsTest, PrintWritesTheCurrentFrameToThePrinter) {
  editor::TGiffer& Main = Open(2);
  const std::string Pdf = InStart("print.pdf");
  QPrinter& Printer = Main.Printer();
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(Pdf));
  {
    TScriptedDialogs Dialogs({uitest::Cancel(uitest::TDialogKind::Print)});
    Main.Action("Print1")->trigger();
    EXPECT_TRUE(Dialogs.Done());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Pdf)));
  }
  TScriptedDialogs Dialogs({uitest::AcceptPrint()});
  Main.Action("PrintButton")->trigger();
  EXPECT_TRUE(Dialogs.Done());
  EXPECT_GT(QFileInfo(QString::fromStdString(Pdf)).size(), 0);
}

// Printer Setup is the page set-up on the printer Print prints on: a frame printed after
// choosing landscape lands on a landscape page.
TEST_F(FrameCommandsTest, PrinterSetupChoosesThePageOfTheNextPrint) {
  editor::TGiffer& Main = Open(2);
  const QString Pdf = QString::fromStdString(InStart("landscape.pdf"));
  Main.Printer().setOutputFormat(QPrinter::PdfFormat);
  Main.Printer().setOutputFileName(Pdf);
  bool PageSetup = false;
  // Answers any modal dialog: records whether it is a page set-up dialog, clicks its child named
  // "landscape" when it has one, and accepts.
  WhenModal<QDialog>([&PageSetup](QDialog& Box) {
    PageSetup = qobject_cast<QPageSetupDialog*>(&Box) != nullptr;
    if (auto* Landscape = Box.findChild<QRadioButton*>("landscape")) Landscape->click();
    Box.accept();
  });
  Main.Action("PrinterSetup1")->trigger();
  EXPECT_TRUE(PageSetup);
  // The set-up changes the orientation but keeps the PDF output file set above.
  EXPECT_EQ(Main.Printer().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(Main.Printer().outputFileName(), Pdf);
  TScriptedDialogs Dialogs({uitest::AcceptPrint()});
  Main.Action("Print1")->trigger();
  EXPECT_TRUE(Dialogs.Done());
  QFile Written(Pdf);
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  // Reads the first MediaBox of the written PDF; its width must exceed its height for a landscape
  // page.
  const QRegularExpressionMatch Box =
      QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(Written.readAll()));
  ASSERT_TRUE(Box.hasMatch());
  EXPECT_GT(Box.captured(1).toDouble(), Box.captured(2).toDouble());
}

// With no project open, printing only shows the error message.
TEST_F(FrameCommandsTest, PrintWithoutAFrameOnlySaysSo) {
  editor::TGiffer& Main = Shown();
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Main.PrintClick();
  ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(editortest::Messages(Dialogs)[0], std::make_pair(std::string("There is no frame to print."), std::string("Error!")));
}

// For a 300 x 200 area, 5 entries take 2 x 3 cells, 200 take 14 x 15 and 256 take 16 x 16. Cells
// are 300 / Cols wide and the leftover width is split as margins, e.g. 16 columns of 18 leave (300
// - 288) / 2 = 6 on the left.
TEST(PaletteGridLayout, RowsColumnsAndHits) {
  struct TCase {
    int Count, Rows, Cols;
  };
  for (const TCase& C : {TCase{2, 1, 2}, TCase{3, 1, 3}, TCase{5, 2, 3}, TCase{6, 2, 3}, TCase{200, 14, 15},
                         TCase{256, 16, 16}}) {
    const auto Layout = editor::TPaletteGridLayout::For(C.Count, 300, 200);
    EXPECT_EQ(std::make_pair(Layout.Rows, Layout.Cols), std::make_pair(C.Rows, C.Cols)) << C.Count;
    EXPECT_EQ(Layout.CellWidth, 300 / C.Cols);
    EXPECT_EQ(Layout.LeftMargin, (300 - Layout.CellWidth * C.Cols) / 2);
  }
  // 5 entries in 2 x 3 cells of 100 x 100: the sixth cell and the grid's edges miss.
  const auto Five = editor::TPaletteGridLayout::For(5, 300, 200);
  // (150, 150) is row 1, column 1, giving index 3 + 1 = 4; (250, 150) would be index 5, past the
  // count. An area of 2 x 1 gives cells of width 0, so nothing is hit.
  EXPECT_EQ(Five.IndexAt(0, 0, 5), 0);
  EXPECT_EQ(Five.IndexAt(150, 150, 5), 4);
  EXPECT_EQ(Five.IndexAt(250, 150, 5), -1);
  EXPECT_EQ(Five.IndexAt(300, 50, 5), -1);
  EXPECT_EQ(Five.IndexAt(-1, 50, 5), -1);
  EXPECT_EQ(editor::TPaletteGridLayout::For(5, 2, 1).IndexAt(0, 0, 5), -1);
}

TEST_F(FrameCommandsTest, ThePaletteWindowShowsAndRecoloursTheGlobalTable) {
  editor::TGiffer& Main = Open(3);
  Main.Action("GlobalOption")->trigger();
  editor::TFrameOptionForm* Form = Main.FrameOptionForm();
  ASSERT_NE(Form, nullptr);
  Main.Action("Globalpalette1")->trigger();
  // GlobalOption and Globalpalette1 lead to the same window instead of a second one.
  EXPECT_EQ(Main.FrameOptionForm(), Form);
  EXPECT_EQ(Form->windowTitle(), "Gif global palette");
  editor::TPaletteGrid& Grid = *Form->PaintBoxPalette();
  // The saved table was padded to 4 entries.
  Grid.resize(60, 60);
  EXPECT_EQ(Grid.Count(), 4);
  EXPECT_EQ(std::make_pair(Grid.Layout().Rows, Grid.Layout().Cols), std::make_pair(2, 2));
  Form->PaintBoxPaletteMouseMove(45, 15);
  std::vector<std::string> Texts;
  for (int I = 0; I < 6; ++I) Texts.push_back(Form->StatusPanel(I)->text().toStdString());
  EXPECT_EQ(Texts, (std::vector<std::string>{"Index:1", "Color:$00303030", "Red:48", "Green:48", "Blue:48", "Hex:303030"}));
  Form->PaintBoxPaletteMouseMove(60, 15);
  EXPECT_EQ(Form->StatusPanel(0)->text(), "Index:");

  // Releasing on (5, 5) picks entry 0; the colour dialog opens from its black, and the chosen
  // 0x0000FF reaches the project, the preview copy and the grid.
  TScriptedDialogs Dialogs({uitest::ChooseColor(0x0000FF)});
  Form->PaintBoxPaletteMouseUp(5, 5);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Color, 0x000000);
  EXPECT_EQ(Main.Project().Image()->GetGlobalColorMap()->Colors(0), 0x0000FF);
  EXPECT_EQ(Main.Preview()->PreviewGif()->GetGlobalColorMap()->Colors(0), 0x0000FF);
  EXPECT_EQ(Grid.Colors(0), 0x0000FF);
  EXPECT_TRUE(Main.Project().Modified());

  // A re-bind gives the window the new copy's table; closing the project closes it.
  Main.Action("Optimize1")->trigger();
  // The window closes through posted events, so they are run before each check; it is reopened so
  // ResetProject can be seen closing it as well.
  editortest::RunPosted();
  EXPECT_EQ(Main.FrameOptionForm(), nullptr);
  Main.Action("GlobalOption")->trigger();
  ASSERT_NE(Main.FrameOptionForm(), nullptr);
  Main.ResetProject();
  editortest::RunPosted();
  EXPECT_EQ(Main.FrameOptionForm(), nullptr);
}

// Colour texts as long as they get, a name, and channels of three digits.
TEST_F(FrameCommandsTest, ThePaletteStatusTextsFitTheirPanelsAndTheWindowHoldsThemAll) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(2);
  Image.Header().SetScreenHeight(2);
  for (base::TColor Color : {0xFEDCBA, 0xFF00FF, 0x888888, 0xABCDEF}) Image.GetGlobalColorMap()->Add(Color);
  for (int Index = 0; Index < 2; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, 2, 2);
    Frame->AllocatePixels();
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(InStart("colours.gif"));
  editor::TGiffer& Main = Shown({"colours.gif"});
  Main.Action("GlobalOption")->trigger();
  editor::TFrameOptionForm* Form = Main.FrameOptionForm();
  ASSERT_NE(Form, nullptr);
  // The palette form sits in a parent window, which is shrunk to its minimum hint width to test
  // the narrowest layout.
  QWidget* Window = Form->parentWidget();
  ASSERT_NE(Window, nullptr);
  // As narrow as the user can make it.
  Window->resize(Window->minimumSizeHint().width(), Window->height());
  QApplication::processEvents();
  editor::TPaletteGrid& Grid = *Form->PaintBoxPalette();
  ASSERT_EQ(Grid.Count(), 4);
  std::set<QString> Seen;
  // Hovers just inside each cell's top-left corner and checks that every one of the six panels is
  // at least as wide as its text needs and ends inside the form.
  for (int Entry = 0; Entry < Grid.Count(); ++Entry) {
    const base::TRect Cell = Grid.Layout().CellRect(Entry);
    Form->PaintBoxPaletteMouseMove(Cell.Left + 1, Cell.Top + 1);
    for (int I = 0; I < 6; ++I) {
      QLabel* Panel = Form->StatusPanel(I);
      Seen.insert(Panel->text());
      EXPECT_GE(Panel->width(), Panel->sizeHint().width()) << Panel->text().toStdString();
      EXPECT_LE(Panel->mapTo(Form, QPoint(Panel->width(), 0)).x(), Form->width()) << Panel->text().toStdString();
    }
  }
  // 0xFEDCBA shows as $00FEDCBA, but its Hex text is BADCFE with the bytes reversed and Blue is
  // 254 from the high byte; 0xFF00FF is shown by name.
  for (const char* Text : {"Color:$00FEDCBA", "Color:clFuchsia", "Hex:BADCFE", "Blue:254"})
    EXPECT_TRUE(Seen.count(Text)) << Text << " among " << QStringList(Seen.begin(), Seen.end()).join(", ").toStdString();
}

// Two frames with local tables {0x0000FF, 0xFFFFFF} and {0x00FF00, 0xFFFFFF}; merging leaves the
// shared white once, so 3 global entries, and both local tables must be empty in the project and
// the preview copy.
TEST_F(FrameCommandsTest, OptimizeColorMapMergesTheProjectsTables) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(2);
  Image.Header().SetScreenHeight(1);
  for (base::TColor Color : {0x0000FF, 0x00FF00}) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, 2, 1);
    Frame->ColorMap()->Add(Color);
    Frame->ColorMap()->Add(0xFFFFFF);
    Frame->AllocatePixels();
    Frame->Data()[1] = 1;
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(InStart("local.gif"));
  editor::TGiffer& Main = Shown({"local.gif"});
  Main.Action("Optimize1")->trigger();
  EXPECT_EQ(Main.Project().Image()->GetGlobalColorMap()->Count(), 3);
  for (gif::TGIFImage* Each : {Main.Project().Image(), Main.Preview()->PreviewGif()})
    for (int I = 0; I < 2; ++I) EXPECT_EQ(Each->Frames().SubImages(I)->ColorMap()->Count(), 0);
  EXPECT_TRUE(Main.Project().Modified());
}

// The distinct indexes frame Index of the project uses outside its transparent ones.
std::set<int> OpaqueIndexes(const gif::TGIFSubImage& Frame) {
  std::set<int> Used;
  // Without transparency T is -1, which no byte equals, so every index counts.
  const int T = Frame.Transparent() ? Frame.GraphicControlExtension()->TransparentColor() : -1;
  for (int I = 0; I < Frame.PixelBytes(); ++I)
    if (Frame.Data()[I] != T) Used.insert(Frame.Data()[I]);
  return Used;
}

TEST_F(FrameCommandsTest, TheOptimizerReducesEveryFrameAndKeepsTransparency) {
  // Two frames of 16 x 16 in 256 colours; frame 1's first row is transparent.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(16);
  Image.Header().SetScreenHeight(16);
  // The grey part I * 0x010101 alone already makes all 256 entries distinct.
  for (int I = 0; I < 256; ++I) Image.GetGlobalColorMap()->Add(I * 0x010101 ^ (I & 7) << 20);
  for (int F = 0; F < 2; ++F) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, 16, 16);
    Frame->AllocatePixels();
    for (int I = 0; I < 256; ++I) Frame->Data()[I] = static_cast<uint8_t>(I);
    if (F == 1) {
      // Frame 1 gets a control extension with index 0 transparent and delay 7, and its first row
      // of 16 pixels is set to index 0.
      auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
      Control->SetTransparent(true);
      Control->SetTransparentColor(0);
      Control->SetDelay(7);
      Frame->Extensions()->Add(std::move(Control));
      for (int I = 0; I < 16; ++I) Frame->Data()[I] = 0;
    }
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(InStart("colours.gif"));
  editor::TGiffer& Main = Shown({"colours.gif"});
  Main.Action("OptimizeButton")->trigger();
  editor::TOptimizerForm* Form = Main.OptimizerForm();
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->windowTitle(), "Optimization");
  // After RadioButton7 the reduction must be quantize at 5 bits even though the library default is
  // raised to 8 before running, so the bits come from the form and not from the default.
  Form->RadioButton("RadioButton7")->click();
  EXPECT_EQ(gif::GIFLibraryDefaults().QuantizeBits, 5);
  gif::GIFLibraryDefaults().QuantizeBits = 8;
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Form->ToolButton("ToolButton1")->click();
  ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(editortest::Messages(Dialogs)[0], std::make_pair(std::string("GIF was optimized."), std::string("Optimization")));
  EXPECT_EQ(Main.Project().Image()->ReductionMethod(), gif::rdQuantize);
  EXPECT_EQ(Main.Project().Image()->QuantizeBits(), 5);
  // At 5 bits at most 32 opaque indexes remain per frame; the transparent index must still cover
  // exactly the first 16 pixels and the delay must stay 7.
  for (int F = 0; F < 2; ++F) EXPECT_LE(OpaqueIndexes(*Main.Project().Image()->Frames().SubImages(F)).size(), 32u) << F;
  const gif::TGIFSubImage& Second = *Main.Project().Image()->Frames().SubImages(1);
  ASSERT_TRUE(Second.Transparent());
  const uint8_t T = Second.GraphicControlExtension()->TransparentColor();
  for (int I = 0; I < 256; ++I) EXPECT_EQ(Second.Data()[I] == T, I < 16) << I;
  EXPECT_EQ(Second.GraphicControlExtension()->Delay(), 7);
  EXPECT_TRUE(Main.Project().Modified());
  gif::GIFLibraryDefaults().QuantizeBits = 8;

  // Closing the project closes the window.
  Main.ResetProject();
  // The optimizer window closes through posted events, which are run before the check.
  editortest::RunPosted();
  EXPECT_EQ(Main.OptimizerForm(), nullptr);
}

// What other programs show of a GIF: ImageMagick's composed frames (a transparent pixel
// shows no colour), its delays, and gifsicle's loop count.
std::string PeerView(const std::string& FileName) {
  // Composed frames come as 8-bit RGBA; a pixel with alpha 0 gets its RGB zeroed, so two
  // transparent pixels compare equal whatever colour they carry. The result joins the delays, the
  // loop line (empty when absent) and the pixels with "|".
  const QString File = QString::fromStdString(FileName);
  std::string Pixels = editortest::PeerOutput("convert", {File, "-coalesce", "-depth", "8", "rgba:-"});
  for (size_t At = 0; At + 3 < Pixels.size(); At += 4)
    if (Pixels[At + 3] == 0) Pixels.replace(At, 3, 3, '\0');
  const std::string Info = editortest::PeerOutput("gifsicle", {"--info", File});
  const size_t Loop = Info.find("loop ");
  return editortest::PeerOutput("identify", {"-format", "%T ", File}) + "|" +
         (Loop == std::string::npos ? std::string() : Info.substr(Loop, Info.find('\n', Loop) - Loop)) + "|" + Pixels;
}

// Colour method "None" keeps every pixel: black beside a transparent entry stays black,
// and what other programs show is the same before and after, on another program's file
// and on an ffmpeg GIF of offset frames.
TEST_F(FrameCommandsTest, TheOptimizerWithoutAColourMethodKeepsWhatEveryFrameShows) {
  // The first GIF is copied from the folder named by the test-data environment variable; the
  // second is generated as 0.4 s of a 64 x 48 test pattern at 10 frames per second.
  const QString Repro = QString(std::getenv("ANIMORA_TEST_DATA")) + "/gif/optimize-none-black.gif";
  ASSERT_TRUE(QFile::copy(Repro, QString::fromStdString(InStart("square.gif"))));
  editortest::PeerOutput("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "0.4",
                                    QString::fromStdString(InStart("clip.gif"))});
  // For each file the outside view is taken before opening, the optimizer runs with NoneColor, the
  // result is saved under a new name and its view must match byte for byte; the window is reset
  // before the next file.
  for (const char* Name : {"square.gif", "clip.gif"}) {
    SCOPED_TRACE(Name);
    const std::string Before = PeerView(InStart(Name));
    editor::TGiffer& Main = Shown({Name});
    Main.Action("OptimizeButton")->trigger();
    editor::TOptimizerForm& Form = *Main.OptimizerForm();
    Form.RadioButton("NoneColor")->click();
    {
      TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
      Form.ToolButton("ToolButton1")->click();
      ASSERT_TRUE(Dialogs.Done());
    }
    const std::string Saved = InStart(std::string("optimized-") + Name);
    TScriptedDialogs Dialogs({uitest::SaveAs(Saved)});
    Main.Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
    // Comparing inside EXPECT_TRUE keeps the large binary strings out of the failure output.
    EXPECT_TRUE(PeerView(Saved) == Before);
    Giffer.reset();
  }
}

// The form opens showing the project's settings; with MonochromeColor chosen and AllFrameCb
// cleared it reduces only the current frame, set to 1 here.
TEST_F(FrameCommandsTest, TheOptimizerMirrorsTheProjectAndCanWorkOnOneFrame) {
  editor::TGiffer& Main = Open(2);
  Main.Project().Image()->SetReductionMethod(gif::rdQuantize);
  Main.Project().Image()->SetQuantizeBits(8);
  Main.Project().Image()->SetCompression(gif::ckRLE);
  Main.Action("Optimizepalette1")->trigger();
  editor::TOptimizerForm& Form = *Main.OptimizerForm();
  EXPECT_TRUE(Form.RadioButton("NoneColor")->isChecked());
  EXPECT_TRUE(Form.RadioButton("RadioButton14")->isChecked());
  Form.RadioButton("MonochromeColor")->setChecked(true);
  Form.CheckBox("AllFrameCb")->setChecked(false);
  Main.Project().SetFrameIndex(1);
  // Frame 0's 24 pixels (6 x 4) are kept to show that it stays untouched.
  const std::vector<uint8_t> First(Main.Project().Image()->Frames().SubImages(0)->Data(),
                                   Main.Project().Image()->Frames().SubImages(0)->Data() + 24);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  // Runs the handler directly instead of through the button.
  Form.ToolButton1Click();
  EXPECT_EQ(Main.Project().Image()->ReductionMethod(), gif::rdMonochrome);
  EXPECT_EQ(Main.Project().Image()->Compression(), gif::ckRLE);
  const uint8_t* Merged = Main.Project().Frame(0)->Data();
  EXPECT_EQ(std::vector<uint8_t>(Merged, Merged + 24), First);
  // Monochrome gives frame 1 a local table of 2 entries, while compression stays RLE.
  EXPECT_EQ(Main.Project().Image()->Frames().SubImages(1)->ColorMap()->Count(), 2);
}

}  // namespace
