/*
 * Measures heap use while a TAllocationWatch exists. Every allocation passes its size to Note,
 * which while Watching is set raises LargestSize to the new size when it is larger and adds the
 * size to TotalSize. Under AddressSanitizer the sanitizer's malloc hook feeds Note. Otherwise the
 * program defines the C allocation functions itself, notes the size and forwards to the C
 * library's __libc_ versions. Creating a watch resets both counts and then starts watching;
 * destroying it stops watching, and the counts stay readable afterwards.
 */
#include "tests/graphics/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace {

std::atomic<bool> Watching{false};
std::atomic<size_t> LargestSize{0};
std::atomic<size_t> TotalSize{0};

void Note(size_t Size) {
  if (!Watching) return;
  size_t Seen = LargestSize;
  // On failure compare_exchange_weak reloads Seen, so the loop retries until the stored maximum is
  // at least Size, even with other threads storing.
  while (Size > Seen && !LargestSize.compare_exchange_weak(Seen, Size)) {
  }
  TotalSize += Size;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns the heap; it tells its hooks of every block.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, size_t Size) { Note(Size); }
void OnFree(const volatile void*) {}
// The hooks are installed during static initialisation, before any watch starts.
[[maybe_unused]] const int HooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

// The C library's allocator behind the program's own entry points, which every library
// of the process (the C++ runtime's operator new too) calls.
extern "C" {
void* __libc_malloc(size_t Size);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* Block, size_t Size);
void* __libc_memalign(size_t Alignment, size_t Size);

void* malloc(size_t Size) {
  Note(Size);
  return __libc_malloc(Size);
}

void* calloc(size_t Count, size_t Size) {
  size_t Bytes = 0;
  // When Count times Size overflows, SIZE_MAX is recorded, so the largest block looks huge rather
  // than wrapped.
  Note(__builtin_mul_overflow(Count, Size, &Bytes) ? SIZE_MAX : Bytes);
  return __libc_calloc(Count, Size);
}

void* realloc(void* Block, size_t Size) {
  // Only the new size is recorded, not the growth over the old block.
  Note(Size);
  return __libc_realloc(Block, Size);
}

void* memalign(size_t Alignment, size_t Size) {
  Note(Size);
  return __libc_memalign(Alignment, Size);
}

void* aligned_alloc(size_t Alignment, size_t Size) { return memalign(Alignment, Size); }

int posix_memalign(void** Block, size_t Alignment, size_t Size) {
  // The alignment must be a power of two and a multiple of the pointer size. Otherwise EINVAL is
  // returned and nothing is allocated.
  if (Alignment % sizeof(void*) != 0 || (Alignment & (Alignment - 1)) != 0) return EINVAL;
  void* Got = memalign(Alignment, Size);
  if (Got == nullptr) return ENOMEM;
  *Block = Got;
  return 0;
}
}

#endif

namespace bmptest {

TAllocationWatch::TAllocationWatch() {
  // The counts are reset before watching starts, so sizes from before the watch are not mixed in.
  LargestSize = 0;
  TotalSize = 0;
  Watching = true;
}
TAllocationWatch::~TAllocationWatch() { Watching = false; }
size_t TAllocationWatch::Largest() { return LargestSize; }
size_t TAllocationWatch::Total() { return TotalSize; }

}  // namespace bmptest
