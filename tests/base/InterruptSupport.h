// Starts a tool as a child process and sends it a signal while it writes, for the tests
// that an interrupted tool leaves nothing behind.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace interrupttest {

struct TEnding {
  bool Interrupted = false;  // the signal went out while the tool was writing
  int Status = 0;            // as waitpid gives it
};

inline bool HasFileWith(const std::string& Folder, const std::string& Marker) {
  // Files come and go meanwhile: errors end the look, and the caller looks again.
  std::error_code Error;
  for (std::filesystem::recursive_directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    if (It->path().filename().string().find(Marker) != std::string::npos) return true;
  return false;
}

// Runs Argv in Folder with Env added to the environment; as soon as a file whose name
// holds Marker shows in WatchFolder or below, sends Signal, then waits for the end.
inline TEnding InterruptWhenWriting(const std::vector<std::string>& Argv, const std::string& Folder,
                                    const std::string& WatchFolder, const std::string& Marker, int Signal,
                                    const std::vector<std::string>& Env = {}) {
  TEnding Ending;
  const pid_t Child = ::fork();
  if (Child < 0) return Ending;
  if (Child == 0) {
    // The signals as a shell leaves them for a program in the foreground.
    for (const int S : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) std::signal(S, SIG_DFL);
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    const int Null = ::open("/dev/null", O_WRONLY);
    ::dup2(Null, 1);
    ::dup2(Null, 2);
    if (::chdir(Folder.c_str()) != 0) ::_exit(125);
    for (const std::string& Setting : Env) ::putenv(const_cast<char*>(Setting.c_str()));
    std::vector<char*> Args;
    for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    ::execv(Args[0], Args.data());
    ::_exit(127);
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < Deadline) {
    if (::waitpid(Child, &Ending.Status, WNOHANG) == Child) return Ending;
    if (HasFileWith(WatchFolder, Marker)) {
      Ending.Interrupted = ::kill(Child, Signal) == 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!Ending.Interrupted) ::kill(Child, SIGKILL);
  ::waitpid(Child, &Ending.Status, 0);
  return Ending;
}

// The names in Folder and below, relative to it and sorted; a link is listed as itself.
inline std::vector<std::string> FilesBelow(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
    Names.push_back(Entry.path().lexically_relative(Folder).string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace interrupttest
