/*
 * Runs the optimization window. On show it checks the buttons for the project's reduction method,
 * or else the colour-count button whose Tag matches the project's bits, and its compression.
 * Clicking a count button changes only the library default bits. The apply button closes the frame
 * option form, writes method, compression and bits into the project, reduces the current frame or
 * every frame, and reports the change. A button lookup by a name the form lacks throws.
 */
#include "editor/forms/OptimizerForm.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <utility>

#include "editor/FrameReduction.h"
#include "editor/Main.h"
#include "editor/Preview.h"
#include "editor/Project.h"
#include "gif/GIFImage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HourGlass.h"
#include "ui_OptimizerForm.h"

namespace editor {

namespace {

// The colour-count buttons; each carries its bit count in a "Tag" property.
constexpr const char* CountButtonNames[] = {"RadioButton5", "RadioButton6", "RadioButton7", "RadioButton15",
                                            "RadioButton8"};

// The method buttons, in the order the chosen method is looked for.
constexpr std::pair<const char*, gif::TReductionMethod> MethodButtons[] = {
    {"NetscapeColor", gif::rdNetscape},       {"MonochromeColor", gif::rdMonochrome},
    {"GrayScaleColor", gif::rdGrayScale},     {"WindowsGray", gif::rdWindowsGray},
    {"Windows20", gif::rdWindows20},          {"Windows256", gif::rdWindows256},
    {"OptimizedWindows", gif::rdOptimizedWindows}, {"NoneColor", gif::rdNone}};

}  // namespace

TOptimizerForm::TOptimizerForm(TProject& Project, TGiffer& Main, QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<::Ui::TOptimizerForm>()), FProject(Project), FMain(Main) {
  Ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // A fixed single border.
  setFixedSize(sizeHint());
  // Every count button shares one handler, which is passed the button clicked.
  for (const char* Name : CountButtonNames) {
    QRadioButton* Button = RadioButton(Name);
    connect(Button, &QRadioButton::clicked, this, ui::GuardedSlot([this, Button] { RadioButton5Click(Button); }));
  }
  connect(Ui->ToolButton1, &QToolButton::clicked, this, ui::GuardedSlot([this] { ToolButton1Click(); }));
  connect(Ui->ToolButton2, &QToolButton::clicked, this, ui::GuardedSlot([this] { ToolButton2Click(); }));
}

TOptimizerForm::~TOptimizerForm() = default;

QRadioButton* TOptimizerForm::RadioButton(const char* Name) const {
  auto* Found = findChild<QRadioButton*>(QString::fromLatin1(Name));
  if (!Found) throw base::Exception(std::string("No button ") + Name);
  return Found;
}

QCheckBox* TOptimizerForm::CheckBox(const char* Name) const {
  auto* Found = findChild<QCheckBox*>(QString::fromLatin1(Name));
  if (!Found) throw base::Exception(std::string("No box ") + Name);
  return Found;
}

QAbstractButton* TOptimizerForm::ToolButton(const char* Name) const {
  auto* Found = findChild<QToolButton*>(QString::fromLatin1(Name));
  if (!Found) throw base::Exception(std::string("No tool button ") + Name);
  return Found;
}

QRadioButton* TOptimizerForm::CheckedCountButton() const {
  // RadioButton throws for a name it cannot find, so a missing button ends the scan with an
  // exception rather than a null.
  for (const char* Name : CountButtonNames)
    if (RadioButton(Name)->isChecked()) return RadioButton(Name);
  return nullptr;
}

void TOptimizerForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  ui::Guarded([this] { FormShow(); });
}

void TOptimizerForm::FormShow() {
  const gif::TGIFImage* Project = FProject.Image();
  if (!Project) return;
  const gif::TReductionMethod Method = Project->ReductionMethod();
  bool Shown = false;
  for (const auto& [Name, Value] : MethodButtons)
    if (Value == Method) {
      RadioButton(Name)->setChecked(true);
      Shown = true;
    }
  // A count button is picked only when the method has no button of its own; if no Tag matches the
  // project's bits, the checks stay as they were.
  if (!Shown)
    for (const char* Name : CountButtonNames)
      if (RadioButton(Name)->property("Tag").toInt() == Project->QuantizeBits()) RadioButton(Name)->setChecked(true);
  (Project->Compression() == gif::ckRLE ? Ui->RadioButton14 : Ui->LZWCompress)->setChecked(true);
}

void TOptimizerForm::RadioButton5Click(QRadioButton* Button) {
  // This changes the library-wide default, not the project; the project gets bits only when the
  // apply button runs.
  gif::GIFLibraryDefaults().QuantizeBits = Button->property("Tag").toInt();
}

void TOptimizerForm::ToolButton1Click() {
  gif::TGIFImage* Project = FProject.Image();
  if (!Project) return;
  ui::THourGlass Busy;
  try {
    FMain.CloseFrameOptionForm();
    // When none of the method buttons is checked, the project gets rdQuantize.
    gif::TReductionMethod Method = gif::rdQuantize;
    for (const auto& [Name, Value] : MethodButtons)
      if (RadioButton(Name)->isChecked()) {
        Method = Value;
        break;
      }
    Project->SetReductionMethod(Method);
    Project->SetCompression(Ui->LZWCompress->isChecked() ? gif::ckLZW : gif::ckRLE);
    // The bits shown are the bits applied.
    QRadioButton* Count = CheckedCountButton();
    // With no count button checked, the library default bits are applied.
    Project->SetQuantizeBits(Count ? Count->property("Tag").toInt() : gif::GIFLibraryDefaults().QuantizeBits);
    if (Ui->MaxCompressBox->isChecked()) Project->FlushRenderings();
    const int Current = FProject.FrameIndex();
    // For example, with 5 frames, current frame 2 and AllFrameCb unchecked, only frame 2 is
    // reduced.
    for (int I = 0; I < Project->Frames().Count(); ++I)
      if (Ui->AllFrameCb->isChecked() || I == Current) ReduceFrameColors(*Project, *Project->Frames().SubImages(I));
    FProject.Changed(pcPictures);
    ui::Dialogs().MessageBox("GIF was optimized.", "Optimization", ui::mtInformation, ui::mbOK);
  } catch (...) {
    FProject.SetModified(true);
    throw;
  }
}

void TOptimizerForm::ToolButton2Click() {
  // Closes the window holding the form, or the form itself when it has no parent;
  // WA_DeleteOnClose, set in the constructor, then frees it.
  QWidget* Window = parentWidget() ? parentWidget() : this;
  Window->close();
}

}  // namespace editor
