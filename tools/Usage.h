// The request for a tool's usage, answered the same way by every tool.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace tools {

// When the command line asks for the usage (its first argument is --help or -h), prints
// Text on standard output and returns true; the tool then ends with status 0.
inline bool AnswerUsageRequest(int argc, char** argv, const std::string& Text) {
  if (argc < 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0)) return false;
  std::fputs(Text.c_str(), stdout);
  return true;
}

}  // namespace tools
