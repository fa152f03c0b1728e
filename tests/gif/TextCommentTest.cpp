/*
 * Tests the comment, plain text and application extensions through a fixture that loads extension
 * bytes into a frame's list and writes them back. For comments, the tests check how sub-blocks
 * become lines, that unchanged data is written byte for byte, that edited text is cut again into
 * 255-byte sub-blocks, and how short data is handled. For plain text blocks, they check the
 * twelve-byte grid block and the size byte in front of it. The last test checks that blocks with
 * no data are dropped when written but kept by a copy of the frame.
 */
#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"
#include "gif/ApplicationExtension.h"
#include "gif/CommentExtension.h"
#include "gif/GraphicControlExtension.h"
#include "gif/TextExtension.h"

using namespace gif;
using namespace giftest;

namespace {

using CommentExtension = ExtensionFixture;
using TextExtension = ExtensionFixture;

// A comment block of the given sub-blocks.
Bytes CommentBlock(const std::vector<std::string>& SubBlocks) {
  // The introducer and label come first, then each string behind its size byte, then the
  // terminator. Each string must be at most 255 bytes, because its size is cast to one byte.
  Bytes Result = {'!', 0xFE};
  for (const std::string& Block : SubBlocks) Result = Concat({Result, Bytes{static_cast<uint8_t>(Block.size())}, Text(Block)});
  return Concat({Result, Bytes{0}});
}

// Copies the lines into a vector so that whole lists compare in one EXPECT_EQ.
std::vector<std::string> LinesOf(const base::TStrings& Lines) {
  std::vector<std::string> Result;
  for (int I = 0; I < Lines.Count(); ++I) Result.push_back(Lines.Strings(I));
  return Result;
}

}  // namespace

// A line feed always ends a line. Without one, a sub-block shorter than 255 bytes ends a line,
// while a full 255-byte sub-block runs on into the next. A trailing line feed leaves an empty last
// line.
TEST_F(CommentExtension, LinesBreakAtLineFeedsOrElseAtShortSubBlocks) {
  const std::string A255(255, 'a'), B45(45, 'b');
  struct {
    const char* Name;
    std::vector<std::string> SubBlocks;
    std::vector<std::string> Lines;
    std::string Edited;  // what other programs read once " x" ends the last line
  } const Cases[] = {
      {"one sub-block with a line feed", {"alpha\nbeta"}, {"alpha", "beta"}, "alpha\nbeta x"},
      {"one line a sub-block", {"first line", "second line"}, {"first line", "second line"}, "first line\nsecond line x"},
      {"a long line in full sub-blocks", {A255, B45}, {A255 + B45}, A255 + B45 + " x"},
      {"line feeds across sub-blocks", {"al", "pha\nbe", "ta"}, {"alpha", "beta"}, "alpha\nbeta x"},
      {"carriage return and line feed", {"a\r\nb"}, {"a", "b"}, "a\r\nb x"},
      {"a line feed at the end", {"a\n"}, {"a", ""}, "a\n x"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clearing the list makes index 0 this case's comment.
    List().Clear();
    const Bytes Data = CommentBlock(C.SubBlocks);
    LoadExtensions(Data);
    auto* Comment = At<TGIFCommentExtension>(0);
    ASSERT_NE(Comment, nullptr);
    EXPECT_EQ(LinesOf(Comment->Text()), C.Lines);
    // Unchanged, it is written back byte for byte.
    EXPECT_EQ(Written(*Comment), Data);
    // Once edited, Data() joins the lines with the separators they were read with: "\r\n" stays,
    // and a line that ran across sub-blocks gets no separator.
    Comment->Text().SetStrings(Comment->Text().Count() - 1, C.Lines.back() + " x");
    EXPECT_EQ(Comment->Data(), C.Edited);
    std::vector<std::string> Cut;
    // The edited text is cut every 255 bytes. For example, the 300-byte line plus " x" is 302
    // bytes, giving sub-blocks of 255 and 47.
    for (size_t Start = 0; Start < C.Edited.size(); Start += 255) Cut.push_back(C.Edited.substr(Start, 255));
    EXPECT_EQ(Written(*Comment), CommentBlock(Cut));
    // An edit taken back writes what was read.
    Comment->Text().SetStrings(Comment->Text().Count() - 1, C.Lines.back());
    EXPECT_EQ(Written(*Comment), Data);
  }
}

// New lines are joined with "\n" and cut every 255 bytes. In the third case, "a\n" plus 253 x's
// fills the first block, so on reading the 300-byte line continues into the second block.
TEST_F(CommentExtension, WrittenLinesComeBackAsTheyWere) {
  const std::string Long(300, 'x');
  struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> SubBlocks;
  } const Cases[] = {
      {"two lines", {"alpha", "beta"}, {"alpha\nbeta"}},
      {"a long line alone", {Long}, {Long.substr(0, 255), Long.substr(255)}},
      {"a long line among others", {"a", Long, "b"}, {"a\n" + Long.substr(0, 253), Long.substr(253) + "\nb"}},
      {"an empty line between", {"a", "", "b"}, {"a\n\nb"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // This comment is built on the fixture's frame and is never added to the list.
    TGIFCommentExtension Comment(Frame.get());
    for (const std::string& Line : C.Lines) Comment.Text().Add(Line);
    const Bytes Data = Written(Comment);
    EXPECT_EQ(Data, CommentBlock(C.SubBlocks));
    List().Clear();
    LoadExtensions(Data);
    EXPECT_EQ(LinesOf(At<TGIFCommentExtension>(0)->Text()), C.Lines);
  }
}

TEST_F(CommentExtension, EachSubBlockIsALineAndIsWrittenBackAsItWas) {
  // Two sub-blocks without a line feed become two lines, and the bytes 0xC3 0xA9 are kept as they
  // are.
  const Bytes Data = {'!', 0xFE, 2, 'a', 'b', 2, 0xC3, 0xA9, 0};
  LoadExtensions(Data);
  auto* Comment = At<TGIFCommentExtension>(0);
  ASSERT_NE(Comment, nullptr);
  ASSERT_EQ(Comment->Text().Count(), 2);
  EXPECT_EQ(Comment->Text().Strings(0), "ab");
  EXPECT_EQ(Comment->Text().Strings(1), "\xC3\xA9");
  EXPECT_EQ(Comment->RequiredVersion(), ver89a);
  EXPECT_EQ(Written(*Comment), Data);
}

TEST_F(CommentExtension, NewOneIsEmptyAndLongLinesAreSplit) {
  TGIFCommentExtension Comment(Frame.get());
  // A comment with no lines writes no bytes at all.
  EXPECT_EQ(Written(Comment), Bytes{});
  Comment.Text().Add(std::string(300, 'x'));
  // 300 bytes are split into 255 and 45.
  EXPECT_EQ(Written(Comment), Concat({Bytes{'!', 0xFE, 255}, Bytes(255, 'x'), Bytes{45}, Bytes(45, 'x'), Bytes{0}}));
}

TEST_F(CommentExtension, ShortSubBlockFailsAndAMissingTerminatorDoesNot) {
  // The size byte claims 3 bytes but only 2 follow, and the failed comment is not added to the
  // list.
  EXPECT_EQ(LoadError({'!', 0xFE, 3, 'a', 'b'}), "Premature end of data");
  EXPECT_EQ(List().Count(), 0);
  // Without the terminator the comment still loads, with its line.
  EXPECT_EQ(LoadError({'!', 0xFE, 2, 'a', 'b'}), "");
  EXPECT_EQ(At<TGIFCommentExtension>(0)->Text().Strings(0), "ab");
}

TEST_F(TextExtension, HeaderFieldsAndTextReadAndWrittenBack) {
  // The grid block's size byte, 12, is followed by the grid fields, then two text sub-blocks and
  // the terminator.
  const Bytes Data = {'!', 0x01, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 'a', 'b', 'c', 1, 'd', 0};
  LoadExtensions(Data);
  auto* Text = At<TGIFTextExtension>(0);
  ASSERT_NE(Text, nullptr);
  // The first four fields are 16-bit little-endian values, so the bytes 1, 2 give 0x0201. The last
  // four fields are one byte each.
  EXPECT_EQ(Text->GridLeft(), 0x0201);
  EXPECT_EQ(Text->GridTop(), 0x0403);
  EXPECT_EQ(Text->GridWidth(), 0x0605);
  EXPECT_EQ(Text->GridHeight(), 0x0807);
  EXPECT_EQ(Text->CellWidth(), 9);
  EXPECT_EQ(Text->CellHeight(), 10);
  EXPECT_EQ(Text->TextForegroundIndex(), 11);
  EXPECT_EQ(Text->TextBackgroundIndex(), 12);
  // Text() ends every line, the last included, with a line feed.
  EXPECT_EQ(Text->Text().Text(), "abc\nd\n");
  EXPECT_EQ(Written(*Text), Data);
}

TEST_F(TextExtension, NewOneIsWrittenWithATwelveByteGridBlock) {
  TGIFTextExtension Text(Frame.get());
  Text.Text().Add("a");
  // A new block writes its size byte 12 and twelve zero bytes even though no field was set.
  EXPECT_EQ(Written(Text), Concat({Bytes{'!', 0x01, 12}, Bytes(12, 0), Bytes{1, 'a', 0}}));
  EXPECT_EQ(Text.RequiredVersion(), ver89a);
}

// A size byte above 12 skips the extra bytes. A size byte below 12 consumes the block, keeps all
// twelve fields at zero and logs a warning. In every case the text that follows is still read.
TEST_F(TextExtension, TheGridBlockIsReadByItsSizeByte) {
  const Bytes Grid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const struct {
    const char* Name;
    Bytes Block;  // the size byte and the block
    Bytes Fields;  // the twelve bytes written back
    std::vector<std::string> Warnings;
  } Cases[] = {
      {"twelve bytes", Concat({Bytes{12}, Grid}), Grid, {}},
      {"longer: the bytes past twelve are passed over", Concat({Bytes{15}, Grid, Bytes{0xEE, 0xEE, 0xEE}}), Grid, {}},
      {"shorter: the defaults", Bytes{9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Bytes(12, 0), {"Plain text block too short"}},
      {"empty: the defaults", Bytes{0}, Bytes(12, 0), {"Plain text block too short"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    List().Clear();
    Log.Items.clear();
    const Bytes Data = Concat({Bytes{'!', 0x01}, C.Block, Bytes{3, 'a', 'b', 'c', 0, ','}});
    // LoadExtensions returns the position it stopped at, one short of the data's size, so the
    // trailing ',' is left unread.
    EXPECT_EQ(LoadExtensions(Data), static_cast<int64_t>(Data.size()) - 1) << "the run goes on after the text";
    EXPECT_EQ(Log.Messages(), C.Warnings);
    auto* Text = At<TGIFTextExtension>(0);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->Text().Text(), "abc\n");
    EXPECT_EQ(Written(*Text), Concat({Bytes{'!', 0x01, 12}, C.Fields, Bytes{3, 'a', 'b', 'c', 0}}));
  }
  // The size byte says 12 but only 11 bytes follow. The next call has nothing after the label.
  EXPECT_EQ(LoadError(Concat({Bytes{'!', 0x01, 12}, Bytes(11, 0)})), "Premature end of data");
  EXPECT_EQ(LoadError({'!', 0x01}), "Premature end of data");
}

// The list holds seven extensions: index 4 is the application block with an identifier and no
// blocks, and index 5 is the one with a single zero-size block.
TEST_F(CommentExtension, BlocksWithoutDataAreNeverWrittenButCopiesKeepThem) {
  // Comments and texts without a byte of text and application blocks without a byte of
  // data, between two graphic control extensions that are written.
  List().Add(std::make_unique<TGIFGraphicControlExtension>(Frame.get()));
  List().Add(std::make_unique<TGIFCommentExtension>(Frame.get()));
  auto BlankLine = std::make_unique<TGIFCommentExtension>(Frame.get());
  BlankLine->Text().Add("");
  List().Add(std::move(BlankLine));
  List().Add(std::make_unique<TGIFTextExtension>(Frame.get()));
  auto NoBlocks = std::make_unique<TGIFUnknownAppExtension>(Frame.get());
  NoBlocks->SetIdentifier("ANIMORA1");
  List().Add(std::move(NoBlocks));
  auto EmptyBlock = std::make_unique<TGIFUnknownAppExtension>(Frame.get());
  EmptyBlock->Blocks().push_back(std::make_unique<TGIFBlock>(0));
  List().Add(std::move(EmptyBlock));
  List().Add(std::make_unique<TGIFGraphicControlExtension>(Frame.get()));
  const Bytes Control = {'!', 0xF9, 4, 0, 0, 0, 0, 0};
  // Each graphic control block written here is 8 bytes: introducer, label, size 4, four zero bytes
  // and the terminator.
  EXPECT_EQ(WrittenList(), Concat({Control, Control}));

  // A block of no bytes among others is left out, as it would end the data there.
  auto* Mixed = At<TGIFUnknownAppExtension>(5);
  Mixed->Blocks().push_back(std::make_unique<TGIFBlock>(1));
  Mixed->Blocks()[1]->Data()[0] = 'x';
  // The identifier block is written as 11 zero bytes here, and the zero-size block before 'x' is
  // left out.
  EXPECT_EQ(Written(*Mixed), Concat({Bytes{'!', 0xFF, 11}, Bytes(11, 0), Bytes{1, 'x', 0}}));
  // Popping the added block leaves this extension with only its empty block again.
  Mixed->Blocks().pop_back();

  // The frame is given a 1 by 1 picture before it is copied.
  Frame->SetBounds(0, 0, 1, 1);
  Frame->AllocatePixels();
  TGIFSubImage Copy(&Image);
  Copy.Assign(Frame.get());
  // A copy, such as the editor's preview, keeps every block in its place.
  ASSERT_EQ(Copy.Extensions()->Count(), 7);
  EXPECT_NE(dynamic_cast<TGIFCommentExtension*>(Copy.Extensions()->Extensions(1)), nullptr);
  EXPECT_NE(dynamic_cast<TGIFCommentExtension*>(Copy.Extensions()->Extensions(2)), nullptr);
  EXPECT_NE(dynamic_cast<TGIFTextExtension*>(Copy.Extensions()->Extensions(3)), nullptr);
  const auto* App = dynamic_cast<TGIFUnknownAppExtension*>(Copy.Extensions()->Extensions(4));
  ASSERT_NE(App, nullptr);
  EXPECT_EQ(App->Identifier(), "ANIMORA1");
}
