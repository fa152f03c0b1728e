// Temporary files that an interrupted program removes. A file is registered while a
// TTempFileGuard for it lives, however many live at once; once a program has called
// RemoveTempFilesOnSignal, every signal whose default action ends the program unlinks
// every registered file, and the program then ends by the signal as it would have
// without the handler. The signals that report a fault of the program itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left alone: code that has
// faulted is not to be trusted to remove anything.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>

namespace base {

// The program's own name, which every temporary file's name carries, so that what a
// kill -9 leaves shows which program left it; cut to a few dozen bytes, so a renamed
// program still finds room for its names.
std::string TempFileOwner();

// The folder for temporary files: $TMPDIR when it is set and not empty, else /tmp.
// Whether it can be written to shows only when a file is made there.
std::string TemporaryFolder();

// Prefix + Name + Suffix, with Name (a name in a folder, no "/") cut so that the whole is
// a name a folder takes; at least one byte of Name is kept.
std::string TempNameFor(const std::string& Prefix, const std::string& Name, const std::string& Suffix);

// A temporary file, or a temporary folder with everything in it.
enum class TTempKind { File, Folder };

struct TTempSlot;

class TTempFileGuard {
 public:
  // Name is relative to the open folder Folder (AT_FDCWD: the current folder), which
  // must stay open while the guard lives.
  explicit TTempFileGuard(const std::string& Name, int Folder = AT_FDCWD, TTempKind Kind = TTempKind::File);
  TTempFileGuard() = default;
  ~TTempFileGuard();
  TTempFileGuard(TTempFileGuard&& Other) noexcept : Slot(Other.Slot) { Other.Slot = nullptr; }
  TTempFileGuard& operator=(TTempFileGuard&& Other) noexcept {
    std::swap(Slot, Other.Slot);
    return *this;
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;

 private:
  TTempSlot* Slot = nullptr;
};

// What tells apart the names a new temporary file tries.
enum class TTempUnique {
  RandomHex,      // 8 hex digits at random
  RandomLetters,  // 6 letters and digits at random
  Counted,        // the next number of the caller's counter, one for all of a run's files
  None,           // nothing: the one name, replaced if it is there (a file a run writes out)
};

// Where a temporary file or folder is made and how it is named: Path + Prefix + Name
// (cut so the whole fits a folder) + Tag + the unique part + Suffix, relative to the
// open folder Folder.
struct TTempPlan {
  int Folder = AT_FDCWD;
  std::string Path;  // empty, or a folder's path ending in "/": beside a target or in the temporary folder
  std::string Prefix;
  std::string Name;
  std::string Tag;
  std::string Suffix;
  TTempUnique Unique = TTempUnique::RandomHex;
  uint64_t* Counter = nullptr;  // for Counted
  TTempKind Kind = TTempKind::File;
  mode_t Mode = 0666;  // before the umask
  // A file with no name at all where the folder can make one (a new target's, for
  // speed: an interruption, even a kill, leaves nothing).
  bool Unnamed = false;
  // Registers each name before making it instead of holding signals back, which costs
  // two system calls a file: a signal between the two removes a name not there yet,
  // and a name that is there already can only be one a killed process of the same id
  // left.
  bool RegisterFirst = false;
};

// A temporary file or folder, registered for removal by a signal while Guard lives.
struct TTempFile {
  bool Made = false;  // false: errno says why
  int Handle = -1;    // a file's, open for reading and writing; the caller closes it
  std::string Name;   // empty for an unnamed file
  TTempFileGuard Guard;
};

// The one maker of temporary files and folders: a new one under the first name that is
// not taken (of 100 tries), registered with no moment between its making and its
// registration.
TTempFile MakeTempFile(const TTempPlan& Plan);

// Holds back, in the calling thread, the signals that remove temporary files while it
// lives: a file created and registered under it is never left between the two.
class TSignalsHeld {
 public:
  TSignalsHeld();
  ~TSignalsHeld();
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t Saved;
};

// Installs the handler; a signal that is ignored when it is installed stays
// ignored (nohup, background jobs, a shell's trap '').
void RemoveTempFilesOnSignal();

}  // namespace base
