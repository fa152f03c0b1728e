// Entry names as the zip format stores them. Names in memory are UTF-8, kept as stored.
#pragma once

#include <cstdint>
#include <string>

namespace zip {

constexpr uint16_t UTF8NameFlag = 0x0800;
// What separates folders in a stored name: tools on other systems store "\".
constexpr char NameSeparators[] = "/\\";

// Bytes 0 to 127 stay as they are; the upper half maps as the DOS code page does.
std::string Cp437ToUtf8(const std::string& Bytes);
// The in-memory form of a stored name: the name of a Unicode Path block whose CRC
// matches Raw; else Raw itself when flag bit 11 is set, or when a host other than DOS,
// OS/2 or Windows wrote it (VersionMadeBy's high byte) and it is valid UTF-8 (such
// hosts store the system's own bytes); else Raw read as code page 437.
std::string DecodeEntryName(const std::string& Raw, uint16_t Flags, uint16_t VersionMadeBy,
                            const std::string& ExtraField);
bool IsAscii(const std::string& Text);
bool IsValidUtf8(const std::string& Text);
// A NUL or another byte below 0x20: a name the file system would read differently
// from the one the path checks see.
bool HoldsControlByte(const std::string& Name);
// The name for messages and listings: each byte of a control character (C0, DEL, C1),
// of a bidirectional override or isolate, or of no UTF-8 character shown as \xNN.
std::string PrintableName(const std::string& Name);
// Why a name holding a control byte is neither extracted nor stored.
constexpr char ControlByteRefusal[] = "refused, the name holds a control byte";

}  // namespace zip
