/*
 * Holds a GIF image as a header and a frame list, and keeps the renderings and palettes made from
 * them in step with changes. Loading, saving and copying run inside WithProgress, which reports
 * start and end even when the body throws. Loading and saving give the coder one table for the
 * whole run. Frames enter through AddFrame, which takes ownership or copies. Changes to size, draw
 * flags or the global table drop cached renderings and call Changed.
 */
#include "gif/GIFImage.h"

#include "gif/FixedPalettes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Rounding.h"

namespace gif {

// One set of defaults for the process, made on first call; each new image copies its settings from
// it.
TGIFLibraryDefaults& GIFLibraryDefaults() {
  static TGIFLibraryDefaults Defaults;
  return Defaults;
}

TGIFImage::TGIFImage()
    : FHeader(std::make_unique<TGIFHeader>(this)),
      FFrames(std::make_unique<TGIFImageList>(this)),
      FDrawFlags(GIFLibraryDefaults().DrawFlags),
      FReductionMethod(GIFLibraryDefaults().ReductionMethod),
      FQuantizeBits(GIFLibraryDefaults().QuantizeBits),
      FDitherKind(GIFLibraryDefaults().DitherKind),
      FCompression(GIFLibraryDefaults().Compression),
      FPainterPriority(GIFLibraryDefaults().PainterPriority),
      FPlaySpeed(GIFLibraryDefaults().PlaySpeed) {
  Clear();
}

TGIFImage::~TGIFImage() {
  Clear();
  FFrames.reset();
  FHeader.reset();
  // FFrames is gone by now, so SetPalette only frees the cached palette and returns.
  SetPalette(nullptr);
}

void TGIFImage::Clear() {
  // Drops the composite rendering first, then the frames, the global table and the screen size,
  // leaving a 0 by 0 image with no frames.
  ReleaseBitmap();
  FFrames->Clear();
  FHeader->ColorMap()->Clear();
  FHeader->SetScreenWidth(0);
  FHeader->SetScreenHeight(0);
  FHeader->PrepareFlags();
  SetPalette(nullptr);
}

namespace {

// A coder's table for one whole load or save, shared by every frame and gone after it,
// however the run ends.
template <class T>
class TTableForRun {
 public:
  // Fills the image's own slot on entry and empties it in the destructor, also when the run
  // throws. Copying is deleted so one slot has one guard.
  explicit TTableForRun(std::unique_ptr<T>& Slot) : FSlot(Slot) { FSlot = std::make_unique<T>(); }
  ~TTableForRun() { FSlot.reset(); }
  TTableForRun(const TTableForRun&) = delete;
  TTableForRun& operator=(const TTableForRun&) = delete;

 private:
  std::unique_ptr<T>& FSlot;
};

}  // namespace

void TGIFImage::WithProgress(const std::string& Message, bool RedrawAtEnd, const std::function<void()>& Body) {
  Progress(this, base::psStarting, 0, false, {}, Message);
  try {
    Body();
  } catch (...) {
    // A failed run still reports its end, with 0 instead of 100, before the exception goes on.
    Progress(this, base::psEnding, 0, RedrawAtEnd, {}, Message);
    throw;
  }
  Progress(this, base::psEnding, 100, RedrawAtEnd, {}, Message);
}

void TGIFImage::LoadFromStream(base::TStream& Stream) {
  WithProgress("Loading...", true, [&] {
    // Taken before the old frames are freed: a large block asked for after many small
    // ones were freed makes the allocator sort them all first.
    const TTableForRun Table(FDecoderTable);
    Clear();
    const int64_t Start = Stream.Position();
    try {
      FHeader->LoadFromStream(Stream);
      FFrames->LoadFromStream(Stream, this);
      TGIFTrailer(this).LoadFromStream(Stream);
    } catch (...) {
      // The stream returns to where the header began; frames read before the failure stay in the
      // image.
      Stream.SetPosition(Start);
      throw;
    }
  });
}

void TGIFImage::SaveToStream(base::TStream& Stream) {
  // Made outside WithProgress, so the table exists from before the start report until after the
  // end report.
  const TTableForRun Table(FEncoderTable);
  WithProgress("Saving...", true, [&] {
    bool HasPicture = false;
    // Stops at the first frame with a picture. No frames at all counts as no picture, and nothing
    // is written before this check.
    for (int I = 0; I < FFrames->Count() && !HasPicture; ++I) HasPicture = !FFrames->SubImages(I)->Empty();
    // Blocks without a picture make a file other programs do not open as an image.
    if (!HasPicture) RaiseGIFError("no image to save");
    FHeader->SaveToStream(Stream);
    FFrames->SaveToStream(Stream);
    TGIFTrailer(this).SaveToStream(Stream);
  });
}

void TGIFImage::Assign(const base::TPersistent* Source) {
  if (Source == this) return;
  if (Source == nullptr) {
    Clear();
    return;
  }
  if (const auto* Other = dynamic_cast<const TGIFImage*>(Source)) {
    Clear();
    // The source's handlers receive the copy's progress and warnings; both are cleared once the
    // copy is done.
    OnProgress = Other->OnProgress;
    OnGIFWarning = Other->OnGIFWarning;
    WithProgress("Copying...", false, [&] {
      FHeader->Assign(Other->FHeader.get());
      FPainterPriority = Other->FPainterPriority;
      FBackdropColor = Other->FBackdropColor;
      FDrawFlags = Other->FDrawFlags;
      FReductionMethod = Other->FReductionMethod;
      FDitherKind = Other->FDitherKind;
      const int Count = Other->FFrames->Count();
      for (int I = 0; I < Count; ++I) {
        auto Frame = std::make_unique<TGIFSubImage>(this);
        Frame->Assign(Other->FFrames->SubImages(I));
        // The frame belongs to this image and is not yet in the list, so AddFrame keeps it rather
        // than copying it.
        AddFrame(Frame.release());
        Progress(this, base::psRunning, base::PercentOf(I + 1, Count), false, {}, "Copying...");
      }
    });
    OnProgress = nullptr;
    OnGIFWarning = nullptr;
    return;
  }
  // A rendering of this image dies with Clear: convert a copy of it.
  graphics::TBitmap Own;
  if (OwnsBitmap(Source)) {
    Own.Assign(Source);
    Source = &Own;
  }
  Clear();
  auto Frame = std::make_unique<TGIFSubImage>(this);
  try {
    Frame->Assign(Source);
  } catch (const base::EConvertError&) {
    // The image is already cleared here. A source the frame cannot convert goes to the base
    // class's Assign instead.
    Frame.reset();
    TGraphic::Assign(Source);
    return;
  }
  AddFrame(Frame.release());
}

bool TGIFImage::OwnsBitmap(const base::TPersistent* Object) const {
  if (Object == nullptr) return false;
  if (Object == FBitmap.get()) return true;
  // HasBitmap comes first, so a frame without a rendering is skipped.
  for (int I = 0; I < FFrames->Count(); ++I)
    if (FFrames->SubImages(I)->HasBitmap() && FFrames->SubImages(I)->GetBitmap() == Object) return true;
  return false;
}

int TGIFImage::AddFrame(base::TPersistent* Source) {
  std::unique_ptr<TGIFSubImage> Frame;
  auto* SubImage = dynamic_cast<TGIFSubImage*>(Source);
  if (SubImage != nullptr && SubImage->Image() == this && FFrames->IndexOf(SubImage) < 0) {
    Frame.reset(SubImage);
  } else if (SubImage != nullptr) {
    // A frame that another image owns, or one already in this list, is copied: two
    // owners would free it twice.
    Frame = std::make_unique<TGIFSubImage>(this);
    Frame->Assign(SubImage);
  } else if (dynamic_cast<graphics::TGraphic*>(Source) != nullptr) {
    Frame = std::make_unique<TGIFSubImage>(this);
    Frame->Assign(Source);
  } else {
    RaiseGIFError("Object type not supported for operation");
  }
  const int Index = FFrames->Add(std::move(Frame));
  ReleaseBitmap();
  Changed(this);
  return Index;
}

void TGIFImage::SetWidth(int Value) {
  if (Value < 0 || Value > TGIFSubImage::MaxScreenSide) RaiseGIFError("Image width must be between 0 and 65535");
  for (int I = 0; I < FFrames->Count(); ++I) {
    const TGIFSubImage* Frame = FFrames->SubImages(I);
    // Every frame must fit: one at Left 10 and 50 wide needs a Value of at least 60.
    if (Frame->Left() + Frame->Width() > Value) RaiseGIFError("Image width too small for contained frames");
  }
  if (Value != Width()) {
    FHeader->SetScreenWidth(static_cast<uint16_t>(Value));
    ReleaseBitmap();
    Changed(this);
  }
}

void TGIFImage::SetHeight(int Value) {
  if (Value < 0 || Value > TGIFSubImage::MaxScreenSide) RaiseGIFError("Image height must be between 0 and 65535");
  for (int I = 0; I < FFrames->Count(); ++I) {
    const TGIFSubImage* Frame = FFrames->SubImages(I);
    if (Frame->Top() + Frame->Height() > Value) RaiseGIFError("Image height too small for contained frames");
  }
  if (Value != Height()) {
    FHeader->SetScreenHeight(static_cast<uint16_t>(Value));
    ReleaseBitmap();
    Changed(this);
  }
}

gdi::HPALETTE TGIFImage::GetPalette() {
  // Order: the rendered bitmap's palette, the cached one, the web palette when dithering, one made
  // from the global table, then frame 0's.
  if (FBitmap && !FBitmap->Empty()) {
    if (gdi::HPALETTE Held = FBitmap->Palette()) return Held;
  }
  if (FPalette != nullptr) return FPalette;
  if (DoDither()) {
    // Stored directly rather than through SetPalette, so caching it drops no renderings.
    FPalette = WebPalette();
    return FPalette;
  }
  if (FHeader->ColorMap()->Count() > 0) {
    FPalette = FHeader->ColorMap()->MakePalette();
    return FPalette;
  }
  // Without a global table frame 0 has a palette of its own (black without a local
  // table) and never asks the image back.
  return FFrames->Count() > 0 ? FFrames->SubImages(0)->Palette() : nullptr;
}

void TGIFImage::SetPalette(gdi::HPALETTE Value) {
  // A new palette frees the old one. Setting the same non-null palette again does nothing, but
  // none over none still drops the renderings below.
  if (Value != FPalette) {
    if (FPalette != nullptr) gdi::DeleteObject(FPalette);
    FPalette = Value;
  } else if (Value != nullptr) {
    return;
  }
  // None is how a change of the global table arrives: every rendering made from the
  // old table goes, also when no palette had been cached. A dying image has none.
  if (!FFrames) return;
  bool Dropped = false;
  for (int I = 0; I < FFrames->Count(); ++I) {
    TGIFSubImage* Frame = FFrames->SubImages(I);
    // Frames with a local table keep their rendering, as the global table does not colour them.
    if (Frame->HasBitmap() && Frame->ColorMap()->Count() == 0) {
      Frame->ReleaseBitmap();
      Dropped = true;
    }
  }
  if (FBitmap) {
    ReleaseBitmap();
    Dropped = true;
  }
  if (Dropped) {
    SetPaletteModified(true);
    Changed(this);
  }
}

TGIFVersion TGIFImage::RequiredVersion() const {
  TGIFVersion Result = verUnknown;
  // With no frames the result is verUnknown; the walk stops once a frame needs ver89a.
  for (int I = 0; I < FFrames->Count() && Result != ver89a; ++I)
    Result = std::max(Result, FFrames->SubImages(I)->RequiredVersion());
  return Result;
}

int TGIFImage::ColorResolution() const {
  int Result = FHeader->GetColorResolution();
  for (int I = 0; I < FFrames->Count(); ++I) Result = std::max(Result, FFrames->SubImages(I)->ColorResolution());
  return Result;
}

int TGIFImage::BitsPerPixel() const {
  int Result = FHeader->GetBitsPerPixel();
  for (int I = 0; I < FFrames->Count(); ++I) Result = std::max(Result, FFrames->SubImages(I)->BitsPerPixel());
  return Result;
}

bool TGIFImage::DoDither() const {
  // dfDither alone always dithers; with dfAutoDither as well, the library default decides.
  if ((FDrawFlags & dfDither) == 0) return false;
  if ((FDrawFlags & dfAutoDither) == 0) return true;
  return GIFLibraryDefaults().ScreenNeedsDither;
}

void TGIFImage::FlushRenderings() {
  ReleaseBitmap();
  SetPalette(nullptr);
  for (int I = 0; I < FFrames->Count(); ++I) {
    FFrames->SubImages(I)->ReleaseBitmap();
    FFrames->SubImages(I)->SetPalette(nullptr);
  }
  // With no global table and exactly one frame, that frame's local table moves up to become the
  // global one.
  if (FHeader->ColorMap()->Count() == 0 && FFrames->Count() == 1) {
    TGIFSubImage* Frame = FFrames->SubImages(0);
    FHeader->ColorMap()->Assign(Frame->ColorMap());
    Frame->ColorMap()->Clear();
  }
}

void TGIFImage::SetDrawFlags(TGIFDrawFlags Value) {
  if (Value == FDrawFlags) return;
  FDrawFlags = Value;
  FlushRenderings();
  Changed(this);
}

void TGIFImage::SetQuantizeBits(int32_t Value) {
  // Accepts 3 to 8; the value is stored without flushing any rendering.
  if (Value < 3 || Value > 8) RaiseGIFError("Invalid Bits Per Pixel value");
  FQuantizeBits = Value;
}

void TGIFImage::SetPlaySpeed(int32_t Value) {
  // Out-of-range values are clamped, not refused: 1500 becomes 1000 and -5 becomes 0.
  Value = std::clamp(Value, 0, 1000);
  if (Value == FPlaySpeed) return;
  FPlaySpeed = Value;
  // The lock keeps the active painter in place while its speed is set.
  std::lock_guard Guard(FPainters.Lock());
  if (TGIFPainter* Active = FPainters.ActivePainter()) Active->SetSpeed(Value);
}

void TGIFImage::ReportWarning(base::TObject* Sender, TGIFSeverity Severity, const std::string& Message) {
  // With no handler the warning is dropped.
  if (OnGIFWarning) OnGIFWarning(Sender, Severity, Message);
}

}  // namespace gif
