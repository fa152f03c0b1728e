// Temporary files that an interrupted program removes. A file is registered while a
// TTempFileGuard for it lives; once a program has called RemoveTempFilesOnSignal,
// SIGHUP, SIGINT, SIGQUIT and SIGTERM unlink every registered file, and the program
// then ends by the signal as it would have without the handler.
#pragma once

#include <fcntl.h>
#include <signal.h>

#include <string>

namespace base {

// The program's own name, which every temporary file's name carries, so that what a
// kill -9 leaves shows which program left it.
std::string TempFileOwner();

// A temporary file, or a temporary folder with everything in it.
enum class TTempKind { File, Folder };

class TTempFileGuard {
 public:
  // Name is relative to the open folder Folder (AT_FDCWD: the current folder), which
  // must stay open while the guard lives.
  explicit TTempFileGuard(const std::string& Name, int Folder = AT_FDCWD, TTempKind Kind = TTempKind::File);
  ~TTempFileGuard();
  TTempFileGuard(TTempFileGuard&& Other) noexcept : Slot(Other.Slot) { Other.Slot = -1; }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;

 private:
  int Slot = -1;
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
// ignored (nohup, background jobs).
void RemoveTempFilesOnSignal();

}  // namespace base
