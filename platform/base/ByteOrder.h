// Unsigned integers stored least significant byte first, as every file format here keeps them.
#pragma once

#include <cstdint>

namespace base {

// The Size bytes (1 to 8) at P as one little-endian number.
inline uint64_t LoadLittleEndian(const uint8_t* P, int Size) {
  uint64_t Value = 0;
  for (int I = 0; I < Size; ++I) Value |= uint64_t(P[I]) << (8 * I);
  return Value;
}

// The low Size bytes (1 to 8) of Value at P, least significant first.
inline void StoreLittleEndian(uint8_t* P, uint64_t Value, int Size) {
  for (int I = 0; I < Size; ++I) P[I] = static_cast<uint8_t>(Value >> (8 * I));
}

}  // namespace base
