// The JPEG codec over libjpeg: round trips within an error bound, greyscale, files of
// another encoder (progressive, CMYK, grey), and refusals of bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/graphics/JPEGImageCodec.h"
#include "tests/graphics/AllocationWatch.h"
#include "tests/graphics/PictureTestSupport.h"

using namespace picturetest;
using graphics::TDIBImage;

namespace {

// Decodes the bytes from a memory stream, with default options unless others are given.
TDIBImage Decode(const Bytes& File, const graphics::TJPEGReadOptions& Options = {}) {
  base::TMemoryStream Stream(File);
  return graphics::ReadJPEG(Stream, Options);
}

// The offset of the first marker Code (FF Code) after the start of image.
size_t FindMarker(const Bytes& File, uint8_t Code) {
  // Starts at offset 2 to skip the FF D8 start-of-image marker; a result of File.size() means not
  // found, and callers compare against that.
  for (size_t I = 2; I + 1 < File.size(); ++I)
    if (File[I] == 0xFF && File[I + 1] == Code) return I;
  return File.size();
}

TEST(JPEGCodec, RoundTripStaysWithinTheErrorBoundOfItsQuality) {
  const TDIBImage Original = Gradient(67, 45);
  struct TCase {
    int Quality;
    double MinPSNR;
  };
  // The lowest PSNR each quality must reach drops with the quality: 36 dB at 100, 34 at 90 and 28
  // at 50.
  for (const TCase& C : {TCase{100, 36}, TCase{90, 34}, TCase{50, 28}}) {
    const TDIBImage Back = Decode(graphics::EncodeJPEG(Original, C.Quality, false));
    ASSERT_EQ(Back.BitCount, 24);
    ASSERT_EQ(Back.Width, 67);
    ASSERT_EQ(Back.Height, 45);
    // A 24-bit result carries no colour table.
    EXPECT_TRUE(Back.Colors.empty());
    EXPECT_GE(PSNR(Original, Back), C.MinPSNR) << "quality " << C.Quality;
  }
}

TEST(JPEGCodec, LowerQualityMakesSmallerFilesWithLargerErrors) {
  const TDIBImage Original = Gradient(64, 64);
  // Quality 0 is accepted and still decodes at full size.
  const Bytes Low = graphics::EncodeJPEG(Original, 0, false);
  const Bytes High = graphics::EncodeJPEG(Original, 95, false);
  EXPECT_LT(Low.size(), High.size());
  EXPECT_LT(PSNR(Original, Decode(Low)), PSNR(Original, Decode(High)));
  EXPECT_EQ(Decode(Low).Width, 64);
}

TEST(JPEGCodec, GrayscaleWritesOneComponentThatLoadsAsEightBitGrey) {
  const TDIBImage Original = Gradient(40, 30);
  const Bytes File = graphics::EncodeJPEG(Original, 95, true);
  // In the SOF0 segment after FF C0 come a 2-byte length, then the precision at +4, height at +5,
  // width at +7 and component count at +9; the tests below patch these same offsets.
  const size_t Frame = FindMarker(File, 0xC0);
  ASSERT_LT(Frame + 9, File.size());
  EXPECT_EQ(File[Frame + 9], 1) << "component count";
  const TDIBImage Back = Decode(File);
  ASSERT_EQ(Back.BitCount, 8);
  // Greyscale loads as an 8-bit image with an identity palette of 256 greys.
  ASSERT_EQ(Back.Colors.size(), 256u);
  for (int I = 0; I < 256; ++I)
    EXPECT_TRUE(Back.Colors[I].rgbRed == I && Back.Colors[I].rgbGreen == I && Back.Colors[I].rgbBlue == I);
  int Worst = 0;
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      const uint8_t* P = Pixel24(Original, X, Y);
      // Luma uses the 0.299, 0.587, 0.114 weights; Pixel24 yields B, G, R, so P[2] is red.
      const double Luma = 0.299 * P[2] + 0.587 * P[1] + 0.114 * P[0];
      // The decoded rows are bottom-up with one byte per pixel, hence row 29 - Y; the worst error
      // may be at most 8 levels.
      const int Stored = Back.Bits[(29 - Y) * Back.RowBytes() + X];
      Worst = std::max(Worst, static_cast<int>(std::abs(Stored - Luma)));
    }
  EXPECT_LE(Worst, 8);
}

TEST(JPEGCodec, EncodingRefusesPixelsItCannotWrite) {
  // An 8-bit palette image is refused, and so is a 4 x 4 24-bit image that has only 10 of its 48
  // pixel bytes (12 per row).
  TDIBImage Eight{.Width = 2, .Height = 2, .BitCount = 8, .Colors = {{}}, .Bits = Bytes(8)};
  EXPECT_THROW(graphics::EncodeJPEG(Eight, 50, false), base::EInvalidGraphicOperation);
  TDIBImage Short = Gradient(4, 4);
  Short.Bits.resize(10);
  EXPECT_THROW(graphics::EncodeJPEG(Short, 50, false), base::EInvalidGraphicOperation);
}

TEST(JPEGCodec, FilesOfAnotherEncoderLoad) {
  REQUIRE_MAGICK();
  const TScratch Dir;
  const TDIBImage Original = Gradient(50, 40);
  {
    base::TMemoryStream Bmp;
    // The source is handed to convert as a BMP written by our own codec.
    graphics::WriteBMP(Bmp, Original);
    SaveFile(Dir / "in.bmp", Bmp.Bytes());
  }
  struct TCase {
    const char* Name;
    const char* Arguments;
    int BitCount;
    double MinPSNR;
  };
  // The grey case checks only that the file loads as 8-bit at the right size, hence its PSNR of 0;
  // the CMYK case allows a lower bound of 24.
  const TCase Cases[] = {
      {"baseline", "-quality 92", 24, 32},
      {"progressive", "-quality 92 -interlace Plane", 24, 32},
      {"cmyk", "-quality 95 -colorspace CMYK", 24, 24},
      {"grey", "-quality 92 -colorspace Gray", 8, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Name = std::string(C.Name) + ".jpg";
    ASSERT_TRUE(Dir.Convert("in.bmp " + std::string(C.Arguments) + " " + Name));
    const Bytes File = LoadFile(Dir / Name);
    if (std::string(C.Name) == "progressive") {
      // A progressive file carries an SOF2 marker, FF C2.
      EXPECT_LT(FindMarker(File, 0xC2), File.size());
    }
    const TDIBImage Back = Decode(File);
    ASSERT_EQ(Back.BitCount, C.BitCount);
    ASSERT_EQ(Back.Width, 50);
    ASSERT_EQ(Back.Height, 40);
    if (C.BitCount == 24) {
      EXPECT_GE(PSNR(Original, Back), C.MinPSNR);
    }
  }
}

TEST(JPEGCodec, TruncatedScanDataDecodesAsFarAsItGoes) {
  const Bytes File = graphics::EncodeJPEG(Gradient(64, 64), 90, false);
  // Keeps only 40 bytes past the start-of-scan marker; the decoder must still return an image of
  // the full 64 x 64 size.
  const Bytes Cut(File.begin(), File.begin() + FindMarker(File, 0xDA) + 40);
  const TDIBImage Back = Decode(Cut);
  EXPECT_EQ(Back.Width, 64);
  EXPECT_EQ(Back.Height, 64);
}

TEST(JPEGCodec, BadDataRaisesInvalidGraphicWithLibjpegsReason) {
  const Bytes Good = graphics::EncodeJPEG(Gradient(16, 16), 75, false);
  const size_t Frame = FindMarker(Good, 0xC0);
  // Copies the good file with raw bytes overwritten at At, using the SOF0 offsets: precision at
  // +4, width at +7 and components at +9.
  auto Patched = [&](size_t At, std::initializer_list<uint8_t> Values) {
    Bytes B = Good;
    std::copy(Values.begin(), Values.end(), B.begin() + At);
    return B;
  };
  struct TCase {
    const char* Name;
    Bytes File;
    const char* Reason;
  };
  // An empty Reason accepts any libjpeg text, but together with the size check below the text must
  // not be empty. The header cut case ends at Frame + 4, inside the frame header.
  const TCase Cases[] = {
      {"empty", {}, "Not a JPEG file"},
      {"bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0}, "Not a JPEG file"},
      {"header cut", Bytes(Good.begin(), Good.begin() + Frame + 4), ""},
      {"zero width", Patched(Frame + 7, {0, 0}), ""},
      {"zero components", Patched(Frame + 9, {0}), ""},
      {"bad precision", Patched(Frame + 4, {7}), ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      Decode(C.File);
      ADD_FAILURE() << "loaded";
    } catch (const base::EInvalidGraphic& E) {
      const std::string Text = E.what();
      EXPECT_EQ(Text.rfind("Invalid JPEG data: ", 0), 0u) << Text;
      EXPECT_NE(Text.find(C.Reason), std::string::npos) << Text;
      EXPECT_GT(Text.size(), std::string("Invalid JPEG data: ").size()) << Text;
    }
  }
}

TEST(JPEGCodec, ProgressiveFilesWithMoreScansThanRealFilesHaveAreRefused) {
  REQUIRE_MAGICK();
  const TScratch Dir;
  ASSERT_TRUE(Dir.Convert("-size 16x16 gradient:red-blue -interlace Plane p.jpg"));
  const Bytes File = LoadFile(Dir / "p.jpg");
  // The first scan (its header and data, up to the next marker) repeated: libjpeg only
  // warns about the progression, so without a limit it would decode every copy.
  const size_t Scan = FindMarker(File, 0xDA);
  // From the scan header, End advances to the next real marker: an FF followed by neither a
  // stuffed 00 nor a restart marker D0 to D7, which the (x & F8) == D0 test detects.
  size_t End = Scan + 2;
  while (End + 1 < File.size() && !(File[End] == 0xFF && File[End + 1] != 0 && (File[End + 1] & 0xF8) != 0xD0)) ++End;
  ASSERT_LT(End, File.size());
  // Builds everything before the first scan, then Scans copies of that scan, then the end-of-image
  // marker FF D9.
  const auto Repeated = [&](int Scans) {
    Bytes Out(File.begin(), File.begin() + Scan);
    for (int I = 0; I < Scans; ++I) Out.insert(Out.end(), File.begin() + Scan, File.begin() + End);
    Out.insert(Out.end(), {0xFF, 0xD9});
    return Out;
  };
  // Exactly MaxJPEGScans copies still decode, and one copy more is refused.
  EXPECT_EQ(Decode(Repeated(graphics::MaxJPEGScans)).Width, 16);
  try {
    Decode(Repeated(graphics::MaxJPEGScans + 1));
    ADD_FAILURE() << "decoded";
  } catch (const base::EInvalidGraphic& E) {
    EXPECT_STREQ(E.what(), "Invalid JPEG data: more than 100 scans");
  }
  // The untouched progressive file still decodes.
  EXPECT_EQ(Decode(File).Width, 16);
}

TEST(JPEGCodec, OversizedImagesAreRefusedBeforeTheirPixelsAreAllocated) {
  Bytes File = graphics::EncodeJPEG(Gradient(16, 16), 75, false);
  const size_t Frame = FindMarker(File, 0xC0);
  // Height at +5 and width at +7 both become 65000.
  PutAt(File, Frame + 5, 0xE8FD, 2);  // 65000 rows, big-endian
  PutAt(File, Frame + 7, 0xE8FD, 2);
  {
    // Everything allocated while the watch lives must stay under 1 MiB, far below 65000 x 65000
    // pixels, so the refusal has to come before the pixel buffer is allocated.
    const bmptest::TAllocationWatch Watch;
    try {
      Decode(File);
      ADD_FAILURE() << "decoded";
    } catch (const base::EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "Picture too large (65000 x 65000 pixels)");
    }
    EXPECT_LT(bmptest::TAllocationWatch::Total(), size_t(1) << 20);
  }
  // Patched down to 256 x 256, with only 16 x 16 worth of scan data, the file still decodes, as
  // truncated scans do.
  PutAt(File, Frame + 5, 0x0001, 2);  // 256 x 256
  PutAt(File, Frame + 7, 0x0001, 2);
  EXPECT_EQ(Decode(File).Width, 256);
}

}  // namespace
