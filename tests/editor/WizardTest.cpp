// The GIF wizard under offscreen Qt: its pages and defaults, the delay rounding, what a
// build makes (frames, timing, loop, backgrounds, text through each transition), and
// the refusals that leave the project as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "editor/Preview.h"
#include "editor/controls/EditN.h"
#include "editor/forms/PrevWizDlj.h"
#include "editor/forms/WizardMain.h"
#include "gif/AppExtNSLoop.h"
#include "gif/GraphicControlExtension.h"
#include "platform/ui/QtGlyphRasterizer.h"
#include "platform/ui/WindowCanvas.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using maintest::WhenModal;
using uitest::TScriptedDialogs;

namespace {

// Marked and the corner checks compare frame pixels with this value exactly, so a background pixel
// counts as background only if its palette entry reads back as this colour.
constexpr base::TColor Sand = 0x80C0F0;

// A 24-bit BMP of Width x Height in Sand.
void WriteBackground(const std::string& FileName, int Width, int Height) {
  graphics::TBitmap Bitmap;
  // At 24 bits per pixel the fill colour is stored directly, with no palette to map it.
  Bitmap.SetPixelFormat(graphics::pf24bit);
  Bitmap.SetWidth(Width);
  Bitmap.SetHeight(Height);
  Bitmap.Canvas().Brush().SetColor(Sand);
  Bitmap.Canvas().FillRect(base::Rect(0, 0, Width, Height));
  Bitmap.SaveToFile(FileName);
}

// Reads the palette index the frame holds at (X, Y) and returns the colour that index has in the
// frame's active colour map.
base::TColor ColorAt(gif::TGIFImage& Image, int Frame, int X, int Y) {
  gif::TGIFSubImage* Sub = Image.Frames().SubImages(Frame);
  return Sub->ActiveColorMap()->Colors(Sub->Pixels(X, Y));
}

// Pixels of Frame that are not the background.
int Marked(gif::TGIFImage& Image, int Frame) {
  // Walks the frame's own width and height, so a frame smaller than the screen is counted only
  // over its own area.
  gif::TGIFSubImage* Sub = Image.Frames().SubImages(Frame);
  int Count = 0;
  for (int Y = 0; Y < Sub->Height(); ++Y)
    for (int X = 0; X < Sub->Width(); ++X) Count += ColorAt(Image, Frame, X, Y) != Sand;
  return Count;
}

// SetUp shows the main window, so every test starts with Giffer and its forms present; Wizard()
// chooses which wizard form the helpers act on.
class WizardTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Installed before Shown, so the main window and the wizard made there are created with it in
    // place; the wizard stamps its text through glyphs.
    ui::InstallQtGlyphRasterizer();
    Shown();
  }

 public:
  using MainWindowTest::InStart;
  // The start-up wizard, or the one the menu is running.
  editor::TGIFWizardForm& Wizard() { return FRunning ? *FRunning : *Giffer->Forms().GIFWizardForm; }
  // Null outside a modal run; tests clear it once the menu action returns, so Wizard() goes back
  // to the shared form.
  editor::TGIFWizardForm* FRunning = nullptr;
  template <class T>
  T* Find(const char* Name) {
    // Looks the name up among the wizard's descendants; an unknown name records a failure that
    // names it, and the call returns null.
    T* Found = Wizard().findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  void Set(const char* Name, const std::string& Text) { Find<QLineEdit>(Name)->setText(QString::fromStdString(Text)); }
  // click() runs the button's handlers as a user's click does; Check only sets the checked state.
  void Click(const char* Name) { Find<QAbstractButton>(Name)->click(); }
  void Check(const char* Name, bool On) { Find<QAbstractButton>(Name)->setChecked(On); }
  // Shown without a modal loop; Next walks the pages.
  void Start() {
    // show(), not exec(), so the test keeps control and walks the pages itself.
    Wizard().show();
    // Lets the work posted while showing run before the test inspects the first page.
    editortest::RunPosted();
  }
  // From page 1 to the build, with Effect checked on page 3.
  void Build(const char* Effect = "NoneRB") {
    // Panel3 to Panel4 (the preview page), then to Panel5, where the effect is chosen.
    Click("NextButton");
    Click("NextButton");
    Check(Effect, true);
    // With NoneRB this Next builds; any other effect first goes to its options page (Panel6,
    // Panel7 or Panel9), and the next Next builds.
    Click("NextButton");
    if (std::string(Effect) != "NoneRB") Click("NextButton");
  }
};

TEST(WizardDelay, RoundsHalvesToEven) {
  // Milliseconds to hundredths with halves to even: 105 is 10.5 and gives 10, 115 is 11.5 and
  // gives 12, 4 gives 0, and 655350 gives 65535, the largest value a 16-bit delay field holds.
  const std::pair<int, int> Cases[] = {{105, 10}, {115, 12}, {4, 0}, {100, 10}, {655350, 65535}};
  for (const auto& [Ms, Hundredths] : Cases) EXPECT_EQ(editor::WizardDelay(Ms), Hundredths) << Ms;
}

TEST_F(WizardTest, TheWizardStartsOnPageOneWithItsDefaults) {
  Start();
  EXPECT_EQ(Wizard().windowTitle(), "Veltrane GIF Wizard");
  EXPECT_EQ(Find<QLineEdit>("BackGroundEdit")->text().toStdString(), editor::TGIFWizardForm::DefaultBackground());
  // The size edits stay disabled until UseBackParam is clicked, as the check after the click
  // shows.
  EXPECT_FALSE(Find<QWidget>("EditWidth")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>("EditWidth")->text(), "150");
  // The defaults are 10 frames with EditN1, the delay in milliseconds, at 100.
  EXPECT_EQ(Find<QLineEdit>("EditCount")->text(), "10");
  EXPECT_EQ(Find<QLineEdit>("EditN1")->text(), "100");
  EXPECT_FALSE(Find<QAbstractButton>("BackButton")->isEnabled());
  // Panel3 is page 1; every later page starts hidden.
  EXPECT_FALSE(Find<QWidget>("Panel3")->isHidden());
  for (const char* Page : {"Panel4", "Panel5", "Panel6", "Panel7", "Panel8", "Panel9"})
    EXPECT_TRUE(Find<QWidget>(Page)->isHidden()) << Page;
  Click("UseBackParam");
  EXPECT_TRUE(Find<QWidget>("EditWidth")->isEnabled());
  EXPECT_EQ(Wizard().TextFont().Name(), "MS Sans Serif");
  EXPECT_EQ(Wizard().TextFont().Height(), -11);
}

TEST_F(WizardTest, PagesGoForwardAndBackAndKeepTheChosenEffect) {
  Start();
  // An empty background makes the edits give the size, so the preview is 150 wide.
  Set("BackGroundEdit", "");
  Click("NextButton");
  EXPECT_FALSE(Find<QWidget>("Panel4")->isHidden());
  EXPECT_TRUE(Find<QAbstractButton>("BackButton")->isEnabled());
  // No background: the edits' size.
  EXPECT_EQ(Find<ui::TWindowCanvas>("PreviewImage")->Surface().Width(), 150);
  Click("NextButton");
  Check("RainRB", true);
  Click("NextButton");
  EXPECT_FALSE(Find<QWidget>("Panel7")->isHidden());
  // Going back hides the effect's options page but keeps the radio button that was checked.
  Click("BackButton");
  EXPECT_FALSE(Find<QWidget>("Panel5")->isHidden());
  EXPECT_TRUE(Find<QWidget>("Panel7")->isHidden());
  EXPECT_TRUE(Find<QRadioButton>("RainRB")->isChecked());
  Click("BackButton");
  Click("BackButton");
  EXPECT_FALSE(Find<QWidget>("Panel3")->isHidden());
  EXPECT_FALSE(Find<QAbstractButton>("BackButton")->isEnabled());
}

TEST_F(WizardTest, ABuildWithoutBackgroundMakesBlankTimedFrames) {
  struct Case {
    bool Loop;
    const char* Delay;
    int Hundredths;
  };
  // One case without loop at 100 ms (10 hundredths), one with loop at 115 ms (12, rounded to
  // even).
  for (const Case C : {Case{false, "100", 10}, Case{true, "115", 12}}) {
    // A fresh main window for each case, so the project built in the case before raises no save
    // question.
    Giffer.reset();
    Shown();
    Start();
    Set("BackGroundEdit", "");
    Set("EditN1", C.Delay);
    Check("LoopCheckBox", C.Loop);
    Build();
    ASSERT_TRUE(Wizard().Built());
    gif::TGIFImage& Project = *Giffer->Project().Image();
    ASSERT_EQ(Project.Frames().Count(), 10);
    for (int Index = 0; Index < 10; ++Index) {
      gif::TGIFSubImage* Frame = Project.Frames().SubImages(Index);
      EXPECT_EQ(Frame->Width(), 150);
      EXPECT_EQ(Frame->Height(), 100);
      // Only frame 0 of a looping build carries a second extension; the graphic control extension
      // is always the last one.
      ASSERT_EQ(Frame->Extensions()->Count(), Index == 0 && C.Loop ? 2 : 1);
      if (Index == 0 && C.Loop) {
        auto* Loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(Frame->Extensions()->Items(0));
        ASSERT_NE(Loop, nullptr);
        // A loop count of 0 in the looping application extension means the animation repeats
        // forever.
        EXPECT_EQ(Loop->Loops(), 0);
      }
      auto* Control = dynamic_cast<gif::TGIFGraphicControlExtension*>(
          Frame->Extensions()->Items(Frame->Extensions()->Count() - 1));
      ASSERT_NE(Control, nullptr);
      EXPECT_EQ(Control->Delay(), C.Hundredths);
    }
    // A build has no file name, so the title says New Gif while the project is open and modified.
    EXPECT_EQ(Giffer->windowTitle(), "Veltrane Animora: New Gif");
    EXPECT_TRUE(Giffer->Project().FileName().empty());
    EXPECT_TRUE(Giffer->Project().IsOpen());
    EXPECT_TRUE(Giffer->Project().Modified());
    EXPECT_EQ(Giffer->Preview()->PreviewGif()->Frames().Count(), 10);
    // The next build asks about this project first.
    TScriptedDialogs Dialogs({uitest::Press(ui::mrNo)});
    Start();
    Set("BackGroundEdit", "");
    Build();
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u);
    EXPECT_EQ(editortest::Messages(Dialogs)[0], (std::pair<std::string, std::string>{"Save changes?", "Warning"}));
  }
}

// What the main window's bar and panel 0 show each time the bar is painted.
class TProgressLog : public QObject {
 public:
  // Keeps a reference to the main window, which must outlive the log.
  explicit TProgressLog(editor::TGiffer& Main) : FMain(Main) {}
  // Records panel 0's text and the bar's value on each paint of the bar; returning false lets the
  // paint go ahead.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint)
      Shown.emplace_back(FMain.StatusPanel(0)->text().toStdString(), FMain.ProgressBar()->value());
    return false;
  }
  // One entry per paint, in the order the paints happened.
  std::vector<std::pair<std::string, int>> Shown;

 private:
  editor::TGiffer& FMain;
};

TEST_F(WizardTest, ABuildShowsItsProgressAsOneRisingOperation) {
  Start();
  Set("BackGroundEdit", "");
  TProgressLog Log(*Giffer);
  // Installed after Start, so only the paints made during the build are logged.
  Giffer->ProgressBar()->installEventFilter(&Log);
  Build("FallWallRB");
  // Removed before the direct OnProgress calls below, so those are not logged.
  Giffer->ProgressBar()->removeEventFilter(&Log);
  ASSERT_TRUE(Wizard().Built());
  ASSERT_FALSE(Log.Shown.empty());
  EXPECT_EQ(Log.Shown.front(), (std::pair<std::string, int>{"Creating GIF", 0}));
  // The frames converted, copied and rendered inside it are not operations of their
  // own; only the frame shown afterwards is rendered after it.
  size_t Last = 0;
  // Last ends as the index of the final "Creating GIF" paint.
  for (size_t Index = 0; Index < Log.Shown.size(); ++Index)
    if (Log.Shown[Index].first == "Creating GIF") Last = Index;
  // Every paint up to Last shows the one operation, with a value that never falls.
  for (size_t Index = 1; Index < Last; ++Index) {
    EXPECT_EQ(Log.Shown[Index].first, "Creating GIF");
    EXPECT_GE(Log.Shown[Index].second, Log.Shown[Index - 1].second);
  }
  // After the operation, only the rendering of the frame that is shown paints the bar.
  for (size_t Index = Last + 1; Index < Log.Shown.size(); ++Index) EXPECT_EQ(Log.Shown[Index].first, "Rendering...");
  // The library's own reports show again afterwards.
  Giffer->Project().Image()->OnProgress(nullptr, base::psStarting, 0, false, {}, "Saving...");
  EXPECT_EQ(Giffer->StatusPanel(0)->text(), "Saving...");
  // The matching end report closes the operation started just above.
  Giffer->Project().Image()->OnProgress(nullptr, base::psEnding, 100, false, {}, "Saving...");
}

TEST_F(WizardTest, RefusalsChangeNothingAndGiveTheWizardBack) {
  WriteBackground(InStart("sand.bmp"), 40, 30);
  struct Case {
    std::function<void(WizardTest&)> Prepare;
    const char* Effect;
    std::string Message;
  };
  // Each case sets its inputs on page 1, picks the effect whose page the build starts from, and
  // names the one message expected.
  const Case Cases[] = {
      {[](WizardTest& T) { T.Set("BackGroundEdit", T.InStart("missing.jpg")); }, "NoneRB",
       "Background file not found."},
      {[](WizardTest& T) {
         T.Set("BackGroundEdit", "");
         // A count that is not a number reads as zero, which gives the zero-parameter message.
         T.Set("EditCount", "x");
       },
       "NoneRB", "One of parameter = 0."},
      {[](WizardTest& T) {
         T.Set("BackGroundEdit", T.InStart("sand.bmp"));
         T.Set("EditCount", "2");
         // A full round with 2 frames is refused, as such a round needs at least 3.
         T.Check("FullRound", true);
       },
       "FallWallRB", "Count of frame<3."},
      {[](WizardTest& T) {
         T.Set("BackGroundEdit", "");
         T.Set("EditLines", "0");
       },
       "LinesRB", "Count of lines<1."},
  };
  for (const Case& C : Cases) {
    Start();
    // Prepare runs on page 1, before Build walks the pages.
    C.Prepare(*this);
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    Build(C.Effect);
    ASSERT_EQ(editortest::Messages(Dialogs).size(), 1u) << C.Message;
    EXPECT_EQ(editortest::Messages(Dialogs)[0].first, C.Message);
    // SetUp shows the window without a project, so a refused build must leave none.
    EXPECT_EQ(Giffer->Project().Image(), nullptr);
    EXPECT_FALSE(Wizard().Built());
    EXPECT_TRUE(Wizard().isVisible());
    EXPECT_TRUE(Find<QAbstractButton>("NextButton")->isEnabled());
    EXPECT_TRUE(Find<QAbstractButton>("CancelButton")->isEnabled());
    // The page the build started from is still shown.
    const char* Page = std::string(C.Effect) == "NoneRB" ? "Panel5" : std::string(C.Effect) == "LinesRB" ? "Panel9" : "Panel6";
    EXPECT_FALSE(Find<QWidget>(Page)->isHidden()) << C.Message;
    // The values the cases change are put back, so the next case starts from the same inputs.
    Wizard().reject();
    Check("FullRound", false);
    Set("EditLines", "5");
    Set("EditCount", "10");
  }
}

TEST_F(WizardTest, ACancelledSaveQuestionKeepsTheOpenProject) {
  maintest::WriteGIF(InStart("old.gif"));
  Giffer->LoadProject(InStart("old.gif"));
  gif::TGIFImage* Old = Giffer->Project().Image();
  Start();
  Set("BackGroundEdit", "");
  // Cancel at the save question stops the build; the open image, its name and the wizard's state
  // stay as they were.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrCancel)});
  Build();
  EXPECT_EQ(Giffer->Project().Image(), Old);
  EXPECT_EQ(Giffer->Project().FileName(), InStart("old.gif"));
  EXPECT_FALSE(Wizard().Built());
}

TEST_F(WizardTest, YesToASaveThatLeavesFramesUnsavedKeepsTheOpenProject) {
  maintest::WriteGIF(InStart("old.gif"));
  Giffer->LoadProject(InStart("old.gif"));
  {
    // A BMP holds one frame only, so saving two frames into it leaves the project modified.
    TScriptedDialogs Dialogs({uitest::SaveAs(InStart("old.bmp"))});
    Giffer->Action("Saveas1")->trigger();
    ASSERT_TRUE(Dialogs.Done());
  }
  gif::TGIFImage* Old = Giffer->Project().Image();
  ASSERT_TRUE(Giffer->Project().Modified()) << "one of two frames went into old.bmp";
  Start();
  Set("BackGroundEdit", "");
  // Yes saves again into old.bmp, which holds only the current frame; OK dismisses the notice, and
  // since frames remain unsaved the build does not replace the project.
  TScriptedDialogs Dialogs({uitest::Press(ui::mrYes), uitest::Press(ui::mrOk)});
  Build();
  EXPECT_TRUE(Dialogs.Done());
  EXPECT_EQ(editortest::Messages(Dialogs).back().first.rfind("Only the current frame is saved in old.bmp", 0), 0u);
  EXPECT_EQ(Giffer->Project().Image(), Old);
  EXPECT_EQ(Old->Frames().Count(), 2);
  // The save changed the project's file name to the BMP even though the save left frames unsaved.
  EXPECT_EQ(Giffer->Project().FileName(), InStart("old.bmp"));
  EXPECT_TRUE(Giffer->Project().Modified());
  EXPECT_FALSE(Wizard().Built());
}

TEST_F(WizardTest, EveryTransitionShowsTheTextOnABackground) {
  WriteBackground(InStart("sand.bmp"), 60, 40);
  struct Case {
    const char* Effect;
    std::function<void(WizardTest&)> Options;
    // The frame number is chosen per effect because the text appears at different points of each
    // transition.
    int TextFrame;  // a frame that shows all of the text
  };
  const Case Cases[] = {
      {"NoneRB", {}, 0},
      {"FallWallRB", {}, 5},
      {"FallWallRB", [](WizardTest& T) { T.Check("FullRound", true); }, 2},
      {"RainRB", {}, 5},
      {"MoveApartRB", {}, 0},
      {"MoveApartRB", [](WizardTest& T) { T.Check("DiminishButton", true); T.Check("MoveApartCopyFrame", true); }, 4},
      {"LinesRB", {}, 0},
  };
  for (const Case& C : Cases) {
    Start();
    Set("BackGroundEdit", InStart("sand.bmp"));
    // The options are set in full each case, since every case reuses the same wizard form.
    Set("EditCount", "6");
    Set("EditText", "WWWW");
    Check("FullRound", false);
    Check("DiminishButton", false);
    Check("IncreaseButton", true);
    Check("MoveApartCopyFrame", false);
    Click("NextButton");
    Click("NextButton");
    Check(C.Effect, true);
    // Effects other than none need one more Next to reach their options page before Options runs.
    if (std::string(C.Effect) != "NoneRB") Click("NextButton");
    if (C.Options) C.Options(*this);
    // The project of the case before is let go.
    TScriptedDialogs Dialogs;
    // Only a case that follows a build meets the save question; the first case scripts no dialog.
    if (Giffer->Project().Image()) Dialogs.Then(uitest::Press(ui::mrNo));
    Click("NextButton");
    ASSERT_TRUE(Wizard().Built()) << C.Effect;
    gif::TGIFImage& Project = *Giffer->Project().Image();
    ASSERT_EQ(Project.Frames().Count(), 6);
    // The frames take the background's width of 60.
    EXPECT_EQ(Project.Frames().SubImages(0)->Width(), 60);
    const int Text = Marked(Project, C.TextFrame);
    // More than 20 pixels differ from Sand, so the text is drawn on that frame.
    EXPECT_GT(Text, 20) << C.Effect << " " << C.TextFrame;
    // The background is kept around the text.
    EXPECT_EQ(ColorAt(Project, C.TextFrame, 59, 39), Sand) << C.Effect;
  }
}

TEST_F(WizardTest, TheBuiltAnimationSavesWithItsDelayAndLoop) {
  WriteBackground(InStart("sand.bmp"), 30, 20);
  // Runs while the menu's wizard is modal; FRunning makes Find, Set and Build act on that
  // instance.
  WhenModal<editor::TGIFWizardForm>([this](editor::TGIFWizardForm& Running) {
    FRunning = &Running;
    Set("BackGroundEdit", InStart("sand.bmp"));
    Set("EditCount", "3");
    // 250 ms becomes 25 hundredths, which the saved file must keep.
    Set("EditN1", "250");
    Check("LoopCheckBox", true);
    Build();
  });
  Giffer->Action("WizardButton")->trigger();
  // Cleared after the modal run ends, so Wizard() no longer points at the closed form.
  FRunning = nullptr;
  ASSERT_NE(Giffer->Project().Image(), nullptr);
  EXPECT_TRUE(Giffer->Project().Modified());
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("built.gif"))});
  // The project has no file name, so saving goes through the Save As dialog scripted above.
  ASSERT_TRUE(Giffer->SaveButtonClick());
  EXPECT_EQ(Giffer->windowTitle(), "Veltrane Animora Pro: built.gif");
  gif::TGIFImage Saved;
  Saved.LoadFromFile(InStart("built.gif"));
  ASSERT_EQ(Saved.Frames().Count(), 3);
  EXPECT_EQ(Saved.Frames().SubImages(2)->GraphicControlExtension()->Delay(), 25);
  // After reloading, the loop extension is still the first extension of frame 0.
  auto* Loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(Saved.Frames().SubImages(0)->Extensions()->Items(0));
  ASSERT_NE(Loop, nullptr);
  EXPECT_EQ(Loop->Loops(), 0);
}

TEST_F(WizardTest, EveryRunFromTheMenuStartsFromTheDefaults) {
  for (int Run = 0; Run < 2; ++Run) {
    std::string Offered;
    WhenModal<editor::TGIFWizardForm>([&](editor::TGIFWizardForm& Running) {
      FRunning = &Running;
      // The count offered when the dialog opens; the run before set it to 3.
      Offered = Find<QLineEdit>("EditCount")->text().toStdString();
      Set("EditCount", "3");
      // Rejecting ends the modal run without a build, so only the offered default is checked.
      Running.reject();
    });
    Giffer->Action("WizardButton")->trigger();
    FRunning = nullptr;
    EXPECT_EQ(Offered, "10") << Run;
  }
  // Neither rejected run leaves a project.
  EXPECT_EQ(Giffer->Project().Image(), nullptr);
}

TEST_F(WizardTest, TheTextIsStampedInTheColourTheFontDialogReturns) {
  WriteBackground(InStart("sand.bmp"), 60, 40);
  constexpr base::TColor Blue = 0xFF0000;
  Start();
  {
    // The scripted font dialog returns Arial 14 with the colour Blue.
    TScriptedDialogs Dialogs({uitest::ChooseFont(QFont("Arial", 14), Blue)});
    Click("SelectFont");
    // Clicking SelectFont opens exactly one dialog.
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
  }
  Set("BackGroundEdit", InStart("sand.bmp"));
  Set("EditCount", "1");
  Set("EditText", "WWWW");
  Build();
  ASSERT_TRUE(Wizard().Built());
  gif::TGIFImage& Project = *Giffer->Project().Image();
  int Stamped = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 60; ++X) Stamped += ColorAt(Project, 0, X, Y) == Blue;
  // More than 20 pixels carry exactly the colour the dialog returned.
  EXPECT_GT(Stamped, 20);
}

TEST_F(WizardTest, TheShippedBackgroundBuildsWithTheDefaults) {
  // ANIMORA_PROGRAM_DIR is the program folder the build supplies; the test uses the background
  // kept there.
  const std::string Marble = std::string(ANIMORA_PROGRAM_DIR) + "/Image/Marble.bmp";
  Start();
  Set("BackGroundEdit", Marble);
  Set("EditText", "Hello");
  Build();
  ASSERT_TRUE(Wizard().Built());
  gif::TGIFImage& Project = *Giffer->Project().Image();
  ASSERT_EQ(Project.Frames().Count(), 10);
  // The last of the 10 default frames is 150 x 100, the default edit size.
  EXPECT_EQ(Project.Frames().SubImages(9)->Width(), 150);
  EXPECT_EQ(Project.Frames().SubImages(9)->Height(), 100);
}

TEST_F(WizardTest, OneFrameOnlyTakesTheText) {
  WriteBackground(InStart("sand.bmp"), 40, 20);
  for (const char* Effect : {"NoneRB", "FallWallRB", "RainRB", "MoveApartRB", "LinesRB"}) {
    // A fresh window for each effect, so no save question comes from the build before.
    Giffer.reset();
    Shown();
    Start();
    Set("BackGroundEdit", InStart("sand.bmp"));
    Set("EditCount", "1");
    Set("EditText", "WWW");
    Build(Effect);
    ASSERT_TRUE(Wizard().Built()) << Effect;
    ASSERT_EQ(Giffer->Project().Image()->Frames().Count(), 1);
    // More than 10 non-background pixels: even a single frame shows the text.
    EXPECT_GT(Marked(*Giffer->Project().Image(), 0), 10) << Effect;
  }
}

TEST_F(WizardTest, TheBackgroundGivesEveryFrameItsSizeWhateverTheEditsSay) {
  WriteBackground(InStart("sand.bmp"), 30, 20);
  Start();
  Set("BackGroundEdit", InStart("sand.bmp"));
  // UseBackParam enables the size edits, yet the 30 x 20 background still sets each frame's size.
  Click("UseBackParam");
  Set("EditWidth", "50");
  Set("EditHeight", "70");
  Set("EditCount", "2");
  Build();
  ASSERT_TRUE(Wizard().Built());
  for (int Frame = 0; Frame < 2; ++Frame) {
    EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(Frame)->Width(), 30);
    EXPECT_EQ(Giffer->Project().Image()->Frames().SubImages(Frame)->Height(), 20);
  }
}

TEST_F(WizardTest, DoubleClickShowsTheFullView) {
  Start();
  Set("BackGroundEdit", "");
  Click("NextButton");
  // The canvas surface behind the preview on page 2.
  auto& Picture = Find<ui::TWindowCanvas>("PreviewImage")->Surface();
  // A single marked pixel at (5, 5) shows whether the full view copies the picture unchanged.
  Picture.Canvas().SetPixels(5, 5, 0x0000FF);
  WhenModal<editor::TPreviewWizForm>([](editor::TPreviewWizForm& View) {
    EXPECT_EQ(View.windowTitle(), "Preview");
    // At the top left, as it is: the view neither stretches nor fits it.
    EXPECT_EQ(View.Image1()->size(), QSize(241, 201));
    EXPECT_EQ(View.Image1()->Surface().Canvas().Pixels(5, 5), 0x0000FF);
    View.reject();
  });
  // A double click on the preview opens the full view modally; the handler above checks it and
  // closes it.
  QTest::mouseDClick(Find<QWidget>("PreviewImage"), Qt::LeftButton);
  // Rejected, the view is hidden again.
  EXPECT_TRUE(Giffer->Forms().PreviewWizForm->isHidden());
}

TEST_F(WizardTest, SizesNoProjectCanHoldAreRefusedBeforeTheOpenProjectGoes) {
  maintest::WriteGIF(InStart("old.gif"));
  Giffer->LoadProject(InStart("old.gif"));
  gif::TGIFImage* Old = Giffer->Project().Image();
  struct Case {
    const char* Width;
    const char* Height;
    const char* Count;
    std::string Message;
  };
  // 8192 x 8192 is 67108864 pixels; 8193 x 8192 is 67117056, just over; nine frames at the limit
  // exceed the total the animation allows.
  const Case Cases[] = {
      {"65535", "65535", "1", "A frame of 65535 x 65535 has more than 67108864 pixels."},
      {"8193", "8192", "1", "A frame of 8193 x 8192 has more than 67108864 pixels."},
      {"8192", "8192", "9", "9 frames of 8192 x 8192 are more than an animation can hold."},
  };
  for (const Case& C : Cases) {
    Start();
    Set("BackGroundEdit", "");
    // Valid sizes first, so the preview on page 2 is made without trouble.
    Set("EditWidth", "150");
    Set("EditHeight", "100");
    Click("NextButton");
    // Sizes given after the preview was made, so the build is the first to see them.
    Set("EditWidth", C.Width);
    Set("EditHeight", C.Height);
    Set("EditCount", C.Count);
    TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
    // On to Panel5, where NoneRB makes the next Next build.
    Click("NextButton");
    Check("NoneRB", true);
    Click("NextButton");
    const auto Shown = editortest::Messages(Dialogs);
    ASSERT_EQ(Shown.size(), 1u) << C.Message;
    EXPECT_EQ(Shown[0], std::make_pair(C.Message, std::string("Error!")));
    // The refusal comes before the old project is let go: the same image, file name and modified
    // state remain.
    EXPECT_EQ(Giffer->Project().Image(), Old);
    EXPECT_EQ(Giffer->Project().FileName(), InStart("old.gif"));
    EXPECT_FALSE(Giffer->Project().Modified());
    EXPECT_FALSE(Wizard().Built());
    EXPECT_TRUE(Find<QAbstractButton>("NextButton")->isEnabled());
    // Closes the wizard so the next case starts it again on page 1.
    Wizard().reject();
  }
  // The preview of page 1 is a frame of that size too.
  Start();
  Set("BackGroundEdit", "");
  Set("EditWidth", "65535");
  Set("EditHeight", "65535");
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  // Next from page 1 is refused as well, and the wizard stays on Panel3.
  Click("NextButton");
  const auto Shown = editortest::Messages(Dialogs);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].first, "A frame of 65535 x 65535 has more than 67108864 pixels.");
  EXPECT_FALSE(Find<QWidget>("Panel3")->isHidden());
  Wizard().reject();
}

TEST_F(WizardTest, TheBackgroundIsChosenInAPictureDialogWithAPreview) {
  Start();
  WriteBackground(InStart("sand.bmp"), 4, 4);
  TScriptedDialogs Dialogs({uitest::OpenFiles({InStart("sand.bmp")})});
  // ChoseBack opens one open dialog with a picture preview and a filter led by the picture types.
  Click("ChoseBack");
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, uitest::TDialogKind::Open);
  EXPECT_TRUE(Dialogs.Calls()[0].PicturePreview);
  EXPECT_TRUE(Dialogs.Calls()[0].Filter.starts_with("All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|"));
  // The chosen path is written into the background edit.
  EXPECT_EQ(Find<QLineEdit>("BackGroundEdit")->text().toStdString(), InStart("sand.bmp"));
  Wizard().reject();
}

}  // namespace
