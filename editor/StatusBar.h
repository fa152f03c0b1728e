// TStatusBar: the one writer of the main window's status bar and its progress bar.
// Panel 0 shows messages and progress, panel 1 the frame shown or a wizard's activity.
// The library reports progress here, long commands show theirs as one operation, and
// the preview reports the frame it renders; while a command's progress shows, the
// library's reports and the preview's render texts leave the bar to the command.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/ProgressPacer.h"
#include "platform/base/Events.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace editor {

// " Frame 3 of 7" for index 2; empty for a negative index.
std::string FramePaintText(int FrameIndex, int FrameCount);

class TStatusBar {
 public:
  // Adds the three panels to Bar; Progress is the window's progress bar.
  TStatusBar(QStatusBar& Bar, QProgressBar& Progress);
  TStatusBar(const TStatusBar&) = delete;
  TStatusBar& operator=(const TStatusBar&) = delete;

  QLabel* Panel(int Index) const;
  QProgressBar* ProgressBar() const { return &FProgress; }
  // Panel 0 is at most the window width minus 100, so it never holds the window wide.
  void FollowWindowWidth(int WindowWidth);

  // Panel 0, painted with the next paint; a hint or an outcome.
  void ShowMessage(const QString& Text);
  // Panel 0, painted now; a step of a command.
  void PaintMessage(const QString& Text);
  // Panel 1, painted now: the frame shown, or nothing for a negative index.
  void ShowFrame(int FrameIndex, int FrameCount);
  // Panel 1 empty, painted with the next paint.
  void ClearFrame();
  // Panel 1 as a wizard's activity, and back to what it was.
  QString Activity() const;
  void SetActivity(const QString& Text);
  // Also painted now.
  void PaintActivity(const QString& Text);

  // The preview renders a frame, and has rendered it.
  void ShowRendering();
  void ShowRendered();
  // The library's reports; not shown while a command shows its own progress.
  void ShowProgress(base::TProgressStage Stage, uint8_t PercentDone, const std::string& Msg);

  // A long command of the editor's own on the bar as one operation of Steps steps under
  // Message, from its start to its end; the library's reports of the operations inside
  // it are not shown meanwhile, so the bar only rises.
  class TCommandProgress {
   public:
    TCommandProgress(TStatusBar& Bar, std::string Message, int Steps);
    ~TCommandProgress();
    TCommandProgress(const TCommandProgress&) = delete;
    TCommandProgress& operator=(const TCommandProgress&) = delete;
    // One more step done.
    void Step();

   private:
    TStatusBar& FBar;
    const std::string FMessage;
    const int FSteps;
    int FDone = 0;
  };

  // The progress bar counts frames while a conversion runs, and is back at its own
  // range, empty, afterwards.
  class TFrameProgress {
   public:
    TFrameProgress(TStatusBar& Bar, int First, int Last);
    ~TFrameProgress();
    TFrameProgress(const TFrameProgress&) = delete;
    TFrameProgress& operator=(const TFrameProgress&) = delete;
    // Shows the frame and lets the window paint and the user watch.
    void Step(int Value);

   private:
    QProgressBar& FProgress;
    const int FMinimum;
    const int FMaximum;
  };

 private:
  // The bar and panel 0 as paced by FPacer.
  void PaintProgress(base::TProgressStage Stage, uint8_t PercentDone, const std::string& Msg);

  QStatusBar& FBar;
  QProgressBar& FProgress;
  std::vector<QLabel*> FPanels;
  TProgressPacer FPacer;
  const TCommandProgress* FCommand = nullptr;
};

}  // namespace editor
