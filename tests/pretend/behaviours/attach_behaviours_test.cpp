/*
 * Moves a jar under other nodes by sticking and by attaching, and checks its place in the tree,
 * its logical parent, its screen position, its saved strings and the events sent. A stick starts
 * from a collision found after a drop and takes time, while an attach comes from a broadcast and
 * is complete when the call returns. The node's parent and the object's Parent are checked apart,
 * because they point to different things and can change at different moments. Clearing the shared
 * event log before an action keeps earlier events out of the comparison.
 */
#include "pretend/behaviours/attach_behaviours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// A jar that sticks into the shelf's slot when dropped on it, and attaches to the fridge door
// on an event; a remote that sends events and logs what it hears.
const char* kKitchen = R"(
  {"name": "Shelf", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [400, 300]},
   "components": [{"type": "PtdObject"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "slot", "m_area": "Canvas/Main/Shelf/Slot"}],
      "m_collisionTriggers": [{"m_colliderId": "lid", "m_otherColliderId": "slot",
                               "m_senderEv": {"m_senderId": "shelf", "m_eventId": "stick"}}]}],
   "children": [{"name": "Slot", "rect": {"anchoredPosition": [50, 0], "sizeDelta": [200, 200]}}]},
  {"name": "Fridge", "rect": {"anchoredPosition": [-400, 300], "sizeDelta": [300, 300]},
   "components": [{"type": "PtdObject"}],
   "children": [{"name": "Door", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [200, 200]}}]},
  {"name": "Jar", "rect": {"anchoredPosition": [-400, -200], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"},
     {"type": "PtdDraggable"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "lid", "m_area": "Canvas/Main/Jar/Lid"}]},
     {"type": "PtdStickable", "m_stickEvs": [
        {"m_type": 0, "m_eventId": "stick", "m_centerToParent": true, "m_offset": [10, 0], "m_duration": 0,
         "m_onStickedEv": {"m_senderId": "jar", "m_eventId": "stuck"}},
        {"m_type": 1, "m_senderId": "remote", "m_eventId": "stick"}]},
     {"type": "PtdAttachable", "m_attachEvs": [
        {"m_type": 1, "m_senderId": "remote", "m_eventId": "attach", "m_parent": "Canvas/Main/Fridge",
         "m_parentArea": "Canvas/Main/Fridge/Door", "m_onAttachedEv": {"m_senderId": "jar", "m_eventId": "attached"}}]}],
   "children": [{"name": "Lid", "rect": {"anchoredPosition": [0, 30], "sizeDelta": [80, 40]}}]},
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote",
     "m_receivers": [{"m_type": 1, "m_senderId": "jar", "m_compareEvType": 1}]}]})";

// Has and Get read the jar's saved data, which shows how it was last fastened: "collider_area" for
// a stick and "stick_to_other" for an attach.
class AttachTest : public ::testing::Test {
 protected:
  AttachTest() : scenes({"Kitchen", "Other"}) {
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
    scenes.WriteScene("Kitchen", "kitchen", kKitchen);
  }
  PtdObject* Jar() { return scenes.Object("Jar"); }
  // Needed next to Get, which gives "" both for a missing key and for an empty value.
  bool Has(const char* key) {
    std::string value;
    return Jar()->ObjectData->TryGetString(key, value);
  }
  std::string Get(const char* key) {
    std::string value;
    Jar()->ObjectData->TryGetString(key, value);
    return value;
  }
  // Anchored positions are relative to the parent, so only world positions can be compared across
  // a change of parent.
  Vec2 World(const char* path) { return scenes.Find(path)->Rect().WorldPosition(); }
  HandlingScenes scenes;
};

}  // namespace

TEST_F(AttachTest, AnAttachEventPutsTheJarOnTheDoorAtOnceAndAReloadKeepsItThere) {
  ASSERT_TRUE(scenes.Open("Kitchen"));
  const Vec2 before = World("Canvas/Main/Jar");
  Log().clear();
  scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv("remote", "attach"));
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main/Fridge/Door"));
  // The node hangs under the Door, a plain node, while the logical parent is the Fridge, the
  // object that the Door belongs to.
  EXPECT_EQ(Jar()->Parent, scenes.Object("Fridge"));
  EXPECT_EQ(World("Canvas/Main/Fridge/Door/Jar"), before);
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears attached global"}));
  EXPECT_EQ(Get("stick_to_other"), "attach");
  EXPECT_FALSE(Has("collider_area"));

  scenes.Reload("Kitchen", "Other");
  ASSERT_NE(scenes.Find("Canvas/Main/Fridge/Door/Jar"), nullptr);
  EXPECT_EQ(Jar()->Parent, scenes.Object("Fridge"));
  EXPECT_EQ(World("Canvas/Main/Fridge/Door/Jar"), before);
}

TEST_F(AttachTest, ADropOnTheShelfSticksTheJarIntoTheSlot) {
  ASSERT_TRUE(scenes.Open("Kitchen"));
  // Attaching first leaves "stick_to_other" in the saved data, so the stick below can be seen to
  // remove it.
  scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv("remote", "attach"));
  // The attach kept the jar where it was on screen; from there onto the slot.
  Log().clear();
  // Drag points are measured from the screen centre. The slot's centre is at 400 + 50 = 450, and
  // the lid sits 30 above the jar's centre, so letting go at y = -30 puts the lid right on the
  // slot.
  scenes.Drag({-400.f, -200.f}, {450.f, -30.f});
  scenes.world.Frames(1);  // the collision controller runs its search
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main/Shelf/Slot"));
  EXPECT_EQ(Jar()->Parent, scenes.Object("Shelf"));
  // With centring the node is already under the slot while the move still runs, so only this flag
  // and the silent log show that it has not ended.
  EXPECT_TRUE(Jar()->IsInAction);
  EXPECT_EQ(Get("collider_area"), "slot");
  EXPECT_FALSE(Has("stick_to_other"));
  EXPECT_TRUE(Log().empty());

  // A finger takes it while it moves: the move stops, and it goes where the finger goes.
  scenes.Drag({450.f, -30.f}, {0.f, -300.f}, 2);
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main"));
  EXPECT_EQ(Jar()->Parent, nullptr);
  const Vec2 carried = World("Canvas/Main/Jar");
  // The jar was moving when the finger caught it, so it follows at some distance from the
  // fingertip and only a rough match can be asked for.
  EXPECT_LT(Platform::Distance(carried, HandlingScenes::Screen({0.f, -300.f})), 50.f);
  // Twelve frames are 0.2 s, as long as the whole stick move; if that were still alive, the jar
  // would shift or "stuck" would be heard.
  scenes.world.Frames(12);
  EXPECT_EQ(World("Canvas/Main/Jar"), carried);
  EXPECT_TRUE(Log().empty());

  // Back onto the slot, left alone: a duration of 0 with centring takes 0.2 s, and the lid
  // ends at the offset in the slot.
  scenes.Drag(carried - Vec2{960.f, 540.f}, {450.f, -30.f});
  // Thirteen frames are 0.217 s, just past the 0.2 s move.
  scenes.world.Frames(13);
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main/Shelf/Slot"));
  // It is the lid that gets placed, not the jar: the lid ends at (10, 0) in the slot, and the
  // jar's centre is 30 below it.
  EXPECT_EQ(Jar()->RootTransform->AnchoredPosition(), (Vec2{10.f, -30.f}));
  EXPECT_FALSE(Jar()->IsInAction);
  // Two sticks were started but only one ended, so there is one "stuck".
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears stuck global"}));

  scenes.Reload("Kitchen", "Other");
  EXPECT_NE(scenes.Find("Canvas/Main/Shelf/Slot/Jar"), nullptr);
  EXPECT_EQ(Jar()->Parent, scenes.Object("Shelf"));
  EXPECT_EQ(Jar()->RootTransform->AnchoredPosition(), (Vec2{10.f, -30.f}));
}

TEST_F(AttachTest, AStickEventWithoutCollisionDataIsLoggedAndIgnored) {
  ASSERT_TRUE(scenes.Open("Kitchen"));
  Platform::LogCapture logs;
  // This matches the second stick entry by sender and id, but a plain sender event carries no
  // colliders to say what should stick to what.
  scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv("remote", "stick"));
  EXPECT_TRUE(logs.Contains(
      Platform::LogLevel::Error,
      "stickable on Canvas/Main/Jar heard \"stick\", which is not a collision event"));
  EXPECT_FALSE(Jar()->IsInAction);
  EXPECT_FALSE(Has("collider_area"));
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main"));
}

TEST_F(AttachTest, WithoutCentringTheMoveIsByTheOffsetAndTheParentComesLast) {
  std::string kitchen = kKitchen;
  const std::string centred = R"("m_centerToParent": true, "m_offset": [10, 0], "m_duration": 0)";
  // The find relies on the scene text word for word; without a match it returns npos and replace
  // throws.
  kitchen.replace(kitchen.find(centred), centred.size(),
                  R"("m_centerToParent": false, "m_offset": [0, 60], "m_duration": 0.5)");
  scenes.WriteScene("Kitchen", "kitchen", kitchen);
  ASSERT_TRUE(scenes.Open("Kitchen"));
  Log().clear();
  scenes.Drag({-400.f, -200.f}, {450.f, -30.f});
  scenes.world.Frames(1);
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main"));  // not yet
  EXPECT_EQ(Jar()->Parent, scenes.Object("Shelf"));                   // already
  // With the frame before, 32 frames are 0.533 s, past the 0.5 s duration, so the node has now
  // changed parent.
  scenes.world.Frames(31);
  EXPECT_EQ(Jar()->GetNode()->Parent(), scenes.Find("Canvas/Main/Shelf/Slot"));
  // The drop point (450, -30) plus the offset (0, 60) gives (450, 30): the jar moves from where it
  // was let go and is not drawn to the slot's centre.
  EXPECT_EQ(World("Canvas/Main/Shelf/Slot/Jar"), (World("Canvas/Main") + Vec2{450.f, 30.f}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears stuck global"}));
}

TEST_F(AttachTest, ASecondStickReplacesTheFirstMoveAndItsEnding) {
  ASSERT_TRUE(scenes.Open("Kitchen"));
  auto* stickable = Jar()->ComponentSystem->GetComponent<PtdStickable>();
  Platform::LayoutRect* slot = &scenes.Find("Canvas/Main/Shelf/Slot")->Rect();
  Platform::LayoutRect* door = &scenes.Find("Canvas/Main/Fridge/Door")->Rect();
  Platform::LayoutRect* lid = &scenes.Find("Canvas/Main/Jar/Lid")->Rect();
  StickableEv first;
  first.m_offset = {0.f, 100.f};
  first.m_duration = 0.2f;
  first.m_onStickedEv = StickableSenderEv(BaseSenderEv("jar", "first"));
  // Copying keeps the duration and the other settings equal, so the two moves differ only in
  // offset and closing event.
  StickableEv second = first;
  second.m_offset = {100.f, 0.f};
  second.m_onStickedEv = StickableSenderEv(BaseSenderEv("jar", "second"));
  Log().clear();
  // Calling DoStick directly skips the drop and the collision search, which lets the second move
  // start at a chosen frame of the first.
  stickable->DoStick(first, scenes.Object("Shelf"), slot, Jar(), lid);
  scenes.world.Frames(3);
  // Three frames are 0.05 s, a quarter of the move. The jar is still under Canvas/Main, so this
  // position can be added to that node's world position below.
  const Vec2 partWay = Jar()->RootTransform->AnchoredPosition();
  stickable->DoStick(second, scenes.Object("Fridge"), door, Jar(), lid);
  // Twenty frames would be enough for both moves to finish, so the lone "second" in the log shows
  // that the first ending was dropped and not merely late.
  scenes.world.Frames(20);
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears second global"}));
  EXPECT_EQ(Jar()->GetNode()->Parent(), door->GetNode());
  EXPECT_EQ(Jar()->Parent, scenes.Object("Fridge"));
  EXPECT_FALSE(Jar()->IsInAction);
  // The second move started where the first had got to.
  EXPECT_EQ(World("Canvas/Main/Fridge/Door/Jar"),
            (World("Canvas/Main") + partWay + Vec2{100.f, 0.f}));
}
