#include "tools/ZipTool.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "install/zip/ZipUtil.h"
#include "platform/base/Format.h"

namespace ziptool {

namespace {

std::string StemOf(const std::string& Archive) {
  const size_t Dot = Archive.rfind('.');
  const size_t Slash = Archive.rfind('/');
  return Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash) ? Archive : Archive.substr(0, Dot);
}

}  // namespace

void Report(const std::string& Message) { std::fprintf(stderr, "ziptool: %s\n", Message.c_str()); }

void OpenArchive(zip::TZipReader& Reader, const std::string& Archive) {
  const std::string Stem = StemOf(Archive);
  std::string Name = Archive;
  if (!zip::FileExists(Archive)) {
    for (int N = 999; N >= 1; --N) {
      const std::string Block = base::Format("%s.%03d", Stem.c_str(), N);
      if (zip::FileExists(Block)) {
        Name = Block;
        break;
      }
    }
  }
  struct TAsked {
    int Disk = 0;
    int Tries = 0;
    std::string Given;
  };
  auto Asked = std::make_shared<TAsked>();
  zip::TZipReader* Asker = &Reader;
  Reader.OnGetNextDisk = [Stem, Archive, Asked, Asker](base::TObject*, int Disk, std::string& FName) {
    // The same disk again after an answer that named no file: the next candidate. A
    // new request (even for a disk asked for before) starts with the first.
    const bool Repeated = Disk == Asked->Disk && !zip::FileExists(Asked->Given);
    Asked->Tries = Repeated ? Asked->Tries + 1 : 0;
    Asked->Disk = Disk;
    const std::string Block = base::Format("%s.%03d", Stem.c_str(), Disk);
    const std::string Split = base::Format("%s.z%02d", Stem.c_str(), Disk);
    std::vector<std::string> Candidates = {Block, Split};
    // The archive named is the last volume, or the only one when no other volume of
    // its stem exists.
    const bool Alone = !zip::FileExists(Stem + ".001") && !zip::FileExists(Stem + ".z01");
    if (Disk == Asker->Volumes() || Alone) Candidates.push_back(Archive);
    if (Asked->Tries >= static_cast<int>(Candidates.size()))
      throw zip::EFatalUnzipError("the archive asks for disk " + std::to_string(Disk) + ", and neither " + Split +
                                  " nor " + Block + " exists");
    FName = Asked->Given = Candidates[static_cast<size_t>(Asked->Tries)];
  };
  Reader.SetZipName(Name);
  Reader.OpenZip();
}

int Guarded(const std::string& Archive, const std::function<int()>& Body) {
  try {
    return Body();
  } catch (const std::exception& E) {
    Report(Archive + ": " + E.what());
  } catch (...) {
    Report(Archive + ": unexpected failure");
  }
  return ExitRefused;
}

}  // namespace ziptool
