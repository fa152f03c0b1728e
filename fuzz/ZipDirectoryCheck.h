// What reading arbitrary bytes as a zip archive's directory must give, shared by the
// fuzz harness and the test that replays the inputs it once failed on: either one of
// the library's exceptions, or a directory whose entries can be listed, sorted and
// selected. Both incomplete-archive modes are tried; volume requests get the same file.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "install/zip/ZipReader.h"
#include "platform/base/Strings.h"

namespace fuzzcheck {

inline std::string CheckZipDirectory(const uint8_t* Data, size_t Size) {
  // The bytes live in a file in memory that no folder lists, opened by its /proc name:
  // a run leaves nothing behind, however it ends.
  static const int Handle = ::memfd_create("zipdirfuzz", MFD_CLOEXEC);
  static const std::string Name = "/proc/self/fd/" + std::to_string(Handle);
  if (::ftruncate(Handle, 0) != 0 || ::pwrite(Handle, Data, Size, 0) != static_cast<ssize_t>(Size))
    return "cannot hold the input in memory";
  for (const zip::TIncompleteZipMode Mode : {zip::izAssumeMulti, zip::izAssumeBad}) {
    try {
      zip::TZipReader Reader;
      Reader.SetIncompleteZipMode(Mode);
      Reader.OnGetNextDisk = [](base::TObject*, int, std::string& FName) { FName = Name; };
      Reader.SetZipName(Name);
      Reader.OpenZip();
      std::string Names;
      for (int I = 0; I < Reader.Count(); ++I) {
        Names += Reader.Filename(I);
        Names += Reader.FileComment(I);
        Reader.DateTime(I);
      }
      Reader.ZipComment();
      for (const zip::TZipSortMode Sort : {zip::ByName, zip::ByDate, zip::ByRate, zip::ByNone}) {
        Reader.Sort(Sort);
        if (Reader.Count() > 0) Reader.Entries(Reader.Count() - 1);
      }
      base::TStringList Patterns{"*.txt", "d*/[a-c]?*", "*"};
      Reader.SetFilesList(Patterns);
      Reader.SetRecreateDirs(true);
      if (Reader.SelectEntries() > Reader.Count()) return "more entries selected than held";
      // Reading it again keeps the directory held.
      const int Count = Reader.Count();
      Reader.OpenZip();
      if (Reader.Count() != Count) return "the same archive read twice gave another directory";
      Reader.CloseZip();
    } catch (const base::Exception&) {
    } catch (const std::exception& E) {
      return std::string("unexpected exception: ") + E.what();
    }
  }
  return "";
}

}  // namespace fuzzcheck
