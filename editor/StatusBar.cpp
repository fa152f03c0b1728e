/*
 * Drives the status bar's three label panels and the shared progress bar. Library reports and
 * command progress both reach the screen through PaintProgress, which TProgressPacer filters.
 * While a TCommandProgress lives, FCommand points at it, and ShowProgress, ShowRendering and
 * ShowRendered do nothing. TFrameProgress lends the progress bar's range to a frame count and
 * gives it back when it is destroyed.
 */
#include "editor/StatusBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "platform/ui/Application.h"

namespace editor {

std::string FramePaintText(int FrameIndex, int FrameCount) {
  if (FrameIndex < 0) return {};
  return " Frame " + std::to_string(FrameIndex + 1) + " of " + std::to_string(FrameCount);
}

TStatusBar::TStatusBar(QStatusBar& Bar, QProgressBar& Progress) : FBar(Bar), FProgress(Progress) {
  // The panels appear left to right in the order they are added. Panel 0 takes all the stretch,
  // and the others keep their natural width.
  for (int Index = 0; Index < 3; ++Index) {
    auto* Panel = new QLabel(&FBar);
    Panel->setObjectName(QStringLiteral("StatusPanel%1").arg(Index));
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Sunken);
    Panel->setMinimumWidth(0);
    if (Index == 0) {
      // Its width follows the window; it must not hold the window wide.
      Panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      FBar.addWidget(Panel, 1);
    } else {
      FBar.addWidget(Panel);
    }
    FPanels.push_back(Panel);
  }
  // Panel 1 is at least 100 wide, the same 100 that FollowWindowWidth keeps free beside panel 0.
  FPanels[1]->setMinimumWidth(100);
}

QLabel* TStatusBar::Panel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }

// A window 60 wide gives 0, not a negative width.
void TStatusBar::FollowWindowWidth(int WindowWidth) { FPanels[0]->setMaximumWidth(std::max(0, WindowWidth - 100)); }

void TStatusBar::ShowMessage(const QString& Text) { FPanels[0]->setText(Text); }

void TStatusBar::PaintMessage(const QString& Text) {
  FPanels[0]->setText(Text);
  // repaint paints at once without waiting for the event loop, so the text shows even while a long
  // command keeps the loop busy.
  FBar.repaint();
}

void TStatusBar::ShowFrame(int FrameIndex, int FrameCount) {
  FPanels[1]->setText(QString::fromStdString(FramePaintText(FrameIndex, FrameCount)));
  FBar.repaint();
}

void TStatusBar::ClearFrame() { FPanels[1]->clear(); }

QString TStatusBar::Activity() const { return FPanels[1]->text(); }

void TStatusBar::SetActivity(const QString& Text) { FPanels[1]->setText(Text); }

void TStatusBar::PaintActivity(const QString& Text) {
  FPanels[1]->setText(Text);
  FPanels[1]->repaint();
}

void TStatusBar::ShowRendering() {
  if (FCommand) return;
  FPanels[0]->setText(QStringLiteral("Redering"));
  FPanels[0]->repaint();
}

void TStatusBar::ShowRendered() {
  if (FCommand) return;
  FPanels[0]->setText(QStringLiteral("Ready"));
  FProgress.setValue(0);
}

void TStatusBar::ShowProgress(base::TProgressStage Stage, uint8_t PercentDone, const std::string& Msg) {
  if (!FCommand) PaintProgress(Stage, PercentDone, Msg);
}

void TStatusBar::PaintProgress(base::TProgressStage Stage, uint8_t PercentDone, const std::string& Msg) {
  // The pacer decides which reports reach the screen. A report it holds back changes nothing.
  if (!FPacer.Show(Stage, PercentDone, Msg)) return;
  if (Stage == base::psEnding) {
    FProgress.setValue(0);
    FPanels[0]->clear();
    return;
  }
  // The text first: the bar may repaint as soon as its value changes.
  FPanels[0]->setText(QString::fromStdString(Msg));
  FProgress.setValue(PercentDone);
  FProgress.repaint();
  FBar.repaint();
}

TStatusBar::TCommandProgress::TCommandProgress(TStatusBar& Bar, std::string Message, int Steps)
    : FBar(Bar), FMessage(std::move(Message)), FSteps(Steps) {
  FBar.PaintProgress(base::psStarting, 0, FMessage);
  FBar.FCommand = this;
}

TStatusBar::TCommandProgress::~TCommandProgress() {
  // FCommand is cleared first, then the ending report empties panel 0 and the bar, so the
  // library's next report shows again.
  FBar.FCommand = nullptr;
  FBar.PaintProgress(base::psEnding, 100, FMessage);
}

void TStatusBar::TCommandProgress::Step() {
  // Extra steps stop at FSteps. With 3 steps, calls pass PercentOf(1,3), (2,3), (3,3), and any
  // further call repeats (3,3).
  FDone = std::min(FDone + 1, FSteps);
  FBar.PaintProgress(base::psRunning, base::PercentOf(FDone, FSteps), FMessage);
}

TStatusBar::TFrameProgress::TFrameProgress(TStatusBar& Bar, int First, int Last)
    : FProgress(Bar.FProgress), FMinimum(FProgress.minimum()), FMaximum(FProgress.maximum()) {
  FProgress.setRange(First, Last);
  FProgress.setValue(First);
}

TStatusBar::TFrameProgress::~TFrameProgress() {
  FProgress.setRange(FMinimum, FMaximum);
  FProgress.setValue(FMinimum);
}

void TStatusBar::TFrameProgress::Step(int Value) {
  FProgress.setValue(Value);
  ui::ProcessMessages();
}

}  // namespace editor
