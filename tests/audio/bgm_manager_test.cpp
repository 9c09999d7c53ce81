#include "audio/bgm_manager.h"

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/log.h"

namespace Halvane::Audio {
namespace {

using Testing::AudioFixture;
using Testing::kStep;

// Level 0: two aisle tracks; level 1: the cashier track, fading in half a second after the
// previous one went quiet; level 2: a list without tracks.
class BgmManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BgmLevelsData aisles;
    aisles.m_bgmLevels = {BgmLevelData("aisle", 1, false, 0.f),
                          BgmLevelData("aisle2", 1, false, 0.f)};
    BgmLevelsData cashier;
    cashier.m_bgmLevels = {BgmLevelData("cashier", -1, true, 0.5f)};
    f.bgm->m_bgms = {aisles, cashier, BgmLevelsData()};
    f.Init();
  }
  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> out;
    for (const auto& p : f.audio.History()) out.push_back(p.clip);
    return out;
  }

  AudioFixture f;
};

TEST_F(BgmManagerTest, ALevelPlaysItsTracksInTurnAndKeepsThemAcrossScenesWithoutMusic) {
  f.Frames(2);
  EXPECT_TRUE(f.audio.History().empty());  // no level yet
  f.system->OnChangeScene(0);
  f.Frames(1);
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"aisle"});

  // The same index, an index past the table and a level whose list is empty keep the music.
  for (int level : {0, 5, 2}) f.system->OnChangeScene(level);
  EXPECT_EQ(f.bgm->BgmIndex(), 0);
  f.Seconds(4.f);
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"aisle"});
  EXPECT_DOUBLE_EQ(*f.audio.History()[0].end, 4.375);  // started at 0.375

  // Track ended: the source is freed in this update, the next update moves on.
  f.Seconds(5.f);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"aisle", "aisle2", "aisle"}));
  EXPECT_EQ(f.bgm->BgmCount(), 0);
}

TEST_F(BgmManagerTest, ANewLevelFadesTheOldTrackOutThenFadesItsOwnIn) {
  f.system->OnChangeScene(0);
  f.Frames(1);
  f.system->OnChangeScene(1);
  f.Frames(4);
  EXPECT_FLOAT_EQ(f.bgm->Volume(), 0.5f);  // one unit a second
  f.Frames(5);  // silent after 8 frames; the frame after hears it and changes the clip
  ASSERT_TRUE(f.audio.History()[0].end.has_value());
  const double oldEnd = *f.audio.History()[0].end;
  EXPECT_TRUE(f.PlaysOf("cashier").empty());

  f.Frames(5);
  ASSERT_EQ(f.PlaysOf("cashier").size(), 1u);
  const auto* cashier = f.PlaysOf("cashier")[0];
  // The track's number is its start delay; it begins silent and fades in at one unit a second.
  EXPECT_DOUBLE_EQ(cashier->start, oldEnd + 0.5 + kStep);
  EXPECT_FLOAT_EQ(cashier->volume, 0.f);
  f.Frames(4);
  EXPECT_FLOAT_EQ(f.audio.VolumeOf(cashier->voice), 0.5f);
  f.Seconds(10.f);  // endless
  EXPECT_TRUE(f.Sounding("cashier"));
  EXPECT_FLOAT_EQ(f.bgm->Volume(), 1.f);
}

TEST(BgmManager, AChangeInTheLastSecondOfAPlayStillCrossFades) {
  // "aisle" plays twice, fading in each time; the next level has two tracks. The change comes
  // 0.75 s before the first play ends, and the fade-out takes a second.
  AudioFixture f;
  BgmLevelsData aisle;
  aisle.m_bgmLevels = {BgmLevelData("aisle", 2, true, 0.f)};
  BgmLevelsData cashier;
  cashier.m_bgmLevels = {BgmLevelData("cashier", -1, true, 0.5f),
                         BgmLevelData("aisle2", 1, false, 0.f)};
  f.bgm->m_bgms = {aisle, cashier};
  f.Init();
  f.system->OnChangeScene(0);
  f.Frames(1);
  f.Seconds(3.5f);
  f.system->OnChangeScene(1);
  f.Seconds(0.5f);
  EXPECT_LT(f.bgm->Volume(), 1.f);  // fading out
  f.Seconds(2.f);
  // The old track faded out and the new level's first track followed it, silent at first and
  // fading in.
  ASSERT_EQ(f.PlaysOf("cashier").size(), 1u);
  EXPECT_TRUE(f.PlaysOf("aisle2").empty());
  const auto* cashierPlay = f.PlaysOf("cashier")[0];
  EXPECT_FLOAT_EQ(cashierPlay->volume, 0.f);
  EXPECT_FALSE(f.Sounding("aisle"));
  f.Seconds(2.f);
  EXPECT_TRUE(f.Sounding("cashier"));
  EXPECT_FLOAT_EQ(f.bgm->Volume(), 1.f);
}

TEST_F(BgmManagerTest, StopMutesUntilTheNextLevelWhichThenStartsOnItsSecondTrack) {
  f.system->OnChangeScene(1);
  f.Seconds(2.f);
  f.bgm->Stop();
  EXPECT_TRUE(f.bgm->IsMute());
  EXPECT_FALSE(f.Sounding("cashier"));
  f.Seconds(2.f);
  EXPECT_EQ(f.PlaysOf("cashier").size(), 1u);

  f.system->OnChangeScene(0);
  EXPECT_FALSE(f.bgm->IsMute());
  f.Frames(2);
  EXPECT_TRUE(f.PlaysOf("aisle").empty());
  EXPECT_TRUE(f.Sounding("aisle2"));
  EXPECT_EQ(f.bgm->BgmCount(), 1);
}

TEST(BgmManager, WithoutASourceOrAClipNothingPlaysAndAMissingPlayerIsReported) {
  AudioFixture f;
  BgmLevelsData list;
  list.m_bgmLevels = {BgmLevelData("nowhere", 1, false, 0.f)};
  f.bgm->m_bgms = {list};
  f.Init();
  f.system->OnChangeScene(0);
  f.Seconds(1.f);
  EXPECT_TRUE(f.audio.History().empty());

  f.bgm->m_sourceSound = nullptr;
  f.sfx->m_sources[1]->m_audioSource = nullptr;
  Platform::LogCapture log;
  f.system->InitSystem();
  EXPECT_TRUE(
      log.Contains(Platform::LogLevel::Error, "music manager Audio/Bgm has no music source"));
  EXPECT_TRUE(
      log.Contains(Platform::LogLevel::Error, "sound Audio/Sfx/Source1 has no audio source"));
  f.sfx->PlaySound("ding", 1, 0.f, false, nullptr);
  f.sfx->PlaySound("ding", 1, 0.f, false, nullptr);  // on the source without a player: silent
  f.Seconds(1.f);
  EXPECT_EQ(f.audio.PlayCount("ding"), 1u);

  f.bgm->m_bgms[0].m_bgmLevels[0].m_name = "aisle";
  f.bgm->Play(f.bgm->m_bgms[0].m_bgmLevels[0]);
  f.bgm->SetVolume(0.5f);
  f.Seconds(1.f);
  EXPECT_TRUE(f.PlaysOf("aisle").empty());
  EXPECT_FLOAT_EQ(f.bgm->Volume(), 0.f);
}

// Two places that share a tune, a third with its own, on a source that loops by itself.
TEST(BgmManager, APlaceSharingTheTuneLetsItPlayOnAndOneLeftMidFadeStartsItAgain) {
  AudioFixture f;
  BgmLevelsData aisle, cashier;
  aisle.m_bgmLevels = {BgmLevelData("aisle", -1, true, 0.f)};
  cashier.m_bgmLevels = {BgmLevelData("cashier", -1, true, 0.f)};
  f.bgm->m_bgms = {aisle, aisle, cashier};
  f.bgm->m_sourceSound->m_audioSource->SetLoop(true);
  f.Init();
  f.system->OnChangeScene(0);
  f.Seconds(2.f);
  f.system->OnChangeScene(1);
  f.Seconds(10.f);  // past two ends of the clip: it comes round without starting again
  ASSERT_EQ(f.PlaysOf("aisle").size(), 1u);
  EXPECT_TRUE(f.Sounding("aisle"));
  EXPECT_FLOAT_EQ(f.bgm->Volume(), 1.f);
  EXPECT_EQ(f.bgm->BgmIndex(), 1);

  // Back to the tune while it fades out for the cashier's: it starts again, the cashier's never.
  f.system->OnChangeScene(2);
  f.Frames(2);
  f.system->OnChangeScene(0);
  f.Seconds(3.f);
  EXPECT_TRUE(f.PlaysOf("cashier").empty());
  EXPECT_EQ(f.PlaysOf("aisle").size(), 2u);
  EXPECT_TRUE(f.Sounding("aisle"));
}

}  // namespace
}  // namespace Halvane::Audio
