/*
 * Implements the AVI file calls on top of the container reader, the frame decoder and the writer.
 * A file handle holds either a source stream, for reading, or a writer, for making, and Reading
 * and Writing tell the two apart by which one is set. Streams are owned by their file's Streams
 * vector and handed out as raw pointers, so releasing the file frees them too. A get-frame object
 * decodes through the file's source, so it may be used only while its file and stream are open.
 * Every open needs a prior AVIFileInit, and writer failures leave their reason in a per-thread
 * string.
 */
#include "platform/avi/AVIFile.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/avi/AVIFrameDecoder.h"
#include "platform/avi/AVIReader.h"
#include "platform/avi/AVIWriter.h"

namespace avi {

// A stream of either kind. When read, Info is derived from the header and the chunks found, Format
// holds the strf bytes and Chunks lists the frames. When made, only File and Info are filled.
struct TAVIStream {
  TAVIFile* File = nullptr;
  AVISTREAMINFOA Info;
  std::vector<uint8_t> Format;
  TAVIStreamChunks Chunks;
};

struct TAVIFile {
  std::unique_ptr<base::TStream> Source;  // a file being read
  TAVIContainer Container;
  std::unique_ptr<TAVIWriter> Writer;  // a file being made
  // Owns every stream handed out for this file; AVIStreamRelease removes one early, otherwise they
  // go with the file.
  std::vector<std::unique_ptr<TAVIStream>> Streams;
};

// Keeps the stream only to reach its dwStart; the decoder was given its own copy of the chunk
// list.
struct TAVIGetFrame {
  TAVIStream* Stream = nullptr;
  TAVIFrameDecoder Decoder;
};

namespace {

// Nesting count of AVIFileInit calls; opens fail with AVIERR_NOTINITIALIZED while it is 0.
std::atomic<int> InitCount = 0;

AVISTREAMINFOA InfoOf(const AVIStreamHeader& Header, const TAVIStreamChunks& Chunks) {
  AVISTREAMINFOA Info;
  Info.fccType = Header.fccType;
  Info.fccHandler = Header.fccHandler;
  Info.dwFlags = Header.dwFlags;
  Info.wPriority = Header.wPriority;
  Info.wLanguage = Header.wLanguage;
  Info.dwScale = Header.dwScale;
  Info.dwRate = Header.dwRate;
  // The length counts the frames actually collected, not the header's dwLength. The start is then
  // capped so that start plus length never passes INT32_MAX: with 10 frames, a stored start of
  // 0xFFFFFFFF becomes 2147483637.
  Info.dwLength = static_cast<uint32_t>(Chunks.Frames.size());
  // Positions stay within 32 bits.
  Info.dwStart = std::min<uint32_t>(Header.dwStart, INT32_MAX - Info.dwLength);
  Info.dwInitialFrames = Header.dwInitialFrames;
  Info.dwSuggestedBufferSize = Header.dwSuggestedBufferSize;
  Info.dwQuality = Header.dwQuality;
  Info.dwSampleSize = Header.dwSampleSize;
  for (int I = 0; I < 4; ++I) Info.rcFrame[I] = Header.rcFrame[I];
  // Each recorded palette change counts as one format change.
  Info.dwFormatChangeCount = static_cast<uint32_t>(Chunks.PaletteChanges.size());
  return Info;
}

// A file is being read when it has a source and being made when it has a writer; a null stream is
// neither.
bool Reading(PAVISTREAM Stream) { return Stream && Stream->File->Source; }
bool Writing(PAVISTREAM Stream) { return Stream && Stream->File->Writer; }

// Thread-local, so each thread sees only the reasons of its own failed calls.
thread_local std::string WriteFailure;

// The result of a writer's step, keeping why it failed.
HRESULT WriteResult(bool Done, const TAVIWriter& Writer, HRESULT Failed) {
  // A successful step empties the reason, so a later success clears an earlier failure's text.
  WriteFailure = Done ? std::string() : Writer.Failure();
  return Done ? AVIERR_OK : Failed;
}

}  // namespace

void AVIFileInit() { ++InitCount; }

void AVIFileExit() {
  // Extra calls never take the count below zero.
  if (InitCount > 0) --InitCount;
}

HRESULT AVIFileOpenStream(PAVIFILE* File, std::unique_ptr<base::TStream> Stream) {
  *File = nullptr;
  if (InitCount == 0) return AVIERR_NOTINITIALIZED;
  auto Opened = std::make_unique<TAVIFile>();
  try {
    // The whole header structure is parsed up front. Any parse error, including a truncated read,
    // becomes AVIERR_BADFORMAT, and the stream is freed on return.
    Opened->Container = ReadAVIContainer(*Stream);
  } catch (const std::exception&) {
    return AVIERR_BADFORMAT;
  }
  // The source is moved in only after a successful parse, and from then on the handle counts as
  // one being read.
  Opened->Source = std::move(Stream);
  *File = Opened.release();
  return AVIERR_OK;
}

HRESULT AVIFileOpenA(PAVIFILE* File, const std::string& FileName, uint32_t Mode) {
  *File = nullptr;
  if (InitCount == 0) return AVIERR_NOTINITIALIZED;
  // Creation builds the writer at once, and its constructor's message becomes this thread's write
  // failure.
  if (Mode & OF_CREATE) {
    auto Made = std::make_unique<TAVIFile>();
    try {
      Made->Writer = std::make_unique<TAVIWriter>(FileName);
    } catch (const std::exception& E) {
      WriteFailure = E.what();
      return AVIERR_FILEOPEN;
    }
    *File = Made.release();
    return AVIERR_OK;
  }
  std::unique_ptr<base::TStream> Stream;
  try {
    // Without OF_CREATE, the other Mode bits are not consulted: the file is always opened with
    // fmOpenRead and fmShareDenyWrite.
    Stream = std::make_unique<base::TFileStream>(FileName, base::fmOpenRead | base::fmShareDenyWrite);
  } catch (const std::exception&) {
    return AVIERR_FILEOPEN;
  }
  return AVIFileOpenStream(File, std::move(Stream));
}

HRESULT AVIFileGetStream(PAVIFILE File, PAVISTREAM* Stream, FOURCC Type, int32_t Index) {
  *Stream = nullptr;
  // Only files being read have streams to get; a file being made hands out its stream through
  // AVIFileCreateStreamA.
  if (!File || !File->Source) return AVIERR_BADPARAM;
  const auto& Entries = File->Container.Streams;
  for (size_t Number = 0; Number < Entries.size(); ++Number) {
    const TAVIStreamEntry& Entry = Entries[Number];
    // Type 0 matches every entry, including header-less ones whose fccType was set to 0. Index
    // counts down over matching entries only: with Type video and Index 1, the first video entry
    // is passed over and the second is opened.
    if (Type != 0 && Entry.Header.fccType != Type) continue;
    if (Index-- > 0) continue;
    auto Opened = std::make_unique<TAVIStream>();
    Opened->File = File;
    Opened->Format = Entry.Format;
    try {
      // Chunks are gathered at each get, so getting the same stream twice scans twice and yields
      // two separate handles.
      Opened->Chunks = ReadStreamChunks(*File->Source, File->Container, static_cast<int>(Number));
    } catch (const std::exception&) {
      return AVIERR_FILEREAD;
    }
    // Info is built after the chunks because its length and change count come from them.
    Opened->Info = InfoOf(Entry.Header, Opened->Chunks);
    *Stream = Opened.get();
    File->Streams.push_back(std::move(Opened));
    return AVIERR_OK;
  }
  return AVIERR_NODATA;
}

HRESULT AVIFileRelease(PAVIFILE File) {
  if (!File) return AVIERR_BADPARAM;
  // A file being made is finished here and that result is returned; the handle is deleted whatever
  // the outcome.
  const HRESULT Result = File->Writer ? WriteResult(File->Writer->Finish(), *File->Writer, AVIERR_FILEWRITE) : AVIERR_OK;
  delete File;
  return Result;
}

void AVIFileDiscard(PAVIFILE File) { delete File; }

const std::string& AVIFileWriteFailure() { return WriteFailure; }

HRESULT AVIStreamInfo(PAVISTREAM Stream, AVISTREAMINFOA* Info, int32_t Size) {
  if (!Stream || !Info || Size < 0) return AVIERR_BADPARAM;
  // Copies at most the struct's own size: a larger Size is cut, a smaller one gives a prefix, and
  // Size 0 copies nothing.
  std::memcpy(Info, &Stream->Info, std::min<size_t>(static_cast<size_t>(Size), sizeof Stream->Info));
  return AVIERR_OK;
}

std::vector<std::string> AVIStreamWarnings(PAVISTREAM Stream) {
  return Reading(Stream) ? Stream->Chunks.Warnings : std::vector<std::string>{};
}

HRESULT AVIStreamReadFormat(PAVISTREAM Stream, int32_t, void* Format, int32_t* Size) {
  if (!Reading(Stream) || !Size) return AVIERR_BADPARAM;
  // Clamping keeps the copy within 0 to the stored size. Asking for 100 bytes of a 40-byte format
  // copies 40 and sets *Size to 40; a negative request copies nothing and sets 0.
  const auto Stored = static_cast<int32_t>(Stream->Format.size());
  if (!Format) {
    *Size = Stored;
    return AVIERR_OK;
  }
  *Size = std::clamp(*Size, 0, Stored);
  if (*Size > 0) std::memcpy(Format, Stream->Format.data(), static_cast<size_t>(*Size));
  return AVIERR_OK;
}

HRESULT AVIStreamBeginStreaming(PAVISTREAM Stream, int32_t, int32_t, int32_t) {
  return Reading(Stream) ? AVIERR_OK : AVIERR_UNSUPPORTED;
}

HRESULT AVIStreamEndStreaming(PAVISTREAM Stream) { return Reading(Stream) ? AVIERR_OK : AVIERR_UNSUPPORTED; }

uint32_t AVIStreamRelease(PAVISTREAM Stream) {
  if (!Stream) return 0;
  auto& Streams = Stream->File->Streams;
  // Erasing the owning unique_ptr deletes the stream, so the pointer must not be used afterwards;
  // the file itself stays open. The result is always 0.
  std::erase_if(Streams, [Stream](const std::unique_ptr<TAVIStream>& Each) { return Each.get() == Stream; });
  return 0;
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM Stream, const gdi::BITMAPINFOHEADER* Wanted) {
  // Refuses any requested output format, streams being made and non-video streams. A format the
  // decoder cannot read throws from its constructor and yields null.
  if (!Reading(Stream) || Wanted || Stream->Info.fccType != streamtypeVIDEO) return nullptr;
  try {
    return new TAVIGetFrame{Stream, TAVIFrameDecoder(*Stream->File->Source, Stream->Format, Stream->Chunks)};
  } catch (const std::exception&) {
    return nullptr;
  }
}

const gdi::BITMAPINFOHEADER* AVIStreamGetFrame(PGETFRAME GetFrame, int32_t Position) {
  if (!GetFrame) return nullptr;
  try {
    // Computed in 64 bits so a Position below dwStart gives a negative index rather than wrapping:
    // with dwStart 5, Position 5 is frame 0 and Position 4 is refused.
    const int64_t Index = int64_t{Position} - GetFrame->Stream->Info.dwStart;
    if (Index < 0 || Index >= GetFrame->Decoder.FrameCount()) return nullptr;
    return reinterpret_cast<const gdi::BITMAPINFOHEADER*>(
        GetFrame->Decoder.Frame(static_cast<int32_t>(Index)).data());
  } catch (const std::exception&) {
    // Decode errors, including truncated reads, are reported as a null frame.
    return nullptr;
  }
}

bool AVIStreamFrameRepeats(PGETFRAME GetFrame, int32_t Position) {
  if (!GetFrame) return false;
  try {
    // Uses the same position mapping as AVIStreamGetFrame; an out-of-range or unreadable frame
    // counts as not repeating.
    const int64_t Index = int64_t{Position} - GetFrame->Stream->Info.dwStart;
    if (Index < 0 || Index >= GetFrame->Decoder.FrameCount()) return false;
    return GetFrame->Decoder.Repeats(static_cast<int32_t>(Index));
  } catch (const std::exception&) {
    return false;
  }
}

HRESULT AVIStreamGetFrameClose(PGETFRAME GetFrame) {
  delete GetFrame;
  return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE File, PAVISTREAM* Stream, const AVISTREAMINFOA* Info) {
  *Stream = nullptr;
  // CreateStream is tested last, so the writer is asked only for a file being made; if it refuses,
  // no stream handle is made.
  if (!File || !File->Writer || !Info || !File->Writer->CreateStream(*Info)) return AVIERR_BADPARAM;
  auto Made = std::make_unique<TAVIStream>();
  Made->File = File;
  Made->Info = *Info;
  *Stream = Made.get();
  File->Streams.push_back(std::move(Made));
  return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM Stream, int32_t Position, const void* Format, int32_t Size) {
  // Formats go only to position 0 of a stream being made; the writer's own refusal maps to
  // AVIERR_BADFORMAT.
  if (!Writing(Stream) || Position != 0 || !Format) return AVIERR_BADPARAM;
  TAVIWriter& Writer = *Stream->File->Writer;
  return WriteResult(Writer.SetFormat(Format, Size), Writer, AVIERR_BADFORMAT);
}

HRESULT AVIStreamWrite(PAVISTREAM Stream, int32_t Start, int32_t Samples, const void* Buffer, int32_t BufferSize,
                       uint32_t Flags, int32_t* SamplesWritten, int32_t* BytesWritten) {
  // Both counts are zeroed first, so every failure reports nothing written.
  if (SamplesWritten) *SamplesWritten = 0;
  if (BytesWritten) *BytesWritten = 0;
  // One sample per call only. An empty buffer may be null; a non-empty one must not be.
  if (!Writing(Stream) || Samples != 1 || BufferSize < 0 || (BufferSize > 0 && !Buffer)) return AVIERR_BADPARAM;
  TAVIWriter& Writer = *Stream->File->Writer;
  // A nonzero result is the failure. On success, the counts report the one frame and its byte
  // size.
  if (const HRESULT Result = WriteResult(Writer.Write(Start, Buffer, BufferSize, Flags), Writer, AVIERR_FILEWRITE))
    return Result;
  if (SamplesWritten) *SamplesWritten = 1;
  if (BytesWritten) *BytesWritten = BufferSize;
  return AVIERR_OK;
}

}  // namespace avi
