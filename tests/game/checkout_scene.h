/*
 * Supplies the content, the gestures and the readings that the checkout tests share. The free
 * functions return JSON fragments for a register and a payment pad, which a test places in its own
 * scene; GameScenes writes the sounds, sprites, aisle, systems and boot scene when it is
 * constructed. A test then adds its scenes, opens one, and alternates gestures with waits, reading
 * nodes, texts and the audio history in between. Time advances only by stepping frames, which the
 * gestures also do. The key positions in the fragments and in TypeRegister and TypePad are the
 * same numbers written twice and must change together.
 */
#pragma once
// Game scenes from JSON for the shopping and checkout tests: a boot scene with the persisters,
// the game system and a sound-effect manager whose clips are the game's sound ids, one aisle
// ("fruit") of five groceries, and pointer gestures through the platform's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/type_catalogue.h"
#include "core/engine.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/ui_components.h"
#include "pretend/pretend_scene.h"

namespace CheckoutTest {

// Prices in cents of the fruit aisle's groceries, in order.
inline const std::vector<std::pair<std::string, int>>& FruitPrices() {
  // Both the sprites and the aisle data are generated from this one list, so a grocery added here
  // gets its picture and its price together.
  static const std::vector<std::pair<std::string, int>> prices{
      {"apple", 100}, {"pear", 250}, {"plum", 99}, {"kiwi", 5}, {"melon", 1000}};
  return prices;
}

// A scale tween of a layout rectangle.
inline std::string Grow(const char* id, float scale, float seconds) {
  // Minimum and maximum duration are equal, so the tween has a fixed length and frame counts in
  // the tests stay predictable. The id tells apart several tweens on one node, as on the total key
  // with "blink" and "unblink".
  return R"({"type": "TweenScale", "m_tweenData": {"m_id": ")" + std::string(id) +
         R"("}, "m_type": 2,
      "m_scaleData": [{"m_scale": [)" +
         std::to_string(scale) + ", " + std::to_string(scale) +
         R"(], "m_tween": {"m_timeData": {"m_duration": {"m_min": )" + std::to_string(seconds) +
         R"(, "m_max": )" + std::to_string(seconds) + "}}}}]}";
}

// A square of 80 centred at x. Keys are placed 100 apart, which leaves a gap of 20, so a tap on a
// key's centre cannot reach its neighbour. `components` must hold at least one object, because a
// comma is written before it.
inline std::string Key(const std::string& name, int x, const std::string& components) {
  return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
         R"(, 0], "sizeDelta": [80, 80]}, "components": [{"type": "Image"}, )" + components + "]}";
}

// The register, 300 above the centre of a full-screen parent at `parent` ("Canvas/Main/Host/"):
// keys 0–9 at screen (510 + 100 i, 840), each with a tap tween, the total key at (1560, 840) with
// its blink tweens.
inline std::string RegisterJson(const std::string& parent) {
  // `parent` needs its closing slash, since the display's path is made by plain joining:
  // "Canvas/Main/Host/" gives "Canvas/Main/Host/Register/Display".
  std::string keys;
  for (int i = 0; i < 10; ++i)
    keys += Key("K" + std::to_string(i), -450 + 100 * i,
                Grow("ontap", 1.2f, 0.2f) +
                    R"(, {"type": "QGRCashierRegisterKey", "m_isNumeric": true, "m_number": )" +
                    std::to_string(i) + "}") +
            ", ";
  // The node's name has to stay "Register", as the display reference contains it. Each digit entry
  // brings its own trailing comma, so Display can follow directly.
  return R"({"name": "Register", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [1200, 100]},
      "components": [{"type": "QGRCashierRegister", "m_txtDisplay": ")" +
         parent + R"(Register/Display"}],
      "children": [)" +
         keys + R"({"name": "Display", "components": [{"type": "Text"}]}, )" +
         Key("Total", 600,
             Grow("blink", 1.5f, 0.5f) + ", " + Grow("unblink", 1.f, 0.1f) +
                 R"(, {"type": "QGRCashierRegisterKey", "m_isOther": true, "m_otherType": 0})") +
         "]}";
}

// The payment pad, 300 below the centre: keys 0–9 at screen (510 + 100 i, 240), undo at
// (1560, 240), submit at (1660, 240).
inline std::string PadJson(const std::string& parent) {
  // Same row of digits as the register but named P0 to P9 and 600 pixels lower, so both can stand
  // in one scene without overlapping.
  std::string keys;
  for (int i = 0; i < 10; ++i)
    keys += Key("P" + std::to_string(i), -450 + 100 * i,
                R"({"type": "QGRPaymentKey", "m_number": )" + std::to_string(i) + "}") +
            ", ";
  // The click target is written as node path, colon, component type, and the action is the name
  // registered for that component. The node part must match the name "Pad" given below.
  auto button = [&](const char* name, int x, const char* action) {
    return Key(name, x,
               R"({"type": "Button", "onClick": [{"target": ")" + parent +
                   R"(Pad:QGRPayment", "action": ")" + action + R"("}]})");
  };
  return R"({"name": "Pad", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [1200, 100]},
      "components": [{"type": "QGRPayment", "m_txtDisplay": ")" +
         parent + R"(Pad/Display", "m_txtTotal": ")" + parent + R"(Pad/Total"}], "children": [)" +
         keys + button("Undo", 600, "OnUndo") + ", " + button("Submit", 700, "OnSubmit") +
         R"(, {"name": "Display", "components": [{"type": "Text"}]}, {"name": "Total", "components": [{"type": "Text"}]}]})";
}

// Base for the fixtures of the shopping and checkout tests. Content written later under the same
// name takes the place of what the constructor wrote, so a derived fixture can lay other content
// over this one.
class GameScenes : public PretendTest::PretendScenes {
 public:
  // Only writes files and registers types; the engine and its systems exist once a scene has been
  // opened.
  explicit GameScenes(const std::vector<std::string>& scenes) : PretendScenes(scenes) {
    Quillfern::App::RegisterAllTypes(world.Registry());
    // Racks copy their groceries through the program's registry.
    Quillfern::App::RegisterAllTypes(Platform::TypeRegistry::Global());
    namespace C = Quillfern::Supermarket;
    // The first entry stands outside the loop without a comma, so each later one can begin with a
    // comma. Clips are stored under "sfx/", the folder given to the SfxManager below, while tests
    // count plays by the bare id.
    std::string sounds = R"({"sfx/ambience_store": {"source": "a.ogg", "length": 30})";
    for (const char* id : {C::Constants::SfxBagInsert,
                           C::Constants::SfxButton,
                           C::Constants::SfxCashierButton,
                           C::Constants::SfxSubmitButtonCorrect,
                           C::Constants::SfxSubmitButtonWrong,
                           C::Constants::SfxUndoButton,
                           C::Constants::SfxItemDrop,
                           C::Constants::SfxDing,
                           C::Constants::SfxScan,
                           C::Constants::SfxItemToCart,
                           C::Constants::SfxSwipe,
                           C::Constants::SfxSwipeDone,
                           C::Constants::SfxPrintTag,
                           C::Constants::SfxPlaceTag,
                           C::Constants::SfxVoiceDragItems,
                           C::Constants::SfxVoiceEnterTotal,
                           C::Constants::SfxVoiceExcellent,
                           C::Constants::SfxVoiceThanks,
                           C::Constants::SfxVoiceExcellentShop,
                           C::Constants::SfxVoiceGreatJob,
                           C::Constants::SfxVoiceSuperJob,
                           C::Constants::SfxVoiceCheckoutRegister,
                           C::Constants::SfxVoiceShopFiveItems,
                           C::Constants::SfxVoiceLetShop,
                           C::Constants::SfxDone,
                           C::Constants::SfxBoop})
      sounds += std::string(", \"sfx/") + id + R"(": {"source": "x.ogg", "length": 0.2})";
    world.WriteContent("sounds.json", sounds + "}");
    std::string sprites = R"({"bg/fruit": {"source": "emoji:a", "size": [64, 64]},
        "people/granny": {"source": "emoji:b", "size": [64, 64]},
        "tools/stamp": {"source": "emoji:c", "size": [200, 100]},
        "tools/stamping": {"source": "emoji:d", "size": [100, 200]})";
    std::string groceries;
    // One pass fills two lists. The sprite list already has entries and takes a comma each time;
    // the grocery list starts empty, so its first entry goes without. For the apple it adds the
    // sprite "groceries/apple" and an item with price 100.
    for (const auto& [id, price] : FruitPrices()) {
      sprites +=
          ", \"groceries/" + id + R"(": {"source": "emoji:)" + id + R"(", "size": [150, 100]})";
      groceries += std::string(groceries.empty() ? "" : ", ") + R"({"Id": ")" + id +
                   R"(", "Sprite": "groceries/)" + id + R"(", "Price": )" + std::to_string(price) +
                   "}";
    }
    world.WriteContent("sprites.json", sprites + "}");
    // The aisle's Id, the "fruit" that tests select and the groceries' sprite names have to agree
    // with the sprites written above.
    world.WriteContent("templates/aisledata/fruit.json",
                       R"({"name": "Fruit", "components": [{"type": "QGRAisleData",
        "Id": "fruit", "BgSprite": "bg/fruit", "CustomerSprite": "people/granny", "GroceryItems": [)" +
                           groceries + "]}]}");
    // Sixteen sources let several sounds overlap. Each needs a node of its own and an entry in the
    // manager's list, written as the path below the template's root: "Sfx/S0" to "Sfx/S15".
    std::string sources, names;
    for (int i = 0; i < 16; ++i) {
      const std::string n = "S" + std::to_string(i);
      names += std::string(i ? ", " : "") + "\"Sfx/" + n + "\"";
      sources +=
          std::string(i ? ", " : "") + R"({"name": ")" + n +
          R"(", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/)" +
          n + "\"}]}";
    }
    world.WriteContent("templates/systems/audio.json",
                       R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
        "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": [)" +
                           names + "]}], \"children\": [" + sources + "]}]}");
    world.WriteContent("templates/systems/game.json",
                       R"({"name": "Game", "components": [{"type": "QGRSystem"}]})");
    // The engine creates its systems from these templates. System() depends on "systems/game"
    // being in the list.
    world.WriteContent("scenes/Boot.json",
                       R"([{"name": "Root", "components": [{"type": "HalvaneEngine",
        "m_systemTemplates": ["systems/persisters", "systems/game", "systems/audio"]}]}])");
  }

  // A scene with nothing in it, for the scenes a test only expects to be loaded.
  void WriteEmptyScene(const std::string& name) {
    world.WriteContent("scenes/" + name + ".json", "[]");
  }

  // Null as long as there is no engine, so open a scene before using it.
  Quillfern::Supermarket::QGRSystem* System() const {
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    return engine ? engine->GetSystem<Quillfern::Supermarket::QGRSystem>() : nullptr;
  }

  // Screen pixels of a node's pivot (the canvas root maps world space to pixels).
  Platform::Vec2 At(const std::string& path) const {
    // A wrong path is recorded as a failure and yields (0, 0), so the test goes on and reports the
    // path instead of crashing.
    Platform::Node* node = Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->Rect().WorldPosition() : Platform::Vec2{};
  }
  // The layout position relative to the anchor, not a screen pixel: a centred node at (0, 200)
  // here is at (960, 740) in At. Use At for gestures and this to compare with positions from the
  // JSON.
  Platform::Vec2 Pos(const std::string& path) const {
    Platform::Node* node = Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->Rect().AnchoredPosition() : Platform::Vec2{};
  }
  // Returns an empty string for a missing node or Text too, but the failed expectation tells that
  // apart from a text that is really empty.
  std::string TextOf(const std::string& path) const {
    Platform::Node* node = Find(path);
    auto* text = node ? node->GetComponent<Platform::Text>() : nullptr;
    EXPECT_NE(text, nullptr) << path;
    return text ? text->GetText() : std::string();
  }

  // A press and release on one spot.
  void Tap(Platform::Vec2 at) {
    // Press and release fall in separate frames, so the game sees both states. A tap therefore
    // costs two frames, and typing "125T" eight.
    Input().QueuePointerDown(0, at);
    world.Frames(1);
    Input().QueuePointerUp(0, at);
    world.Frames(1);
  }
  // A drag in a few moves, released at `to`.
  void Drag(Platform::Vec2 from, Platform::Vec2 to) {
    Input().QueuePointerDown(0, from);
    world.Frames(1);
    for (int step = 1; step <= 4; ++step) {
      // Quarter steps: from x 760 to 960 the pointer passes 810, 860 and 910 before it arrives.
      // The release comes a frame after the last move, at the same spot, and the whole drag takes
      // six frames.
      Input().QueuePointerMove(0, from + (to - from) * (static_cast<float>(step) / 4.f));
      world.Frames(1);
    }
    Input().QueuePointerUp(0, to);
    world.Frames(1);
  }
  // Pressed down for `frames` frames, then released.
  void Hold(Platform::Vec2 at, int frames) {
    // With `frames` at 1 this is the same as Tap.
    Input().QueuePointerDown(0, at);
    world.Frames(frames);
    Input().QueuePointerUp(0, at);
    world.Frames(1);
  }
  // Keys of the fixture's pads given as a string: "125T" on the register (T the total key),
  // "26US" on the pad (U undo, S submit).
  void TypeRegister(const std::string& keys) {
    // A digit's place follows from its value: '5' is tapped at x 510 + 500 = 1010. The pixels are
    // fixed, so this fits only a register from RegisterJson under a full-screen parent, and the
    // string may hold nothing but digits and T.
    for (char k : keys)
      Tap(k == 'T' ? Platform::Vec2{1560.f, 840.f}
                   : Platform::Vec2{510.f + 100.f * float(k - '0'), 840.f});
  }
  void TypePad(const std::string& keys) {
    // The same rule on the pad's row at y 240, with U and S as the two extra keys.
    for (char k : keys)
      Tap(k == 'U'   ? Platform::Vec2{1560.f, 240.f}
          : k == 'S' ? Platform::Vec2{1660.f, 240.f}
                     : Platform::Vec2{510.f + 100.f * float(k - '0'), 240.f});
  }
  // Counts 60 frames to the second and rounds to the nearest frame, so a product that falls just
  // short of a whole number does not lose one: 1.6 seconds are 96 frames.
  void Seconds(float seconds) { world.Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

  // Audio-clock start times of every play of a clip.
  std::vector<double> Starts(const std::string& clip) const {
    // Compares whole clip names and is empty if the clip was not played. The times are on the same
    // clock as Now(), so the two can be subtracted.
    std::vector<double> out;
    for (const auto& played : world.Audio().History())
      if (played.clip == clip) out.push_back(played.start);
    return out;
  }
  std::size_t Plays(const std::string& clip) const { return world.Audio().PlayCount(clip); }
  double Now() const { return world.Audio().Now(); }
  const std::string& Scene() const { return world.World().ActiveSceneName(); }

 private:
  Platform::Input& Input() const { return world.World().GetInput(); }
};

}  // namespace CheckoutTest
