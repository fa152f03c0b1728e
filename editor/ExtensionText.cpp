/*
 * Turns GIF extension data into text for the extension editor. It builds a hex dump row by row
 * from each data sub-block, and converts comment bytes to and from QString. It picks UTF-8 or
 * Latin-1 by whether the bytes decode cleanly as UTF-8.
 */
#include "editor/ExtensionText.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdio>

#include "gif/ApplicationExtension.h"

namespace editor {

namespace {

// Bytes 32–90 and 97–122 show as themselves; 91–96, below 32 and above 122 show as ".".
bool Printable(uint8_t Byte) { return (Byte >= 32 && Byte <= 90) || (Byte >= 97 && Byte <= 122); }

}  // namespace

std::vector<std::string> HexDump(const gif::TGIFUnknownAppExtension& Extension) {
  std::vector<std::string> Lines;
  int Number = 0;
  for (const auto& Block : Extension.Blocks()) {
    char Header[64];
    // Block numbers run from 0 for each extension, so the first header reads "Block: 00   Size:
    // …".
    std::snprintf(Header, sizeof Header, "Block: %.2d   Size: %.3d bytes", Number++, Block->Size());
    Lines.emplace_back(Header);
    Lines.emplace_back(65, '-');
    // The leading space parts the 48 hex columns from the characters.
    std::string Hex, Characters = " ";
    for (int I = 0; I < Block->Size(); ++I) {
      char Pair[4];
      std::snprintf(Pair, sizeof Pair, "%02X ", Block->Data()[I]);
      Hex += Pair;
      Characters += Printable(Block->Data()[I]) ? static_cast<char>(Block->Data()[I]) : '.';
      // After each 16th byte (I = 15, 31, …) a full row of 16 pairs, 48 columns, is flushed.
      if (I % 16 == 15) {
        Lines.push_back(Hex + Characters);
        Hex.clear();
        Characters = " ";
      }
    }
    // A short last row, e.g. 5 bytes = 15 columns, gets 33 spaces so its characters line up with
    // full rows.
    if (!Hex.empty()) Lines.push_back(Hex + std::string(48 - Hex.size(), ' ') + Characters);
    Lines.emplace_back();
  }
  return Lines;
}

bool Latin1Comment(const std::string& Bytes) {
  QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder runs when its result becomes a string.
  const QString Decoded = Decoder(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
  // True means the bytes are not valid UTF-8; an empty comment decodes without error and counts as
  // UTF-8.
  return Decoder.hasError();
}

QString CommentText(const std::string& Bytes, bool Latin1) {
  const auto Size = static_cast<qsizetype>(Bytes.size());
  return Latin1 ? QString::fromLatin1(Bytes.data(), Size) : QString::fromUtf8(Bytes.data(), Size);
}

std::string CommentBytes(const QString& Text, bool Latin1) {
  // Each UTF-16 unit must be at most 0xFF; a single character above that sends the whole text out
  // as UTF-8.
  const bool Fits = std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() <= 0xFF; });
  return (Latin1 && Fits ? Text.toLatin1() : Text.toUtf8()).toStdString();
}

}  // namespace editor
