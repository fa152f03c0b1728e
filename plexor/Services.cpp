/*
 * Implements the library's four services with the application's own dialogs. These are an about
 * box, a capture that picks an image file and stores it as gif.dat in the data folder, a cut
 * wizard on that file, and an options dialog on a given settings store. RunCutWizard reads the
 * same ExchangeFileName path that Capture writes.
 */
#include "plexor/Services.h"

#include <QImageReader>

#include "platform/ui/DialogService.h"
#include "plexor/CutWizardForm.h"
#include "plexor/ExchangeImage.h"
#include "plexor/ProgramOptionsForm.h"

namespace plexor {

std::string AboutText() {
  return "Veltrane Animora Pro\n\nImage tools: capture, cut wizard and program options.\n"
         "Copyright Veltrane.";
}

void ShowAbout(QWidget*) { ui::Dialogs().MessageBox(AboutText(), "About", ui::mtInformation, ui::mbOK); }

uint8_t Capture(QWidget*, const std::string& DataDir) {
  ui::TOpenDialog Dialog;
  Dialog.SetTitle("No scanner found - acquire the image from a file");
  Dialog.SetFilter("Pictures|*.bmp;*.gif;*.jpg;*.jpeg;*.png|All files|*.*");
  Dialog.SetInitialDir(DataDir);
  // A cancelled dialog returns 0 and leaves gif.dat as it was.
  if (!Dialog.Execute()) return 0;
  QImageReader Reader(QString::fromStdString(Dialog.FileName()));
  const QImage Image = Reader.read();
  // The message carries QImageReader's own reason why the file could not be decoded.
  if (Image.isNull()) {
    ui::MessageDlg("Cannot read the picture \"" + Dialog.FileName() + "\": " + Reader.errorString().toStdString(),
                   ui::mtError, ui::mbOK);
    return 0;
  }
  // Any readable picture is stored as an 8-bit indexed or a 24-bit DIB in BMP form, whatever its
  // own format was.
  WriteBMPFile(ExchangeFileName(DataDir), DIBFromQImage(Image));
  return 1;
}

void RunCutWizard(QWidget* Window, const std::string& DataDir) {
  // Failures of ReadBMPFile propagate out of this function; the form is built only for an image
  // that was read.
  graphics::TDIBImage Image = ReadBMPFile(ExchangeFileName(DataDir));
  TCutWizardForm Form(std::move(Image), DataDir, Window);
  Form.ShowModal();
}

void RunProgramOptions(QWidget* Window, ui::TSettingsStore& Store) {
  TProgramOptionsForm Form(Store, Window);
  Form.ShowModal();
}

}  // namespace plexor
