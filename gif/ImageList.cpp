/*
 * Holds an image's frames and reads and writes them in order. Loading skips zero filler between
 * blocks, starts a new frame at each '!' or ',', lets that frame read its own blocks, and stops at
 * ';'. Delete, Exchange and Move keep every looping extension on whichever frame ends up first, at
 * the front of its blocks.
 */
#include <vector>

#include "gif/AppExtNSLoop.h"
#include "gif/GIFImage.h"
#include "gif/StreamHelpers.h"
#include "platform/base/Strings.h"

namespace gif {
namespace {

// The next byte that is not filler; false at the end of the data.
bool ReadBlockIntroducer(base::TStream& Stream, uint8_t& Byte) {
  do {
    // Zero bytes between blocks are passed over.
    if (!TryReadByte(Stream, Byte)) return false;
  } while (Byte == 0);
  return true;
}

std::vector<TGIFExtension*> LoopBlocks(const TGIFSubImage& Frame) {
  std::vector<TGIFExtension*> Loops;
  const TGIFExtensionList& Extensions = *Frame.Extensions();
  for (int I = 0; I < Extensions.Count(); ++I)
    if (dynamic_cast<TGIFAppExtNSLoop*>(Extensions.Extensions(I)) != nullptr) Loops.push_back(Extensions.Extensions(I));
  return Loops;
}

}  // namespace

TGIFSubImage* TGIFImageList::SubImages(int Index) const { return static_cast<TGIFSubImage*>(Items(Index)); }

void TGIFImageList::Delete(int Index) {
  base::CheckListIndex(Index, Count());
  // A lone frame keeps its loop blocks; otherwise frame 1 takes them at positions 0, 1, and so on,
  // in their order, before frame 0 goes.
  if (Index == 0 && Count() > 1) {
    TGIFSubImage& Next = *SubImages(1);
    const std::vector<TGIFExtension*> Leaving = LoopBlocks(*SubImages(0));
    for (size_t I = 0; I < Leaving.size(); ++I) Leaving[I]->MoveToFrame(Next, static_cast<int>(I));
  }
  TGIFList::Delete(Index);
}

void TGIFImageList::Exchange(int Index1, int Index2) {
  // The first frame is remembered by pointer, because the swap may put another frame first.
  TGIFSubImage* First = Count() > 0 ? SubImages(0) : nullptr;
  TGIFList::Exchange(Index1, Index2);
  KeepLoopsFirst(First);
}

void TGIFImageList::Move(int CurIndex, int NewIndex) {
  TGIFSubImage* First = Count() > 0 ? SubImages(0) : nullptr;
  TGIFList::Move(CurIndex, NewIndex);
  KeepLoopsFirst(First);
}

void TGIFImageList::KeepLoopsFirst(TGIFSubImage* FormerFirst) {
  TGIFSubImage* First = Count() > 0 ? SubImages(0) : nullptr;
  // Nothing moves when the list is empty or the first frame is still the same one.
  if (FormerFirst == nullptr || FormerFirst == First) return;
  // In front of the frame's other blocks, where files carry them.
  const std::vector<TGIFExtension*> Leaving = LoopBlocks(*FormerFirst);
  // Taken before anything moves, because a read afterwards would also hold the blocks just moved
  // in and send them back.
  const std::vector<TGIFExtension*> Arriving = LoopBlocks(*First);
  for (size_t I = 0; I < Leaving.size(); ++I) Leaving[I]->MoveToFrame(*First, static_cast<int>(I));
  for (size_t I = 0; I < Arriving.size(); ++I) Arriving[I]->MoveToFrame(*FormerFirst, static_cast<int>(I));
}

void TGIFImageList::LoadFromStream(base::TStream& Stream, base::TObject*) {
  struct ResetAllowance {
    int64_t& Allowance;
    // Restored on every exit, including an exception thrown by a frame, so the next load starts
    // with the full allowance.
    ~ResetAllowance() { Allowance = graphics::MaxAnimationPixels; }
  } Reset{FPixelAllowance};
  FPixelAllowance = graphics::MaxAnimationPixels;
  uint8_t Byte = 0;
  if (!ReadBlockIntroducer(Stream, Byte)) return;
  while (Byte != ';') {
    // The introducer is put back so that the frame reads its block from the start.
    Stream.Seek(-1, base::TSeekOrigin::soCurrent);
    if (Byte != '!' && Byte != ',') {
      ReportWarning(this, sevWarning, "Unknown GIF block type");
      break;
    }
    auto Frame = std::make_unique<TGIFSubImage>(FImage);
    Frame->LoadFromStream(Stream);
    // The pixel bytes of each frame come off the allowance.
    FPixelAllowance -= Frame->PixelBytes();
    Add(std::move(Frame));
    // The percentage is how far the stream has been read.
    if (FImage != nullptr)
      FImage->Progress(FImage, base::psRunning, base::PercentOf(Stream.Position(), Stream.Size()),
                       GIFLibraryDefaults().RenderOnLoad, {}, "Loading...");
    if (!ReadBlockIntroducer(Stream, Byte)) return;
  }
  // After the loop stops at ';', that byte is put back for the trailer's own reader.
  Stream.Seek(-1, base::TSeekOrigin::soCurrent);
}

void TGIFImageList::SaveToStream(base::TStream& Stream) {
  for (int I = 0; I < Count(); ++I) {
    Items(I)->SaveToStream(Stream);
    // Reported after each frame, with I + 1 of Count frames written.
    if (FImage != nullptr)
      FImage->Progress(FImage, base::psRunning, base::PercentOf(I + 1, Count()), false, {}, "Saving...");
  }
}

}  // namespace gif
