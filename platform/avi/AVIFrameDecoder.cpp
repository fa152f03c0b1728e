/*
 * Turns the chunks of one video stream into a packed DIB that is rebuilt in place for each
 * requested frame. The constructor validates the stream's BITMAPINFOHEADER, fixes the output
 * header and colour table, and sizes the buffer for them alone; the first decode adds the picture
 * bytes. Frame applies palette changes up to the index, then either replays RLE deltas from a key
 * frame onto the kept picture or decodes the last non-empty chunk, and finally copies the current
 * palette into the table. FPictureFrame and FPaletteFrame remember what the buffer shows, so
 * stepping forward decodes only new chunks while stepping back restarts.
 */
#include "platform/avi/AVIFrameDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/BmpMasks.h"
#include "platform/graphics/BmpRle.h"
#include "platform/graphics/JPEGImageCodec.h"
#include "platform/graphics/PixelLimits.h"

namespace avi {

namespace {

constexpr uint32_t BI_MJPG = MakeFourCC("MJPG");
constexpr uint32_t BI_mjpg = MakeFourCC("mjpg");
// Each side is limited to 65535 pixels, with the height checked in either direction.
constexpr int32_t MaxSide = 65535;
// Three 32-bit masks: red, green and blue.
constexpr int MaskBytes = 12;

[[noreturn]] void Unsupported() { throw EAVIError("Unsupported AVI video format"); }

bool Uncompressed(uint32_t Compression) { return Compression == gdi::BI_RGB || Compression == gdi::BI_BITFIELDS; }

// Compressions not listed pass here. Only MJPEG survives the constructor's earlier check, and it
// is given 24 bits whatever its header says.
bool ValidDepth(uint32_t Compression, uint16_t BitCount) {
  switch (Compression) {
    case gdi::BI_RGB:
      return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32;
    case gdi::BI_RLE8:
      return BitCount == 8;
    case gdi::BI_RLE4:
      return BitCount == 4;
    case gdi::BI_BITFIELDS:
      return BitCount == 16 || BitCount == 32;
    default:
      return true;
  }
}

}  // namespace

TAVIFrameDecoder::TAVIFrameDecoder(base::TStream& Stream, const std::vector<uint8_t>& Format, TAVIStreamChunks Chunks)
    : FStream(Stream), FChunks(std::move(Chunks)) {
  gdi::BITMAPINFOHEADER Info;
  if (Format.size() < sizeof Info) Unsupported();
  std::memcpy(&Info, Format.data(), sizeof Info);
  // biSize may exceed 40 bytes but never the format block, because the colour table is read from
  // biSize onward.
  if (Info.biSize < sizeof Info || Info.biSize > Format.size()) Unsupported();
  // The lower-case fourcc is folded into MJPG, so later tests compare a single value.
  FCompression = Info.biCompression == BI_mjpg ? BI_MJPG : Info.biCompression;
  if (!Uncompressed(FCompression) && !RunLength() && FCompression != BI_MJPG) Unsupported();
  if (Info.biPlanes != 1 || !ValidDepth(FCompression, Info.biBitCount)) Unsupported();
  const int64_t Height = Info.biHeight;
  if (Info.biWidth < 1 || Info.biWidth > MaxSide || Height == 0 || Height < -MaxSide || Height > MaxSide)
    Unsupported();
  // Only uncompressed rows may be stored top-down.
  if (Height < 0 && !Uncompressed(FCompression)) Unsupported();
  FWidth = Info.biWidth;
  // The absolute value is taken in 64 bits after the range check, so -65535 becomes 65535 safely.
  FHeight = static_cast<int32_t>(std::abs(Height));
  FTopDown = Height < 0;
  if (!graphics::FitsFrame(FWidth, FHeight)) Unsupported();
  // JPEG frames always decode to 24 bits; other depths are kept, including 4 and 8 for RLE.
  FBitCount = FCompression == BI_MJPG ? 24 : Info.biBitCount;
  FRowBytes = graphics::TDIBImage::BMPRowBytes(FWidth, FBitCount);

  size_t TableBytes = 0;
  if (FBitCount <= 8) {
    // The table always gets 2^bits entries, of which only those the format supplies are copied. An
    // 8-bit format with biClrUsed 16 and 64 table bytes copies 16 entries and leaves the other 240
    // as resize made them.
    const uint32_t Capacity = 1u << FBitCount;
    const size_t Present = (Format.size() - Info.biSize) / sizeof(gdi::RGBQUAD);
    const size_t Used = std::min<size_t>({Info.biClrUsed == 0 ? Capacity : Info.biClrUsed, Capacity, Present});
    FInitialColors.resize(Capacity);
    std::memcpy(FInitialColors.data(), Format.data() + Info.biSize, Used * sizeof(gdi::RGBQUAD));
    TableBytes = Capacity * sizeof(gdi::RGBQUAD);
  } else if (FCompression == gdi::BI_BITFIELDS) {
    // The masks follow the 40 bytes, inside a larger header or after the 40-byte one.
    if (Format.size() < sizeof Info + MaskBytes) Unsupported();
    graphics::TColorMasks Masks;
    std::memcpy(&Masks.Red, Format.data() + sizeof Info, 4);
    std::memcpy(&Masks.Green, Format.data() + sizeof Info + 4, 4);
    std::memcpy(&Masks.Blue, Format.data() + sizeof Info + 8, 4);
    try {
      // An invalid mask set is reported as an unsupported format rather than as a graphic error.
      graphics::CheckColorMasks(Masks, FBitCount);
    } catch (const base::EInvalidGraphic&) {
      Unsupported();
    }
    TableBytes = MaskBytes;
  }
  // FColors is the palette in force: it starts as the stream's own table, and palette changes edit
  // it.
  FColors = FInitialColors;

  gdi::BITMAPINFOHEADER Out;
  Out.biWidth = FWidth;
  Out.biHeight = FHeight;
  Out.biBitCount = FBitCount;
  // Run-length and JPEG output is plain RGB; bit fields keep their masks, which are copied after
  // the header below.
  Out.biCompression = FCompression == gdi::BI_BITFIELDS ? gdi::BI_BITFIELDS : gdi::BI_RGB;
  // Output rows are always bottom-up, so the height is positive even for top-down input.
  Out.biSizeImage = static_cast<uint32_t>(FRowBytes * FHeight);
  Out.biClrUsed = static_cast<uint32_t>(FInitialColors.size());
  // The bits start after the header and after either the full colour table or the 12 mask bytes.
  FBitsOffset = sizeof Out + TableBytes;
  // The header and table now; the picture's bytes only once a frame is decoded.
  FPacked.resize(FBitsOffset);
  std::memcpy(FPacked.data(), &Out, sizeof Out);
  if (FCompression == gdi::BI_BITFIELDS) std::memcpy(FPacked.data() + sizeof Out, Format.data() + sizeof Info, MaskBytes);
}

const std::vector<uint8_t>& TAVIFrameDecoder::Frame(int32_t Index) {
  if (Index < 0 || Index >= FrameCount()) throw EAVIError("AVI frame position out of range");
  ApplyPalette(Index);
  if (RunLength()) {
    // Searches back for a key frame, stopping at frame 0 at worst.
    int32_t Key = Index;
    while (Key > 0 && !FChunks.Frames[Key].Key) --Key;
    // Restarts from the key when nothing is shown, when the request lies before the shown frame,
    // or when a key frame lies between them; otherwise it continues. With frame 5 shown and key 3,
    // asking for 8 decodes 6 to 8, while asking for 4 restarts at 3.
    const bool Restart = FPictureFrame < 0 || FPictureFrame > Index || Key > FPictureFrame;
    const int32_t From = Restart ? Key : FPictureFrame + 1;
    // Every chunk is looked at before the picture is made or touched.
    for (int32_t Each = From; Each <= Index; ++Each) CheckRunLengthChunk(FChunks.Frames[Each]);
    AllocatePicture();
    if (Restart) BlankPicture();
    // Marked as showing nothing during the decode, so an exception midway forces a restart on the
    // next call instead of reusing a half-drawn picture.
    FPictureFrame = -1;
    for (int32_t Each = From; Each <= Index; ++Each) Decode(FChunks.Frames[Each]);
    FPictureFrame = Index;
  } else {
    // The picture is that of the last non-empty chunk at or before Index. With sizes 100, 0, 0,
    // frame 2 shows frame 0's picture, and no decode happens if that picture is already shown.
    int32_t Shown = Index;
    while (Shown >= 0 && FChunks.Frames[Shown].Size == 0) --Shown;
    // When no frame so far has data, the picture is blank.
    if (Shown < 0) {
      FPictureFrame = -1;
      AllocatePicture();
      BlankPicture();
    } else if (Shown != FPictureFrame) {
      FPictureFrame = -1;
      Decode(FChunks.Frames[Shown]);
      FPictureFrame = Shown;
    }
  }
  // The table is rewritten on every call because ApplyPalette may have changed FColors since the
  // last one.
  if (!FColors.empty())
    std::memcpy(FPacked.data() + sizeof(gdi::BITMAPINFOHEADER), FColors.data(), FColors.size() * sizeof(gdi::RGBQUAD));
  return FPacked;
}

bool TAVIFrameDecoder::Repeats(int32_t Index) {
  // Frame 0 never repeats, as it has no frame before it.
  if (Index <= 0 || Index >= FrameCount()) return false;
  const TAVIChunk& Chunk = FChunks.Frames[Index];
  // A palette change entering at this frame alters the shown colours even if the pixels stay the
  // same.
  for (const TAVIPaletteChange& Change : FChunks.PaletteChanges)
    if (Change.Frame == Index) return false;
  // For non-RLE frames, only an empty chunk repeats; any data counts as a change.
  if (!RunLength()) return Chunk.Size == 0;
  // A key frame redraws from blank, so it is never reported as a repeat.
  if (Chunk.Key) return false;
  if (Chunk.Size == 0) return true;
  // A delta that only ends the bitmap changes nothing.
  if (Chunk.Size < 2) return false;
  uint8_t Codes[2];
  FStream.SetPosition(Chunk.Offset);
  FStream.ReadBuffer(Codes, sizeof Codes);
  // Reads only the first two bytes; 0 followed by 1 is the RLE end-of-bitmap code.
  return Codes[0] == 0 && Codes[1] == 1;
}

void TAVIFrameDecoder::AllocatePicture() {
  const size_t Total = FBitsOffset + static_cast<size_t>(FRowBytes * FHeight);
  // Resizing only when the size differs keeps the existing picture bytes, which RLE deltas and
  // reused frames rely on.
  if (FPacked.size() != Total) FPacked.resize(Total);
}

void TAVIFrameDecoder::BlankPicture() {
  std::fill(FPacked.begin() + static_cast<ptrdiff_t>(FBitsOffset), FPacked.end(), 0);
}

// An empty chunk repeats the picture; any other holds at least one code of two bytes.
void TAVIFrameDecoder::CheckRunLengthChunk(const TAVIChunk& Chunk) {
  if (Chunk.Size == 1) throw EAVIError("AVI frame is truncated");
}

void TAVIFrameDecoder::ApplyPalette(int32_t Index) {
  if (FColors.empty()) return;
  // Moving backwards resets to the initial table and replays changes from the first, since an
  // applied change cannot be undone.
  if (Index < FPaletteFrame) {
    FColors = FInitialColors;
    FNextChange = 0;
  }
  FPaletteFrame = Index;
  // Changes are ordered by the frame they enter at, and each is applied once Index reaches that
  // frame.
  for (; FNextChange < FChunks.PaletteChanges.size() && FChunks.PaletteChanges[FNextChange].Frame <= Index;
       ++FNextChange)
    ApplyPaletteChange(FChunks.PaletteChanges[FNextChange].Chunk);
}

void TAVIFrameDecoder::ApplyPaletteChange(const TAVIChunk& Chunk) {
  AVIPALCHANGEHEADER Header;
  if (Chunk.Size < sizeof Header) return;
  // At most a header and 256 entries are read, whatever size the chunk claims.
  const uint32_t Size = std::min<uint32_t>(Chunk.Size, sizeof Header + 256 * 4);
  FChunk.resize(Size);
  FStream.SetPosition(Chunk.Offset);
  FStream.ReadBuffer(FChunk.data(), Size);
  std::memcpy(&Header, FChunk.data(), sizeof Header);
  // A bNumEntries of 0 means 256.
  const size_t Wanted = Header.bNumEntries == 0 ? 256 : Header.bNumEntries;
  const size_t Present = (Size - sizeof Header) / 4;
  // A first entry beyond the table makes the change a no-op; otherwise the count is trimmed to
  // what is wanted, present and room. A 16-entry table with first entry 10 and 0 entries wanted
  // takes at most 6.
  if (Header.bFirstEntry >= FColors.size()) return;
  const size_t Count = std::min({Wanted, Present, FColors.size() - Header.bFirstEntry});
  // Palette entries are red, green, blue, flags.
  for (size_t I = 0; I < Count; ++I) {
    const uint8_t* Entry = FChunk.data() + sizeof Header + 4 * I;
    // RGBQUAD is blue-first, so red and blue swap places here.
    FColors[Header.bFirstEntry + I] = gdi::RGBQUAD{Entry[2], Entry[1], Entry[0], 0};
  }
}

void TAVIFrameDecoder::Decode(const TAVIChunk& Chunk) {
  // An empty chunk leaves the picture as it was.
  if (Chunk.Size == 0) return;
  if (RunLength()) {
    FStream.SetPosition(Chunk.Offset);
    // Runs are drawn onto the existing bits and stop at the chunk's end, so a delta keeps what
    // earlier frames drew.
    graphics::DecodeRLEOnto(FStream, Chunk.Offset + Chunk.Size, FWidth, FHeight, FBitCount, Bits());
  } else if (FCompression == BI_MJPG) {
    DecodeJPEG(Chunk);
  } else {
    DecodeUncompressed(Chunk);
  }
}

void TAVIFrameDecoder::DecodeUncompressed(const TAVIChunk& Chunk) {
  const int64_t ImageBytes = FRowBytes * FHeight;
  // A chunk shorter than a whole picture is refused before the buffer is grown or touched; from a
  // longer one, only the picture's bytes are used.
  if (Chunk.Size < ImageBytes) throw EAVIError("AVI frame is truncated");
  AllocatePicture();
  // Bottom-up data already matches the output, so it is read straight into it.
  if (!FTopDown) {
    FStream.SetPosition(Chunk.Offset);
    FStream.ReadBuffer(Bits(), ImageBytes);
    return;
  }
  ReadChunk(Chunk);
  // Top-down rows are flipped: with height 3, source row 0 lands in output row 2.
  for (int32_t Row = 0; Row < FHeight; ++Row)
    std::memcpy(Bits() + (FHeight - 1 - Row) * FRowBytes, FChunk.data() + Row * FRowBytes, FRowBytes);
}

// Straight into the picture, grey as 24 bits too; data that ends before the picture
// does is refused without decoding the rest.
void TAVIFrameDecoder::DecodeJPEG(const TAVIChunk& Chunk) {
  ReadChunk(Chunk);
  const bool Whole = graphics::ReadJPEGInto(FChunk.data(), FChunk.size(), {.RefuseTruncated = true}, [this](int32_t Width, int32_t Height, bool) {
    // The size check runs before the buffer grows, so a frame of the wrong size is refused before
    // any pixel is written.
    if (Width != FWidth || Height != FHeight) throw EAVIError("AVI frame size differs from its format");
    AllocatePicture();
    // Rows are written straight into the picture, using its padded row stride.
    return graphics::TJPEGRows{Bits(), FRowBytes, false};
  });
  if (!Whole) throw EAVIError("AVI frame is truncated");
}

void TAVIFrameDecoder::ReadChunk(const TAVIChunk& Chunk) {
  // One buffer is reused across chunks and keeps its capacity between reads.
  FChunk.resize(Chunk.Size);
  FStream.SetPosition(Chunk.Offset);
  FStream.ReadBuffer(FChunk.data(), Chunk.Size);
}

}  // namespace avi
