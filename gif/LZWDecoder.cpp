#include "gif/LZWDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "gif/GIFException.h"
#include "gif/Interlace.h"
#include "gif/StreamHelpers.h"

namespace gif {
namespace {

constexpr int kTableSize = kDecoderTableSize;
// A larger minimum code size puts the clear code outside a 12-bit code table.
constexpr int kMaxCodeSize = 11;
constexpr int kMaxFrameSide = 65535;

constexpr const char* kUnderRun = "Decoder bit buffer under-run";

// The string of each root, the root's low byte, with the 7 bytes that CopyString
// may read past a string's end.
constexpr std::array<uint8_t, 256 + 7> kRootStrings = [] {
  std::array<uint8_t, 256 + 7> Strings{};
  for (size_t I = 0; I < 256; ++I) Strings[I] = static_cast<uint8_t>(I);
  return Strings;
}();

// Results of TLZWDecoder::CopyCodes besides a code.
constexpr int kFull = -3;
constexpr int kFetch = -4;

uint64_t LoadLittleEndian64(const uint8_t* Bytes) {
  uint64_t Value;
  std::memcpy(&Value, Bytes, sizeof Value);
  if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap64(Value);
  return Value;
}

// Copies Count bytes of an earlier string (Source + Count <= Dest) eight at a time.
// Each step loads before it stores, so a source that ends right at Dest is fine; up
// to 7 bytes after Dest + Count are overwritten and must be writable.
void CopyString(uint8_t* Dest, const uint8_t* Source, size_t Count) {
  uint8_t* const DestEnd = Dest + Count;
  do {
    uint64_t Chunk;
    std::memcpy(&Chunk, Source, sizeof Chunk);
    std::memcpy(Dest, &Chunk, sizeof Chunk);
    Source += sizeof Chunk;
    Dest += sizeof Chunk;
  } while (Dest < DestEnd);
}

// Strings are written straight into the pixel buffer (in stored row order); as
// long as every table entry was built from strings already in the buffer, a code's
// string is copied from where it first appeared. Tables that refer to codes not yet
// defined (possible only in damaged data) are decoded by walking the prefix chains.
class TLZWDecoder {
 public:
  TLZWDecoder(const TDecodeTarget& ATarget, TDecoderTable& ATable, base::TStream& AStream)
      : Target(ATarget), Stream(AStream), Table(ATable), Out(ATarget.Pixels),
        End(ATarget.Pixels + static_cast<size_t>(ATarget.Width) * ATarget.Height) {}

  void Decode() {
    uint8_t CodeSize;
    if (!TryReadByte(Stream, CodeSize)) return;
    if (CodeSize == 0 || CodeSize > kMaxCodeSize) {
      Warn("Invalid LZW code size");
      SkipSubBlocks();
      return;
    }
    InitialCodeSize = CodeSize;
    ClearCode = 1 << CodeSize;
    EndCode = ClearCode + 1;
    FirstFree = ClearCode + 2;
    for (int Code = Table.RootsHeld; Code < ClearCode; ++Code) {
      Table.Length[Code] = 1;
      Table.Start[Code] = &kRootStrings[static_cast<size_t>(Code & 0xFF)];  // a pixel keeps the low byte
    }
    // This frame writes entries from its first free code on.
    Table.RootsHeld = std::min(std::max(Table.RootsHeld, ClearCode), FirstFree);
    std::optional<TDeinterlacer> Deinterlacer;
    if (Target.Interlaced && Target.Width > 0 && Target.Height > 1)
      Deinterlacer.emplace(Target.Pixels, Target.Width, Target.Height);
    bool Complete;
    try {
      Complete = DecodePixels();
    } catch (...) {
      FinishPixels(Deinterlacer);
      throw;
    }
    FinishPixels(Deinterlacer);
    // One more code after the last pixel: on sound data the end code.
    if (Complete) DecodeOneMore();
    SkipSubBlocks();
  }

 private:
  // True when every pixel got a value; false when the data ended first.
  bool DecodePixels() {
    if (Out == End) return true;
    Restart = false;
    int Code = ClearCode;
    for (;;) {
      if (Code < 0) return false;
      if (Code == ClearCode) {
        Code = ClearTable();
        if (!AcceptFirstCode(Code)) return false;
        FirstChar = PrevCode = Code;
        // The end code's table entry is not the pixel it stands for here.
        if (Code == EndCode) Irregular = true;
        PrevStart = Out;
        PrevLength = 1;
        *Out++ = static_cast<uint8_t>(Code);
      } else if (Code == EndCode) {
        SkipSubBlocks();
        return false;
      } else if (Irregular) {
        WalkStep(Code);
      } else {
        Code = CopyCodes(Code);
        if (Code == kFull) return true;
        if (Code != kFetch) continue;
      }
      if (Out == End) return true;
      Code = FetchCode(CodeWidth);
    }
  }

  // The index after the last pixel is discarded, so only the codes that move
  // through the data matter; a string of a damaged table is not even walked.
  void DecodeOneMore() {
    if (Pending > 0) return;  // the next index is the rest of the last string
    int Code = ClearCode;
    if (Restart)
      Restart = false;
    else
      Code = FetchCode(CodeWidth);
    if (Code == ClearCode)
      AcceptFirstCode(ClearTable());
    else if (Code == EndCode)
      SkipSubBlocks();
  }

  // The code after a clear must be a root or the end code; negative ends quietly.
  bool AcceptFirstCode(int Code) {
    if (Code < 0) return false;
    if (Code < FirstFree) return true;
    Warn("Invalid code after clear code");
    return false;
  }

  // Empties the table and returns the first code that is not a clear code.
  int ClearTable() {
    CodeWidth = InitialCodeSize + 1;
    WidthLimit = 2 * ClearCode;
    NextCode = FirstFree;
    Irregular = false;
    Pending = 0;
    int Code;
    do Code = FetchCode(CodeWidth);
    while (Code == ClearCode);
    return Code;
  }

  // Decodes codes from Code on while every entry's string lies in the buffer and
  // the bits come from the current sub-block. Returns kFull when the buffer is
  // full, kFetch when the next code needs FetchCode, or a clear or end code it
  // fetched. The state is kept in locals here: the byte stores into the buffer
  // would otherwise make the compiler reload every member after each of them.
  int CopyCodes(int Code) {
    uint64_t InBits = Bits;
    int InCount = BitCount;
    const uint8_t* In = Next;
    const uint8_t* const InEnd = BlockEnd;
    uint8_t* Dest = Out;
    uint8_t* const DestEnd = End;
    int Width = CodeWidth;
    int Free = NextCode;
    int Limit = WidthLimit;
    int Prev = PrevCode;
    const uint8_t* Start = PrevStart;
    uint32_t Length = PrevLength;
    // One base register for the four tables.
    TDecoderTable& Strings = Table;
    int Result;
    for (;;) {
      const size_t Room = static_cast<size_t>(DestEnd - Dest);
      uint32_t NewLength;
      uint8_t First;
      if (Code < Free) {
        // Roots too: their strings are in kRootStrings, so no branch tells them apart.
        NewLength = Strings.Length[Code];
        const uint8_t* Source = Strings.Start[Code];
        First = *Source;
        if (Room >= NewLength + 7)
          CopyString(Dest, Source, NewLength);
        else
          std::memcpy(Dest, Source, std::min<size_t>(NewLength, Room));
      } else {
        // Not defined yet: the previous string and its own first index.
        NewLength = Length + 1;
        First = *Start;
        if (Room >= NewLength + 7) {
          CopyString(Dest, Start, Length);
          Dest[Length] = First;
        } else {
          std::memcpy(Dest, Start, std::min<size_t>(Length, Room));
          if (Room > Length) Dest[Length] = First;
        }
        // Taken as the next free code, but the following entry will refer to it.
        if (Code > Free) Irregular = true;
      }
      if (Free < kTableSize) {  // a full table waits for a clear code
        Strings.Prefix[Free] = static_cast<uint16_t>(Prev);
        Strings.Suffix[Free] = First;
        Strings.Length[Free] = static_cast<uint16_t>(Length + 1);
        Strings.Start[Free] = Start;
        if (++Free >= Limit && Limit < kTableSize) {
          Limit *= 2;
          ++Width;
        }
      }
      Prev = Code;
      Start = Dest;
      Length = NewLength;
      if (NewLength >= Room) {
        Pending = NewLength - Room;
        Dest = DestEnd;
        Result = kFull;
        break;
      }
      Dest += NewLength;
      if (Irregular) {
        Result = kFetch;
        break;
      }
      if (InCount < Width) {
        if (InEnd - In < 8) {
          Result = kFetch;
          break;
        }
        InBits |= LoadLittleEndian64(In) << InCount;
        In += (63 - InCount) >> 3;
        InCount |= 56;
      } else if (InCount == Width && In == InEnd) {
        Result = kFetch;
        break;
      }
      Code = static_cast<int>(InBits & ((1u << Width) - 1));
      InBits >>= Width;
      InCount -= Width;
      if (Code == ClearCode || Code == EndCode) {
        Result = Code;
        break;
      }
    }
    Bits = InBits;
    BitCount = InCount;
    Next = In;
    Out = Dest;
    CodeWidth = Width;
    NextCode = Free;
    WidthLimit = Limit;
    PrevCode = Prev;
    FirstChar = *Start;
    PrevStart = Start;
    PrevLength = Length;
    return Result;
  }

  // One code by walking the prefix chain into OutStack; bounded, since damaged
  // tables can loop.
  void WalkStep(int Code) {
    const int InCode = Code;
    int Top = 0;
    if (Code >= NextCode) {
      Table.OutStack[Top++] = static_cast<uint8_t>(FirstChar);
      Code = PrevCode;
    }
    for (int Steps = 0; Code >= ClearCode; ++Steps) {
      // A code the table does not hold (yet) reads as the string of root 0 and 0.
      const bool Held = Code >= FirstFree && Code < NextCode;
      const int Prefix = Held ? Table.Prefix[Code] : 0;
      if (Prefix == Code || Steps == kTableSize) RaiseGIFError("Circular decoder table entry");
      Table.OutStack[Top++] = Held ? Table.Suffix[Code] : 0;
      Code = Prefix;
    }
    FirstChar = Code;  // a root is its own string
    Table.OutStack[Top++] = static_cast<uint8_t>(FirstChar);
    if (NextCode < kTableSize) {
      Table.Prefix[NextCode] = static_cast<uint16_t>(PrevCode);
      Table.Suffix[NextCode] = static_cast<uint8_t>(FirstChar);
      if (++NextCode >= WidthLimit && WidthLimit < kTableSize) {
        WidthLimit *= 2;
        ++CodeWidth;
      }
    }
    PrevCode = InCode;
    const size_t Room = static_cast<size_t>(End - Out);
    const size_t Stored = std::min<size_t>(Top, Room);
    for (size_t I = 0; I < Stored; ++I) Out[I] = Table.OutStack[Top - 1 - I];
    Advance(Top, Room);
  }

  void Advance(size_t Length, size_t Room) {
    if (Length > Room) {
      Pending = Length - Room;
      Out = End;
    } else {
      Out += Length;
    }
  }

  // Undoes the copies' overrun past the last string and puts the rows in display
  // order; also runs when decoding is aborted.
  void FinishPixels(std::optional<TDeinterlacer>& Deinterlacer) noexcept {
    if (Out != End) std::fill(Out, Out + std::min<ptrdiff_t>(8, End - Out), Target.FillIndex);
    if (Deinterlacer) Deinterlacer->Apply();
  }

  int FetchCode(int Width) {
    if (BitCount < Width) {
      if (BlockEnd - Next < 8) return FetchCodeSlowly(Width);
      Bits |= LoadLittleEndian64(Next) << BitCount;
      Next += (63 - BitCount) >> 3;
      BitCount |= 56;
    } else if (BitCount == Width && Next == BlockEnd) {
      return FetchCodeSlowly(Width);
    }
    return TakeBits(Width);
  }

  // Near the end of a sub-block. As in the fast path, a code that would use up the
  // last available bit reads the next sub-block first; a code is never made of
  // bits that are not in the data.
  int FetchCodeSlowly(int Width) {
    PullBytes();
    if (AvailableBits() <= Width) {
      if (EndOfData) {
        Warn(kUnderRun);
        return -1;
      }
      if (!ReadSubBlock()) return -1;
      while (AvailableBits() < Width) {
        if (EndOfData) {
          Warn(kUnderRun);
          return -1;
        }
        if (!ReadSubBlock()) return -1;
      }
    }
    return TakeBits(Width);
  }

  int TakeBits(int Width) {
    const int Code = static_cast<int>(Bits & ((1u << Width) - 1));
    Bits >>= Width;
    BitCount -= Width;
    return Code;
  }

  void PullBytes() {
    while (Next < BlockEnd && BitCount <= 56) {
      Bits |= static_cast<uint64_t>(*Next++) << BitCount;
      BitCount += 8;
    }
  }

  int64_t AvailableBits() const { return BitCount + 8 * (BlockEnd - Next); }

  // False when the stream ends where a length byte should be.
  bool ReadSubBlock() {
    if (!gif::ReadSubBlock(Stream, Block)) return false;
    if (Block.Size == 0) EndOfData = true;
    if (Block.Cut()) Warn("Premature end of data");
    Next = Block.Bytes.data();
    BlockEnd = Next + Block.Got;
    PullBytes();
    return true;
  }

  // Passes over the data up to and including its terminator; nothing when the
  // terminator has been read already (the bytes after it belong to the next block).
  void SkipSubBlocks() {
    if (!EndOfData) EndOfData = gif::SkipSubBlocks(Stream);
  }

  void Warn(const char* Message) {
    if (Target.Warning) Target.Warning(Message);
  }

  const TDecodeTarget& Target;
  base::TStream& Stream;

  TSubBlock Block;  // the current sub-block
  const uint8_t* Next = Block.Bytes.data();
  const uint8_t* BlockEnd = Next;
  uint64_t Bits = 0;  // BitCount bits taken from the data, first bit lowest
  int BitCount = 0;
  bool EndOfData = false;  // the terminator has been read

  int InitialCodeSize = 0;
  int CodeWidth = 0;
  int ClearCode = 0;
  int EndCode = 0;
  int FirstFree = 0;
  int NextCode = 0;
  int WidthLimit = 0;
  int FirstChar = 0;
  int PrevCode = 0;
  bool Restart = true;  // the table has not been cleared yet
  bool Irregular = false;  // an entry may refer to a code defined after it

  TDecoderTable& Table;

  uint8_t* Out;
  uint8_t* const End;
  const uint8_t* PrevStart = nullptr;
  uint32_t PrevLength = 0;
  size_t Pending = 0;  // indexes of the last string that did not fit
};

}  // namespace

void DecodeImageData(const TDecodeTarget& Target, base::TStream& Stream) {
  if (Target.Width < 0 || Target.Width > kMaxFrameSide || Target.Height < 0 ||
      Target.Height > kMaxFrameSide)
    RaiseGIFError("Invalid frame size");
  const size_t Count = static_cast<size_t>(Target.Width) * Target.Height;
  if (Count > 0) std::memset(Target.Pixels, Target.FillIndex, Count);
  std::unique_ptr<TDecoderTable> Own;
  if (Target.Table == nullptr) Own = std::make_unique<TDecoderTable>();
  TLZWDecoder(Target, Target.Table != nullptr ? *Target.Table : *Own, Stream).Decode();
}

}  // namespace gif
