#include "platform/base/TempFiles.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace base {

namespace {

// The handler may run at any moment on any thread, so the registry is a fixed table
// whose entries become visible only once they are complete; it allocates nothing and
// takes no lock. A program holds a few temporary files at a time; a file that finds
// the table full is left to the ordinary clean-up.
enum : int { Free, Filling, Live };

struct TSlot {
  std::atomic<int> State{Free};
  int Folder = AT_FDCWD;
  TTempKind Kind = TTempKind::File;
  char Name[PATH_MAX] = {};
};

constexpr int SlotCount = 64;
TSlot Slots[SlotCount];

constexpr int Signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Removes the folder Name below Parent with all it holds, through system calls only
// (readdir may allocate); true when it is gone. Links are removed, never followed.
bool RemoveTree(int Parent, const char* Name, int Depth) {
  const int Folder = ::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Folder >= 0) {
    // Removing entries while reading may skip some: read again while that removes any.
    for (bool Removed = true; Removed;) {
      Removed = false;
      ::lseek(Folder, 0, SEEK_SET);
      alignas(dirent64) char Buffer[4096];
      for (long Count; (Count = ::syscall(SYS_getdents64, Folder, Buffer, sizeof Buffer)) > 0;) {
        for (long At = 0; At < Count;) {
          const auto* Entry = reinterpret_cast<const dirent64*>(Buffer + At);
          At += Entry->d_reclen;
          if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0) continue;
          if (::unlinkat(Folder, Entry->d_name, 0) == 0 ||
              (errno == EISDIR && Depth < 256 && RemoveTree(Folder, Entry->d_name, Depth + 1)))
            Removed = true;
        }
      }
    }
    ::close(Folder);
  }
  return ::unlinkat(Parent, Name, AT_REMOVEDIR) == 0;
}

void RemoveAndEnd(int Signal) {
  const int SavedErrno = errno;
  for (TSlot& Slot : Slots) {
    if (Slot.State.load() != Live) continue;
    if (Slot.Kind == TTempKind::Folder)
      RemoveTree(Slot.Folder, Slot.Name, 0);
    else
      ::unlinkat(Slot.Folder, Slot.Name, 0);
  }
  errno = SavedErrno;
  // SA_RESETHAND has put back the default action; the signal is delivered again as
  // soon as the handler returns and ends the program with the status it would have had.
  ::raise(Signal);
}

}  // namespace

std::string TempFileOwner() { return program_invocation_short_name; }

TTempFileGuard::TTempFileGuard(const std::string& Name, int Folder, TTempKind Kind) {
  if (Name.size() >= PATH_MAX) return;
  for (int I = 0; I < SlotCount; ++I) {
    int Expected = Free;
    if (!Slots[I].State.compare_exchange_strong(Expected, Filling)) continue;
    Slots[I].Folder = Folder;
    Slots[I].Kind = Kind;
    std::memcpy(Slots[I].Name, Name.c_str(), Name.size() + 1);
    Slots[I].State.store(Live);
    Slot = I;
    return;
  }
}

TTempFileGuard::~TTempFileGuard() {
  if (Slot >= 0) Slots[Slot].State.store(Free);
}

TSignalsHeld::TSignalsHeld() {
  sigset_t Held;
  sigemptyset(&Held);
  for (const int Signal : Signals) sigaddset(&Held, Signal);
  ::pthread_sigmask(SIG_BLOCK, &Held, &Saved);
}

TSignalsHeld::~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }

void RemoveTempFilesOnSignal() {
  struct sigaction Action {};
  Action.sa_handler = RemoveAndEnd;
  sigfillset(&Action.sa_mask);
  Action.sa_flags = SA_RESETHAND;
  for (const int Signal : Signals) {
    struct sigaction Old {};
    if (::sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler != SIG_IGN) ::sigaction(Signal, &Action, nullptr);
  }
}

}  // namespace base
