#include "install/zip/DecodeTable.h"

#include <algorithm>

namespace zip {

namespace {

constexpr unsigned MaxLength = 16;
// More symbols than any code of deflate or explode has.
constexpr unsigned MaxSymbols = 320;

// The code after Reversed among the codes of Length bits, both bit-reversed: the
// leading ones (from bit Length - 1 down) become zeros and the first zero a one.
uint32_t NextReversed(uint32_t Reversed, unsigned Length) {
  uint32_t Bit = uint32_t{1} << (Length - 1);
  while (Reversed & Bit) {
    Reversed ^= Bit;
    Bit >>= 1;
  }
  return Reversed | Bit;
}

}  // namespace

int BuildDecodeTable(const uint8_t* Lengths, unsigned Count, unsigned SimpleCount,
                     const uint16_t* Bases, const uint8_t* Extra, TDecodeTable& Table,
                     unsigned& LookupBits) {
  if (Count > MaxSymbols) return drInvalidData;
  unsigned Counts[MaxLength + 1] = {};
  for (unsigned S = 0; S < Count; ++S) ++Counts[Lengths[S]];
  Counts[0] = 0;
  unsigned Shortest = 0, Longest = 0;
  for (unsigned L = 1; L <= MaxLength; ++L)
    if (Counts[L] != 0) {
      if (Shortest == 0) Shortest = L;
      Longest = L;
    }
  if (Longest == 0) {
    LookupBits = 0;
    Table.LookupBits = 0;
    Table.Entries.assign(1, TDecodeEntry{0, opInvalid, 0});
    return drSuccess;
  }
  LookupBits = std::clamp(LookupBits, Shortest, Longest);

  int Left = 1;
  for (unsigned L = 1; L <= MaxLength; ++L) {
    Left = Left * 2 - static_cast<int>(Counts[L]);
    if (Left < 0) return drUnsupported;
  }

  // Symbols in canonical order: by length, then by symbol.
  unsigned Offsets[MaxLength + 2] = {};
  for (unsigned L = 1; L <= MaxLength; ++L) Offsets[L + 1] = Offsets[L] + Counts[L];
  uint16_t Sorted[MaxSymbols];
  for (unsigned S = 0; S < Count; ++S)
    if (Lengths[S] != 0) Sorted[Offsets[Lengths[S]]++] = static_cast<uint16_t>(S);

  const unsigned Root = LookupBits;
  const uint32_t RootSize = uint32_t{1} << Root;
  Table.LookupBits = Root;
  Table.Entries.resize(RootSize);
  TDecodeEntry* const T = Table.Entries.data();

  auto EntryFor = [&](unsigned Symbol, unsigned Bits) {
    if (Symbol < SimpleCount)
      return TDecodeEntry{static_cast<uint8_t>(Bits), Symbol < 256 ? opLiteral : opEndOfBlock,
                          static_cast<uint16_t>(Symbol)};
    return TDecodeEntry{static_cast<uint8_t>(Bits), Extra[Symbol - SimpleCount],
                        Bases[Symbol - SimpleCount]};
  };

  // Codes up to Root bits: each code of L bits goes once into the first 2^L entries,
  // which then double (a copy of themselves follows them) on the way to the next
  // length, so the code ends up at every index whose low L bits are the code reversed.
  uint32_t Reversed = 0;  // the next code, least significant bit first
  size_t Next = 0;
  T[0] = T[1] = TDecodeEntry{static_cast<uint8_t>(Root), opInvalid, 0};
  for (unsigned L = 1;; ++L) {
    for (unsigned K = 0; K < Counts[L]; ++K) {
      T[Reversed] = EntryFor(Sorted[Next++], L);
      Reversed = NextReversed(Reversed, L);
    }
    if (L == Root) break;
    std::copy_n(T, size_t{1} << L, T + (size_t{1} << L));
  }

  // Longer codes: the codes that share their first Root bits share a sub-table.
  unsigned Remaining[MaxLength + 1];
  std::copy(std::begin(Counts), std::end(Counts), std::begin(Remaining));
  uint32_t SubPrefix = RootSize;  // first-level index of the open sub-table (none yet)
  uint32_t SubStart = 0;
  unsigned SubBits = 0;
  for (unsigned L = Root + 1; L <= Longest; ++L) {
    for (unsigned K = 0; K < Counts[L]; ++K) {
      const unsigned Symbol = Sorted[Next++];
      --Remaining[L];
      const uint32_t Prefix = Reversed & (RootSize - 1);
      if (Prefix != SubPrefix) {
        // A new sub-table, as wide as the codes that share this prefix need.
        SubBits = L - Root;
        int Room = 1 << SubBits;
        unsigned Length = L;
        Room -= static_cast<int>(Remaining[Length] + 1);
        while (Room > 0 && Length < Longest) {
          ++Length;
          ++SubBits;
          Room = Room * 2 - static_cast<int>(Remaining[Length]);
        }
        SubPrefix = Prefix;
        SubStart = static_cast<uint32_t>(Table.Entries.size());
        Table.Entries.resize(SubStart + (size_t{1} << SubBits),
                             TDecodeEntry{static_cast<uint8_t>(SubBits), opInvalid, 0});
        Table.Entries[Prefix] = TDecodeEntry{static_cast<uint8_t>(Root),
                                             static_cast<uint8_t>(16 + SubBits),
                                             static_cast<uint16_t>(SubStart)};
      }
      const TDecodeEntry E = EntryFor(Symbol, L - Root);
      for (uint32_t I = Reversed >> Root; I < (uint32_t{1} << SubBits); I += uint32_t{1} << (L - Root))
        Table.Entries[SubStart + I] = E;
      Reversed = NextReversed(Reversed, L);
    }
  }
  return (Left > 0 && Longest > 1) ? drInvalidData : drSuccess;
}

}  // namespace zip
