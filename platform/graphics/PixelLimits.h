// How many pixels one frame and one animation may hold: the bounds every reader, the GIF
// library and the editor check before any pixel memory is taken.
#pragma once

#include <cstdint>

namespace graphics {

// A frame, and every picture read from a file.
inline constexpr int64_t MaxFramePixels = int64_t{1} << 26;
// All the frames of one animation together.
inline constexpr int64_t MaxAnimationPixels = int64_t{1} << 29;

// Whether a picture of Width x Height fits in a frame; a side of 0 or less holds nothing.
constexpr bool FitsFrame(int64_t Width, int64_t Height) {
  if (Width <= 0 || Height <= 0) return true;
  return Width <= MaxFramePixels && Height <= MaxFramePixels && Width * Height <= MaxFramePixels;
}

// Whether Count frames of FramePixels each fit in an animation.
constexpr bool FitsAnimation(int64_t FramePixels, int64_t Count) {
  if (FramePixels <= 0 || Count <= 0) return true;
  return FramePixels <= MaxAnimationPixels && Count <= MaxAnimationPixels && FramePixels * Count <= MaxAnimationPixels;
}

// A picture read from a file that does not fit in a frame raises EInvalidGraphic
// "Picture too large (WIDTH x HEIGHT pixels)".
void CheckPictureSize(int64_t Width, int64_t Height);

}  // namespace graphics
