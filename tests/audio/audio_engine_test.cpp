// The audio system as content builds it: a system template under the engine root, the music
// following scene loads, sound effects going on across them.
#include <gtest/gtest.h>

#include "audio/audio_content.h"
#include "audio/audio_system.h"
#include "audio/audio_types.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "support/framework/scene_world.h"

namespace Halvane::Audio {
namespace {

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::WriteAudioContent(scenes);
    scenes.WriteContent("build.json", R"({"scenes": ["Boot", "Aisle", "Lobby"]})");
    scenes.WriteContent("scenes/Aisle.json", R"([{"name": "Shelf"}])");
    scenes.WriteContent("scenes/Lobby.json", R"([{"name": "Door"}])");
    ASSERT_TRUE(scenes.Start());
    system = Core::HalvaneEngine::Instance()->GetSystem<AudioSystem>();
    ASSERT_NE(system, nullptr);
    sfx = system->GetManager<SfxManager>();
    ASSERT_NE(sfx, nullptr);
  }
  std::size_t Plays(const std::string& clip) { return scenes.Audio().PlayCount(clip); }

  TestSupport::SceneWorld scenes;
  AudioSystem* system = nullptr;
  SfxManager* sfx = nullptr;
};

TEST_F(AudioEngineTest, MusicFollowsTheScenesAndEffectsPlayOnAcrossLoads) {
  EXPECT_EQ(sfx->AudioClips().size(), 2u);
  scenes.Frames(30);
  EXPECT_TRUE(scenes.Audio().History().empty());  // the boot scene's list is empty

  SfxData hum("hum");
  hum.m_loopCount = -1;
  hum.m_delay = 0.25f;
  sfx->PlaySound(hum);
  scenes.Frames(15);  // 0.25 s: still waiting
  EXPECT_EQ(Plays("hum"), 0u);
  scenes.Frames(1);
  ASSERT_EQ(Plays("hum"), 1u);
  const double humStart = scenes.Audio().History()[0].start;

  scenes.World().LoadScene("Aisle");
  scenes.Frames(2);
  EXPECT_EQ(Plays("aisle"), 1u);
  scenes.World().LoadScene("Lobby");  // no list of its own: the aisle music goes on
  scenes.Frames(240);
  EXPECT_EQ(Plays("aisle"), 2u);
  EXPECT_GE(Plays("hum"), 4u);
  bool humming = false;
  for (const auto* playing : scenes.Audio().Sounding()) humming |= playing->clip == "hum";
  EXPECT_TRUE(humming);
  EXPECT_GT(humStart, 0.25);
}

}  // namespace
}  // namespace Halvane::Audio
