#include "install/zip/ZipNames.h"

#include "install/zip/ExtraField.h"
#include "platform/base/Crc32.h"

namespace zip {

namespace {

// Unicode code points of bytes 128 to 255 of code page 437.
constexpr uint16_t UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0
};

void AppendUtf8(std::string& Out, uint32_t C) {
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

// The length of the UTF-8 sequence at P (at most Size bytes); 0 when none starts there.
size_t Utf8SequenceLength(const unsigned char* P, size_t Size) {
  const size_t Length = P[0] < 0x80             ? 1
                        : (P[0] & 0xE0) == 0xC0 ? 2
                        : (P[0] & 0xF0) == 0xE0 ? 3
                        : (P[0] & 0xF8) == 0xF0 ? 4
                                                : 0;
  if (Length == 0 || Length > Size) return 0;
  return IsValidUtf8(std::string(reinterpret_cast<const char*>(P), Length)) ? Length : 0;
}

// A character a terminal acts on or that reorders what follows: C0 and C1 controls,
// DEL, and the bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069), which make "txt.exe" read as "exe.txt".
bool Misleads(const unsigned char* P, size_t Length) {
  if (Length == 1) return P[0] < 0x20 || P[0] == 0x7F;
  if (Length == 2) return P[0] == 0xC2 && P[1] < 0xA0;
  if (Length == 3 && P[0] == 0xE2 && P[1] == 0x80) return P[2] >= 0xAA && P[2] <= 0xAE;
  if (Length == 3 && P[0] == 0xE2 && P[1] == 0x81) return P[2] >= 0xA6 && P[2] <= 0xA9;
  return false;
}

// Hosts whose names are in the DOS code page: MS-DOS (FAT), OS/2 HPFS, Windows NTFS,
// VFAT.
bool DosHost(uint16_t VersionMadeBy) {
  const unsigned Host = VersionMadeBy >> 8;
  return Host == 0 || Host == 6 || Host == 10 || Host == 14;
}

// The UTF-8 name of a Unicode Path block written for Raw; empty when there is none, it
// was written for other bytes (the name was changed since) or is not valid UTF-8.
std::string UnicodePathName(const std::string& Raw, const std::string& ExtraField) {
  const auto Field = FindExtraField(ExtraField, UnicodePathExtraId);
  if (!Field || Field->size() < 5 || (*Field)[0] != 1) return std::string();
  const auto* P = reinterpret_cast<const uint8_t*>(Field->data());
  const uint32_t Crc = uint32_t(P[1]) | uint32_t(P[2]) << 8 | uint32_t(P[3]) << 16 | uint32_t(P[4]) << 24;
  const std::string Name(Field->substr(5));
  return Crc == base::Crc32(Raw.data(), Raw.size()) && IsValidUtf8(Name) ? Name : std::string();
}

}  // namespace

std::string Cp437ToUtf8(const std::string& Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (const char B : Bytes) {
    const auto C = static_cast<unsigned char>(B);
    AppendUtf8(Out, C < 0x80 ? C : UpperHalf[C - 0x80]);
  }
  return Out;
}

std::string DecodeEntryName(const std::string& Raw, uint16_t Flags, uint16_t VersionMadeBy,
                            const std::string& ExtraField) {
  std::string Unicode = UnicodePathName(Raw, ExtraField);
  if (!Unicode.empty()) return Unicode;
  if ((Flags & UTF8NameFlag) || (!DosHost(VersionMadeBy) && IsValidUtf8(Raw))) return Raw;
  return Cp437ToUtf8(Raw);
}

bool IsAscii(const std::string& Text) {
  for (const char B : Text)
    if (static_cast<unsigned char>(B) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(const std::string& Text) {
  size_t I = 0;
  while (I < Text.size()) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    int More;
    uint32_t Code;
    if (C < 0x80) {
      ++I;
      continue;
    } else if ((C & 0xE0) == 0xC0) {
      More = 1;
      Code = C & 0x1F;
    } else if ((C & 0xF0) == 0xE0) {
      More = 2;
      Code = C & 0x0F;
    } else if ((C & 0xF8) == 0xF0) {
      More = 3;
      Code = C & 0x07;
    } else {
      return false;
    }
    if (I + static_cast<size_t>(More) >= Text.size()) return false;
    for (int K = 1; K <= More; ++K) {
      const unsigned char D = static_cast<unsigned char>(Text[I + static_cast<size_t>(K)]);
      if ((D & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (D & 0x3F);
    }
    static const uint32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    if (Code < Least[More] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    I += static_cast<size_t>(More) + 1;
  }
  return true;
}

bool HoldsControlByte(const std::string& Name) {
  for (const char B : Name)
    if (static_cast<unsigned char>(B) < 0x20) return true;
  return false;
}

std::string PrintableName(const std::string& Name) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out;
  const auto* P = reinterpret_cast<const unsigned char*>(Name.data());
  const size_t Size = Name.size();
  for (size_t I = 0; I < Size;) {
    size_t Length = Utf8SequenceLength(P + I, Size - I);
    if (Length != 0 && !Misleads(P + I, Length)) {
      Out.append(Name, I, Length);
      I += Length;
      continue;
    }
    // Shown byte by byte: a control character, one that turns text around, or a byte
    // that is no character at all.
    if (Length == 0) Length = 1;
    for (size_t K = 0; K < Length; ++K) {
      Out += "\\x";
      Out += Digits[P[I + K] >> 4];
      Out += Digits[P[I + K] & 15];
    }
    I += Length;
  }
  return Out;
}

}  // namespace zip
