// What extracting arbitrary bytes as a zip archive must give, shared by the fuzz harness
// and the test that replays the inputs it once failed on. Each input is extracted, with
// a password set, into a fresh destination that lies deep inside a run folder of its
// own, beside a folder "outside" and with two links planted in it that lead there. The
// extraction runs with the run folder as the root of the file system (chroot), so a name
// that climbs any number of levels, or is absolute, still lands in the run folder, where
// it is seen. The extraction may refuse anything with one of the library's exceptions,
// but nothing may appear in the run folder outside the destination, nothing may be
// written through a link ("outside" must keep exactly its one file, unchanged) and the
// archive must stay as it was.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <system_error>

#include "install/zip/ZipReader.h"

namespace fuzzcheck {

namespace zipextract {

namespace fs = std::filesystem;

// Climbing out of the destination by fewer levels than this stays among the run
// folder's own entries; climbing further reaches the run folder itself.
inline const fs::path DestinationBelowRun = "a/b/c/d/e/f/g/dest";
inline const std::string TargetText = "must stay as it is\n";
// Declared sizes beyond this are not extracted, so no input fills the disk.
constexpr int64_t MaxExtractedBytes = int64_t{8} << 20;

// How extractions are confined, settled once per process.
struct TConfinement {
  std::string Failure;  // empty when extractions can be confined
  // A folder that must stay reachable from inside the confinement (where the fuzzer
  // writes what it finds); it is mounted at the same path inside the run folder.
  fs::path Kept;
};

inline bool WriteText(const char* Name, const std::string& Text) {
  const int Fd = ::open(Name, O_WRONLY);
  if (Fd < 0) return false;
  const bool Written = ::write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
  return ::close(Fd) == 0 && Written;
}

// chroot needs CAP_SYS_CHROOT, the mount of the kept folder CAP_SYS_ADMIN in a mount
// namespace of the process's own (so it is seen nowhere else). A user other than root
// gets both in a user namespace of its own, which only a process of one thread may enter:
// the fuzz harness settles this before libFuzzer starts its threads.
inline TConfinement Confine(const fs::path& Kept) {
  TConfinement C{"", Kept};
  const int Mounts = Kept.empty() ? 0 : CLONE_NEWNS;
  const uid_t Uid = ::geteuid();
  const gid_t Gid = ::getegid();
  if (Uid != 0 || (Mounts != 0 && ::unshare(Mounts) != 0)) {
    if (::unshare(CLONE_NEWUSER | Mounts) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", std::to_string(Uid) + " " + std::to_string(Uid) + " 1") ||
        !WriteText("/proc/self/gid_map", std::to_string(Gid) + " " + std::to_string(Gid) + " 1")) {
      C.Failure = std::string("cannot confine the extraction (needs root or user namespaces): ") + std::strerror(errno);
      return C;
    }
  }
  if (Mounts != 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    C.Failure = std::string("cannot make the mounts private: ") + std::strerror(errno);
  // The time zone is read now: inside the run folder there is none to read.
  ::tzset();
  return C;
}

// The first call settles the confinement; the fuzz harness makes it with the folder
// libFuzzer writes its findings to.
inline const TConfinement& Confinement(const fs::path& Kept = {}) {
  static const TConfinement C = Confine(Kept);
  return C;
}

// Lets everything below Folder be listed and removed, whatever modes extraction gave.
inline void MakeRemovable(const fs::path& Folder) {
  ::chmod(Folder.c_str(), 0700);
  std::error_code Error;
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    if (It->is_directory(Error) && !It->is_symlink(Error)) MakeRemovable(It->path());
}

inline std::string FileText(const fs::path& Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

// Mode, size and change times: what a write, a chmod or a touch through a name changes.
inline std::string Stamp(const fs::path& Name) {
  struct stat S {};
  if (::lstat(Name.c_str(), &S) != 0) return "gone";
  return std::to_string(S.st_mode) + " " + std::to_string(S.st_size) + " " + std::to_string(S.st_mtim.tv_sec) + "." +
         std::to_string(S.st_mtim.tv_nsec) + " " + std::to_string(S.st_ctim.tv_sec) + "." +
         std::to_string(S.st_ctim.tv_nsec);
}

inline std::map<std::string, std::string> Listing(const fs::path& Folder) {
  std::map<std::string, std::string> Names;
  std::error_code Error;
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    Names[It->path().filename().string()] = Stamp(It->path());
  return Names;
}

// Whether Relative is To or one of the folders that lead to it.
inline bool OnTheWay(const fs::path& Relative, const fs::path& To) {
  return (To.string() + "/").rfind(Relative.string() + "/", 0) == 0;
}

// What lies in the run folder and should not: empty when all is well.
inline std::string Intruders(const fs::path& Run, const fs::path& Kept) {
  const fs::path Destination = Run / DestinationBelowRun;
  std::error_code Error;
  for (fs::recursive_directory_iterator It(Run, fs::directory_options::none, Error), End; !Error && It != End;
       It.increment(Error)) {
    const fs::path& Path = It->path();
    if (Path == Destination) {
      It.disable_recursion_pending();
      continue;
    }
    const fs::path Relative = Path.lexically_relative(Run);
    if (OnTheWay(Relative, DestinationBelowRun) || (!Kept.empty() && OnTheWay(Relative, Kept.relative_path())) ||
        Relative == "input.zip" || Relative == "outside" || Relative == "outside/target.txt")
      continue;
    return (Relative.string().rfind("outside/", 0) == 0 ? "a link was followed: " : "created outside the destination: ") +
           Relative.string();
  }
  return "";
}

// libFuzzer's own findings, which another worker may write to the kept folder at any time.
inline bool FuzzerFinding(const std::string& Name) {
  static const std::regex Finding("(crash|leak|timeout|oom|slow-unit)-[0-9a-f]{40}");
  return std::regex_match(Name, Finding);
}

// Enters the run folder as the root, and leaves it again however the extraction ends.
class TJail {
 public:
  explicit TJail(const fs::path& Run)
      : Root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), Current(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (Root < 0 || Current < 0 || ::chdir(Run.c_str()) != 0 || ::chroot(".") != 0) {
      std::perror("cannot enter the run folder as the root");
      std::abort();
    }
  }
  ~TJail() {
    if (::fchdir(Root) != 0 || ::chroot(".") != 0 || ::fchdir(Current) != 0) {
      std::perror("cannot leave the run folder");
      std::abort();
    }
    ::close(Root);
    ::close(Current);
  }
  TJail(const TJail&) = delete;
  TJail& operator=(const TJail&) = delete;

 private:
  int Root;
  int Current;
};

}  // namespace zipextract

inline std::string CheckZipExtract(const uint8_t* Data, size_t Size) {
  namespace fs = std::filesystem;
  using namespace zipextract;
  const TConfinement& Confined = Confinement();
  if (!Confined.Failure.empty()) return Confined.Failure;
  // One folder for the process, removed when it ends.
  static const struct TSandbox {
    TSandbox() {
      std::string Pattern = (fs::temp_directory_path() / "zipextractfuzzXXXXXX").string();
      if (!::mkdtemp(Pattern.data())) std::abort();
      Path = Pattern;
    }
    ~TSandbox() {
      std::error_code Ignored;
      MakeRemovable(Path);
      fs::remove_all(Path, Ignored);
    }
    fs::path Path;
  } Sandbox;
  const fs::path Run = Sandbox.Path / "run";
  const fs::path Archive = Run / "input.zip";
  std::error_code Error;
  if (fs::exists(Run, Error)) MakeRemovable(Run);
  fs::remove_all(Run, Error);
  fs::create_directories(Run / DestinationBelowRun);
  fs::create_directories(Run / "outside");
  std::ofstream(Run / "outside/target.txt", std::ios::binary) << TargetText;
  fs::create_directory_symlink("../../../../../../../../outside", Run / DestinationBelowRun / "link");
  fs::create_symlink("../../../../../../../../outside/target.txt", Run / DestinationBelowRun / "file-link");
  {
    std::ofstream Out(Archive, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  const std::string OutsideStamp = Stamp(Run / "outside");
  const std::string TargetStamp = Stamp(Run / "outside/target.txt");
  const std::string ArchiveStamp = Stamp(Archive);
  const fs::path KeptInRun = Run / Confined.Kept.relative_path();
  std::map<std::string, std::string> KeptBefore;
  if (!Confined.Kept.empty()) {
    fs::create_directories(KeptInRun);
    if (::mount(Confined.Kept.c_str(), KeptInRun.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      std::perror("cannot mount the kept folder in the run folder");
      std::abort();
    }
    KeptBefore = Listing(Confined.Kept);
  }

  std::string Failure;
  try {
    const std::string JailedArchive = "/input.zip";
    TJail Jail(Run);
    zip::TZipReader Reader;
    Reader.SetIncompleteZipMode(zip::izAssumeBad);
    Reader.SetDoProcessMessages(false);
    Reader.OnGetNextDisk = [&](base::TObject*, int, std::string& FName) { FName = JailedArchive; };
    Reader.SetZipName(JailedArchive);
    Reader.SetPassword("fuzz");
    Reader.SetDestDir(("/" / DestinationBelowRun).string());
    Reader.SetRecreateDirs(true);
    Reader.SetDoAll(true);
    Reader.SetOverwriteMode(zip::TUZOverwriteMode::Always);
    Reader.OnStartUnZipInfo = [](base::TObject*, int, int64_t TotalBytes, bool& StopNow) {
      StopNow = TotalBytes > MaxExtractedBytes;
    };
    Reader.UnZip();
  } catch (const base::Exception&) {
  } catch (const std::exception& E) {
    Failure = std::string("unexpected exception: ") + E.what();
  }

  if (!Confined.Kept.empty()) {
    // Detached, so that the run folder can be removed without reaching into the kept one.
    if (::umount2(KeptInRun.c_str(), MNT_DETACH) != 0) {
      std::perror("cannot unmount the kept folder from the run folder");
      std::abort();
    }
    const auto KeptAfter = Listing(Confined.Kept);
    for (const auto& [Name, Stamped] : KeptAfter) {
      const auto Before = KeptBefore.find(Name);
      if (Before == KeptBefore.end() ? !FuzzerFinding(Name) : Before->second != Stamped)
        return "written outside the destination: " + (Confined.Kept / Name).string();
    }
    for (const auto& Before : KeptBefore)
      if (!KeptAfter.count(Before.first)) return "removed outside the destination: " + (Confined.Kept / Before.first).string();
  }
  if (!Failure.empty()) return Failure;
  if (std::string Found = Intruders(Run, Confined.Kept); !Found.empty()) return Found;
  if (Stamp(Run / "outside") != OutsideStamp || Stamp(Run / "outside/target.txt") != TargetStamp ||
      FileText(Run / "outside/target.txt") != TargetText)
    return "a link was followed: outside/target.txt was changed";
  if (Stamp(Archive) != ArchiveStamp ||
      FileText(Archive) != std::string(reinterpret_cast<const char*>(Data), Size))
    return "written outside the destination: input.zip was changed";
  return "";
}

}  // namespace fuzzcheck
