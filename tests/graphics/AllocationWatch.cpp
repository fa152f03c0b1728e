#include "tests/graphics/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> Watching{false};
std::atomic<size_t> LargestSize{0};
std::atomic<size_t> TotalSize{0};

void* Allocate(size_t Size) {
  if (Watching) {
    LargestSize = std::max<size_t>(LargestSize, Size);
    TotalSize += Size;
  }
  return std::malloc(Size ? Size : 1);
}

}  // namespace

// Kept in a file of its own so that no caller sees malloc and free behind new and delete.
void* operator new(size_t Size) {
  if (void* P = Allocate(Size)) return P;
  throw std::bad_alloc();
}
// The library's temporary buffers come from here and go back through delete.
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, size_t) noexcept { std::free(P); }

namespace bmptest {

TAllocationWatch::TAllocationWatch() {
  LargestSize = 0;
  TotalSize = 0;
  Watching = true;
}
TAllocationWatch::~TAllocationWatch() { Watching = false; }
size_t TAllocationWatch::Largest() { return LargestSize; }
size_t TAllocationWatch::Total() { return TotalSize; }

}  // namespace bmptest
