#pragma once
// A headless world with an audio system: a pool of sound-effect sources and one music
// source, clips of known lengths, and frames of an exactly representable step.
#include <string>
#include <vector>

#include "audio/audio_system.h"
#include "audio/bgm_manager.h"
#include "audio/sfx_manager.h"
#include "audio/sound.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace Halvane::Audio::Testing {

constexpr float kStep = 0.125f;

class AudioFixture {
 public:
  explicit AudioFixture(int sfxSources = 4) {
    Platform::Node* root = world.CreateRoot("Audio");
    system = root->AddComponent<AudioSystem>();
    Platform::Node* sfxNode = root->CreateChild("Sfx");
    sfx = sfxNode->AddComponent<SfxManager>();
    sfx->m_path = "sfx";
    for (int i = 0; i < sfxSources; ++i)
      sfx->m_sources.push_back(MakeSource(sfxNode, "Source" + std::to_string(i)));
    Platform::Node* bgmNode = root->CreateChild("Bgm");
    bgm = bgmNode->AddComponent<BgmManager>();
    bgm->m_path = "music";
    bgm->m_sourceSound = MakeSource(bgmNode, "Music");
  }

  void AddClip(const std::string& folder, const std::string& name, float length) {
    resources.AddSound(folder + "/" + name, length, "");
  }
  // Adds the clips the tests use, then initialises the system.
  void Init() {
    AddClip("sfx", "ding", 0.5f);
    AddClip("sfx", "pop", 0.25f);
    AddClip("sfx", "hum", 1.f);
    AddClip("sfx", "voice", 2.f);
    AddClip("music", "aisle", 4.f);
    AddClip("music", "aisle2", 4.f);
    AddClip("music", "cashier", 4.f);
    system->InitSystem();
  }

  // One frame of the loop: the audio clock moves, then the system is ticked.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Frame(kStep);
      system->UpdateSystem(kStep);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

  // An endless effect, playing after one frame.
  void PlayEndless(const std::string& name) {
    SfxData loop(name);
    loop.m_loopCount = -1;
    sfx->PlaySound(loop);
    Frames(1);
  }

  std::vector<const Platform::HeadlessAudio::Played*> PlaysOf(const std::string& clip) const {
    std::vector<const Platform::HeadlessAudio::Played*> out;
    for (const auto& p : audio.History())
      if (p.clip == clip) out.push_back(&p);
    return out;
  }
  bool Sounding(const std::string& clip) const {
    for (const auto* p : audio.Sounding())
      if (p->clip == clip) return true;
    return false;
  }
  int BusySources() const {
    int busy = 0;
    for (const CSound* s : sfx->m_sources) busy += s->GetNode()->ActiveSelf() ? 1 : 0;
    return busy;
  }

  Platform::Resources resources;
  Platform::HeadlessAudio audio;
  Platform::World world{Platform::Services{&resources, &audio, nullptr, nullptr}};
  AudioSystem* system = nullptr;
  SfxManager* sfx = nullptr;
  BgmManager* bgm = nullptr;

 private:
  static CSound* MakeSource(Platform::Node* parent, const std::string& name) {
    Platform::Node* node = parent->CreateChild(name);
    auto* sound = node->AddComponent<CSound>();
    sound->m_audioSource = node->AddComponent<Platform::SoundSource>();
    return sound;
  }
};

}  // namespace Halvane::Audio::Testing
