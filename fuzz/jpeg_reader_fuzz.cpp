// Arbitrary bytes through the JPEG reader as the tools load a picture (TJPEGImage): a
// refusal must be EInvalidGraphic, and a picture it reads must encode afresh and decode
// back at the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/graphics/JPEGImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  base::TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
  graphics::TJPEGImage Image;
  Image.SetSmoothing(Size % 2 == 0);
  try {
    Image.LoadFromStream(Stream);
  } catch (const base::EInvalidGraphic&) {
    return 0;
  }
  if (Image.Empty()) std::abort();
  Image.SetCompressionQuality(static_cast<int>(Size % 101));
  Image.SetGrayscale(Size % 3 == 0);
  base::TMemoryStream Encoded;
  Image.SaveToStream(Encoded);
  Encoded.SetPosition(0);
  graphics::TJPEGImage Back;
  Back.LoadFromStream(Encoded);
  if (Back.Width() != Image.Width() || Back.Height() != Image.Height()) std::abort();
  return 0;
}
