// Reading, saving and freeing a file cost the same for each of its blocks however many
// it holds: the cost of 100,000 blocks is compared with that of 10,000 in one run.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "GIFTestSupport.h"
#include "gif/GIFImage.h"

using namespace gif;
using namespace giftest;

namespace {

// Processor time of this thread: the other work of a shared machine does not count.
int64_t ThreadNanoseconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return int64_t{Now.tv_sec} * 1'000'000'000 + Now.tv_nsec;
}

const Bytes Picture = {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
const Bytes Gce = {'!', 0xF9, 4, 0, 5, 0, 0, 0};

// A 1 x 1 GIF whose stream holds Block Count times in front of its last picture.
Bytes FileOf(const Bytes& Block, int Count) {
  Bytes File = Header(1, 1, {0, 0, 0, 255, 255, 255});
  File.reserve(File.size() + Block.size() * static_cast<size_t>(Count) + Picture.size() + 1);
  for (int I = 0; I < Count; ++I) File.insert(File.end(), Block.begin(), Block.end());
  File.insert(File.end(), Picture.begin(), Picture.end());
  File.push_back(';');
  return File;
}

// The least of three runs of reading File, saving it and freeing what was read.
int64_t RoundTripCost(const Bytes& File) {
  int64_t Least = std::numeric_limits<int64_t>::max();
  for (int Run = 0; Run < 3; ++Run) {
    const int64_t Start = ThreadNanoseconds();
    {
      TGIFImage Image;
      auto In = StreamOf(File);
      Image.LoadFromStream(In);
      base::TMemoryStream Out;
      Image.SaveToStream(Out);
    }
    Least = std::min(Least, ThreadNanoseconds() - Start);
  }
  return Least;
}

}  // namespace

TEST(BlockCount, ReadingSavingAndFreeingCostTheSameForEachBlock) {
  const struct {
    const char* Name;
    Bytes Block;
  } Kinds[] = {
      {"comments", {'!', 0xFE, 1, 'a', 0}},
      {"graphic control blocks", Gce},
      {"frames", Concat({Gce, Picture})},
  };
  for (const auto& Kind : Kinds) {
    const double Ratio = static_cast<double>(RoundTripCost(FileOf(Kind.Block, 100'000))) /
                         static_cast<double>(RoundTripCost(FileOf(Kind.Block, 10'000)));
    // Ten times the blocks cost about ten times as much; a cost that grows with
    // their square makes it about a hundred.
    EXPECT_LT(Ratio, 30) << Kind.Name;
  }
}
