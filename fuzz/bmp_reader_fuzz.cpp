// Arbitrary bytes through the BMP reader, as the tools load a picture (TBitmap) and as
// the codec reads one: a refusal must be EInvalidGraphic, and an image the codec returns
// must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> File(Data, Data + Size);
  try {
    base::TMemoryStream Stream(File);
    graphics::TBitmap().LoadFromStream(Stream);
  } catch (const base::EInvalidGraphic&) {
  }
  base::TMemoryStream Stream(File);
  graphics::TDIBImage Image;
  try {
    Image = graphics::ReadBMP(Stream);
  } catch (const base::EInvalidGraphic&) {
    return 0;
  }
  base::TMemoryStream Written;
  graphics::WriteBMP(Written, Image);
  Written.SetPosition(0);
  if (!(graphics::ReadBMP(Written) == Image)) std::abort();
  return 0;
}
