// The frame-list commands of the main window (exchange, move, crop to what changes),
// printing the current frame, the palette, optimiser and extension windows, and the
// merge of the colour tables.
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>

#include "editor/Main.h"
#include "editor/Preview.h"
#include "editor/forms/CheckedField.h"
#include "editor/forms/ExchangePlace.h"
#include "editor/forms/ExtensionsDlg.h"
#include "editor/forms/FrameOptionForm.h"
#include "editor/forms/MoveFrame.h"
#include "editor/forms/OptimizerForm.h"
#include "gif/FrameSizeOptimizer.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Rounding.h"
#include "platform/ui/BitmapImage.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HourGlass.h"

namespace editor {

namespace {

// The frame number (from 1) in Edit when it names a frame; else the conversion error
// or Problem is shown.
std::optional<int> FrameNumber(TEditN& Edit, int Count, const char* Problem) {
  // Only 1 through Count passes. With Count 5, an entry of 5 is taken and 0 or 6 shows Problem.
  // With an empty frame list (Count 0), every number shows Problem.
  const std::optional<int> Number = ConvertedInteger(Edit);
  if (!Number) return std::nullopt;
  if (*Number >= 1 && *Number <= Count) return Number;
  ui::Dialogs().MessageBox(Problem, "Error!", ui::mtInformation, ui::mbOK);
  return std::nullopt;
}

}  // namespace

// Takes Width and Height as points at 72 per inch, scales them to the printer's dots per inch and
// centres them on the page. Example: a picture 144 wide on a 600 dpi printer scales by 600/72,
// about 8.33, to 1200 pixels. On a page 4960 pixels wide, Left is (4960 - 1200) / 2 = 1880 and
// Right is 3080. A picture wider than the page gives a negative Left, so both sides are cut off
// rather than shrunk.
base::TRect PrintRect(int Width, int Height, double DpiX, double DpiY, int PageWidth, int PageHeight) {
  const double ScaleX = DpiX / 72, ScaleY = DpiY / 72;
  const auto Left = static_cast<int32_t>(base::Round((PageWidth - Width * ScaleX) / 2));
  const auto Top = static_cast<int32_t>(base::Round((PageHeight - Height * ScaleY) / 2));
  return base::Rect(Left, Top, static_cast<int32_t>(base::Round(Width * ScaleX + Left)),
                    static_cast<int32_t>(base::Round(Height * ScaleY + Top)));
}

void TGiffer::Exchange1Click() {
  // The frame count is read only after the dialog is accepted, so it is the list's length at that
  // moment.
  if (!FProject.Image() || FForms->ExchangePlaceForm->exec() != QDialog::Accepted) return;
  const int Count = FProject.Image()->Frames().Count();
  const auto First = FrameNumber(*FForms->ExchangePlaceForm->FirstFrameEdit(), Count,
                                 "First parameter falls outside the limits allowable values.");
  if (!First) return;
  const auto Second = FrameNumber(*FForms->ExchangePlaceForm->SecondFrameEdit(), Count,
                                  "Second parameter falls outside the limits allowable values.");
  if (!Second) return;
  // The fields count from 1 and the frame list counts from 0. Giving the same number twice passes
  // the checks like any other pair.
  FProject.Image()->Frames().Exchange(*First - 1, *Second - 1);
  // Notifies the watchers registered through FProject.Watch, among them the main window's Save
  // button.
  FProject.Changed(pcFrames);
}

void TGiffer::Moveframe1Click() {
  if (!FProject.Image() || FForms->MoveFrameForm->exec() != QDialog::Accepted) return;
  const int Count = FProject.Image()->Frames().Count();
  const auto Current =
      FrameNumber(*FForms->MoveFrameForm->CurrentEdit(), Count, "Current parameter falls outside the limits allowable values.");
  if (!Current) return;
  const auto New =
      FrameNumber(*FForms->MoveFrameForm->NewEdit(), Count, "New parameter falls outside the limits allowable values.");
  if (!New) return;
  // Both numbers are converted from 1-based to 0-based before the frame at Current is moved to
  // New.
  FProject.Image()->Frames().Move(*Current - 1, *New - 1);
  FProject.Changed(pcFrames);
}

void TGiffer::Optimizeframesize1Click() {
  if (!FProject.Image()) return;
  // The busy cursor lasts for the whole block and ends on return or when an exception leaves it.
  ui::THourGlass Busy;
  gif::OptimizeFrameSize(*FProject.Image());
  FProject.Changed(pcFrames);
}

void TGiffer::PrintClick() {
  graphics::TBitmap* Bitmap = nullptr;
  // Two cases end in the same message: FProject.Frame may give no frame for the current index, or
  // the frame may have no bitmap.
  if (gif::TGIFSubImage* Frame = FProject.Frame(FProject.FrameIndex())) Bitmap = Frame->GetBitmap();
  if (Bitmap == nullptr) {
    ui::Dialogs().MessageBox("There is no frame to print.", "Error!", ui::mtInformation, ui::mbOK);
    return;
  }
  // This dialog and PrinterSetup1Click are handed the same FPrinter, so choices made in either one
  // carry over to this job.
  ui::TPrintDialog PrintDialog(*FPrinter);
  if (!PrintDialog.Execute()) return;
  const QImage Picture = ui::BitmapToQImage(*Bitmap);
  QPrinter& Printer = *FPrinter;
  QPainter Painter;
  // A failed start or end throws, which leaves the report to the GuardedSlot wrapped around each
  // command in ConnectCommands.
  if (!Painter.begin(&Printer)) throw base::Exception("The print job could not be started.");
  const base::TRect Area = PrintRect(Picture.width(), Picture.height(), Printer.logicalDpiX(), Printer.logicalDpiY(),
                                     Printer.width(), Printer.height());
  // The width and height are taken from Area's rounded corners, so the drawn size is the scaled
  // size after rounding.
  Painter.drawImage(QRect(Area.Left, Area.Top, Area.Width(), Area.Height()), Picture);
  if (!Painter.end()) throw base::Exception("The print job could not be finished.");
}

TFrameOptionForm* TGiffer::FrameOptionForm() const { return FFrameOptionForm; }
TOptimizerForm* TGiffer::OptimizerForm() const { return FOptimizerForm; }
TExtensionsForm* TGiffer::ExtensionsForm() const { return FExtensionsForm; }

// The form is made on first use and then kept. Later clicks only bring its window back through
// ShowChildWindow, and the next two handlers work the same way.
void TGiffer::ExtensButtonClick() {
  if (!FExtensionsForm)
    FExtensionsForm = new TExtensionsForm(FProject, *FPreview, *FForms->EditPropertyForm, *FForms->ExtensTypeForm);
  ShowChildWindow(FExtensionsForm);
}

void TGiffer::GlobalOptionClick() {
  if (!FFrameOptionForm) FFrameOptionForm = new TFrameOptionForm(FProject, *FPreview);
  ShowChildWindow(FFrameOptionForm);
}

void TGiffer::Optimizepalette1Click() {
  if (!FOptimizerForm) FOptimizerForm = new TOptimizerForm(FProject, *this);
  ShowChildWindow(FOptimizerForm);
}

void TGiffer::Optimize1Click() {
  if (!FProject.IsOpen() || !FProject.Image()) return;
  // The frame option window shows the preview's colour map, so it is closed before the merge
  // changes the colours.
  CloseFrameOptionForm();
  ui::THourGlass Busy;
  // Saves write the project image, so the merge works on it and the preview follows.
  FProject.Image()->MergeColorTables();
  // Reported as a change of pictures, not of the frame list.
  FProject.Changed(pcPictures);
}

}  // namespace editor
