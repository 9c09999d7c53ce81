/*
 * Checks that the audio system finds and drives the managers in its hierarchy, and that audio
 * components keep their settings and references when their tree is copied. Both tests start from
 * AudioFixture's tree; the first completes it before Init, while the second copies it without
 * initialising.
 */
#include "audio/audio_system.h"

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/audio_types.h"
#include "platform/clone.h"
#include "platform/type_registry.h"

namespace Halvane::Audio {
namespace {

using Testing::AudioFixture;

TEST(AudioSystem, DrivesEveryManagerBelowItInHierarchyOrder) {
  AudioFixture f;
  // A second sound-effect manager on an inactive node is found too, after the first.
  Platform::Node* spare = f.world.Find("Audio")->CreateChild("Spare");
  spare->SetActive(false);
  auto* second = spare->AddComponent<SfxManager>();
  BgmLevelsData list;
  list.m_bgmLevels = {BgmLevelData("aisle", -1, false, 0.f)};
  f.bgm->m_bgms = {list};
  f.Init();

  ASSERT_EQ(f.system->AudioManagers().size(), 3u);
  EXPECT_EQ(f.system->AudioManagers()[2], second);
  EXPECT_EQ(f.system->GetManager<SfxManager>(), f.sfx);
  EXPECT_EQ(f.system->GetManager<BgmManager>(), f.bgm);
  // Both kinds of manager match the interface, so the first in hierarchy order is returned.
  EXPECT_EQ(f.system->GetManager<IAudioManager>(), f.sfx);
  // Initialised: clips loaded and the pool freed.
  EXPECT_NE(FindClip(f.sfx->AudioClips(), "ding"), nullptr);
  EXPECT_EQ(f.BusySources(), 0);

  f.system->OnChangeScene(0);
  // The track has neither delay nor fade, so one system update is enough to start both it and this
  // effect, one from each manager.
  f.sfx->PlaySound("pop", 1, 0.f, false, nullptr);
  f.Frames(1);
  EXPECT_TRUE(f.Sounding("aisle"));
  EXPECT_TRUE(f.Sounding("pop"));
}

TEST(AudioTypes, AreRegisteredAndTheirReferencesFollowACopy) {
  Platform::TypeRegistry registry;
  // The tree copied below also holds SoundSource components, so this new registry needs their type
  // as well.
  registry.Register<Platform::SoundSource>("SoundSource");
  RegisterAudioTypes(registry);
  for (const char* name : {"AudioSystem", "SfxManager", "BgmManager", "CSound"})
    EXPECT_NE(registry.Create(name), nullptr) << name;

  AudioFixture f;
  f.sfx->m_path = "effects";
  f.bgm->m_bgms = {BgmLevelsData()};
  f.bgm->m_bgms[0].m_bgmLevels = {BgmLevelData("aisle", 3, true, 0.75f)};
  f.bgm->m_sourceSound->m_maxVolume = 0.6f;
  std::string error;
  auto copy = Platform::CloneTree(*f.world.Find("Audio"), registry, &error);
  ASSERT_NE(copy, nullptr) << error;

  auto* sfx = copy->GetComponentInChildren<SfxManager>(true);
  ASSERT_EQ(sfx->m_sources.size(), 4u);
  EXPECT_EQ(sfx->m_path, "effects");
  // Comparing addresses with nodes found under the copy shows that the references were redirected;
  // a pointer still aimed at the original Source3 would fail here.
  EXPECT_EQ(sfx->m_sources[3]->GetNode(), copy->Find("Sfx/Source3"));
  EXPECT_EQ(sfx->m_sources[3]->m_audioSource,
            copy->Find("Sfx/Source3")->GetComponent<Platform::SoundSource>());
  auto* bgm = copy->GetComponentInChildren<BgmManager>(true);
  EXPECT_EQ(bgm->m_sourceSound, copy->Find("Bgm/Music")->GetComponent<CSound>());
  EXPECT_FLOAT_EQ(bgm->m_sourceSound->m_maxVolume, 0.6f);
  ASSERT_EQ(bgm->m_bgms.size(), 1u);
  const BgmLevelData& track = bgm->m_bgms[0].m_bgmLevels.at(0);
  EXPECT_EQ(track.m_name, "aisle");
  EXPECT_EQ(track.m_loopCount, 3);
  EXPECT_TRUE(track.m_isFadeOnStart);
  EXPECT_FLOAT_EQ(track.m_fadeSpeed, 0.75f);
}

}  // namespace
}  // namespace Halvane::Audio
