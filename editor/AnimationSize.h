// The sizes a new animation may have: what a frame may hold and what one file may hold
// when it is opened again. Asked before anything is allocated or the open project goes.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// Why Count frames of Width x Height cannot be made; empty when they can.
std::string AnimationSizeProblem(int64_t Width, int64_t Height, int64_t Count);

}  // namespace editor
