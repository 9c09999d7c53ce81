// Leaving a scene while something still moves: what is saved is where it comes to rest, so
// coming back (in the same run, or in a fresh program on the same data folder) shows what
// waiting would have shown.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "platform/files.h"
#include "pretend/behaviours/handling_scene.h"
#include "pretend/behaviours/logic_types.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;

namespace {

// A ball above a floor; a jar that sticks centred into a shelf's slot and a cup that sticks
// without centring onto a tray; a crate for a bin that swallows it for good; an apple that
// snaps back when it misses the cart. Every move takes long enough to be left in the middle.
const char* kYard = R"(
  {"name": "Floor", "rect": {"anchoredPosition": [0, -450], "sizeDelta": [1920, 20]},
   "components": [{"type": "PtdObject"}, {"type": "PtdGroundable", "m_groundArea": "Canvas/Main/Floor"}]},
  {"name": "Ball", "rect": {"anchoredPosition": [-800, -380], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "PtdGravityable"}]},
  {"name": "Shelf", "rect": {"anchoredPosition": [-300, 200], "sizeDelta": [300, 300]},
   "components": [{"type": "PtdObject"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "slot", "m_area": "Canvas/Main/Shelf/Slot"}],
      "m_collisionTriggers": [{"m_colliderId": "lid", "m_otherColliderId": "slot",
                               "m_senderEv": {"m_senderId": "shelf", "m_eventId": "stick"}}]}],
   "children": [{"name": "Slot", "rect": {"anchoredPosition": [20, 0], "sizeDelta": [200, 200]}}]},
  {"name": "Jar", "rect": {"anchoredPosition": [-300, -250], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "lid", "m_area": "Canvas/Main/Jar/Lid"}]},
     {"type": "PtdStickable", "m_stickEvs": [{"m_type": 0, "m_eventId": "stick", "m_centerToParent": true,
        "m_offset": [10, 0], "m_duration": 0.5}]}],
   "children": [{"name": "Lid", "rect": {"anchoredPosition": [0, 30], "sizeDelta": [80, 40]}}]},
  {"name": "Tray", "rect": {"anchoredPosition": [200, 200], "sizeDelta": [300, 300]},
   "components": [{"type": "PtdObject"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "tray", "m_area": "Canvas/Main/Tray/Spot"}],
      "m_collisionTriggers": [{"m_colliderId": "rim", "m_otherColliderId": "tray",
                               "m_senderEv": {"m_senderId": "tray", "m_eventId": "rest"}}]}],
   "children": [{"name": "Spot", "rect": {"anchoredPosition": [-30, 40], "sizeDelta": [200, 200]}}]},
  {"name": "Cup", "rect": {"anchoredPosition": [200, -250], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "rim", "m_area": "Canvas/Main/Cup/Rim"}]},
     {"type": "PtdStickable", "m_stickEvs": [{"m_type": 0, "m_eventId": "rest", "m_offset": [0, -120],
        "m_duration": 0.5}]}],
   "children": [{"name": "Rim", "rect": {"anchoredPosition": [0, 30], "sizeDelta": [80, 40]}}]},
  {"name": "Bin", "rect": {"anchoredPosition": [700, 200], "sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "mouth", "m_area": "Canvas/Main/Bin"}],
      "m_collisionTriggers": [{"m_colliderId": "body", "m_otherColliderId": "mouth",
                               "m_senderEv": {"m_senderId": "bin", "m_eventId": "eat"}}]},
     {"type": "PtdDestroyer", "m_destroyEvs": [{"m_type": 0, "m_eventId": "eat"}]}]},
  {"name": "Crate", "rect": {"anchoredPosition": [700, -250], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "body", "m_area": "Canvas/Main/Crate"}]}]},
  {"name": "Cart", "rect": {"anchoredPosition": [0, 400], "sizeDelta": [200, 200]}},
  {"name": "Apple", "rect": {"anchoredPosition": [-50, -250], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"},
     {"type": "PtdDragDrop", "m_dropTarget": "Canvas/Main/Cart", "m_snapBackDuration": 0.5}]})";

// What a child sees of an object at rest.
struct Rest {
  std::string node;    // the node it sits under
  std::string parent;  // the object it belongs to
  Vec2 pos;            // its anchored position there
  bool gone = false;   // swallowed
};

class Yard {
 public:
  // `saved`: the data folder's files, by name, as another program left them.
  explicit Yard(const std::map<std::string, std::string>& saved = {}) : scenes({"Yard", "Away"}) {
    Halvane::Pretend::RegisterLogicBehaviours(scenes.world.Registry());
    scenes.WriteScene("Yard", "yard", kYard);
    scenes.WriteScene("Away", "away",
                      R"({"name": "Nobody", "components": [{"type": "PtdObject"}]})");
    Platform::Files::CreateDirectory(scenes.world.DataFolder());
    for (const auto& [name, text] : saved)
      Platform::Files::WriteText(Platform::Files::Join(scenes.world.DataFolder(), name), text);
    opened = scenes.Open("Yard");
  }

  Rest Of(const std::string& id) const {
    PtdObject* object = scenes.Object(id);
    Platform::Node* node = object->GetNode();
    return {node->Parent()->Name(), object->Parent ? object->Parent->ObjectId : "",
            object->RootTransform->AnchoredPosition(),
            object->IsDestroyed && object->RootTransform->LocalScale().x == 0.f};
  }
  // The data folder's files, once everything queued is on disk.
  std::map<std::string, std::string> Saved() {
    Halvane::Core::HalvaneEngine::Instance()
        ->GetSystem<Halvane::Serialization::GamePersisters>()
        ->Serializer()
        .Flush();
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scenes.world.DataFolder())) {
      if (!entry.is_regular_file()) continue;
      if (auto text = Platform::Files::ReadText(entry.path().string()))
        files[entry.path().filename().string()] = *text;
    }
    return files;
  }

  HandlingScenes scenes;
  bool opened = false;
};

}  // namespace

TEST(LeaveMidMotion, WhatIsSavedIsWhereThingsComeToRest) {
  struct Case {
    const char* id;
    Vec2 from;
    Vec2 to;
    float posTolerance;  // a fall resumed from the saved place lands within one step of it
  };
  const Case cases[] = {
      {"Ball", {-800.f, -380.f}, {-800.f, 300.f}, 20.f},  // dropped in mid-air
      {"Jar", {-300.f, -250.f}, {-290.f, 180.f}, 1.f},    // a centred stick
      {"Cup", {200.f, -250.f}, {180.f, 200.f}, 1.f},      // a stick without centring
      {"Crate", {700.f, -250.f}, {700.f, 200.f}, 1.f},    // swallowed, nothing brings it back
      {"Apple", {-50.f, -250.f}, {-50.f, 100.f}, 1.f},    // a miss that snaps back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Left alone until everything rests.
    Rest atRest;
    {
      Yard waited;
      ASSERT_TRUE(waited.opened);
      waited.scenes.Drag(c.from, c.to);
      waited.scenes.world.Frames(120);
      atRest = waited.Of(c.id);
    }
    // Left three frames after the drop, and come back to.
    Rest back[2];
    std::map<std::string, std::string> saved;
    {
      Yard left;
      ASSERT_TRUE(left.opened);
      left.scenes.Drag(c.from, c.to);
      left.scenes.world.Frames(3);
      left.scenes.Reload("Yard", "Away");
      left.scenes.world.Frames(120);
      back[0] = left.Of(c.id);
      saved = left.Saved();
    }
    // And the same data folder in a fresh program.
    {
      Yard fresh(saved);
      ASSERT_TRUE(fresh.opened);
      fresh.scenes.world.Frames(120);
      back[1] = fresh.Of(c.id);
    }
    for (const Rest& again : back) {
      EXPECT_EQ(again.parent, atRest.parent);
      EXPECT_EQ(again.gone, atRest.gone);
      // Where something gone is kept does not show.
      if (!atRest.gone) {
        EXPECT_EQ(again.node, atRest.node);
        EXPECT_NEAR(again.pos.x, atRest.pos.x, c.posTolerance);
        EXPECT_NEAR(again.pos.y, atRest.pos.y, c.posTolerance);
      }
    }
  }
}
