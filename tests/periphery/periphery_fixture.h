#pragma once
// A boot scene with the engine root and the systems a periphery test names, built from
// content written by the test, and restarts of the whole program over the same data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_types.h"
#include "core/engine.h"
#include "periphery/periphery_types.h"
#include "periphery/system_lookups.h"
#include "platform/files.h"
#include "platform/node_script.h"
#include "platform/ui_components.h"
#include "pretend/pretend_types.h"
#include "support/framework/scene_world.h"
#include "support/temp_folder.h"
#include "tween/tween_scripts.h"

namespace PeripheryTest {

// One run of the program: a fresh world over `dataFolder`, with the given system templates.
class ProgramRun {
 public:
  ProgramRun(const std::string& dataFolder,
             const std::vector<std::pair<std::string, std::string>>& content,
             const std::string& systems, Platform::HttpClient* http = nullptr) {
    // Over the world's own folder: the run's folder holds across restarts.
    Platform::Files::SetPersistentDataPath(dataFolder);
    Halvane::Periphery::RegisterPeripheryTypes(world.Registry());
    Halvane::Tween::RegisterTweenTypes(world.Registry());
    Halvane::Audio::RegisterAudioTypes(world.Registry());
    Halvane::Pretend::RegisterPretendTypes(world.Registry());
    for (const auto& [path, text] : content) world.WriteContent(path, text);
    world.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
        {"type": "HalvaneEngine", "m_systemTemplates": [)" +
                                               systems + "]}]}]");
    if (http) world.UseHttpClient(http);
    started = world.Start();
  }
  template <class T>
  T* System() const {
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    return engine ? engine->GetSystem<T>() : nullptr;
  }
  // Frames until `busy` is false, at most `limit` of them; the server answers from its thread.
  template <class F>
  void FramesWhile(F busy, int limit = 3000) {
    for (int i = 0; i < limit && busy(); ++i) {
      world.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Click(Platform::Node* node) {
    Platform::Button* button = node->GetComponent<Platform::Button>();
    ASSERT_NE(button, nullptr) << node->Path();
    Platform::PointerEventData data;
    button->OnPointerEvent(Platform::PointerEventKind::Click, data);
  }

  TestSupport::SceneWorld world;
  bool started = false;
};

// The content of a run of the cross-promotion: the boot scene, an empty "Aisle" to change
// scenes to, the persisters with the promotion's, the pretend system, and `promo` as the
// template "systems/promo"; kPromoSystems names them for the engine root.
inline std::vector<std::pair<std::string, std::string>> PromoContent(const std::string& promo) {
  return {
      {"build.json", R"({"scenes": ["Boot", "Aisle"]})"},
      {"scenes/Aisle.json", R"([{"name": "Shelf"}])"},
      {"templates/systems/persisters.json", R"({"name": "Persisters",
              "components": [{"type": "GamePersisters"}],
              "children": [{"name": "Promo", "components": [{"type": "CrossPromoPersister"}]}]})"},
      {"templates/systems/ptd.json", R"({"name": "Ptd", "components": [{"type": "PtdSystem"}]})"},
      {"templates/systems/promo.json", promo}};
}
inline constexpr const char* kPromoSystems =
    R"("systems/persisters", "systems/ptd", "systems/promo")";

}  // namespace PeripheryTest
