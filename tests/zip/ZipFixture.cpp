/*
 * Builds small ZIP archives byte by byte for tests, runs external tools on them through a
 * temporary file, and makes compressible sample data. MakeZip writes each entry's local header and
 * data, collects the matching central-directory records on the side, and appends them followed by
 * an end-of-central-directory record, all little-endian through Put16 and Put32. RunPeer and
 * PeerOutput write the archive with TempArchive, run the command with the file name appended, and
 * then remove the file.
 */
#include "tests/zip/ZipFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/base/Crc32.h"
#include "tests/support/Files.h"
#include "tests/support/Shell.h"

namespace ziptest {

namespace {

// Writes the low byte first; only the low 16 bits of Value are written.
void Put16(std::vector<uint8_t>& Out, uint32_t Value) {
  Out.push_back(static_cast<uint8_t>(Value));
  Out.push_back(static_cast<uint8_t>(Value >> 8));
}
// Writes the low half, then the high half, giving four bytes, least significant first: 0x04034B50
// becomes 50 4B 03 04.
void Put32(std::vector<uint8_t>& Out, uint32_t Value) {
  Put16(Out, Value & 0xFFFF);
  Put16(Out, Value >> 16);
}

// The archive in a new temporary file; empty when none could be made.
std::string TempArchive(const std::vector<uint8_t>& Archive) {
  // mkstemp replaces XXXXXX with a unique suffix and creates the file, so no other process gets
  // the same name; the handle is closed and the file is written again by name.
  char Name[] = "/tmp/animora_legacy_XXXXXX";
  const int Handle = mkstemp(Name);
  if (Handle < 0) return {};
  close(Handle);
  testsupport::SaveFile(Name, Archive);
  return Name;
}

}  // namespace

std::vector<uint8_t> MakeZip(const std::vector<TFixtureEntry>& Entries) {
  std::vector<uint8_t> Out, Central;
  for (const TFixtureEntry& Entry : Entries) {
    const uint32_t Crc = base::Crc32(Entry.Data.data(), Entry.Data.size());
    // Offset is where this entry's local header starts, recorded before the header is written so
    // the central record can point back to it.
    const uint32_t Offset = static_cast<uint32_t>(Out.size());
    // Writes the fields that the local header and the central record share word for word, from
    // version needed through the extra-field length.
    auto Common = [&](std::vector<uint8_t>& To) {
      Put16(To, 10);  // version needed
      Put16(To, Entry.Flags);
      Put16(To, Entry.Method);
      Put16(To, 0);                  // time
      Put16(To, (45 << 9) | (1 << 5) | 1);  // 2025-01-01
      Put32(To, Crc);
      // The size fields come from Compressed and Data as given, so the caller's Compressed bytes
      // must fit Method; only Data feeds the CRC.
      Put32(To, static_cast<uint32_t>(Entry.Compressed.size()));
      Put32(To, static_cast<uint32_t>(Entry.Data.size()));
      Put16(To, static_cast<uint32_t>(Entry.Name.size()));
      Put16(To, 0);  // extra field
    };
    Put32(Out, 0x04034B50);
    Common(Out);
    Out.insert(Out.end(), Entry.Name.begin(), Entry.Name.end());
    Out.insert(Out.end(), Entry.Compressed.begin(), Entry.Compressed.end());

    Put32(Central, 0x02014B50);
    // Version made by 0x0314 means a Unix host and format 2.0; the central record carries it
    // before the shared fields.
    Put16(Central, 0x0314);
    Common(Central);
    Put16(Central, 0);  // comment
    Put16(Central, 0);  // disk
    Put16(Central, 0);  // internal attributes
    // Unix permissions 0644 go in the upper 16 bits, with no file-type bits.
    Put32(Central, 0644u << 16);
    Put32(Central, Offset);
    Central.insert(Central.end(), Entry.Name.begin(), Entry.Name.end());
  }
  // The central directory starts right after the last entry's data.
  const uint32_t CentralOffset = static_cast<uint32_t>(Out.size());
  Out.insert(Out.end(), Central.begin(), Central.end());
  // The end record holds disk numbers 0, the entry counts on this disk and in total, the central
  // directory size and offset, and an empty comment.
  Put32(Out, 0x06054B50);
  Put16(Out, 0);
  Put16(Out, 0);
  Put16(Out, static_cast<uint32_t>(Entries.size()));
  Put16(Out, static_cast<uint32_t>(Entries.size()));
  Put32(Out, static_cast<uint32_t>(Central.size()));
  Put32(Out, CentralOffset);
  Put16(Out, 0);
  return Out;
}

// Returns -1 when no temporary file could be made, otherwise the system() status; tool output is
// dropped, and the file is removed after the run.
int RunPeer(const std::string& Command, const std::vector<uint8_t>& Archive) {
  const std::string Name = TempArchive(Archive);
  if (Name.empty()) return -1;
  const int Status = std::system((Command + " " + Name + " >/dev/null 2>&1").c_str());
  std::remove(Name.c_str());
  return Status;
}

// Returns only standard output; an empty result can also mean that no temporary file could be
// made.
std::vector<uint8_t> PeerOutput(const std::string& Command, const std::vector<uint8_t>& Archive) {
  const std::string Name = TempArchive(Archive);
  if (Name.empty()) return {};
  const std::string Out = testsupport::Shell(Command + " " + Name + " 2>/dev/null").Out;
  std::remove(Name.c_str());
  return {Out.begin(), Out.end()};
}

// The same Size and Seed always give the same bytes.
std::vector<uint8_t> SampleData(size_t Size, uint32_t Seed) {
  static const char* const Words[] = {"frame ", "delay ", "palette ", "the ", "colour ", "\n", "animora ",
                                      "disposal ", "loop ", "extension "};
  std::mt19937 Random(Seed);
  std::vector<uint8_t> Out;
  while (Out.size() < Size) {
    // Of 16 kinds, 10 add a word, 2 add a run of 1 to 300 equal bytes, 2 add a back-reference once
    // more than 10 bytes exist, and the rest add 20 random bytes; a back-reference roll on shorter
    // data falls through to the random case.
    const uint32_t Kind = Random() % 16;
    if (Kind < 10) {
      for (const char* P = Words[Random() % 10]; *P; ++P) Out.push_back(static_cast<uint8_t>(*P));
    } else if (Kind < 12) {
      Out.insert(Out.end(), 1 + Random() % 300, static_cast<uint8_t>(Random()));
    } else if (Kind < 14 && Out.size() > 10) {
      // A repeat from anywhere behind, up to 9000 bytes back.
      const size_t Back = 1 + Random() % std::min<size_t>(Out.size(), 9000);
      const size_t Length = 2 + Random() % 400;
      // Out grows while copying, so a Back smaller than Length repeats the same stretch: Back 1
      // with Length 5 adds the last byte five times.
      for (size_t I = 0; I < Length; ++I) Out.push_back(Out[Out.size() - Back]);
    } else {
      for (int I = 0; I < 20; ++I) Out.push_back(static_cast<uint8_t>(Random()));
    }
  }
  // The last piece may overshoot Size, and resizing trims it.
  Out.resize(Size);
  return Out;
}

}  // namespace ziptest
