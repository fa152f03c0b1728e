// What every tool's main does around its own work: it answers a request for its
// usage, removes its temporary files when a signal ends it, and counts its standard
// output in its exit status (a run whose report went to a full disk or a closed pipe
// did not succeed, whatever it did besides).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/base/TempFiles.h"

namespace tools {

// When the command line asks for the usage (its first argument is --help or -h), prints
// Text on standard output and returns true; the tool then ends with status 0.
inline bool AnswerUsageRequest(int argc, char** argv, const std::string& Text) {
  if (argc < 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0)) return false;
  std::fputs(Text.c_str(), stdout);
  return true;
}

// Status once standard output is written out; else the reason on standard error and 1
// (or Status, when that already says the run failed).
inline int WithOutputWritten(int Status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_invocation_short_name, std::strerror(errno));
  return Status == 0 ? 1 : Status;
}

// A tool's main: Run(argc, argv) does the tool's own work and gives its status.
template <class TRun>
int ToolMain(int argc, char** argv, const std::string& Usage, TRun Run) {
  if (AnswerUsageRequest(argc, argv, Usage)) return WithOutputWritten(0);
  base::RemoveTempFilesOnSignal();
  return WithOutputWritten(Run(argc, argv));
}

// The work of a tool whose one argument names the file Write makes: status 2 and the
// usage without it, 1 and the reason when Write fails.
template <class TWrite>
int WriteOneFile(int argc, char** argv, const std::string& Usage, TWrite Write) {
  if (argc != 2) {
    std::fputs(Usage.c_str(), stderr);
    return 2;
  }
  try {
    Write(argv[1]);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Error.what());
    return 1;
  }
  return 0;
}

}  // namespace tools
