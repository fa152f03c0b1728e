// The LZW encoder's string table: open addressing over 16384 slots (a power of two,
// four times the codes a table holds, so probes are short) with linear probing from
// a multiplicative hash. An entry is one 32-bit word, key shl 12 or code, where key =
// prefix code x 256 + pixel index (below 2^20) and code is below 4096; an all-ones
// word is an empty slot. Clear empties only the slots filled since the last Clear,
// so a table kept for a whole save costs each small frame only what it adds.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/Object.h"

namespace gif {

class THashTable : public base::TObject {
 public:
  ANIMORA_CLASS(THashTable)
  THashTable() {
    std::memset(Slots, 0xFF, sizeof Slots);
    std::memset(Recent, 0xFF, sizeof Recent);
  }

  void Clear() {
    for (uint32_t I = 0; I < UsedCount; ++I) {
      uint32_t& Slot = Slots[Used[I]];
      Recent[Slot >> 20] = kEmpty;  // only prefixes of stored entries are ever set
      Slot = kEmpty;
    }
    UsedCount = 0;
  }

  // The code of the key of Prefix (a code, below 4096) and Index; or, when the table
  // does not hold the key, -1, and the key is stored with Code in the first empty
  // slot of its probe sequence. A table holds at most 4096 entries between clears.
  // Prefix comes apart from the key, as it indexes Recent without waiting for it.
  int32_t FindOrAdd(uint32_t Prefix, uint8_t Index, uint32_t Code) {
    const uint32_t Key = (Prefix << 8) | Index;
    const uint32_t Last = Recent[Prefix];
    if ((Last >> 12) == Key) return static_cast<int32_t>(Last & 0xFFF);
    uint32_t Slot = SlotOf(Key);
    uint32_t Entry = Slots[Slot];
    while ((Entry >> 12) != Key) {
      if (Entry == kEmpty) {
        Used[UsedCount++] = static_cast<uint16_t>(Slot);
        Slots[Slot] = Recent[Prefix] = (Key << 12) | (Code & 0xFFF);
        return -1;
      }
      Slot = (Slot + 1) & kMask;
      Entry = Slots[Slot];
    }
    Recent[Prefix] = Entry;
    return static_cast<int32_t>(Entry & 0xFFF);
  }

 private:
  static constexpr int kBits = 14;
  static constexpr uint32_t kMask = (1u << kBits) - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;

  // The top bits of the key times 2^32 / golden ratio spread neighbouring keys apart.
  static uint32_t SlotOf(uint32_t Key) { return (Key * 0x9E3779B1u) >> (32 - kBits); }

  uint32_t Slots[1u << kBits];
  uint32_t Recent[1 << 12];  // by prefix code: the entry last found or added for it
  uint16_t Used[1 << 12];  // the slots filled since the last Clear
  uint32_t UsedCount = 0;
};

}  // namespace gif
