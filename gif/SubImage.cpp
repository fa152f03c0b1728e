/*
 * Models a GIF frame: its descriptor bounds and flags, its local colour table and extensions, and
 * its pixel indexes at one byte per pixel, plus a rendered bitmap, mask and GDI palette derived
 * from them. LoadFromStream reads the extensions, descriptor, optional table and image data;
 * SaveToStream writes them back with the packed fields recomputed. Every pixel buffer passes the
 * frame-size limit in NewPixels. Changing the size or palette drops the rendered bitmap, and a
 * frame in an image grows its logical screen and leaves the image's frame list when destroyed.
 */
#include "gif/SubImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gif/Extension.h"
#include "gif/FixedPalettes.h"
#include "gif/GIFImage.h"
#include "gif/ImageData.h"
#include "gif/StreamHelpers.h"
#include "gif/WrittenTables.h"
#include "platform/base/ByteOrder.h"
#include "platform/graphics/Picture.h"

namespace gif {
namespace {

// The separator, left, top, width and height (little-endian words), packed fields.
constexpr size_t DescriptorBytes = 10;

// What a frame with no table to use shows: every index black, as the black table it is
// saved with. It lives as long as the process and refuses deletion.
gdi::HPALETTE BlackPalette() {
  static gdi::PaletteObject* const Palette = [] {
    auto* Stock = new gdi::PaletteObject(0x300, std::vector<gdi::PALETTEENTRY>(256, {0, 0, 0, gdi::PC_NOCOLLAPSE}));
    Stock->Stock = true;
    return Stock;
  }();
  return Palette;
}

}  // namespace

TGIFSubImage::TGIFSubImage(TGIFImage* AGIFImage)
    : TGIFItem(AGIFImage), FColorMap(this), FExtensions(AGIFImage) {}

TGIFSubImage::~TGIFSubImage() {
  // Holders of Alive() see false once destruction starts.
  if (FAlive) *FAlive = false;
  // The frame leaves the list first, so the list never holds a frame being torn down.
  if (FImage != nullptr) FImage->Frames().Remove(this);
  Clear();
  SetPalette(nullptr);
}

std::shared_ptr<const bool> TGIFSubImage::Alive() const {
  if (!FAlive) FAlive = std::make_shared<bool>(true);
  return FAlive;
}

void TGIFSubImage::SetBoundsPart(int Index, uint16_t Value) {
  // Index 1 to 4 picks left, top, width or height; any other index changes nothing.
  if (Index < 1 || Index > 4) return;
  uint16_t Parts[4] = {Left(), Top(), Width(), Height()};
  Parts[Index - 1] = Value;
  SetBounds(Parts[0], Parts[1], Parts[2], Parts[3]);
}

void TGIFSubImage::CheckFrameFit(int64_t ALeft, int64_t ATop, int64_t AWidth, int64_t AHeight) {
  // The sums are taken in 64 bits, so two values of 65535 do not wrap.
  if (ALeft + AWidth > MaxScreenSide || ATop + AHeight > MaxScreenSide)
    RaiseGIFError("Frame extends beyond the largest logical screen (65535 pixels)");
  if (!graphics::FitsFrame(AWidth, AHeight)) RaiseGIFError("Image dimensions too large");
}

void TGIFSubImage::SetBounds(uint16_t ALeft, uint16_t ATop, uint16_t AWidth, uint16_t AHeight) {
  // Everything that can fail comes first, so a refused change leaves the frame as it was.
  CheckFrameFit(ALeft, ATop, AWidth, AHeight);
  const bool SizeChanged = AWidth != Width() || AHeight != Height();
  std::unique_ptr<uint8_t[]> NewData;
  const int64_t NewSize = static_cast<int64_t>(AWidth) * AHeight;
  // The new buffer starts zeroed and old pixels are not carried over; moving a frame without
  // resizing keeps them.
  if (SizeChanged) NewData = NewPixels(NewSize);
  FBounds = {ALeft, ATop, AWidth, AHeight};
  if (SizeChanged) {
    ReleaseBitmap();
    ReleaseMask();
    FData = std::move(NewData);
    FPixelBytes = static_cast<int32_t>(NewSize);
  }
  if (FImage == nullptr) return;
  bool Exceeded = false;
  if (FImage->Width() < ALeft + AWidth) {
    // A screen of width 0 is just sized to the frame, while a nonzero one that is too small also
    // warns. Example: screen 100 wide, frame at 50 with width 80: the width becomes 130 and two
    // warnings are raised.
    if (FImage->Width() > 0) {
      Exceeded = true;
      ReportWarning(this, sevWarning, "Image width too small for contained frames");
    }
    FImage->SetWidth(ALeft + AWidth);
  }
  if (FImage->Height() < ATop + AHeight) {
    if (FImage->Height() > 0) {
      Exceeded = true;
      ReportWarning(this, sevWarning, "Image height too small for contained frames");
    }
    FImage->SetHeight(ATop + AHeight);
  }
  if (Exceeded) ReportWarning(this, sevWarning, "Image exceeds Logical Screen size");
}

base::TRect TGIFSubImage::BoundsRect() const { return base::Bounds(Left(), Top(), Width(), Height()); }

bool TGIFSubImage::Empty() const { return !FData || FPixelBytes == 0 || Height() == 0 || Width() == 0; }

TGIFColorMap* TGIFSubImage::ActiveColorMap() const {
  // Uses the local table if it has entries, else the image's global one if that has, else the
  // empty local table, so the result is never null.
  if (FColorMap.Count() > 0) return &FColorMap;
  if (FImage != nullptr && FImage->GetGlobalColorMap()->Count() > 0) return FImage->GetGlobalColorMap();
  return &FColorMap;
}

uint8_t* TGIFSubImage::Scanline(int Y) {
  // Y is checked before EnsurePixels, which allocates zeroed pixels on first access and raises for
  // a frame with no area.
  if (Y < 0 || Y > Height() - 1) RaiseGIFError("Invalid pixel coordinates");
  EnsurePixels();
  return FData.get() + static_cast<size_t>(Y) * Width();
}

uint8_t TGIFSubImage::Pixels(int X, int Y) {
  if (X < 0 || X > Width() - 1) RaiseGIFError("Invalid pixel coordinates");
  return Scanline(Y)[X];
}

std::unique_ptr<uint8_t[]> TGIFSubImage::NewPixels(int64_t Size, bool ForOverwrite) {
  if (Size > graphics::MaxFramePixels) RaiseGIFError("Image dimensions too large");
  // Zero or negative sizes give no buffer. ForOverwrite leaves the bytes unset for callers that
  // fill every one; otherwise they start at 0.
  if (Size <= 0) return nullptr;
  if (ForOverwrite) return std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(Size));
  return std::make_unique<uint8_t[]>(static_cast<size_t>(Size));
}

void TGIFSubImage::AllocatePixels(bool ForOverwrite) {
  // The old buffer is freed first, so old and new are never held together.
  FData.reset();
  const int64_t Size = static_cast<int64_t>(Width()) * Height();
  FData = NewPixels(Size, ForOverwrite);
  FPixelBytes = static_cast<int32_t>(Size);
}

void TGIFSubImage::ReleasePixels() {
  FData.reset();
  FPixelBytes = 0;
}

void TGIFSubImage::EnsurePixels() {
  if (!FData) AllocatePixels();
  if (FPixelBytes == 0) RaiseGIFError("Image is empty");
}

void TGIFSubImage::Clear() {
  FExtensions.Clear();
  FColorMap.Clear();
  ReleasePixels();
  // Width and height set directly: through SetBounds, a frame beyond the logical
  // screen would grow the screen, which fails when another frame is wider, even in a
  // destructor.
  FBounds[2] = FBounds[3] = 0;
  FTransparent = false;
  FGraphicControlExtension = nullptr;
  ReleaseBitmap();
  ReleaseMask();
}

TGIFVersion TGIFSubImage::RequiredVersion() const {
  if (FColorMap.Optimized()) return ver89a;
  TGIFVersion Result = ver87a;
  for (int I = 0; I < FExtensions.Count() && Result != ver89a; ++I)
    Result = std::max(Result, FExtensions.Items(I)->RequiredVersion());
  return Result;
}

void TGIFSubImage::LoadFromStream(base::TStream& Stream) {
  Clear();
  FExtensions.LoadForFrame(Stream, this);
  uint8_t Byte = 0;
  // At the end of the data, or on a trailer or zero byte, the frame keeps only its extensions; the
  // peeked byte is put back for the caller.
  if (!TryReadByte(Stream, Byte)) return;
  Stream.Seek(-1, base::TSeekOrigin::soCurrent);
  if (Byte == ';' || Byte == 0) return;
  // The byte in the separator's place is taken as one, damaged or not.
  uint8_t Descriptor[DescriptorBytes];
  ReadExactly(Stream, Descriptor, sizeof Descriptor);
  for (size_t I = 0; I < FBounds.size(); ++I)
    FBounds[I] = static_cast<uint16_t>(base::LoadLittleEndian(&Descriptor[1 + 2 * I], 2));
  FPackedFields = Descriptor[9];
  // A zero side is replaced by the logical screen's size.
  if (Width() == 0 || Height() == 0) {
    FBounds[2] = FImage != nullptr ? static_cast<uint16_t>(FImage->Width()) : 0;
    FBounds[3] = FImage != nullptr ? static_cast<uint16_t>(FImage->Height()) : 0;
    ReportWarning(this, sevWarning, "Image exceeds Logical Screen size");
  }
  const int64_t Pixels = static_cast<int64_t>(Width()) * Height();
  if (!graphics::FitsFrame(Width(), Height())) RaiseGIFError("Image dimensions too large");
  // Checked before the table and pixels are read, against what the earlier frames of this load
  // have left.
  if (FImage != nullptr && Pixels > FImage->Frames().PixelAllowance())
    RaiseGIFError("Image too large: too many pixels in all frames");
  // Bit 0x80 flags a local table of 2 << n entries: low bits of 2 give 8 entries, and 7 give 256.
  if (PackedFields() & 0x80) FColorMap.LoadFromStream(Stream, 2 << (PackedFields() & 7));
  DecodeImageData(*this, Stream);
  if (GIFLibraryDefaults().RenderOnLoad) GetBitmap();
}

void TGIFSubImage::SaveToStream(base::TStream& Stream) {
  FExtensions.SaveToStream(Stream);
  // A frame without pixels writes only its extensions.
  if (Empty()) return;
  const int32_t LocalColors = WrittenLocalCount(*this);
  // 0x80 is the local table flag, 0x20 the sort flag, and the low three bits the size: 200 colours
  // need 8 bits, written as 7. Without a local table, 0x58 keeps the interlace and reserved bits
  // and clears the flag, sort and size.
  if (LocalColors > 0)
    FPackedFields =
        static_cast<uint8_t>((FColorMap.Optimized() ? 0xA0 : 0x80) | ((BitsForColors(LocalColors) - 1) & 7));
  else
    FPackedFields &= 0x58;
  // Other readers find the frame only by its proper separator, whatever the one read.
  uint8_t Descriptor[DescriptorBytes] = {','};
  for (size_t I = 0; I < FBounds.size(); ++I) base::StoreLittleEndian(&Descriptor[1 + 2 * I], FBounds[I], 2);
  Descriptor[9] = FPackedFields;
  Stream.WriteBuffer(Descriptor, sizeof Descriptor);
  FColorMap.SaveToStream(Stream, LocalColors);
  EncodeImageData(*this, Stream, Interlaced());
}

void TGIFSubImage::Assign(const base::TPersistent* Source) {
  if (Source == this) return;
  if (Source == nullptr) {
    Clear();
    return;
  }
  const auto* Other = dynamic_cast<const TGIFSubImage*>(Source);
  // A non-frame source is taken as a bitmap, another graphic, or a picture through its graphic;
  // anything else goes to the base class.
  if (Other == nullptr) {
    // Converting may change the source's format, as the colour reduction does.
    auto* Writable = const_cast<base::TPersistent*>(Source);
    if (auto* Bitmap = dynamic_cast<graphics::TBitmap*>(Writable)) {
      AssignFromBitmap(*Bitmap);
    } else if (auto* Graphic = dynamic_cast<graphics::TGraphic*>(Writable)) {
      AssignFromGraphic(*Graphic);
    } else if (const auto* Picture = dynamic_cast<const graphics::TPicture*>(Source)) {
      Assign(Picture->Graphic());
    } else {
      TGIFItem::Assign(Source);
    }
    return;
  }
  // Cleared first, so an empty source leaves this frame empty, with its extensions gone too.
  Clear();
  if (Other->Empty()) return;
  FBounds = Other->FBounds;
  FPackedFields = Other->FPackedFields;
  FTransparent = Other->FTransparent;
  AllocatePixels();
  if (FData && Other->FData) std::memcpy(FData.get(), Other->FData.get(), static_cast<size_t>(FPixelBytes));
  FColorMap.Assign(&Other->FColorMap);
  FExtensions.AddCopies(Other->FExtensions, this);
  if (Other->FBitmap) {
    auto Bitmap = std::make_unique<graphics::TBitmap>();
    Bitmap->Assign(Other->FBitmap.get());
    FBitmap = std::move(Bitmap);
  }
}

gdi::HPALETTE TGIFSubImage::Palette() {
  // Tries, in order: the rendered bitmap's palette, the cached one, the web palette when
  // dithering, one made from the local table, the image's palette for the global table, then the
  // stock black one. Of these, only the web and local palettes are cached here.
  if (FBitmap && !FBitmap->Empty()) {
    if (gdi::HPALETTE Held = FBitmap->Palette()) return Held;
  }
  if (FPalette != nullptr) return FPalette;
  if (FImage != nullptr && FImage->DoDither()) {
    FPalette = WebPalette();
    return FPalette;
  }
  if (FColorMap.Count() > 0) {
    FPalette = FColorMap.MakePalette();
    return FPalette;
  }
  if (FImage != nullptr && FImage->GetGlobalColorMap()->Count() > 0) return FImage->GetPalette();
  return BlackPalette();
}

void TGIFSubImage::SetPalette(gdi::HPALETTE Value) {
  if (Value != FPalette) {
    if (FPalette != nullptr) gdi::DeleteObject(FPalette);
    FPalette = Value;
  } else if (Value != nullptr) {
    return;
  }
  // Setting none is how a table change arrives: whatever was rendered from the old
  // table is gone, whether or not a palette was cached.
  if (!FBitmap) return;
  ReleaseBitmap();
  if (FImage != nullptr) {
    // The image is told of the change only when a bitmap was dropped.
    FImage->SetPaletteModified(true);
    FImage->Changed(this);
  }
}

}  // namespace gif
