// Runs a shell command for the tests that drive the tools and the peers.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/Files.h"

namespace testsupport {

struct TRun {
  int Status = -1;  // the exit status, -1 when the command did not exit by itself
  std::string Out;  // what it wrote on standard output
  std::string Err;  // what it wrote on standard error, when that went to a file
};

inline TRun Shell(const std::string& Command) {
  TRun Result;
  FILE* Pipe = ::popen(Command.c_str(), "r");
  if (Pipe == nullptr) return Result;
  char Buffer[4096];
  for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Result.Out.append(Buffer, N);
  const int Status = ::pclose(Pipe);
  Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Result;
}

// Standard error goes to ErrFile and is read back from there.
inline TRun Shell(const std::string& Command, const std::filesystem::path& ErrFile) {
  TRun Result = Shell(Command + " 2>'" + ErrFile.string() + "'");
  Result.Err = ReadText(ErrFile);
  return Result;
}

}  // namespace testsupport
