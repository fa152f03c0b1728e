// Records, while a watch is on, the largest single block taken from the heap and the
// bytes of all blocks together: operator new, malloc and calloc alike, so a picture
// library's own buffers and libjpeg's count too.
#pragma once

#include <cstddef>

namespace bmptest {

class TAllocationWatch {
 public:
  TAllocationWatch();
  ~TAllocationWatch();
  TAllocationWatch(const TAllocationWatch&) = delete;
  TAllocationWatch& operator=(const TAllocationWatch&) = delete;
  static size_t Largest();
  static size_t Total();
};

}  // namespace bmptest
