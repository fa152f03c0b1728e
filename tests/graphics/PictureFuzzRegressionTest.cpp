// Replays every input that once crashed, hung or exhausted a picture reader's fuzz
// harness (tests/data/fuzz/jpeg, ico and metafile): each must be refused with
// EInvalidGraphic or read (and, for metafiles, played) soundly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "fuzz/MetafilePlayCheck.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/graphics/IconCodec.h"
#include "platform/graphics/JPEGImage.h"
#include "platform/graphics/Metafile.h"
#include "tests/graphics/PictureTestSupport.h"

using picturetest::Bytes;

namespace {

// A temporary TJPEGImage decodes the whole file from memory. Any exception reaches the caller,
// which passes over only EInvalidGraphic.
void ReadJPEG(const Bytes& File) {
  base::TMemoryStream Stream(File);
  graphics::TJPEGImage().LoadFromStream(Stream);
}

// A refused directory propagates to the caller. A refused entry is caught here, so every later
// entry is still decoded.
void ReadIcon(const Bytes& File) {
  for (const graphics::TIconEntry& Entry : graphics::ReadIconDirectory(File)) {
    try {
      graphics::DecodeIconImage(File, Entry);
    } catch (const base::EInvalidGraphic&) {
    }
  }
}

// Loading alone is not enough: the content is also played onto a small bitmap, first at 8 bits and
// then at 24.
void PlayMetafile(const Bytes& File) {
  base::TMemoryStream Stream(File);
  graphics::TMetafile Metafile;
  Metafile.LoadFromStream(Stream);
  for (const uint16_t Bits : {8, 24}) fuzzcheck::PlayOntoSmallBitmap(Metafile.Content(), Bits);
}

struct TKind {
  const char* Folder;
  std::function<void(const Bytes&)> Replay;
};

// Unlike the cost tests, an unset ANIMORA_TEST_DATA fails here. Absent kind folders are passed
// over, and the test is skipped only when no regular file was found at all.
TEST(PictureFuzzRegressions, EveryKeptInputIsHandledSoundly) {
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  ASSERT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  const TKind Kinds[] = {{"jpeg", ReadJPEG}, {"ico", ReadIcon}, {"metafile", PlayMetafile}};
  bool Any = false;
  for (const TKind& K : Kinds) {
    const std::filesystem::path Folder = std::filesystem::path(Data) / "fuzz" / K.Folder;
    if (!std::filesystem::is_directory(Folder)) continue;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
      if (!Entry.is_regular_file()) continue;
      Any = true;
      SCOPED_TRACE(Entry.path().string());
      // EInvalidGraphic counts as a sound refusal; any other exception fails the test.
      try {
        K.Replay(picturetest::LoadFile(Entry.path()));
      } catch (const base::EInvalidGraphic&) {
      }
    }
  }
  if (!Any) GTEST_SKIP() << "no kept inputs under " << Data << "/fuzz";
}

}  // namespace
