/*
 * Keeps the project's watchers and tells them of each change. SetModified and Changed set the
 * modified flag and pass through Tell, which calls every watcher whose owner still lives. Watch
 * drops the entries of destroyed owners before adding its own.
 */
#include "editor/Project.h"

#include "platform/base/Exceptions.h"

namespace editor {

void TProject::Watch(QObject& Owner, TWatcher Watcher) {
  // Each owner is held by a QPointer, so the entry of an owner that has been destroyed reads null
  // and is removed here.
  std::erase_if(FWatchers, [](const TWatch& Each) { return !Each.Owner; });
  FWatchers.push_back({&Owner, std::move(Watcher)});
}

void TProject::Tell(TProjectChange What) {
  // By index, and each watcher by copy: one may start another watch while it hears.
  for (size_t Index = 0, Count = FWatchers.size(); Index < Count; ++Index) {
    // Count was taken before the loop, so a watch started during Tell hears only later changes.
    if (!FWatchers[Index].Owner) continue;
    const TWatcher Watcher = FWatchers[Index].Watcher;
    Watcher(What);
  }
}

gif::TGIFImage& TProject::NewImage() {
  FImage = std::make_unique<gif::TGIFImage>();
  return *FImage;
}

int TProject::FrameCount() const { return FImage ? FImage->Frames().Count() : 0; }

gif::TGIFSubImage* TProject::Frame(int Index) const {
  if (Index < 0 || Index >= FrameCount()) return nullptr;
  return FImage->Frames().SubImages(Index);
}

gif::TGIFSubImage& TProject::CurrentFrame() const {
  gif::TGIFSubImage* Current = Frame(FFrameIndex);
  if (!Current) throw base::EInvalidOperation("The project has no current frame.");
  return *Current;
}

void TProject::SetModified(bool Value) {
  FModified = Value;
  Tell(pcModified);
}

void TProject::Changed(TProjectChange What) {
  FModified = true;
  Tell(What);
}

}  // namespace editor
