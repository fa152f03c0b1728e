// picinfo on BMP files that ImageMagick writes at every depth, run-length coded, with
// bit fields and turned top-down: the size, the bit depth and the CRC of the RGB pixels
// agree with what ImageMagick decodes.
#include <cstdio>
#include <sstream>

#include "platform/base/Crc32.h"
#include "tests/graphics/BmpTestSupport.h"
#include "tests/support/Shell.h"

using namespace bmptest;

namespace {

using testsupport::TRun;

// Runs the picinfo binary on File, quoting the path for the shell, and keeps its standard error in
// Dir/stderr.txt; TRun carries the exit status and both outputs.
TRun RunPicinfo(const std::filesystem::path& File, const std::filesystem::path& Dir) {
  return testsupport::Shell(std::string(PICINFO_PATH) + " '" + File.string() + "'", Dir / "stderr.txt");
}

std::string Hex(uint32_t Value) {
  // Eight lower-case hex digits, zero-padded, plus the terminating NUL.
  char Text[9];
  std::snprintf(Text, sizeof Text, "%08x", Value);
  return Text;
}

// The same image with its rows stored top-down (uncompressed files only).
Bytes TopDown(const Bytes& File) {
  // Row Y of the file moves to row H - 1 - Y at the same stride, and the height is negated, which
  // marks top-down storage; with H = 11, row 0 goes to row 10. Compressed rows have no fixed
  // stride, so they cannot be swapped this way.
  Bytes Out = File;
  const uint32_t Offset = GetLE(File, OffBits, 4);
  const auto W = static_cast<int32_t>(GetLE(File, Width, 4));
  const auto H = static_cast<int32_t>(GetLE(File, Height, 4));
  const auto Row = static_cast<size_t>(graphics::TDIBImage::BMPRowBytes(W, static_cast<int>(GetLE(File, BitCount, 2))));
  for (int32_t Y = 0; Y < H; ++Y)
    std::copy_n(File.begin() + Offset + Y * Row, Row, Out.begin() + Offset + (H - 1 - Y) * Row);
  PutLE(Out, Height, static_cast<uint32_t>(-H), 4);
  return Out;
}

struct TMagickCase {
  const char* Name;
  const char* Arguments;  // how convert makes the file
  int Bits;               // bits per pixel of the loaded bitmap
  uint32_t Compression;
  bool TurnTopDown;
};

// A fixed seed keeps the 29 x 11 plasma the same on every run.
constexpr const char* Plasma = "-seed 7 -size 29x11 plasma:fractal";

// The 16- and 32-bit cases expect BI_BITFIELDS, and the top-down cases cover only uncompressed
// codings, as TopDown requires.
const TMagickCase MagickCases[] = {
    {"Bits1", "-size 29x11 pattern:checkerboard -type bilevel", 1, gdi::BI_RGB, false},
    {"Bits4", "-colors 12 -type palette -compress None", 4, gdi::BI_RGB, false},
    {"Bits8", "-colors 100 -type palette -compress None", 8, gdi::BI_RGB, false},
    {"Rle8", "-colors 100 -type palette -compress RLE", 8, gdi::BI_RLE8, false},
    {"Rle8FewColours", "-colors 9 -type palette -compress RLE", 8, gdi::BI_RLE8, false},
    {"Bits16Rgb555", "-define bmp:subtype=RGB555", 16, gdi::BI_BITFIELDS, false},
    {"Bits16Rgb565", "-define bmp:subtype=RGB565", 16, gdi::BI_BITFIELDS, false},
    {"Bits24", "-type truecolor", 24, gdi::BI_RGB, false},
    {"Bits32Bitfields", "-alpha set -type truecoloralpha", 32, gdi::BI_BITFIELDS, false},
    {"TopDownBits1", "-size 29x11 pattern:checkerboard -type bilevel", 1, gdi::BI_RGB, true},
    {"TopDownBits4", "-colors 12 -type palette -compress None", 4, gdi::BI_RGB, true},
    {"TopDownBits8", "-colors 100 -type palette -compress None", 8, gdi::BI_RGB, true},
    {"TopDownBits16", "-define bmp:subtype=RGB565", 16, gdi::BI_BITFIELDS, true},
    {"TopDownBits24", "-type truecolor", 24, gdi::BI_RGB, true},
    {"TopDownBits32", "-alpha set -type truecoloralpha", 32, gdi::BI_BITFIELDS, true},
};

class Picinfo : public ::testing::TestWithParam<TMagickCase> {};

TEST_P(Picinfo, AgreesWithImageMagick) {
  if (!TMagick::Available()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TMagickCase& C = GetParam();
  const TMagick Magick;
  // Pattern cases bring their own source and size; the others are drawn from the plasma.
  const std::string Source = std::string(C.Arguments).find("pattern:") == std::string::npos ? Plasma : "";
  // Depths other than 16 and 32 are written as BMP3, which has a 40-byte header.
  const bool V3 = C.Bits != 16 && C.Bits != 32;
  Bytes File = Magick.Make(Source + " " + C.Arguments, std::string(V3 ? "BMP3:" : "BMP:") + "made.bmp");
  ASSERT_GT(File.size(), 54u);
  // The depth and coding are checked first, so an ImageMagick that writes something else fails
  // here rather than at the CRC.
  ASSERT_EQ(GetLE(File, BitCount, 2), static_cast<uint32_t>(C.Bits)) << "ImageMagick wrote another depth";
  ASSERT_EQ(GetLE(File, Compression, 4), C.Compression) << "ImageMagick wrote another coding";
  // The turned file is the one both decoders read, so the expected CRC covers it.
  if (C.TurnTopDown) File = TopDown(File);

  const std::filesystem::path Path = Magick.Folder() / "case.bmp";
  SaveFile(Path, File);
  const Bytes Rgba = Magick.Decode(File);
  Bytes Rgb;
  // Keeps R, G and B of each RGBA pixel and drops alpha.
  for (size_t I = 0; I < Rgba.size(); I += 4) Rgb.insert(Rgb.end(), Rgba.begin() + I, Rgba.begin() + I + 3);
  // picinfo must print the size, the bit depth and the CRC-32, in hex, of the top-down RGB bytes.
  const std::string Expected = "picture 29 11 " + std::to_string(C.Bits) + " crc " + Hex(base::Crc32(Rgb.data(), Rgb.size())) + "\n";

  const TRun Run = RunPicinfo(Path, Magick.Folder());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out, Expected);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Files, Picinfo, ::testing::ValuesIn(MagickCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ImageMagick writes no RLE4, so the file is made here and only decoded by it.
Bytes Rle4File() {
  Bytes Table;
  for (int I = 0; I < 16; ++I) {
    const Bytes Entry{uint8_t(16 * I), uint8_t(255 - 9 * I), uint8_t(I * I), 0};
    Table.insert(Table.end(), Entry.begin(), Entry.end());
  }
  // Rows from the bottom up. Row 1 is 9 pixels alternating 1 and 2. Row 2 is an absolute run of 3
  // 4 5 6 7 padded to an even byte count, then four pixels alternating 8 and 9. Row 3 is three A,
  // then six alternating B and C. Row 4 is nine pixels alternating F and 0, ended by 0, 1.
  const Bytes Pixels{9, 0x12, 0, 0,                                  // encoded run
                     0, 5, 0x34, 0x56, 0x70, 0, 4, 0x89, 0, 0,       // absolute run, padded
                     3, 0xAA, 6, 0xBC, 0, 0,                         // two runs
                     9, 0xF0, 0, 1};                                 // last row, end of bitmap
  // Header fields in TFileSpec order: a 40-byte header, 9 x 4 pixels, 4 bits, BI_RLE4 and 16
  // colours used.
  return BuildBMP({40, 9, 4, 4, gdi::BI_RLE4, 16}, Table, Pixels);
}

TEST(PicinfoFormats, Rle4AgreesWithImageMagick) {
  if (!TMagick::Available()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TMagick Magick;
  const Bytes File = Rle4File();
  SaveFile(Magick.Folder() / "rle4.bmp", File);
  const Bytes Rgba = Magick.Decode(File);
  Bytes Rgb;
  for (size_t I = 0; I < Rgba.size(); I += 4) Rgb.insert(Rgb.end(), Rgba.begin() + I, Rgba.begin() + I + 3);
  const TRun Run = RunPicinfo(Magick.Folder() / "rle4.bmp", Magick.Folder());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "picture 9 4 4 crc " + Hex(base::Crc32(Rgb.data(), Rgb.size())) + "\n");
}

TEST(PicinfoFormats, ReadsWhatTheOtherRegisteredClassesRead) {
  if (!TMagick::Available()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TMagick Magick;
  // A JPEG from ImageMagick goes through picinfo; only the prefix is compared, because the CRC
  // depends on the JPEG decoder.
  Magick.Make(std::string(Plasma) + " -quality 90", "JPEG:photo.jpg");
  const TRun Run = RunPicinfo(Magick.Folder() / "photo.jpg", Magick.Folder());
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out.substr(0, 20), "picture 29 11 24 crc");
}

TEST(PicinfoFailure, PrintsTheErrorAndExitsWithOne) {
  // Used only for its scratch folder; no convert runs, so there is no check for ImageMagick.
  const TMagick Scratch;
  struct TCase {
    const char* FileName;
    Bytes Content;
    const char* Message;
  };
  // A 4 x 4 24-bit image needs 4 rows of 12 bytes, 48 in all, but only 20 are given.
  Bytes Truncated = BuildBMP({40, 4, 4, 24}, {}, Bytes(20, 0));
  // The metafile inputs are read from the pic folder under the directory named by
  // ANIMORA_TEST_DATA.
  const std::filesystem::path Pictures = std::filesystem::path(std::getenv("ANIMORA_TEST_DATA")) / "pic";
  const TCase Cases[] = {
      // A frame from -2^31 to 2^31 - 1 once loaded as 0 x 0 and failed to draw.
      {"whole-int-range.emf", LoadFile(Pictures / "emf-frame-whole-int-range.emf"), "Metafile frame is too large"},
      {"huge.emf", LoadFile(Pictures / "emf-frame-16384x43688.emf"), "Picture too large (16384 x 43688 pixels)"},
      {"short.bmp", Truncated, "Bitmap pixel data is truncated"},
      {"plain.bmp", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'}, "Not a bitmap file"},
      {"thing.xyz", {1, 2, 3}, "Unknown picture file extension (.xyz)"},
  };
  // Each failure must exit with status 1, print nothing on standard output, and print exactly its
  // message and a newline on standard error.
  for (const TCase& C : Cases) {
    const std::filesystem::path Path = Scratch.Folder() / C.FileName;
    SaveFile(Path, C.Content);
    const TRun Run = RunPicinfo(Path, Scratch.Folder());
    EXPECT_EQ(Run.Status, 1) << C.FileName;
    EXPECT_EQ(Run.Out, "") << C.FileName;
    EXPECT_EQ(Run.Err, std::string(C.Message) + "\n") << C.FileName;
  }
}

}  // namespace
