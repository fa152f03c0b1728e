// Runs code while no file may grow past a limit, as on a full file system: a write
// past it fails with EFBIG ("File too large") instead of raising SIGXFSZ.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace filesizetest {

inline void WithFileSizeLimit(rlim_t Limit, const std::function<void()>& Body) {
  rlimit Saved {};
  getrlimit(RLIMIT_FSIZE, &Saved);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  Small.rlim_cur = Limit;
  setrlimit(RLIMIT_FSIZE, &Small);
  const auto Restore = [&] {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
  };
  try {
    Body();
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

}  // namespace filesizetest
