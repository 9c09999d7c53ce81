#pragma once
// Content for a boot scene whose engine root carries the audio system: two sound-effect
// sources, one music source, music for build index 1 only, and the clips "ding" (0.5 s),
// "hum" (1 s) and the track "aisle" (3 s).
#include "audio/audio_types.h"
#include "support/framework/scene_world.h"

namespace Halvane::Audio::Testing {

inline void WriteAudioContent(TestSupport::SceneWorld& scenes) {
  RegisterAudioTypes(scenes.Registry());
  scenes.WriteContent("sounds.json", R"({"sfx/ding": {"source": "ding.ogg", "length": 0.5},
                                         "sfx/hum": {"source": "hum.ogg", "length": 1},
                                         "music/aisle": {"source": "aisle.ogg", "length": 3}})");
  scenes.WriteContent("templates/systems/audio.json",
                      R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
  "children": [
    {"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": ["Sfx/S0", "Sfx/S1"]}],
     "children": [
       {"name": "S0", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S0"}]},
       {"name": "S1", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S1"}]}]},
    {"name": "Bgm", "components": [{"type": "BgmManager", "m_path": "music", "m_sourceSound": "Bgm/Music",
       "m_bgms": [{"m_bgmLevels": []},
                  {"m_bgmLevels": [{"m_name": "aisle", "m_loopCount": -1, "m_isFadeOnStart": false, "m_fadeSpeed": 0}]}]}],
     "children": [
       {"name": "Music", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Bgm/Music"}]}]}]})");
  scenes.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
      {"type": "HalvaneEngine", "m_systemTemplates": ["systems/audio"]}]}])");
}

}  // namespace Halvane::Audio::Testing
