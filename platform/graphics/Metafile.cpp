/*
 * TMetafile keeps a metafile both as the raw bytes it was loaded from and as the record list
 * ReadMetafile parsed from them, plus a size in screen pixels. LoadFromStream parses, sizes and
 * checks first, and only then replaces all four members. SaveToStream writes the raw bytes back
 * unchanged, and Draw replays the parsed records into a canvas rectangle.
 */
#include "platform/graphics/Metafile.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/base/Stream.h"
#include "platform/gdi/DeviceCaps.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/MetafilePlayer.h"
#include "platform/graphics/MetafileReader.h"
#include "platform/graphics/PixelLimits.h"

namespace graphics {

namespace {

// Borrows the screen's device context for a single resolution query and releases it at once.
int ScreenPixelsPerInch(int Index) {
  gdi::HDC Screen = gdi::GetDC(nullptr);
  const int Value = gdi::GetDeviceCaps(Screen, Index);
  gdi::ReleaseDC(nullptr, Screen);
  return Value;
}

}  // namespace

TMetafile::TMetafile() {
  SetTransparent(true);
  SetModified(false);
}

void TMetafile::Assign(const base::TPersistent* Source) {
  if (Source == this) return;
  const auto* Other = dynamic_cast<const TMetafile*>(Source);
  if (Other == nullptr) return TGraphic::Assign(Source);
  FData = Other->FData;
  FContent = Other->FContent;
  FWidth = Other->FWidth;
  FHeight = Other->FHeight;
  Changed(this);
}

void TMetafile::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(this);
}

void TMetafile::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed(this);
}

void TMetafile::LoadFromStream(base::TStream& Stream) {
  const int64_t Count = Stream.Size() - Stream.Position();
  std::vector<uint8_t> Data(static_cast<size_t>(std::max<int64_t>(Count, 0)));
  Stream.ReadBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  TMetafileContent Content = ReadMetafile(Data);
  const base::TRect& Frame = Content.Frame;
  // Frame units become screen pixels: a frame 2540 units wide at 2540 units per inch is one inch,
  // so 96 pixels on a 96-dpi screen.
  const int Width = base::MulDiv(Frame.Width(), ScreenPixelsPerInch(gdi::LOGPIXELSX), Content.UnitsPerInch);
  const int Height = base::MulDiv(Frame.Height(), ScreenPixelsPerInch(gdi::LOGPIXELSY), Content.UnitsPerInch);
  CheckPictureSize(Width, Height);
  // Members change only after parsing and the size check, so an exception from either leaves the
  // previous picture in place.
  FWidth = Width;
  FHeight = Height;
  FContent = std::move(Content);
  FData = std::move(Data);
  Changed(this);
}

void TMetafile::SaveToStream(base::TStream& Stream) {
  Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMetafile::Draw(TCanvas& ACanvas, const base::TRect& Rect) {
  if (Empty()) return;
  PlayMetafile(ACanvas.Handle(), FContent, Rect);
}

}  // namespace graphics
