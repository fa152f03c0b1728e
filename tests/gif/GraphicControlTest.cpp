/*
 * Checks TGIFGraphicControlExtension against the exact bytes it reads and writes, and against its
 * link to the frame it was made for. Gce builds the expected eight-byte block. Each test then sets
 * fields through setters or loads bytes with the fixture's LoadExtensions, and compares what
 * Written returns. Other tests watch Frame->Transparent() and Frame->GraphicControlExtension()
 * while extensions are made, loaded, deleted or destroyed. Warnings land in Log, so a test that
 * expects an exact message list clears it first.
 */
#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"
#include "gif/GraphicControlExtension.h"

using namespace gif;
using namespace giftest;

namespace {

using GraphicControl = ExtensionFixture;

// The block is the '!' introducer, label 0xF9, block size 4, the packed flags, the delay low byte
// then high byte, the transparent index and a zero terminator; Gce(0x0B, 0x1234, 7) gives {'!',
// 0xF9, 4, 0x0B, 0x34, 0x12, 7, 0}.
Bytes Gce(uint8_t Flags, uint16_t Delay, uint8_t Index) {
  return {'!', 0xF9, 4, Flags, static_cast<uint8_t>(Delay), static_cast<uint8_t>(Delay >> 8), Index, 0};
}

}  // namespace

// The flags 0x0B here are transparent 0x01, user input 0x02 and fdBackground stored as 2 in bits 2
// to 4 (2 << 2 = 0x08), which is all that stays once the two booleans are cleared.
TEST_F(GraphicControl, CreatedEmptyAndWrittenAsItsEightBytes) {
  TGIFGraphicControlExtension Gc(Frame.get());
  EXPECT_EQ(Written(Gc), Gce(0, 0, 0));
  EXPECT_EQ(Gc.RequiredVersion(), ver89a);
  Gc.SetDelay(10);
  EXPECT_EQ(Written(Gc), Gce(0, 10, 0));
  Gc.SetDelay(0x1234);
  Gc.SetTransparent(true);
  Gc.SetUserInput(true);
  Gc.SetDisposal(fdBackground);
  Gc.SetTransparentColor(7);
  EXPECT_EQ(Written(Gc), Gce(0x0B, 0x1234, 7));
  EXPECT_EQ(Gc.Delay(), 0x1234);
  EXPECT_TRUE(Gc.UserInput());
  EXPECT_EQ(Gc.Disposal(), fdBackground);
  Gc.SetUserInput(false);
  Gc.SetTransparent(false);
  EXPECT_EQ(Written(Gc), Gce(0x08, 0x1234, 7));
}

// Only the low three bits of a disposal value are kept, so 8 stores 0, 9 stores 1 and 255 stores
// 7; for 9 the written flags are 0xE3 | 1 << 2 = 0xE7.
TEST_F(GraphicControl, DisposalKeepsThreeBitsAndTheOtherFlags) {
  const struct {
    uint8_t Value;
    uint8_t Stored;
  } Cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {8, 0}, {9, 1}, {255, 7}};
  for (const auto& C : Cases) {
    // Each round starts from an empty list so the freshly loaded block is the one at index 0.
    List().Clear();
    LoadExtensions(Gce(0xE3, 0, 0));  // every bit but the disposal's
    auto* Gc = At<TGIFGraphicControlExtension>(0);
    Gc->SetDisposal(static_cast<TFrameDisposal>(C.Value));
    EXPECT_EQ(static_cast<int>(Gc->Disposal()), C.Stored) << int(C.Value);
    EXPECT_EQ(Written(*Gc), Gce(static_cast<uint8_t>(0xE3 | C.Stored << 2), 0, 0)) << int(C.Value);
  }
}

TEST_F(GraphicControl, FieldsReadAsTheyStandAndWrittenBack) {
  for (uint8_t Disposal = 0; Disposal < 8; ++Disposal) {
    // 0xA0 sets two of the three reserved top bits and 0x02 sets user input, while the transparent
    // bit stays clear; the test then expects the reserved bits to be written back unchanged.
    const uint8_t Flags = static_cast<uint8_t>(0xA0 | Disposal << 2 | 0x02);
    // A longer block and data sub-blocks after it are read past by their sizes, and
    // written as other readers expect them.
    const Bytes Data = {'!', 0xF9, 7, Flags, 0x0A, 0x00, 200, 9, 9, 9, 2, 1, 1, 0, ','};
    List().Clear();
    // Block size 7 carries three extra bytes, then a two-byte data sub-block and the zero
    // terminator; the count returned covers all of that but not the ',' that starts the next item.
    EXPECT_EQ(LoadExtensions(Data), static_cast<int64_t>(Data.size()) - 1);
    auto* Gc = At<TGIFGraphicControlExtension>(0);
    EXPECT_EQ(static_cast<int>(Gc->Disposal()), Disposal);
    EXPECT_EQ(Gc->Delay(), 10);
    EXPECT_EQ(Gc->TransparentColor(), 200);
    EXPECT_TRUE(Gc->UserInput());
    EXPECT_FALSE(Gc->Transparent());
    // The written block is cut back to size 4 with no extra bytes or sub-blocks.
    EXPECT_EQ(Written(*Gc), (Bytes{'!', 0xF9, 4, Flags, 0x0A, 0x00, 200, 0}));
  }
  EXPECT_TRUE(Log.Items.empty());
}

// Block sizes 0, 2 and 3 are all below 4; each gives one warning and an extension with every field
// zero, even where its flags byte (0x05, 0x0D) had bits set, and the block after it still loads.
TEST_F(GraphicControl, AShortBlockGivesTheDefaultsAndTheRunGoesOn) {
  const Bytes Blocks[] = {{'!', 0xF9, 0, 0}, {'!', 0xF9, 2, 0x05, 0x00, 0}, {'!', 0xF9, 3, 0x0D, 0x0A, 0x00, 0}};
  for (const Bytes& Block : Blocks) {
    SCOPED_TRACE(int(Block[2]));
    List().Clear();
    // Log is cleared each round because the exact message list is compared below.
    Log.Items.clear();
    const Bytes Data = Concat({Block, Gce(0x04, 7, 0), Bytes{','}});
    EXPECT_EQ(LoadExtensions(Data), static_cast<int64_t>(Data.size()) - 1);
    EXPECT_EQ(Log.Messages(), std::vector<std::string>{"Graphic control block too short"});
    ASSERT_EQ(List().Count(), 2);
    auto* Short = At<TGIFGraphicControlExtension>(0);
    EXPECT_EQ(Written(*Short), Gce(0, 0, 0));
    EXPECT_FALSE(Frame->Transparent());
    EXPECT_EQ(At<TGIFGraphicControlExtension>(1)->Delay(), 7);
  }
}

// The frame's flag follows SetTransparent on its linked extension; on deletion a transparent
// extension clears the flag and the link, while an opaque one leaves a flag set on the frame
// directly.
TEST_F(GraphicControl, TransparencyFollowsTheFrame) {
  LoadExtensions(Gce(0x01, 0, 3));
  EXPECT_TRUE(Frame->Transparent());
  auto* Gc = At<TGIFGraphicControlExtension>(0);
  Gc->SetTransparent(false);
  EXPECT_FALSE(Frame->Transparent());
  Gc->SetTransparent(true);
  EXPECT_TRUE(Frame->Transparent());
  List().Delete(0);  // a transparent one takes the frame's flag with it
  EXPECT_FALSE(Frame->Transparent());
  EXPECT_EQ(Frame->GraphicControlExtension(), nullptr);

  LoadExtensions(Gce(0x00, 0, 3));
  Frame->SetTransparent(true);
  List().Delete(0);  // an opaque one leaves the flag alone
  EXPECT_TRUE(Frame->Transparent());
}

// The frame links to the first graphic control block only; deleting the second leaves that link,
// and deleting the first clears it rather than passing it on.
TEST_F(GraphicControl, TheFirstOfTwoIsTheFramesAndEachUnlinksOnlyItself) {
  LoadExtensions(Concat({Gce(0x04, 5, 0), Gce(0x08, 6, 0), Bytes{','}}));
  ASSERT_EQ(List().Count(), 2);
  auto* First = At<TGIFGraphicControlExtension>(0);
  EXPECT_EQ(First->Delay(), 5);
  EXPECT_EQ(At<TGIFGraphicControlExtension>(1)->Delay(), 6);
  EXPECT_EQ(Frame->GraphicControlExtension(), First);
  EXPECT_EQ(WrittenList(), Concat({Gce(0x04, 5, 0), Gce(0x08, 6, 0)}));
  List().Delete(1);
  EXPECT_EQ(Frame->GraphicControlExtension(), First);
  List().Delete(0);
  EXPECT_EQ(Frame->GraphicControlExtension(), nullptr);
}

// The body stops after flags 0x09 and the delay's low byte: bit 0 asks for transparency and bits 2
// to 4 hold 2 (fdBackground), yet only the disposal and delay are kept, and the frame is still
// linked.
TEST_F(GraphicControl, ShortBodyWarnsAndKeepsWhatCame) {
  LoadExtensions({'!', 0xF9, 4, 0x09, 0x20});
  EXPECT_EQ(Log.Messages(), std::vector<std::string>{"Premature end of data"});
  ASSERT_EQ(List().Count(), 1);
  auto* Gc = At<TGIFGraphicControlExtension>(0);
  EXPECT_EQ(Gc->Delay(), 0x20);
  EXPECT_EQ(Gc->Disposal(), fdBackground);
  EXPECT_FALSE(Frame->Transparent());  // not taken from a short body
  EXPECT_EQ(Frame->GraphicControlExtension(), Gc);
}

// The index is checked against the frame's local table when it has entries, else the global one,
// and with neither any index is kept; an index past the table's end is stored as 0 with a warning
// sent by the extension, as for 2 with two global colours and 4 with four local ones.
TEST_F(GraphicControl, TransparentIndexIsCheckedAgainstTheActiveTable) {
  TGIFGraphicControlExtension Gc(Frame.get());
  Gc.SetTransparentColor(200);  // no table at all: anything goes
  EXPECT_EQ(Gc.TransparentColor(), 200);
  Image.GetGlobalColorMap()->Add(0x000000);
  Image.GetGlobalColorMap()->Add(0xFFFFFF);
  Gc.SetTransparentColor(1);
  EXPECT_EQ(Gc.TransparentColor(), 1);
  Gc.SetTransparentColor(2);
  EXPECT_EQ(Gc.TransparentColor(), 0);
  for (int I = 0; I < 4; ++I) Frame->ColorMap()->Add(I);  // the local table rules
  Gc.SetTransparentColor(3);
  EXPECT_EQ(Gc.TransparentColor(), 3);
  Gc.SetTransparentColor(4);
  EXPECT_EQ(Gc.TransparentColor(), 0);
  ASSERT_EQ(Log.Items.size(), 2u);
  for (const Warning& W : Log.Items) {
    EXPECT_EQ(W.Message, "Invalid color index");
    EXPECT_EQ(W.Severity, sevWarning);
    EXPECT_EQ(W.Sender, &Gc);
  }
}

// A second extension made for an already linked frame does not take the link, and its destruction
// leaves the first one linked; one made with no frame has no table to check, so index 255 is kept
// and written.
TEST_F(GraphicControl, MadeForAFrameWithOneAlreadyStaysUnlinked) {
  TGIFGraphicControlExtension First(Frame.get());
  {
    TGIFGraphicControlExtension Second(Frame.get());
    EXPECT_EQ(Frame->GraphicControlExtension(), &First);
  }
  EXPECT_EQ(Frame->GraphicControlExtension(), &First);
  TGIFGraphicControlExtension Alone(nullptr);
  Alone.SetTransparent(true);
  Alone.SetTransparentColor(255);
  EXPECT_EQ(Written(Alone), Gce(0x01, 0, 255));
}
