// What saving an image that opened must give, shared by the fuzz harness and the test
// that replays the inputs it once failed on: an image without a picture is refused;
// else the save succeeds, the saved bytes open again without a warning the first
// reading did not give, with the same frames (count, sizes, indexes, delays), and
// giflib reads them with the same pixels.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gif/GIFImage.h"
#include "platform/base/Stream.h"

namespace fuzzcheck {

namespace detail {

struct GiflibSource {
  const std::vector<uint8_t>* Bytes;
  size_t Position;
  static int Read(GifFileType* File, GifByteType* Buffer, int Count) {
    auto* Source = static_cast<GiflibSource*>(File->UserData);
    const size_t Left = Source->Bytes->size() - Source->Position;
    const size_t Taken = std::min(Left, static_cast<size_t>(Count));
    std::memcpy(Buffer, Source->Bytes->data() + Source->Position, Taken);
    Source->Position += Taken;
    return static_cast<int>(Taken);
  }
};

inline int DelayOf(const gif::TGIFSubImage& Frame) {
  const gif::TGIFGraphicControlExtension* Control = Frame.GraphicControlExtension();
  return Control != nullptr ? Control->Delay() : -1;
}

inline std::vector<uint8_t> IndexesOf(const gif::TGIFSubImage& Frame) {
  return Frame.Data() != nullptr ? std::vector<uint8_t>(Frame.Data(), Frame.Data() + Frame.PixelBytes())
                                 : std::vector<uint8_t>();
}

// A frame as the stream carries it. A frame without pixels has no descriptor to end its
// blocks, so they go with the next image (or stand before the trailer after the last one);
// the delay is the first graphic control block's, as a reader takes it. Blocks without
// data are not written.
struct TWrittenFrame {
  int Width = 0, Height = 0, Delay = -1;
  std::vector<uint8_t> Indexes;
};

inline std::vector<TWrittenFrame> WrittenFrames(const gif::TGIFImage& Image) {
  std::vector<TWrittenFrame> Frames;
  TWrittenFrame Pending;
  bool Blocks = false;
  for (int I = 0; I < Image.Frames().Count(); ++I) {
    const gif::TGIFSubImage& Frame = *Image.Frames().SubImages(I);
    if (Pending.Delay < 0) Pending.Delay = DelayOf(Frame);
    for (int E = 0; E < Frame.Extensions()->Count(); ++E)
      Blocks = Blocks || Frame.Extensions()->Extensions(E)->HasData();
    if (Frame.Empty()) continue;
    Pending.Width = Frame.Width();
    Pending.Height = Frame.Height();
    Pending.Indexes = IndexesOf(Frame);
    Frames.push_back(Pending);
    Pending = {};
    Blocks = false;
  }
  if (Blocks) Frames.push_back(Pending);
  return Frames;
}

// Empty when giflib reads Bytes with the pixels of Image's frames; else what differs.
inline std::string CheckGiflibReads(const std::vector<uint8_t>& Bytes, const gif::TGIFImage& Image) {
  GiflibSource Source{&Bytes, 0};
  int Error = 0;
  GifFileType* File = DGifOpen(&Source, &GiflibSource::Read, &Error);
  if (File == nullptr) return std::string("giflib cannot open the saved file: ") + GifErrorString(Error);
  std::string Failure;
  if (DGifSlurp(File) != GIF_OK) {
    Failure = std::string("giflib cannot read the saved file: ") + GifErrorString(File->Error);
  } else {
    int Peer = 0;
    for (int I = 0; I < Image.Frames().Count() && Failure.empty(); ++I) {
      const gif::TGIFSubImage& Frame = *Image.Frames().SubImages(I);
      if (Frame.Empty()) continue;
      if (Peer >= File->ImageCount) {
        Failure = "giflib reads fewer frames";
        break;
      }
      const SavedImage& Saved = File->SavedImages[Peer++];
      if (Saved.ImageDesc.Width != Frame.Width() || Saved.ImageDesc.Height != Frame.Height())
        Failure = "giflib reads another frame size";
      else if (std::vector<uint8_t>(Saved.RasterBits, Saved.RasterBits + Frame.PixelBytes()) != IndexesOf(Frame))
        Failure = "giflib reads other pixels";
    }
    if (Failure.empty() && Peer != File->ImageCount) Failure = "giflib reads more frames";
  }
  DGifCloseFile(File, &Error);
  return Failure;
}

// Empty when saving Image, which has no picture, is refused as such before anything
// is written.
inline std::string CheckRefusedSave(gif::TGIFImage& Image) {
  base::TMemoryStream Out;
  try {
    Image.SaveToStream(Out);
  } catch (const gif::GIFException& E) {
    if (std::string(E.what()) != "no image to save") return std::string("save without a picture says: ") + E.what();
    return Out.Size() == 0 ? std::string() : "refused save wrote bytes";
  }
  return "an image without a picture saved";
}

}  // namespace detail

constexpr int64_t SaveCheckPixels = int64_t{1} << 22;

// Empty when the bytes do not open, or open and save soundly; else what went wrong.
inline std::string CheckGIFSave(const uint8_t* Data, size_t Size) {
  std::set<std::string> Warnings;
  gif::TGIFImage Image;
  Image.OnGIFWarning = [&Warnings](base::TObject*, gif::TGIFSeverity, const std::string& Text) {
    Warnings.insert(Text);
  };
  try {
    base::TMemoryStream Stream(std::vector<uint8_t>(Data, Data + Size));
    Image.LoadFromStream(Stream);
  } catch (const std::exception&) {
    return {};
  }
  bool HasPicture = false;
  for (int I = 0; I < Image.Frames().Count(); ++I) HasPicture = HasPicture || !Image.Frames().SubImages(I)->Empty();
  if (!HasPicture) return detail::CheckRefusedSave(Image);
  // Large frames save by the same code as small ones but take seconds under the sanitizers.
  int64_t Pixels = 0;
  for (int I = 0; I < Image.Frames().Count(); ++I) Pixels += Image.Frames().SubImages(I)->PixelBytes();
  if (Pixels > SaveCheckPixels) return {};
  base::TMemoryStream Out;
  try {
    Image.SaveToStream(Out);
  } catch (const std::exception& E) {
    return std::string("save failed: ") + E.what();
  }
  const std::vector<uint8_t> Saved = Out.Bytes();

  std::string NewWarning;
  gif::TGIFImage Back;
  Back.OnGIFWarning = [&Warnings, &NewWarning](base::TObject*, gif::TGIFSeverity, const std::string& Text) {
    if (NewWarning.empty() && Warnings.count(Text) == 0) NewWarning = Text;
  };
  try {
    base::TMemoryStream Stream(Saved);
    Back.LoadFromStream(Stream);
  } catch (const std::exception& E) {
    return std::string("saved file does not open: ") + E.what();
  }
  if (!NewWarning.empty()) return "saved file opens with a new warning: " + NewWarning;
  const std::vector<detail::TWrittenFrame> Written = detail::WrittenFrames(Image);
  const std::vector<detail::TWrittenFrame> Reopened = detail::WrittenFrames(Back);
  if (Reopened.size() != Written.size()) return "saved file has another frame count";
  for (size_t I = 0; I < Written.size(); ++I) {
    const detail::TWrittenFrame& Before = Written[I];
    const detail::TWrittenFrame& After = Reopened[I];
    const std::string Frame = " (frame " + std::to_string(I) + ")";
    if (After.Width != Before.Width || After.Height != Before.Height) return "saved frame size differs" + Frame;
    if (After.Indexes != Before.Indexes) return "saved pixels differ" + Frame;
    if (After.Delay != Before.Delay) return "saved delay differs" + Frame;
  }
  return detail::CheckGiflibReads(Saved, Image);
}

}  // namespace fuzzcheck
