#include "install/zip/Inflate.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace zip {

namespace {

// Length symbols 257..287 and distance codes 0..29 as bases and extra bits; 286 and
// 287 are invalid.
struct TBaseTables {
  std::array<uint16_t, 31> LengthBases{};
  std::array<uint8_t, 31> LengthExtra{};
  std::array<uint16_t, 30> DistanceBases{};
  std::array<uint8_t, 30> DistanceExtra{};
};

constexpr TBaseTables MakeBaseTables() {
  TBaseTables T;
  unsigned Base = 3;
  for (unsigned I = 0; I < 28; ++I) {
    T.LengthExtra[I] = static_cast<uint8_t>(I < 8 ? 0 : I / 4 - 1);
    T.LengthBases[I] = static_cast<uint16_t>(Base);
    Base += 1u << T.LengthExtra[I];
  }
  T.LengthBases[28] = 258;
  T.LengthExtra[28] = 0;
  for (unsigned I = 29; I < 31; ++I) T.LengthExtra[I] = opInvalid;
  Base = 1;
  for (unsigned I = 0; I < 30; ++I) {
    T.DistanceExtra[I] = static_cast<uint8_t>(I < 4 ? 0 : I / 2 - 1);
    T.DistanceBases[I] = static_cast<uint16_t>(Base);
    Base += 1u << T.DistanceExtra[I];
  }
  return T;
}

constexpr TBaseTables kBases = MakeBaseTables();

constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// First-level widths: wide enough that nearly every code takes one lookup.
constexpr unsigned LiteralLookup = 11;
constexpr unsigned DistanceLookup = 8;
constexpr unsigned LongestCode = 15;
// Literals the fast loop decodes from one refill; it runs while the output has room
// for them, and a match it decodes is copied there only when it fits before the stop.
constexpr ptrdiff_t LiteralRun = 3;

inline uint64_t LowBits(uint64_t Bits, unsigned N) { return Bits & ((uint64_t{1} << N) - 1); }

// A match of a distance under 8 as one word repeated: the distance's bytes masked out
// of a word load and multiplied by ones spaced a distance apart, then stored every
// Step bytes (the largest multiple of the distance within a word).
struct TShortPeriods {
  std::array<uint64_t, 8> Mask{}, Repeat{};
  std::array<uint8_t, 8> Step{};
};

constexpr TShortPeriods MakeShortPeriods() {
  TShortPeriods T;
  for (unsigned D = 1; D < 8; ++D) {
    T.Mask[D] = (uint64_t{1} << (8 * D)) - 1;
    for (unsigned Shift = 0; Shift < 64; Shift += 8 * D) T.Repeat[D] |= uint64_t{1} << Shift;
    T.Step[D] = static_cast<uint8_t>(8 - 8 % D);
  }
  return T;
}

constexpr TShortPeriods kShortPeriods = MakeShortPeriods();

// Copies Length bytes from Distance back; may write up to 15 bytes beyond, and for a
// distance under 8 reads up to 7 bytes beyond the output (masked away).
inline void CopyFast(uint8_t* Out, size_t Distance, size_t Length) {
  const uint8_t* From = Out - Distance;
  uint8_t* End = Out + Length;
  if (Distance >= 16) {
    do {
      std::memcpy(Out, From, 16);
      Out += 16;
      From += 16;
    } while (Out < End);
  } else if (Distance >= 8) {
    do {
      std::memcpy(Out, From, 8);
      Out += 8;
      From += 8;
    } while (Out < End);
  } else {
    uint64_t Word;
    std::memcpy(&Word, From, 8);
    Word = (Word & kShortPeriods.Mask[Distance]) * kShortPeriods.Repeat[Distance];
    const size_t Step = kShortPeriods.Step[Distance];
    do {
      std::memcpy(Out, &Word, 8);
      Out += Step;
    } while (Out < End);
  }
}

// The fast loop reads a table entry as one little-endian word (one load, and the
// code bits already in the low byte for the shift): bits, operation, value.
static_assert(std::endian::native == std::endian::little && sizeof(TDecodeEntry) == 4 &&
              offsetof(TDecodeEntry, Bits) == 0 && offsetof(TDecodeEntry, Operation) == 1);
inline uint32_t Load(const TDecodeEntry* Table, uint64_t Index) {
  uint32_t Word;
  std::memcpy(&Word, Table + Index, 4);
  return Word;
}
inline unsigned EntryBits(uint32_t E) { return E & 0xFF; }
inline unsigned EntryOperation(uint32_t E) { return (E >> 8) & 0xFF; }
inline unsigned EntryValue(uint32_t E) { return E >> 16; }

// Decodes one symbol with the careful bit reader; an invalid entry consumes nothing.
inline TDecodeEntry DecodeSymbol(TBitInput& In, const TDecodeTable& Table) {
  In.NeedBits(LongestCode);
  TDecodeEntry E = Table.Entries[In.PeekBits(Table.LookupBits)];
  if (E.Operation > 16 && E.Operation != opInvalid) {
    In.DropBits(E.Bits);
    E = Table.Entries[E.Value + In.PeekBits(E.Operation - 16u)];
  }
  if (E.Operation != opInvalid) In.DropBits(E.Bits);
  return E;
}

}  // namespace

TInflate::TInflate() {
  uint8_t Lengths[288];
  std::memset(Lengths, 8, 144);
  std::memset(Lengths + 144, 9, 112);
  std::memset(Lengths + 256, 7, 24);
  std::memset(Lengths + 280, 8, 8);
  unsigned Bits = LiteralLookup;
  BuildDecodeTable(Lengths, 288, 257, kBases.LengthBases.data(), kBases.LengthExtra.data(),
                   FFixedLiterals, Bits);
  // Thirty codes of five bits: incomplete, and codes 30 and 31 stay invalid.
  std::memset(Lengths, 5, 30);
  Bits = DistanceLookup;
  BuildDecodeTable(Lengths, 30, 0, kBases.DistanceBases.data(), kBases.DistanceExtra.data(),
                   FFixedDistances, Bits);
}

int TInflate::InflateEntry(TBitInput& Input, TOutputWindow& Output) {
  FInput = &Input;
  FOutput = &Output;
  bool Last = false;
  do {
    int Result = DecodeBlock(Last);
    if (Result != drSuccess) return Result;
  } while (!Last);
  if (Input.PastEnd()) return drInvalidData;
  Output.Flush();
  return drSuccess;
}

int TInflate::DecodeBlock(bool& Last) {
  TBitInput& In = *FInput;
  In.NeedBits(3);
  Last = In.PeekBits(1) != 0;
  unsigned Type = In.PeekBits(3) >> 1;
  In.DropBits(3);
  if (In.PastEnd()) return drInvalidData;
  switch (Type) {
    case 0: return CopyStoredBlock();
    case 1: return DecodeHuffmanData(FFixedLiterals, FFixedDistances);
    case 2: return DecodeDynamicBlock();
    default: return drUnsupported;
  }
}

int TInflate::CopyStoredBlock() {
  TBitInput& In = *FInput;
  TOutputWindow& W = *FOutput;
  In.AlignToByte();
  uint32_t Length = In.TakeBits(16);
  uint32_t Complement = In.TakeBits(16);
  if (In.PastEnd() || Length != (~Complement & 0xFFFF)) return drInvalidData;
  while (Length > 0) {
    if (W.FOut == W.FStop && !W.MakeRoom()) return drInvalidData;
    size_t Part = static_cast<size_t>(W.FStop - W.FOut);
    if (Part > Length) Part = Length;
    if (!In.ReadBytes(W.FOut, Part)) return drInvalidData;
    W.FOut += Part;
    Length -= static_cast<uint32_t>(Part);
  }
  return drSuccess;
}

int TInflate::DecodeDynamicBlock() {
  TBitInput& In = *FInput;
  In.NeedBits(14);
  unsigned LiteralCount = In.PeekBits(5) + 257;
  unsigned DistanceCount = (In.PeekBits(10) >> 5) + 1;
  unsigned LengthCodeCount = (In.PeekBits(14) >> 10) + 4;
  In.DropBits(14);
  if (LiteralCount > 286 || DistanceCount > 30) return drInvalidData;

  uint8_t Lengths[286 + 30] = {};
  for (unsigned I = 0; I < LengthCodeCount; ++I)
    Lengths[kCodeLengthOrder[I]] = static_cast<uint8_t>(In.TakeBits(3));
  if (In.PastEnd()) return drInvalidData;
  unsigned Bits = 7;
  int Result = BuildDecodeTable(Lengths, 19, 19, nullptr, nullptr, FLengthCodes, Bits);
  if (Result != drSuccess) return Result;

  const unsigned Total = LiteralCount + DistanceCount;
  std::memset(Lengths, 0, 19);
  const TDecodeEntry* const LengthTable = FLengthCodes.Entries.data();
  unsigned Previous = 0;
  for (unsigned I = 0; I < Total;) {
    // A code-length code (at most 7 bits, one lookup) and its repeat's extra bits.
    In.NeedBits(14);
    const TDecodeEntry E = LengthTable[In.PeekBits(FLengthCodes.LookupBits)];
    if (E.Operation != opLiteral) return drInvalidData;
    In.DropBits(E.Bits);
    unsigned Symbol = E.Value, Repeat, Value;
    if (Symbol < 16) {
      Lengths[I++] = static_cast<uint8_t>(Symbol);
      Previous = Symbol;
      continue;
    }
    // Code 16 repeats the length before it; the first length has none.
    if (Symbol == 16 && I == 0) return drInvalidData;
    static constexpr uint8_t ExtraBits[3] = {2, 3, 7}, RepeatBase[3] = {3, 3, 11};
    Repeat = RepeatBase[Symbol - 16] + In.PeekBits(ExtraBits[Symbol - 16]);
    In.DropBits(ExtraBits[Symbol - 16]);
    Value = Symbol == 16 ? Previous : 0;
    Previous = Value;
    if (I + Repeat > Total) return drInvalidData;
    std::memset(Lengths + I, static_cast<int>(Value), Repeat);
    I += Repeat;
  }
  if (In.PastEnd()) return drInvalidData;

  Bits = LiteralLookup;
  Result = BuildDecodeTable(Lengths, LiteralCount, 257, kBases.LengthBases.data(),
                            kBases.LengthExtra.data(), FLiterals, Bits);
  if (Result != drSuccess) return Result;
  Bits = DistanceLookup;
  Result = BuildDecodeTable(Lengths + LiteralCount, DistanceCount, 0, kBases.DistanceBases.data(),
                            kBases.DistanceExtra.data(), FDistances, Bits);
  if (Result != drSuccess) return Result;
  return DecodeHuffmanData(FLiterals, FDistances);
}

int TInflate::DecodeHuffmanData(const TDecodeTable& Literals, const TDecodeTable& Distances) {
  TBitInput& In = *FInput;
  TOutputWindow& W = *FOutput;
  const TDecodeEntry* const LitTable = Literals.Entries.data();
  const TDecodeEntry* const DistTable = Distances.Entries.data();
  const uint64_t LitMask = (uint64_t{1} << Literals.LookupBits) - 1;
  const uint64_t DistMask = (uint64_t{1} << Distances.LookupBits) - 1;
  const uint8_t* const Start = W.FBuffer.get();

  for (;;) {
    if (In.Ahead() >= 8 && W.FStop - W.FOut >= LiteralRun) {
      // Fast loop: the input holds a whole word and the output room for the literals of
      // one refill, so neither is checked per symbol. One refill gives at least 56 bits,
      // enough for three literals, or a length with its extra bits and a distance with
      // its extra bits; the 64 bits it loads leave at least 16 after those, from which
      // the next entry is looked up before the following refill.
      uint64_t Bits = In.FBits;
      unsigned Count = In.FCount;
      const uint8_t* Next = In.FNext;
      const uint8_t* const NextEnd = In.FEnd - 8;
      uint8_t* Out = W.FOut;
      uint8_t* const Stop = W.FStop;
      uint8_t* const OutEnd = Stop - (LiteralRun - 1);
      const auto Refill = [&] {
        uint64_t Word;
        std::memcpy(&Word, Next, 8);
        Bits |= Word << Count;
        Next += (63 - Count) >> 3;
        Count |= 56;
      };
      const auto Drop = [&](unsigned N) {
        Bits >>= N;
        Count -= N;
      };
      // Follows a link to a sub-table; false for an invalid code at either level.
      const auto Follow = [&](const TDecodeEntry* Table, uint32_t& E) {
        if (EntryOperation(E) <= 16) return true;
        if (EntryOperation(E) == opInvalid) return false;
        Drop(EntryBits(E));
        E = Load(Table, EntryValue(E) + LowBits(Bits, EntryOperation(E) - 16u));
        return EntryOperation(E) != opInvalid;
      };
      int Result = -1;
      // A match that does not fit before the stop, for the careful copy.
      size_t Length = 0, Distance = 0;
      Refill();
      uint32_t E = Load(LitTable, Bits & LitMask);
      for (;;) {
        if (!Follow(LitTable, E)) {
          Result = drInvalidData;
          break;
        }
        if (EntryOperation(E) == opLiteral) {
          Drop(EntryBits(E));
          *Out++ = static_cast<uint8_t>(EntryValue(E));
          E = Load(LitTable, Bits & LitMask);
          if (EntryOperation(E) == opLiteral) {
            Drop(EntryBits(E));
            *Out++ = static_cast<uint8_t>(EntryValue(E));
            E = Load(LitTable, Bits & LitMask);
            if (EntryOperation(E) == opLiteral) {
              Drop(EntryBits(E));
              *Out++ = static_cast<uint8_t>(EntryValue(E));
              E = Load(LitTable, Bits & LitMask);
            }
          }
        } else if (EntryOperation(E) < opEndOfBlock) {
          Length = EntryValue(E) + LowBits(Bits >> EntryBits(E), EntryOperation(E));
          Drop(EntryBits(E) + EntryOperation(E));
          E = Load(DistTable, Bits & DistMask);
          if (!Follow(DistTable, E)) {
            Result = drInvalidData;
            break;
          }
          Distance = EntryValue(E) + LowBits(Bits >> EntryBits(E), EntryOperation(E));
          Drop(EntryBits(E) + EntryOperation(E));
          E = Load(LitTable, Bits & LitMask);
          if (Distance > static_cast<size_t>(Out - Start)) {
            Result = drInvalidData;
            break;
          }
          if (Length > static_cast<size_t>(Stop - Out)) break;
          CopyFast(Out, Distance, Length);
          Out += Length;
          Length = 0;
        } else {
          // The end of the block: the only entry left once invalid codes are out.
          Drop(EntryBits(E));
          Result = drSuccess;
          break;
        }
        if (Next > NextEnd || Out >= OutEnd) break;
        Refill();
      }
      In.FBits = Bits;
      In.FCount = Count;
      In.FNext = Next;
      W.FOut = Out;
      if (Result >= 0) return Result;
      if (Length != 0 && !W.CopyMatch(Distance, Length)) return drInvalidData;
      continue;
    }

    // Careful step near the end of the input chunk or of the output room.
    TDecodeEntry E = DecodeSymbol(In, Literals);
    if (E.Operation == opInvalid || In.PastEnd()) return drInvalidData;
    if (E.Operation == opLiteral) {
      if (!W.PutByte(static_cast<uint8_t>(E.Value))) return drInvalidData;
      continue;
    }
    if (E.Operation == opEndOfBlock) return drSuccess;
    size_t Length = E.Value + In.TakeBits(E.Operation);
    E = DecodeSymbol(In, Distances);
    if (E.Operation > 13) return drInvalidData;
    size_t Distance = E.Value + In.TakeBits(E.Operation);
    if (In.PastEnd() || !W.CopyMatch(Distance, Length)) return drInvalidData;
  }
}

}  // namespace zip
