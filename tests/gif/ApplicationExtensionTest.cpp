/*
 * Tests reading and writing GIF application extension blocks. The NETSCAPE and ANIMEXTS loop block
 * loads as TGIFAppExtNSLoop; any other identifier, or an unusual header size, loads as
 * TGIFUnknownAppExtension. Fixture helpers feed bytes through LoadExtensions or LoadError, read
 * results through At, and serialise a block with Written, so each test compares the bytes read
 * with the bytes written back. Failed loads must leave the extension list empty, and the checks of
 * Log.Items show that the accepted cases log nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ExtensionTestSupport.h"
#include "gif/AppExtNSLoop.h"

using namespace gif;
using namespace giftest;

namespace {

using ApplicationBlock = ExtensionFixture;
using LoopExtension = ExtensionFixture;

// The default loop block holds one sub-block: size 3, kind 1, loop count 0 little-endian, then the
// zero terminator.
const Bytes NetscapeLoop0 = Concat({AppHeader(11, "NETSCAPE2.0"), Bytes{3, 1, 0, 0, 0}});

}  // namespace

TEST_F(LoopExtension, CreatedAsNetscapeAndWrittenWithTheBufferBlockOnlyWhenSet) {
  TGIFAppExtNSLoop Loop(Frame.get());
  EXPECT_EQ(Loop.Identifier(), "NETSCAPE");
  EXPECT_EQ(Loop.Authentication(), "2.0");
  EXPECT_EQ(Loop.RequiredVersion(), ver89a);
  EXPECT_EQ(Written(Loop), NetscapeLoop0);
  Loop.SetLoops(0x0201);
  Loop.SetBufferingSize(0x04030201);
  // The loop sub-block is written first, then the buffering sub-block: size 5, kind 2, four bytes
  // little-endian.
  EXPECT_EQ(Written(Loop), Concat({AppHeader(11, "NETSCAPE2.0"), Bytes{3, 1, 1, 2, 5, 2, 1, 2, 3, 4, 0}}));
}

TEST_F(LoopExtension, BothIdentifiersLoadAndAreWrittenBackAsTheyWereRead) {
  for (const std::string Ident : {"NETSCAPE2.0", "ANIMEXTS1.0"}) {
    List().Clear();
    // The trailing ',' lies past the block's zero terminator and is not part of the rewritten
    // bytes.
    LoadExtensions(Concat({AppHeader(11, Ident), Bytes{3, 1, 5, 0, 0, ','}}));
    auto* Loop = At<TGIFAppExtNSLoop>(0);
    ASSERT_NE(Loop, nullptr) << Ident;
    EXPECT_EQ(Loop->Loops(), 5) << Ident;
    // The 11 header bytes split into an 8-byte identifier and a 3-byte authentication.
    EXPECT_EQ(Loop->Identifier() + Loop->Authentication(), Ident);
    EXPECT_EQ(Written(*Loop), Concat({AppHeader(11, Ident), Bytes{3, 1, 5, 0, 0}})) << Ident;
  }
}

TEST_F(LoopExtension, SubBlocksByTheLowThreeBitsOfTheirKind) {
  const struct {
    const char* Name;
    Bytes Data;
    uint16_t Loops;
    uint32_t BufferingSize;
    // An empty Error string means the load must succeed.
    const char* Error;
  } Cases[] = {
      {"loops", {3, 1, 0x34, 0x12, 0}, 0x1234, 0, ""},
      {"kind 9 is a loop count", {3, 9, 7, 0, 0}, 7, 0, ""},
      {"buffering size", {5, 2, 1, 0, 0, 0x80, 0}, 0, 0x80000001, ""},
      {"kind 10 is a buffering size", {5, 10, 9, 0, 0, 0, 0}, 0, 9, ""},
      {"longer sub-blocks are passed over", {6, 1, 2, 0, 0xEE, 0xEE, 0xEE, 7, 2, 3, 0, 0, 0, 1, 1, 0}, 2, 3, ""},
      {"other kinds are passed over", {4, 3, 8, 8, 8, 1, 0, 3, 1, 4, 0, 0}, 4, 0, ""},
      {"the last of two loop counts", {3, 1, 1, 0, 3, 1, 2, 0, 0}, 2, 0, ""},
      {"no sub-blocks", {0}, 0, 0, ""},
      {"end where a size byte belongs", {3, 1, 6, 0}, 6, 0, ""},
      {"loop sub-block too short", {2, 1, 6, 0}, 0, 0, "Invalid GIF data"},
      {"buffering sub-block too short", {4, 2, 1, 2, 3, 0}, 0, 0, "Invalid GIF data"},
      {"too short for its kind before the end of the data", {2, 1}, 0, 0, "Invalid GIF data"},
      {"end inside a loop count", {3, 1, 6}, 0, 0, "Premature end of data"},
      {"end before the kind", {3}, 0, 0, "Premature end of data"},
      {"end inside a passed-over part", {5, 1, 6, 0, 1}, 0, 0, "Premature end of data"},
  };
  for (const auto& C : Cases) {
    List().Clear();
    const Bytes Data = Concat({AppHeader(11, "NETSCAPE2.0"), C.Data});
    EXPECT_EQ(LoadError(Data), C.Error) << C.Name;
    // A non-empty error leaves no half-read block in the list.
    if (*C.Error != 0) {
      EXPECT_EQ(List().Count(), 0) << C.Name;
      continue;
    }
    auto* Loop = At<TGIFAppExtNSLoop>(0);
    ASSERT_NE(Loop, nullptr) << C.Name;
    EXPECT_EQ(Loop->Loops(), C.Loops) << C.Name;
    EXPECT_EQ(Loop->BufferingSize(), C.BufferingSize) << C.Name;
  }
  EXPECT_TRUE(Log.Items.empty());
}

TEST_F(LoopExtension, WrittenWithTheSubBlocksItWasReadWith) {
  const Bytes Buffering = {5, 2, 0, 0x10, 0, 0};
  const struct {
    const char* Name;
    Bytes Data;
    Bytes Rewritten;  // after the header; none when the block is left out
  } Cases[] = {
      {"a loop count", {3, 1, 5, 0, 0}, {3, 1, 5, 0, 0}},
      {"a buffering size alone plays once", Concat({Buffering, Bytes{0}}), Concat({Buffering, Bytes{0}})},
      {"both", Concat({Buffering, Bytes{3, 1, 2, 0, 0}}), Concat({Bytes{3, 1, 2, 0}, Buffering, Bytes{0}})},
      {"neither: no data to write", {0}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    List().Clear();
    LoadExtensions(Concat({AppHeader(11, "NETSCAPE2.0"), C.Data}));
    auto* Loop = At<TGIFAppExtNSLoop>(0);
    ASSERT_NE(Loop, nullptr);
    EXPECT_EQ(Written(*Loop), C.Rewritten.empty() ? Bytes{} : Concat({AppHeader(11, "NETSCAPE2.0"), C.Rewritten}));
  }
  // Setting a count gives the block its loop sub-block.
  At<TGIFAppExtNSLoop>(0)->SetLoops(3);
  EXPECT_EQ(Written(*At<TGIFAppExtNSLoop>(0)), Concat({AppHeader(11, "NETSCAPE2.0"), Bytes{3, 1, 3, 0, 0}}));
}

TEST(LoopExtensionFile, ABlockWithOnlyABufferingSizeIsSavedAsItWasRead) {
  const Bytes File = ReadTestData("netscape-buffering-only.gif");
  // The buffering size here is 0x1000, with no loop sub-block.
  const Bytes Block = Concat({AppHeader(11, "NETSCAPE2.0"), Bytes{5, 2, 0, 0x10, 0, 0, 0}});
  ASSERT_NE(std::search(File.begin(), File.end(), Block.begin(), Block.end()), File.end());
  TGIFImage Image;
  auto In = StreamOf(File);
  Image.LoadFromStream(In);
  base::TMemoryStream Out;
  Image.SaveToStream(Out);
  const Bytes Saved = Out.Bytes();
  const auto Found = std::search(Saved.begin(), Saved.end(), Block.begin(), Block.end());
  ASSERT_NE(Found, Saved.end());
  const Bytes Ident = Text("NETSCAPE2.0");
  const auto After = Found + static_cast<std::ptrdiff_t>(Block.size());
  // A second NETSCAPE2.0 after the saved block would mean a loop block had been added alongside
  // the one read.
  EXPECT_EQ(std::search(After, Saved.end(), Ident.begin(), Ident.end()), Saved.end()) << "one loop block";
}

TEST_F(ApplicationBlock, UnknownIdentifierIsWrittenBackByteForByte) {
  const Bytes Data =
      Concat({AppHeader(11, "XMP DataXMP"), Bytes{3, 'a', 0, 'c', 1, 0xFF, 255}, Bytes(255, 0x5A), Bytes{0}});
  LoadExtensions(Concat({Data, Bytes{';'}}));
  auto* App = At<TGIFUnknownAppExtension>(0);
  ASSERT_NE(App, nullptr);
  EXPECT_EQ(App->Identifier(), "XMP Data");
  EXPECT_EQ(App->Authentication(), "XMP");
  ASSERT_EQ(App->Blocks().size(), 3u);
  EXPECT_EQ(App->Blocks()[0]->Size(), 3);
  EXPECT_EQ(App->Blocks()[0]->Data()[2], 'c');
  EXPECT_EQ(App->Blocks()[2]->Size(), 255);
  EXPECT_EQ(Written(*App), Data);
}

TEST_F(ApplicationBlock, DataThatLooksLikeARegisteredHeaderStaysData) {
  // An 11-byte data sub-block spelling NETSCAPE2.0 is not taken for a header.
  const Bytes Data = Concat({AppHeader(11, "ACME0001abc"), Bytes{11}, Text("NETSCAPE2.0"), Bytes{0}});
  LoadExtensions(Data);
  auto* App = At<TGIFUnknownAppExtension>(0);
  ASSERT_NE(App, nullptr);
  EXPECT_EQ(Written(*App), Data);
}

TEST_F(ApplicationBlock, HeaderSizes) {
  const struct {
    const char* Name;
    Bytes Data;
    const char* Error;
    const char* Identifier;
    const char* Authentication;
    Bytes Rewritten;
  } Cases[] = {
      {"size 10 ends the authentication with a zero byte", Concat({AppHeader(10, "ABCDEFGHxy"), Bytes{1, 7, 0}}), "",
       "ABCDEFGH", "xy", Concat({AppHeader(11, "ABCDEFGHxy"), Bytes{0, 1, 7, 0}})},
      {"size 12 is an unknown block written back with its extra byte",
       Concat({AppHeader(12, "NETSCAPE2.0"), Bytes{'!', 3, 1, 5, 0, 0}}), "", "NETSCAPE", "2.0",
       Concat({AppHeader(12, "NETSCAPE2.0"), Bytes{'!', 3, 1, 5, 0, 0}})},
      {"size 255", Concat({AppHeader(255, "ABCDEFGH1.0"), Bytes(244, 0x11), Bytes{1, 9, 0}}), "", "ABCDEFGH", "1.0",
       Concat({AppHeader(255, "ABCDEFGH1.0"), Bytes(244, 0x11), Bytes{1, 9, 0}})},
      {"size 9", Concat({AppHeader(9, "ABCDEFGH1"), Bytes{0}}), "Unsupported Application Extension block size", "",
       "", {}},
      {"size 0", {'!', 0xFF, 0, 0}, "Unsupported Application Extension block size", "", "", {}},
      {"size 11 cut short", AppHeader(11, "ABCDEFGH"), "Premature end of data", "", "", {}},
      {"size 12 cut short", AppHeader(12, "ABCDEFGH"), "Premature end of data", "", "", {}},
      {"size 12 without its extra byte", AppHeader(12, "ABCDEFGH1.0"), "Premature end of data", "", "", {}},
      {"data block cut short", Concat({AppHeader(11, "ABCDEFGH1.0"), Bytes{4, 1, 2}}), "Premature end of data", "",
       "", {}},
  };
  for (const auto& C : Cases) {
    List().Clear();
    EXPECT_EQ(LoadError(C.Data), C.Error) << C.Name;
    if (*C.Error != 0) {
      EXPECT_EQ(List().Count(), 0) << C.Name;
      continue;
    }
    auto* App = At<TGIFUnknownAppExtension>(0);
    ASSERT_NE(App, nullptr) << C.Name;
    EXPECT_EQ(App->Identifier(), C.Identifier) << C.Name;
    EXPECT_EQ(App->Authentication(), C.Authentication) << C.Name;
    EXPECT_EQ(Written(*App), C.Rewritten) << C.Name;
    // What is written reads back as the same kind of block.
    List().Clear();
    // Reading the rewritten bytes again must succeed as an unknown block too.
    LoadExtensions(C.Rewritten);
    EXPECT_NE(At<TGIFUnknownAppExtension>(0), nullptr) << C.Name;
  }
}

TEST_F(ApplicationBlock, UnknownDataEndsQuietlyWhereASizeByteBelongs) {
  // Data ending after a complete sub-block, where the next size byte would be, is accepted with
  // one block and no log entry.
  LoadExtensions(Concat({AppHeader(11, "ABCDEFGH1.0"), Bytes{2, 1, 2}}));
  auto* App = At<TGIFUnknownAppExtension>(0);
  ASSERT_NE(App, nullptr);
  EXPECT_EQ(App->Blocks().size(), 1u);
  EXPECT_TRUE(Log.Items.empty());
}

TEST_F(ApplicationBlock, IdentifierTextsAreCutToTheirFields) {
  TGIFUnknownAppExtension App(Frame.get());
  App.SetIdentifier("LONGERTHANEIGHT");
  App.SetAuthentication("1.0.1");
  EXPECT_EQ(App.Identifier(), "LONGERTH");
  EXPECT_EQ(App.Authentication(), "1.0");
  App.SetIdentifier("AB");
  App.Blocks().push_back(std::make_unique<TGIFBlock>(2));
  // The identifier is padded with zero bytes to 8. A TGIFBlock of size 2 is written as its size
  // and two zero bytes, then the terminator.
  EXPECT_EQ(Written(App), Concat({Bytes{'!', 0xFF, 11, 'A', 'B', 0, 0, 0, 0, 0, 0}, Text("1.0"), Bytes{2, 0, 0, 0}}));
}
