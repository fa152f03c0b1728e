/*
 * Throws EInvalidGraphic naming both sides whenever FitsFrame rejects a picture, so a side of zero
 * or less passes.
 */
#include "platform/graphics/PixelLimits.h"

#include <string>

#include "platform/base/Exceptions.h"

namespace graphics {

void CheckPictureSize(int64_t Width, int64_t Height) {
  if (!FitsFrame(Width, Height))
    throw base::EInvalidGraphic("Picture too large (" + std::to_string(Width) + " x " + std::to_string(Height) +
                                " pixels)");
}

}  // namespace graphics
