#pragma once
// Supermarket scenes for tests: a boot scene with the engine root, the persisters, the game
// system and the audio system with a clip for every sound id of the game, a sprite manifest of
// a few products, and the pretend scenes each test writes. Gestures go in through the
// platform's input, one frame per pointer step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/type_catalogue.h"
#include "core/engine.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"
#include "pretend/game_controller.h"
#include "support/framework/scene_world.h"

namespace GameTest {

// Every sound the activities ask for, each one second long.
inline const std::vector<std::string>& SoundIds() {
  using C = Quillfern::Supermarket::Constants;
  static const std::vector<std::string> ids = {C::SfxBackground,
                                               C::SfxButton,
                                               C::SfxPop,
                                               C::SfxItemDrop,
                                               C::SfxDone,
                                               C::SfxRestock,
                                               C::SfxItemToCart,
                                               C::SfxVoiceRestock,
                                               C::SfxVoiceRotten,
                                               C::SfxVoiceLetShop,
                                               C::SfxVoiceMoreShop,
                                               C::SfxVoiceExcellentShop,
                                               C::SfxVoiceShopFiveItems,
                                               C::SfxVoiceGreatJob,
                                               C::SfxVoiceSuperJob,
                                               C::SfxBoop,
                                               C::SfxVoiceWellDone,
                                               C::SfxSwipe};
  return ids;
}

// Whether an error line containing `part` was logged.
inline bool LoggedError(const Platform::LogCapture& log, const std::string& part) {
  for (const auto& e : log.Entries())
    if (e.level == Platform::LogLevel::Error && e.text.find(part) != std::string::npos) return true;
  return false;
}

class GameScenes {
 public:
  // `scenes` follow "Boot" in the build list, in order.
  explicit GameScenes(const std::vector<std::string>& scenes) {
    Quillfern::App::RegisterAllTypes(world.Registry());
    std::string build = R"({"scenes": ["Boot")";
    for (const auto& s : scenes) build += ", \"" + s + "\"";
    world.WriteContent("build.json", build + "]}");
    std::string sounds = "{";
    for (const auto& id : SoundIds())
      sounds += (sounds.size() > 1 ? ", \"sfx/" : "\"sfx/") + id + R"(": {"source": ")" + id +
                R"(.ogg", "length": 1})";
    world.WriteContent("sounds.json", sounds + "}");
    world.WriteContent("sprites.json", R"({
        "goods/milk": {"source": "emoji:milk", "size": [64, 64]},
        "goods/bread": {"source": "emoji:bread", "size": [200, 100]},
        "goods/egg": {"source": "emoji:egg", "size": [64, 64]},
        "goods/jam": {"source": "emoji:jam", "size": [64, 64]}})");
    world.WriteContent("templates/systems/persisters.json", R"({"name": "Persisters",
        "components": [{"type": "GamePersisters"}],
        "children": [{"name": "Ptd", "components": [{"type": "PtdPersister"}]}]})");
    world.WriteContent("templates/systems/game.json",
                       R"({"name": "Game", "components": [{"type": "QGRSystem",
        "m_moreGamesAndroid": "https://example.org/more", "m_moreGamesAmazon": "https://example.org/amazon"}]})");
    std::string sources;
    for (int i = 0; i < 6; ++i) {
      const std::string n = "S" + std::to_string(i);
      sources +=
          std::string(i ? ", " : "") + R"({"name": ")" + n +
          R"(", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/)" +
          n + R"("}]})";
    }
    std::string sourceRefs;
    for (int i = 0; i < 6; ++i)
      sourceRefs += std::string(i ? ", " : "") + "\"Sfx/S" + std::to_string(i) + "\"";
    world.WriteContent("templates/systems/audio.json",
                       R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
        "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": [)" +
                           sourceRefs + R"(]}], "children": [)" + sources + "]}]}");
    world.WriteContent("scenes/Boot.json",
                       R"([{"name": "Root", "components": [{"type": "HalvaneEngine",
        "m_systemTemplates": ["systems/persisters", "systems/game", "systems/audio"]}]}])");
  }

  // A pretend scene: a canvas with a starter, a game controller, and the main screen holding
  // `objects` (JSON nodes, comma separated). `extraControllers` are more scene controller nodes.
  void WriteScene(const std::string& name, const std::string& objects,
                  const std::string& extraNodes = "",
                  const std::string& extraControllers = "") const {
    world.WriteContent("scenes/" + name + ".json",
                       R"([{"name": "Canvas", "components": [{"type": "CanvasScaler", "mode": 1}],
      "children": [
        {"name": "Starter", "components": [{"type": "SceneStarter", "m_sceneControllerObjs": ["Canvas/Game")" +
                           extraControllers + R"(]}]},
        {"name": "Game", "components": [{"type": "PtdGameController", "m_screenId": ")" +
                           name + R"(",
            "m_mainScreen": "Canvas/Main", "m_objectRoot": "Canvas/Main", "m_layerGroup": "Canvas/Main"}]},)" +
                           extraNodes + R"(
        {"name": "Main", "rect": {"sizeDelta": [1920, 1080]}, "children": [)" +
                           objects + "]}]}]");
  }
  void WritePlainScene(const std::string& name) const {
    world.WriteContent("scenes/" + name + ".json", R"([{"name": "Elsewhere"}])");
  }

  // Starts the program on first use and loads `scene`, running its first frame.
  bool Open(const std::string& scene) {
    if (!started_) {
      if (!world.Start()) return false;
      world.World().SetScreenSize(screen);
      started_ = true;
    }
    world.World().LoadScene(scene);
    world.Frames(2);  // the load happens at the end of the first; the scene starts in the second
    return world.World().ActiveSceneName() == scene;
  }

  // A finger from `from` to `to` (screen pixels) in `steps` moves, one frame each, then lifted.
  void Drag(Platform::Vec2 from, Platform::Vec2 to, int steps = 4) {
    Platform::Input& in = world.World().GetInput();
    in.QueuePointerDown(0, from);
    world.Frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      in.QueuePointerMove(0, from + (to - from) * t);
      world.Frames(1);
    }
    in.QueuePointerUp(0, to);
    world.Frames(1);
  }
  void Tap(Platform::Vec2 at) {
    Platform::Input& in = world.World().GetInput();
    in.QueuePointerDown(0, at);
    in.QueuePointerUp(0, at);
    world.Frames(1);
  }
  // Frames of 1/60 s for about `seconds`.
  void Wait(float seconds) { world.Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

  Platform::Node* Find(const std::string& path) const { return world.World().Find(path); }
  template <class T>
  T* Script(const std::string& path) const {
    Platform::Node* node = Find(path);
    return node ? node->GetComponent<T>() : nullptr;
  }
  Quillfern::Supermarket::QGRSystem* System() const {
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    return engine ? engine->GetSystem<Quillfern::Supermarket::QGRSystem>() : nullptr;
  }
  // Audio-clock start times of every play of `clip`.
  std::vector<double> Plays(const std::string& clip) {
    std::vector<double> out;
    for (const auto& p : world.Audio().History())
      if (p.clip == clip) out.push_back(p.start);
    return out;
  }
  double Now() { return world.Audio().Now(); }
  // Screen position of a node's centre.
  Platform::Vec2 At(const std::string& path) const {
    Platform::Node* node = Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->Rect().WorldPosition() : Platform::Vec2{};
  }

  mutable TestSupport::SceneWorld world;
  Platform::Vec2 screen{1920.f, 1080.f};  // set before the first Open

 private:
  bool started_ = false;
};

}  // namespace GameTest
