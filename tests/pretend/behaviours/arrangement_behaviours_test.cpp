/*
 * Lays out nodes, steps a stacker and drives an image array, then checks the positions, sprites
 * and saved strings that come out. The scene tests write JSON, open it and run the world for a
 * number of frames, because slides and animations need time to pass; the stacker is called
 * directly with its time step instead. Events reach the image array from a second object, Remote,
 * which broadcasts them under whatever sender id the test gives. Restoring is checked by going to
 * another scene and back.
 */
#include "pretend/behaviours/arrangement_behaviours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;

namespace {

// The same step as a frame of the test world, where 3 frames make up 0.05 s.
constexpr float kFrame = 1.f / 60.f;

// The returned pointer leads into the new node's own rect, so it is good only as long as that node
// lives under its parent.
Platform::LayoutRect* Box(Platform::Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
  Platform::Node* node = parent.CreateChild(name);
  node->Rect().SetAnchoredPosition(pos);
  node->Rect().SetSizeDelta(size);
  return &node->Rect();
}

}  // namespace

TEST(ArrangementTest, ARowIsCentredAndSortedByX) {
  HandlingScenes scenes({"Shop"});
  // Hierarchy order C, A, B; by x A, B, C with widths 100, 50, 100.
  scenes.WriteScene("Shop", "shop", R"(
  {"name": "Row", "components": [{"type": "PtdObject"}, {"type": "PtdAllignable", "m_duration": 0.1}],
   "children": [
     {"name": "C", "rect": {"anchoredPosition": [900, 0], "sizeDelta": [100, 40]}},
     {"name": "A", "rect": {"anchoredPosition": [-900, 0], "sizeDelta": [100, 40]}},
     {"name": "B", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [50, 40]}}]})");
  ASSERT_TRUE(scenes.Open("Shop"));
  // Ten frames are 0.167 s, past the 0.1 s slide, so the exact comparisons below see settled
  // positions.
  scenes.world.Frames(10);
  auto at = [&](const char* name) {
    return scenes.Find(std::string("Canvas/Main/Row/") + name)->Rect().AnchoredPosition();
  };
  // The widths and two gaps of 10 add up to 270, so the row starts at -135. A's centre is -135 +
  // 50 = -85, B's is -135 + 100 + 10 + 25 = 0 and C's is 85. The y of 300 that B came with is not
  // kept.
  EXPECT_EQ(at("A"), (Vec2{-85.f, 20.f}));
  EXPECT_EQ(at("B"), (Vec2{0.f, 20.f}));
  EXPECT_EQ(at("C"), (Vec2{85.f, 20.f}));

  // A child pushed out of its slot goes straight back.
  scenes.Find("Canvas/Main/Row/A")->Rect().SetAnchoredPosition({-500.f, 500.f});
  scenes.world.Frames(1);
  EXPECT_EQ(at("A"), (Vec2{-85.f, 20.f}));

  // A fourth child rebuilds the row: everything slides linearly to the new slots.
  Box(*scenes.Find("Canvas/Main/Row"), "D", {400.f, 0.f}, {50.f, 40.f});
  scenes.world.Frames(1);  // the rebuild
  scenes.world.Frames(3);  // half of 0.1 s
  // Row of 100 + 50 + 100 + 50 + 3 × 10 = 330: A's slot is -115, D's 140.
  EXPECT_NEAR(at("A").x, -100.f, 0.01f);
  // D came in at 400, right of C, so it sorts last; half way from 400 to 140 is 270. A likewise is
  // half way from -85 to -115.
  EXPECT_NEAR(at("D").x, 270.f, 0.01f);
  // With the 3 frames before, this makes 0.133 s, so the slide is over and the slots are met
  // exactly.
  scenes.world.Frames(5);
  EXPECT_EQ(at("A"), (Vec2{-115.f, 20.f}));
  EXPECT_EQ(at("D"), (Vec2{140.f, 20.f}));
}

TEST(ArrangementTest, AStackStepsBySizeAndUnmirroredSpacing) {
  Platform::Node parent("Tray");
  std::vector<Platform::LayoutRect*> children;
  for (const char* name : {"a", "b", "c"})
    children.push_back(Box(parent, name, {300.f, 300.f}, {60.f, 40.f}));
  CStacker down(children, {0.f, 0.f}, Halvane::UI::SwipeAxis::Vertical, -1, 4.f, 0.2f);
  // The stacker has no clock of its own: 0.1 s of its 0.2 s duration passes with this call.
  down.Arrange(0.1f);
  EXPECT_EQ(children[1]->AnchoredPosition(),
            (Vec2{150.f, 132.f}));  // half way from (300, 300) to (0, -36)
  down.Arrange(0.1f);
  down.Arrange(0.1f);
  EXPECT_EQ(children[0]->AnchoredPosition(), (Vec2{0.f, 0.f}));
  // The direction of -1 turns the size of 40 round but not the spacing of 4: -40 + 4 = -36 a step.
  // A mirrored spacing would give -44.
  EXPECT_EQ(children[1]->AnchoredPosition(), (Vec2{0.f, -36.f}));
  EXPECT_EQ(children[2]->AnchoredPosition(), (Vec2{0.f, -72.f}));

  CStacker across(children, {10.f, 5.f}, Halvane::UI::SwipeAxis::Horizontal, 1, 2.f, 0.f);
  across.Arrange(0.f);  // a slide of no length holds its start until time has run
  EXPECT_EQ(children[2]->AnchoredPosition(), (Vec2{0.f, -72.f}));
  across.Arrange(kFrame);
  // Along x a step is 60 + 2 = 62, so the third child lands at 10 + 2 × 62 = 134, and its y comes
  // from the start point. With a duration of 0, the first call with time in it goes all the way.
  EXPECT_EQ(children[2]->AnchoredPosition(), (Vec2{134.f, 5.f}));
}

namespace {

// The key and value receivers name a sender but no event id, so the id of the event that arrives
// serves as the new key or value. "fruit" is listed twice, the second time without values, to
// provoke the duplicate error; "bare" is a known key with an empty list. The stepper covers only
// "fruit" and "veg".
const char* kBoard = R"(
  {"name": "Board", "rect": {"sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject", "m_isSaveable": true},
     {"type": "PtdArrayable", "m_target": "Canvas/Main/Board/Pic", "m_maxSize": 30, "m_onAppearAlpha": 0.5,
      "m_defaultKeyId": "fruit", "m_defaultValueId": "apple",
      "m_keyEvs": [{"m_type": 1, "m_senderId": "keys", "m_compareEvType": 1}],
      "m_valueEvs": [{"m_type": 1, "m_senderId": "values", "m_compareEvType": 1}],
      "m_selectKeyEvs": [{"m_ids": ["fruit", "veg"], "m_selectEvs": [
          {"m_type": 1, "m_senderId": "step", "m_eventId": "next", "m_delta": 1},
          {"m_type": 1, "m_senderId": "step", "m_eventId": "prev", "m_delta": -1}]}],
      "m_animEvs": [{"m_type": 1, "m_senderId": "anim", "m_eventId": "play", "m_duration": 0.1}],
      "m_keyData": [
        {"m_id": "fruit", "m_valueData": [{"m_id": "apple", "m_sprite": "fruit/apple"},
                                          {"m_id": "pear", "m_sprite": "fruit/pear"}]},
        {"m_id": "veg", "m_valueData": [{"m_id": "leek", "m_sprite": "veg/leek"}]},
        {"m_id": "fruit", "m_valueData": []},
        {"m_id": "bare", "m_valueData": []}]}],
   "children": [{"name": "Pic", "rect": {"sizeDelta": [80, 80]}, "components": [{"type": "Image"}]}]},
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote"}]})";

class ArrayableTest : public ::testing::Test {
 protected:
  // Both scenes must be written before a test opens or reloads one; "Other" only serves as the
  // place to go to and return from.
  ArrayableTest() : scenes({"Shop", "Other"}) {
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
    scenes.WriteScene("Shop", "shop", kBoard);
  }
  void Send(const char* sender, const char* id) {
    scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv(sender, id));
  }
  // Looked up on each call, so that tests can use it before and after a Reload without holding an
  // old pointer.
  PtdArrayable* Arrayable() {
    return scenes.Object("Board")->ComponentSystem->GetComponent<PtdArrayable>();
  }
  Platform::Image* Pic() {
    return scenes.Find("Canvas/Main/Board/Pic")->GetComponent<Platform::Image>();
  }
  std::string Shown() { return Pic()->GetSprite() ? Pic()->GetSprite()->name : "none"; }
  // A missing key and a saved empty string both come back as "".
  std::string Saved(const char* key) {
    std::string value;
    scenes.Object("Board")->ObjectData->TryGetString(key, value);
    return value;
  }
  HandlingScenes scenes;
};

}  // namespace

TEST_F(ArrayableTest, KeysAndValuesPickTheSpriteAndAreSaved) {
  // The capture has to exist before the scene opens, as the duplicate key is reported during
  // opening.
  Platform::LogCapture logs;
  ASSERT_TRUE(scenes.Open("Shop"));
  EXPECT_TRUE(logs.Contains(
      Platform::LogLevel::Error,
      "image array on Canvas/Main/Board has the key \"fruit\" twice; the first is kept"));
  EXPECT_EQ(Shown(), "apple");
  EXPECT_EQ(Pic()->Rect().RectSize(), (Vec2{80.f, 80.f}));  // the first render does not fit

  Send("keys", "veg");  // veg has no "apple": the picture stays
  EXPECT_EQ(Shown(), "apple");
  Send("values", "leek");
  EXPECT_EQ(Shown(), "leek");
  EXPECT_NEAR(Pic()->Rect().Width(), 30.f, 1e-4f);
  EXPECT_NEAR(Pic()->Rect().Height(), 30.f, 1e-4f);
  EXPECT_FLOAT_EQ(Pic()->GetColor().a, 0.5f);

  Send("keys", "meat");  // unknown: saved, nothing else changes
  EXPECT_EQ(Saved("array_key0"), "meat");
  EXPECT_EQ(Shown(), "leek");
  ASSERT_NE(Arrayable()->m_curValueData, nullptr);
  // One entry is the list of "veg", which holds only "leek": the unknown key did not replace the
  // list in use.
  EXPECT_EQ(Arrayable()->m_curValueData->size(), 1u);
  Send("keys", "fruit");
  Send("values", "pear");
  // Three key events have come in by now, yet one string is stored, so a new key overwrites the
  // old one.
  EXPECT_EQ(scenes.Object("Board")->ObjectData->GetStrings("array_key0").size(), 1u);

  scenes.Reload("Shop", "Other");
  EXPECT_EQ(Arrayable()->Key, "fruit");
  EXPECT_EQ(Arrayable()->Value, "pear");
  EXPECT_EQ(Shown(), "pear");
}

TEST_F(ArrayableTest, TheStepperStaysInsideItsIdsAndIsRestored) {
  ASSERT_TRUE(scenes.Open("Shop"));
  Send("step", "next");
  // The second "next" has nowhere to go: with two ids the index stops at 1 and does not wrap to
  // "fruit".
  Send("step", "next");
  EXPECT_EQ(Arrayable()->Key, "veg");
  // What is saved is the number of the stepper last used, not its position.
  EXPECT_EQ(Saved("select_key0"), "0");
  Send("step", "prev");
  EXPECT_EQ(Arrayable()->Key, "fruit");
  // Leaves the stepper on index 1, so that the check after the reload cannot pass on a fresh index
  // of 0.
  Send("step", "next");

  scenes.Reload("Shop", "Other");
  EXPECT_EQ(Arrayable()->m_selectKeyEvs[0].m_idx, 1);
  // A stepper number that names no stepper is ignored.
  scenes.Object("Board")->ObjectData->InsertPair(KVData("select_key0", 5));
  Arrayable()->OnLoaded();
  Send("step", "prev");
  EXPECT_EQ(Arrayable()->Key, "fruit");
}

TEST_F(ArrayableTest, TheAnimationPlaysTheKeysSpritesOnce) {
  ASSERT_TRUE(scenes.Open("Shop"));
  Send("anim", "play");
  // Two frames are 0.033 s and still show the first sprite; the eight reached below are 0.133 s
  // and show the second.
  scenes.world.Frames(2);
  EXPECT_EQ(Shown(), "apple");
  scenes.world.Frames(6);
  EXPECT_EQ(Shown(), "pear");
  scenes.world.Frames(20);
  EXPECT_FALSE(Arrayable()->IsAnimating());
  // The last sprite stays; the picture does not go back to the default "apple".
  EXPECT_EQ(Shown(), "pear");

  // A key without values plays no frames and ends at once.
  Send("keys", "bare");
  Send("anim", "play");
  scenes.world.Frames(1);
  EXPECT_FALSE(Arrayable()->IsAnimating());
  EXPECT_EQ(Shown(), "pear");
}

TEST(ArrayableStartTest, AnAnimationWithoutAValueListDoesNothing) {
  HandlingScenes scenes({"Shop"});
  std::string board = kBoard;
  const std::string fruit = R"("m_defaultKeyId": "fruit")";
  // The text must occur in the board exactly as written here, since replace throws
  // std::out_of_range when find returns npos.
  board.replace(board.find(fruit), fruit.size(), R"("m_defaultKeyId": "meat")");
  scenes.WriteScene("Shop", "shop", board);
  ASSERT_TRUE(scenes.Open("Shop"));
  auto* arrayable = scenes.Object("Board")->ComponentSystem->GetComponent<PtdArrayable>();
  // An unknown default key leaves no list at all, unlike "bare", whose list exists but is empty.
  // The play event has to cope with this null.
  EXPECT_EQ(arrayable->m_curValueData, nullptr);
  scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv("anim", "play"));
  EXPECT_FALSE(arrayable->IsAnimating());
  EXPECT_EQ(scenes.Find("Canvas/Main/Board/Pic")->GetComponent<Platform::Image>()->GetSprite(),
            nullptr);
}
