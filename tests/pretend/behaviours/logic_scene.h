#pragma once
// Pretend scenes for the behaviour tests: the boot scene of the pretend tests with an audio
// system added (two sound sources, clips "ding", "pop", "whoosh"), the behaviours registered,
// and gestures sent through the world's input as a finger would.
#include <string>
#include <vector>

#include "audio/audio_types.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/type_registry.h"
#include "pretend/behaviours/logic_types.h"
#include "pretend/pretend_scene.h"

namespace LogicTest {

class LogicScenes : public PretendTest::PretendScenes {
 public:
  explicit LogicScenes(const std::vector<std::string>& scenes) : PretendScenes(scenes) {
    Halvane::Pretend::RegisterLogicBehaviours(world.Registry());
    Halvane::Audio::RegisterAudioTypes(world.Registry());
    world.Registry().Register<Platform::SoundSource>("SoundSource");
    // Marks and pictures are copied through the program's registry.
    Platform::RegisterPlatformTypes(Platform::TypeRegistry::Global());
    world.WriteContent("sounds.json", R"({"sfx/ding": {"source": "ding.ogg", "length": 0.5},
        "sfx/pop": {"source": "pop.ogg", "length": 0.25}, "sfx/whoosh": {"source": "whoosh.ogg", "length": 1}})");
    world.WriteContent("templates/systems/audio.json",
                       R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
      "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": ["Sfx/S0", "Sfx/S1"]}],
        "children": [
          {"name": "S0", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S0"}]},
          {"name": "S1", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S1"}]}]}]})");
    SetSystems({"systems/persisters", "systems/ptd", "systems/audio"});
  }

  // The engine root's system templates, in order.
  void SetSystems(const std::vector<std::string>& templates) {
    std::string list;
    for (const auto& t : templates) list += (list.empty() ? "\"" : ", \"") + t + "\"";
    world.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
        {"type": "HalvaneEngine", "m_systemTemplates": [)" +
                                               list + "]}]}]");
  }

  Platform::Input& In() const { return world.World().GetInput(); }
  // A tap at a screen point, delivered in the next frame.
  void Tap(Platform::Vec2 at) const {
    In().QueuePointerDown(0, at);
    In().QueuePointerUp(0, at);
    world.Frames(1);
  }
  // The clips played so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> clips;
    for (const auto& played : world.Audio().History()) clips.push_back(played.clip);
    return clips;
  }
  // Sends an event from the object's behaviour labelled `from`.
  void Send(const std::string& from, const std::string& eventId,
            const std::string& senderId = "test") const {
    Behaviour(from)->BroadcastEvent(Halvane::Pretend::BaseSenderEv(senderId, eventId));
  }
};

// The events heard by the test behaviour labelled `label`, as "<label> hears <id> <scope>".
inline std::vector<std::string> Heard(const std::string& label) {
  std::vector<std::string> out;
  for (const auto& line : PretendTest::Log())
    if (line.rfind(label + " hears ", 0) == 0) out.push_back(line);
  return out;
}

// How many logged lines contain `text`.
inline int LinesWith(const Platform::LogCapture& capture, const std::string& text) {
  int n = 0;
  for (const auto& entry : capture.Entries())
    n += entry.text.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// A listener object: hears every global event whose id starts with `eventId`.
inline std::string Listener(const std::string& name, const std::string& eventId = "") {
  return R"({"name": ")" + name +
         R"(", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": ")" + name +
         R"(", "m_receivers": [{"m_type": 1, "m_eventId": ")" + eventId +
         R"(", "m_compareEvType": )" + (eventId.empty() ? "1" : "2") +
         R"(, "m_compareSenderType": 1}]}]})";
}

// The members of a global receiver of `eventId` from any sender ("m_compareEvType" as given).
inline std::string On(const std::string& eventId, int compare = 0) {
  return R"("m_type": 1, "m_eventId": ")" + eventId + R"(", "m_compareEvType": )" +
         std::to_string(compare) + R"(, "m_compareSenderType": 1)";
}

// A scale tween of a node to (s, s) over `duration` seconds, played by `id`.
inline std::string ScaleTween(const std::string& id, float s, float duration) {
  const std::string d = std::to_string(duration);
  return R"({"type": "TweenScale", "m_tweenData": {"m_id": ")" + id +
         R"("}, "m_type": 2, "m_scaleData": [{"m_scale": [)" + std::to_string(s) + ", " +
         std::to_string(s) + R"(], "m_tween": {"m_timeData": {"m_duration": {"m_min": )" + d +
         R"(, "m_max": )" + d + "}}}}]}";
}

}  // namespace LogicTest
