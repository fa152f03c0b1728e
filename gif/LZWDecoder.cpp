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
#include "gif/SubBlocks.h"

namespace gif {
namespace {

constexpr int kTableSize = kDecoderTableSize;
// A larger minimum code size puts the clear code outside a 12-bit code table.
constexpr int kMaxCodeSize = 11;
constexpr int kMaxCodeWidth = 12;
constexpr int kMaxFrameSide = 65535;

constexpr const char* kUnderRun = "Decoder bit buffer under-run";

// The string of each root, the root's low byte, with the 7 bytes that CopyString
// may read past a string's end.
constexpr std::array<uint8_t, 256 + 7> kRootStrings = [] {
  std::array<uint8_t, 256 + 7> Strings{};
  for (size_t I = 0; I < 256; ++I) Strings[I] = static_cast<uint8_t>(I);
  return Strings;
}();

// The result of TLZWDecoder::CopyCodes when the next code needs FetchCode.
constexpr int kFetch = -4;

uint64_t LoadLittleEndian64(const uint8_t* Bytes) {
  uint64_t Value;
  std::memcpy(&Value, Bytes, sizeof Value);
  if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap64(Value);
  return Value;
}

// Moves bytes from [Next, End) into Bits above its Count bits, until it holds more
// than 56 bits or the bytes run out; a word at a time while 8 bytes remain. Bits
// above Count may then hold the next bytes' bits, which the next fill ORs in again.
void FillBits(uint64_t& Bits, int& Count, const uint8_t*& Next, const uint8_t* End) {
  if (End - Next >= 8) {
    Bits |= LoadLittleEndian64(Next) << Count;
    Next += (63 - Count) >> 3;
    Count |= 56;
    return;
  }
  while (Next < End && Count <= 56) {
    Bits |= static_cast<uint64_t>(*Next++) << Count;
    Count += 8;
  }
}

// Copies Count bytes of an earlier string (Source + Count <= Dest) eight at a time.
// Each step loads before it stores, so a source that ends right at Dest is fine; up
// to 7 bytes after Dest + Count are overwritten and must be writable.
void CopyString(uint8_t* Dest, const uint8_t* Source, size_t Count) {
  uint64_t Chunk;
  std::memcpy(&Chunk, Source, sizeof Chunk);
  std::memcpy(Dest, &Chunk, sizeof Chunk);
  // Most strings are that short.
  for (size_t Done = sizeof Chunk; Done < Count; Done += sizeof Chunk) {
    std::memcpy(&Chunk, Source + Done, sizeof Chunk);
    std::memcpy(Dest + Done, &Chunk, sizeof Chunk);
  }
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

  // Every pixel gets a value, also when the decoding ends early or is aborted.
  void Decode() {
    try {
      DecodeData();
    } catch (...) {
      FillRest();
      throw;
    }
    FillRest();
  }

 private:
  void DecodeData() {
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
        PrevLength = 1;
        *Out++ = static_cast<uint8_t>(Code);
      } else if (Code == EndCode) {
        SkipSubBlocks();
        return false;
      } else if (Irregular) {
        WalkStep(Code);
      } else {
        Code = CopyCodes(Code);
        if (Code == ClearCode || Code == EndCode) continue;
        if (Code != kFetch) CopyCodeCarefully(Code);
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
    NextCode = FirstFree;
    Irregular = false;
    Pending = 0;
    int Code;
    do Code = FetchCode(CodeWidth);
    while (Code == ClearCode);
    return Code;
  }

  // Decodes codes from Code on while each string is in the table and fits, and the
  // bits come from the current sub-block. Returns kFetch when the next code needs
  // FetchCode, else the code it stopped at: a clear or end code, or one for
  // CopyCodeCarefully. The state is kept in locals here: the byte stores into the
  // buffer would otherwise make the compiler reload every member after each of them.
  int CopyCodes(int FirstCode) {
    uint64_t InBits = Bits;
    int InCount = BitCount;
    const uint8_t* In = Next;
    const uint8_t* const InEnd = BlockEnd;
    uint8_t* Dest = Out;
    size_t Room = static_cast<size_t>(End - Out);
    int Width = CodeWidth;
    size_t Code = static_cast<size_t>(FirstCode);
    size_t Free = static_cast<size_t>(NextCode);
    size_t Prev = static_cast<size_t>(PrevCode);
    size_t Length = PrevLength;  // of the previous string, which ends at Dest
    const size_t Clear = static_cast<size_t>(ClearCode);
    // One base register for the four tables.
    TDecoderTable& Strings = Table;
    for (;;) {
      const uint8_t* const Start = Dest - Length;
      size_t NewLength;
      uint8_t First;
      if (Code < Free) {
        // Roots too: their strings are in kRootStrings, so no branch tells them apart.
        NewLength = Strings.Length[Code];
        const uint8_t* Source = Strings.Start[Code];
        First = *Source;
        if (NewLength + 7 <= Room) {
          CopyString(Dest, Source, NewLength);
        } else {
          // The last pixels: no room for CopyString's overrun. The string that ends
          // the frame is left to CopyCodeCarefully, so Room stays above 0.
          if (NewLength >= Room) break;
          std::copy_n(Source, NewLength, Dest);
        }
      } else {
        // Not defined yet: the previous string and its own first index.
        NewLength = Length + 1;
        if (Code > Free || NewLength >= Room) break;
        First = *Start;
        if (NewLength + 7 <= Room)
          CopyString(Dest, Start, Length);
        else
          std::copy_n(Start, Length, Dest);
        Dest[Length] = First;
      }
      // A full table waits for a clear code; its entries go to the spare slot.
      Strings.Prefix[Free] = static_cast<uint16_t>(Prev);
      Strings.Suffix[Free] = First;
      Strings.Length[Free] = static_cast<uint16_t>(Length + 1);
      Strings.Start[Free] = Start;
      // The width grows when the table reaches 2^width codes.
      if (++Free >> Width) {
        if (Width < kMaxCodeWidth)
          ++Width;
        else
          Free = kTableSize;
      }
      Prev = Code;
      Length = NewLength;
      Dest += NewLength;
      Room -= NewLength;
      if (InCount <= Width) {
        FillBits(InBits, InCount, In, InEnd);
        // A code that would use up the last bit of the sub-block goes through FetchCode.
        if (InCount <= Width) {
          Code = static_cast<size_t>(kFetch);
          break;
        }
      }
      Code = InBits & ((uint64_t{1} << Width) - 1);
      InBits >>= Width;
      InCount -= Width;
      if (Code - Clear < 2) break;
    }
    Bits = InBits;
    BitCount = InCount;
    Next = In;
    Out = Dest;
    CodeWidth = Width;
    NextCode = static_cast<int>(Free);
    PrevCode = static_cast<int>(Prev);
    PrevLength = static_cast<uint32_t>(Length);
    FirstChar = Dest[-static_cast<ptrdiff_t>(Length)];
    return static_cast<int>(Code);
  }

  // One code as CopyCodes does it, near the end of the buffer or for a code that is
  // not defined yet.
  void CopyCodeCarefully(int Code) {
    const size_t Room = static_cast<size_t>(End - Out);
    const uint8_t* const Start = Out - PrevLength;
    uint32_t NewLength;
    uint8_t First;
    if (Code < NextCode) {
      NewLength = Table.Length[Code];
      const uint8_t* Source = Table.Start[Code];
      First = *Source;
      std::memcpy(Out, Source, std::min<size_t>(NewLength, Room));
    } else {
      NewLength = PrevLength + 1;
      First = *Start;
      std::memcpy(Out, Start, std::min<size_t>(PrevLength, Room));
      if (Room > PrevLength) Out[PrevLength] = First;
      // Taken as the next free code, but the following entry will refer to it.
      if (Code > NextCode) Irregular = true;
    }
    if (NextCode < kTableSize) {
      Table.Prefix[NextCode] = static_cast<uint16_t>(PrevCode);
      Table.Suffix[NextCode] = First;
      Table.Length[NextCode] = static_cast<uint16_t>(PrevLength + 1);
      Table.Start[NextCode] = Start;
      CountEntry();
    }
    PrevCode = Code;
    PrevLength = NewLength;
    FirstChar = First;
    Advance(NewLength, Room);
  }

  // After an entry at NextCode: the width grows when the table reaches 2^width codes.
  void CountEntry() {
    if (++NextCode >> CodeWidth && CodeWidth < kMaxCodeWidth) ++CodeWidth;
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
      CountEntry();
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

  // Fills what the data did not reach (and the copies' overrun past the last string)
  // and puts the rows in display order; also runs when decoding is aborted.
  void FinishPixels(std::optional<TDeinterlacer>& Deinterlacer) noexcept {
    FillRest();
    if (Deinterlacer) Deinterlacer->Apply();
  }

  // The pixels not written yet get the fill index; after that every pixel is written.
  void FillRest() noexcept {
    std::fill(Out, End, Target.FillIndex);
    Out = End;
  }

  int FetchCode(int Width) {
    if (BitCount <= Width) {
      PullBytes();
      if (BitCount <= Width) return FetchCodeSlowly(Width);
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

  void PullBytes() { FillBits(Bits, BitCount, Next, BlockEnd); }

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
  int FirstChar = 0;
  int PrevCode = 0;
  bool Restart = true;  // the table has not been cleared yet
  bool Irregular = false;  // an entry may refer to a code defined after it

  TDecoderTable& Table;

  uint8_t* Out;
  uint8_t* const End;
  uint32_t PrevLength = 0;  // of the previous code's string
  size_t Pending = 0;  // indexes of the last string that did not fit
};

}  // namespace

void DecodeImageData(const TDecodeTarget& Target, base::TStream& Stream) {
  if (Target.Width < 0 || Target.Width > kMaxFrameSide || Target.Height < 0 ||
      Target.Height > kMaxFrameSide)
    RaiseGIFError("Invalid frame size");
  std::unique_ptr<TDecoderTable> Own;
  if (Target.Table == nullptr) Own = std::make_unique<TDecoderTable>();
  TLZWDecoder(Target, Target.Table != nullptr ? *Target.Table : *Own, Stream).Decode();
}

}  // namespace gif
