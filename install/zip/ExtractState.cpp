/*
 * Sets up one run: opens the destination folder once, reads the file mode mask, checks whether
 * /proc/self/fd is searchable and builds the temporary-name tag; the destructor closes both
 * folders.
 */
#include "install/zip/ExtractState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/base/TempFiles.h"

namespace zip {

ExtractState::ExtractState(const std::string& Folder) : DestDir(Folder) {
  DestFolder = ::open(DestDir.empty() ? "." : DestDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DestFolder < 0)
    throw base::EFOpenError("Cannot open folder " + DestDir + ": " + std::strerror(errno));
  // umask can only be read by setting it, so it is set to 0 and at once put back.
  Umask = ::umask(0);
  ::umask(Umask);
  UnnamedFiles = ::access("/proc/self/fd", X_OK) == 0;
  TempTag.append(".").append(base::TempFileOwner()).append("-").append(std::to_string(::getpid())).append("-");
}

ExtractState::~ExtractState() {
  if (LastFolder >= 0) ::close(LastFolder);
  ::close(DestFolder);
}

}  // namespace zip
