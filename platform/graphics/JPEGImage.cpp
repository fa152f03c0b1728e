/*
 * Keeps a JPEG picture as two parts: the decoded pixels in FBitmap, and the encoded file in FData.
 * FData holds the file as loaded or as last encoded. Any change to the pixels, size, quality or
 * grayscale clears it through PictureChanged, so SaveToStream encodes again. Smoothing affects
 * only decoding, so changing it keeps FData.
 */
#include "platform/graphics/JPEGImage.h"

#include <algorithm>

#include "platform/base/Stream.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/JPEGImageCodec.h"

namespace graphics {

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const base::TPersistent* Source) {
  if (Source == this) return;
  // Copying another JPEG takes its encoded bytes too, so saving the copy needs no new encoding.
  if (const auto* Other = dynamic_cast<const TJPEGImage*>(Source)) {
    FBitmap->Assign(Other->FBitmap.get());
    FData = Other->FData;
    FCompressionQuality = Other->FCompressionQuality;
    FGrayscale = Other->FGrayscale;
    FSmoothing = Other->FSmoothing;
    Changed(this);
    return;
  }
  // Sources that are not graphics go to the base class.
  if (dynamic_cast<const TGraphic*>(Source) == nullptr) return TGraphic::Assign(Source);
  // For any other graphic the pixels come through the bitmap and there are no JPEG bytes yet.
  FBitmap->Assign(Source);
  FData.clear();
  Changed(this);
}

void TJPEGImage::AssignTo(base::TPersistent* Dest) const {
  if (auto* Bitmap = dynamic_cast<TBitmap*>(Dest)) return Bitmap->Assign(FBitmap.get());
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::SetWidth(int Value) {
  // An unchanged size keeps the encoded bytes.
  if (Value == Width()) return;
  FBitmap->SetWidth(Value);
  PictureChanged();
}

void TJPEGImage::SetHeight(int Value) {
  if (Value == Height()) return;
  FBitmap->SetHeight(Value);
  PictureChanged();
}

void TJPEGImage::LoadFromStream(base::TStream& Stream) {
  const int64_t Count = Stream.Size() - Stream.Position();
  // Everything from the position to the end of the stream is the file; a negative count gives an
  // empty buffer.
  std::vector<uint8_t> Data(static_cast<size_t>(std::max<int64_t>(Count, 0)));
  Stream.ReadBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  bool Gray = false;
  // FBitmap provides the pixel memory once the decoder knows the layout; an 8-bit layout means a
  // grey file.
  FBitmap->ReadPicture([&](const TDIBTarget& Target) {
    ReadJPEGPicture(Data.data(), Data.size(), {.Smoothing = FSmoothing}, [&](const TDIBImage& Layout) {
      Gray = Layout.BitCount == 8;
      return Target(Layout);
    });
  });
  // Set only after decoding returns, so a throw leaves the previous bytes and grayscale flag.
  FData = std::move(Data);
  FGrayscale = Gray;
  Changed(this);
}

void TJPEGImage::SaveToStream(base::TStream& Stream) {
  if (Empty()) return;
  // The file is encoded once and then cached in FData until the picture changes again.
  if (FData.empty()) {
    // The encoder takes 24-bit rows: a copy of the picture in that format, as a BMP does.
    TBitmap Copy;
    Copy.Assign(FBitmap.get());
    // EncodeJPEG accepts only 24-bit images, so the copy is converted and round-tripped through
    // BMP bytes into a TDIBImage.
    Copy.SetPixelFormat(pf24bit);
    base::TMemoryStream Bmp;
    Copy.SaveToStream(Bmp);
    Bmp.SetPosition(0);
    FData = EncodeJPEG(ReadBMP(Bmp), FCompressionQuality, FGrayscale);
  }
  Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TJPEGImage::Draw(TCanvas& ACanvas, const base::TRect& Rect) { FBitmap->Draw(ACanvas, Rect); }

void TJPEGImage::SetCompressionQuality(int Value) {
  // Out-of-range values are clamped, e.g. 150 becomes 100.
  Value = std::clamp(Value, 0, 100);
  if (Value == FCompressionQuality) return;
  FCompressionQuality = Value;
  PictureChanged();
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  PictureChanged();
}

void TJPEGImage::SetSmoothing(bool Value) {
  if (Value == FSmoothing) return;
  FSmoothing = Value;
  // Only decoding uses this, so the encoded bytes stay valid.
  Changed(this);
}

void TJPEGImage::PictureChanged() {
  FData.clear();
  Changed(this);
}

}  // namespace graphics
