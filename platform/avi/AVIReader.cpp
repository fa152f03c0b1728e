/*
 * Parses an AVI 1.0 RIFF into a container description and, per stream, a list of frame and
 * palette-change chunks. ReadAVIContainer walks the top level of the first RIFF: it reads the hdrl
 * list for the main and stream headers and notes where the first movi list and idx1 index lie.
 * ReadStreamChunks then collects one stream's chunks through TChunkCollector, preferring the index
 * and scanning the movi list when there is no usable index. Every read is bounded by the enclosing
 * chunk's clipped end, and short reads throw EAVIError.
 */
#include "platform/avi/AVIReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace avi {

namespace {

constexpr FOURCC ckidRIFF = MakeFourCC("RIFF");
constexpr FOURCC ckidLIST = MakeFourCC("LIST");
constexpr FOURCC formtypeAVI = MakeFourCC("AVI ");
constexpr FOURCC listtypeHeader = MakeFourCC("hdrl");
constexpr FOURCC listtypeStream = MakeFourCC("strl");
constexpr FOURCC listtypeMovie = MakeFourCC("movi");
constexpr FOURCC listtypeRecord = MakeFourCC("rec ");
constexpr FOURCC ckidMainHeader = MakeFourCC("avih");
constexpr FOURCC ckidStreamHeader = MakeFourCC("strh");
constexpr FOURCC ckidStreamFormat = MakeFourCC("strf");
constexpr FOURCC ckidIndex = MakeFourCC("idx1");
// The stream header before its frame rectangle, which old files leave out.
constexpr uint32_t MinStreamHeaderSize = 48;
// Stream lists past the hundredth are ignored.
constexpr size_t MaxStreams = 100;

void ReadAt(base::TStream& Stream, int64_t Position, void* Buffer, int64_t Count) {
  Stream.SetPosition(Position);
  // A short read throws, so callers never treat a partly filled buffer as whole.
  if (Stream.Read(Buffer, Count) != Count) throw EAVIError("AVI data is truncated");
}

uint32_t Dword(const uint8_t* P) {
  uint32_t Value;
  std::memcpy(&Value, P, 4);
  return Value;
}

// One chunk: its id, its size as stored, its data cut to the enclosing list, and where
// the next chunk begins.
struct TChunkHeader {
  FOURCC Id = 0;
  uint32_t Size = 0;
  int64_t Data = 0;
  int64_t End = 0;
  int64_t Next = 0;
  // Complete only when the data was not cut by the limit.
  bool Complete() const { return End - Data == Size; }
};

bool ReadChunkHeader(base::TStream& Stream, int64_t Position, int64_t Limit, TChunkHeader& Chunk) {
  // Fewer than 8 bytes before the limit ends the walk rather than failing it.
  if (Position + 8 > Limit) return false;
  uint8_t Bytes[8];
  ReadAt(Stream, Position, Bytes, 8);
  Chunk.Id = Dword(Bytes);
  Chunk.Size = Dword(Bytes + 4);
  Chunk.Data = Position + 8;
  // End is cut to the limit for reading, while Next uses the stored size plus a pad byte for odd
  // sizes: a 5-byte chunk at 100 has its data at 108 and the next chunk at 114.
  Chunk.End = std::min<int64_t>(Chunk.Data + Chunk.Size, Limit);
  Chunk.Next = Chunk.Data + Chunk.Size + (Chunk.Size & 1);
  return true;
}

// The list type of a LIST chunk, or 0 when it has none.
FOURCC ListType(base::TStream& Stream, const TChunkHeader& Chunk) {
  if (Chunk.Id != ckidLIST || Chunk.End - Chunk.Data < 4) return 0;
  uint8_t Bytes[4];
  ReadAt(Stream, Chunk.Data, Bytes, 4);
  return Dword(Bytes);
}

// A record of up to Capacity bytes from the chunk; missing bytes stay 0.
void ReadRecord(base::TStream& Stream, const TChunkHeader& Chunk, void* Record, int64_t Capacity) {
  ReadAt(Stream, Chunk.Data, Record, std::min(Capacity, Chunk.End - Chunk.Data));
}

void ReadStreamList(base::TStream& Stream, int64_t Position, int64_t End, TAVIContainer& Container) {
  TAVIStreamEntry Entry;
  bool HasHeader = false;
  TChunkHeader Chunk;
  for (; ReadChunkHeader(Stream, Position, End, Chunk); Position = Chunk.Next) {
    // A strh shorter than 48 bytes is ignored, and a later strh in the same list overwrites an
    // earlier one.
    if (Chunk.Id == ckidStreamHeader && Chunk.End - Chunk.Data >= MinStreamHeaderSize) {
      ReadRecord(Stream, Chunk, &Entry.Header, sizeof Entry.Header);
      HasHeader = true;
    } else if (Chunk.Id == ckidStreamFormat) {
      // The stored size is checked against the limit, but only the bytes inside the list are kept.
      if (Chunk.Size > MaxAVIFormatSize) throw EAVIError("AVI stream format is too large");
      Entry.Format.resize(static_cast<size_t>(Chunk.End - Chunk.Data));
      ReadAt(Stream, Chunk.Data, Entry.Format.data(), static_cast<int64_t>(Entry.Format.size()));
    }
  }
  // A list without a header still takes its number, so later streams keep theirs.
  Container.Streams.push_back(std::move(Entry));
  // An fccType of 0 makes the stream match only a request for any type.
  if (!HasHeader) Container.Streams.back().Header.fccType = 0;
}

void ReadHeaderList(base::TStream& Stream, int64_t Position, int64_t End, TAVIContainer& Container, bool& HasMain) {
  TChunkHeader Chunk;
  for (; ReadChunkHeader(Stream, Position, End, Chunk); Position = Chunk.Next) {
    if (Chunk.Id == ckidMainHeader) {
      ReadRecord(Stream, Chunk, &Container.Main, sizeof Container.Main);
      HasMain = true;
    } else if (ListType(Stream, Chunk) == listtypeStream && Container.Streams.size() < MaxStreams) {
      ReadStreamList(Stream, Chunk.Data + 4, Chunk.End, Container);
    }
  }
}

// Collects the frames and palette changes of one stream.
class TChunkCollector {
 public:
  // Frame ids use the db and dc suffixes and palette changes use pc, all built for this stream's
  // number.
  TChunkCollector(int Number, TAVIStreamChunks& Chunks)
      : FrameIds{StreamChunkId(Number, "db"), StreamChunkId(Number, "dc")},
        PaletteId(StreamChunkId(Number, "pc")),
        Chunks(Chunks) {}

  bool Ours(FOURCC Id) const { return Id == FrameIds[0] || Id == FrameIds[1] || Id == PaletteId; }
  bool Frame(FOURCC Id) const { return Id == FrameIds[0] || Id == FrameIds[1]; }
  // False once no more frames are taken.
  bool Add(FOURCC Id, const TAVIChunk& Chunk) {
    // A palette change is tagged with the count of frames collected so far, so it takes effect
    // from the next frame collected.
    if (Id == PaletteId)
      Chunks.PaletteChanges.push_back({static_cast<int32_t>(Chunks.Frames.size()), Chunk});
    else if (Frame(Id))
      Chunks.Frames.push_back(Chunk);
    // Collection stops once MaxAVIFrames frames are held.
    return Chunks.Frames.size() < static_cast<size_t>(MaxAVIFrames);
  }

 private:
  std::array<FOURCC, 2> FrameIds;
  FOURCC PaletteId;
  TAVIStreamChunks& Chunks;
};

// The base the index's offsets count from: the "movi" list type or the file's start,
// whichever makes the first entry of the stream name a chunk with its id. -1: neither.
int64_t IndexBase(base::TStream& Stream, const TAVIContainer& Container, const AVIINDEXENTRY& First) {
  // Offsets relative to the movi list type are tried first, then absolute ones. A candidate must
  // point past the list type and at a chunk carrying the entry's id; with MoviStart 2048 and
  // offset 4, the first try reads at 2052.
  for (const int64_t Base : {Container.MoviStart, int64_t{0}}) {
    const int64_t Position = Base + First.dwChunkOffset;
    TChunkHeader Chunk;
    if (Position >= Container.MoviStart + 4 && ReadChunkHeader(Stream, Position, Container.MoviEnd, Chunk) &&
        Chunk.Id == First.ckid)
      return Base;
  }
  return -1;
}

// False when the index does not describe the movie data; Skipped counts the frames whose
// entry names no chunk.
bool ReadFromIndex(base::TStream& Stream, const TAVIContainer& Container, TChunkCollector& Collector,
                   int64_t& Skipped) {
  constexpr int64_t Block = 4096;
  std::vector<AVIINDEXENTRY> Entries;
  int64_t Base = -1;
  // The index is read in blocks of 4096 16-byte entries, so memory stays bounded.
  for (int64_t Start = 0; Start < Container.IndexEntries; Start += Block) {
    Entries.resize(static_cast<size_t>(std::min(Block, Container.IndexEntries - Start)));
    ReadAt(Stream, Container.IndexStart + Start * 16, Entries.data(), static_cast<int64_t>(Entries.size()) * 16);
    for (const AVIINDEXENTRY& Entry : Entries) {
      if (!Collector.Ours(Entry.ckid)) continue;
      // The stream's first entry settles the base for all later ones; if no base fits, the whole
      // index is rejected.
      if (Base < 0 && (Base = IndexBase(Stream, Container, Entry)) < 0) return false;
      // The chunk's own header gives its size, as players read it.
      const int64_t At = Base + Entry.dwChunkOffset;
      TChunkHeader Chunk;
      // An entry is skipped if it points outside the movie, at another id, or at a chunk cut off
      // by the list's end. Only skipped frames are counted, not skipped palette changes.
      if (At < Container.MoviStart + 4 || !ReadChunkHeader(Stream, At, Container.MoviEnd, Chunk) ||
          Chunk.Id != Entry.ckid || !Chunk.Complete()) {
        if (Collector.Frame(Entry.ckid)) ++Skipped;
        continue;
      }
      // Key flags come from the index, and a full collector ends the read as a success.
      if (!Collector.Add(Entry.ckid, {Chunk.Data, Chunk.Size, (Entry.dwFlags & AVIIF_KEYFRAME) != 0})) return true;
    }
  }
  // An index with no entry for this stream counts as unusable, which sends the caller to scan the
  // movie.
  return Base >= 0;
}

void ReadFromMovie(base::TStream& Stream, int64_t Position, int64_t End, TChunkCollector& Collector, bool Nested) {
  TChunkHeader Chunk;
  for (; ReadChunkHeader(Stream, Position, End, Chunk); Position = Chunk.Next) {
    // rec lists are entered one level deep only; a rec inside a rec is treated as an ordinary
    // chunk and skipped.
    if (!Nested && ListType(Stream, Chunk) == listtypeRecord) {
      ReadFromMovie(Stream, Chunk.Data + 4, Chunk.End, Collector, true);
      continue;
    }
    // A chunk cut off by the end of the file is no frame.
    if (!Collector.Ours(Chunk.Id) || !Chunk.Complete()) continue;
    // Scanned chunks carry no key flag; only the first frame is made a key frame later.
    if (!Collector.Add(Chunk.Id, {Chunk.Data, Chunk.Size, false})) return;
  }
}

}  // namespace

TAVIContainer ReadAVIContainer(base::TStream& Stream) {
  const int64_t FileSize = Stream.Size();
  TChunkHeader Riff;
  uint8_t Form[4];
  // The RIFF chunk's end is cut to the file size, so a truncated file is read as far as it goes;
  // only this first RIFF is examined.
  if (!ReadChunkHeader(Stream, 0, FileSize, Riff) || Riff.Id != ckidRIFF || Riff.End - Riff.Data < 4)
    throw EAVIError("Not an AVI file");
  ReadAt(Stream, Riff.Data, Form, 4);
  if (Dword(Form) != formtypeAVI) throw EAVIError("Not an AVI file");

  TAVIContainer Container;
  bool HasMain = false;
  TChunkHeader Chunk;
  for (int64_t Position = Riff.Data + 4; ReadChunkHeader(Stream, Position, Riff.End, Chunk); Position = Chunk.Next) {
    const FOURCC Type = ListType(Stream, Chunk);
    if (Type == listtypeHeader) {
      ReadHeaderList(Stream, Chunk.Data + 4, Chunk.End, Container, HasMain);
    } else if (Type == listtypeMovie && Container.MoviStart < 0) {
      // Only the first movi list and the first idx1 chunk are kept; later ones are ignored.
      Container.MoviStart = Chunk.Data;
      Container.MoviEnd = Chunk.End;
    } else if (Chunk.Id == ckidIndex && Container.IndexStart < 0) {
      Container.IndexStart = Chunk.Data;
      // Only whole 16-byte entries count; a trailing partial entry is dropped.
      Container.IndexEntries = (Chunk.End - Chunk.Data) / 16;
    }
  }
  // A main header, at least one stream list and a movi list are all required.
  if (!HasMain || Container.Streams.empty() || Container.MoviStart < 0) throw EAVIError("Not an AVI file");
  return Container;
}

TAVIStreamChunks ReadStreamChunks(base::TStream& Stream, const TAVIContainer& Container, int Number) {
  TAVIStreamChunks Chunks;
  TChunkCollector Collector(Number, Chunks);
  int64_t Skipped = 0;
  if (Container.IndexEntries == 0 || !ReadFromIndex(Stream, Container, Collector, Skipped)) {
    // A failed index pass may already have added chunks, so the list is reset in place, and the
    // collector still refers to this same object.
    Chunks = {};
    Skipped = 0;
    ReadFromMovie(Stream, Container.MoviStart + 4, Container.MoviEnd, Collector, false);
  }
  // The first frame is always a key frame, so RLE decoding always has a place to start.
  if (!Chunks.Frames.empty()) Chunks.Frames.front().Key = true;
  if (Skipped == 1) Chunks.Warnings.push_back("1 frame of the AVI video is skipped: its index entry names no chunk");
  if (Skipped > 1)
    Chunks.Warnings.push_back(std::to_string(Skipped) +
                              " frames of the AVI video are skipped: their index entries name no chunk");
  // Number must index a stream of Container.
  const uint32_t Declared = Container.Streams[static_cast<size_t>(Number)].Header.dwLength;
  // A warning is given only when the header declares more frames than were found or skipped, never
  // fewer.
  if (Declared > Chunks.Frames.size() + Skipped)
    Chunks.Warnings.push_back("The AVI video declares " + std::to_string(Declared) + " frames but holds " +
                              std::to_string(Chunks.Frames.size() + Skipped) + ": frames are missing");
  return Chunks;
}

}  // namespace avi
