/*
 * Returns a message naming the first limit broken, with frame size checked before frame count, or
 * an empty string when both limits hold.
 */
#include "editor/AnimationSize.h"

#include "platform/graphics/PixelLimits.h"

namespace editor {

std::string AnimationSizeProblem(int64_t Width, int64_t Height, int64_t Count) {
  const std::string Size = std::to_string(Width) + " x " + std::to_string(Height);
  if (!graphics::FitsFrame(Width, Height))
    return "A frame of " + Size + " has more than " + std::to_string(graphics::MaxFramePixels) + " pixels.";
  if (!graphics::FitsAnimation(Width * Height, Count))
    return std::to_string(Count) + " frames of " + Size + " are more than an animation can hold.";
  return {};
}

}  // namespace editor
