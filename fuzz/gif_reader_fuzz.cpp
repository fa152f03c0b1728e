// Arbitrary bytes through TGIFImage::LoadFromStream: a refusal must be a GIFException
// that leaves the stream where it was, and an image it reads must be consistent, copy
// unchanged, and save into a file that it and giflib read back with the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/GIFReadCheck.h"
#include "fuzz/GIFSaveCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Failure = fuzzcheck::CheckGIFRead(Data, Size);
  if (Failure.empty()) Failure = fuzzcheck::CheckGIFSave(Data, Size);
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
