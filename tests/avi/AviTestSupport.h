// AVI files built byte by byte for the tests, and ffmpeg at test time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/avi/AVIFormat.h"
#include "platform/gdi/DIB.h"
#include "tests/support/Files.h"
#include "tests/support/Shell.h"

namespace avitest {

using Bytes = std::vector<uint8_t>;

// Writes little-endian, the byte order of RIFF fields, so 0x12345678 is written as 78 56 34 12.
inline void Put32(Bytes& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(Value >> (8 * I)));
}
// Writes exactly the first four characters of Id, which must have at least four.
inline void PutId(Bytes& Out, const std::string& Id) { Out.insert(Out.end(), Id.begin(), Id.begin() + 4); }
// Appends the bytes of Record as they lie in memory, so the struct's layout and the host byte
// order decide the file bytes.
template <typename T>
void PutRecord(Bytes& Out, const T& Record) {
  const auto* P = reinterpret_cast<const uint8_t*>(&Record);
  Out.insert(Out.end(), P, P + sizeof Record);
}
// Writes a RIFF chunk: the id, the unpadded size of Data, Data itself, and a pad byte when the
// size is odd so the next chunk starts at an even offset. For example, 5 data bytes take 4+4+5+1 =
// 14 bytes.
inline void PutChunk(Bytes& Out, const std::string& Id, const Bytes& Data) {
  PutId(Out, Id);
  Put32(Out, static_cast<uint32_t>(Data.size()));
  Out.insert(Out.end(), Data.begin(), Data.end());
  if (Data.size() % 2) Out.push_back(0);
}
// The LIST size counts the four-byte type plus the content, so 20 content bytes give a size of 24.
inline Bytes List(const std::string& Type, const Bytes& Content) {
  Bytes Out;
  PutId(Out, "LIST");
  Put32(Out, static_cast<uint32_t>(Content.size() + 4));
  PutId(Out, Type);
  Out.insert(Out.end(), Content.begin(), Content.end());
  return Out;
}

// A bitmap information header with its colour table (or masks).
inline Bytes Format(int32_t Width, int32_t Height, uint16_t Bits, uint32_t Compression = gdi::BI_RGB,
                    const std::vector<uint32_t>& Table = {}, uint32_t ColorsUsed = 0) {
  // ColorsUsed goes into biClrUsed as given, regardless of how many Table entries follow the
  // header.
  gdi::BITMAPINFOHEADER Header;
  Header.biWidth = Width;
  Header.biHeight = Height;
  Header.biBitCount = Bits;
  Header.biCompression = Compression;
  Header.biClrUsed = ColorsUsed;
  Bytes Out;
  PutRecord(Out, Header);
  for (uint32_t Entry : Table) Put32(Out, Entry);
  return Out;
}

struct TChunk {
  std::string Id;  // "00db", "00dc", "00pc", ...
  Bytes Data;
  // Each chunk is marked as a keyframe in the index unless a test sets other flags.
  uint32_t Flags = avi::AVIIF_KEYFRAME;
};

// Sets how BuildAvi writes idx1: offsets counted from the 'movi' type field, offsets from the
// start of the file, or no index.
enum class TIndex { Relative, Absolute, None };

// Describes one test AVI: the video stream's format block and header fields, its chunks, and the
// layout choices BuildAvi follows.
struct TAviSpec {
  Bytes Format;
  std::string Type = "vids";
  uint32_t Scale = 1;
  uint32_t Rate = 10;
  uint32_t Start = 0;
  uint32_t Length = 0;  // as the header says
  std::vector<TChunk> Chunks;
  TIndex Index = TIndex::Relative;
  bool Records = false;  // each chunk in a LIST "rec "
  bool AudioFirst = false;  // an audio stream before the video one
};

// Builds one 'strl' list: a stream header carrying Type and the timing fields of Spec, then Format
// as 'strf'. Every stream made from Spec gets the same Scale, Rate, Start and Length.
inline Bytes StreamList(const std::string& Type, const TAviSpec& Spec, const Bytes& Format) {
  avi::AVIStreamHeader Header;
  std::memcpy(&Header.fccType, Type.data(), 4);
  Header.dwScale = Spec.Scale;
  Header.dwRate = Spec.Rate;
  Header.dwStart = Spec.Start;
  Header.dwLength = Spec.Length;
  Bytes Content;
  PutChunk(Content, "strh", [&] { Bytes B; PutRecord(B, Header); return B; }());
  PutChunk(Content, "strf", Format);
  return List("strl", Content);
}

inline Bytes BuildAvi(const TAviSpec& Spec) {
  Bytes Header;
  // The main AVI header is 56 zero bytes; none of its fields is filled in.
  PutChunk(Header, "avih", Bytes(56, 0));
  // With AudioFirst, an audio stream with an 18-byte zero format comes before the video stream, so
  // the video becomes stream 01.
  if (Spec.AudioFirst) Header = [&] { Bytes B = Header; auto S = StreamList("auds", Spec, Bytes(18, 0)); B.insert(B.end(), S.begin(), S.end()); return B; }();
  const Bytes Video = StreamList(Spec.Type, Spec, Spec.Format);
  Header.insert(Header.end(), Video.begin(), Video.end());
  Bytes File;
  PutId(File, "RIFF");
  // This is a placeholder for the RIFF size, which is patched once the file is complete.
  Put32(File, 0);
  PutId(File, "AVI ");
  const Bytes HeaderList = List("hdrl", Header);
  File.insert(File.end(), HeaderList.begin(), HeaderList.end());

  // The first two characters of each TChunk id are replaced by the video stream's number, so
  // "00dc" becomes "01dc" when audio comes first.
  const std::string Number = Spec.AudioFirst ? "01" : "00";
  Bytes Movie;
  Bytes Index;
  // File ends with the hdrl list here; 'LIST' and its size take 8 bytes, so 'movi' lies at
  // File.size() + 8.
  const size_t MovieType = File.size() + 8;  // where "movi" will lie
  for (const TChunk& Chunk : Spec.Chunks) {
    const std::string Id = Number + Chunk.Id.substr(2);
    Bytes One;
    PutChunk(One, Id, Chunk.Data);
    if (Spec.Records) One = List("rec ", One);
    // This is the chunk id's offset counted from 'movi': 4 skips the type itself, and with Records
    // another 12 skip 'LIST', its size and 'rec '. With two 6-byte chunks, the second lies at 14 +
    // 4 = 18, or at 26 + 16 = 42 with records.
    const size_t At = Movie.size() + 4 + (Spec.Records ? 12 : 0);
    PutId(Index, Id);
    Put32(Index, Chunk.Flags);
    Put32(Index, static_cast<uint32_t>(Spec.Index == TIndex::Absolute ? MovieType + At : At));
    // The index records the unpadded data size.
    Put32(Index, static_cast<uint32_t>(Chunk.Data.size()));
    Movie.insert(Movie.end(), One.begin(), One.end());
  }
  const Bytes MovieList = List("movi", Movie);
  File.insert(File.end(), MovieList.begin(), MovieList.end());
  if (Spec.Index != TIndex::None) PutChunk(File, "idx1", Index);
  // The RIFF size excludes the 8 bytes of 'RIFF' and the size field; memcpy stores it in host byte
  // order.
  const uint32_t RiffSize = static_cast<uint32_t>(File.size() - 8);
  std::memcpy(File.data() + 4, &RiffSize, 4);
  return File;
}

// The folder is named after the test and the run's random seed. It is emptied first, so files from
// an earlier run with the same seed do not remain.
inline std::filesystem::path TempDir(const std::string& Name) {
  const auto Dir = std::filesystem::temp_directory_path() /
                   ("animora-avi-" + Name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir);
  return Dir;
}

using testsupport::LoadFile;
using testsupport::SaveFile;

// A file of tests/data/avi.
inline std::filesystem::path TestData(const std::string& Name) {
  const char* Data = std::getenv("ANIMORA_TEST_DATA");
  // This is an EXPECT, not an ASSERT: a missing variable marks the test failed, but the path is
  // still built, on '.'.
  EXPECT_NE(Data, nullptr) << "ANIMORA_TEST_DATA is not set";
  return std::filesystem::path(Data ? Data : ".") / "avi" / Name;
}

// Standard output of a shell command, and its exit status.
inline std::string RunCommand(const std::string& Command, int* Status = nullptr) {
  testsupport::TRun Run = testsupport::Shell(Command);
  if (Status) *Status = Run.Status;
  return std::move(Run.Out);
}

// A test video of ffmpeg's: Frames frames of its test pattern in PixelFormat and Codec.
inline std::filesystem::path MakeVideo(const std::filesystem::path& Dir, const std::string& Name, const std::string& Codec,
                                       const std::string& PixelFormat, int Width, int Height, int Rate, int Frames) {
  const auto Path = Dir / (Name + ".avi");
  // -y lets ffmpeg overwrite an existing output. An empty PixelFormat leaves ffmpeg's default
  // pixel format for Codec, and the path is wrapped in single quotes for the shell.
  const std::string Command = "ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(Width) + "x" +
                              std::to_string(Height) + ":rate=" + std::to_string(Rate) + " -frames:v " +
                              std::to_string(Frames) + " -c:v " + Codec + (PixelFormat.empty() ? "" : " -pix_fmt " + PixelFormat) +
                              " '" + Path.string() + "'";
  int Status = -1;
  RunCommand(Command, &Status);
  // A failed ffmpeg run fails the test but still returns the path.
  EXPECT_EQ(Status, 0) << Command;
  return Path;
}

// A copy of Video (Name, beside it) that ends after its first frame's chunk, as a
// download that stopped: the header still declares every frame.
inline std::filesystem::path CutAfterFirstFrame(const std::filesystem::path& Video, const std::string& Name) {
  Bytes File = LoadFile(Video);
  const std::string Movie = "movi";
  // Takes the first "movi" bytes in the file as the movie list's type. At + 4 is then the first
  // chunk's id, At + 8 its size and At + 12 its data.
  const auto At = static_cast<size_t>(std::search(File.begin(), File.end(), Movie.begin(), Movie.end()) - File.begin());
  EXPECT_LT(At + 12, File.size()) << "no movie list";
  uint32_t Size = 0;
  std::memcpy(&Size, File.data() + At + 8, 4);
  // Keeps everything up to the end of the first chunk's data and its pad byte, and never grows the
  // file. With 'movi' at 200 and a 15-byte first chunk, the file is cut to 200 + 12 + 15 + 1 = 228
  // bytes.
  File.resize(std::min(File.size(), At + 12 + Size + (Size & 1)));
  const auto Cut = Video.parent_path() / Name;
  SaveFile(Cut, File);
  return Cut;
}

// Every frame of a video as ffmpeg decodes it: bgr24 rows, top row first.
inline Bytes DecodeWithFFmpeg(const std::filesystem::path& Video) {
  const std::string Out =
      testsupport::Shell("ffmpeg -v error -i '" + Video.string() + "' -f rawvideo -pix_fmt bgr24 -").Out;
  return Bytes(Out.begin(), Out.end());
}

}  // namespace avitest
