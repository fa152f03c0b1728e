#include "editor/AnimationSize.h"

#include "gif/List.h"
#include "gif/SubImage.h"

namespace editor {

std::string AnimationSizeProblem(int64_t Width, int64_t Height, int64_t Count) {
  const std::string Size = std::to_string(Width) + " x " + std::to_string(Height);
  if (Width * Height > gif::TGIFSubImage::MaxFramePixels)
    return "A frame of " + Size + " has more than " + std::to_string(gif::TGIFSubImage::MaxFramePixels) + " pixels.";
  if (Width * Height * Count > gif::TGIFImageList::MaxImagePixels)
    return std::to_string(Count) + " frames of " + Size + " are more than an animation can hold.";
  return {};
}

}  // namespace editor
