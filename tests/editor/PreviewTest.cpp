// The preview window under offscreen Qt: stepping through the frames, adding and
// deleting, the play options as draw flags, the frame option dialog, and closing the
// editor while the preview plays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/Preview.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/forms/FrameOption.h"
#include "gif/PainterClock.h"
#include "platform/ui/BitmapImage.h"
#include "platform/ui/WindowCanvas.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

// The grey of frame Index: the same in either byte order of a colour.
QRgb GreyOf(int Index) {
  // Steps of 0x40 keep neighbouring frames far apart. Index 2 gives 0x80, so qRgb(128, 128, 128).
  const int Level = 0x40 * Index;
  return qRgb(Level, Level, Level);
}

// A GIF of Count frames of Width by Height, frame i filled with GreyOf(i).
void WriteGreyFrames(const std::string& FileName, int Count, int Width = 6, int Height = 4) {
  // The logical screen is set to the same Width by Height as every frame, so each frame covers the
  // whole picture at offset 0,0.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(static_cast<uint16_t>(Width));
  Image.Header().SetScreenHeight(static_cast<uint16_t>(Height));
  for (int Index = 0; Index < Count; ++Index) {
    // Entry Index of the global colour map gets the grey Level in all three bytes. For example,
    // Index 1 adds 0x404040, so pixel value 1 reads back as GreyOf(1).
    const auto Level = static_cast<base::TColor>(0x40 * Index);
    // The map is filled in frame order, so colour-map index i and frame number i name the same
    // grey.
    Image.GetGlobalColorMap()->Add(Level | Level << 8 | Level << 16);
  }
  for (int Index = 0; Index < Count; ++Index) {
    // Each frame is made with the image it belongs to, and is only added to the frame list once
    // its pixels are written.
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->SetBounds(0, 0, static_cast<uint16_t>(Width), static_cast<uint16_t>(Height));
    // Bounds are set before the pixels are allocated, and both happen before any Scanline is
    // written.
    Frame->AllocatePixels();
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) Frame->Scanline(Y)[X] = static_cast<uint8_t>(Index);
    Image.Frames().Add(std::move(Frame));
  }
  // The file goes to disk so the editor opens it the same way it opens a user's file.
  Image.SaveToFile(FileName);
}

// Time that moves only when the painter waits; every pump may run a test's action.
class TStepClock : public gif::TPainterClock {
 public:
  // Time here is virtual: it is whatever Now has been advanced to by the waits and sleeps below.
  int64_t Milliseconds() override { return Now; }
  // Nothing ever blocks. Each wait advances Now by its timeout and reports a timeout, so the event
  // is treated as never signalled.
  base::TWaitResult WaitFor(base::TEvent&, int64_t TimeoutMs) override {
    // A zero or negative timeout still moves time by 1 ms, so a loop that waits for time to pass
    // always gets somewhere.
    Now += TimeoutMs > 0 ? TimeoutMs : 1;
    return base::wrTimeout;
  }
  // Sleep follows the same rule as WaitFor: at least 1 ms per call.
  void Sleep(int64_t Ms) override { Now += Ms > 0 ? Ms : 1; }
  // Each pump is counted first, so OnPump sees 1 on the first pump. This lets a test act at a
  // chosen point in the play.
  bool ProcessMessages() override {
    ++Pumps;
    if (OnPump) OnPump(Pumps);
    // The result is true on every pump.
    return true;
  }
  // Virtual milliseconds, starting at 0.
  int64_t Now = 0;
  int Pumps = 0;
  // An optional hook called with the pump count on each pump. Tests use it to sample the preview
  // or to stop or close mid-play.
  std::function<void(int)> OnPump;
};

// Adds opening a project of grey frames, and reading the grey the still picture shows, to the
// main-window fixture.
class PreviewTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // The painter clock and the library's play speed are global. A test's TStepClock lives on its
    // stack and one test writes 5000 as the speed, so both are put back before the next test runs.
    gif::SetPainterClock(nullptr);
    gif::GIFLibraryDefaults().PlaySpeed = 100;
    MainWindowTest::TearDown();
  }
  // The editor with a project of Count grey frames.
  editor::TGifPreview& Open(int Count) {
    // The file is written into the start folder, then opened through the base fixture's Shown.
    // That overload is still reachable because the using declaration below undoes the hiding
    // caused by the static Shown in this class.
    WriteGreyFrames(InStart("grey.gif"), Count);
    editor::TGiffer& Giffer = Shown({"grey.gif"});
    // EXPECT rather than ASSERT, because a function that returns a reference cannot return early
    // on failure.
    EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), Count);
    return *Giffer.Preview();
  }
  // The grey the still picture shows.
  static QRgb Shown(editor::TGifPreview& Preview) {
    const QImage& Image = Preview.FrameImage()->Shown();
    // Alpha is forced to 0xFF to match qRgb's opaque values whatever the image format. A null
    // image gives 0, which never equals GreyOf(0) (0xFF000000), so a missing picture never passes
    // as frame 0.
    return Image.isNull() ? 0 : Image.pixel(0, 0) | 0xFF000000;
  }
  using MainWindowTest::Shown;
};

// One click on Next or Prev from frame Start, and the frame index Expected afterwards.
struct StepCase {
  int Start;
  bool Next;
  int Expected;
};

TEST_F(PreviewTest, NextAndPreviousStepWithWrapAround) {
  editor::TGifPreview& Preview = Open(3);
  // {2, true, 0} and {0, false, 2} cover the wrap at each end. {-4, false, 2} starts outside the
  // frames and still lands on the last of the three.
  const StepCase Cases[] = {{0, true, 1}, {1, true, 2}, {2, true, 0}, {2, false, 1}, {0, false, 2}, {-4, false, 2}};
  for (const StepCase& Case : Cases) {
    Giffer->Project().SetFrameIndex(Case.Start);
    Preview.Button(Case.Next ? "NextFrameButton" : "PrevFrameButton")->click();
    EXPECT_EQ(Giffer->Project().FrameIndex(), Case.Expected) << Case.Start;
    EXPECT_EQ(Preview.FrameList()->currentIndex(), Case.Expected) << Case.Start;
    EXPECT_EQ(Shown(Preview), GreyOf(Case.Expected)) << Case.Start;
    // The status text is one-based and begins with a space: index 2 shows " Frame 3 of 3".
    EXPECT_EQ(Giffer->StatusPanel(1)->text().toStdString(), " Frame " + std::to_string(Case.Expected + 1) + " of 3");
  }
}

TEST_F(PreviewTest, ShowCurrentFrameKeepsTheIndexInsideTheFrames) {
  editor::TGifPreview& Preview = Open(3);
  // 7 is pulled back to the last index 2, -3 is raised to 0, and 1 stays as it is.
  for (const auto& [Index, Expected] : {std::pair{7, 2}, {-3, 0}, {1, 1}}) {
    Giffer->Project().SetFrameIndex(Index);
    Preview.ShowCurrentFrame();
    EXPECT_EQ(Giffer->Project().FrameIndex(), Expected);
    EXPECT_EQ(Shown(Preview), GreyOf(Expected));
  }
}

TEST_F(PreviewTest, TheFrameListJumpsToAFrame) {
  editor::TGifPreview& Preview = Open(3);
  ASSERT_EQ(Preview.FrameList()->count(), 3);
  // List items are one-based, so the third frame, at index 2, reads "3".
  EXPECT_EQ(Preview.FrameList()->itemText(2), "3");
  Preview.FrameList()->setCurrentIndex(2);
  // The change handler is called directly after the index is set.
  Preview.FrameListChange();
  EXPECT_EQ(Giffer->Project().FrameIndex(), 2);
  EXPECT_EQ(Shown(Preview), GreyOf(2));
}

TEST_F(PreviewTest, AddAppendsACopyOfTheLastFrame) {
  editor::TGifPreview& Preview = Open(2);
  // Opening a file leaves the project unmodified, so the later check shows that Add alone set the
  // flag.
  EXPECT_FALSE(Giffer->Project().Modified());
  Preview.Button("AddButton")->click();
  ASSERT_EQ(Giffer->Project().Image()->Frames().Count(), 3);
  // The two frames become three, and the new one at index 2 is made current.
  EXPECT_EQ(Giffer->Project().FrameIndex(), 2);
  EXPECT_EQ(Preview.FrameList()->count(), 3);
  EXPECT_EQ(Preview.FrameList()->currentIndex(), 2);
  // The preview's own copy of the GIF is rebuilt with the new frame too.
  EXPECT_EQ(Preview.PreviewGif()->Frames().Count(), 3);
  // The new frame shows GreyOf(1) because it copies the last frame, not frame 0.
  EXPECT_EQ(Shown(Preview), GreyOf(1));
  EXPECT_TRUE(Giffer->Project().Modified());
}

// Left lists the greys of the frames that should remain, in order. Expected is the frame index
// afterwards.
struct DeleteCase {
  int Count;
  int Index;
  std::vector<QRgb> Left;
  int Expected;
};

TEST_F(PreviewTest, DeleteRemovesTheCurrentFrameAndStepsOn) {
  // Traces: deleting index 1 of 4 leaves greys 0, 2, 3 and moves to index 2. Deleting index 3
  // wraps to 0. Deleting index 0 of 2 leaves grey 1 at index 0.
  const DeleteCase Cases[] = {{4, 1, {GreyOf(0), GreyOf(2), GreyOf(3)}, 2},
                              {4, 3, {GreyOf(0), GreyOf(1), GreyOf(2)}, 0},
                              {2, 0, {GreyOf(1)}, 0}};
  for (const DeleteCase& Case : Cases) {
    editor::TGifPreview& Preview = Open(Case.Count);
    // The one confirmation question is answered with OK.
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Giffer->Project().SetFrameIndex(Case.Index);
    Preview.Button("DelButton")->click();
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
    EXPECT_EQ(editortest::Messages(Dialogs)[0].first, "Are you sure that you want delete this frame?");
    EXPECT_EQ(editortest::Messages(Dialogs)[0].second, "Warning");
    gif::TGIFImage& Project = *Giffer->Project().Image();
    ASSERT_EQ(Project.Frames().Count(), static_cast<int>(Case.Left.size()));
    EXPECT_EQ(Giffer->Project().FrameIndex(), Case.Expected) << Case.Index;
    EXPECT_EQ(Shown(Preview), Case.Left[static_cast<size_t>(Case.Expected)]) << Case.Index;
    for (size_t Index = 0; Index < Case.Left.size(); ++Index) {
      // Each remaining frame's own bitmap is read, so the project's frames are checked, not only
      // the preview.
      const QImage Frame = ui::BitmapToQImage(*Project.Frames().SubImages(static_cast<int>(Index))->GetBitmap());
      EXPECT_EQ(Frame.pixel(0, 0) | 0xFF000000, Case.Left[Index]) << Case.Index;
    }
    EXPECT_EQ(Preview.FrameList()->count(), static_cast<int>(Case.Left.size()));
    EXPECT_TRUE(Giffer->Project().Modified());
    // Giffer is reset so the next case's Open starts from a fresh editor.
    Giffer.reset();
  }
}

TEST_F(PreviewTest, DeleteShowsTheFrameAfterTheOneThatMovedUp) {
  editor::TGifPreview& Preview = Open(4);
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk), uitest::Press(ui::mrOk)});
  Giffer->Project().SetFrameIndex(1);
  Preview.Button("DelButton")->click();
  // After the delete the frames are greys 0, 2, 3. Index 2 shows GreyOf(3): the step goes past
  // grey 2, which has moved up into slot 1.
  EXPECT_EQ(Giffer->Project().FrameIndex(), 2);
  EXPECT_EQ(Shown(Preview), GreyOf(3));
  Preview.Button("DelButton")->click();
  // Deleting index 2 of [0, 2, 3] leaves [0, 2]. Index 2 is now past the end, so it wraps to 0.
  EXPECT_EQ(Giffer->Project().FrameIndex(), 0);
  EXPECT_EQ(Shown(Preview), GreyOf(0));
}

TEST_F(PreviewTest, ACancelledDeleteKeepsEveryFrame) {
  editor::TGifPreview& Preview = Open(3);
  // Cancel on the confirmation must leave the frame count and the modified flag as they were.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrCancel)});
  Preview.Button("DelButton")->click();
  EXPECT_EQ(Giffer->Project().Image()->Frames().Count(), 3);
  EXPECT_FALSE(Giffer->Project().Modified());
}

TEST_F(PreviewTest, DeletingTheOnlyFrameLeavesAnEmptyProjectThatTakesANewFrame) {
  editor::TGifPreview& Preview = Open(2);
  // Three answers are scripted but only two are used, which is how the third click is shown to ask
  // nothing.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk), uitest::Press(ui::mrOk), uitest::Press(ui::mrOk)});
  Preview.Button("DelButton")->click();
  Preview.Button("DelButton")->click();
  EXPECT_EQ(Giffer->Project().Image()->Frames().Count(), 0);
  // With no frames left, the index rests at 0, the list is empty and the status panel is blank.
  EXPECT_EQ(Giffer->Project().FrameIndex(), 0);
  EXPECT_EQ(Preview.FrameList()->count(), 0);
  EXPECT_EQ(Giffer->StatusPanel(1)->text(), "");
  // Nothing left to delete: no question, no change.
  Preview.Button("DelButton")->click();
  EXPECT_EQ(editortest::Messages(Dialogs).size(), 2u);
  // Stepping and stopping on an empty project still leave the index at 0.
  for (const char* Name : {"NextFrameButton", "PrevFrameButton", "StopGif"}) Preview.Button(Name)->click();
  EXPECT_EQ(Giffer->Project().FrameIndex(), 0);
  // On an empty project, Add makes a fresh 10 by 10 frame instead of copying one.
  Preview.Button("AddButton")->click();
  ASSERT_EQ(Giffer->Project().Image()->Frames().Count(), 1);
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(0)->Width(), 10);
  EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(0)->Height(), 10);
  EXPECT_EQ(Preview.FrameList()->count(), 1);
}

TEST_F(PreviewTest, PlayOptionsBecomeTheDrawFlags) {
  editor::TGifPreview& Preview = Open(2);
  // 0x065A is the flag set for the default options. Each case below differs from it by one option,
  // and RunGif adds 0x4 (0x065E) until Stop takes it away.
  EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), 0x065A);
  Preview.Button("RunGif")->click();
  EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), 0x065E);
  Preview.Button("StopGif")->click();
  EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), 0x065A);
  struct Case {
    const char* Box;
    bool On;
    gif::TGIFDrawFlags Flags;
  };
  // For example, unchecking CBLoop gives 0x064A, which is 0x10 less. CBBuffered on alone leaves
  // 0x065A unchanged.
  const Case Cases[] = {{"CBLoop", false, 0x064A},   {"CBTransparent", false, 0x0658}, {"CBDither", false, 0x045A},
                        {"CBAutoDither", false, 0x025A}, {"CBTile", true, 0x075A},     {"CBThreaded", true, 0x065B},
                        {"CBBuffered", true, 0x065A}};
  for (const Case& Each : Cases) {
    Preview.Option(Each.Box)->setChecked(Each.On);
    // The options are read into the flags only when ApplyDrawOptions runs.
    Preview.ApplyDrawOptions();
    EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), Each.Flags) << Each.Box;
    // Each box is put back afterwards, so every case is measured against the same base.
    Preview.Option(Each.Box)->setChecked(!Each.On);
  }
  // Only thread and buffer together draw through the image's own bitmap.
  Preview.Option("CBThreaded")->setChecked(true);
  Preview.Option("CBBuffered")->setChecked(true);
  Preview.ApplyDrawOptions();
  // Compared with threading alone (0x065B), adding buffering takes away 0x40: 0x065B becomes
  // 0x061B.
  EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), 0x061B);
}

TEST_F(PreviewTest, ACopyMadeAgainKeepsThePlayOptions) {
  editor::TGifPreview& Preview = Open(2);
  // Nothing calls ApplyDrawOptions here. The copy rebuilt by Add must pick up the unchecked loop
  // box on its own, giving 0x064A.
  Preview.Option("CBLoop")->setChecked(false);
  Preview.Button("AddButton")->click();
  EXPECT_EQ(Preview.PreviewGif()->DrawFlags(), 0x064A);
}

TEST_F(PreviewTest, TheSpeedReachesTheDefaultsUnclampedAndTheCopyClamped) {
  editor::TGifPreview& Preview = Open(2);
  // 5000 is stored as given in the global defaults, while the preview's copy is held to 1000.
  Preview.SpeedEdit()->setValue(5000);
  EXPECT_EQ(gif::GIFLibraryDefaults().PlaySpeed, 5000);
  EXPECT_EQ(Preview.PreviewGif()->PlaySpeed(), 1000);
  Preview.SpeedEdit()->setValue(50);
  // A value inside the range, such as 50, passes to the copy unchanged.
  EXPECT_EQ(Preview.PreviewGif()->PlaySpeed(), 50);
}

TEST_F(PreviewTest, ThePlayShowsItsFramesOnThePreview) {
  TStepClock Clock;
  editor::TGifPreview& Preview = Open(3);
  // The virtual clock is installed only after the project is open, so it drives just the play
  // started below.
  gif::SetPainterClock(&Clock);
  std::vector<QRgb> Seen;
  // Each pump samples the playing picture and records a grey only when it differs from the last
  // one recorded. Repeated paints of one frame therefore count once.
  Clock.OnPump = [&](int) {
    const QImage& Image = Preview.PreviewImage()->Shown();
    if (!Image.isNull()) {
      const QRgb Pixel = Image.pixel(0, 0) | 0xFF000000;
      const bool Frame = Pixel == GreyOf(0) || Pixel == GreyOf(1) || Pixel == GreyOf(2);
      if (Frame && (Seen.empty() || Seen.back() != Pixel)) Seen.push_back(Pixel);
    }
    // Stop is clicked from inside a pump once four frames are seen, which ends the play.
    if (Seen.size() >= 4) Preview.Button("StopGif")->click();
  };
  Preview.Button("RunGif")->click();
  // The play runs while the posted work is processed here, and the pumps fire during it.
  editortest::RunPosted();
  ASSERT_GE(Seen.size(), 4u);
  // The sequence 0, 1, 2, 0 shows the play wrapping back to the first frame after the last.
  EXPECT_EQ((std::vector<QRgb>(Seen.begin(), Seen.begin() + 4)),
            (std::vector<QRgb>{GreyOf(0), GreyOf(1), GreyOf(2), GreyOf(0)}));
  // Once stopped, the playing picture is hidden again.
  EXPECT_TRUE(Preview.PreviewImage()->isHidden());
}

TEST_F(PreviewTest, ClosingTheEditorWhileItPlaysEndsThePlay) {
  TStepClock Clock;
  editor::TGifPreview& Preview = Open(3);
  gif::SetPainterClock(&Clock);
  bool Closed = false;
  Clock.OnPump = [&](int Pumps) {
    // The editor is closed from inside the third pump, in the middle of the play.
    if (Pumps == 3) Closed = Giffer->close();
  };
  Preview.Button("RunGif")->click();
  editortest::RunPosted();
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(Giffer->isVisible());
  // Closing drops the project image and the preview's copy.
  EXPECT_EQ(Giffer->Project().Image(), nullptr);
  EXPECT_EQ(Preview.PreviewGif(), nullptr);
  // The play ended with the close rather than going on pumping.
  EXPECT_LT(Clock.Pumps, 100);
}

// The four texts typed into the dialog, and the one message expected back.
struct OptionCase {
  const char* Name;
  QString Width, Height, Left, Top;
  std::string Message;
};

TEST_F(PreviewTest, TheFrameOptionDialogChangesNothingUntilAllFourBoxesAreGood) {
  // The upper limits subtract the size from 65535: with height 4, Top may be at most 65531, and
  // with width 1000, Left may be at most 64535.
  const OptionCase Cases[] = {{"empty", "", "4", "0", "0", "'' is not a valid integer value"},
                              {"overflow", "6", "99999999999", "0", "0", "'99999999999' is not a valid integer value"},
                              {"zero width", "0", "4", "0", "0", "Frame width<1."},
                              {"huge height", "6", "70000", "0", "0", "Frame height>65535."},
                              {"negative left", "6", "4", "-1", "0", "Left position<0."},
                              {"top too far", "6", "4", "0", "65536", "Top position>65531."},
                              // 65000 + 1000 must not wrap to a 464-pixel screen.
                              {"right edge too far", "1000", "4", "65000", "0", "Left position>64535."},
                              {"bottom edge too far", "6", "1000", "0", "64536", "Top position>64535."}};
  for (const OptionCase& Case : Cases) {
    editor::TGifPreview& Preview = Open(2);
    // The single OK answers the error message raised by the bad value.
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    bool StayedOpen = false;
    WhenModal<editor::TOptionForm>([&](editor::TOptionForm& Form) {
      Form.EditWidth()->setText(Case.Width);
      Form.EditHeight()->setText(Case.Height);
      Form.LeftEdit()->setText(Case.Left);
      Form.TopEdit()->setText(Case.Top);
      Form.findChild<QPushButton*>("OkButton")->click();
      // Read before Cancel: a bad value must keep the dialog open after OK.
      StayedOpen = Form.isVisible();
      // Cancel closes the dialog so that the click that opened it returns.
      Form.findChild<QPushButton*>("CancelButton")->click();
    });
    Preview.Button("OptionButton")->click();
    EXPECT_TRUE(StayedOpen) << Case.Name;
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u) << Case.Name;
    EXPECT_EQ(editortest::Messages(Dialogs)[0].first, Case.Message) << Case.Name;
    const gif::TGIFSubImage& Frame = *Giffer->Project().Image()->Frames().SubImages(0);
    // Frame 0 keeps the 6 by 4 size at 0,0 that it was written with.
    EXPECT_EQ(std::vector<int>({Frame.Width(), Frame.Height(), Frame.Left(), Frame.Top()}),
              std::vector<int>({6, 4, 0, 0}))
        << Case.Name;
    EXPECT_FALSE(Giffer->Project().Modified()) << Case.Name;
    Giffer.reset();
  }
}

TEST_F(PreviewTest, TheFrameOptionDialogSetsSizeAndPosition) {
  editor::TGifPreview& Preview = Open(3);
  Giffer->Project().SetFrameIndex(1);
  std::vector<QString> Offered;
  WhenModal<editor::TOptionForm>([&](editor::TOptionForm& Form) {
    // The boxes are read before any are changed, so Offered shows what the dialog proposes for the
    // current frame.
    Offered = {Form.EditWidth()->text(), Form.EditHeight()->text(), Form.LeftEdit()->text(), Form.TopEdit()->text()};
    EXPECT_EQ(Form.windowTitle(), "Option of frame");
    Form.EditWidth()->setText("3");
    Form.EditHeight()->setText("2");
    Form.LeftEdit()->setText("1");
    Form.TopEdit()->setText("2");
    Form.findChild<QPushButton*>("OkButton")->click();
  });
  // The main window's menu action opens the same dialog as the preview's Option button.
  Giffer->Action("Frameoption1")->trigger();
  EXPECT_EQ(Offered, (std::vector<QString>{"6", "4", "0", "0"}));
  const gif::TGIFSubImage& Frame = *Giffer->Project().Image()->Frames().SubImages(1);
  EXPECT_EQ(std::vector<int>({Frame.Width(), Frame.Height(), Frame.Left(), Frame.Top()}),
            std::vector<int>({3, 2, 1, 2}));
  // The top-left pixel still shows frame 1's grey, now on a 3 by 2 picture.
  EXPECT_EQ(Shown(Preview), GreyOf(1));
  EXPECT_EQ(Preview.FrameImage()->Shown().size(), QSize(3, 2));
  EXPECT_TRUE(Giffer->Project().Modified());
}

TEST_F(PreviewTest, AFrameAtTheFarEdgeMovesBackAndGrowsInOneGo) {
  editor::TGifPreview& Preview = Open(2);
  // Left 60000 plus a width of 6000 would give 66000, past 65535.
  Giffer->Project().Image()->Frames().SubImages(0)->SetLeft(60000);
  WhenModal<editor::TOptionForm>([&](editor::TOptionForm& Form) {
    Form.EditWidth()->setText("6000");
    // Width and Left change together. Checking the new width against the old left of 60000 would
    // fail, but against the new left of 100 it fits (6100).
    Form.LeftEdit()->setText("100");
    Form.findChild<QPushButton*>("OkButton")->click();
  });
  Preview.Button("OptionButton")->click();
  const gif::TGIFSubImage& Frame = *Giffer->Project().Image()->Frames().SubImages(0);
  EXPECT_EQ(std::vector<int>({Frame.Width(), Frame.Height(), Frame.Left(), Frame.Top()}),
            std::vector<int>({6000, 4, 100, 0}));
}

TEST_F(PreviewTest, TheMainWindowsFrameCommandsReachThePreview) {
  editor::TGifPreview& Preview = Open(2);
  for (const char* Name : {"Addframe1", "Delete1", "Frameoption1", "EditFrame"})
    EXPECT_TRUE(Giffer->Action(Name)->isEnabled()) << Name;
  EXPECT_TRUE(Preview.Button("EditButton")->isEnabled());
  Giffer->Action("Addframe1")->trigger();
  EXPECT_EQ(Giffer->Project().Image()->Frames().Count(), 3);
  // The confirmation asked by Delete1 is answered with OK.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  Giffer->Action("Delete1")->trigger();
  EXPECT_EQ(Giffer->Project().Image()->Frames().Count(), 2);
}

TEST_F(PreviewTest, WithoutAProjectTheToolsAreOff) {
  // Opening the editor with no file gives a window with no project.
  editor::TGiffer& Giffer = Shown();
  for (const char* Name :
       {"StopGif", "RunGif", "NextFrameButton", "AddButton", "DelButton", "OptionButton", "EditButton"})
    EXPECT_FALSE(Giffer.Preview()->Button(Name)->isEnabled()) << Name;
  EXPECT_EQ(Giffer.Preview()->PreviewGif(), nullptr);
  // The frame list is drawn flat while there is nothing to list.
  EXPECT_TRUE(Giffer.Preview()->FrameList()->Flat());
}

}  // namespace

namespace {

TEST_F(PreviewTest, OnlyStretchOrTileStretchThePictureOverItsAlignedPlace) {
  editor::TGifPreview& Preview = Open(2);
  // Shows the picture, applies the current options and lets the posted work run before reading one
  // corner, forced opaque. The width check confirms the picture is wider than the 6-pixel frame,
  // so the far corner lies outside the frame.
  auto Corner = [&Preview](bool FarCorner) {
    Preview.PreviewImage()->show();
    Preview.ApplyDrawOptions();
    editortest::RunPosted();
    const QImage& Image = Preview.PreviewImage()->Shown();
    EXPECT_GT(Image.width(), 6);
    return FarCorner ? Image.pixel(Image.width() - 1, Image.height() - 1) | 0xFF000000 : Image.pixel(0, 0) | 0xFF000000;
  };
  Preview.Option("CBStretch")->setChecked(true);
  // Stretched, the frame's grey reaches the far corner.
  EXPECT_EQ(Corner(true), GreyOf(0));
  // The picture keeps its place filling the client, but the frame is drawn at its size.
  Preview.Option("CBStretch")->setChecked(false);
  // Without stretch the far corner is white background, while the near corner still holds the
  // frame.
  EXPECT_EQ(Corner(true), qRgb(255, 255, 255));
  EXPECT_EQ(Corner(false), GreyOf(0));
  Preview.Option("CBTile")->setChecked(true);
  // Tiling repeats the frame until it reaches the far corner.
  EXPECT_EQ(Corner(true), GreyOf(0));
}

}  // namespace

namespace {

TEST_F(PreviewTest, ABufferedPlayWithTheCanvasCheckRunsToItsEndOnAWindowCanvas) {
  TStepClock Clock;
  // The virtual clock is set before anything plays, so the two-unit delays pass without real
  // waiting.
  gif::SetPainterClock(&Clock);
  WriteGreyFrames(InStart("grey.gif"), 3);
  // A plain image loaded from the file, drawn with no editor or preview involved.
  gif::TGIFImage Image;
  Image.LoadFromFile(InStart("grey.gif"));
  // Disposal to the background paints through the work bitmap, where the check is.
  for (int Index = 0; Index < Image.Frames().Count(); ++Index) {
    gif::TGIFSubImage* Frame = Image.Frames().SubImages(Index);
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame);
    Control->SetDisposal(gif::fdBackground);
    // Every frame gets its own control extension, giving each one the same disposal and delay.
    Control->SetDelay(2);
    Frame->Extensions()->Add(std::move(Control));
  }
  // A 6 by 4 surface, the same size as the frames.
  ui::TWindowCanvas Window;
  Window.Surface().SetWidth(6);
  Window.Surface().SetHeight(4);
  int Painted = 0;
  bool Ended = false;
  // These handlers count the frames painted and note the end of the play.
  Image.OnAfterFramePaint = [&Painted](base::TObject*) { ++Painted; };
  Image.OnPlayEnd = [&Ended](base::TObject*) { Ended = true; };
  // Only animation and the canvas check are set, and Draw is expected to return after the play has
  // ended.
  Image.SetDrawFlags(gif::dfAnimate | gif::dfCheckCanvas);
  Image.Draw(Window.Canvas(), base::Rect(0, 0, 6, 4));
  // Three frames, three paints, and then the play-end event fires.
  EXPECT_EQ(Painted, 3);
  EXPECT_TRUE(Ended);
}

}  // namespace

namespace {

TEST_F(PreviewTest, AFrameWithoutATableShowsBlackBeforeAndAfterASave) {
  // no-table.gif has no colour table at all; frame 1 of local-then-none.gif has none to
  // use (frame 0 has a local one): each shows black, the table it is saved with.
  TScriptedDialogs NoDialogs;
  for (const std::string Name : {"no-table.gif", "local-then-none.gif"}) {
    SCOPED_TRACE(Name);
    // The test files come from the folder named by ANIMORA_TEST_DATA. They are copied into the
    // start folder so the save below writes over the copy.
    const char* Data = std::getenv("ANIMORA_TEST_DATA");
    ASSERT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
    std::filesystem::copy_file(std::filesystem::path(Data) / "gif" / Name, InStart(Name),
                               std::filesystem::copy_options::overwrite_existing);
    for (const bool AfterSave : {false, true}) {
      SCOPED_TRACE(AfterSave ? "after the save" : "before the save");
      // The second pass reopens the file that the first pass saved.
      editor::TGiffer& Main = Shown({Name});
      ASSERT_NE(Main.Project().Image(), nullptr);
      editor::TGifPreview& Preview = *Main.Preview();
      // The last frame is checked, which is the one with no table of its own in
      // local-then-none.gif.
      const int LastIndex = Main.Project().FrameCount() - 1;
      const gif::TGIFSubImage& Last = *Main.Project().Frame(LastIndex);
      Main.Project().SetFrameIndex(LastIndex);
      Preview.ShowCurrentFrame();
      const QImage Image = Preview.FrameImage()->Shown();
      ASSERT_EQ(Image.width(), Last.Width());
      ASSERT_EQ(Image.height(), Last.Height());
      for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
          // Every pixel, forced opaque, must be black.
          ASSERT_EQ(Image.pixel(X, Y) | 0xFF000000, qRgb(0, 0, 0)) << X << "," << Y;
        }
      }
      if (!AfterSave) {
        // Saving happens only in the first pass, and must succeed for the second pass to mean
        // anything.
        ASSERT_TRUE(Main.SaveButtonClick());
      }
      // The editor is reset before the same file is opened again.
      Giffer.reset();
    }
  }
}

}  // namespace

// Nothing in the tool row or the speed row is squeezed below what its text needs, nor
// drawn over its neighbour, and the frame-number box shows its two digits whole.
TEST_F(PreviewTest, TheFrameNumberAndTheSpeedShowTheirTextsWhole) {
  // Thirteen frames, stepped forward 11 times from 0, leave index 11, so the list shows the two
  // digits "12".
  editor::TGifPreview& Preview = Open(13);
  for (int Step = 0; Step < 11; ++Step) Preview.Button("NextFrameButton")->click();
  editortest::RunPosted();
  auto ExpectRowWhole = [&Preview](std::vector<const char*> Names) {
    for (size_t Index = 0; Index < Names.size(); ++Index) {
      const QWidget* Widget = Preview.findChild<QWidget*>(Names[Index]);
      ASSERT_NE(Widget, nullptr) << Names[Index];
      // A widget passes if it is at least as wide as the smaller of its minimum hint and its size
      // hint.
      EXPECT_GE(Widget->width(), std::min(Widget->minimumSizeHint().width(), Widget->sizeHint().width())) << Names[Index];
      EXPECT_GE(Widget->height(), Widget->minimumSizeHint().height()) << Names[Index];
      if (Index > 0) {
        // Each widget's left edge must lie right of its left neighbour's right edge, so the row
        // keeps its order and nothing overlaps.
        EXPECT_LT(Preview.findChild<QWidget*>(Names[Index - 1])->geometry().right(), Widget->x()) << Names[Index];
      }
    }
  };
  ExpectRowWhole({"FrameList", "PrevFrameButton", "NextFrameButton", "RunGif", "StopGif", "AddButton", "EditButton",
                  "DelButton", "OptionButton"});
  // The digits' ink, dark on the box's light face, left of its button.
  editor::TComboBox97& Box = *Preview.FrameList();
  ASSERT_EQ(Box.currentText(), "12");
  const QImage Drawn = Box.grab().toImage();
  // First and Last start outside the image, so they stay unset only if no dark pixel is found.
  int First = Drawn.width(), Last = -1;
  // Only the columns left of the drop-down button are scanned. A column counts as ink if any pixel
  // in it has a grey below 96.
  for (int X = 0; X < Drawn.width() - Box.ButtonWidth(); ++X)
    for (int Y = 0; Y < Drawn.height(); ++Y)
      if (qGray(Drawn.pixel(X, Y)) < 96) {
        First = std::min(First, X);
        Last = X;
      }
  // The ink span must cover at least three quarters of the text's width. For example, if "12"
  // measures 16 pixels, the ink must span at least 12 columns.
  EXPECT_GE(4 * (Last - First + 1), 3 * Box.fontMetrics().boundingRect("12").width());
  // The speed row is on the second tab page, and it is laid out only after that page is shown and
  // the posted work has run.
  Preview.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
  editortest::RunPosted();
  ExpectRowWhole({"Label1", "SpeedEdit"});
}
