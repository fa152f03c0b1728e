#include "editor/Project.h"

#include "platform/base/Exceptions.h"

namespace editor {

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
  emit WhatChanged(pcModified);
}

void TProject::Changed(TProjectChange What) {
  FModified = true;
  emit WhatChanged(What);
}

}  // namespace editor
