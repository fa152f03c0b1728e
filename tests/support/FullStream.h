// A memory stream that takes Limit bytes and then no more, as a full disk does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/Stream.h"

namespace testsupport {

class TFullStream : public base::TMemoryStream {
 public:
  explicit TFullStream(int64_t ALimit) : Limit(ALimit) {}
  int64_t Write(const void* Buffer, int64_t Count) override {
    const int64_t Room = std::max<int64_t>(0, Limit - Size());
    return base::TMemoryStream::Write(Buffer, std::min(Count, Room));
  }

 private:
  int64_t Limit;
};

}  // namespace testsupport
