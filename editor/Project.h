// TProject: the animation being edited, the file it came from or was saved to, whether
// it is open and unsaved, and its current frame. It knows nothing of the windows: a
// command changes the project and says once what changed (Changed), and the windows
// that show it watch it.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/GIFImage.h"

namespace editor {

// What a change touched, so that each watcher shows again only its part of it.
enum class TProjectChange {
  // Frames were added, deleted or reordered.
  pcFrames,
  // What frames show (pixels, palettes, places), in the project alone.
  pcPictures,
  // Extension blocks, which change no picture shown.
  pcBlocks,
  // A change made on the preview's copy as well, which only needs drawing again.
  pcShown,
  // The modified flag alone.
  pcModified,
};
using enum TProjectChange;

class TProject {
 public:
  using TWatcher = std::function<void(TProjectChange What)>;

  // Watcher hears every change, in the order of watching, while Owner lives; an error
  // a watcher throws reaches the command that made the change.
  void Watch(QObject& Owner, TWatcher Watcher);

  // None before the first project and after a close.
  gif::TGIFImage* Image() const { return FImage.get(); }
  // A fresh empty image in place of the old one, or none.
  gif::TGIFImage& NewImage();
  void DropImage() { FImage.reset(); }
  // 0 without an image.
  int FrameCount() const;
  // Frame Index of the image; none when there is no such frame.
  gif::TGIFSubImage* Frame(int Index) const;

  // Set once a loaded or new project is on screen, cleared when it closes.
  bool IsOpen() const { return FOpen; }
  void SetOpen(bool Value) { FOpen = Value; }
  // The file the project came from or was last written to; empty for a new one.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string Name) { FFileName = std::move(Name); }

  // The current frame, 0-based; what the preview shows and the frame commands work on.
  int FrameIndex() const { return FFrameIndex; }
  void SetFrameIndex(int Value) { FFrameIndex = Value; }
  // The frame at FrameIndex; an error when there is none.
  gif::TGIFSubImage& CurrentFrame() const;

  // Unsaved changes.
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  // A command changed the project: it is unsaved, and every watcher hears What once.
  void Changed(TProjectChange What);

 private:
  struct TWatch {
    QPointer<QObject> Owner;
    TWatcher Watcher;
  };
  void Tell(TProjectChange What);

  std::vector<TWatch> FWatchers;
  std::unique_ptr<gif::TGIFImage> FImage;
  bool FOpen = false;
  bool FModified = false;
  std::string FFileName;
  int FFrameIndex = 0;
};

}  // namespace editor
