// The extra field of a header: a run of blocks, each a 16-bit id, a 16-bit data size
// and the data, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zip {

constexpr uint16_t Zip64ExtraId = 0x0001;
// Info-ZIP's Unicode Path: version 1, the CRC-32 of the stored name, the name in UTF-8.
constexpr uint16_t UnicodePathExtraId = 0x7075;

// The data of the first block with Id; none when no whole block has it (a block whose
// size runs past the field ends the walk).
std::optional<std::string_view> FindExtraField(std::string_view Extra, uint16_t Id);

}  // namespace zip
