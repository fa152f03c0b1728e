// The Wizard menu's GIF wizard: each run makes a new wizard over the full view made at
// start-up; the wizard builds its animation through NewWizardProject.
#include "editor/Main.h"
#include "editor/Preview.h"
#include "editor/forms/WizardMain.h"
#include "platform/ui/WindowCanvas.h"

namespace editor {

void TGiffer::GIFWizard1Click() {
  // A new wizard for every run, so each starts from its defaults.
  TGIFWizardForm Wizard(FProject, *this, *FForms->PreviewWizForm, this);
  Wizard.exec();
  // Only a finished build changed the project.
  if (!Wizard.Built() || !FProject.Image()) return;
  FProject.SetModified(true);
  BindProjectEvents();
}

void TGiffer::NewWizardProject(int Count, int Width, int Height, const std::function<void()>& FrameAdded) {
  ResetProject();
  FStatus->PaintActivity(QStringLiteral("Creating GIF"));
  FProject.SetFileName({});
  EnableFrameTools(true);
  FStatus->ClearFrame();
  NewBlankProject(Count, Width, Height, QStringLiteral("Veltrane Animora: New Gif"), FrameAdded);
  FPreview->PreviewImage()->hide();
  EnableFrameTools(true);
  FProject.SetModified(true);
}

}  // namespace editor
