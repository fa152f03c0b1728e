// A new folder in the temporary folder, removed with what it holds when the test is
// done with it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TTempFolder {
 public:
  // Named Prefix and six random characters.
  explicit TTempFolder(const std::string& Prefix) {
    std::string Template = (std::filesystem::temp_directory_path() / (Prefix + "XXXXXX")).string();
    // Thrown, so that the test fails before it writes anywhere else.
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("no temporary folder " + Template);
    FPath = Template;
  }
  ~TTempFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

 private:
  std::filesystem::path FPath;
};

}  // namespace testsupport
