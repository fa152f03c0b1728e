// Where the build put each tool the tests run.
#pragma once

#include <filesystem>
#include <string>

namespace tooltest {

inline std::string ToolPath(const std::string& Name) {
  for (const std::filesystem::path Tool : {TOOL_PATHS})
    if (Tool.filename() == Name) return Tool.string();
  return Name;
}

}  // namespace tooltest
