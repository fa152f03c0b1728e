// Arbitrary bytes through the metafile readers as the tools load a picture (TMetafile):
// a refusal must be EInvalidGraphic, and the records of a file they accept must play
// onto a small bitmap without fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/MetafilePlayCheck.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  base::TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
  graphics::TMetafile Metafile;
  try {
    Metafile.LoadFromStream(Stream);
  } catch (const base::EInvalidGraphic&) {
    return 0;
  }
  fuzzcheck::PlayOntoSmallBitmap(Metafile.Content(), Size % 2 == 0 ? 24 : 8);
  return 0;
}
