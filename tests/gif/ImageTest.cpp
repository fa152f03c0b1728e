/*
 * Exercises TGIFImage and its frame list through the public calls. NewFrame makes a small frame
 * owned by an image but not yet listed, and AddFrame either takes it or copies it. Exchange, Move
 * and Delete are checked for which frame ends up holding the looping application extension, which
 * must always sit on the first frame. Further tests cover a save and load through a memory stream,
 * limits on screen and frame sizes that must refuse bad values before changing anything, library
 * defaults copied at creation, settings ranges, and Assign.
 */
#include <gtest/gtest.h>

#include "GIFTestSupport.h"
#include "gif/AppExtNSLoop.h"
#include "gif/GIFImage.h"
#include "platform/base/Strings.h"

using namespace gif;
using namespace giftest;

namespace {

// The frame is made for Image but is not in its list, so AddFrame returns index 0 for it on an
// empty image; its two-colour local table gives pixel values 0 and 1.
TGIFSubImage* NewFrame(TGIFImage& Image, uint16_t Width, uint16_t Height) {
  auto* Frame = new TGIFSubImage(&Image);
  Frame->SetBounds(0, 0, Width, Height);
  Frame->ColorMap()->Add(0x000000);
  Frame->ColorMap()->Add(0xFFFFFF);
  return Frame;
}

}  // namespace

// AddFrame returns the new index: an unlisted frame of the same image is taken as it is, while the
// same pointer again or a frame of another image is copied, and the copy belongs to the adding
// image.
TEST(GIFImageFrames, AddFrameTakesItsOwnFramesAndCopiesOthers) {
  TGIFImage A, B;
  TGIFSubImage* Own = NewFrame(A, 3, 2);
  EXPECT_EQ(A.AddFrame(Own), 0);
  EXPECT_EQ(A.Frames().SubImages(0), Own) << "taken as it is";
  EXPECT_EQ(A.AddFrame(Own), 1) << "adding it twice copies it";
  EXPECT_NE(A.Frames().SubImages(1), Own);
  EXPECT_EQ(B.AddFrame(Own), 0);
  EXPECT_NE(B.Frames().SubImages(0), Own) << "another image's frame is copied";
  EXPECT_EQ(B.Frames().SubImages(0)->Image(), &B);
  EXPECT_EQ(A.Frames().Count(), 2);

  // A string list is not a graphic, so AddFrame refuses it with a GIFException.
  base::TStringList NotAGraphic;
  try {
    A.AddFrame(&NotAGraphic);
    FAIL();
  } catch (const GIFException& E) {
    EXPECT_STREQ(E.what(), "Object type not supported for operation");
  }
}

// Deleting a listed frame object removes it from its image's list, so the second frame moves to
// index 0 and index 1 then throws.
TEST(GIFImageFrames, AFrameDestroyedDirectlyLeavesItsList) {
  TGIFImage Image;
  TGIFSubImage* First = NewFrame(Image, 1, 1);
  Image.AddFrame(First);
  Image.AddFrame(NewFrame(Image, 2, 2));
  delete First;
  ASSERT_EQ(Image.Frames().Count(), 1);
  EXPECT_EQ(Image.Frames().SubImages(0)->Width(), 2);
  EXPECT_THROW(Image.Frames().SubImages(1), base::EListError);
}

// The frames are told apart by width 1 to 4. The first frame gets a graphic control block and then
// the loop block, so the loop starts at index 1 of its list; every case except exchanging 1 and 2
// puts a different frame first.
TEST(GIFImageFrames, ExchangeAndMoveKeepTheLoopBlocksOnTheFirstFrame) {
  struct {
    const char* Name;
    bool Move;
    int From, To;
    std::vector<int> Widths;  // of the frames afterwards, which started 1, 2, 3, 4
  } const Cases[] = {
      {"exchange 0 and 3", false, 0, 3, {4, 2, 3, 1}}, {"exchange 3 and 0", false, 3, 0, {4, 2, 3, 1}},
      {"move 0 to 2", true, 0, 2, {2, 3, 1, 4}},       {"move 3 to 0", true, 3, 0, {4, 1, 2, 3}},
      {"exchange 1 and 2", false, 1, 2, {1, 3, 2, 4}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGIFImage Image;
    for (uint16_t Width = 1; Width <= 4; ++Width) Image.AddFrame(NewFrame(Image, Width, 1));
    TGIFSubImage* First = Image.Frames().SubImages(0);
    First->Extensions()->Add(std::make_unique<TGIFGraphicControlExtension>(First));
    // The loop block is made for First and keeps its identifier and loop count through the move,
    // which the expectations below check.
    auto* Loop = new TGIFAppExtNSLoop(First);
    Loop->SetIdentifier("ANIMEXTS");
    Loop->SetLoops(3);
    First->Extensions()->Add(std::unique_ptr<TGIFExtension>(Loop));
    if (C.Move)
      Image.Frames().Move(C.From, C.To);
    else
      Image.Frames().Exchange(C.From, C.To);
    std::vector<int> Widths;
    for (int I = 0; I < 4; ++I) Widths.push_back(Image.Frames().SubImages(I)->Width());
    EXPECT_EQ(Widths, C.Widths);
    TGIFSubImage* Now = Image.Frames().SubImages(0);
    // Moved in front of the frame's blocks; left where it was when the first frame stays.
    ASSERT_EQ(Now->Extensions()->IndexOf(Loop), First != Now ? 0 : 1);
    EXPECT_EQ(Loop->SubImage(), Now);
    EXPECT_EQ(Loop->Identifier(), "ANIMEXTS");
    EXPECT_EQ(Loop->Loops(), 3);
    // No frame other than the first may still list the loop block.
    for (int I = 1; I < 4; ++I) EXPECT_EQ(Image.Frames().SubImages(I)->Extensions()->IndexOf(Loop), -1);
    // The frame that held it keeps its other blocks; freeing it leaves the loop alone.
    EXPECT_NE(First->GraphicControlExtension(), nullptr);
    // Deleting the frame that gave up the loop block must not free the block, because it now
    // belongs to the new first frame.
    if (First != Now) {
      EXPECT_EQ(First->Extensions()->Count(), 1);
      delete First;
      EXPECT_EQ(Now->Extensions()->IndexOf(Loop), 0);
    }
  }
}

// Frames 0 and 2 each hold a loop block. After the exchange the new first frame holds only the old
// first frame's block, moved to its front, and its own block goes with the frame leaving, now at
// index 2.
TEST(GIFImageFrames, AFrameTakingTheFirstPlaceGivesItsOwnLoopBlockToTheOneLeavingIt) {
  TGIFImage Image;
  for (uint16_t Width = 1; Width <= 3; ++Width) Image.AddFrame(NewFrame(Image, Width, 1));
  TGIFExtension* Loops[2];
  for (int I = 0; I < 2; ++I) {
    TGIFSubImage* Frame = Image.Frames().SubImages(2 * I);
    Loops[I] = new TGIFAppExtNSLoop(Frame);
    Frame->Extensions()->Add(std::unique_ptr<TGIFExtension>(Loops[I]));
  }
  Image.Frames().Exchange(0, 2);
  EXPECT_EQ(Image.Frames().SubImages(0)->Extensions()->IndexOf(Loops[0]), 0);
  EXPECT_EQ(Image.Frames().SubImages(0)->Extensions()->Count(), 1);
  EXPECT_EQ(Image.Frames().SubImages(2)->Extensions()->IndexOf(Loops[1]), 0);
  EXPECT_EQ(Loops[1]->SubImage(), Image.Frames().SubImages(2));
}

// Deleting the first of three frames hands its loop block to the new first frame, ahead of that
// frame's own graphic control block. Deleting another frame leaves the block at index 1 of the
// first frame, and deleting the only frame leaves nothing to hold it.
TEST(GIFImageFrames, DeletingTheFirstFrameHandsItsLoopBlocksToTheNext) {
  struct {
    const char* Name;
    int Frames, Deleted;
    std::vector<int> Widths;  // of the frames left, which started 1, 2, ...
    bool Kept;                // whether the loop block is still in the image
  } const Cases[] = {
      {"the first of three", 3, 0, {2, 3}, true},
      {"the second of three", 3, 1, {1, 3}, true},
      {"the only one", 1, 0, {}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGIFImage Image;
    for (uint16_t Width = 1; Width <= C.Frames; ++Width) {
      TGIFSubImage* Frame = NewFrame(Image, Width, 1);
      Frame->Extensions()->Add(std::make_unique<TGIFGraphicControlExtension>(Frame));
      Image.AddFrame(Frame);
    }
    TGIFSubImage* First = Image.Frames().SubImages(0);
    auto* Loop = new TGIFAppExtNSLoop(First);
    Loop->SetLoops(5);
    First->Extensions()->Add(std::unique_ptr<TGIFExtension>(Loop));
    Image.Frames().Delete(C.Deleted);
    std::vector<int> Widths;
    for (int I = 0; I < Image.Frames().Count(); ++I) Widths.push_back(Image.Frames().SubImages(I)->Width());
    EXPECT_EQ(Widths, C.Widths);
    // With the only frame deleted, no frame is left to check.
    if (!C.Kept) continue;
    TGIFSubImage& Now = *Image.Frames().SubImages(0);
    // Handed on in front of the frame's own blocks, which stay; else where it was.
    ASSERT_EQ(Now.Extensions()->Count(), 2);
    EXPECT_EQ(Now.Extensions()->IndexOf(Loop), C.Deleted == 0 ? 0 : 1);
    EXPECT_EQ(Loop->SubImage(), &Now);
    EXPECT_EQ(Loop->Loops(), 5);
    EXPECT_NE(Now.GraphicControlExtension(), nullptr);
    EXPECT_EQ(Image.Frames().SubImages(1)->Extensions()->IndexOf(Loop), -1);
  }
}

// A 5 x 3 frame with a graphic control block (delay 25, transparent index 1) must come back with
// the same size, table, pixels and block; the header must read GIF89a and loading must give no
// warning.
TEST(GIFImageRoundTrip, SaveAndLoadKeepFramesTablesAndExtensions) {
  TGIFImage Image;
  TGIFSubImage* Frame = NewFrame(Image, 5, 3);
  // The 15 = 5 x 3 pixels alternate 0 and 1, both inside the two-colour table.
  for (int I = 0; I < 15; ++I) Frame->Data()[I] = static_cast<uint8_t>(I % 2);
  Image.AddFrame(Frame);
  auto* Control = new TGIFGraphicControlExtension(Frame);
  Frame->Extensions()->Add(std::unique_ptr<TGIFExtension>(Control));
  Control->SetDelay(25);
  Control->SetTransparentColor(1);
  Control->SetTransparent(true);

  base::TMemoryStream Out;
  Image.SaveToStream(Out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Out.Memory()), 6), "GIF89a");
  // The stream is rewound so loading reads what was just written.
  Out.SetPosition(0);
  TGIFImage Back;
  WarningLog Log(Back);
  Back.LoadFromStream(Out);
  EXPECT_TRUE(Log.Items.empty());
  ASSERT_EQ(Back.Frames().Count(), 1);
  TGIFSubImage* Read = Back.Frames().SubImages(0);
  EXPECT_EQ(Read->Width(), 5);
  EXPECT_EQ(Read->Height(), 3);
  EXPECT_EQ(Read->ColorMap()->Count(), 2);
  EXPECT_EQ(std::vector<uint8_t>(Read->Data(), Read->Data() + 15), std::vector<uint8_t>(Frame->Data(), Frame->Data() + 15));
  ASSERT_NE(Read->GraphicControlExtension(), nullptr);
  EXPECT_EQ(Read->GraphicControlExtension()->Delay(), 25);
  EXPECT_TRUE(Read->Transparent());
  EXPECT_EQ(Back.Width(), 5);
}

// SetBounds must throw for 65535 x 65535 before taking any pixel memory; the frame was never
// listed, so the test deletes it itself.
TEST(GIFImageFrames, OversizedFramesAreRefusedBeforeAllocating) {
  TGIFImage Image;
  auto* Frame = new TGIFSubImage(&Image);
  EXPECT_THROW(Frame->SetBounds(0, 0, 65535, 65535), GIFException);
  delete Frame;

  // A descriptor of 65535 x 65535 in a 40-byte file.
  Bytes Data = Concat({Header(10, 10), Bytes{',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0, ';'}});
  auto Stream = StreamOf(Data);
  try {
    Image.LoadFromStream(Stream);
    FAIL();
  } catch (const GIFException& E) {
    EXPECT_STREQ(E.what(), "Image dimensions too large");
  }
}

// The image copies the library defaults when it is made, so a later change to them does not reach
// it; Saved restores them for the other tests. PlaySpeed is clamped to 0..1000 (-5 gives 0, 5000
// gives 1000), and QuantizeBits takes 3 to 8 but throws for 2 and 9.
TEST(GIFImageSettings, DefaultsSpeedAndBits) {
  TGIFLibraryDefaults Saved = GIFLibraryDefaults();
  GIFLibraryDefaults().QuantizeBits = 5;
  TGIFImage Image;
  GIFLibraryDefaults().QuantizeBits = 6;
  EXPECT_EQ(Image.QuantizeBits(), 5) << "copied at creation";
  GIFLibraryDefaults() = Saved;
  EXPECT_EQ(Image.DrawFlags(), 0x060F);

  Image.SetPlaySpeed(-5);
  EXPECT_EQ(Image.PlaySpeed(), 0);
  Image.SetPlaySpeed(5000);
  EXPECT_EQ(Image.PlaySpeed(), 1000);
  for (int Bad : {2, 9}) EXPECT_THROW(Image.SetQuantizeBits(Bad), GIFException);
  Image.SetQuantizeBits(3);
  Image.SetQuantizeBits(8);
  EXPECT_EQ(Image.QuantizeBits(), 8);
}

// Assign gives the copy new frame objects and the source's dither kind. It keeps the copy's own
// compression (ckLZW, not the source's ckRLE) and leaves both handlers empty. Assigning the image
// to itself keeps its frame, and assigning null empties it.
TEST(GIFImageCopy, AssignCopiesFramesKeepsOwnSettingsAndDropsHandlers) {
  TGIFImage Source;
  Source.AddFrame(NewFrame(Source, 4, 4));
  Source.SetCompression(ckRLE);
  Source.SetDitherKind(dkStucki);
  bool Called = false;
  Source.OnGIFWarning = [&](base::TObject*, TGIFSeverity, const std::string&) { Called = true; };
  TGIFImage Copy;
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.Frames().Count(), 1);
  EXPECT_NE(Copy.Frames().SubImages(0), Source.Frames().SubImages(0));
  EXPECT_EQ(Copy.DitherKind(), dkStucki);
  EXPECT_EQ(Copy.Compression(), ckLZW) << "compression is the destination's own";
  EXPECT_FALSE(Copy.OnGIFWarning);
  EXPECT_FALSE(Copy.OnProgress);
  Copy.Assign(&Copy);
  EXPECT_EQ(Copy.Frames().Count(), 1);
  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
  // The source's warning handler never ran during any of this.
  EXPECT_FALSE(Called);
}

// Widths and heights of 65536 and above, or below zero, throw and leave the 10 x 10 screen as it
// was, while 65535 is accepted.
TEST(GIFImageSize, SidesBeyondSixteenBitsAreRefusedBeforeAnythingChanges) {
  TGIFImage Image;
  TGIFSubImage* Frame = NewFrame(Image, 10, 10);
  Image.AddFrame(Frame);
  Frame->Data()[0] = 7;
  for (int Side : {65536, 70000, -1}) {
    EXPECT_THROW(Image.SetWidth(Side), GIFException) << Side;
    EXPECT_THROW(Image.SetHeight(Side), GIFException) << Side;
  }
  EXPECT_EQ(Image.Width(), 10);
  EXPECT_EQ(Image.Height(), 10);
  Image.SetWidth(65535);
  EXPECT_EQ(Image.Width(), 65535);

  // 65000 + 1000 would wrap to a 464-pixel screen.
  struct TCase {
    uint16_t Left, Top, Width, Height;
  };
  // The first three cases end past 65535 (65000 + 1000 = 66000, 1 + 65535 = 65536); every refused
  // case must leave the bounds, the pixel data and the screen height untouched.
  const TCase Refused[] = {{65000, 0, 1000, 10}, {0, 65000, 10, 1000}, {1, 0, 65535, 10}, {0, 0, 10000, 10000}};
  for (const TCase& C : Refused) {
    EXPECT_THROW(Frame->SetBounds(C.Left, C.Top, C.Width, C.Height), GIFException) << C.Left << " " << C.Width;
    EXPECT_EQ(Frame->BoundsRect(), base::Rect(0, 0, 10, 10));
    ASSERT_NE(Frame->Data(), nullptr);
    EXPECT_EQ(Frame->Data()[0], 7);
    EXPECT_EQ(Image.Height(), 10);
  }
  // Left 65530 plus width 10 ends at 65540, so it is refused; left 65525 ends exactly at 65535 and
  // is accepted without losing the pixels.
  EXPECT_THROW(Frame->SetLeft(65530), GIFException);
  EXPECT_EQ(Frame->Left(), 0);
  Frame->SetBounds(65525, 0, 10, 10);
  EXPECT_EQ(Frame->Left(), 65525);
  EXPECT_EQ(Frame->Data()[0], 7);
  // New pixels wider than the room left are refused with the frame as it was.
  graphics::TBitmap Wide;
  Wide.SetPixelFormat(graphics::pf24bit);
  Wide.SetWidth(20);
  Wide.SetHeight(10);
  // A 20-pixel-wide bitmap at left 65525 would end at 65545, so Assign throws and the frame keeps
  // its bounds and pixels.
  EXPECT_THROW(Frame->Assign(&Wide), GIFException);
  EXPECT_EQ(Frame->BoundsRect(), base::Rect(65525, 0, 65535, 10));
  EXPECT_EQ(Frame->Data()[0], 7);
}

// The screen cannot be set smaller than a frame on it, but a frame that grows past the screen
// widens it instead (left 100 + width 50 gives 150) and logs two warnings.
TEST(GIFImageSize, FramesLimitTheLogicalScreen) {
  TGIFImage Image;
  TGIFSubImage* Frame = NewFrame(Image, 10, 10);
  Image.AddFrame(Frame);
  try {
    Image.SetWidth(9);
    FAIL();
  } catch (const GIFException& E) {
    EXPECT_STREQ(E.what(), "Image width too small for contained frames");
  }
  EXPECT_THROW(Image.SetHeight(5), GIFException);
  Image.SetWidth(120);
  // The log is attached only after the refused calls, so it collects just the warnings from moving
  // and widening the frame.
  WarningLog Log(Image);
  Frame->SetLeft(100);
  Frame->SetWidth(50);
  EXPECT_EQ(Image.Width(), 150);
  EXPECT_EQ(Log.Messages(), (std::vector<std::string>{"Image width too small for contained frames",
                                                        "Image exceeds Logical Screen size"}));
}
