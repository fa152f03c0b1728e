// Frames whose chunks do not hold what their format needs, and frames that repeat the
// picture before them: the decoder checks before it allocates and keeps one picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/avi/AVIFrameDecoder.h"
#include "platform/graphics/JPEGImageCodec.h"
#include "tests/avi/AviTestSupport.h"
#include "tests/graphics/AllocationWatch.h"

using namespace avitest;

namespace {

// Opens an AVI held in memory and builds a frame decoder for its first stream from that stream's
// format and chunk list. Stream is declared before Decoder, so it is built before the constructor
// body hands it on and is destroyed after the decoder. The call to at(0) throws std::out_of_range
// if the container has no streams.
struct TDecoding {
  explicit TDecoding(const Bytes& File) : Stream(File) {
    const avi::TAVIContainer Container = avi::ReadAVIContainer(Stream);
    Decoder = std::make_unique<avi::TAVIFrameDecoder>(Stream, Container.Streams.at(0).Format,
                                                      avi::ReadStreamChunks(Stream, Container, 0));
  }
  base::TMemoryStream Stream;
  std::unique_ptr<avi::TAVIFrameDecoder> Decoder;
};

// Fills only the format and the chunks; every other TAviSpec field keeps its default.
TAviSpec Spec(Bytes Format, std::vector<TChunk> Chunks) {
  TAviSpec S;
  S.Format = std::move(Format);
  S.Chunks = std::move(Chunks);
  return S;
}

TEST(HostileFrames, AChunkTooShortForItsFormatIsRefusedBeforeThePictureIsMade) {
  const Bytes NotJPEG = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0x20, 0, 0x20, 0, 3, 1, 0x11, 0, 2};
  // Each file declares an 8192 x 8192 frame and then gives far fewer bytes than that needs. At 32
  // bits the frame needs 8192 * 8192 * 4 = 256 MiB against a 16-byte chunk. The delta case decodes
  // a good key frame first, so the short chunk is met while patching a picture that already
  // exists.
  const struct {
    const char* Name;
    Bytes File;
    const char* Text;  // none: the JPEG reader's own text
  } Cases[] = {
      {"32 bits, 8192 x 8192, a 16-byte chunk", BuildAvi(Spec(Format(8192, 8192, 32), {{"00db", Bytes(16, 7)}})),
       "AVI frame is truncated"},
      {"the same stored top-down", BuildAvi(Spec(Format(8192, -8192, 32), {{"00db", Bytes(16, 7)}})),
       "AVI frame is truncated"},
      {"RLE8 with a 1-byte chunk", BuildAvi(Spec(Format(8192, 8192, 8, gdi::BI_RLE8), {{"00dc", {0}}})),
       "AVI frame is truncated"},
      {"RLE8 delta with a 1-byte chunk after a good frame",
       BuildAvi(Spec(Format(8192, 8192, 8, gdi::BI_RLE8), {{"00dc", {0, 1}}, {"00dc", {0}, 0}})),
       "AVI frame is truncated"},
      {"MJPEG with 16 bytes of header", BuildAvi(Spec(Format(8192, 8192, 24, avi::MakeFourCC("MJPG")), {{"00dc", NotJPEG}})),
       nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDecoding Decoding(Case.File);
    // Decoding frame 0 first matters only when there are two chunks: it puts the delta case's last
    // frame on top of a decoded key frame.
    const int32_t Last = Decoding.Decoder->FrameCount() - 1;
    if (Last > 0) Decoding.Decoder->Frame(0);
    // Stays "decoded" only if Frame returns without throwing.
    std::string Refusal = "decoded";
    {
      // The watch records allocations only while it is alive, so Largest is read inside this
      // scope.
      const bmptest::TAllocationWatch Watch;
      try {
        Decoding.Decoder->Frame(Last);
      } catch (const std::exception& Error) {
        Refusal = Error.what();
      }
      // Four MiB is far below the 64 to 256 MiB that one full 8192 x 8192 picture takes, so the
      // refusal has to come before the picture is allocated.
      EXPECT_LT(bmptest::TAllocationWatch::Largest(), size_t{4} << 20) << "a few megabytes at most";
    }
    // A null Text accepts any exception text but still requires that Frame threw.
    if (Case.Text != nullptr)
      EXPECT_EQ(Refusal, Case.Text);
    else
      EXPECT_NE(Refusal, "decoded");
  }
}

TEST(HostileFrames, AnMJPEGFrameWithoutScanDataIsRefusedHoldingOnePicture) {
  // A whole header of 8192 x 8192 and no scan data.
  TDecoding Decoding(LoadFile(TestData("mjpeg-8192-no-scan-data.avi")));
  // 8192 * 8192 * 3 = 201,326,592 bytes, the one 24-bit picture the frame may hold.
  const size_t Picture = size_t{8192} * 8192 * 3;
  std::string Refusal = "decoded";
  {
    const bmptest::TAllocationWatch Watch;
    try {
      Decoding.Decoder->Frame(0);
    } catch (const std::exception& Error) {
      Refusal = Error.what();
    }
    // Total counts every allocation under the watch, so a second full-size buffer, such as a copy
    // of the picture, would go past this bound.
    EXPECT_LT(bmptest::TAllocationWatch::Total(), Picture + (size_t{4} << 20)) << "the frame's one picture";
  }
  EXPECT_EQ(Refusal, "AVI frame is truncated");
}

// The position after the start-of-scan header, where the scan's data begins.
size_t ScanData(const Bytes& File) {
  // The search starts at 2 to skip the start-of-image marker. It returns the marker's position
  // plus 2 plus the two-byte big-endian segment length, which counts its own length bytes. A
  // marker at 600 with a length of 12 gives 614. With no marker found, it returns the file size.
  for (size_t I = 2; I + 3 < File.size(); ++I)
    if (File[I] == 0xFF && File[I + 1] == 0xDA) return I + 2 + (File[I + 2] << 8 | File[I + 3]);
  return File.size();
}

TEST(HostileFrames, MJPEGFramesWhoseDataEndsBeforeThePictureAreTruncated) {
  // 64 x 48 is three rows of 16 x 16 blocks.
  graphics::TDIBImage Source;
  Source.Width = 64;
  Source.Height = 48;
  Source.BitCount = 24;
  Source.Bits.resize(static_cast<size_t>(Source.RowBytes() * Source.Height));
  // Gives each byte a different value so the scan carries real data rather than one flat colour.
  for (size_t I = 0; I < Source.Bits.size(); ++I) Source.Bits[I] = static_cast<uint8_t>(I * 7 % 251);
  const Bytes Colour = graphics::EncodeJPEG(Source, 90, false);
  // The third argument picks grey, as the case named "grey" uses it.
  const Bytes Grey = graphics::EncodeJPEG(Source, 90, true);
  // The two cut cases end at this offset, or a quarter of the way into the scan data after it.
  const size_t Scan = ScanData(Colour);
  const struct {
    const char* Name;
    Bytes Chunk;
    bool Whole;
  } Cases[] = {
      {"whole", Colour, true},
      {"without its end marker", Bytes(Colour.begin(), Colour.end() - 2), true},
      {"grey", Grey, true},
      {"header only", Bytes(Colour.begin(), Colour.begin() + static_cast<ptrdiff_t>(Scan)), false},
      {"a quarter of the scan",
       Bytes(Colour.begin(), Colour.begin() + static_cast<ptrdiff_t>(Scan + (Colour.size() - Scan) / 4)), false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDecoding Decoding(BuildAvi(Spec(Format(64, 48, 24, avi::MakeFourCC("MJPG")), {{"00dc", Case.Chunk}})));
    // The cut chunks must fail with EAVIError and this text. Any other exception type escapes the
    // loop and fails the test.
    if (!Case.Whole) {
      try {
        Decoding.Decoder->Frame(0);
        ADD_FAILURE() << "decoded";
      } catch (const avi::EAVIError& Error) {
        EXPECT_STREQ(Error.what(), "AVI frame is truncated");
      }
      continue;
    }
    const std::vector<uint8_t>& Frame = Decoding.Decoder->Frame(0);
    // As a JPEG picture of the same bytes shows it, grey levels in all three channels.
    base::TMemoryStream File(Case.Chunk);
    const graphics::TDIBImage Expected = graphics::ReadJPEG(File);
    // A 40-byte header comes before the pixels. 64 x 48 at 24 bits is 192 * 48 = 9216 bytes, so
    // the frame is 9256 bytes.
    ASSERT_EQ(Frame.size(), 40 + Source.Bits.size());
    for (int32_t Y = 0; Y < 48; ++Y)
      for (int32_t X = 0; X < 64; ++X) {
        // Both pictures are read at the same row index Y, so the decoder's rows must come out in
        // the order ReadJPEG gives them.
        const uint8_t* Got = Frame.data() + 40 + Y * Source.RowBytes() + 3 * X;
        // BitCount / 8 gives 1 byte per pixel for the grey reference and 3 for colour.
        const uint8_t* Want = Expected.Bits.data() + Y * Expected.RowBytes() + (Expected.BitCount / 8) * X;
        for (int C = 0; C < 3; ++C) ASSERT_EQ(Got[C], Want[Expected.BitCount == 8 ? 0 : C]) << X << ", " << Y;
      }
  }
}

TEST(HostileFrames, FramesThatRepeatThePictureBeforeThemAreKnownWithoutDecoding) {
  // A 4 x 1 RLE8 format, shared by all the RLE cases.
  const Bytes Rle = Format(4, 1, 8, gdi::BI_RLE8);
  // The RLE8 end-of-bitmap escape. A chunk holding only this code changes no pixel.
  const Bytes EndOfBitmap = {0, 1};
  // The trailing 0 on a chunk marks a delta. The last end-of-bitmap chunk has no 0 and is expected
  // not to repeat. The "00pc" palette chunk counts as no frame, and the empty frame after it is
  // not a repeat because its colours differ.
  const struct {
    const char* Name;
    Bytes File;
    std::vector<bool> Repeats;
  } Cases[] = {
      {"empty chunks", BuildAvi(Spec(Format(4, 1, 8), {{"00db", {1, 2, 3, 4}}, {"00db", {}}, {"00db", {}, 0}, {"00db", {4, 3, 2, 1}}})),
       {false, true, true, false}},
      {"RLE deltas that only end the bitmap",
       BuildAvi(Spec(Rle, {{"00dc", {4, 9, 0, 1}}, {"00dc", EndOfBitmap, 0}, {"00dc", {}, 0}, {"00dc", {1, 5, 0, 1}, 0},
                           {"00dc", EndOfBitmap}})),
       {false, true, true, false, false}},
      {"a palette change", BuildAvi(Spec(Format(4, 1, 8), {{"00db", {1, 2, 3, 4}}, {"00pc", {0, 1, 0, 0, 9, 9, 9, 0}}, {"00db", {}}})),
       {false, false}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDecoding Decoding(Case.File);
    // Palette-change chunks are not frames, so the count must equal the number of picture chunks.
    ASSERT_EQ(Decoding.Decoder->FrameCount(), static_cast<int32_t>(Case.Repeats.size()));
    for (int32_t I = 0; I < Decoding.Decoder->FrameCount(); ++I) {
      EXPECT_EQ(Decoding.Decoder->Repeats(I), Case.Repeats[static_cast<size_t>(I)]) << "frame " << I;
      if (I > 0 && Case.Repeats[static_cast<size_t>(I)]) {
        // Before is a copy. The comparison then still holds if Frame reuses one buffer for every
        // picture.
        const std::vector<uint8_t> Before = Decoding.Decoder->Frame(I - 1);
        EXPECT_EQ(Decoding.Decoder->Frame(I), Before) << "frame " << I << " shows the picture before it";
      }
    }
  }
}

}  // namespace
