#pragma once
// Pretend scenes for the object-handling behaviours: the test boot scene plus an audio system
// with two sound-effect sources, a few sounds and sprites, and finger gestures in layout units
// (the main screen is 1920 × 1080 at scale 1, so layout (0, 0) is the screen's centre).
#include <string>
#include <vector>

#include "audio/audio_types.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/type_registry.h"
#include "pretend/behaviours/manipulation_types.h"
#include "pretend/pretend_scene.h"

namespace HandlingTest {

class HandlingScenes : public PretendTest::PretendScenes {
 public:
  explicit HandlingScenes(const std::vector<std::string>& scenes) : PretendScenes(scenes) {
    Platform::TypeRegistry& registry = world.Registry();
    registry.Register<Platform::SoundSource>("SoundSource");
    Halvane::Audio::RegisterAudioTypes(registry);
    Halvane::Pretend::RegisterManipulationBehaviours(registry);
    // Copies of nodes are made through the program's registry.
    Platform::RegisterPlatformTypes(Platform::TypeRegistry::Global());
    world.WriteContent("sounds.json", R"({"sfx/pick": {"source": "pick.ogg", "length": 0.2},
        "sfx/drop": {"source": "drop.ogg", "length": 0.2}, "sfx/ding": {"source": "ding.ogg", "length": 0.5}})");
    world.WriteContent("sprites.json",
                       R"({"fruit/apple": {"source": "shape:circle", "size": [100, 60]},
        "fruit/pear": {"source": "shape:circle", "size": [40, 300]},
        "veg/leek": {"source": "shape:rect", "size": [50, 50]}, "veg/apple": {"source": "shape:rect", "size": [10, 10]}})");
    world.WriteContent("templates/systems/audio.json",
                       R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
      "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": ["Sfx/S0", "Sfx/S1"]}],
        "children": [
          {"name": "S0", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S0"}]},
          {"name": "S1", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S1"}]}]}]})");
    world.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
        {"type": "HalvaneEngine", "m_systemTemplates": ["systems/persisters", "systems/ptd", "systems/audio"]}]}])");
  }

  static Platform::Vec2 Screen(Platform::Vec2 layout) {
    return layout + Platform::Vec2{960.f, 540.f};
  }

  // Down at `from`, `steps` equal moves to `to`, up there; one frame per event.
  void Drag(Platform::Vec2 from, Platform::Vec2 to, int steps = 4) {
    Platform::Input& input = world.World().GetInput();
    input.QueuePointerDown(0, Screen(from));
    world.Frames(1);
    for (int i = 1; i <= steps; ++i) {
      input.QueuePointerMove(
          0, Screen(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
      world.Frames(1);
    }
    input.QueuePointerUp(0, Screen(to));
    world.Frames(1);
  }
  void Tap(Platform::Vec2 at) {
    Platform::Input& input = world.World().GetInput();
    input.QueuePointerDown(0, Screen(at));
    input.QueuePointerUp(0, Screen(at));
    world.Frames(1);
  }
  // Down now, held for `frames` frames, then up.
  void Hold(Platform::Vec2 at, int frames) {
    Platform::Input& input = world.World().GetInput();
    input.QueuePointerDown(0, Screen(at));
    world.Frames(frames);
    input.QueuePointerUp(0, Screen(at));
    world.Frames(1);
  }

  Platform::Vec2 Pos(const std::string& id) const {
    return Object(id)->RootTransform->AnchoredPosition();
  }
  // The clips played so far, in order.
  std::vector<std::string> Clips() {
    std::vector<std::string> clips;
    for (const auto& played : world.Audio().History()) clips.push_back(played.clip);
    return clips;
  }
  // Saves the scene through a round trip to a second scene and back.
  void Reload(const std::string& scene, const std::string& other) {
    Controller()->ToScene(other);
    world.Frames(2);
    Open(scene);
  }
};

}  // namespace HandlingTest
