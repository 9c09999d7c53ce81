#pragma once
// The aisles the game ships: their ids, from the file names under templates/aisledata/.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace GameTest {

inline std::vector<std::string> ShippedAisleIds() {
  namespace fs = std::filesystem;
  std::vector<std::string> ids;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLFERN_CONTENT_DIR) / "templates" / "aisledata"))
    if (entry.path().extension() == ".json") ids.push_back(entry.path().stem().string());
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace GameTest
