#include "platform/base/TempFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

namespace base {

// The handler may run at any moment on any thread, so the registry is a chain of
// blocks of slots whose entries become visible only once they are complete; the handler
// allocates nothing and takes no lock. A block is added when every slot is taken and is
// never freed, so the chain only grows to the most files a run held at once.
enum : int { Free, Filling, Live };

struct TTempSlot {
  std::atomic<int> State{Free};
  int Folder = AT_FDCWD;
  TTempKind Kind = TTempKind::File;
  char Name[PATH_MAX] = {};
};

namespace {

struct TSlotBlock {
  TTempSlot Slots[64];
  std::atomic<TSlotBlock*> Next{nullptr};
};

TSlotBlock FirstBlock;

TTempSlot* ClaimSlot() {
  for (TSlotBlock* Block = &FirstBlock;;) {
    for (TTempSlot& Slot : Block->Slots) {
      int Expected = Free;
      if (Slot.State.compare_exchange_strong(Expected, Filling)) return &Slot;
    }
    TSlotBlock* Next = Block->Next.load();
    if (Next == nullptr) {
      auto* Added = new TSlotBlock;
      if (Block->Next.compare_exchange_strong(Next, Added))
        Next = Added;
      else
        delete Added;  // another thread added one first: Next is that one
    }
    Block = Next;
  }
}

// Every signal whose default action ends the program, but the faults (TempFiles.h).
const sigset_t& EndingSignals() {
  static const sigset_t Set = [] {
    sigset_t Signals;
    sigemptyset(&Signals);
    for (const int Signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF,
                             SIGUSR1, SIGUSR2, SIGIO, SIGPWR, SIGSTKFLT})
      sigaddset(&Signals, Signal);
    for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) sigaddset(&Signals, Signal);
    return Signals;
  }();
  return Set;
}

// Names are cut to this many bytes of the program's name.
constexpr size_t OwnerBytes = 32;

// Text cut to at most Bytes bytes, never inside a UTF-8 character.
std::string CutTo(const std::string& Text, size_t Bytes) {
  if (Text.size() <= Bytes) return Text;
  while (Bytes > 0 && (static_cast<unsigned char>(Text[Bytes]) & 0xC0) == 0x80) --Bytes;
  return Text.substr(0, Bytes);
}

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

// The unique part of a try's name.
std::string UniquePart(const TTempPlan& Plan, std::optional<std::mt19937>& Random) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  if (Plan.Unique == TTempUnique::None) return {};
  if (Plan.Unique == TTempUnique::Counted) return std::to_string(++*Plan.Counter);
  if (!Random) Random.emplace(std::random_device()());
  if (Plan.Unique == TTempUnique::RandomLetters) {
    std::string Part(6, ' ');
    for (char& C : Part) C = Letters[(*Random)() % (sizeof Letters - 1)];
    return Part;
  }
  char Hex[9];
  std::snprintf(Hex, sizeof Hex, "%08x", static_cast<unsigned>((*Random)()));
  return Hex;
}

// Makes Name as Plan says; a file's handle, 0 for a folder, -1 with errno set.
int MakeOne(const TTempPlan& Plan, const std::string& Name) {
  if (Plan.Kind == TTempKind::Folder) return ::mkdirat(Plan.Folder, Name.c_str(), Plan.Mode) == 0 ? 0 : -1;
  const int Replace = Plan.Unique == TTempUnique::None ? O_TRUNC : O_EXCL;
  return ::openat(Plan.Folder, Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | Replace, Plan.Mode);
}

void RemoveAndEnd(int Signal) {
  const int SavedErrno = errno;
  for (TSlotBlock* Block = &FirstBlock; Block != nullptr; Block = Block->Next.load()) {
    for (TTempSlot& Slot : Block->Slots) {
      if (Slot.State.load() != Live) continue;
      if (Slot.Kind == TTempKind::Folder)
        RemoveTree(Slot.Folder, Slot.Name, 0);
      else
        ::unlinkat(Slot.Folder, Slot.Name, 0);
    }
  }
  errno = SavedErrno;
  // SA_RESETHAND has put back the default action; the signal is delivered again as
  // soon as the handler returns and ends the program with the status it would have had.
  ::raise(Signal);
}

}  // namespace

std::string TemporaryFolder() {
  const char* Folder = std::getenv("TMPDIR");
  return Folder && *Folder ? Folder : "/tmp";
}

std::string TempFileOwner() { return CutTo(program_invocation_short_name, OwnerBytes); }

std::string TempNameFor(const std::string& Prefix, const std::string& Name, const std::string& Suffix) {
  const size_t Room = NAME_MAX > Prefix.size() + Suffix.size() ? NAME_MAX - Prefix.size() - Suffix.size() : 0;
  std::string Kept = CutTo(Name, Room);
  if (Kept.empty()) Kept = Name.substr(0, 1);
  return Prefix + Kept + Suffix;
}

// A name too long for any system call names no file that could need removing.
TTempFileGuard::TTempFileGuard(const std::string& Name, int Folder, TTempKind Kind) {
  if (Name.size() >= PATH_MAX) return;
  Slot = ClaimSlot();
  Slot->Folder = Folder;
  Slot->Kind = Kind;
  std::memcpy(Slot->Name, Name.c_str(), Name.size() + 1);
  Slot->State.store(Live);
}

TTempFileGuard::~TTempFileGuard() {
  if (Slot != nullptr) Slot->State.store(Free);
}

TTempFile MakeTempFile(const TTempPlan& Plan) {
  TTempFile File;
  if (Plan.Unnamed) {
    File.Handle = ::openat(Plan.Folder, Plan.Path.empty() ? "." : Plan.Path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                           Plan.Mode);
    if ((File.Made = File.Handle >= 0)) return File;
  }
  std::optional<std::mt19937> Random;
  const int Tries = Plan.Unique == TTempUnique::None ? 1 : 100;
  for (int Try = 0; Try < Tries; ++Try) {
    const std::string Name =
        Plan.Unique == TTempUnique::None
            ? Plan.Path + Plan.Prefix + Plan.Name + Plan.Tag + Plan.Suffix
            : Plan.Path + TempNameFor(Plan.Prefix, Plan.Name, Plan.Tag + UniquePart(Plan, Random) + Plan.Suffix);
    std::optional<TSignalsHeld> Held;
    if (Plan.RegisterFirst)
      File.Guard = TTempFileGuard(Name, Plan.Folder, Plan.Kind);
    else
      Held.emplace();
    const int Handle = MakeOne(Plan, Name);
    if (Handle >= 0) {
      if (!Plan.RegisterFirst) File.Guard = TTempFileGuard(Name, Plan.Folder, Plan.Kind);
      File.Made = true;
      if (Plan.Kind == TTempKind::File) File.Handle = Handle;
      File.Name = Name;
      return File;
    }
    const int Error = errno;
    File.Guard = TTempFileGuard();  // the name is not ours to remove
    errno = Error;
    if (Error != EEXIST) break;
  }
  return File;
}

TSignalsHeld::TSignalsHeld() { ::pthread_sigmask(SIG_BLOCK, &EndingSignals(), &Saved); }

TSignalsHeld::~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }

void RemoveTempFilesOnSignal() {
  struct sigaction Action {};
  Action.sa_handler = RemoveAndEnd;
  sigfillset(&Action.sa_mask);
  Action.sa_flags = SA_RESETHAND;
  for (int Signal = 1; Signal < NSIG; ++Signal) {
    struct sigaction Old {};
    if (sigismember(&EndingSignals(), Signal) == 1 && ::sigaction(Signal, nullptr, &Old) == 0 &&
        Old.sa_handler != SIG_IGN)
      ::sigaction(Signal, &Action, nullptr);
  }
}

}  // namespace base
