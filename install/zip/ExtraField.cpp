/*
 * Walks the extra field block by block, reading each little-endian id and size, and returns the
 * data of the first whole block whose id matches.
 */
#include "install/zip/ExtraField.h"

#include "platform/base/ByteOrder.h"

namespace zip {

std::optional<std::string_view> FindExtraField(std::string_view Extra, uint16_t Id) {
  const auto* P = reinterpret_cast<const uint8_t*>(Extra.data());
  size_t At = 0;
  // Each block needs four header bytes, so one to three trailing bytes are ignored.
  while (At + 4 <= Extra.size()) {
    const size_t Size = size_t(base::LoadLittleEndian(P + At + 2, 2));
    if (At + 4 + Size > Extra.size()) break;
    if (base::LoadLittleEndian(P + At, 2) == Id) return Extra.substr(At + 4, Size);
    At += 4 + Size;
  }
  return std::nullopt;
}

}  // namespace zip
