/*
 * Checks the editor's small dialogs under offscreen Qt: the new-GIF form's defaults and its range,
 * size and number-parsing checks, the JPEG-option slider and label, the text form's sample, font
 * and colour pickers, the start-up chooser, and the loading picture. Widgets are reached by object
 * name through Child, which records a failure for a missing one, and buttons are pressed through
 * Click. Message boxes and pickers are answered by a TScriptedDialogs in scope, which records each
 * call; its replies are queued before the action that opens the box. The chooser fixture builds
 * its settings store before the form and wires the form's command hooks to a list of call names,
 * so each case compares that list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "editor/Settings.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/forms/LoadingDlg.h"
#include "editor/forms/NewGIF.h"
#include "editor/forms/OpenWizDlg.h"
#include "editor/forms/SaveJPEGDlg.h"
#include "editor/forms/TextDlg.h"
#include "tests/editor/EditorTestSupport.h"

using editortest::Messages;
using editortest::TempSettings;
using uitest::TScriptedDialogs;
using MessageList = std::vector<std::pair<std::string, std::string>>;

namespace {

// Looks up a descendant by type and object name; a miss records a non-fatal failure naming the
// widget and returns null, so callers that must dereference the result follow it with ASSERT_NE.
template <typename T>
T* Child(QWidget& Form, const char* Name) {
  T* Found = Form.findChild<T*>(Name);
  EXPECT_NE(Found, nullptr) << Name;
  return Found;
}

// Clicks only a button that was found, so a missing button shows up as one failed expectation
// instead of ending the run.
void Click(QWidget& Form, const char* Button) {
  QPushButton* Found = Child<QPushButton>(Form, Button);
  if (Found) Found->click();
}

// A fresh form starts at 2 frames of 100 x 100, with an integer-only count edit and OK as the
// default button.
TEST(CreateGIFForm, StartsWithTwoFramesOfAHundredSquare) {
  editor::TCreateGIFForm Form;
  EXPECT_EQ(Form.windowTitle(), "Create GIF");
  EXPECT_EQ(Child<editor::TEditN>(Form, "FrameCountEdit")->text(), "2");
  EXPECT_EQ(Child<editor::TEditN>(Form, "FrameWidthEdit")->text(), "100");
  EXPECT_EQ(Child<editor::TEditN>(Form, "FrameHeightEdit")->text(), "100");
  EXPECT_EQ(Form.FrameCountEdit()->EditType(), editor::etInteger);
  EXPECT_TRUE(Child<QPushButton>(Form, "OkButton")->isDefault());
  EXPECT_EQ(Child<QPushButton>(Form, "OkButton")->text(), "Ok");
  EXPECT_EQ(Child<QPushButton>(Form, "CancelButton")->text(), "Cancel");
}

// One row of the new-image table: the three texts typed into the edits and the message expected on
// OK; an empty Message means the values are accepted.
struct NewImageCase {
  const char* Count;
  const char* Width;
  const char* Height;
  const char* Message;
  // Set for texts that fail to parse as integers; these are reported as an error under the
  // application title, while range failures are reported as information under "Error!".
  bool ConversionError = false;
};

// Lets gtest name a case as "count x width x height" in failure output.
void PrintTo(const NewImageCase& C, std::ostream* Out) { *Out << C.Count << " x " << C.Width << " x " << C.Height; }

class CreateGIFFormOk : public testing::TestWithParam<NewImageCase> {};

TEST_P(CreateGIFFormOk, ChecksTheNumbers) {
  const NewImageCase& Case = GetParam();
  TScriptedDialogs Dialogs;
  // The OK press is queued before the form exists so the single expected message box gets
  // answered; accepted cases queue nothing and expect no call at all.
  if (*Case.Message) Dialogs.Then(uitest::Press(ui::mrOk));
  editor::TCreateGIFForm Form;
  Form.FrameCountEdit()->setText(Case.Count);
  Form.FrameWidthEdit()->setText(Case.Width);
  Form.FrameHeightEdit()->setText(Case.Height);
  Form.show();
  Click(Form, "OkButton");
  if (*Case.Message) {
    const std::string Caption = Case.ConversionError ? ui::ApplicationTitle() : "Error!";
    EXPECT_EQ(Messages(Dialogs), (MessageList{{Case.Message, Caption}}));
    EXPECT_EQ(Dialogs.Calls()[0].Type, Case.ConversionError ? ui::mtError : ui::mtInformation);
    EXPECT_EQ(Dialogs.Calls()[0].Buttons, ui::TMsgDlgButtons(ui::mbOK));
    // A refused OK leaves the form open with no result set, so result() stays Rejected.
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Rejected);
  } else {
    EXPECT_TRUE(Dialogs.Calls().empty());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    // Accepted values come back through the form's getters as the parsed integers.
    EXPECT_EQ(Form.FrameCount(), std::stoi(Case.Count));
    EXPECT_EQ(Form.FrameWidth(), std::stoi(Case.Width));
    EXPECT_EQ(Form.FrameHeight(), std::stoi(Case.Height));
  }
}

// Worked limits: 8192 x 8192 = 67108864 pixels per frame passes and 16384 x 16384 = 268435456
// fails; 8 such frames (536870912 pixels) pass but 9 (603979776) fail, and 10000 frames of 1000 x
// 1000 fail while 10000 of 100 x 100 pass. Each value alone must be in 1..10000 for the count and
// 1..16384 for a side. An empty text, a lone minus sign and 99999999999, which lies past the int
// range, fail conversion.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CreateGIFFormOk,
    testing::Values(NewImageCase{"2", "100", "100", ""}, NewImageCase{"1", "1", "1", ""},
                    NewImageCase{"10000", "100", "100", ""}, NewImageCase{"8", "8192", "8192", ""},
                    NewImageCase{"1", "16384", "16384", "A frame of 16384 x 16384 has more than 67108864 pixels."},
                    NewImageCase{"9", "8192", "8192", "9 frames of 8192 x 8192 are more than an animation can hold."},
                    NewImageCase{"0", "100", "100", "Frame count<1."},
                    NewImageCase{"-3", "100", "100", "Frame count<1."},
                    NewImageCase{"10001", "100", "100", "Frame count>10000."},
                    NewImageCase{"2", "0", "100", "Frame width<1."}, NewImageCase{"2", "100", "-1", "Frame height<1."},
                    NewImageCase{"2", "16385", "100", "Frame width>16384."},
                    NewImageCase{"2", "100", "100000", "Frame height>16384."},
                    NewImageCase{"10000", "1000", "1000", "10000 frames of 1000 x 1000 are more than an animation can hold."},
                    NewImageCase{"", "100", "100", "'' is not a valid integer value", true},
                    NewImageCase{"-", "100", "100", "'-' is not a valid integer value", true},
                    NewImageCase{"2", "", "100", "'' is not a valid integer value", true},
                    NewImageCase{"99999999999", "100", "100", "'99999999999' is not a valid integer value", true}));

// Cancel skips validation: even a count of 0 closes the form as Rejected with no message.
TEST(CreateGIFForm, CancelAlwaysCloses) {
  TScriptedDialogs Dialogs;
  editor::TCreateGIFForm Form;
  Form.FrameCountEdit()->setText("0");
  Form.show();
  Click(Form, "CancelButton");
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.result(), QDialog::Rejected);
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// Calling accept() directly, as Enter on the default button does, still runs the same check, so
// the invalid count keeps the form open.
TEST(CreateGIFForm, EnterOnTheDefaultButtonIsChecked) {
  TScriptedDialogs Dialogs({uitest::Press(ui::mrOk)});
  editor::TCreateGIFForm Form;
  Form.FrameCountEdit()->setText("0");
  Form.show();
  Form.accept();
  EXPECT_TRUE(Form.isVisible());
  EXPECT_EQ(Messages(Dialogs), (MessageList{{"Frame count<1.", "Error!"}}));
}

// The slider runs 0..100 in steps of 1 from 50, and the label shows its value after every change,
// including 0.
TEST(SaveJPEGForm, QualityLabelFollowsTheTrackBar) {
  editor::TSaveJPEGForm Form;
  EXPECT_EQ(Form.windowTitle(), "JPEG option");
  QSlider* Quality = Child<QSlider>(Form, "CompressQual");
  ASSERT_NE(Quality, nullptr);
  EXPECT_EQ(Quality->minimum(), 0);
  EXPECT_EQ(Quality->maximum(), 100);
  EXPECT_EQ(Quality->singleStep(), 1);
  EXPECT_EQ(Quality->value(), 50);
  EXPECT_EQ(Child<QLabel>(Form, "CompQualLabel")->text(), "50");
  EXPECT_FALSE(Child<QCheckBox>(Form, "Grayscale")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(Form, "Smoothing")->isChecked());
  Quality->setValue(75);
  EXPECT_EQ(Form.CompQualLabel()->text(), "75");
  Quality->setValue(0);
  EXPECT_EQ(Form.CompQualLabel()->text(), "0");
}

// show() is called again before Cancel because OK hid the form; each button leaves its own result.
TEST(SaveJPEGForm, ButtonsGiveTheirResults) {
  editor::TSaveJPEGForm Form;
  Form.show();
  Click(Form, "OkButton");
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  Form.show();
  Click(Form, "CancelButton");
  EXPECT_EQ(Form.result(), QDialog::Rejected);
}

// The shadow colour starts at 0xFFFFFF with the Shape1 swatch painted white to match, and the
// position box lists the four corners.
TEST(TextForm, StartsWithItsDefaults) {
  editor::TTextForm Form;
  EXPECT_EQ(Form.windowTitle(), "Text");
  EXPECT_EQ(Child<QLineEdit>(Form, "TextEdit")->text(), "Simple");
  EXPECT_EQ(Child<QLabel>(Form, "SimpleLabel")->text(), "Simple");
  EXPECT_EQ(Child<QPushButton>(Form, "Button3")->text(), "Font");
  EXPECT_TRUE(Child<QCheckBox>(Form, "ShadowCB")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(Form, "DispEdit")->text(), "1");
  EXPECT_EQ(Child<QPushButton>(Form, "ChangeColorBtn")->text(), "Change");
  EXPECT_NE(Child<QFrame>(Form, "Shape1"), nullptr);
  EXPECT_EQ(Form.ShadowColor(), 0xFFFFFF);
  EXPECT_EQ(Form.Shape1()->palette().color(QPalette::Window), QColor(Qt::white));
  editor::TComboBox97* Position = Child<editor::TComboBox97>(Form, "PosComboBox");
  ASSERT_NE(Position, nullptr);
  EXPECT_TRUE(Position->Flat());
  QStringList Items;
  for (int I = 0; I < Position->count(); ++I) Items << Position->itemText(I);
  EXPECT_EQ(Items, (QStringList{"Left-Top", "Right-Top", "Right-Bottom", "Left-Bottom"}));
}

// Typed keys append to the preset "Simple", and the sample label copies the edit's text.
TEST(TextForm, SampleFollowsTheText) {
  editor::TTextForm Form;
  QTest::keyClicks(Form.TextEdit(), " text");
  EXPECT_EQ(Form.SimpleLabel()->text(), "Simple text");
}

// The position is reset to the first entry on every show, not only the first one.
TEST(TextForm, EveryShowSelectsTheFirstPosition) {
  editor::TTextForm Form;
  Form.show();
  Form.PosComboBox()->setCurrentIndex(2);
  Form.hide();
  Form.show();
  EXPECT_EQ(Form.PosComboBox()->currentIndex(), 0);
}

// The first font dialog is cancelled and the second picks a 20-point serif; each dialog is seeded
// with the sample label's current font, and the cancel leaves the label at 12 points.
TEST(TextForm, FontDialogStartsFromTheSampleAndSetsIt) {
  const QFont Chosen("DejaVu Serif", 20);
  TScriptedDialogs Dialogs({uitest::Cancel(uitest::TDialogKind::Font), uitest::ChooseFont(Chosen)});
  editor::TTextForm Form;
  Form.SimpleLabel()->setFont(QFont("DejaVu Sans", 12));
  Click(Form, "Button3");
  EXPECT_EQ(Form.SimpleLabel()->font().pointSize(), 12);
  Click(Form, "Button3");
  EXPECT_EQ(Form.SimpleLabel()->font().family(), "DejaVu Serif");
  EXPECT_EQ(Form.SimpleLabel()->font().pointSize(), 20);
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Font.family(), "DejaVu Sans");
  EXPECT_EQ(Dialogs.Calls()[0].Font.pointSize(), 12);
  // Done() confirms both scripted replies were used.
  EXPECT_TRUE(Dialogs.Done());
}

// 0x030201 becomes QColor(1, 2, 3), so the stored value keeps red in its low byte and blue in its
// high byte. The cancelled first pick leaves white, so the second dialog also opens from 0xFFFFFF.
TEST(TextForm, ColourDialogStartsFromTheSwatchAndSetsIt) {
  TScriptedDialogs Dialogs({uitest::Cancel(uitest::TDialogKind::Color), uitest::ChooseColor(0x030201)});
  editor::TTextForm Form;
  Click(Form, "ChangeColorBtn");
  EXPECT_EQ(Form.ShadowColor(), 0xFFFFFF);
  Click(Form, "ChangeColorBtn");
  EXPECT_EQ(Form.ShadowColor(), 0x030201);
  EXPECT_EQ(Form.Shape1()->palette().color(QPalette::Window), QColor(1, 2, 3));
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Color, 0xFFFFFF);
  EXPECT_EQ(Dialogs.Calls()[1].Color, 0xFFFFFF);
}

// Fixture for the start-up chooser: each command hook appends its name to Calls, and HasProject
// answers from ProjectExists.
class OpenWizFormTest : public testing::Test {
 protected:
  // Members are built in declaration order, Temp first, then Settings on its store, then Form on
  // Settings, so the form has a working store from construction on.
  OpenWizFormTest() : Settings(Temp.Store), Form(Settings) {
    Form.CreateButtonClick = [this] { Calls.push_back("new"); };
    Form.OpenButtonClick = [this] { Calls.push_back("open"); };
    Form.GIFWizard1Click = [this] { Calls.push_back("wizard"); };
    Form.HasProject = [this] { return ProjectExists; };
    Form.OpenImportWizard = [this] { Calls.push_back("import wizard"); };
  }
  TempSettings Temp;
  editor::TOptionSettings Settings;
  editor::TOpenWizForm Form;
  std::vector<std::string> Calls;
  bool ProjectExists = false;
};

TEST_F(OpenWizFormTest, StartsWithItsCaptions) {
  EXPECT_EQ(Form.windowTitle(), "Veltrane Animora");
  EXPECT_EQ(Child<QPushButton>(Form, "NewBtn")->text(), "Create new project");
  EXPECT_EQ(Child<QPushButton>(Form, "OpenBtn")->text(), "Open exist project");
  EXPECT_EQ(Child<QPushButton>(Form, "WizBtn")->text(), "GIF Wizard");
  EXPECT_EQ(Child<QPushButton>(Form, "ImportBtn")->text(), "Import Wizard");
  EXPECT_EQ(Child<QCheckBox>(Form, "ShowNextTime")->text(), "Show next time");
  EXPECT_TRUE(Form.ShowNextTime()->isChecked());
  EXPECT_EQ(Child<QPushButton>(Form, "CloseBtn")->text(), "Close");
  EXPECT_TRUE(Child<QPushButton>(Form, "CloseBtn")->isDefault());
}

// A chooser button, whether a project exists when it is clicked, and the hook names expected in
// order.
struct ChooserCase {
  const char* Button;
  bool ProjectExists;
  std::vector<std::string> Calls;
};

void PrintTo(const ChooserCase& C, std::ostream* Out) {
  *Out << C.Button << (C.ProjectExists ? " with a project" : "");
}

class OpenWizFormButtons : public OpenWizFormTest, public testing::WithParamInterface<ChooserCase> {};

// The check box is cleared first so the stored switch must read "0"; the "absent" default shows
// whether the key was written at all.
TEST_P(OpenWizFormButtons, EachButtonRunsItsCommandAndStoresTheSwitch) {
  ProjectExists = GetParam().ProjectExists;
  Form.ShowNextTime()->setChecked(false);
  Form.show();
  Click(Form, GetParam().Button);
  EXPECT_EQ(Calls, GetParam().Calls);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Temp.Store.ReadString(ui::OptionSection, "ShowOpenWiz", "absent"), "0");
  EXPECT_FALSE(Settings.ReadBool(editor::option::ShowOpenWiz));
}

// Import runs the new-project hook first and only then, when a project exists, the import wizard;
// Close runs no hook.
INSTANTIATE_TEST_SUITE_P(Buttons, OpenWizFormButtons,
                         testing::Values(ChooserCase{"NewBtn", false, {"new"}}, ChooserCase{"OpenBtn", false, {"open"}},
                                         ChooserCase{"WizBtn", false, {"wizard"}},
                                         ChooserCase{"ImportBtn", false, {"new"}},
                                         ChooserCase{"ImportBtn", true, {"new", "import wizard"}},
                                         ChooserCase{"CloseBtn", false, {}}));

// Close accepts and stores the ticked switch as "1"; closing the window through close() stores it
// too, here as "0".
TEST_F(OpenWizFormTest, CloseGivesOkAndAnyCloseStoresTheSwitch) {
  Form.show();
  Click(Form, "CloseBtn");
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_EQ(Temp.Store.ReadString(ui::OptionSection, "ShowOpenWiz", "absent"), "1");
  Form.ShowNextTime()->setChecked(false);
  Form.show();
  Form.close();
  EXPECT_EQ(Temp.Store.ReadString(ui::OptionSection, "ShowOpenWiz", "absent"), "0");
}

// The loading picture must be loaded and stretched to the label's size.
TEST(LoadForm, ShowsItsStretchedPicture) {
  editor::TLoadForm Form;
  EXPECT_EQ(Form.windowTitle(), "Loading");
  QLabel* Image = Child<QLabel>(Form, "Image1");
  ASSERT_NE(Image, nullptr);
  EXPECT_TRUE(Image->hasScaledContents());
  EXPECT_FALSE(Image->pixmap().isNull());
}

}  // namespace
