// The AVI reader on files built byte by byte: every depth and layout, RLE deltas,
// palette changes, empty chunks, the kinds of index, and the failures with their texts.
#include <gtest/gtest.h>

#include <memory>

#include "platform/avi/AVIVideoReader.h"
#include "platform/graphics/JPEGImageCodec.h"
#include "tests/avi/AviTestSupport.h"

using namespace avitest;

namespace {

std::unique_ptr<avi::TAVIVideoReader> Open(const Bytes& File) {
  // The reader throws EAVIError when it cannot open the file. OpenFailure turns that into its
  // text.
  return std::make_unique<avi::TAVIVideoReader>(std::make_unique<base::TMemoryStream>(File));
}

// Returns "opened" on success. Exceptions other than EAVIError propagate.
std::string OpenFailure(const Bytes& File) {
  try {
    Open(File);
  } catch (const avi::EAVIError& Error) {
    return Error.what();
  }
  return "opened";
}

// The colour table and the pixel rows of a packed DIB.
struct TFrame {
  gdi::BITMAPINFOHEADER Header;
  std::vector<uint32_t> Table;
  Bytes Bits;
};

TFrame FrameAt(avi::TAVIVideoReader& Video, int32_t Index) {
  const gdi::BITMAPINFOHEADER& Header = Video.Frame(Video.Start() + Index);
  // The header and, below, the table and bits are copied, so a later Frame call cannot change a
  // TFrame already taken.
  TFrame Frame{Header, {}, {}};
  const auto* Table = reinterpret_cast<const uint8_t*>(&Header) + sizeof Header;
  // Depths up to 8 bits carry 1 << bits entries (2, 16 or 256). BI_BITFIELDS carries its 3 masks.
  // Anything else carries none.
  const size_t Entries = Header.biBitCount <= 8 ? size_t{1} << Header.biBitCount
                         : Header.biCompression == gdi::BI_BITFIELDS ? 3 : 0;
  Frame.Table.resize(Entries);
  if (Entries > 0) std::memcpy(Frame.Table.data(), Table, Entries * 4);
  Frame.Bits.assign(Table + Entries * 4, Table + Entries * 4 + Header.biSizeImage);
  return Frame;
}

TAviSpec Spec(Bytes Format, std::vector<TChunk> Chunks) {
  TAviSpec S;
  S.Format = std::move(Format);
  S.Chunks = std::move(Chunks);
  return S;
}

struct TDepthCase {
  uint16_t Bits;
  uint32_t Compression;
  bool TopDown;
};

class UncompressedDepth : public ::testing::TestWithParam<TDepthCase> {};

TEST_P(UncompressedDepth, ComesOutBottomUpAtItsOwnDepth) {
  const TDepthCase Case = GetParam();
  const int32_t Width = 5, Height = 3;
  // Rows are padded to 4 bytes. Width 5 at 4 bits gives (20 + 31) / 32 * 4 = 4 bytes, and at 24
  // bits gives 16.
  const auto Row = static_cast<size_t>((Width * Case.Bits + 31) / 32 * 4);
  Bytes Data;
  // The stored rows are filled with 0x11, 0x22 and 0x33 in file order, so each row can be told
  // apart.
  for (int Y = 0; Y < Height; ++Y) Data.insert(Data.end(), Row, static_cast<uint8_t>(0x11 * (Y + 1)));
  std::vector<uint32_t> Table;
  if (Case.Bits <= 8) Table.assign(size_t{1} << Case.Bits, 0x00102030);
  if (Case.Compression == gdi::BI_BITFIELDS) Table = Case.Bits == 16 ? std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}
                                                                      : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF};
  // A negative height stores the rows top-down.
  auto Video = Open(BuildAvi(Spec(Format(Width, Case.TopDown ? -Height : Height, Case.Bits, Case.Compression, Table),
                                  {{"00db", Data}})));
  const TFrame Frame = FrameAt(*Video, 0);
  EXPECT_EQ(Frame.Header.biBitCount, Case.Bits);
  // Top-down input comes back with a positive height, meaning bottom-up rows.
  EXPECT_EQ(Frame.Header.biHeight, Height);
  EXPECT_EQ(Frame.Header.biCompression, Case.Compression);
  EXPECT_EQ(Frame.Header.biSizeImage, Row * Height);
  EXPECT_EQ(Frame.Table, Table);
  for (int Y = 0; Y < Height; ++Y)
    EXPECT_EQ(Frame.Bits[Y * Row], 0x11 * (Case.TopDown ? Height - Y : Y + 1)) << "row " << Y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, UncompressedDepth,
                         ::testing::Values(TDepthCase{1, gdi::BI_RGB, false}, TDepthCase{4, gdi::BI_RGB, false},
                                           TDepthCase{8, gdi::BI_RGB, true}, TDepthCase{16, gdi::BI_RGB, false},
                                           TDepthCase{24, gdi::BI_RGB, true}, TDepthCase{32, gdi::BI_RGB, false},
                                           TDepthCase{16, gdi::BI_BITFIELDS, true},
                                           TDepthCase{32, gdi::BI_BITFIELDS, false}),
                         [](const auto& Info) {
                           // Names such as "16FieldsTopDown" or "1RGBBottomUp".
                           return std::to_string(Info.param.Bits) +
                                  (Info.param.Compression == gdi::BI_BITFIELDS ? "Fields" : "RGB") +
                                  (Info.param.TopDown ? "TopDown" : "BottomUp");
                         });

TEST(AVIReader, RLE8DeltasKeepWhatTheyDoNotTouch) {
  const Bytes Key = {8, 1, 0, 0, 8, 2, 0, 1};               // bottom row 1s, top row 2s
  const Bytes Delta = {0, 2, 3, 0, 2, 9, 0, 1};             // two 9s from x = 3
  const Bytes Literal = {0, 3, 5, 6, 7, 0, 0, 1};           // 5 6 7 from x = 0
  const Bytes OffFrame = {0, 2, 200, 200, 3, 4, 0, 1};      // a jump beyond the frame
  auto Video = Open(BuildAvi(Spec(Format(8, 2, 8, gdi::BI_RLE8),
                                  {{"00dc", Key}, {"00dc", Delta, 0}, {"00dc", Literal, 0}, {"00dc", OffFrame, 0}})));
  // Straight to frame 2 decodes from the key frame; then one back starts over.
  EXPECT_EQ(FrameAt(*Video, 2).Bits, (Bytes{5, 6, 7, 9, 9, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
  // Frame 1 lacks frame 2's 5 6 7, so going back rebuilt the picture from the key frame rather
  // than patching the later one.
  EXPECT_EQ(FrameAt(*Video, 1).Bits, (Bytes{1, 1, 1, 9, 9, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
  // The run after the 200, 200 jump lands outside the 8 x 2 frame and changes nothing, so frame 3
  // equals frame 2.
  EXPECT_EQ(FrameAt(*Video, 3).Bits, (Bytes{5, 6, 7, 9, 9, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
}

TEST(AVIReader, RLEFramesWithoutTheEndOfBitmapCodeEndWithTheirChunk) {
  auto Video = Open(BuildAvi(Spec(Format(8, 2, 8, gdi::BI_RLE8),
                                  {{"00dc", {8, 1, 0, 0, 8, 2}}, {"00dc", {0, 2, 3, 0, 2, 9}, 0}, {"00dc", {2, 1}}})));
  EXPECT_EQ(FrameAt(*Video, 0).Bits, (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(FrameAt(*Video, 1).Bits, (Bytes{1, 1, 1, 9, 9, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
  // The last chunk has no trailing 0, making it a key frame. It starts from a picture of zeros,
  // and its run of two 1s fills only the first two pixels.
  EXPECT_EQ(FrameAt(*Video, 2).Bits, (Bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AVIReader, RLE4DeltasChangeSingleNibbles) {
  auto Video = Open(BuildAvi(
      Spec(Format(8, 1, 4, gdi::BI_RLE4), {{"00dc", {8, 0x12, 0, 1}}, {"00dc", {0, 2, 1, 0, 2, 0x33, 0, 1}, 0}})));
  // The key frame gives pixels 1 2 1 2 1 2 1 2. The delta moves one pixel right and writes two 3s,
  // giving 1 3 3 2 1 2 1 2, which packs to 0x13 0x32 0x12 0x12.
  EXPECT_EQ(FrameAt(*Video, 1).Bits, (Bytes{0x13, 0x32, 0x12, 0x12}));
}

TEST(AVIReader, PaletteChangesHoldFromTheirFrameOn) {
  const Bytes Change = {1, 1, 0, 0, 0x00, 0x00, 0xFF, 0};  // entry 1 becomes blue
  auto Video = Open(BuildAvi(Spec(Format(2, 1, 8, gdi::BI_RGB, {0xFF0000, 0x00FF00}),
                                  {{"00db", {0, 1, 0, 0}}, {"00pc", Change, 0}, {"00db", {1, 0, 0, 0}},
                                   {"00db", {1, 1, 0, 0}}})));
  // The one "00pc" chunk counts as a format change.
  EXPECT_EQ(Video->Info().dwFormatChangeCount, 1u);
  // The frames are visited as 0, 2, 1, 0. Each frame's table is expected to depend only on its
  // position, not on the frame visited before it.
  EXPECT_EQ(FrameAt(*Video, 0).Table[1], 0x00FF00u);
  EXPECT_EQ(FrameAt(*Video, 2).Table[1], 0x0000FFu);
  EXPECT_EQ(FrameAt(*Video, 1).Table[1], 0x0000FFu);
  EXPECT_EQ(FrameAt(*Video, 0).Table[1], 0x00FF00u);
  // The table comes out with 256 entries although the format gave only two.
  EXPECT_EQ(FrameAt(*Video, 0).Table.size(), 256u);
}

TEST(AVIReader, ColourTableIsBoundedByTheDepthAndTheBytesPresent) {
  std::vector<uint32_t> Twenty;
  for (uint32_t I = 0; I < 20; ++I) Twenty.push_back(I + 1);
  auto Four = Open(BuildAvi(Spec(Format(8, 1, 4, gdi::BI_RGB, Twenty, 1000), {{"00db", Bytes(4)}})));
  // At 4 bits only 16 of the 20 entries given are kept.
  EXPECT_EQ(FrameAt(*Four, 0).Table, std::vector<uint32_t>(Twenty.begin(), Twenty.begin() + 16));
  auto Eight = Open(BuildAvi(Spec(Format(4, 1, 8, gdi::BI_RGB, {7, 8, 9, 10, 11}, 3), {{"00db", Bytes(4)}})));
  const TFrame Frame = FrameAt(*Eight, 0);
  // With a last Format argument of 3, entries 7, 8 and 9 are kept and the fourth reads as 0.
  EXPECT_EQ(std::vector<uint32_t>(Frame.Table.begin(), Frame.Table.begin() + 4), (std::vector<uint32_t>{7, 8, 9, 0}));
}

TEST(AVIReader, AnEmptyChunkRepeatsThePictureBeforeIt) {
  auto Video = Open(BuildAvi(Spec(Format(4, 1, 8), {{"00db", {}}, {"00db", {1, 2, 3, 4}}, {"00db", {}, 0}})));
  ASSERT_EQ(Video->Length(), 3);
  // Nothing comes before the first frame, so its empty chunk shows a picture of zeros.
  EXPECT_EQ(FrameAt(*Video, 0).Bits, (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(FrameAt(*Video, 2).Bits, (Bytes{1, 2, 3, 4}));
}

TEST(AVIReader, EveryKindOfIndexFindsTheSameFrames) {
  TAviSpec Base = Spec(Format(4, 1, 8), {{"00db", {1, 1, 1, 1}}, {"00db", {2, 2, 2, 2}}, {"00db", {3, 3, 3, 3}}});
  Base.Length = 10;  // the header claims more than the file holds
  // 3 index kinds, 2 record layouts and 2 stream orders make 12 files, and each must show the same
  // 3 frames.
  for (const TIndex Index : {TIndex::Relative, TIndex::Absolute, TIndex::None})
    for (const bool Records : {false, true})
      for (const bool AudioFirst : {false, true}) {
        TAviSpec S = Base;
        S.Index = Index;
        S.Records = Records;
        S.AudioFirst = AudioFirst;
        auto Video = Open(BuildAvi(S));
        // The length is the 3 frames present, not the 10 the header claims.
        EXPECT_EQ(Video->Length(), 3) << int(Index) << Records << AudioFirst;
        EXPECT_EQ(FrameAt(*Video, 1).Bits, (Bytes{2, 2, 2, 2})) << int(Index) << Records << AudioFirst;
      }
}

// As players read it: a chunk's own header gives its size, an entry that names no chunk
// is skipped and said to be, and frames the header declares but the file lacks are said
// to be missing.
TEST(AVIReader, AnIndexThatDisagreesWithTheChunksIsReadAsPlayersReadIt) {
  TAviSpec S = Spec(Format(4, 1, 8), {{"00db", {1, 1, 1, 1}}, {"00db", {2, 2, 2, 2}}, {"00db", {3, 3, 3, 3}}});
  S.Length = 3;
  const Bytes File = BuildAvi(S);
  // The index's entries close the file: id, flags, offset, size.
  const auto Entry = [&](Bytes Changed, int Index, int Field, uint32_t Value) {
    // Each entry takes 16 bytes and the last entry closes the file. Entry 2, field 3 (its size) is
    // therefore the file's last 4 bytes. Changed is taken by value, so File itself is never
    // altered.
    std::memcpy(Changed.data() + Changed.size() - 16 * (3 - Index) + 4 * Field, &Value, 4);
    return Changed;
  };
  const struct {
    const char* Name;
    Bytes File;
    int32_t Frames;
    Bytes LastBits;
    std::vector<std::string> Warnings;
  } Cases[] = {
      {"whole", File, 3, {3, 3, 3, 3}, {}},
      {"a size past the data", Entry(File, 2, 3, 0x7FFF0000), 3, {3, 3, 3, 3}, {}},
      {"a size too small", Entry(File, 1, 3, 1), 3, {3, 3, 3, 3}, {}},
      {"an offset inside a chunk", Entry(File, 1, 2, 4 + 12 + 2), 2, {3, 3, 3, 3},
       {"1 frame of the AVI video is skipped: its index entry names no chunk"}},
      {"two offsets past the data", Entry(Entry(File, 1, 2, 0x10000), 2, 2, 0x20000), 1, {1, 1, 1, 1},
       {"2 frames of the AVI video are skipped: their index entries name no chunk"}},
      {"more frames declared", [&] { TAviSpec More = S; More.Length = 5; return BuildAvi(More); }(), 3, {3, 3, 3, 3},
       {"The AVI video declares 5 frames but holds 3: frames are missing"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Video = Open(C.File);
    ASSERT_EQ(Video->Length(), C.Frames);
    // The last frame's bits show which chunk the reader used for that position.
    EXPECT_EQ(FrameAt(*Video, C.Frames - 1).Bits, C.LastBits);
    EXPECT_EQ(Video->Warnings(), C.Warnings);
  }
}

TEST(AVIReader, PositionsCountFromTheStreamStart) {
  TAviSpec S = Spec(Format(4, 1, 8), {{"00db", {1, 1, 1, 1}}, {"00db", {2, 2, 2, 2}}});
  S.Start = 5;
  auto Video = Open(BuildAvi(S));
  // Frame positions run from 5 to 6, so positions 0 and 7 are refused.
  EXPECT_EQ(Video->Start(), 5);
  EXPECT_EQ(Video->Frame(6).biWidth, 4);
  EXPECT_THROW(Video->Frame(0), avi::EAVIError);
  EXPECT_THROW(Video->Frame(7), avi::EAVIError);
}

TEST(AVIReader, MJPEGFramesDecodeThroughLibjpegAtTheirFormatSize) {
  graphics::TDIBImage Picture;
  Picture.Width = 16;
  Picture.Height = 8;
  Picture.BitCount = 24;
  Picture.Bits.assign(static_cast<size_t>(Picture.RowBytes() * 8), 0);
  // The first 4 rows are the bottom half. Byte I + 2 of each BGR pixel is red.
  for (int64_t I = 0; I < Picture.RowBytes() * 4; I += 3) Picture.Bits[I + 2] = 200;  // the bottom half red
  const Bytes JPEG = graphics::EncodeJPEG(Picture, 95, false);
  auto Video = Open(BuildAvi(Spec(Format(16, 8, 24, avi::MakeFourCC("MJPG")), {{"00dc", JPEG}})));
  const TFrame Frame = FrameAt(*Video, 0);
  EXPECT_EQ(Frame.Header.biBitCount, 24);
  EXPECT_EQ(Frame.Header.biCompression, gdi::BI_RGB);
  // A tolerance of 40 allows for JPEG loss. Row 7 is the top row, which stays black.
  EXPECT_NEAR(Frame.Bits[2], 200, 40);
  EXPECT_NEAR(Frame.Bits[Picture.RowBytes() * 7 + 2], 0, 40);
  // The same picture in a stream of another size is refused.
  auto Other = Open(BuildAvi(Spec(Format(8, 8, 24, avi::MakeFourCC("MJPG")), {{"00dc", JPEG}})));
  // The mismatch is found when the frame is decoded, not when the file is opened.
  EXPECT_THROW(Other->Frame(0), avi::EAVIError);
}

struct TFailureCase {
  const char* Name;
  Bytes File;
  const char* Text;
};

TEST(AVIReader, EachFailureCarriesItsText) {
  TAviSpec Audio = Spec(Bytes(18, 0), {});
  Audio.Type = "auds";
  const Bytes Good = BuildAvi(Spec(Format(4, 1, 8), {{"00db", {1, 2, 3, 4}}}));
  // The texts name the stage that failed: opening the file, finding a video stream, or starting
  // decompression.
  const std::vector<TFailureCase> Cases = {
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, "Failed to open AVI file"},
      {"truncated headers", Bytes(Good.begin(), Good.begin() + 40), "Failed to open AVI file"},
      {"no video", BuildAvi(Audio), "Failed to open AVI stream"},
      {"unknown codec", BuildAvi(Spec(Format(4, 1, 24, avi::MakeFourCC("XVID")), {})), "Failed to start AVI decompression"},
      {"too wide", BuildAvi(Spec(Format(70000, 1, 8), {})), "Failed to start AVI decompression"},
      {"too large", BuildAvi(Spec(Format(16384, 16384, 8), {})), "Failed to start AVI decompression"},
      {"two planes", [] { Bytes F = Format(4, 1, 8); F[12] = 2; return BuildAvi(Spec(F, {})); }(),
       "Failed to start AVI decompression"},
      {"short format", BuildAvi(Spec(Bytes(20, 0), {})), "Failed to start AVI decompression"},
      {"top-down RLE", BuildAvi(Spec(Format(4, -1, 8, gdi::BI_RLE8), {})), "Failed to start AVI decompression"},
      {"bad masks", BuildAvi(Spec(Format(4, 1, 16, gdi::BI_BITFIELDS, {0xF0F0, 0, 0}), {})),
       "Failed to start AVI decompression"},
  };
  for (const TFailureCase& Case : Cases) EXPECT_EQ(OpenFailure(Case.File), Case.Text) << Case.Name;

  // A 4 x 2 8-bit frame needs 8 bytes, but this chunk holds 4. The file opens, and the shortfall
  // is refused only when the frame is decoded.
  auto Short = Open(BuildAvi(Spec(Format(4, 2, 8), {{"00db", {1, 2, 3, 4}}})));
  try {
    Short->Frame(0);
    ADD_FAILURE() << "a short frame decoded";
  } catch (const avi::EAVIError& Error) {
    EXPECT_STREQ(Error.what(), "Failed to decompress AVI frame");
  }
}

TEST(AVIReader, AFileCutShortKeepsTheFramesItStillHolds) {
  Bytes File = BuildAvi(Spec(Format(4, 1, 8), {{"00db", {1, 1, 1, 1}}, {"00db", {2, 2, 2, 2}}, {"00db", {3, 3, 3, 3}}}));
  // Without the index and the last chunk's data.
  File.resize(File.size() - (8 + 3 * 16) - 2);
  auto Video = Open(File);
  // With no index left, only the two whole chunks are counted as frames.
  EXPECT_EQ(Video->Length(), 2);
  EXPECT_EQ(FrameAt(*Video, 1).Bits, (Bytes{2, 2, 2, 2}));
}

}  // namespace
