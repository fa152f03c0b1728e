// gif_codec FILE...: our GIF decoder and encoder against giflib on the same files in
// one run. Decoding: TGIFImage::LoadFromStream from memory against DGifSlurp.
// Encoding: TGIFImage::SaveToStream (LZW) to memory against EGifSpew. Prints
// megapixels per second for each, the ratio ours / giflib (above 1 is faster), the
// output size ratio, and the size of our RLE output against giflib's LZW. Sizes
// count image data alone: our files keep the extension blocks (delays, loops) that
// EGifSpew's do not.
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gif/GIFImage.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Best of several runs, each timed alone: at least 5 runs and 0.5 s in all.
double BestSeconds(const std::function<void()>& Prepare, const std::function<void()>& Work) {
  double Best = 1e30, Total = 0;
  for (int Runs = 0; Runs < 5 || Total < 0.5; ++Runs) {
    Prepare();
    const auto Start = Clock::now();
    Work();
    const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    Best = std::min(Best, Seconds);
    Total += Seconds;
  }
  return Best;
}

struct Reader {
  const Bytes* Data;
  size_t Position;
  static int Read(GifFileType* File, GifByteType* Buffer, int Count) {
    auto* Self = static_cast<Reader*>(File->UserData);
    const size_t N = std::min(static_cast<size_t>(Count), Self->Data->size() - Self->Position);
    std::memcpy(Buffer, Self->Data->data() + Self->Position, N);
    Self->Position += N;
    return static_cast<int>(N);
  }
};

int Write(GifFileType* File, const GifByteType* Buffer, int Count) {
  auto* Out = static_cast<Bytes*>(File->UserData);
  Out->insert(Out->end(), Buffer, Buffer + Count);
  return Count;
}

GifFileType* Slurp(const Bytes& Data) {
  Reader Source{&Data, 0};
  int Error = 0;
  GifFileType* File = DGifOpen(&Source, &Reader::Read, &Error);
  if (File == nullptr || DGifSlurp(File) != GIF_OK) {
    std::fprintf(stderr, "giflib cannot read the file\n");
    std::exit(1);
  }
  return File;
}

void Close(GifFileType* File) {
  int Error = 0;
  DGifCloseFile(File, &Error);
}

// A giflib writer holding copies of Source's screen, tables and frames, ready for EGifSpew.
GifFileType* PrepareSpew(const GifFileType* Source, Bytes& Out) {
  int Error = 0;
  GifFileType* File = EGifOpen(&Out, Write, &Error);
  File->SWidth = Source->SWidth;
  File->SHeight = Source->SHeight;
  File->SColorResolution = Source->SColorResolution;
  File->SBackGroundColor = Source->SBackGroundColor;
  File->AspectByte = Source->AspectByte;
  if (Source->SColorMap != nullptr)
    File->SColorMap = GifMakeMapObject(Source->SColorMap->ColorCount, Source->SColorMap->Colors);
  // EGifSpew interlaces frames that carry the flag. Our writer stores frames with a
  // local table in plain row order; giflib does the same here so that both code the
  // same rows.
  for (int I = 0; I < Source->ImageCount; ++I) {
    SavedImage* Image = GifMakeSavedImage(File, &Source->SavedImages[I]);
    if (Image->ImageDesc.ColorMap != nullptr) Image->ImageDesc.Interlace = false;
  }
  return File;
}

int64_t Pixels(const GifFileType* File) {
  int64_t Count = 0;
  for (int I = 0; I < File->ImageCount; ++I)
    Count += int64_t{File->SavedImages[I].ImageDesc.Width} * File->SavedImages[I].ImageDesc.Height;
  return Count;
}

// Our frames hold the same pixels as giflib's (which are in display order).
bool SamePixels(gif::TGIFImage& Ours, const GifFileType* Theirs) {
  if (Ours.Frames().Count() != Theirs->ImageCount) return false;
  for (int I = 0; I < Theirs->ImageCount; ++I) {
    const gif::TGIFSubImage* Frame = Ours.Frames().SubImages(I);
    const SavedImage& Image = Theirs->SavedImages[I];
    const size_t N = static_cast<size_t>(Image.ImageDesc.Width) * Image.ImageDesc.Height;
    if (static_cast<size_t>(Frame->PixelBytes()) != N || std::memcmp(Frame->Data(), Image.RasterBits, N) != 0)
      return false;
  }
  return true;
}

void Load(gif::TGIFImage& Image, const Bytes& Data) {
  base::TMemoryStream Stream(Data);
  Image.LoadFromStream(Stream);
}

Bytes Save(gif::TGIFImage& Image) {
  base::TMemoryStream Stream;
  Image.SaveToStream(Stream);
  return Stream.Bytes();
}

// The bytes of a GIF file's image data: each frame's code size byte, data
// sub-blocks and terminator, without headers, colour tables or extensions.
size_t ImageDataSize(const Bytes& File) {
  size_t At = 13;
  if (File[10] & 0x80) At += size_t{3} << ((File[10] & 7) + 1);
  const auto SkipSubBlocks = [&] {
    while (File[At] != 0) At += File[At] + size_t{1};
    ++At;
  };
  size_t Size = 0;
  while (File[At] != 0x3B) {
    if (File[At] == 0x21) {
      At += 2;
      SkipSubBlocks();
      continue;
    }
    const uint8_t Packed = File[At + 9];
    At += 10;
    if (Packed & 0x80) At += size_t{3} << ((Packed & 7) + 1);
    const size_t Start = At++;
    SkipSubBlocks();
    Size += At - Start;
  }
  return Size;
}

struct Totals {
  double Pixels = 0, OurDecode = 0, TheirDecode = 0, OurEncode = 0, TheirEncode = 0, OurRLE = 0;
  double OurSize = 0, TheirSize = 0, RLESize = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gif_codec FILE...\n");
    return 2;
  }
  std::printf("%-32s %6s %7s | %21s %6s | %21s %6s %7s | %7s %7s\n", "file", "frames", "Mpx", "decode MP/s ours giflib",
              "ratio", "encode MP/s ours giflib", "ratio", "size", "RLE MP/s", "RLEsize");
  Totals All;
  for (int A = 1; A < argc; ++A) {
    std::ifstream In(argv[A], std::ios::binary);
    const Bytes Data(std::istreambuf_iterator<char>(In), {});
    GifFileType* Reference = Slurp(Data);
    const double Megapixels = static_cast<double>(Pixels(Reference)) / 1e6;

    gif::TGIFImage Image;
    const double OurDecode = BestSeconds([] {}, [&] { Load(Image, Data); });
    const double TheirDecode = BestSeconds([] {}, [&] { Close(Slurp(Data)); });
    if (!SamePixels(Image, Reference)) {
      std::fprintf(stderr, "%s: our decoder and giflib disagree\n", argv[A]);
      return 1;
    }

    Image.SetCompression(gif::ckLZW);
    Bytes Ours;
    const double OurEncode = BestSeconds([] {}, [&] { Ours = Save(Image); });
    Bytes Theirs;
    GifFileType* Writer = nullptr;
    const double TheirEncode = BestSeconds(
        [&] {
          Theirs.clear();
          Writer = PrepareSpew(Reference, Theirs);
        },
        [&] {
          if (EGifSpew(Writer) != GIF_OK) std::fprintf(stderr, "EGifSpew failed\n");
        });
    Image.SetCompression(gif::ckRLE);
    Bytes RLE;
    const double OurRLE = BestSeconds([] {}, [&] { RLE = Save(Image); });
    // What we wrote must read back as the same pixels.
    for (const Bytes* Written : {&Ours, &RLE}) {
      GifFileType* Back = Slurp(*Written);
      gif::TGIFImage Check;
      Load(Check, Data);
      const bool Same = SamePixels(Check, Back);
      Close(Back);
      if (!Same) {
        std::fprintf(stderr, "%s: giflib reads other pixels from what we wrote\n", argv[A]);
        return 1;
      }
    }
    Close(Reference);

    const double OurSize = static_cast<double>(ImageDataSize(Ours));
    const double TheirSize = static_cast<double>(ImageDataSize(Theirs));
    const double RLESize = static_cast<double>(ImageDataSize(RLE));
    std::string Name = argv[A];
    Name = Name.substr(Name.find_last_of('/') + 1);
    std::printf("%-32s %6d %7.2f | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f %7.4f | %7.1f %7.3f\n", Name.c_str(),
                Image.Frames().Count(), Megapixels, Megapixels / OurDecode, Megapixels / TheirDecode,
                TheirDecode / OurDecode, Megapixels / OurEncode, Megapixels / TheirEncode, TheirEncode / OurEncode,
                OurSize / TheirSize, Megapixels / OurRLE, RLESize / TheirSize);
    All.Pixels += Megapixels;
    All.OurDecode += OurDecode;
    All.TheirDecode += TheirDecode;
    All.OurEncode += OurEncode;
    All.TheirEncode += TheirEncode;
    All.OurRLE += OurRLE;
    All.OurSize += OurSize;
    All.TheirSize += TheirSize;
    All.RLESize += RLESize;
  }
  std::printf("%-32s %6s %7.2f | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f %7.4f | %7.1f %7.3f\n", "all", "",
              All.Pixels, All.Pixels / All.OurDecode, All.Pixels / All.TheirDecode, All.TheirDecode / All.OurDecode,
              All.Pixels / All.OurEncode, All.Pixels / All.TheirEncode, All.TheirEncode / All.OurEncode,
              All.OurSize / All.TheirSize, All.Pixels / All.OurRLE, All.RLESize / All.TheirSize);
  return 0;
}
