// LSB-first bit packing for the tests' deflate streams and the encoders of the older
// zip methods.
#pragma once

#include <cstdint>
#include <vector>

namespace ziptest {

class TBitWriter {
 public:
  void Put(uint32_t Value, int Count) {
    for (int I = 0; I < Count; ++I) {
      if (Used == 0) Bytes.push_back(0);
      Bytes.back() |= uint8_t(((Value >> I) & 1) << Used);
      Used = (Used + 1) & 7;
    }
  }
  // Puts the Count bits of Code highest first, as prefix codes are read.
  void PutReversed(uint32_t Code, int Count) {
    for (int I = Count - 1; I >= 0; --I) Put((Code >> I) & 1, 1);
  }
  // Fills the current byte with zero bits.
  void AlignToByte() {
    while (Used != 0) Put(0, 1);
  }
  // Appends a whole byte, wherever the bits stand.
  void Byte(uint8_t Value) { Bytes.push_back(Value); }
  const std::vector<uint8_t>& Data() const { return Bytes; }

 private:
  std::vector<uint8_t> Bytes;
  int Used = 0;
};

}  // namespace ziptest
