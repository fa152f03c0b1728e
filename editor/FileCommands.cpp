// The main window's file commands: opening a picture, GIF or AVI video as the project,
// saving it by extension, a new blank project, and moving single pictures into and out of the
// current frame.
#include <QCheckBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cctype>

#include "editor/ExchangeFile.h"
#include "editor/FileFilters.h"
#include "editor/Main.h"
#include "editor/Preview.h"
#include "editor/forms/NewGIF.h"
#include "editor/forms/SaveJPEGDlg.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/JPEGImage.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HourGlass.h"

namespace editor {

namespace {

// The last path component, used in captions and messages.
std::string BaseName(const std::string& Path) { return QFileInfo(QString::fromStdString(Path)).fileName().toStdString(); }

// "*.gif, *.jpg and *.bmp": the patterns of a dialog filter ("Description|*.gif|...").
std::string PatternList(const std::string& Filter) {
  // For "Pictures|*.gif;*.jpg|Bitmaps|*.bmp" the odd parts are the pattern fields, giving *.gif,
  // *.jpg and *.bmp.
  const QStringList Parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
  QStringList Patterns;
  for (qsizetype I = 1; I < Parts.size(); I += 2) Patterns += Parts[I].split(QLatin1Char(';'));
  const QString Last = Patterns.takeLast();
  // A filter with one pattern gives that pattern alone, without "and".
  if (Patterns.isEmpty()) return Last.toStdString();
  return (Patterns.join(QStringLiteral(", ")) + QStringLiteral(" and ") + Last).toStdString();
}

QString ProjectCaption(const std::string& Name) {
  // The main caption, a colon, then the name, e.g. "<caption>: anim.gif".
  return QString::fromLatin1(MainCaption) + QStringLiteral(": ") + QString::fromStdString(Name);
}

// A picture file through the registry by its extension. One that holds no picture (an
// empty file reads as an empty bitmap) is refused as a damaged one is.
void LoadPicture(const std::string& FileName, graphics::TPicture& Picture) {
  // The picture picks its reader by the file's extension; a reader failure propagates as its own
  // exception.
  Picture.LoadFromFile(FileName);
  if (Picture.Graphic() == nullptr || Picture.Graphic()->Empty())
    throw base::EInvalidGraphic(BaseName(FileName) + " holds no picture.");
}

// A GIF is read by the project image itself, so its warnings reach the project's handler.
void LoadGraphic(const std::string& FileName, gif::TGIFImage& Image) {
  // GIFs skip the picture registry; any other format is converted into the image by Assign.
  if (UpperExtension(FileName) == ".GIF") {
    Image.LoadFromFile(FileName);
    return;
  }
  graphics::TPicture Picture;
  LoadPicture(FileName, Picture);
  Image.Assign(Picture.Graphic());
}

}  // namespace

// Bitmap gets the file's picture. A GIF goes through a temporary image, and every other format
// goes through the registry check of LoadPicture.
void LoadPictureBitmap(const std::string& FileName, graphics::TBitmap& Bitmap) {
  if (UpperExtension(FileName) == ".GIF") {
    gif::TGIFImage Image;
    Image.LoadFromFile(FileName);
    Bitmap.Assign(&Image);
    return;
  }
  graphics::TPicture Picture;
  LoadPicture(FileName, Picture);
  Bitmap.Assign(Picture.Graphic());
}

// Returns the text from the last dot on, upper-cased and with the dot, e.g. "a.gif" gives ".GIF";
// a path with no dot gives an empty string.
std::string UpperExtension(const std::string& Path) {
  const size_t Dot = Path.rfind('.');
  if (Dot == std::string::npos) return {};
  std::string Extension = Path.substr(Dot);
  std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  // Both spellings of JPEG are one format.
  if (Extension == ".JPEG") return ".JPG";
  return Extension;
}

// True means the caller may go on and discard the project. False means the user cancelled, the
// frame editor refused, or the requested save did not complete.
bool TGiffer::AskSaveChanges() {
  // The frame first, so that storing it is part of what the project's question saves.
  if (FFrameEditor && !FFrameEditor->CheckModified()) return false;
  if (!FProject.Modified()) return true;
  const ui::TModalResult Answer = ui::MessageDlg("Save changes?", ui::mtConfirmation, ui::mbYesNoCancel);
  if (Answer == ui::mrCancel) return false;
  // No proceeds without saving. Yes proceeds only if the save succeeds, so a partial BMP/JPG save,
  // which returns false, stops the pending open or new project.
  return Answer != ui::mrYes || SaveButtonClick(true);
}

void TGiffer::OpenButtonClick() {
  // Checking StopGif halts the preview before the dialog runs.
  FPreview->Button("StopGif")->setChecked(true);
  ui::TOpenDialog Dialog;
  Dialog.SetFilter(OpenFilter);
  Dialog.SetInitialDir(FStartDirValue);
  if (!ui::Dialogs().ExecuteOpen(Dialog)) return;
  LoadProject(Dialog.FileName());
}

void TGiffer::LoadProject(const std::string& Name) {
  // An AVI is converted to a GIF beside it, and that GIF is loaded instead. An empty target means
  // the user declined to overwrite, so nothing is opened.
  if (UpperExtension(Name) == ".AVI") {
    const std::string Target = ConvertAvi(Name);
    if (!Target.empty()) LoadProject(Target);
    return;
  }
  // Asked only after AVI conversion, so the recursive call asks once.
  if (!AskSaveChanges()) return;
  ui::THourGlass Busy;
  // The previous project goes to the recent list under its own name.
  ResetProject();
  // The absolute path is kept, so later saves and captions do not depend on the working directory.
  FProject.SetFileName(QFileInfo(QString::fromStdString(Name)).absoluteFilePath().toStdString());
  try {
    EnableFrameTools(true);
    gif::TGIFImage& Image = FProject.NewImage();
    // Events are bound before loading so that warnings raised while reading reach the project's
    // handlers.
    BindProjectEvents();
    LoadGraphic(FProject.FileName(), Image);
    // Assigning a picture may take the image's events along with the old content.
    BindProjectEvents();
    setWindowTitle(ProjectCaption(BaseName(FProject.FileName())));
    ShowProject();
  } catch (...) {
    // Any load failure clears the file name and resets, so no half-loaded project stays open under
    // the new name.
    DropProject();
    throw;
  }
}

std::string TGiffer::ConvertAvi(const std::string& FileName) {
  // Replaces everything after the last dot with "gif", e.g. "clip.avi" gives "clip.gif".
  const std::string Target = FileName.substr(0, FileName.rfind('.')) + ".gif";
  if (QFileInfo::exists(QString::fromStdString(Target)) &&
      ui::Dialogs().MessageBox("File exists. Overwrite?", "Attention", ui::mtConfirmation, ui::mbOKCancel) != ui::mrOk)
    return {};
  std::unique_ptr<gif::TGIFImage> Image = ImportAvi(FileName);
  ui::THourGlass Busy;
  // The converted image is written to disk, and the caller then reloads it from there as an
  // ordinary GIF.
  Image->SaveToFile(Target);
  return Target;
}

// Stops playback, rebinds the preview, selects frame 0, refreshes the frame list, and only then
// marks the project open.
void TGiffer::ShowProject() {
  FStatus->ClearFrame();
  FPreview->Button("StopGif")->setChecked(true);
  FPreview->Rebind();
  FProject.SetFrameIndex(0);
  FPreview->StopGifClick();
  FPreview->FillFrameList();
  FProject.SetOpen(true);
}

void TGiffer::DropProject() {
  FProject.SetFileName({});
  ResetProject();
}

bool TGiffer::SaveButtonClick(bool Asked) {
  std::string Target = FProject.FileName();
  // An unnamed project asks for a name first, and cancelling returns false without saving.
  if (Target.empty() && !ChooseSaveName(Target)) return false;
  return SaveProjectAs(Target, Asked);
}

// FileName is in and out: it seeds the dialog and is replaced only when the user confirms.
bool TGiffer::ChooseSaveName(std::string& FileName) {
  ui::TSaveDialog Dialog;
  Dialog.SetFilter(SaveFilter);
  Dialog.SetDefaultExt("gif");
  Dialog.SetInitialDir(FStartDirValue);
  Dialog.SetFileName(FileName);
  if (!ExecuteSaveDialog(Dialog, FProject.FileName())) return false;
  FileName = Dialog.FileName();
  return true;
}

bool TGiffer::ExecuteSaveDialog(ui::TSaveDialog& Dialog, const std::string& OwnFile) {
  // The dialog is shown again each time the user declines to replace an existing file; only
  // cancelling the dialog itself returns false.
  while (ui::Dialogs().ExecuteSave(Dialog)) {
    const QFileInfo Chosen(QString::fromStdString(Dialog.FileName()));
    // A new name, or the project's own file compared by canonical path, needs no replace question.
    if (!Chosen.isFile() ||
        (!OwnFile.empty() && Chosen.canonicalFilePath() == QFileInfo(QString::fromStdString(OwnFile)).canonicalFilePath()))
      return true;
    if (ui::MessageDlg(Chosen.fileName().toStdString() + " already exists.\nDo you want to replace it?",
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
      return true;
  }
  return false;
}

// Dispatches on the upper-cased extension: AVI export, single-frame BMP/JPG, or a full GIF save;
// anything else is refused.
bool TGiffer::SaveProjectAs(const std::string& FileName, bool Asked) {
  if (!FProject.Image()) throw base::EInvalidOperation("There is no project to save.");
  const std::string Extension = UpperExtension(FileName);
  if (Extension == ".AVI") {
    ExportAvi(FileName);
    NameProject(FileName);
    FProject.SetModified(false);
    return true;
  }
  if (Extension == ".BMP" || Extension == ".JPG") {
    // Cancelling the JPEG options dialog returns false before any file is written or renamed.
    if (!WriteCurrentFrame(FileName, Extension, true)) return false;
    NameProject(FileName);
    // The other frames are not in the file, so they are still unsaved.
    if (FProject.Image()->Frames().Count() == 1) {
      FProject.SetModified(false);
      return true;
    }
    // With several frames the project stays modified and false is returned, even though the file
    // was written and the project renamed.
    FProject.SetModified(true);
    const std::string Partial =
        "Only the current frame is saved in " + BaseName(FileName) + "; save as GIF to keep every frame.";
    FStatus->ShowMessage(QString::fromStdString(Partial));
    // The dialog appears only when the save was asked for by AskSaveChanges, which will then stop
    // the pending action.
    if (Asked) ui::MessageDlg(Partial + "\nThe project stays open, so no frame is lost.", ui::mtInformation, ui::mbOK);
    return false;
  }
  if (Extension != ".GIF") {
    // E.g. "pic.png" is refused with a message listing the patterns of SaveFilter.
    const std::string Refused =
        BaseName(FileName) + " cannot be saved: the types written are " + PatternList(SaveFilter) + ".";
    ui::Dialogs().MessageBox(Refused, "Error!", ui::mtError, ui::mbOK);
    return false;
  }
  {
    // The busy cursor lasts only for the write; its scope ends before renaming.
    ui::THourGlass Busy;
    FProject.Image()->SaveToFile(FileName);
  }
  NameProject(FileName);
  FProject.SetModified(false);
  return true;
}

void TGiffer::NameProject(const std::string& FileName) {
  FProject.SetFileName(FileName);
  setWindowTitle(ProjectCaption(BaseName(FileName)));
}

// Format is an upper-cased extension: ".JPG" and ".GIF" get their own writers, and any other value
// writes the bitmap's own format.
bool TGiffer::WriteCurrentFrame(const std::string& FileName, const std::string& Format, bool AskJPEGOptions) {
  graphics::TBitmap* Bitmap = FProject.CurrentFrame().GetBitmap();
  if (!Bitmap) throw base::EInvalidOperation("The current frame is empty.");
  if (Format == ".JPG") {
    graphics::TJPEGImage JPEG;
    // Without the options dialog, the JPEG keeps its default grayscale, smoothing and quality
    // settings.
    if (AskJPEGOptions) {
      TSaveJPEGForm& Options = *FForms->SaveJPEGForm;
      if (Options.exec() != QDialog::Accepted) return false;
      JPEG.SetGrayscale(Options.Grayscale()->isChecked());
      JPEG.SetSmoothing(Options.Smoothing()->isChecked());
      JPEG.SetCompressionQuality(Options.CompressQual()->value());
    }
    ui::THourGlass Busy;
    JPEG.Assign(Bitmap);
    JPEG.SaveToFile(FileName);
  } else if (Format == ".GIF") {
    ui::THourGlass Busy;
    gif::TGIFImage Single;
    Single.Assign(Bitmap);
    Single.SaveToFile(FileName);
  } else {
    ui::THourGlass Busy;
    Bitmap->SaveToFile(FileName);
  }
  return true;
}

void TGiffer::Saveas1Click() {
  std::string Target = FProject.FileName();
  // Always shows the dialog, even for a named project, seeded with the current name.
  if (ChooseSaveName(Target)) SaveProjectAs(Target);
}

void TGiffer::CreateButtonClick() {
  TCreateGIFForm& Form = *FForms->CreateGIFForm;
  if (Form.exec() != QDialog::Accepted) return;
  const int Count = Form.FrameCount();
  const int Width = Form.FrameWidth();
  const int Height = Form.FrameHeight();
  // Checked before AskSaveChanges, so bad parameters leave the current project untouched.
  if (Count == 0 || Width == 0 || Height == 0) {
    ui::Dialogs().MessageBox("One of parameter = 0.", "Error!", ui::mtInformation, ui::mbOK);
    return;
  }
  if (!AskSaveChanges()) return;
  ui::THourGlass Busy;
  // Reset runs while the old file name is still set, and the name is cleared afterwards.
  ResetProject();
  FProject.SetFileName({});
  EnableFrameTools(true);
  NewBlankProject(Count, Width, Height, ProjectCaption("New Gif"));
}

// Adds Count copies of one blank Width×Height bitmap, calling FrameAdded after each one; any
// failure drops the whole project.
void TGiffer::NewBlankProject(int Count, int Width, int Height, const QString& Caption,
                              const std::function<void()>& FrameAdded) {
  try {
    gif::TGIFImage& Image = FProject.NewImage();
    BindProjectEvents();
    // The reduction method is set before any frame is added, so every added bitmap is reduced the
    // same way.
    Image.SetReductionMethod(gif::rdOptimizedWindows);
    setWindowTitle(Caption);
    graphics::TBitmap Blank;
    Blank.SetWidth(Width);
    Blank.SetHeight(Height);
    for (int Index = 0; Index < Count; ++Index) {
      Image.AddFrame(&Blank);
      if (FrameAdded) FrameAdded();
    }
    ShowProject();
  } catch (...) {
    DropProject();
    throw;
  }
}

void TGiffer::Export1Click() {
  ui::TSaveDialog Dialog;
  Dialog.SetFilter(ExportFilter);
  Dialog.SetInitialDir(FStartDirValue);
  // A frame written over the project's own file would replace the whole animation.
  if (!ExecuteSaveDialog(Dialog, {})) return;
  const std::string Extension = UpperExtension(Dialog.FileName());
  // Extensions other than GIF or JPG fall back to the bitmap writer, without JPEG options.
  WriteCurrentFrame(Dialog.FileName(), Extension == ".GIF" || Extension == ".JPG" ? Extension : ".BMP", false);
}

void TGiffer::Insertfromfile1Click() {
  ui::TOpenPictureDialog Dialog;
  Dialog.SetFilter(ImportFilter);
  Dialog.SetInitialDir(FStartDirValue);
  if (!ui::Dialogs().ExecuteOpen(Dialog)) return;
  // The current frame is fetched before loading, so a failure to read the file leaves it
  // unchanged.
  gif::TGIFSubImage& Frame = FProject.CurrentFrame();
  ui::THourGlass Busy;
  gif::TGIFImage Picture;
  LoadGraphic(Dialog.FileName(), Picture);
  // Only the first frame of the loaded picture is used; a picture with no frames or no bitmap is
  // refused.
  graphics::TBitmap* Bitmap = Picture.Frames().Count() > 0 ? Picture.Frames().SubImages(0)->GetBitmap() : nullptr;
  if (!Bitmap) throw base::EInvalidGraphic("The picture has no image.");
  // A bitmap replaces the pixels only: the frame keeps its timing and extensions.
  Frame.Assign(Bitmap);
  FProject.Changed(pcPictures);
}

void TGiffer::LoadExchangeBitmap() {
  gif::TGIFSubImage& Frame = FProject.CurrentFrame();
  graphics::TBitmap Bitmap;
  // Reading into a fresh bitmap means a bad exchange file throws before the frame is touched.
  ReadExchangeFile(FDataDirValue, Bitmap);
  Frame.Assign(&Bitmap);
  // Notifies the project that its pictures changed, after the frame's pixels are replaced.
  FProject.Changed(pcPictures);
}

}  // namespace editor
