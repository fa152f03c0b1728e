#include "platform/base/TempFiles.h"

#include <climits>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
  char Name[PATH_MAX] = {};
};

constexpr int SlotCount = 64;
TSlot Slots[SlotCount];

constexpr int Signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void RemoveAndEnd(int Signal) {
  const int SavedErrno = errno;
  for (TSlot& Slot : Slots)
    if (Slot.State.load() == Live) ::unlinkat(Slot.Folder, Slot.Name, 0);
  errno = SavedErrno;
  // SA_RESETHAND has put back the default action; the signal is delivered again as
  // soon as the handler returns and ends the program with the status it would have had.
  ::raise(Signal);
}

}  // namespace

std::string TempFileOwner() { return program_invocation_short_name; }

TTempFileGuard::TTempFileGuard(const std::string& Name, int Folder) {
  if (Name.size() >= PATH_MAX) return;
  for (int I = 0; I < SlotCount; ++I) {
    int Expected = Free;
    if (!Slots[I].State.compare_exchange_strong(Expected, Filling)) continue;
    Slots[I].Folder = Folder;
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
