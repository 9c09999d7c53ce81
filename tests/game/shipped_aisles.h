#pragma once
// The content the game ships: the ids of its aisles (the file names under
// templates/aisledata/), and the whole folder copied into a test world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/framework/scene_world.h"

namespace GameTest {

inline std::vector<std::string> ShippedAisleIds() {
  namespace fs = std::filesystem;
  std::vector<std::string> ids;
  for (const auto& entry :
       fs::directory_iterator(fs::path(QUILLFERN_CONTENT_DIR) / "templates" / "aisledata"))
    if (entry.path().extension() == ".json") ids.push_back(entry.path().stem().string());
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Every file of the shipped content folder, over what the world's content holds already.
inline void WriteShippedContent(const TestSupport::SceneWorld& world) {
  namespace fs = std::filesystem;
  const fs::path root(QUILLFERN_CONTENT_DIR);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const auto text = Platform::Files::ReadText(entry.path().string());
    EXPECT_TRUE(text.has_value()) << entry.path();
    if (text) world.WriteContent(fs::relative(entry.path(), root).generic_string(), *text);
  }
}

}  // namespace GameTest
