/*
 * Plays a shopping trip with a list in a scene generated as JSON and checks the list, the label,
 * the sounds and the scene change. ListScene builds the racks, list entries and cart, Open writes
 * and loads that scene, and Cart drags a grocery from a rack into the cart. The tests read
 * progress mainly from the list entries that are still active and from the label text. Seconds
 * lets voices, slides and the final scene change run between those checks.
 */
#include "game/list_shop_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/checkout_scene.h"
#include "platform/log.h"
#include "pretend/ptd_object.h"
#include "tween/chainer.h"

using namespace Quillfern::Supermarket;
using Platform::Vec2;

namespace {

const std::string kA = "Canvas/Main/Aisle/";

// Builds one rack node as JSON, with a single Item child that m_template points to. `path` must be
// the full path of the parent with its closing slash, or the template path would not lead to that
// child. The durian borrows the apple's sprite, so the scene asks for no durian picture.
std::string Rack(const std::string& path, const std::string& name, const std::string& id, int x) {
  return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
         R"(, 200], "sizeDelta": [100, 100]}, "components": [{"type": "QGRGroceryRack", "m_id": ")" +
         id + R"(", "m_template": ")" + path + name +
         R"(/Item"}], "children": [{"name": "Item", "rect": {"sizeDelta": [40, 40]},
         "components": [{"type": "Image", "sprite": "groceries/)" +
         (id == "durian" ? std::string("apple") : id) + R"("}, {"type": "QGRGroceryItem"}]}]})";
}

// Two segments of four racks (apple, pear, plum, melon, or `seg1Last` for the last of the
// second) on a background 2400 wide (240 of overhang a side), a loose kiwi rack that no
// segment lists, a list of `entries` entries, the cart at screen (1600, 200).
std::string ListScene(int entries, const std::string& aisle = "fruit",
                      const std::string& seg1Last = "melon") {
  const std::string bg = kA + "Bg/";
  std::string seg0, seg1, list;
  const std::vector<std::string> ids{"apple", "pear", "plum", "melon"};
  // The racks stand 200 apart: Seg0 at x = -900, -700, -500 and -300, Seg1 at 300, 500, 700 and
  // 900. The loose kiwi at -100 sits in the gap between them.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int x = static_cast<int>(i) * 200;
    seg0 += (i ? ", " : "") + Rack(bg + "Seg0/", "R" + std::to_string(i), ids[i], -900 + x);
    seg1 += (i ? ", " : "") +
            Rack(bg + "Seg1/", "R" + std::to_string(i), i == 3 ? seg1Last : ids[i], 300 + x);
  }
  for (int i = 0; i < entries; ++i)
    list +=
        std::string(i ? ", " : "") + R"({"name": "E)" + std::to_string(i) +
        R"(", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}, {"type": "QGRListShopInventoryItem"}]})";
  // Both tweens have a duration of 5, longer than the 2.1 s the walking test waits, so when "move"
  // has stopped by then it was ended early and did not run out by itself.
  return R"({"name": "Aisle", "rect": {"sizeDelta": [1920, 1080]}, "components": [{"type": "PtdObject"},
      {"type": "QGRListShop", "m_bgGroup": ")" +
         kA + R"(Bg", "m_cart": ")" + kA + R"(Cart", "m_textItemLeft": ")" + kA +
         R"(Label", "m_aisleId": ")" + aisle + R"(", "m_segments": [")" + bg + R"(Seg0", ")" + bg +
         R"(Seg1"],
       "m_inventory": ")" +
         kA + R"(List"},
      {"type": "TweenMove", "m_tweenData": {"m_id": "move"}, "m_type": 2,
       "m_moveData": [{"m_pos": [0, 10], "m_tween": {"m_tweenType": 1, "m_timeData": {"m_duration": {"m_min": 5, "m_max": 5}}}}]},
      {"type": "TweenMove", "m_tweenData": {"m_id": "idle"}, "m_type": 2,
       "m_moveData": [{"m_pos": [0, 0], "m_tween": {"m_tweenType": 1, "m_timeData": {"m_duration": {"m_min": 5, "m_max": 5}}}}]}],
    "children": [
      {"name": "Bg", "rect": {"sizeDelta": [2400, 1080]}, "children": [
        {"name": "Seg0", "components": [{"type": "QGRListShopSegment"}], "children": [)" +
         seg0 + R"(]},
        {"name": "Seg1", "components": [{"type": "QGRListShopSegment"}], "children": [)" +
         seg1 + R"(]},
        )" +
         Rack(bg, "Loose", "kiwi", -100) + R"(]},
      {"name": "Cart", "rect": {"anchoredPosition": [640, -340], "sizeDelta": [200, 200]}, "components": [{"type": "Image"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "List", "rect": {"anchoredPosition": [0, -450]}, "components": [{"type": "QGRListShopInventory"}],
       "children": [)" +
         list + "]}]}";
}

// The screen centre (960, 540) plus the cart's anchoredPosition (640, -340).
const Vec2 kCart{1600.f, 200.f};

class ListShopTest : public ::testing::Test {
 protected:
  // The empty Scanner scene has to exist because a finished trip loads it.
  ListShopTest() : scenes({"Aisle", "Scanner"}) { scenes.WriteEmptyScene("Scanner"); }
  void Open(int entries, const std::string& aisle = "fruit",
            const std::string& seg1Last = "melon") {
    scenes.WriteScene("Aisle", "aisle", ListScene(entries, aisle, seg1Last));
    ASSERT_TRUE(scenes.Open("Aisle"));
  }
  // The ids of the list's entries still shown, in list order.
  std::vector<std::string> Listed() const {
    // A crossed-off entry stays in the tree as an inactive node, so the search takes in inactive
    // ones too and the filter is done here.
    std::vector<std::string> out;
    for (auto* e :
         scenes.Find(kA + "List")->GetComponentsInChildren<QGRListShopInventoryItem>(true))
      if (e->GetNode()->ActiveSelf()) out.push_back(e->Id());
    return out;
  }
  // An id can be listed twice, once for each segment, so tests need a count and not just a yes or
  // no.
  long Listed(const std::string& id) const {
    const auto all = Listed();
    return std::count(all.begin(), all.end(), id);
  }
  // Drags the top grocery of a rack onto the cart.
  void Cart(const std::string& rackPath) { scenes.Drag(scenes.At(rackPath + "/Item"), kCart); }
  // The order of ids must match the one in ListScene, since the index becomes the rack's name:
  // "plum" is at 2 and gives Seg0/R2. An id outside these four would give R4, which does not
  // exist.
  std::string Rack0Of(const std::string& id) const {
    const std::vector<std::string> ids{"apple", "pear", "plum", "melon"};
    return kA + "Bg/Seg0/R" + std::to_string(std::find(ids.begin(), ids.end(), id) - ids.begin());
  }
  CheckoutTest::GameScenes scenes;
};

TEST_F(ListShopTest, TheListIsFilledSegmentBySegmentAndOnlyTheFirstSegmentShows) {
  Open(8);
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 8u);
  // Sorting each half accepts any order within a segment, but still demands that its four
  // groceries appear once each before the next segment's begin.
  for (const auto& half : {std::vector<std::string>(listed.begin(), listed.begin() + 4),
                           std::vector<std::string>(listed.begin() + 4, listed.end())}) {
    auto sorted = half;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"apple", "melon", "pear", "plum"}));
  }
  auto* entry = scenes.Find(kA + "List/E0")->GetComponent<Platform::Image>();
  EXPECT_FLOAT_EQ(entry->Rect().Width(), 100.f);  // 150 × 100 at most 100
  EXPECT_FLOAT_EQ(entry->Rect().Height(), 100.f * 100.f / 150.f);
  EXPECT_TRUE(scenes.Find(kA + "Bg/Seg0")->ActiveSelf());
  EXPECT_FALSE(scenes.Find(kA + "Bg/Seg1")->ActiveSelf());
  auto* owner = scenes.Find("Canvas/Main/Aisle")->GetComponent<Halvane::Pretend::PtdObject>();
  EXPECT_TRUE(owner->Tweener->IsTweenPlaying("idle"));
  scenes.Seconds(1.f);
  ASSERT_EQ(scenes.Starts("lets_shop").size(), 1u);
  EXPECT_NEAR(scenes.Starts("lets_shop")[0], 0.5, 0.05);
}

TEST_F(ListShopTest, OnlyListedGroceriesCountAndTheSecondSegmentComesAtFourLeft) {
  Open(8);
  const std::string label = kA + "Label";
  // The kiwi is on no list: back to its rack even from the middle of the cart.
  const Vec2 kiwiHome = scenes.Pos(kA + "Bg/Loose/Item");
  // Dropped right on the cart, so only the missing list entry can be the reason for the refusal.
  Cart(kA + "Bg/Loose");
  scenes.Seconds(0.5f);
  EXPECT_EQ(scenes.Pos(kA + "Bg/Loose/Item"), kiwiHome);
  EXPECT_EQ(scenes.Plays("boop"), 1u);  // a soft no
  EXPECT_EQ(scenes.TextOf(label), "Drag 5 items into your cart");
  EXPECT_EQ(scenes.Plays("item_to_cart"), 0u);

  // Two apples cross off both apple entries, one per grocery.
  Cart(Rack0Of("apple"));
  EXPECT_EQ(Listed("apple"), 1);
  // The same rack supplies a second apple, and that one crosses off the entry that came from Seg1.
  // Entries are matched by id, not by the segment the grocery was taken from.
  Cart(Rack0Of("apple"));
  EXPECT_EQ(Listed("apple"), 0);
  EXPECT_EQ(scenes.TextOf(label), "Drag 3 items into your cart");
  EXPECT_EQ(scenes.System()->GetCurrentGroceriesTotal("fruit"), 2);

  Cart(Rack0Of("pear"));
  // Three groceries are carted and five entries remain, one too many for the second segment to
  // appear.
  EXPECT_FALSE(scenes.Find(kA + "Bg/Seg1")->ActiveSelf());
  EXPECT_EQ(scenes.Plays("end_customer2"), 0u);
  Cart(Rack0Of("plum"));
  EXPECT_EQ(Listed().size(), 4u);
  EXPECT_TRUE(scenes.Find(kA + "Bg/Seg1")->ActiveSelf());
  EXPECT_EQ(scenes.Plays("end_customer2"), 1u);
  auto* owner = scenes.Find("Canvas/Main/Aisle")->GetComponent<Halvane::Pretend::PtdObject>();
  EXPECT_TRUE(owner->Tweener->IsTweenPlaying("move"));
  scenes.Seconds(1.f);
  EXPECT_GT(scenes.Pos(kA + "Bg").x, -240.f);
  scenes.Seconds(1.1f);
  // The background is 2400 wide, so at x = -240 its right edge is at -240 + 1200 = 960, exactly
  // the right edge of the 1920 wide screen.
  EXPECT_EQ(scenes.Pos(kA + "Bg"), (Vec2{-240.f, 0.f}));
  // There: the shopper stops walking.
  EXPECT_FALSE(owner->Tweener->IsTweenPlaying("move"));
  EXPECT_TRUE(owner->Tweener->IsTweenPlaying("idle"));

  // The fifth grocery ends the trip with three entries left.
  Cart(kA + "Bg/Seg1/R3");
  EXPECT_EQ(Listed().size(), 3u);
  EXPECT_EQ(scenes.TextOf(label), "Well Done!");
  EXPECT_EQ(scenes.Plays("customer_excellentshop"), 1u);
  scenes.Seconds(2.1f);
  EXPECT_EQ(scenes.Scene(), "Scanner");
}

TEST_F(ListShopTest, AShortListAndUnknownGroceriesAreLoggedAndTheListStillWorks) {
  struct Case {
    std::string aisle;
    int entries;
    std::string seg1Last;
    std::vector<std::string> logged;
  };
  // Eight racks against six entries leave two groceries without a place on the list. The durian is
  // unknown to the fruit aisle, and the aisle "nowhere" has no data at all, so even the apple is
  // unknown there.
  for (const Case& c : {Case{"fruit", 6, "melon", {"no list entry left for "}},
                        Case{"fruit", 8, "durian", {"no grocery durian in aisle fruit"}},
                        Case{"nowhere",
                             8,
                             "melon",
                             {"no aisle data \"nowhere\"", "no grocery apple in aisle nowhere"}}}) {
    SCOPED_TRACE(c.aisle + " " + std::to_string(c.entries) + " " + c.seg1Last);
    // The capture has to start before Open, because the errors are logged while the scene opens.
    Platform::LogCapture log;
    Open(c.entries, c.aisle, c.seg1Last);
    for (const auto& part : c.logged) {
      const bool found =
          std::any_of(log.Entries().begin(), log.Entries().end(), [&](const auto& e) {
            return e.level == Platform::LogLevel::Error && e.text.find(part) != std::string::npos;
          });
      EXPECT_TRUE(found) << part;
    }
    EXPECT_EQ(Listed().size(), static_cast<std::size_t>(c.entries));
    // The first entry comes from Seg0, which holds the four usual groceries in each case, so
    // Rack0Of finds its rack even when the durian is in play.
    const std::string first = Listed().front();
    Cart(Rack0Of(first));
    EXPECT_EQ(Listed().size(), static_cast<std::size_t>(c.entries - 1));
    // The label counts down from five whatever the length of the list: one carted grocery leaves 4
    // with six entries as well as with eight.
    EXPECT_EQ(scenes.TextOf(kA + "Label"), "Drag 4 items into your cart");
  }
}

}  // namespace
