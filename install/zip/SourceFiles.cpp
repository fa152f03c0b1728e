/*
 * Gathers from stat what the zip writer stores for a file it adds: folder flag, device and inode,
 * size, DOS time and external attributes. Kinds other than regular files and folders get a reason
 * text. Also gives free space for spanned output, random bytes from getrandom, and the lexical
 * normal form of a name before it is stored.
 */
#include "install/zip/SourceFiles.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "install/zip/ZipNames.h"

namespace zip {

namespace {

// Null means addable; otherwise a string literal, so the pointer kept in TSourceFile stays valid.
const char* NotAddableKind(mode_t Mode) {
  if (S_ISREG(Mode) || S_ISDIR(Mode)) return nullptr;
  if (S_ISFIFO(Mode)) return "Not a regular file or folder: a FIFO";
  if (S_ISSOCK(Mode)) return "Not a regular file or folder: a socket";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "Not a regular file or folder: a device";
  return "Not a regular file or folder";
}

}  // namespace

bool StatSourceFile(const std::string& Name, TSourceFile& File) {
  struct stat St {};
  // stat follows symbolic links, so a link is described by its target.
  if (::stat(Name.c_str(), &St) != 0) return false;
  File.IsFolder = S_ISDIR(St.st_mode);
  File.NotAddable = NotAddableKind(St.st_mode);
  File.Identity = {static_cast<uint64_t>(St.st_dev), static_cast<uint64_t>(St.st_ino)};
  File.Size = File.IsFolder ? 0 : static_cast<uint64_t>(St.st_size);
  File.DosDateTime = DosDateTimeOf(St.st_mtime);
  // The 16 mode bits fill the high half; in the low byte, 0x10 marks a folder and 0x01 a name the
  // process cannot write. A regular 0644 file that is not writable gives 0x81A40001.
  File.ExternalAttributes = (static_cast<uint32_t>(St.st_mode & 0xFFFF) << 16) | (File.IsFolder ? 0x10u : 0u) |
                            (::access(Name.c_str(), W_OK) != 0 ? 0x01u : 0u);
  return true;
}

bool FileIdentityOf(const std::string& Name, TFileIdentity& Identity) {
  struct stat St {};
  if (::stat(Name.c_str(), &St) != 0) return false;
  Identity = {static_cast<uint64_t>(St.st_dev), static_cast<uint64_t>(St.st_ino)};
  return true;
}

uint32_t DosDateTimeOf(std::time_t Time) {
  std::tm T{};
  // tm_year counts from 1900, so 80 is 1980, the first DOS year; an earlier or unconvertible time
  // gives year 0, month 1, day 1.
  if (localtime_r(&Time, &T) == nullptr || T.tm_year < 80) return (1u << 21) | (1u << 16);
  // 207 is 2107, the largest year the 7-bit field holds (127); the time clamps to 23:59:58, since
  // seconds are stored in 2-second units (29).
  if (T.tm_year > 207) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  const uint32_t Date = (static_cast<uint32_t>(T.tm_year - 80) << 9) | (static_cast<uint32_t>(T.tm_mon + 1) << 5) |
                        static_cast<uint32_t>(T.tm_mday);
  const uint32_t Clock = (static_cast<uint32_t>(T.tm_hour) << 11) | (static_cast<uint32_t>(T.tm_min) << 5) |
                         static_cast<uint32_t>(T.tm_sec / 2);
  return (Date << 16) | Clock;
}

int64_t FreeSpaceOf(const std::string& Path) {
  struct statvfs S {};
  if (::statvfs(Path.c_str(), &S) != 0) {
    const size_t Slash = Path.find_last_of('/');
    // When Path does not exist yet, its folder is tried: "f" gives "." and "/f" gives "/".
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
    if (::statvfs(Folder.c_str(), &S) != 0) return 0;
  }
  // f_bavail counts blocks free to unprivileged users, in units of f_frsize.
  return static_cast<int64_t>(S.f_bavail) * static_cast<int64_t>(S.f_frsize);
}

void SystemRandomBytes(uint8_t* Buffer, size_t Count) {
  while (Count > 0) {
    const ssize_t Got = ::getrandom(Buffer, Count, 0);
    if (Got < 0) {
      // An interrupted call is retried; a short read continues where it stopped.
      if (errno == EINTR) continue;
      throw std::runtime_error("No random bytes from the system");
    }
    Buffer += Got;
    Count -= static_cast<size_t>(Got);
  }
}

std::string SafeStoredName(const std::string& Name) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  // The <= lets the part after the last separator be read, even when it is empty; Start then
  // passes the end and the loop stops.
  while (Start <= Name.size()) {
    size_t End = Name.find_first_of(NameSeparators, Start);
    if (End == std::string::npos) End = Name.size();
    const std::string Part = Name.substr(Start, End - Start);
    // ".." takes back the part before it; one that climbs above the start is dropped.
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    Start = End + 1;
  }
  std::string Result;
  for (const std::string& Part : Parts) Result += (Result.empty() ? "" : "/") + Part;
  // A separator that ends Name stays; a dropped part leaves none ("d/." is "d").
  if (!Result.empty() && Name.find_last_of(NameSeparators) == Name.size() - 1) Result += '/';
  return Result;
}

}  // namespace zip
