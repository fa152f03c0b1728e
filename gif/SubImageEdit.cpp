// Frame edits of the optimisation passes: cropping transparent borders or to a block,
// and merging a frame with the one before it.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "gif/Extension.h"
#include "gif/GIFImage.h"
#include "gif/GraphicControlExtension.h"
#include "gif/LZWEncoder.h"
#include "gif/StreamHelpers.h"
#include "gif/SubImage.h"
#include "gif/WrittenTables.h"

namespace gif {
namespace {

// The colours a table gives its indexes; an index beyond the table has none.
struct TTableColors {
  explicit TTableColors(const TGIFColorMap& Map) : Count(Map.Count()) {
    if (Count > 0) std::memcpy(Triplets.data(), Map.Data(), static_cast<size_t>(Count) * 3);
  }
  bool Same(uint8_t Index, const TTableColors& Other, uint8_t OtherIndex) const {
    if (Index >= Count || OtherIndex >= Other.Count) return false;
    return std::memcmp(&Triplets[3 * Index], &Other.Triplets[3 * OtherIndex], 3) == 0;
  }
  int Count;
  std::array<uint8_t, 768> Triplets{};
};

bool Holds(const uint8_t* Pixels, int32_t Count, uint8_t Index) {
  return std::find(Pixels, Pixels + Count, Index) != Pixels + Count;
}

// The first index from From on that no pixel uses; -1 when there is none.
int FirstUnused(const uint8_t* Pixels, int32_t Count, int From) {
  std::array<bool, 256> Used{};
  for (int32_t I = 0; I < Count; ++I) Used[Pixels[I]] = true;
  for (int I = From; I < 256; ++I)
    if (!Used[static_cast<size_t>(I)]) return I;
  return -1;
}

// A black entry at Index, which lies at or past the table's end; the indexes in between
// get black entries too, the colour their pixels show already.
uint8_t AddBlackEntry(TGIFColorMap& Table, int Index) {
  std::array<uint8_t, 768> Triplets{};
  std::memcpy(Triplets.data(), Table.Data(), static_cast<size_t>(Table.Count()) * 3);
  Table.SetTriplets(Triplets.data(), Index + 1);
  return static_cast<uint8_t>(Index);
}

// What a graphic control extension adds to a file.
constexpr int kGraphicControlBytes = 8;

// The bytes of Frame's image data if it held Pixels, coded with LZW for ColorCount
// colours.
int64_t CodedSize(const TGIFSubImage& Frame, const uint8_t* Pixels, int32_t ColorCount, THashTable& Strings) {
  base::TMemoryStream Stream;
  TLZWEncoder(&Strings).Encode(Stream, BitsForColors(ColorCount), ColorCount, Pixels, Frame.Interlaced(),
                               Frame.Height(), Frame.Width());
  return Stream.Size();
}

}  // namespace

void TGIFSubImage::Crop() {
  if (Empty() || !FTransparent || FGraphicControlExtension == nullptr) return;
  const uint8_t T = FGraphicControlExtension->TransparentColor();
  const int W = Width(), H = Height();
  const uint8_t* Pixels = FData.get();
  const auto Opaque = [&](int X, int Y) { return Pixels[static_cast<size_t>(Y) * W + X] != T; };
  const auto ColumnOpaque = [&](int X) {
    for (int Y = 0; Y < H; ++Y)
      if (Opaque(X, Y)) return true;
    return false;
  };
  int First = 0;
  while (First < W && !ColumnOpaque(First)) ++First;
  if (First == W) {
    Clear();
    return;
  }
  int Last = W - 1;
  while (!ColumnOpaque(Last)) --Last;
  const auto RowOpaque = [&](int Y) {
    for (int X = First; X <= Last; ++X)
      if (Opaque(X, Y)) return true;
    return false;
  };
  int Top = 0;
  while (!RowOpaque(Top)) ++Top;
  int Bottom = H - 1;
  while (!RowOpaque(Bottom)) --Bottom;
  CropTo(First, Top, Last - First + 1, Bottom - Top + 1);
}

void TGIFSubImage::CropTo(int X, int Y, int NewW, int NewH) {
  const int W = Width();
  const uint8_t* Pixels = FData.get();
  auto Block = std::make_unique<uint8_t[]>(static_cast<size_t>(NewW) * NewH);
  for (int Row = 0; Row < NewH; ++Row)
    std::memcpy(Block.get() + static_cast<size_t>(Row) * NewW, Pixels + static_cast<size_t>(Y + Row) * W + X,
                static_cast<size_t>(NewW));
  FBounds = {static_cast<uint16_t>(Left() + X), static_cast<uint16_t>(Top() + Y), static_cast<uint16_t>(NewW),
             static_cast<uint16_t>(NewH)};
  FData = std::move(Block);
  FPixelBytes = NewW * NewH;
  ReleaseBitmap();
  ReleaseMask();
}

std::optional<TGIFSubImage::TMergePlan> TGIFSubImage::PlanMerge(TGIFSubImage* Previous) const {
  if (Previous == nullptr || Empty() || Previous->Empty()) return std::nullopt;
  if (const TGIFGraphicControlExtension* Control = Previous->GraphicControlExtension()) {
    if (Control->Disposal() == fdBackground || Control->Disposal() == fdPrevious) return std::nullopt;
  }
  const base::TRect Own = BoundsRect(), Other = Previous->BoundsRect();
  const base::TRect Common = base::Rect(std::max(Own.Left, Other.Left), std::max(Own.Top, Other.Top),
                                        std::min(Own.Right, Other.Right), std::min(Own.Bottom, Other.Bottom));
  if (Common.IsEmpty()) return std::nullopt;
  const bool WasTransparent = FTransparent && FGraphicControlExtension != nullptr;
  uint8_t T = 0;
  // The table that gets a new transparent entry, past its end at an index none of the
  // frame's own pixels uses, so that none of them turns transparent.
  TGIFColorMap* Grows = nullptr;
  if (WasTransparent) {
    T = FGraphicControlExtension->TransparentColor();
  } else {
    TGIFColorMap* Table = FColorMap.Count() > 0 ? &FColorMap : nullptr;
    if (Table == nullptr && FImage != nullptr && FImage->GetGlobalColorMap()->Count() > 0)
      Table = FImage->GetGlobalColorMap();
    if (Table == nullptr) return std::nullopt;
    const int NewEntry = FirstUnused(FData.get(), FPixelBytes, Table->Count());
    if (NewEntry < 0) return std::nullopt;
    T = static_cast<uint8_t>(NewEntry);
    Grows = Table;
    // Another frame's transparent index of the global table serves only when it is
    // an entry of the table (files may hold one beyond it) and no pixel of this frame
    // uses it as a colour.
    if (Table != &FColorMap) {
      for (int I = 0; I < FImage->Frames().Count(); ++I) {
        const TGIFSubImage* Frame = FImage->Frames().SubImages(I);
        if (Frame == this || !Frame->Transparent() || Frame->GraphicControlExtension() == nullptr ||
            Frame->ColorMap()->Count() > 0)
          continue;
        const uint8_t Candidate = Frame->GraphicControlExtension()->TransparentColor();
        if (Candidate < Table->Count() && !Holds(FData.get(), FPixelBytes, Candidate)) {
          T = Candidate;
          Grows = nullptr;
        }
        break;
      }
    }
  }
  const bool PreviousTransparent = Previous->Transparent() && Previous->GraphicControlExtension() != nullptr;
  const uint8_t PT = PreviousTransparent ? Previous->GraphicControlExtension()->TransparentColor() : 0;
  const bool SameMap = ActiveColorMap() == Previous->ActiveColorMap();
  const TTableColors OwnColors(*ActiveColorMap()), OtherColors(*Previous->ActiveColorMap());
  const int W = Width();
  TMergePlan Plan{T, Grows, NewPixels(FPixelBytes)};
  uint8_t* const Merged = Plan.Pixels.get();
  std::memcpy(Merged, FData.get(), static_cast<size_t>(FPixelBytes));
  bool Changed = false;
  for (int Y = Common.Top; Y < Common.Bottom; ++Y) {
    uint8_t* Row = Merged + static_cast<size_t>(Y - Own.Top) * W;
    const uint8_t* PreviousRow = Previous->Scanline(Y - Other.Top);
    for (int X = Common.Left; X < Common.Right; ++X) {
      uint8_t& P = Row[X - Own.Left];
      const uint8_t Q = PreviousRow[X - Other.Left];
      if (P == T || (PreviousTransparent && Q == PT)) continue;
      if (!((SameMap && P == Q) || OwnColors.Same(P, OtherColors, Q))) continue;
      P = T;
      Changed = true;
    }
  }
  if (!Changed) return std::nullopt;
  return Plan;
}

bool TGIFSubImage::MergeCodesNoLarger(TGIFSubImage* Previous) const {
  const std::optional<TMergePlan> Plan = PlanMerge(Previous);
  if (!Plan) return false;
  const int32_t CountBefore = std::max(ActiveColorMap()->Count(), IndexesUsed(*this));
  const int32_t CountAfter = std::max(CountBefore, Plan->Transparent + 1);
  THashTable Strings;
  int64_t SizeAfter = CodedSize(*this, Plan->Pixels.get(), CountAfter, Strings);
  if (Plan->Grows == &FColorMap)
    SizeAfter += 3 * ((1 << BitsForColors(CountAfter)) - (1 << BitsForColors(CountBefore)));
  if (FGraphicControlExtension == nullptr) SizeAfter += kGraphicControlBytes;
  return SizeAfter <= CodedSize(*this, FData.get(), CountBefore, Strings);
}

void TGIFSubImage::Merge(TGIFSubImage* Previous) {
  std::optional<TMergePlan> Plan = PlanMerge(Previous);
  if (!Plan) return;
  const uint8_t T = Plan->Transparent;
  if (Plan->Grows != nullptr) AddBlackEntry(*Plan->Grows, T);
  FData = std::move(Plan->Pixels);
  if (!FTransparent || FGraphicControlExtension == nullptr) {
    if (FGraphicControlExtension == nullptr) {
      auto Control = std::make_unique<TGIFGraphicControlExtension>(this);
      FGraphicControlExtension = Control.get();
      FExtensions.Add(std::move(Control));
    }
    FGraphicControlExtension->SetTransparent(true);
    FGraphicControlExtension->SetTransparentColor(T);
  }
  ReleaseBitmap();
  ReleaseMask();
}

}  // namespace gif
