// Which file a save of a name writes. A save replaces only a regular file: a symbolic
// link is followed, so the file it names gets the save and the link stays, and anything
// else that exists under the name (a folder, a device, a FIFO) is refused untouched.
#pragma once

#include <string>

namespace base {

// Why a name that leads round in symbolic links is refused.
inline constexpr char LinkLoopText[] = "A loop of symbolic links";

// The regular file, existing or still to make, that a save of Name writes. Raises
// EFCreateError LinkLoopText when Name's links never end, and "NAME is not a regular
// file" when they end at something else.
std::string SaveTargetOf(const std::string& Name);

}  // namespace base
