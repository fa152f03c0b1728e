/*
 * Wraps libjpeg to decode JPEG bytes in memory and to encode 24-bit images into a byte vector.
 * libjpeg's fatal errors arrive in ErrorExit, which longjmps back to the setjmp in Decode or
 * Encode; those then return false, and the public functions turn that into exceptions. Decoding
 * takes the whole buffer in one go, pads missing data with an end-of-image marker unless
 * truncation is refused, and caps the scan count through a progress monitor. Encoding grows its
 * vector by 64 KiB chunks and keeps any allocation failure to rethrow it.
 */
#include "platform/graphics/JPEGImageCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "platform/base/Exceptions.h"
#include "platform/graphics/PixelLimits.h"

namespace graphics {

namespace {

// libjpeg reports failures through error_exit, which must not return. It jumps back to
// the setjmp in Decode or Encode; the frames in between are libjpeg's and the
// callbacks below, none of which holds an object with a destructor.
struct TErrorManager {
  jpeg_error_mgr Manager;  // first, so libjpeg's pointer is ours
  std::jmp_buf Jump;
  // Filled before each jump, either by libjpeg's formatter or by the checks below.
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Jump(TErrorManager* Error) { std::longjmp(Error->Jump, 1); }

[[noreturn]] void ErrorExit(j_common_ptr Info) {
  auto* Error = reinterpret_cast<TErrorManager*>(Info->err);
  // The text is formatted before the jump, while Info is still alive.
  Error->Manager.format_message(Info, Error->Message);
  Jump(Error);
}

// Warnings (corrupt data that decoding gets over) are not printed.
void OutputMessage(j_common_ptr) {}

void InitError(TErrorManager& Error) {
  jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = ErrorExit;
  Error.Manager.output_message = OutputMessage;
  // Starts empty so that a failure without a message still reads as an empty string.
  Error.Message[0] = '\0';
}

[[noreturn]] void Fail(const char* Message) {
  throw base::EInvalidGraphic(std::string("Invalid JPEG data: ") + Message);
}

// A source over bytes in memory; running out inserts an end-of-image marker, so a
// truncated file decodes as far as it goes, unless truncation is refused.
struct TSource {
  jpeg_source_mgr Manager;  // first, so libjpeg's pointer is ours
  // Copied from the options.
  bool RefuseTruncated = false;
  // Set once jpeg_read_header returns, so running out of data before then always counts as early.
  bool HeaderRead = false;
  // Tells ReadJPEGInto that a refused truncation, not an error, ended decoding.
  bool Truncated = false;
};

void InitSource(j_decompress_ptr) {}

// Before the header is whole, or before the last row of blocks of a scan has begun.
bool EndsEarly(j_decompress_ptr Info, const TSource& Source) {
  // With 10 rows of blocks, running out while row 8 is read is early (9 < 10); once row 9 has
  // begun, the picture counts as whole.
  return !Source.HeaderRead || Info->input_iMCU_row + 1 < Info->total_iMCU_rows;
}

boolean FillInput(j_decompress_ptr Info) {
  // Static so the bytes outlive the call that hands them to libjpeg.
  static const JOCTET EndOfImage[2] = {0xFF, JPEG_EOI};
  auto* Source = reinterpret_cast<TSource*>(Info->src);
  if (Source->RefuseTruncated && EndsEarly(Info, *Source)) {
    Source->Truncated = true;
    auto* Error = reinterpret_cast<TErrorManager*>(Info->err);
    std::snprintf(Error->Message, sizeof Error->Message, "the data ends before the image");
    Jump(Error);
  }
  // Counted as a warning, which OutputMessage keeps silent.
  WARNMS(Info, JWRN_JPEG_EOF);
  // The whole input is given at the start, so any call here means the data has run out.
  Info->src->next_input_byte = EndOfImage;
  Info->src->bytes_in_buffer = 2;
  return TRUE;
}

void SkipInput(j_decompress_ptr Info, long Count) {
  if (Count <= 0) return;
  // Skipping past the end keeps calling FillInput, which supplies the two marker bytes each time,
  // or jumps when truncation is refused.
  while (static_cast<size_t>(Count) > Info->src->bytes_in_buffer) {
    Count -= static_cast<long>(Info->src->bytes_in_buffer);
    FillInput(Info);
  }
  Info->src->next_input_byte += Count;
  Info->src->bytes_in_buffer -= static_cast<size_t>(Count);
}

void TermSource(j_decompress_ptr) {}

void ScanLimit(j_common_ptr Info) {
  auto* Decompress = reinterpret_cast<j_decompress_ptr>(Info);
  // libjpeg calls this as decoding proceeds; the first scan beyond MaxJPEGScans ends decoding.
  if (Decompress->input_scan_number <= MaxJPEGScans) return;
  auto* Error = reinterpret_cast<TErrorManager*>(Info->err);
  std::snprintf(Error->Message, sizeof Error->Message, "more than %d scans", MaxJPEGScans);
  Jump(Error);
}

struct TDecompressGuard {
  jpeg_decompress_struct* Info;
  // Destroys the decompressor on every exit: normal return, exception, or return after the jump.
  ~TDecompressGuard() { jpeg_destroy_decompress(Info); }
};

uint8_t Clamp255(int Value) { return static_cast<uint8_t>(Value < 0 ? 0 : Value > 255 ? 255 : Value); }

// One decoded row (as libjpeg gives it) into a bottom-up image row.
void StoreRow(const jpeg_decompress_struct& Info, const JSAMPLE* Source, uint8_t* Dest) {
  const JDIMENSION Width = Info.output_width;
  switch (Info.out_color_space) {
    case JCS_GRAYSCALE:
      // Grey rows are one byte per pixel and copied as they are.
      std::memcpy(Dest, Source, Width);
      break;
    case JCS_CMYK:
      // Adobe's files store the inks inverted; plain CMYK files do not.
      for (JDIMENSION X = 0; X < Width; ++X, Source += 4, Dest += 3) {
        int C = Source[0], M = Source[1], Y = Source[2], K = Source[3];
        // Plain CMYK values are inverted here to match Adobe's stored form, so both kinds share
        // one formula: each colour is the stored ink times the stored black over 255.
        if (!Info.saw_Adobe_marker) C = 255 - C, M = 255 - M, Y = 255 - Y, K = 255 - K;
        // Stored C 255, M 128, Y 0, K 255 gives blue 0, green 128, red 255.
        Dest[0] = Clamp255(Y * K / 255);
        Dest[1] = Clamp255(M * K / 255);
        Dest[2] = Clamp255(C * K / 255);
      }
      break;
    default:
      for (JDIMENSION X = 0; X < Width; ++X, Source += 3, Dest += 3) {
        // libjpeg gives red, green, blue; the image stores blue, green, red.
        Dest[0] = Source[2];
        Dest[1] = Source[1];
        Dest[2] = Source[0];
      }
      break;
  }
}

// False with Error.Message set when libjpeg fails or Source refuses the data; the rows
// are then incomplete.
bool Decode(const uint8_t* Data, size_t Size, const TJPEGReadOptions& Options, const TJPEGRowTarget& Target,
            TSource& Source, TErrorManager& Error) {
  jpeg_decompress_struct Info;
  jpeg_progress_mgr Progress;
  // libjpeg requires the error manager before jpeg_create_decompress.
  Info.err = &Error.Manager;
  jpeg_create_decompress(&Info);
  // The guard is made before setjmp, so after a jump the return still runs through it.
  TDecompressGuard Guard{&Info};
  // Any libjpeg error from here on resumes here and makes Decode return false.
  if (setjmp(Error.Jump) != 0) return false;

  Source.Manager.init_source = InitSource;
  Source.Manager.fill_input_buffer = FillInput;
  Source.Manager.skip_input_data = SkipInput;
  Source.Manager.resync_to_restart = jpeg_resync_to_restart;
  Source.Manager.term_source = TermSource;
  // The whole input in one buffer.
  Source.Manager.next_input_byte = Data;
  Source.Manager.bytes_in_buffer = Size;
  Info.src = &Source.Manager;
  Progress.progress_monitor = ScanLimit;
  Info.progress = &Progress;

  jpeg_read_header(&Info, TRUE);
  Source.HeaderRead = true;
  // Both this check and Target may throw; that exception passes through Decode's own frame, not
  // libjpeg's.
  CheckPictureSize(Info.image_width, Info.image_height);
  const TJPEGRows Rows = Target(static_cast<int32_t>(Info.image_width), static_cast<int32_t>(Info.image_height),
                                Info.jpeg_color_space == JCS_GRAYSCALE);
  switch (Info.jpeg_color_space) {
    // A grey file becomes RGB unless Target gave grey rows.
    case JCS_GRAYSCALE: Info.out_color_space = Rows.Gray ? JCS_GRAYSCALE : JCS_RGB; break;
    case JCS_CMYK:
    // libjpeg turns YCCK into CMYK, and StoreRow turns CMYK into blue, green, red.
    case JCS_YCCK: Info.out_color_space = JCS_CMYK; break;
    default: Info.out_color_space = JCS_RGB; break;
  }
  Info.do_block_smoothing = Options.Smoothing ? TRUE : FALSE;
  jpeg_start_decompress(&Info);

  const JDIMENSION Height = Info.output_height;
  // One row of samples from libjpeg's image pool, freed when the decompressor is destroyed.
  JSAMPARRAY Row = (*Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE,
                                               Info.output_width * Info.output_components, 1);
  while (Info.output_scanline < Height) {
    const JDIMENSION Y = Info.output_scanline;
    if (jpeg_read_scanlines(&Info, Row, 1) != 1) break;
    // Scanlines arrive top first but the rows are bottom-up: with Height 100, scanline 0 goes to
    // row 99.
    StoreRow(Info, Row[0], Rows.Bits + (Height - 1 - Y) * Rows.RowBytes);
  }
  jpeg_finish_decompress(&Info);
  return true;
}

// A destination growing a byte vector. Growth that fails is carried out of libjpeg as
// an error, with the exception kept for the caller.
struct TDestination {
  jpeg_destination_mgr Manager;  // first, so libjpeg's pointer is ours
  // The vector receiving the encoded file.
  std::vector<uint8_t>* Bytes;
  // The exception Grow caught; it cannot cross libjpeg's C frames.
  std::exception_ptr Failure;
};

constexpr size_t DestinationChunk = 64 * 1024;

bool Grow(TDestination* Dest) {
  try {
    // Each chunk is either the first or has been filled completely, so the current size is exactly
    // the bytes written.
    const size_t Used = Dest->Bytes->size();
    Dest->Bytes->resize(Used + DestinationChunk);
    // Taken after the resize, which may move the data.
    Dest->Manager.next_output_byte = Dest->Bytes->data() + Used;
    Dest->Manager.free_in_buffer = DestinationChunk;
    return true;
  } catch (...) {
    Dest->Failure = std::current_exception();
    return false;
  }
}

void InitDestination(j_compress_ptr Info) {
  auto* Dest = reinterpret_cast<TDestination*>(Info->dest);
  // ERREXIT goes to ErrorExit, which jumps back to Encode.
  if (!Grow(Dest)) ERREXIT(Info, JERR_OUT_OF_MEMORY);
}

boolean EmptyOutput(j_compress_ptr Info) {
  // libjpeg calls this with the whole chunk full; the next one goes after it.
  auto* Dest = reinterpret_cast<TDestination*>(Info->dest);
  if (!Grow(Dest)) ERREXIT(Info, JERR_OUT_OF_MEMORY);
  return TRUE;
}

void TermDestination(j_compress_ptr Info) {
  auto* Dest = reinterpret_cast<TDestination*>(Info->dest);
  // Drops the unused end of the last chunk, e.g. 3 chunks of 65536 bytes with 1000 free leave
  // 195608 bytes.
  Dest->Bytes->resize(Dest->Bytes->size() - Dest->Manager.free_in_buffer);
}

struct TCompressGuard {
  jpeg_compress_struct* Info;
  ~TCompressGuard() { jpeg_destroy_compress(Info); }
};

bool Encode(const TDIBImage& Image, int Quality, bool Grayscale, TDestination& Dest, TErrorManager& Error) {
  jpeg_compress_struct Info;
  Info.err = &Error.Manager;
  jpeg_create_compress(&Info);
  TCompressGuard Guard{&Info};
  // As in Decode: the guard exists before the jump target, and errors resume here returning false.
  if (setjmp(Error.Jump) != 0) return false;

  Info.dest = &Dest.Manager;
  Info.image_width = static_cast<JDIMENSION>(Image.Width);
  Info.image_height = static_cast<JDIMENSION>(Image.Height);
  // The input is always three colour components. Grayscale then makes libjpeg write one grey
  // component.
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  // jpeg_set_defaults depends on in_color_space, so that must be set first.
  jpeg_set_defaults(&Info);
  if (Grayscale) jpeg_set_colorspace(&Info, JCS_GRAYSCALE);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&Info, Quality, TRUE);
  jpeg_start_compress(&Info, TRUE);

  const size_t RowBytes = static_cast<size_t>(Image.RowBytes());
  JSAMPARRAY Row = (*Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE,
                                               Info.image_width * 3, 1);
  while (Info.next_scanline < Info.image_height) {
    // The image is bottom-up, so scanline 0, the top, is its last stored row.
    const uint8_t* Source = Image.Bits.data() + (Image.Height - 1 - Info.next_scanline) * RowBytes;
    for (JDIMENSION X = 0; X < Info.image_width; ++X) {
      // Stored blue, green, red become red, green, blue for libjpeg.
      Row[0][3 * X] = Source[3 * X + 2];
      Row[0][3 * X + 1] = Source[3 * X + 1];
      Row[0][3 * X + 2] = Source[3 * X];
    }
    jpeg_write_scanlines(&Info, Row, 1);
  }
  jpeg_finish_compress(&Info);
  return true;
}

}  // namespace

bool ReadJPEGInto(const uint8_t* Data, size_t Size, const TJPEGReadOptions& Options, const TJPEGRowTarget& Target) {
  TErrorManager Error;
  InitError(Error);
  TSource Source;
  Source.RefuseTruncated = Options.RefuseTruncated;
  // True means the picture was decoded whole.
  if (Decode(Data, Size, Options, Target, Source, Error)) return true;
  // A refused truncation returns false. Every other failure throws with libjpeg's message or ours.
  if (Source.Truncated) return false;
  Fail(Error.Message);
}

void ReadJPEGPicture(const uint8_t* Data, size_t Size, const TJPEGReadOptions& Options, const TDIBTarget& Target) {
  // Called once the header is read: builds the layout and asks Target for memory of that shape.
  const bool Whole = ReadJPEGInto(Data, Size, Options, [&Target](int32_t Width, int32_t Height, bool Gray) {
    TDIBImage Layout;
    Layout.Width = Width;
    Layout.Height = Height;
    Layout.BitCount = Gray ? 8 : 24;
    if (Gray)
      for (int I = 0; I < 256; ++I) {
        const auto Level = static_cast<uint8_t>(I);
        Layout.Colors.push_back({Level, Level, Level, 0});
      }
    // Gray follows what was asked, so a grey file gets grey rows here.
    return TJPEGRows{Target(Layout), Layout.RowBytes(), Gray};
  });
  // Refused truncation, which happens only when the options ask for it, becomes an exception for
  // picture readers.
  if (!Whole) Fail("the data ends before the image");
}

TDIBImage ReadJPEG(base::TStream& Stream, const TJPEGReadOptions& Options) {
  const int64_t Count = Stream.Size() - Stream.Position();
  std::vector<uint8_t> Data(static_cast<size_t>(Count > 0 ? Count : 0));
  Stream.ReadBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  TDIBImage Image;
  ReadJPEGPicture(Data.data(), Data.size(), Options, ImageTarget(Image));
  return Image;
}

std::vector<uint8_t> EncodeJPEG(const TDIBImage& Image, int Quality, bool Grayscale) {
  // Also requires the buffer to hold Height full rows, since Encode reads them with no further
  // check.
  if (Image.BitCount != 24 || Image.Width < 1 || Image.Height < 1 || Image.Width > JPEG_MAX_DIMENSION ||
      Image.Height > JPEG_MAX_DIMENSION || static_cast<int64_t>(Image.Bits.size()) < Image.RowBytes() * Image.Height)
    throw base::EInvalidGraphicOperation("A JPEG image is written from 24-bit pixels of 1 to 65500 per side");
  std::vector<uint8_t> Bytes;
  TDestination Dest{{}, &Bytes, nullptr};
  Dest.Manager.init_destination = InitDestination;
  Dest.Manager.empty_output_buffer = EmptyOutput;
  Dest.Manager.term_destination = TermDestination;
  TErrorManager Error;
  InitError(Error);
  if (!Encode(Image, Quality, Grayscale, Dest, Error)) {
    // An allocation failure is rethrown as it was; other failures become EInvalidGraphicOperation
    // with libjpeg's message.
    if (Dest.Failure) std::rethrow_exception(Dest.Failure);
    throw base::EInvalidGraphicOperation(std::string("JPEG encoding failed: ") + Error.Message);
  }
  return Bytes;
}

}  // namespace graphics
