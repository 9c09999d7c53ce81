/*
 * Checks that the names handed out for loaded pictures and sounds are their full manifest paths.
 * Real manifests are written to a temporary folder, loaded into resources, and the same folder and
 * resources then yield the names, which are looked up by the loaded object. The empty-folder case
 * needs no load.
 */
#include "platform/web/asset_names.h"

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/sound_clip.h"
#include "platform/sprite.h"
#include "support/temp_folder.h"

namespace Platform::Web {
namespace {

TEST(AssetNames, PicturesAndSoundsGoByTheirManifestPathsThoughTheirOwnNamesRepeat) {
  TestSupport::TempFolder folder;
  folder.Write("sprites.json",
               R"({"backgrounds/map": {"source": "svg:store_map.svg", "size": [1920, 1080]},
                                   "icons/map": {"source": "emoji:🗺", "size": [128, 128]}})");
  folder.Write("sounds.json", R"({"sfx/pop": {"source": "pop.wav", "length": 0.2},
                                  "voice/pop": {"source": "pop_voice.wav", "length": 1.0}})");
  Resources resources;
  std::vector<std::string> problems;
  // The streamed message is evaluated only on failure, so front() is not called on an empty list
  // after a clean load.
  ASSERT_TRUE(resources.LoadFrom(folder.Path(), problems)) << problems.front();
  const AssetNames names = ReadAssetNames(folder.Path(), resources);
  const Sprite* background = resources.GetSprite("backgrounds/map");
  const Sprite* icon = resources.GetSprite("icons/map");
  ASSERT_TRUE(background && icon);
  // Without this clash the checks below would pass even if two equal names shared one entry.
  ASSERT_EQ(background->name, icon->name);
  EXPECT_EQ("backgrounds/map", names.Of(*background));
  EXPECT_EQ("icons/map", names.Of(*icon));
  EXPECT_EQ("sfx/pop", names.Of(*resources.GetSound("sfx/pop")));
  EXPECT_EQ("voice/pop", names.Of(*resources.GetSound("voice/pop")));
  // One made at run time is not in the manifest: it keeps its own name.
  const Sprite* download = resources.AddSprite("downloads/icon", {16.f, 16.f}, "");
  // Added after the names were read; "downloads/icon" comes back as its last part, "icon".
  EXPECT_EQ("icon", names.Of(*download));
}

TEST(AssetNames, AFolderWithoutManifestsNamesNothing) {
  TestSupport::TempFolder folder;
  Resources resources;
  const AssetNames names = ReadAssetNames(folder.Path(), resources);
  EXPECT_TRUE(names.sprites.empty());
  EXPECT_TRUE(names.sounds.empty());
}

}  // namespace
}  // namespace Platform::Web
