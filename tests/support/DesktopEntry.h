// Reading a desktop entry's text in the tests.
#pragma once

#include <string>

namespace testsupport {

// The value of Key's line, or "<none>" when the text has no such line.
inline std::string EntryLine(const std::string& Text, const std::string& Key) {
  const size_t At = Text.find("\n" + Key + "=");
  if (At == std::string::npos) return "<none>";
  const size_t Begin = At + Key.size() + 2;
  return Text.substr(Begin, Text.find('\n', Begin) - Begin);
}

}  // namespace testsupport
