// A tool's exit status counts its standard output: a run whose report went to a full
// disk or a closed pipe did not succeed, whatever it did besides.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

// Status once standard output is written out; else the reason on standard error and 1
// (or Status, when that already says the run failed).
inline int WithOutputWritten(int Status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_invocation_short_name, std::strerror(errno));
  return Status == 0 ? 1 : Status;
}

}  // namespace tools
