/*
 * Merges every colour table of an image into the global one. Collect builds one THistogram for the
 * global table, counting each frame without a local table, and one for each frame with a local
 * table. ChooseColors drops unused entries, merges equal colours across histograms and fills
 * FNewTable with the most used ones. StoreTable then empties the local tables and writes the
 * merged table and background index, and each histogram rewrites its own frames' pixels. Entries
 * are reached through pointers into each histogram's FEntries, so those vectors must not grow once
 * built.
 */
#include "gif/ColorMapOptimizer.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "gif/GIFImage.h"

namespace gif {

namespace {

// Red in the low byte and blue in bits 16 to 23, e.g. the triplet (1,2,3) gives 0x030201.
uint32_t TripletColor(const uint8_t* T) { return T[0] | T[1] << 8 | uint32_t{T[2]} << 16; }

// Ranges from 0 to 765 and is the only distance used to pick a substitute, so pure red and pure
// blue both give 255 and count as equal.
int ComponentSum(uint32_t Color) { return (Color & 0xFF) + (Color >> 8 & 0xFF) + (Color >> 16 & 0xFF); }

// Most used first. Used with stable_sort, so entries of equal use keep their earlier order.
bool ByUses(const THistogram::TEntry* A, const THistogram::TEntry* B) { return A->Uses > B->Uses; }

TGIFGraphicControlExtension* TransparencyOf(TGIFSubImage& Frame) {
  return Frame.Transparent() ? Frame.GraphicControlExtension() : nullptr;
}

}  // namespace

// FEntries is sized before any pointer into it is taken, which keeps FList's pointers valid.
// Indexes at or past the table's count keep Color 0, which is black.
THistogram::THistogram(TGIFColorMap& Map) : FColorMap(&Map), FCount(256) {
  FEntries.resize(256);
  FList.reserve(256);
  for (int I = 0; I < 256; ++I) {
    TEntry& Entry = FEntries[static_cast<size_t>(I)];
    Entry.OldIndex = I;
    if (I < Map.Count()) Entry.Color = TripletColor(Map.Data() + I * 3);
    FList.push_back(&Entry);
  }
}

bool THistogram::CountFrame(TGIFSubImage& Frame) {
  if (Frame.Empty()) return false;
  FCountedFrames.push_back(&Frame);
  TGIFGraphicControlExtension* Control = TransparencyOf(Frame);
  // -1 matches no byte, so a frame without transparency has every pixel counted.
  const int T = Control != nullptr ? Control->TransparentColor() : -1;
  bool FoundTransparent = false;
  const uint8_t* Pixels = Frame.Data();
  for (int32_t I = 0; I < Frame.PixelBytes(); ++I) {
    const uint8_t P = Pixels[I];
    // Transparent pixels add no use to their index, because they get an entry of their own later.
    if (P == T)
      FoundTransparent = true;
    else
      ++FEntries[P].Uses;
  }
  // A frame marked transparent that has no transparent pixel loses the mark, so it does not claim
  // the reserved entry.
  if (Control != nullptr && !FoundTransparent) {
    Control->SetTransparentColor(0);
    Control->SetTransparent(false);
  }
  return FoundTransparent;
}

int THistogram::DropUnused() {
  // Used entries come first and unused ones last, each group in index order. The unused ones are
  // marked -1 and leave FList but stay in FEntries.
  std::stable_sort(FList.begin(), FList.end(), ByUses);
  const auto FirstUnused = std::find_if(FList.begin(), FList.end(), [](const TEntry* E) { return E->Uses == 0; });
  for (auto It = FirstUnused; It != FList.end(); ++It) (*It)->Uses = -1;
  FList.erase(FirstUnused, FList.end());
  FCount = static_cast<int>(FList.size());
  return FCount;
}

void THistogram::RemapFrames(bool KeepTransparentEntry, uint8_t NewTransparentIndex) {
  std::array<uint8_t, 256> Translation{};
  // Indexes missing from FList were unused and map to 0. The transparent index is the only such
  // value a pixel can hold, and it is handled below.
  for (const TEntry* Entry : FList) Translation[static_cast<size_t>(Entry->OldIndex)] = static_cast<uint8_t>(Entry->NewIndex);
  for (TGIFSubImage* Frame : FCountedFrames) {
    int OldTransparent = -1;
    if (TGIFGraphicControlExtension* Control = TransparencyOf(*Frame); Control != nullptr && KeepTransparentEntry) {
      OldTransparent = Control->TransparentColor();
      Control->SetTransparentColor(NewTransparentIndex);
    }
    uint8_t* Pixels = Frame->Data();
    // For example, with Translation[7] = 2, a pixel 7 becomes 2, and the old transparent index
    // becomes NewTransparentIndex.
    for (int32_t I = 0; I < Frame->PixelBytes(); ++I)
      Pixels[I] = Pixels[I] == OldTransparent ? NewTransparentIndex : Translation[Pixels[I]];
  }
}

void TColorMapOptimizer::Run() {
  FImage.StopAllPainters();
  // The lock is held for the whole run, so no painter reads a table or pixel while it is being
  // rewritten.
  std::lock_guard Guard(FImage.Painters().Lock());
  Collect();
  if (!ChooseColors()) return;
  StoreTable();
  // Remapping reads the histogram entries, not the tables, so it can run after StoreTable has
  // emptied the local tables.
  for (const auto& Histogram : FHistograms) Histogram->RemapFrames(FKeepTransparentEntry, FNewTransparentIndex);
  for (int I = 0; I < FImage.Frames().Count(); ++I) {
    TGIFSubImage* Frame = FImage.Frames().SubImages(I);
    // The cached bitmaps and palettes were built from the old tables, so each frame has to rebuild
    // them.
    Frame->ReleaseBitmap();
    Frame->SetPalette(nullptr);
  }
}

void TColorMapOptimizer::Collect() {
  FKeepTransparentEntry = false;
  TGIFImageList& Frames = FImage.Frames();
  TGIFColorMap* Global = FImage.GetGlobalColorMap();
  const uint8_t BackgroundIndex = FImage.Header().BackgroundColorIndex();
  // Read before StoreTable replaces the global table. An index outside the table leaves
  // FBackground empty.
  if (BackgroundIndex < Global->Count()) FBackground = TripletColor(Global->Data() + BackgroundIndex * 3);
  // Frames without a local table count against the global one also when it is empty:
  // they show black there, as the black table they are saved with.
  auto Histogram = std::make_unique<THistogram>(*Global);
  for (int I = 0; I < Frames.Count(); ++I) {
    TGIFSubImage* Frame = Frames.SubImages(I);
    if (!Frame->Empty() && Frame->ColorMap()->Count() == 0 && Histogram->CountFrame(*Frame))
      FKeepTransparentEntry = true;
  }
  // The global histogram is kept only when some frame was counted against it.
  if (!Histogram->CountedFrames().empty()) FHistograms.push_back(std::move(Histogram));
  for (int I = 0; I < Frames.Count(); ++I) {
    TGIFSubImage* Frame = Frames.SubImages(I);
    if (Frame->Empty() || Frame->ColorMap()->Count() == 0) continue;
    FHistograms.push_back(std::make_unique<THistogram>(*Frame->ColorMap()));
    if (FHistograms.back()->CountFrame(*Frame)) FKeepTransparentEntry = true;
  }
}

bool TColorMapOptimizer::ChooseColors() {
  size_t Total = 0;
  for (const auto& Histogram : FHistograms) Total += static_cast<size_t>(Histogram->DropUnused());
  // Zero means that no histogram has a counted pixel.
  if (Total == 0) return false;
  FAllEntries.reserve(Total);
  for (const auto& Histogram : FHistograms)
    FAllEntries.insert(FAllEntries.end(), Histogram->List().begin(), Histogram->List().end());

  // Sorting by colour places equal colours next to each other. The sort is stable, so the first of
  // each run comes from the earliest histogram, and within one histogram it is the most used.
  std::stable_sort(FAllEntries.begin(), FAllEntries.end(),
                   [](const THistogram::TEntry* A, const THistogram::TEntry* B) { return A->Color > B->Color; });
  THistogram::TEntry* Kept = FAllEntries.front();
  for (size_t I = 1; I < FAllEntries.size(); ++I) {
    THistogram::TEntry* Entry = FAllEntries[I];
    if (Entry->Color != Kept->Color) {
      Kept = Entry;
      continue;
    }
    // For example, red used 10 times globally and 5 times locally becomes one entry of 15 uses and
    // a linked entry of 0.
    Kept->Uses += Entry->Uses;
    Entry->Uses = 0;
    Entry->Link = Kept;
  }

  std::stable_sort(FAllEntries.begin(), FAllEntries.end(), ByUses);
  // One slot is kept free for the transparent entry added below.
  const int Limit = FKeepTransparentEntry ? 255 : 256;
  const int Count = static_cast<int>(FAllEntries.size());
  FKeptCount = 0;
  while (FKeptCount < Count && FKeptCount < Limit && FAllEntries[static_cast<size_t>(FKeptCount)]->Uses > 0)
    ++FKeptCount;
  for (int I = 0; I < FKeptCount; ++I) {
    THistogram::TEntry* Entry = FAllEntries[static_cast<size_t>(I)];
    Entry->NewIndex = I;
    for (int C = 0; C < 3; ++C) FNewTable[static_cast<size_t>(I * 3 + C)] = static_cast<uint8_t>(Entry->Color >> (8 * C));
  }
  // A used colour that did not fit takes the kept entry with the closest component sum. A merged
  // duplicate takes its Link's index, which is already set because Link has uses and so sorts
  // earlier.
  for (int I = FKeptCount; I < Count; ++I) {
    THistogram::TEntry* Entry = FAllEntries[static_cast<size_t>(I)];
    if (Entry->Uses > 0) {
      // 765 is the largest possible difference, and ties go to the earlier, more used entry.
      int Best = 765, BestIndex = 0;
      for (int K = 0; K < FKeptCount; ++K) {
        const int Difference =
            std::abs(ComponentSum(Entry->Color) - ComponentSum(FAllEntries[static_cast<size_t>(K)]->Color));
        if (Difference < Best) {
          Best = Difference;
          BestIndex = K;
        }
      }
      Entry->NewIndex = BestIndex;
    } else {
      Entry->NewIndex = Entry->Link->NewIndex;
    }
  }
  // Screen areas no frame covers show the background colour, so it keeps an entry of
  // its own when no pixel uses it and there is room.
  if (FBackground && FKeptCount < Limit &&
      std::none_of(FAllEntries.begin(), FAllEntries.begin() + FKeptCount,
                   [this](const THistogram::TEntry* Entry) { return Entry->Color == *FBackground; })) {
    for (int C = 0; C < 3; ++C) FNewTable[static_cast<size_t>(FKeptCount * 3 + C)] = static_cast<uint8_t>(*FBackground >> (8 * C));
    ++FKeptCount;
  }
  if (FKeepTransparentEntry) {
    // The transparent entry always comes last, after the background entry if one was added.
    FNewTransparentIndex = static_cast<uint8_t>(FKeptCount);
    const base::TColor Fill = GIFLibraryDefaults().TransparentFill;
    for (int C = 0; C < 3; ++C) FNewTable[static_cast<size_t>(FKeptCount * 3 + C)] = static_cast<uint8_t>(Fill >> (8 * C));
    ++FKeptCount;
  }
  return true;
}

uint8_t TColorMapOptimizer::NewBackgroundIndex(uint32_t Color) const {
  // Covers the background entry but not the transparent one, so the background never lands on the
  // transparent entry.
  const int Colors = FKeptCount - (FKeepTransparentEntry ? 1 : 0);
  int Best = 766, BestIndex = 0;
  for (int K = 0; K < Colors; ++K) {
    const uint32_t Kept = TripletColor(FNewTable.data() + K * 3);
    if (Kept == Color) return static_cast<uint8_t>(K);
    const int Difference = std::abs(ComponentSum(Color) - ComponentSum(Kept));
    if (Difference < Best) {
      Best = Difference;
      BestIndex = K;
    }
  }
  return static_cast<uint8_t>(BestIndex);
}

void TColorMapOptimizer::StoreTable() {
  TGIFHeader& Header = FImage.Header();
  TGIFColorMap* Global = FImage.GetGlobalColorMap();
  // With every local table emptied, each frame draws from the merged global table.
  for (int I = 0; I < FImage.Frames().Count(); ++I) FImage.Frames().SubImages(I)->ColorMap()->Clear();
  Global->SetTriplets(FNewTable.data(), FKeptCount);
  Global->SetOptimized(true);
  Header.SetBackgroundColorIndex(FBackground ? NewBackgroundIndex(*FBackground) : 0);
}

void TGIFImage::MergeColorTables() {
  TColorMapOptimizer Optimizer(*this);
  Optimizer.Run();
}

}  // namespace gif
