/*
 * Opens the first video stream of an AVI file, from a file name or from a stream it takes over,
 * and readies it for decoding frame by frame. Both constructors open the file through a helper
 * that reports its result, then hand it to Open, which takes each later step in turn and undoes
 * them all through Release when one fails. Frames come back as packed DIBs, and WriteFrameBMP puts
 * a BMP file header in front of one.
 */
#include "platform/avi/AVIVideoReader.h"

#include <utility>

namespace avi {

namespace {

// Each open calls AVIFileInit, matched by the AVIFileExit in Release; File may stay null, and Open
// checks Result before using it.
PAVIFILE OpenFile(const std::string& FileName, HRESULT& Result) {
  AVIFileInit();
  PAVIFILE File = nullptr;
  Result = AVIFileOpenA(&File, FileName, OF_READ | OF_SHARE_DENY_WRITE);
  return File;
}

PAVIFILE OpenStream(std::unique_ptr<base::TStream> Stream, HRESULT& Result) {
  AVIFileInit();
  PAVIFILE File = nullptr;
  Result = AVIFileOpenStream(&File, std::move(Stream));
  return File;
}

}  // namespace

uint32_t ColorTableBytes(const gdi::BITMAPINFOHEADER& Header) {
  // One 4-byte entry per colour: 8 bits give 4 << 8 = 1024 bytes, 1 bit gives 8.
  if (Header.biBitCount <= 8) return 4u << Header.biBitCount;
  // Only the low two bits are compared; bit fields add three 4-byte masks.
  return (Header.biCompression & 3) == gdi::BI_BITFIELDS ? 12 : 0;
}

TAVIVideoReader::TAVIVideoReader(const std::string& FileName) {
  HRESULT Result = AVIERR_OK;
  PAVIFILE File = OpenFile(FileName, Result);
  Open(File, Result);
}

TAVIVideoReader::TAVIVideoReader(std::unique_ptr<base::TStream> Stream) {
  HRESULT Result = AVIERR_OK;
  PAVIFILE File = OpenStream(std::move(Stream), Result);
  Open(File, Result);
}

TAVIVideoReader::~TAVIVideoReader() { Release(); }

void TAVIVideoReader::Open(PAVIFILE OpenedFile, HRESULT OpenResult) {
  // Stored before any check so that Fail's Release also frees the file.
  FFile = OpenedFile;
  const auto Fail = [this](const char* Message) {
    Release();
    throw EAVIError(Message);
  };
  if (OpenResult != AVIERR_OK) Fail("Failed to open AVI file");
  if (AVIFileGetStream(FFile, &FStream, streamtypeVIDEO, 0) != AVIERR_OK) Fail("Failed to open AVI stream");
  if (AVIStreamInfo(FStream, &FInfo, sizeof FInfo) != AVIERR_OK) Fail("Failed to get AVI stream info");
  FWarnings = AVIStreamWarnings(FStream);
  int32_t Size = 0;
  // The first call passes no buffer and only asks for the size; the second fills the resized
  // buffer.
  if (AVIStreamReadFormat(FStream, 0, nullptr, &Size) != AVIERR_OK) Fail("Failed to get AVI stream format size");
  FFormat.resize(static_cast<size_t>(Size));
  if (Size > 0 && AVIStreamReadFormat(FStream, 0, FFormat.data(), &Size) != AVIERR_OK)
    Fail("Failed to get AVI stream format");
  if (AVIStreamBeginStreaming(FStream, 0, 0, 1000) != AVIERR_OK) Fail("Failed to start AVI stream");
  // Set only once streaming has begun, so Release ends only a stream that was started.
  FStreaming = true;
  FGetFrame = AVIStreamGetFrameOpen(FStream, nullptr);
  if (!FGetFrame) Fail("Failed to start AVI decompression");
}

void TAVIVideoReader::Release() {
  // A throwing constructor runs no destructor, so Fail's call is the only Release then; each
  // handle is nulled so it is never freed twice, and the steps run in reverse order of Open.
  if (FGetFrame) AVIStreamGetFrameClose(std::exchange(FGetFrame, nullptr));
  if (FStreaming) AVIStreamEndStreaming(FStream);
  FStreaming = false;
  if (FStream) AVIStreamRelease(std::exchange(FStream, nullptr));
  if (FFile) AVIFileRelease(std::exchange(FFile, nullptr));
  AVIFileExit();
}

const gdi::BITMAPINFOHEADER& TAVIVideoReader::Frame(int32_t Position) {
  const gdi::BITMAPINFOHEADER* Packed = AVIStreamGetFrame(FGetFrame, Position);
  if (!Packed) throw EAVIError("Failed to decompress AVI frame");
  return *Packed;
}

void TAVIVideoReader::WriteFrameBMP(int32_t Position, base::TStream& Stream) {
  const gdi::BITMAPINFOHEADER& Packed = Frame(Position);
  // The header, its table and the rows are written from one block, so they must lie back to back.
  const uint32_t PackedSize = sizeof Packed + ColorTableBytes(Packed) + Packed.biSizeImage;
  gdi::BITMAPFILEHEADER Header;
  // With a 40-byte header and 8 bits per pixel: 14 + 40 + 1024 = 1078.
  Header.bfOffBits = sizeof Header + sizeof Packed + ColorTableBytes(Packed);
  Stream.WriteBuffer(&Header, sizeof Header);
  Stream.WriteBuffer(&Packed, PackedSize);
}

}  // namespace avi
