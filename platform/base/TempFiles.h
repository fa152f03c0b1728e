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

#include <string>

namespace base {

// The program's own name, which every temporary file's name carries, so that what a
// kill -9 leaves shows which program left it; cut to a few dozen bytes, so a renamed
// program still finds room for its names.
std::string TempFileOwner();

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
  ~TTempFileGuard();
  TTempFileGuard(TTempFileGuard&& Other) noexcept : Slot(Other.Slot) { Other.Slot = nullptr; }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;

 private:
  TTempSlot* Slot = nullptr;
};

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
