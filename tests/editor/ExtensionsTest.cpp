// The extension editor under offscreen Qt: the tree, the property rows, Save and Apply
// with their conversions and checks, adding and deleting blocks, the hex dump, and the
// results read back by giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "editor/ExtensionText.h"
#include "editor/Preview.h"
#include "editor/controls/EditN.h"
#include "editor/controls/PaletteGrid.h"
#include "editor/forms/EditPropDlg.h"
#include "editor/forms/ExchangePlace.h"
#include "editor/forms/ExtensTypeDlg.h"
#include "editor/forms/ExtensionsDlg.h"
#include "editor/forms/MoveFrame.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

// Two frames of 4 x 2: frame 0 with a graphic control extension of delay 10, frame 1
// with a comment and a graphic control extension, and a local table of 5 entries.
void WriteProject(const std::string& FileName) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(4);
  Image.Header().SetScreenHeight(2);
  // Two global colours, while frame 1 gets a local table of its own further down.
  for (base::TColor C : {0x000000, 0xFFFFFF}) Image.GetGlobalColorMap()->Add(C);
  for (int F = 0; F < 2; ++F) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, 4, 2);
    Frame->AllocatePixels();
    if (F == 1) {
      auto Comment = std::make_unique<gif::TGIFCommentExtension>(Frame.get());
      // The comment is stored as UTF-8 bytes, which the memo is expected to show decoded.
      Comment->Text().Add("caf\xC3\xA9");
      Frame->Extensions()->Add(std::move(Comment));
      // A GIF colour table holds a power of two entries, so these five become eight, as the Count
      // row and the 2 x 4 palette grid later show.
      for (base::TColor C : {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x654321}) Frame->ColorMap()->Add(C);
    }
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    // Delays are stored in hundredths of a second, so 10 shows as 100 in the millisecond rows and
    // boxes.
    Control->SetDelay(10);
    Frame->Extensions()->Add(std::move(Control));
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

struct TGiflibFrame {
  // -1 stays in Delay or Loops when giflib finds no graphic control block or no loop block for the
  // frame.
  int Delay = -1;
  int Loops = -1;
  int LoopBlocks = 0;
  std::vector<std::string> Comments;
};

// What giflib reads of each frame.
std::vector<TGiflibFrame> ReadWithGiflib(const std::string& FileName) {
  int Error = 0;
  GifFileType* File = DGifOpenFileName(FileName.c_str(), &Error);
  EXPECT_NE(File, nullptr);
  if (!File) return {};
  EXPECT_EQ(DGifSlurp(File), GIF_OK);
  std::vector<TGiflibFrame> Frames(static_cast<size_t>(File->ImageCount));
  for (int I = 0; I < File->ImageCount; ++I) {
    GraphicsControlBlock Control;
    if (DGifSavedExtensionToGCB(File, I, &Control) == GIF_OK) Frames[static_cast<size_t>(I)].Delay = Control.DelayTime;
    const SavedImage& Saved = File->SavedImages[I];
    int Kind = 0;
    for (int E = 0; E < Saved.ExtensionBlockCount; ++E) {
      const ExtensionBlock& Block = Saved.ExtensionBlocks[E];
      // giflib lists the further sub-blocks of an extension as continuations.
      if (Block.Function != CONTINUE_EXT_FUNC_CODE) Kind = Block.Function;
      if (Kind == COMMENT_EXT_FUNC_CODE)
        Frames[static_cast<size_t>(I)].Comments.emplace_back(reinterpret_cast<char*>(Block.Bytes), Block.ByteCount);
      // The 11-byte NETSCAPE2.0 identifier block is followed by its data sub-block, whose bytes 1
      // and 2 hold the loop count low byte first: bytes 02 00 give 2.
      if (Block.Function == APPLICATION_EXT_FUNC_CODE && Block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(Block.Bytes), 11) == "NETSCAPE2.0" && E + 1 < Saved.ExtensionBlockCount) {
        const ExtensionBlock& Data = Saved.ExtensionBlocks[E + 1];
        Frames[static_cast<size_t>(I)].Loops = Data.Bytes[1] | Data.Bytes[2] << 8;
        // LoopBlocks counts the identifier blocks, so a second loop block on the same frame would
        // show as 2.
        ++Frames[static_cast<size_t>(I)].LoopBlocks;
      }
    }
  }
  DGifCloseFile(File, &Error);
  return Frames;
}

class ExtensionsTest : public MainWindowTest {
 protected:
  editor::TExtensionsForm& Open() {
    WriteProject(InStart("ext.gif"));
    // Shown gets the bare file name "ext.gif" here, while the file itself is written through
    // InStart.
    editor::TGiffer& Main = Shown({"ext.gif"});
    Main.Action("ExtensButton")->trigger();
    // ExtensionsForm() is expected to be set once ExtensButton has run.
    editor::TExtensionsForm* Form = Main.ExtensionsForm();
    EXPECT_NE(Form, nullptr);
    return *Form;
  }
  QTreeWidgetItem* Node(editor::TExtensionsForm& Form, int Frame, int Child) {
    QTreeWidgetItem* FrameNode = Form.ExtenTree()->topLevelItem(Frame);
    // Child -1 gives the frame's own top-level node; otherwise the frame's blocks come first in
    // file order and the local palette node after them.
    return Child < 0 ? FrameNode : FrameNode->child(Child);
  }
  void Select(editor::TExtensionsForm& Form, int Frame, int Child) {
    // Making a node current is what fills the property rows, the edit boxes and the memo for that
    // block.
    Form.ExtenTree()->setCurrentItem(Node(Form, Frame, Child));
  }
  // Edits row Row through the property dialog, typing Value.
  void EditRow(editor::TExtensionsForm& Form, int Row, const QString& Value) {
    // The row must be current before EditpropertyClick, which opens the property dialog for it;
    // Button1 accepts the typed value.
    Form.ListViewInfo()->setCurrentItem(Form.ListViewInfo()->topLevelItem(Row));
    WhenModal<editor::TEditPropertyForm>([Value](editor::TEditPropertyForm& Dialog) {
      Dialog.EditValue()->setText(Value);
      Dialog.findChild<QPushButton*>("Button1")->click();
    });
    Form.EditpropertyClick();
  }
  std::vector<std::pair<QString, QString>> Rows(editor::TExtensionsForm& Form) {
    std::vector<std::pair<QString, QString>> Result;
    for (int I = 0; I < Form.ListViewInfo()->topLevelItemCount(); ++I)
      Result.emplace_back(Form.ListViewInfo()->topLevelItem(I)->text(0), Form.ListViewInfo()->topLevelItem(I)->text(1));
    return Result;
  }
  gif::TGIFGraphicControlExtension& ProjectControl(int Frame) {
    return *Giffer->Project().Image()->Frames().SubImages(Frame)->GraphicControlExtension();
  }
};

TEST_F(ExtensionsTest, TheTreeListsEveryFramesBlocksAndLocalTable) {
  editor::TExtensionsForm& Form = Open();
  ASSERT_EQ(Form.ExtenTree()->topLevelItemCount(), 2);
  EXPECT_EQ(Node(Form, 0, -1)->text(0), "Frame 0");
  EXPECT_EQ(Node(Form, 0, 0)->text(0), "Graphic Control Extension");
  EXPECT_EQ(Node(Form, 1, 0)->text(0), "Comment Extension");
  EXPECT_EQ(Node(Form, 1, 2)->text(0), "Local Palette");
  // Stored delay 10 shows as 100: the rows give milliseconds, ten per stored unit.
  Select(Form, 0, 0);
  EXPECT_EQ(Rows(Form), (std::vector<std::pair<QString, QString>>{
                            {"Delay", "100"}, {"Transparent", "No"}, {"TransparentColor", "0"}, {"Prompt", "No"},
                            {"Disposal", "None specified"}}));
  EXPECT_EQ(Form.Control<editor::TEditN>("DelayEdit")->text(), "100");
  Select(Form, 1, 0);
  EXPECT_EQ(Form.MemoPreview()->toPlainText(), QString::fromUtf8("caf\xC3\xA9"));
  // Right after a node is selected nothing has been edited, so Save stays disabled.
  EXPECT_FALSE(Form.Control<QToolButton>("SaveButton")->isEnabled());
  Select(Form, 1, 2);
  // Child 2 of frame 1 is the palette node, after the comment and the graphic control block.
  EXPECT_EQ(Rows(Form)[0], std::make_pair(QString("Count"), QString("8")));
  editor::TPaletteGrid& Grid = *Form.PaintBoxPalette();
  EXPECT_EQ(std::make_pair(Grid.Layout().Rows, Grid.Layout().Cols), std::make_pair(2, 4));
  // Delete stays disabled on a palette node.
  EXPECT_FALSE(Form.Control<QToolButton>("DelButton")->isEnabled());
}

TEST_F(ExtensionsTest, EachKindOfNodeHasItsIcon) {
  editor::TExtensionsForm& Form = Open();
  gif::TGIFSubImage* First = Giffer->Project().Image()->Frames().SubImages(0);
  auto Text = std::make_unique<gif::TGIFTextExtension>(First);
  Text->Text().Add("text");
  First->Extensions()->Add(std::move(Text));
  First->Extensions()->Add(std::make_unique<gif::TGIFAppExtNSLoop>(First));
  auto Unknown = std::make_unique<gif::TGIFUnknownAppExtension>(First);
  Unknown->Blocks().push_back(std::make_unique<gif::TGIFBlock>(1));
  First->Extensions()->Add(std::move(Unknown));
  // The blocks are added straight to the frame, so Rebind is needed before the tree lists them.
  Giffer->Preview()->Rebind();
  const auto Picture = [](const QIcon& Icon) {
    // Icons are drawn at 20 x 20 in one pixel format, so two icons compare equal only if their
    // pixels are.
    return Icon.pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  struct TNode {
    int Frame, Child;
    const char* Text;
    const char* Icon;
  };
  std::vector<QImage> Seen;
  for (const TNode& Each : {TNode{0, 0, "Graphic Control Extension", "graphiccontrol"},
                            TNode{0, 1, "Text extension", "plaintext"},
                            TNode{0, 2, "Netscape Loop Extension", "loop"},
                            TNode{0, 3, "Application Extension", "application"},
                            TNode{1, 0, "Comment Extension", "comment"}, TNode{1, 2, "Local Palette", "palette"}}) {
    SCOPED_TRACE(Each.Text);
    QTreeWidgetItem* Item = Node(Form, Each.Frame, Each.Child);
    ASSERT_EQ(Item->text(0), Each.Text);
    const QImage Shown = Picture(Item->icon(0));
    ASSERT_FALSE(Item->icon(0).isNull());
    EXPECT_EQ(Shown, Picture(QIcon(QStringLiteral(":/icons/%1.png").arg(Each.Icon))));
    // Each icon differs from every one checked before it.
    for (const QImage& Other : Seen) EXPECT_NE(Shown, Other) << "each kind has an icon of its own";
    Seen.push_back(Shown);
  }
}

struct TDelayCase {
  bool Apply;
  // Milliseconds is typed into the row (Save) or the DelayEdit box (Apply); Stored is the value in
  // hundredths expected on the frame afterwards.
  const char* Milliseconds;
  int Stored;
};

TEST_F(ExtensionsTest, SaveRoundsAndApplyTruncatesTheDelay) {
  // Save rounds halves to the even neighbour, 10.5 to 10 and 11.5 to 12, while Apply drops the
  // remainder, 10.9 to 10 and 123.4 to 123.
  for (const TDelayCase& Case : {TDelayCase{false, "105", 10}, TDelayCase{false, "115", 12}, TDelayCase{true, "109", 10},
                                 TDelayCase{true, "1234", 123}}) {
    SCOPED_TRACE(Case.Milliseconds);
    editor::TExtensionsForm& Form = Open();
    Select(Form, 0, 0);
    if (Case.Apply) {
      Form.Control<editor::TEditN>("DelayEdit")->setText(Case.Milliseconds);
      Form.Button1Click();
    } else {
      EditRow(Form, 0, Case.Milliseconds);
      EXPECT_TRUE(Form.Control<QToolButton>("SaveButton")->isEnabled());
      Form.SaveButtonClick();
    }
    EXPECT_EQ(ProjectControl(0).Delay(), Case.Stored);
    EXPECT_TRUE(Giffer->Project().Modified());
    ASSERT_TRUE(Giffer->SaveButtonClick());
    // giflib reads the same stored value back from the saved file.
    EXPECT_EQ(ReadWithGiflib(InStart("ext.gif"))[0].Delay, Case.Stored);
    // Each case gets a new main window on a freshly written file.
    Giffer.reset();
  }
}

TEST_F(ExtensionsTest, ValuesOutOfRangeWriteNothing) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 0, 0);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk), uitest::Press(ui::mrOk)});
  // 300 ms is a valid delay, but Apply also reads TransparentEdit, whose 256 lies past the last
  // index 255, so Apply writes neither.
  Form.Control<editor::TEditN>("DelayEdit")->setText("300");
  Form.Control<editor::TEditN>("TransparentEdit")->setText("256");
  Form.Button1Click();
  // 700000 ms is 70000 hundredths, more than 65535, so Save refuses the row.
  EditRow(Form, 0, "700000");
  Form.SaveButtonClick();
  EXPECT_EQ(editortest::Messages(Dialogs),
            (std::vector<std::pair<std::string, std::string>>{{"Transparent color index is out of range.", "Error!"},
                                                              {"Delay is out of range.", "Error!"}}));
  // Delay keeps its stored 10 and the project stays unmodified after both refusals.
  EXPECT_EQ(ProjectControl(0).Delay(), 10);
  EXPECT_FALSE(Giffer->Project().Modified());
}

TEST_F(ExtensionsTest, ApplyAddsTheLoopOnlyOnFrameZero) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 1, 0);
  // The Loop box is disabled away from frame 0, and Apply there leaves frame 1 with its two blocks
  // and no loop.
  EXPECT_FALSE(Form.Control<editor::TEditN>("Loop")->isEnabled());
  Form.Button1Click();
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(1)->Extensions()->Count(), 2);
  Select(Form, 0, 0);
  EXPECT_TRUE(Form.Control<editor::TEditN>("Loop")->isEnabled());
  Form.Button1Click();
  const gif::TGIFExtensionList& First = *Giffer->Project().Image()->Frames().SubImages(0)->Extensions();
  ASSERT_EQ(First.Count(), 2);
  // On frame 0 Apply adds the loop block after the graphic control block, at index 1.
  ASSERT_NE(dynamic_cast<const gif::TGIFAppExtNSLoop*>(First.Extensions(1)), nullptr);
  // The loop count is then edited through its row.
  Select(Form, 0, 1);
  EditRow(Form, 0, "3");
  Form.SaveButtonClick();
  ASSERT_TRUE(Giffer->SaveButtonClick());
  const auto Read = ReadWithGiflib(InStart("ext.gif"));
  EXPECT_EQ(Read[0].Loops, 3);
  // Frame 1 has no loop block, and its comment survives the save unchanged.
  EXPECT_EQ(Read[1].Loops, -1);
  EXPECT_EQ(Read[1].Comments, std::vector<std::string>{"caf\xC3\xA9"});
}

// Four frames of 1 x 1 in the colours 0 to 3, each with a graphic control extension;
// frame 0 starts with a loop block of 2 repeats.
void WriteLoopingFrames(const std::string& FileName) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(1);
  Image.Header().SetScreenHeight(1);
  for (base::TColor C : {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}) Image.GetGlobalColorMap()->Add(C);
  for (int F = 0; F < 4; ++F) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, 1, 1);
    Frame->AllocatePixels();
    // Frame F's only pixel holds index F, so the tests can tell which frame ended up where after
    // an exchange or a move.
    Frame->Data()[0] = static_cast<uint8_t>(F);
    if (F == 0) {
      // The loop block is added before the graphic control block, so on frame 0 it is child 0 in
      // the tree.
      auto Loop = std::make_unique<gif::TGIFAppExtNSLoop>(Frame.get());
      Loop->SetLoops(2);
      Frame->Extensions()->Add(std::move(Loop));
    }
    Frame->Extensions()->Add(std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get()));
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

// How many loop blocks each frame of Image holds.
std::vector<int> LoopBlocks(const gif::TGIFImage& Image) {
  std::vector<int> Counts;
  for (int F = 0; F < Image.Frames().Count(); ++F) {
    const gif::TGIFExtensionList& Blocks = *Image.Frames().SubImages(F)->Extensions();
    int Count = 0;
    // A frame is expected to hold at most one loop block, and only frame 0 one at all.
    for (int B = 0; B < Blocks.Count(); ++B) Count += dynamic_cast<const gif::TGIFAppExtNSLoop*>(Blocks.Extensions(B)) != nullptr;
    Counts.push_back(Count);
  }
  return Counts;
}

TEST_F(ExtensionsTest, ExchangeAndMoveLeaveTheOneLoopBlockOnFrameZero) {
  WriteLoopingFrames(InStart("loop.gif"));
  editor::TGiffer& Main = Shown({"loop.gif"});
  const std::vector<int> OnFirstOnly = {1, 0, 0, 0};
  WhenModal<editor::TExchangePlaceForm>([](editor::TExchangePlaceForm& Form) {
    Form.FirstFrameEdit()->setText("1");
    Form.SecondFrameEdit()->setText("4");
    Form.findChild<QPushButton*>("OkButton")->click();
  });
  Main.Action("Exchange1")->trigger();
  // Exchanging frames 1 and 4, counted from 1, swaps indexes 0 and 3: frame 0 now holds pixel 3
  // but the loop block stays on frame 0.
  EXPECT_EQ(Main.Project().Image()->Frames().SubImages(0)->Data()[0], 3);
  EXPECT_EQ(LoopBlocks(*Main.Project().Image()), OnFirstOnly) << "after the exchange";
  EXPECT_EQ(LoopBlocks(*Main.Preview()->PreviewGif()), OnFirstOnly) << "the preview's copy";
  WhenModal<editor::TMoveFrameForm>([](editor::TMoveFrameForm& Form) {
    Form.CurrentEdit()->setText("1");
    Form.NewEdit()->setText("3");
    Form.findChild<QPushButton*>("OkButton")->click();
  });
  Main.Action("Moveframe1")->trigger();
  // After the exchange the order is 3, 1, 2, 0; moving frame 1 to place 3 gives 1, 2, 3, 0, so
  // frame 0 holds pixel 1.
  EXPECT_EQ(Main.Project().Image()->Frames().SubImages(0)->Data()[0], 1);
  EXPECT_EQ(LoopBlocks(*Main.Project().Image()), OnFirstOnly) << "after the move";

  // Apply on frame 0 finds the loop block there and adds none.
  Main.Action("ExtensButton")->trigger();
  editor::TExtensionsForm& Form = *Main.ExtensionsForm();
  Select(Form, 0, 0);
  EXPECT_EQ(Node(Form, 0, 0)->text(0).toStdString(), "Netscape Loop Extension");
  // The Loop box shows the 2 repeats written into the file.
  EXPECT_EQ(Form.Control<editor::TEditN>("Loop")->text().toStdString(), "2");
  Form.Button1Click();
  EXPECT_EQ(LoopBlocks(*Main.Project().Image()), OnFirstOnly) << "after Apply";
  ASSERT_TRUE(Main.SaveButtonClick());

  std::ifstream In(InStart("loop.gif"), std::ios::binary);
  const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
  // The first and last places of the identifier are the same, so the saved bytes hold it exactly
  // once.
  EXPECT_EQ(Bytes.find("NETSCAPE2.0"), Bytes.rfind("NETSCAPE2.0"));
  EXPECT_NE(Bytes.find("NETSCAPE2.0"), std::string::npos);
  const auto Read = ReadWithGiflib(InStart("loop.gif"));
  ASSERT_EQ(Read.size(), 4u);
  EXPECT_EQ(Read[0].LoopBlocks, 1);
  EXPECT_EQ(Read[0].Loops, 2);
  for (int F = 1; F < 4; ++F) EXPECT_EQ(Read[static_cast<size_t>(F)].LoopBlocks, 0) << F;
}

TEST_F(ExtensionsTest, DeletingFrameOneKeepsTheLoopCountInTheSavedFile) {
  WriteLoopingFrames(InStart("loop.gif"));
  editor::TGiffer& Main = Shown({"loop.gif"});
  {
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    // Frame 0 is made current first, so DelButton deletes the frame that carries the loop block;
    // the scripted Ok answers its confirmation.
    Main.Project().SetFrameIndex(0);
    Main.Preview()->Button("DelButton")->click();
  }
  // The former frame 1, pixel 1, is now frame 0 and has taken over the loop block.
  EXPECT_EQ(Main.Project().Image()->Frames().SubImages(0)->Data()[0], 1);
  EXPECT_EQ(LoopBlocks(*Main.Project().Image()), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(LoopBlocks(*Main.Preview()->PreviewGif()), (std::vector<int>{1, 0, 0})) << "the preview's copy";
  ASSERT_TRUE(Main.SaveButtonClick());
  const auto Read = ReadWithGiflib(InStart("loop.gif"));
  ASSERT_EQ(Read.size(), 3u);
  EXPECT_EQ(Read[0].LoopBlocks, 1);
  EXPECT_EQ(Read[0].Loops, 2);
  // The delay is the former frame 1's own 0, so the loop block moves without frame 0's graphic
  // control block.
  EXPECT_EQ(Read[0].Delay, 0);
}

TEST_F(ExtensionsTest, AddOffersTheLoopOnlyOnFrameZeroAndDeleteAsks) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 1, 0);
  bool LoopOffered = true;
  WhenModal<editor::TExtensType>([&](editor::TExtensType& Dialog) {
    LoopOffered = !Dialog.NetscapeLoop()->isHidden();
    Dialog.findChild<QPushButton*>("OkButton")->click();
  });
  // Ok with the default choice adds a comment after the frame's existing blocks, at child 2 before
  // the palette node.
  Form.AddButtonClick();
  EXPECT_FALSE(LoopOffered);
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(1)->Extensions()->Count(), 3);
  EXPECT_EQ(Node(Form, 1, 2)->text(0), "Comment Extension");

  Select(Form, 1, 0);
  {
    TScriptedDialogs Dialogs({uitest::Press(ui::mrCancel)});
    // Cancel on the confirmation leaves all three blocks in place.
    Form.DelButtonClick();
  }
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(1)->Extensions()->Count(), 3);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Form.DelButtonClick();
  EXPECT_EQ(editortest::Messages(Dialogs)[0].first, "Are you sure that you want delete this extension?");
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(1)->Extensions()->Count(), 2);
  // Child 0 is now the graphic control block, so the selected original comment was removed.
  EXPECT_EQ(Node(Form, 1, 0)->text(0), "Graphic Control Extension");
}

// A frame holds one graphic control block and frame 0 one loop block: Add of a kind the
// frame has selects the block it has and says so, and the saved file keeps its values.
TEST_F(ExtensionsTest, AddOfAKindTheFrameHoldsSelectsTheBlockItHas) {
  editor::TExtensionsForm& Form = Open();
  // The frame's own node is selected and the kind picked through the member pointer, so each case
  // names its kind without copying the dialog script.
  auto Add = [&](int Frame, QRadioButton* (editor::TExtensType::*Kind)() const) {
    Select(Form, Frame, -1);
    WhenModal<editor::TExtensType>([Kind](editor::TExtensType& Dialog) {
      (Dialog.*Kind)()->setChecked(true);
      Dialog.findChild<QPushButton*>("OkButton")->click();
    });
    Form.AddButtonClick();
  };
  Add(0, &editor::TExtensType::NetscapeLoop);
  ASSERT_EQ(Node(Form, 0, 1)->text(0), "Netscape Loop Extension");
  struct {
    int Frame;
    QRadioButton* (editor::TExtensType::*Kind)() const;
    int Selected;
    const char* Name;
  } const Cases[] = {{0, &editor::TExtensType::NetscapeLoop, 1, "Netscape Loop Extension"},
                     {0, &editor::TExtensType::GraphContrExt, 0, "Graphic Control Extension"},
                     {1, &editor::TExtensType::GraphContrExt, 1, "Graphic Control Extension"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const int Count = Giffer->Project().Image()->Frames().SubImages(Case.Frame)->Extensions()->Count();
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Add(Case.Frame, Case.Kind);
    // Done() shows the one scripted answer was used by the message naming the block already held.
    ASSERT_TRUE(Dialogs.Done());
    EXPECT_EQ(editortest::Messages(Dialogs)[0].first, "Frame " + std::to_string(Case.Frame) + " already has its " +
                                                          Case.Name + ", now selected: a frame holds only one.");
    // The block count is unchanged and the block already held, at index Selected, becomes current.
    EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(Case.Frame)->Extensions()->Count(), Count);
    EXPECT_EQ(Form.ExtenTree()->currentItem(), Node(Form, Case.Frame, Case.Selected));
  }
  ASSERT_TRUE(Giffer->SaveButtonClick());
  const auto Read = ReadWithGiflib(InStart("ext.gif"));
  ASSERT_EQ(Read.size(), 2u);
  EXPECT_EQ(Read[0].LoopBlocks, 1);
  // The saved file keeps frame 0's single loop block and frame 1's delay of 10.
  EXPECT_EQ(Read[1].Delay, 10);
}

TEST_F(ExtensionsTest, AnAddedCommentKeepsItsPlaceAndIsSavedOnceItHasText) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 0, 0);
  WhenModal<editor::TExtensType>(
      [](editor::TExtensType& Dialog) { Dialog.findChild<QPushButton*>("OkButton")->click(); });
  Form.AddButtonClick();
  ASSERT_EQ(Node(Form, 0, 1)->text(0), "Comment Extension");
  // A file with a comment of no data is refused by giflib as a whole.
  ASSERT_TRUE(Giffer->SaveButtonClick());
  auto Read = ReadWithGiflib(InStart("ext.gif"));
  ASSERT_EQ(Read.size(), 2u);
  // The new empty comment is left out of the saved file, so giflib reads frame 0 with its delay
  // and no comment, while the tree still lists the comment.
  EXPECT_EQ(Read[0].Delay, 10);
  EXPECT_TRUE(Read[0].Comments.empty());
  EXPECT_EQ(Node(Form, 0, 1)->text(0), "Comment Extension");

  Select(Form, 0, 1);
  Form.MemoPreview()->setPlainText("later");
  Form.SaveButtonClick();
  ASSERT_TRUE(Giffer->SaveButtonClick());
  Read = ReadWithGiflib(InStart("ext.gif"));
  ASSERT_EQ(Read.size(), 2u);
  // Once it has text, the same comment is written and read back.
  EXPECT_EQ(Read[0].Comments, std::vector<std::string>{"later"});
}

TEST_F(ExtensionsTest, AnUnsavedEditWarnsOnceAndTheTreeFollowsEveryRebind) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 0, 0);
  // Row 3 is Prompt; the edit enables Save without writing to the frame.
  EditRow(Form, 3, "1");
  ASSERT_TRUE(Form.Control<QToolButton>("SaveButton")->isEnabled());
  {
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Select(Form, 1, 1);
    Select(Form, 0, 0);
    // Leaving the node with an unsaved edit warns once; going back to it afterwards raises no
    // second warning.
    EXPECT_EQ(editortest::Messages(Dialogs),
              (std::vector<std::pair<std::string, std::string>>{{"Extension has not be saved", "Warning"}}));
  }
  Giffer->Action("Addframe1")->trigger();
  // Adding a frame rebuilds the tree with three frame nodes and clears the selection held by the
  // form.
  EXPECT_EQ(Form.ExtenTree()->topLevelItemCount(), 3);
  EXPECT_EQ(Form.FSelected(), nullptr);
  Giffer->ResetProject();
  // With the project reset the tree is empty and Apply and Add are disabled, as there is no block
  // to work on.
  EXPECT_EQ(Form.ExtenTree()->topLevelItemCount(), 0);
  EXPECT_FALSE(Form.Control<QPushButton>("Button1")->isEnabled());
  EXPECT_FALSE(Form.Control<QToolButton>("AddButton")->isEnabled());
}

TEST_F(ExtensionsTest, AnEditedCommentIsSavedAndTheDumpIsReadOnly) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 1, 0);
  Form.MemoPreview()->setPlainText(QString::fromUtf8("first line\nsecond \xC3\xA9"));
  ASSERT_TRUE(Form.Control<QToolButton>("SaveButton")->isEnabled());
  Form.SaveButtonClick();
  ASSERT_TRUE(Giffer->SaveButtonClick());
  // The two lines of the comment reach giflib as a single string with a line feed between them.
  EXPECT_EQ(ReadWithGiflib(InStart("ext.gif"))[1].Comments,
            (std::vector<std::string>{"first line\nsecond \xC3\xA9"}));

  auto Unknown = std::make_unique<gif::TGIFUnknownAppExtension>(Giffer->Project().Image()->Frames().SubImages(0));
  Unknown->SetIdentifier("ANIMORA1");
  Unknown->SetAuthentication("1.0");
  // One data block of 3 bytes, shown as a Data Blocks count of 1 in the rows.
  Unknown->Blocks().push_back(std::make_unique<gif::TGIFBlock>(3));
  Giffer->Project().Image()->Frames().SubImages(0)->Extensions()->Add(std::move(Unknown));
  Giffer->Preview()->Rebind();
  Select(Form, 0, 1);
  EXPECT_EQ(Node(Form, 0, 1)->text(0), "Application Extension");
  // A dump of an application block is read-only and cannot be saved.
  EXPECT_TRUE(Form.MemoPreview()->isReadOnly());
  EXPECT_EQ(Rows(Form), (std::vector<std::pair<QString, QString>>{
                            {"Identifier", "ANIMORA1"}, {"Authentication", "1.0"}, {"Data Blocks", "1"}}));
  EXPECT_FALSE(Form.Control<QToolButton>("SaveButton")->isEnabled());
}

TEST_F(ExtensionsTest, SaveKeepsTheSelectedNodeAndItsMemo) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 1, 0);
  Form.MemoPreview()->setPlainText(QStringLiteral("kept"));
  Form.SaveButtonClick();
  EXPECT_EQ(Form.ExtenTree()->currentItem(), Node(Form, 1, 0));
  EXPECT_FALSE(Form.MemoPreview()->isHidden());
  // After Save the comment node stays current and the memo keeps the saved text.
  EXPECT_EQ(Form.MemoPreview()->toPlainText(), "kept");

  Select(Form, 1, 1);
  EditRow(Form, 0, QStringLiteral("250"));
  Form.SaveButtonClick();
  EXPECT_EQ(Form.ExtenTree()->currentItem(), Node(Form, 1, 1));
  // The graphic control block keeps its selection too, and its Delay row reads back the 250 just
  // saved.
  EXPECT_EQ(Rows(Form)[0], std::make_pair(QString("Delay"), QString("250")));
}

TEST_F(ExtensionsTest, CtrlReturnStartsASecondCommentLineAndReturnAloneDoesNothing) {
  editor::TExtensionsForm& Form = Open();
  Select(Form, 1, 0);
  QPlainTextEdit& Memo = *Form.MemoPreview();
  Memo.clear();
  QTest::keyClicks(&Memo, "a");
  // Return and Enter, alone or with Shift, add no line break; only Ctrl+Return does.
  for (Qt::KeyboardModifiers Modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)})
    for (Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&Memo, Key, Modifiers);
  EXPECT_EQ(Memo.toPlainText(), "a");
  QTest::keyClick(&Memo, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(&Memo, "b");
  EXPECT_EQ(Memo.toPlainText(), "a\nb");
  ASSERT_TRUE(Form.Control<QToolButton>("SaveButton")->isEnabled());
  Form.SaveButtonClick();
  gif::TGIFSubImage& Second = *Giffer->Project().Image()->Frames().SubImages(1);
  // Save keeps the memo's lines as two strings of the comment's Text, while the file holds them as
  // one string joined by a line feed, as giflib shows.
  const base::TStrings& Lines = dynamic_cast<gif::TGIFCommentExtension&>(*Second.Extensions()->Extensions(0)).Text();
  ASSERT_EQ(Lines.Count(), 2);
  EXPECT_EQ(Lines.Strings(0), "a");
  EXPECT_EQ(Lines.Strings(1), "b");
  ASSERT_TRUE(Giffer->SaveButtonClick());
  EXPECT_EQ(ReadWithGiflib(InStart("ext.gif"))[1].Comments, (std::vector<std::string>{"a\nb"}));
  // Read back, the comment shows its two lines again.
  Giffer->LoadProject(InStart("ext.gif"));
  Select(Form, 1, 0);
  // Loading the saved file shows the two lines again.
  EXPECT_EQ(Memo.toPlainText(), "a\nb");

  // A dump takes no line either.
  gif::TGIFSubImage* First = Giffer->Project().Image()->Frames().SubImages(0);
  auto Unknown = std::make_unique<gif::TGIFUnknownAppExtension>(First);
  Unknown->Blocks().push_back(std::make_unique<gif::TGIFBlock>(1));
  First->Extensions()->Add(std::move(Unknown));
  Giffer->Preview()->Rebind();
  Select(Form, 0, 1);
  const QString Dump = Memo.toPlainText();
  QTest::keyClick(&Memo, Qt::Key_Return, Qt::ControlModifier);
  // Ctrl+Return in the read-only dump changes nothing.
  EXPECT_EQ(Memo.toPlainText(), Dump);
}

// What gifsicle, ImageMagick and giflib read as the comment of frame Frame of FileName.
struct TPeerComments {
  std::string Gifsicle, Magick, Giflib;
};

TPeerComments PeerComments(const std::string& FileName, int Frame) {
  TPeerComments Result;
  // gifsicle shows a line feed as \n.
  const std::string Info = editortest::PeerOutput("gifsicle", {"--info", QString::fromStdString(FileName)});
  const size_t Start = Info.find("comment ");
  // Start + 8 skips the 8 characters of "comment " and the text runs up to the end of that output
  // line.
  if (Start != std::string::npos) Result.Gifsicle = Info.substr(Start + 8, Info.find('\n', Start) - Start - 8);
  Result.Magick = editortest::PeerOutput(
      "identify", {"-format", "%c", QString::fromStdString(FileName) + "[" + QString::number(Frame) + "]"});
  const std::vector<TGiflibFrame> Frames = ReadWithGiflib(FileName);
  // giflib's sub-blocks are joined with nothing between them, as a program reading the whole
  // comment sees it.
  for (const std::string& Block : Frames.at(static_cast<size_t>(Frame)).Comments) Result.Giflib += Block;
  return Result;
}

// FileName as WriteProject writes it, with Block in place of frame 1's comment block.
void WriteProjectWithComment(const std::string& FileName, const std::string& Block) {
  WriteProject(FileName);
  std::string Bytes;
  {
    std::ifstream In(FileName, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  // 0x21 0xFE opens a GIF comment block, and frame 1's comment is the only one WriteProject
  // writes.
  const size_t Comment = Bytes.find("\x21\xFE");
  ASSERT_NE(Comment, std::string::npos);
  // The replaced run ends at the first zero byte after the label, the block's terminator, since
  // the comment written above has no zero byte in its size or text.
  Bytes.replace(Comment, Bytes.find('\0', Comment + 2) + 1 - Comment, Block);
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

TEST_F(ExtensionsTest, CommentLineBreaksReachOtherProgramsAndComeBack) {
  // gifsicle writes a line feed inside one sub-block.
  WriteProject(InStart("plain.gif"));
  editortest::PeerOutput("gifsicle", {"--comment", "alpha\nbeta", QString::fromStdString(InStart("plain.gif")), "-o",
                          QString::fromStdString(InStart("peer.gif"))});
  ASSERT_EQ(PeerComments(InStart("peer.gif"), 0).Magick, "alpha\nbeta");
  editor::TGiffer& Main = Shown({"peer.gif"});
  Main.Action("ExtensButton")->trigger();
  editor::TExtensionsForm& Form = *Main.ExtensionsForm();
  // gifsicle puts its comment first, as the only block of frame 0.
  ASSERT_EQ(Node(Form, 0, 0)->text(0), "Comment Extension");
  Select(Form, 0, 0);
  QPlainTextEdit& Memo = *Form.MemoPreview();
  // The line feed inside gifsicle's single sub-block shows as a line break in the memo.
  EXPECT_EQ(Memo.toPlainText(), "alpha\nbeta");
  Memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&Memo, " x");
  QTest::keyClick(&Memo, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(&Memo, "gamma");
  Form.SaveButtonClick();
  ASSERT_TRUE(Main.SaveButtonClick());
  const TPeerComments Edited = PeerComments(InStart("peer.gif"), 0);
  // gifsicle prints each line feed as backslash n; ImageMagick and giflib see real line feeds.
  EXPECT_EQ(Edited.Gifsicle, "alpha\\nbeta x\\ngamma");
  EXPECT_EQ(Edited.Magick, "alpha\nbeta x\ngamma");
  EXPECT_EQ(Edited.Giflib, "alpha\nbeta x\ngamma");
  Main.LoadProject(InStart("peer.gif"));
  Select(Form, 0, 0);
  EXPECT_EQ(Memo.toPlainText(), "alpha\nbeta x\ngamma");

  // A file written one line a sub-block shows its lines, and saved unedited, other
  // programs read it as before.
  WriteProjectWithComment(InStart("lines.gif"), std::string("\x21\xFE\x0A" "first line" "\x0B" "second line\0", 26));
  Main.LoadProject(InStart("lines.gif"));
  Select(Form, 1, 0);
  EXPECT_EQ(Memo.toPlainText(), "first line\nsecond line");
  // Only the delay of frame 0 changes, so frame 1's comment is saved unedited.
  Main.Project().Image()->Frames().SubImages(0)->GraphicControlExtension()->SetDelay(20);
  ASSERT_TRUE(Main.SaveButtonClick());
  const TPeerComments Unedited = PeerComments(InStart("lines.gif"), 1);
  EXPECT_EQ(Unedited.Magick, "first linesecond line");
  EXPECT_EQ(Unedited.Gifsicle, "first linesecond line");
  // Written back as it was read, the comment keeps its two sub-blocks: giflib reads two strings
  // and the other programs join them with no break.
  EXPECT_EQ(ReadWithGiflib(InStart("lines.gif"))[1].Comments, (std::vector<std::string>{"first line", "second line"}));
  EXPECT_EQ(ReadWithGiflib(InStart("lines.gif"))[0].Delay, 20);
}

TEST_F(ExtensionsTest, ALatin1CommentKeepsItsBytesOutsideTheEdit) {
  // 21 FE, a size 0x0B with 11 bytes of text ending in a single E9 byte, then the terminator: 15
  // bytes, not valid UTF-8.
  WriteProjectWithComment(InStart("latin.gif"), std::string("\x21\xFE\x0B" "caf\xE9\nsecond\0", 15));
  editor::TGiffer& Main = Shown({"latin.gif"});
  Main.Action("ExtensButton")->trigger();
  editor::TExtensionsForm& Form = *Main.ExtensionsForm();
  Select(Form, 1, 0);
  QPlainTextEdit& Memo = *Form.MemoPreview();
  EXPECT_EQ(Memo.toPlainText(), QString::fromLatin1("caf\xE9\nsecond"));
  Memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&Memo, " x");
  Form.SaveButtonClick();
  ASSERT_TRUE(Main.SaveButtonClick());
  // The edited comment is saved as Latin-1 bytes again, with E9 as one byte.
  EXPECT_EQ(ReadWithGiflib(InStart("latin.gif"))[1].Comments, std::vector<std::string>{"caf\xE9\nsecond x"});
}

TEST(HexDump, ElevenBytesMakeOnePaddedRow) {
  gif::TGIFUnknownAppExtension Extension(nullptr);
  auto Block = std::make_unique<gif::TGIFBlock>(11);
  const char* Text = "AB\x01 z9{}\xFFqQ";
  std::memcpy(Block->Data(), Text, 11);
  Extension.Blocks().push_back(std::move(Block));
  const std::vector<std::string> Lines = editor::HexDump(Extension);
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], "Block: 00   Size: 011 bytes");
  EXPECT_EQ(Lines[1], std::string(65, '-'));
  // Eleven bytes take 33 characters and 15 spaces pad the row to room for 16 bytes; in the text
  // column the braces, 0x01 and 0xFF each print as a dot.
  EXPECT_EQ(Lines[2], "41 42 01 20 7A 39 7B 7D FF 71 51 " + std::string(15, ' ') + " AB. z9..\x2EqQ");
  EXPECT_EQ(Lines[3], "");
}

TEST(CommentText, Utf8WhenValidElseLatin1AndBackTheSameWay) {
  struct {
    std::string Bytes;
    bool Latin1;
    QString Text;
  } const Cases[] = {
      {"caf\xC3\xA9", false, QString::fromUtf8("caf\xC3\xA9")},
      {"caf\xE9", true, QString::fromLatin1("caf\xE9")},
      {"plain", false, "plain"},
  };
  for (const auto& C : Cases) {
    // Valid UTF-8, including plain ASCII, is read as UTF-8; only other bytes are taken as Latin-1,
    // and CommentBytes writes the text back the way it was read.
    EXPECT_EQ(editor::Latin1Comment(C.Bytes), C.Latin1) << C.Bytes;
    EXPECT_EQ(editor::CommentText(C.Bytes, C.Latin1), C.Text) << C.Bytes;
    EXPECT_EQ(editor::CommentBytes(C.Text, C.Latin1), C.Bytes) << C.Bytes;
  }
  // A character Latin-1 does not hold is written as UTF-8.
  EXPECT_EQ(editor::CommentBytes(QString::fromUtf8("\xE2\x82\xAC"), true), "\xE2\x82\xAC");
}

}  // namespace
