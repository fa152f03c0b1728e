// Arbitrary bytes extracted as a zip archive, with a password set, into a fresh folder
// each run that is the root of the file system while the extraction runs: nothing may
// be created or changed outside the destination, no link may be followed, and a refusal
// must be one of the library's exceptions (fuzz/ZipExtractCheck.h). Hangs are caught by
// libFuzzer's -timeout.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/ZipExtractCheck.h"

// libFuzzer may write a finding while an extraction runs, when the run folder is the
// root: its artifact paths are made absolute here, before it reads its flags, and their
// folder stays reachable from the run folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  namespace fs = std::filesystem;
  static std::vector<std::string> Args((*argv), (*argv) + *argc);
  static std::vector<char*> Pointers;
  const std::string PrefixFlag = "-artifact_prefix=";
  const std::string ExactFlag = "-exact_artifact_path=";
  fs::path Kept = fs::current_path();
  bool Prefixed = false;
  for (std::string& Arg : Args) {
    for (const std::string& Flag : {PrefixFlag, ExactFlag}) {
      if (Arg.rfind(Flag, 0) != 0) continue;
      // A prefix may end in a folder or in the start of a file name.
      const std::string Given = Arg.substr(Flag.size());
      const fs::path Absolute = fs::absolute(Given.empty() ? "./" : Given);
      Arg = Flag + Absolute.string();
      if (Flag == PrefixFlag) Prefixed = true;
      Kept = Absolute.parent_path().lexically_normal();
      if (!Kept.has_filename()) Kept = Kept.parent_path();
    }
  }
  if (!Prefixed) Args.push_back(PrefixFlag + (Kept / "").string());
  for (std::string& Arg : Args) Pointers.push_back(Arg.data());
  Pointers.push_back(nullptr);
  *argc = static_cast<int>(Args.size());
  *argv = Pointers.data();
  const std::string& Failure = fuzzcheck::zipextract::Confinement(Kept).Failure;
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Failure = fuzzcheck::CheckZipExtract(Data, Size);
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
