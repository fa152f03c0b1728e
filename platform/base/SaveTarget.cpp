#include "platform/base/SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

namespace base {

namespace {

// As many links as the system itself follows in one name before it gives up.
constexpr int MostLinks = 40;

}  // namespace

std::string SaveTargetOf(const std::string& Name) {
  std::string Path = Name;
  for (int Links = 0;; ++Links) {
    struct stat Info {};
    if (::lstat(Path.c_str(), &Info) != 0) {
      if (errno == ELOOP) throw EFCreateError(LinkLoopText);
      return Path;  // made by the save, or refused by its own open
    }
    if (S_ISREG(Info.st_mode)) return Path;
    if (!S_ISLNK(Info.st_mode)) throw EFCreateError(Format("%s is not a regular file", Name.c_str()));
    if (Links == MostLinks) throw EFCreateError(LinkLoopText);
    char Link[PATH_MAX];
    const ssize_t Length = ::readlink(Path.c_str(), Link, sizeof Link);
    if (Length <= 0 || Length == sizeof Link) return Path;
    // A relative link is read from the folder that holds it.
    const size_t Slash = Path.rfind('/');
    const std::string Folder = Link[0] == '/' || Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
    Path = Folder + std::string(Link, static_cast<size_t>(Length));
  }
}

}  // namespace base
