/*
 * Gives a test its own uniquely named folder below the system's temp directory. Copying is
 * disabled because each object deletes its folder when it goes.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/random.h"

namespace TestSupport {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  const fs::path path = fs::temp_directory_path() / ("halvane-test-" + Platform::NewUniqueId());
  fs::create_directories(path);
  m_path = path.string();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Passing `ec` makes file errors be reported there; an exception leaving the destructor would
  // end the test program.
  fs::remove_all(m_path, ec);
}

std::string TempFolder::File(const std::string& name) const {
  return (fs::path(m_path) / name).string();
}

std::string TempFolder::Write(const std::string& relativePath, const std::string& text) const {
  const fs::path path = fs::path(m_path) / relativePath;
  fs::create_directories(path.parent_path());
  // Binary mode keeps line ends as given, and the temporary stream is closed before the path is
  // returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string TempFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace TestSupport
