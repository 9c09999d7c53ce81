// The shipped game's music, heard as a child meets it: one tune per place, carried across
// places that share it, and silenced by the same switch as every other sound.
#include <gtest/gtest.h>

#include "audio/audio_system.h"
#include "audio/bgm_manager.h"
#include "core/engine.h"
#include "game/playthrough.h"
#include "platform/files.h"

namespace GameTest {
namespace {

class MusicPlaythrough : public ::testing::Test {
 protected:
  Halvane::Audio::BgmManager* Music() const {
    auto* audio =
        Halvane::Core::HalvaneEngine::Instance()->GetSystem<Halvane::Audio::AudioSystem>();
    return audio ? audio->GetManager<Halvane::Audio::BgmManager>() : nullptr;
  }
  // The tunes sounding now, and how loud the one sounding is.
  std::vector<std::string> Tunes() const {
    std::vector<std::string> out;
    for (const auto* p : game.world.Audio().Sounding())
      if (p->clip == "menu" || p->clip == "aisles" || p->clip == "checkout" ||
          p->clip == "freeplay")
        out.push_back(p->clip);
    return out;
  }
  float TuneVolume() const {
    for (const auto* p : game.world.Audio().Sounding())
      if (p->clip == Tunes().front()) return game.world.Audio().VolumeOf(p->voice);
    return -1.f;
  }

  Playthrough game{"music"};
};

TEST_F(MusicPlaythrough, EachPlaceHasItsTuneTheMenuAndMapShareOneAndTheSwitchSilencesIt) {
  ASSERT_TRUE(game.StartAtFirstScene());
  ASSERT_NE(Music(), nullptr);
  EXPECT_EQ(Tunes(), std::vector<std::string>{"menu"});
  EXPECT_FLOAT_EQ(TuneVolume(), 1.f);

  // Off at the menu: the music goes quiet with the effects, and comes back with them.
  game.TapNode("Canvas/Sound");
  ASSERT_FALSE(game.System()->IsSoundOn());
  EXPECT_FLOAT_EQ(TuneVolume(), 0.f);
  game.TapNode("Canvas/Sound");
  EXPECT_FLOAT_EQ(TuneVolume(), 1.f);

  game.TapNode("Canvas/Play");
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.Seconds(2.f);
  // The title, the menu and the map heard one tune, started once.
  EXPECT_EQ(game.Plays("menu"), 1u);
  EXPECT_EQ(Tunes(), std::vector<std::string>{"menu"});

  game.TapNode("Canvas/Main/Map/Fruit");
  ASSERT_TRUE(game.WaitForScene("AisleFruit"));
  game.Seconds(2.f);  // the map's tune fades out, the aisle's fades in
  EXPECT_EQ(Tunes(), std::vector<std::string>{"aisles"});
  EXPECT_FLOAT_EQ(TuneVolume(), 1.f);
}

TEST_F(MusicPlaythrough, AStartWithTheSoundSavedOffKeepsTheMusicSilentUntilItIsTurnedOn) {
  ASSERT_TRUE(Platform::Files::CreateDirectory(game.world.DataFolder()));
  ASSERT_TRUE(Platform::Files::WriteText(game.world.DataFolder() + "/ptddata.txt",
                                         R"({"m_soundVolume":0.0,"m_sceneData":[]})"));
  ASSERT_TRUE(game.StartAtFirstScene());
  ASSERT_FALSE(game.System()->IsSoundOn());
  game.Seconds(2.f);  // past the tune's fade-in
  EXPECT_EQ(Tunes(), std::vector<std::string>{"menu"});
  EXPECT_FLOAT_EQ(TuneVolume(), 0.f);
  game.TapNode("Canvas/Sound");
  EXPECT_FLOAT_EQ(TuneVolume(), 1.f);
}

}  // namespace
}  // namespace GameTest
