/*
 * Keeps the recent paths in memory and moves them to and from a text file. LoadFromFile splits the
 * file into lines and passes each through Add, so duplicates, empty lines and the count limit are
 * handled in one place. SaveToFile writes the list back in order.
 */
#include "editor/RecentProjects.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"

namespace editor {

namespace {

// Longer than any path the system accepts.
constexpr size_t MaxLineLength = 4096;

}  // namespace

bool TRecentProjects::Add(const std::string& Path) {
  if (Path.empty() || std::find(FItems.begin(), FItems.end(), Path) != FItems.end()) return false;
  FItems.push_back(Path);
  // Each call adds at most one path, so at most one is ever past the limit, and erasing the front
  // drops the oldest.
  if (FItems.size() > MaxCount) FItems.erase(FItems.begin());
  return true;
}

void TRecentProjects::LoadFromFile(const std::string& FileName) {
  std::error_code Error;
  const auto Type = std::filesystem::status(FileName, Error).type();
  // A missing file is no error: the list stays as it is.
  if (Type == std::filesystem::file_type::not_found) return;
  if (Type == std::filesystem::file_type::directory)
    throw base::EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(EISDIR));
  base::TFileStream File(FileName, base::fmOpenRead | base::fmShareDenyWrite);
  std::string Line;
  bool Overlong = false;
  // A line longer than MaxLineLength is dropped whole, not cut short.
  auto EndLine = [&] {
    if (!Overlong) Add(Line);
    Line.clear();
    Overlong = false;
  };
  char Buffer[65536];
  int64_t Count = 0;
  while ((Count = File.Read(Buffer, sizeof Buffer)) > 0) {
    for (const char C : std::string_view(Buffer, static_cast<size_t>(Count))) {
      if (C == '\n') {
        EndLine();
      } else if (C != '\r') {
        if (Line.size() < MaxLineLength)
          Line += C;
        else
          Overlong = true;
      }
    }
  }
  // The last line is read even without a final newline.
  EndLine();
}

void TRecentProjects::SaveToFile(const std::string& FileName) const {
  base::WriteFileAtomically(FileName, [this](base::TStream& Stream) {
    for (const std::string& Path : FItems) {
      const std::string Line = Path + "\r\n";
      Stream.WriteBuffer(Line.data(), static_cast<int64_t>(Line.size()));
    }
  });
}

std::string RecentProjectsFileName(const std::string& DataDir) { return DataDir + "/File.dat"; }

}  // namespace editor
