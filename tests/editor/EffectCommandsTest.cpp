// The Effect menu's transitions under offscreen Qt: each runs from its menu over a run
// of frames, refusals change nothing, the dialogs are made once and keep their boxes,
// and an effect that stops part-way keeps what it wrote.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "editor/Preview.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/forms/FallWallDlg.h"
#include "editor/forms/LinesDlg.h"
#include "editor/forms/MoveApart.h"
#include "editor/forms/RainDFlg.h"
#include "gif/GraphicControlExtension.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

constexpr int Width = 20, Height = 10;

// Each index gives one grey level: 0x40 * Index goes into all three colour bytes, so indexes 0 to
// 3 give levels 0x00, 0x40, 0x80 and 0xC0, four colours that no two frames share.
base::TColor Grey(int Index) {
  const auto Level = static_cast<base::TColor>(0x40 * Index);
  return Level | Level << 8 | Level << 16;
}

// Count frames of 20 x 10, frame i all Grey(i), each with a delay of 30.
void WriteGreyFrames(const std::string& FileName, int Count) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(Width);
  Image.Header().SetScreenHeight(Height);
  // Entry Index of the global table is Grey(Index), and the pixels of frame Index are written as
  // that same index, so frame i reads back as Grey(i) through the global table.
  for (int Index = 0; Index < Count; ++Index) Image.GetGlobalColorMap()->Add(Grey(Index));
  for (int Index = 0; Index < Count; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    // A delay of 30 on each frame lets the first test check that an effect rewrites pixels but
    // keeps each frame's graphic control extension.
    Control->SetDelay(30);
    Frame->Extensions()->Add(std::move(Control));
    Frame->SetBounds(0, 0, Width, Height);
    // Pixels are allocated after SetBounds so that each of the 10 scanlines has room for all 20
    // pixels before the loop below fills them.
    Frame->AllocatePixels();
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) Frame->Scanline(Y)[X] = static_cast<uint8_t>(Index);
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

// The pixel index is looked up through the frame's active colour map, so tests compare colours and
// not indices, whichever table an effect wrote its frame against.
base::TColor ColorAt(gif::TGIFImage& Image, int Frame, int X, int Y) {
  gif::TGIFSubImage* Sub = Image.Frames().SubImages(Frame);
  return Sub->ActiveColorMap()->Colors(Sub->Pixels(X, Y));
}

// A count of Width * Height, 200 here, means the whole frame shows Color; the tests use this to
// tell an untouched or fully replaced frame from a partly drawn one.
int CountOf(gif::TGIFImage& Image, int Frame, base::TColor Color) {
  int Count = 0;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Count += ColorAt(Image, Frame, X, Y) == Color;
  return Count;
}

// The button is found by its object name and clicked, which runs the same slot a user's click
// would, so the dialog accepts, refuses or closes as it would for a user.
void Press(QWidget& Form, const char* Button) { Form.findChild<QPushButton*>(QString::fromLatin1(Button))->click(); }

class EffectCommandsTest : public MainWindowTest {
 public:
  // Each call writes a fresh grey file into the start folder and shows a main window on it, so a
  // loop that calls it again first resets Giffer.
  editor::TGiffer& Open(int Frames) {
    WriteGreyFrames(InStart("grey.gif"), Frames);
    Shown({InStart("grey.gif")});
    return *Giffer;
  }
  // Runs Command, answering its dialog with Answer and then Ok.
  template <class TForm>
  void Run(const char* Command, std::function<void(TForm&)> Answer = {}) {
    // The handler is set up before the action is triggered, because trigger() shows the dialog
    // modally and returns only once the dialog is closed.
    WhenModal<TForm>([Answer](TForm& Form) {
      if (Answer) Answer(Form);
      Press(Form, "OkButton");
    });
    Giffer->Action(Command)->trigger();
  }
};

TEST_F(EffectCommandsTest, EveryEffectRunsFromItsMenuAndThePreviewShowsTheResult) {
  struct Case {
    const char* Name;
    std::function<void(EffectCommandsTest&)> Run;
    // What frame 1 of the project shows afterwards.
    std::function<void(gif::TGIFImage&)> Check;
    int Untouched;  // the first frame after the run
  };
  // With the dialog's boxes left as they start on four frames, Untouched is also the frame whose
  // grey appears in frame 1: Grey(2) for the first three cases and Grey(3) for Lines.
  const Case Cases[] = {
      {"Fallwall1", [](EffectCommandsTest& T) { T.Run<editor::TFallWallForm>("Fallwall1"); },
       [](gif::TGIFImage& P) {
         // Band 5: the target's rows 5-9 slide into rows 0-4.
         EXPECT_EQ(ColorAt(P, 1, 3, 4), Grey(2));
         // Row 5 at column 3 still shows frame 1's own Grey(1), so the slide covers only the band
         // of rows 0 to 4.
         EXPECT_EQ(ColorAt(P, 1, 3, 5), Grey(1));
       },
       2},
      {"Rain1", [](EffectCommandsTest& T) { T.Run<editor::TRainForm>("Rain1"); },
       [](gif::TGIFImage& P) {
         // Frame 1 shows more than 50 of its 200 pixels in the target's grey and frame 0 more than
         // 25 but fewer than frame 1, so the rain thickens from one frame of the run to the next.
         EXPECT_GT(CountOf(P, 1, Grey(2)), 50);
         EXPECT_GT(CountOf(P, 0, Grey(2)), 25);
         EXPECT_LT(CountOf(P, 0, Grey(2)), CountOf(P, 1, Grey(2)));
       },
       2},
      {"Moveapart1", [](EffectCommandsTest& T) { T.Run<editor::TMoveApartForm>("Moveapart1"); },
       [](gif::TGIFImage& P) {
         // A window of 10 columns in the middle.
         EXPECT_EQ(ColorAt(P, 1, 4, 5), Grey(1));
         // Columns 5 to 14, ten in all, show the target's Grey(2) while columns 4 and 15 keep
         // Grey(1).
         EXPECT_EQ(ColorAt(P, 1, 5, 5), Grey(2));
         EXPECT_EQ(ColorAt(P, 1, 14, 5), Grey(2));
         EXPECT_EQ(ColorAt(P, 1, 15, 5), Grey(1));
       },
       2},
      {"Lines1", [](EffectCommandsTest& T) { T.Run<editor::TLinesForm>("Lines1"); },
       [](gif::TGIFImage& P) {
         // The target under the first frame's rows cut 6 pixels shorter from alternate sides.
         EXPECT_EQ(ColorAt(P, 1, 5, 0), Grey(3));
         // At row 0 the line ends between columns 5 and 6; at row 2 it ends between columns 13 and
         // 14 on the other side, where the first frame's Grey(0) now lies to the left.
         EXPECT_EQ(ColorAt(P, 1, 6, 0), Grey(0));
         EXPECT_EQ(ColorAt(P, 1, 13, 2), Grey(0));
         EXPECT_EQ(ColorAt(P, 1, 14, 2), Grey(3));
       },
       3},
  };
  for (const Case& C : Cases) {
    // A new four-frame file for each case keeps one effect's changes from reaching the next case.
    Open(4);
    C.Run(*this);
    gif::TGIFImage& Project = *Giffer->Project().Image();
    C.Check(Project);
    // The frame just after the run keeps all 200 pixels of its own grey, so the effect wrote no
    // further than its run.
    EXPECT_EQ(CountOf(Project, C.Untouched, Grey(C.Untouched)), Width * Height) << C.Name;
    EXPECT_TRUE(Giffer->Project().Modified()) << C.Name;
    for (int Frame = 0; Frame < 4; ++Frame)
      EXPECT_EQ(Project.Frames().SubImages(Frame)->GraphicControlExtension()->Delay(), 30) << C.Name;
    // The preview plays a fresh copy with the new frames.
    gif::TGIFImage& Copy = *Giffer->Preview()->PreviewGif();
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) ASSERT_EQ(ColorAt(Copy, 1, X, Y), ColorAt(Project, 1, X, Y)) << C.Name;
    // Destroying the main window here lets the next Open build a new one on the new file.
    Giffer.reset();
  }
}

TEST_F(EffectCommandsTest, ARunPastTheLastFrameIsRefusedBeforeAnythingChanges) {
  Open(4);
  // The scripted answer presses Ok on the one error box the refusal raises and records its text
  // and caption for the checks below.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  // f + c - 1 = 4 is accepted; 5 is not.
  Run<editor::TRainForm>("Rain1", [](editor::TRainForm& Form) {
    Form.FirstFrame()->setText("2");
    Form.CountFrame()->setText("4");
  });
  ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(editortest::Messages(Dialogs)[0].first, editor::RangeMessage);
  EXPECT_EQ(editortest::Messages(Dialogs)[0].second, "Error!");
  // Nothing is marked modified and each frame keeps all its pixels, so the range is checked before
  // any frame is touched.
  EXPECT_FALSE(Giffer->Project().Modified());
  for (int Frame = 0; Frame < 4; ++Frame)
    EXPECT_EQ(CountOf(*Giffer->Project().Image(), Frame, Grey(Frame)), Width * Height);

  // First frame is not set again: the dialog kept "2", so the run is frames 2 to 4 counted from 1,
  // 2 + 3 - 1 = 4, accepted, and the last frame's Grey(3) rains into frame index 1.
  Run<editor::TRainForm>("Rain1", [](editor::TRainForm& Form) { Form.CountFrame()->setText("3"); });
  EXPECT_TRUE(Giffer->Project().Modified());
  EXPECT_GT(CountOf(*Giffer->Project().Image(), 1, Grey(3)), 0);
}

TEST_F(EffectCommandsTest, TheDialogRefusesCountsThatGiveNoRunAndKeepsItsBoxes) {
  Open(4);
  struct Case {
    const char* Field;
    const char* Text;
    const char* Message;
    const char* Restore;
  };
  // Each case puts one value that gives no run into one box; Restore then puts back a value that
  // passes, so the next case starts from boxes that are all valid.
  const Case Cases[] = {{"FirstFrame", "0", "First frame<1.", "1"},
                        {"CountFrame", "1", "Count of frame<2.", "4"},
                        {"EditCount", "0", "Count of lines<1.", "1"}};
  for (const Case& C : Cases) {
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    WhenModal<editor::TLinesForm>([&](editor::TLinesForm& Form) {
      Form.findChild<editor::TEditN*>(QString::fromLatin1(C.Field))->setText(QString::fromLatin1(C.Text));
      Press(Form, "OkButton");
      // After a refused Ok the dialog is still shown, so a refusal raises its message without
      // closing the form; Cancel then closes it with nothing done.
      EXPECT_TRUE(Form.isVisible()) << C.Field;
      Form.findChild<editor::TEditN*>(QString::fromLatin1(C.Field))->setText(QString::fromLatin1(C.Restore));
      Press(Form, "CancelButton");
    });
    Giffer->Action("Lines1")->trigger();
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
    EXPECT_EQ(editortest::Messages(Dialogs)[0].first, C.Message);
    EXPECT_FALSE(Giffer->Project().Modified());
  }
  // Made once: the same dialog, with the box as it was left.
  editor::TLinesForm* Form = Giffer->Forms().LinesForm.get();
  WhenModal<editor::TLinesForm>([Form](editor::TLinesForm& Shown) {
    EXPECT_EQ(&Shown, Form);
    // "1" is the Restore value the last case put back into EditCount before Cancel.
    EXPECT_EQ(Shown.EditCount()->text(), "1");
    Press(Shown, "CancelButton");
  });
  Giffer->Action("Lines1")->trigger();
}

TEST_F(EffectCommandsTest, FallWallScaleDisablesUnfold) {
  Open(3);
  editor::TFallWallForm& Form = *Giffer->Forms().FallWallForm;
  EXPECT_EQ(Form.FallCB()->count(), 4);
  EXPECT_EQ(Form.FallCB()->itemText(1), "Down to  Up");
  // Checking Scale disables Unfold, so the two choices cannot both take effect.
  Form.ScaleCB()->setChecked(true);
  EXPECT_FALSE(Form.Unfold()->isEnabled());
  // setChecked still checks a disabled box from code, yet Mode() stays fmScale, so Scale wins over
  // a checked Unfold.
  Form.Unfold()->setChecked(true);
  EXPECT_EQ(Form.Mode(), editor::fmScale);
  // Unchecking Scale enables Unfold again and the Unfold check set above now decides the mode.
  Form.ScaleCB()->setChecked(false);
  EXPECT_TRUE(Form.Unfold()->isEnabled());
  EXPECT_EQ(Form.Mode(), editor::fmUnfold);
}

TEST_F(EffectCommandsTest, AnEffectThatStopsPartWayKeepsTheFramesItWrote) {
  Open(4);
  // An empty frame in the middle of the run.
  gif::TGIFImage& Project = *Giffer->Project().Image();
  // The new frame has no bounds and no pixels; Move(4, 2) puts it at index 2, giving Grey(0),
  // Grey(1), empty, Grey(2), Grey(3).
  Project.Frames().Add(std::make_unique<gif::TGIFSubImage>(&Project));
  Project.Frames().Move(4, 2);
  // Rebind makes the preview and the open forms pick up the frame list changed directly on the
  // image.
  Giffer->Preview()->Rebind();
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Run<editor::TMoveApartForm>("Moveapart1", [](editor::TMoveApartForm& Form) {
    // Count 5 from first frame 1 covers all five frames, making index 4, the Grey(3) frame, the
    // target, so the run meets the empty frame, 3 counted from 1, before it gets there.
    Form.CountFrame()->setText("5");
    Form.DiminishButton()->setChecked(true);
  });
  ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(editortest::Messages(Dialogs)[0].first, "Frame 3 is empty");
  // Frame 0 took the whole target, frame 1 its band; the rest is as it was.
  EXPECT_EQ(CountOf(Project, 0, Grey(3)), Width * Height);
  EXPECT_EQ(ColorAt(*Giffer->Preview()->PreviewGif(), 0, 0, 0), Grey(3));
  EXPECT_GT(CountOf(Project, 1, Grey(3)), 0);
  EXPECT_EQ(CountOf(Project, 4, Grey(3)), Width * Height);
  EXPECT_TRUE(Giffer->Project().Modified());
}

TEST_F(EffectCommandsTest, AnEffectStoppedBeforeItsFirstFrameLeavesTheProjectUnmodified) {
  Open(4);
  // The run's target has no picture, so nothing is drawn.
  gif::TGIFImage& Project = *Giffer->Project().Image();
  // The empty frame goes at index 4, so with count 5 it is the run's target and nothing can be
  // drawn from it.
  Project.Frames().Add(std::make_unique<gif::TGIFSubImage>(&Project));
  Giffer->Preview()->Rebind();
  // Adding a frame straight to the image does not mark the project modified, so the check after
  // the refused run means something.
  ASSERT_FALSE(Giffer->Project().Modified());
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Run<editor::TFallWallForm>("Fallwall1", [](editor::TFallWallForm& Form) { Form.CountFrame()->setText("5"); });
  ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
  EXPECT_EQ(editortest::Messages(Dialogs)[0].first, "Frame 5 is empty");
  EXPECT_FALSE(Giffer->Project().Modified());
  for (int Frame = 0; Frame < 4; ++Frame) EXPECT_EQ(CountOf(Project, Frame, Grey(Frame)), Width * Height);
}

}  // namespace
