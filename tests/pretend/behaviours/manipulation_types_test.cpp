/*
 * Checks the object-handling behaviours from the outside: that one registration call makes sixteen
 * class names known, and that a scene of half-configured behaviours reports its problems and goes
 * on working. The second test opens its scene under a log capture, compares the error lines, then
 * drives the same scene with a drag and a tap.
 */
#include "pretend/behaviours/manipulation_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/type_registry.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;
using PretendTest::Log;

TEST(ManipulationTypesTest, EveryBehaviourIsRegisteredByItsClassName) {
  // A bare registry, because HandlingScenes registers these behaviours in its constructor; here
  // the names can only come from the call below.
  Platform::TypeRegistry registry;
  RegisterManipulationBehaviours(registry);
  for (const char* name : {"PtdDraggable", "PtdDragDrop", "PtdDragStay", "PtdTappable",
                           "PtdPressable", "PtdScrollable", "PtdAllignable", "PtdStackable",
                           "PtdArrayable", "PtdAttachable", "PtdStickable", "PtdCloneable",
                           "PtdStackCloner", "PtdPoolable", "PtdDestroyer", "PtdRespawnable"}) {
    EXPECT_TRUE(registry.Has(name)) << name;
  }
}

TEST(ManipulationTypesTest, MisconfiguredBehavioursLogTheirNodeAndTheSceneStillWorks) {
  HandlingScenes scenes({"Shop"});
  // Has to be in place before Open, since the errors are expected by the time the scene has
  // opened.
  Platform::LogCapture logs;
  scenes.WriteScene("Shop", "shop", R"(
  {"name": "Apple", "rect": {"anchoredPosition": [-600, 0], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "Image"}, {"type": "PtdDragDrop", "m_snapBackDuration": 0.2}]},
  {"name": "Pool", "components": [{"type": "PtdObject"}, {"type": "PtdPoolable", "m_items": [{}],
     "m_poolEvs": [{"m_type": 1, "m_eventId": "b", "m_compareSenderType": 1}]}]},
  {"name": "Tray", "components": [{"type": "PtdObject"}, {"type": "PtdCloneable", "m_maxCount": 2}]},
  {"name": "Plate", "components": [{"type": "PtdObject"}, {"type": "PtdStackCloner"}]},
  {"name": "Board", "components": [{"type": "PtdObject"}, {"type": "PtdArrayable"}]},
  {"name": "Bell", "rect": {"sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"}, {"type": "Image"},
     {"type": "PtdTappable", "m_tapData": [{"m_senderId": "bell", "m_eventId": "a"}, {"m_senderId": "bell", "m_eventId": "b"}]}]},
  {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear"}]})");
  ASSERT_TRUE(scenes.Open("Shop"));
  const std::vector<std::string> expected = {
      "drag drop on Canvas/Main/Apple has no drop target",
      "poolable on Canvas/Main/Pool has items without a pretend object",
      "cloneable on Canvas/Main/Tray has no reference image",
      "stack cloner on Canvas/Main/Plate has no reference image or container",
      "image array on Canvas/Main/Board has no target image"};
  std::vector<std::string> errors;
  for (const auto& entry : logs.Entries())
    if (entry.level == Platform::LogLevel::Error) errors.push_back(entry.text);
  // Compares the whole list, so an extra error fails too, and the order must be that of the nodes
  // in the scene: Apple, Pool, Tray, Plate, Board.
  EXPECT_EQ(errors, expected);

  // The drop without a target counts as a miss; the tap and the pool event it sends still work.
  scenes.Drag({-600.f, 0.f}, {0.f, 300.f});
  // Leaves time for the 0.2 second snap back to finish before the position is read.
  scenes.world.Frames(15);
  EXPECT_EQ(scenes.Pos("Apple"), (Vec2{-600.f, 0.f}));
  Log().clear();
  scenes.Tap({0.f, 0.f});
  // Of the two tap entries, a and b, the ear is expected to hear b alone, and once.
  EXPECT_EQ(Log(), (std::vector<std::string>{"ear hears b global"}));
}
