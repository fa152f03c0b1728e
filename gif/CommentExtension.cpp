/*
 * Turns the comment extension's sub-blocks into lines of text and back. LoadFromStream keeps the
 * blocks as read, the lines derived from them and the line break in use. Blocks returns the read
 * blocks while Text still holds those lines, and otherwise rebuilds blocks from the current lines.
 * Data, HasData and WriteBody all depend on Blocks.
 */
#include "gif/CommentExtension.h"

#include "gif/SubBlocks.h"

namespace gif {

const TGIFExtensionClass& TGIFCommentExtension::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFCommentExtension", &CreateExtension<TGIFCommentExtension>};
  return Descriptor;
}

std::vector<std::string> TGIFCommentExtension::Blocks() const {
  std::vector<std::string> Lines;
  for (int I = 0; I < FText.Count(); ++I) Lines.push_back(FText.Strings(I));
  // Unchanged text writes back the exact bytes read, including zero bytes and block lengths.
  if (Lines == FReadLines) return FReadBlocks;
  std::string Data;
  for (size_t I = 0; I < Lines.size(); ++I) Data += (I > 0 ? FBreak : std::string()) + Lines[I];
  std::vector<std::string> Result;
  // For example, 300 bytes give blocks of 255 and 45. Text of no bytes gives no blocks, which
  // leaves HasData false.
  for (size_t Start = 0; Start < Data.size(); Start += MaxBlockSize) Result.push_back(Data.substr(Start, MaxBlockSize));
  return Result;
}

std::string TGIFCommentExtension::Data() const {
  std::string Result;
  for (const std::string& Block : Blocks()) Result += Block.substr(0, Block.find('\0'));
  return Result;
}

bool TGIFCommentExtension::HasData() const { return !Blocks().empty(); }

void TGIFCommentExtension::WriteBody(base::TStream& Stream) {
  TGIFWriter Writer(Stream);
  for (const std::string& Block : Blocks()) Writer.WriteBlock(Block);
  Writer.End();
}

void TGIFCommentExtension::LoadFromStream(base::TStream& Stream) {
  TGIFExtension::LoadFromStream(Stream);
  FReadBlocks.clear();
  FReadLines.clear();
  FBreak = "\n";
  ReadSubBlocks(Stream,
                [this](std::span<const uint8_t> Block) { FReadBlocks.emplace_back(Block.begin(), Block.end()); });
  std::vector<std::string> Texts;
  std::string Data;
  for (const std::string& Read : FReadBlocks) {
    Texts.push_back(Read.substr(0, Read.find('\0')));
    Data += Texts.back();
  }
  const size_t FirstBreak = Data.find('\n');
  if (FirstBreak != std::string::npos) {
    if (FirstBreak > 0 && Data[FirstBreak - 1] == '\r') FBreak = "\r\n";
    size_t Start = 0;
    // The text after the last LF is a line too, so "a\n" gives "a" and "".
    for (size_t End; (End = Data.find('\n', Start)) != std::string::npos; Start = End + 1)
      FReadLines.push_back(Data.substr(Start, End - (End > Start && Data[End - 1] == '\r' ? 1 : 0) - Start));
    FReadLines.push_back(Data.substr(Start));
  } else {
    std::string Line;
    for (size_t I = 0; I < Texts.size(); ++I) {
      Line += Texts[I];
      // Uses the length as read, before the cut at a zero byte. Blocks of 255, 255 and 10 bytes
      // give one line, while blocks of 5 and 7 give two.
      if (FReadBlocks[I].size() < MaxBlockSize || I + 1 == Texts.size()) {
        FReadLines.push_back(Line);
        Line.clear();
      }
    }
  }
  FText.Clear();
  for (const std::string& Line : FReadLines) FText.Add(Line);
}

}  // namespace gif
