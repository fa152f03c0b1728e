/*
 * Turns one frame into a run of later frames through the exchange file. OkButtonClick checks the
 * first frame and the last frame number, then reads the source picture once. On each pass it
 * writes that picture to the exchange file, loads it into the preview image with LoadSource, turns
 * it with RotatePreview, and saves it back with SaveResult. The main window then loads the result
 * into the target frame. LoadSource sets FSource, FCenterX and FCenterY, which RotatePreview uses.
 */
#include "editor/forms/RotationEffectDlg.h"

#include <QCheckBox>
#include <QStatusBar>
#include <cstring>

#include "editor/ExchangeFile.h"
#include "editor/Main.h"
#include "editor/Preview.h"
#include "editor/Project.h"
#include "editor/bitmaps/Fast256.h"
#include "editor/bitmaps/FastBMP.h"
#include "editor/bitmaps/FastFX.h"
#include "editor/controls/EditN.h"
#include "editor/controls/FastIMG.h"
#include "editor/forms/CheckedField.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HourGlass.h"
#include "ui_RotationEffectDlg.h"

namespace editor {

// For example, 7 passes give 360 / 7 = 51.43, rounded to 51, so the last pass ends at 357 degrees
// rather than 360.
int RotationStep(int Passes) { return static_cast<int>(base::Round(360.0 / Passes)); }

TRotationEffectForm::TRotationEffectForm(TProject& Project, TGiffer& Main, QWidget* Parent)
    : QDialog(Parent), Ui(std::make_unique<::Ui::TRotationEffectForm>()), FProject(Project), FMain(Main) {
  Ui->setupUi(this);
  Ui->EditFirstF->SetEditType(etInteger);
  Ui->EditNumberFrame->SetEditType(etInteger);
  Ui->PrevImage->SetDrawStyle(dsDraw);
  Ui->PrevImage->SetDataType(dtFastBMP);
  Ui->PrevImage->SetConvert_256(cmGray);
  connect(Ui->OkButton, &QPushButton::clicked, this, ui::GuardedSlot([this] { OkButtonClick(); }));
  connect(Ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TRotationEffectForm::~TRotationEffectForm() = default;

TEditN* TRotationEffectForm::EditFirstF() const { return Ui->EditFirstF; }
TEditN* TRotationEffectForm::EditNumberFrame() const { return Ui->EditNumberFrame; }
QCheckBox* TRotationEffectForm::rRotateWrap() const { return Ui->rRotateWrap; }
TFastIMG* TRotationEffectForm::PrevImage() const { return Ui->PrevImage; }
QStatusBar* TRotationEffectForm::StatusBar1() const { return Ui->StatusBar1; }

std::string TRotationEffectForm::ExchangeFile() const { return ExchangeFileName(FMain.FDataDir()); }

void TRotationEffectForm::ShowStatus(const std::string& Text) {
  Ui->StatusBar1->showMessage(QString::fromStdString(Text));
  Ui->StatusBar1->repaint();
}

void TRotationEffectForm::OkButtonClick() {
  gif::TGIFImage* Project = FProject.Image();
  TGifPreview& Preview = *FMain.Preview();
  // The frame count comes from the project but the picture from the preview GIF, so both must be
  // present.
  if (!Project || !Preview.PreviewGif()) return;
  // Both numbers are checked before gif.dat is written or any frame changes.
  const std::optional<int> First = CheckedInteger(*Ui->EditFirstF, "First frame", 1, Project->Frames().Count());
  if (!First) return;
  // EditNumberFrame holds the last frame number, 1-based and no smaller than the first.
  const std::optional<int> Last = CheckedInteger(*Ui->EditNumberFrame, "Number of frame", *First, MaxFrameNumber);
  if (!Last) return;
  const int Source = *First - 1;
  // For example, first 3 and last 6 give source index 2 and 4 passes, with targets at indexes 3 to
  // 6 turned 90, 180, 270 and 360 degrees.
  const int Passes = *Last - Source;
  const int Step = RotationStep(Passes);
  // Undithered, in the frame's own colours, whatever the preview shows.
  const std::unique_ptr<graphics::TBitmap> Picture =
      gif::ReadFrameBitmap(*Preview.PreviewGif()->Frames().SubImages(Source));
  if (!Picture) {
    ui::Dialogs().MessageBox("The frame has no picture to rotate.", "Error!", ui::mtError, ui::mbOK);
    return;
  }

  const gif::TGIFSubImage& Original = *Project->Frames().SubImages(Source);
  const uint16_t Left = Original.Left(), Top = Original.Top();
  ui::THourGlass Busy;
  FProject.SetFrameIndex(Source);
  bool Changed = false;
  try {
    double Angle = 0;
    for (int Pass = 0; Pass < Passes; ++Pass) {
      // Every pass turns the unrotated source.
      WriteExchangeFile(FMain.FDataDir(), *Picture);
      LoadSource();
      ShowStatus("Rotate");
      // The angle accumulates, so pass k turns the unrotated source by k + 1 steps.
      Angle += Step;
      RotatePreview(Angle);
      ShowStatus("Convert Frame:" + std::to_string(Pass));
      SaveResult();
      const int Target = Source + 1 + Pass;
      // Past the last frame, the preview appends one; Changed is set first, so a failure while
      // adding still marks the project.
      if (Target >= Project->Frames().Count()) {
        ShowStatus("Add Frame");
        Changed = true;
        Preview.AddButtonClick();
      }
      ShowStatus("Save frame:" + std::to_string(Pass));
      FProject.SetFrameIndex(Target);
      Changed = true;
      // The copy lies where its source lies, whatever place the target had: a later
      // frame of a file is often offset, and the copy has the source's size.
      Project->Frames().SubImages(Target)->SetBounds(Left, Top, 0, 0);
      // Loads the exchange file into the frame selected just above.
      FMain.LoadExchangeBitmap();
    }
  } catch (...) {
    // A target already moved to the source's place, but not yet loaded, is unsaved too.
    if (Changed) FProject.SetModified(true);
    throw;
  }
  // Reached only when every pass finished; a failure leaves the dialog open and rethrows.
  accept();
}

void TRotationEffectForm::LoadSource() {
  Ui->PrevImage->LoadImage(ExchangeFile());
  const TFastRGB* Loaded = Ui->PrevImage->Image();
  if (!Loaded) return;
  // One source image for the whole run while the class stays.
  if (!FSource || FSource->BytesPerPixel() != Loaded->BytesPerPixel()) FSource = Loaded->NewLike();
  FSource->CopyFrom(*Loaded);
  FCenterX = Loaded->Width() / 2;
  FCenterY = Loaded->Height() / 2;
}

void TRotationEffectForm::RotatePreview(double Angle) {
  TFastRGB* Shown = Ui->PrevImage->Image();
  // An angle of 0 leaves the loaded source as it is.
  if (Angle == 0 || !Shown || !FSource) return;
  if (Ui->rRotateWrap->isChecked()) {
    RotateWrap(*FSource, *Shown, FCenterX, FCenterY, Angle);
  } else {
    // Without wrapping, the image is zeroed first, so pixels the rotation does not cover are zero
    // rather than the unrotated picture.
    if (Shown->Size() > 0) std::memset(Shown->Bits(), 0, Shown->Size());
    Rotate(*FSource, *Shown, FCenterX, FCenterY, Angle);
  }
  Ui->PrevImage->Repaint();
}

void TRotationEffectForm::SaveResult() {
  // Only a 24-bit image is dithered to 256 colours; afterwards the preview holds a TFast256 and
  // converts by dithering.
  if (auto* Deep = dynamic_cast<TFastBMP*>(Ui->PrevImage->Image())) {
    auto Reduced = std::make_unique<TFast256>();
    ConvertTo256(*Reduced, *Deep, cmDither);
    Ui->PrevImage->SetImage(std::move(Reduced));
    Ui->PrevImage->SetConvert_256(cmDither);
  }
  if (TFastRGB* Shown = Ui->PrevImage->Image()) Shown->SaveToFile(ExchangeFile());
}

}  // namespace editor
