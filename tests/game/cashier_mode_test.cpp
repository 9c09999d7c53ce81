/*
 * Plays the cashier checkout headless through pointer gestures on a scene assembled from JSON.
 * CashierObject supplies the scene and CashierScene the bag templates, the entry with a chosen
 * aisle and cart, and helpers that carry one bag through each phase. A bag is weighed, matched to
 * its price tag and stamped; once the whole cart is tagged, the tagged bags are rung up, dropped
 * into the plastic bag and paid for. The steps depend on each other, so the tests let enough
 * frames pass for each movement to end before the next gesture starts. Gestures use fixed screen
 * pixels that must agree with the JSON layout.
 */
#include "game/cashier_mode.h"

#include <gtest/gtest.h>

#include <set>

#include "game/checkout_scene.h"
#include "platform/log.h"

namespace {

using CheckoutTest::GameScenes;
using Platform::Vec2;
using namespace Quillfern::Supermarket;

// Node path of the cashier with its closing slash, so a child's name can be appended directly. The
// JSON references and the lookups in the tests both build on it.
const std::string kC = "Canvas/Main/Cashier/";

// Screen places: bags start at (160, 540) and ride to (760, 540) in front of the scale at
// (960, 540); tagged bags ride from (160, 440) to (760, 440); the register's drop area is at
// (1360, 540), the plastic bag at (560, 540); the three price tags at x 760, 960 and 1160,
// y 390; the stamp at (960, 740).
std::string CashierObject(bool thirdChoice) {
  // Each entry ends in a comma and a space because the stamp, the register and the pad follow it
  // in the children list; without that the JSON would not parse.
  std::string choices;
  for (int i = 0; i < 3; ++i) {
    const std::string n = "Choice" + std::to_string(i);
    // The selector names its two pictures by full path, so the same name n has to appear in the
    // node and in both references. Highlight and Content have raycastTarget off, which leaves the
    // selector's own Image to receive the tap.
    choices +=
        R"({"name": ")" + n + R"(", )" + (i == 2 && !thirdChoice ? R"("active": false, )" : "") +
        R"("rect": {"anchoredPosition": [)" + std::to_string(-200 + 200 * i) +
        R"(, -150], "sizeDelta": [100, 100]}, "components": [{"type": "Image"}, {"type": "QGRCashierSelector",
        "m_highlight": ")" +
        kC + n + R"(/Highlight", "m_content": ")" + kC + n + R"(/Content"}],
      "children": [{"name": "Highlight", "components": [{"type": "Image", "color": [1, 1, 0, 0], "raycastTarget": false}]},
                   {"name": "Content", "components": [{"type": "Image", "raycastTarget": false}]}]}, )";
  }
  // A bare rectangle of 200 by 100 with no component, used as a drop target. At x 0 it covers the
  // screen from 860 to 1060 across and from 490 to 590 up.
  auto area = [](const char* name, int x) {
    return R"({"name": ")" + std::string(name) + R"(", "rect": {"anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [200, 100]}}, )";
  };
  // The root fills the 1920 by 1080 screen, so an anchored position plus (960, 540) is a screen
  // pixel: the stamp at (0, 200) is pressed at (960, 740). Changing an offset here means changing
  // the gestures too.
  return R"({"name": "Cashier", "rect": {"sizeDelta": [1920, 1080]}, "components": [{"type": "PtdObject"},
      {"type": "QGRCashierMode", "m_templateUnstamped": "cashier/bag", "m_templateStamped": "cashier/tagged",
       "m_bg": ")" +
         kC + R"(Bg", "m_groupUnstampedBag": ")" + kC + R"(Bags", "m_groupStampedBag": ")" + kC +
         R"(Tagged", "m_scale": ")" + kC + R"(Scale", "m_registerArea": ")" + kC + R"(RegisterArea",
       "m_plasticArea": ")" +
         kC + R"(Plastic", "m_payment": ")" + kC + R"(Pad"}],
    "children": [
      {"name": "Bg", "components": [{"type": "Image", "raycastTarget": false}]},
      {"name": "Bags", "rect": {"sizeDelta": [1920, 1080]}}, {"name": "Tagged", "rect": {"sizeDelta": [1920, 1080]}},
      )" +
         area("Scale", 0) + area("RegisterArea", 400) + area("Plastic", -400) + choices +
         R"({"name": "Stamp", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [100, 100]}, "components": [
        {"type": "Image"}, {"type": "QGRCashierStamp", "m_img": ")" +
         kC + R"(Stamp", "m_initSprite": "tools/stamp",
         "m_draggingSprite": "tools/stamping"}]}, )" +
         CheckoutTest::RegisterJson(kC) + ", " + CheckoutTest::PadJson(kC) + "]}";
}

// Writes all content in the constructor and loads nothing until Enter, so a test can pick the
// layout first and the aisle and cart afterwards.
struct CashierScene : GameScenes {
  explicit CashierScene(bool thirdChoice = true) : GameScenes({"Start", "Cashier", "Map"}) {
    WriteEmptyScene("Start");
    WriteEmptyScene("Map");
    // The bag's four positions are its stops in order: off the conveyor's start, the conveyor's
    // end, the scale, and aside once tagged. The Tag child starts inactive and is what the test
    // looks at to see that the stamp worked.
    world.WriteContent("templates/cashier/bag.json",
                       R"({"name": "Bag", "rect": {"sizeDelta": [120, 120]},
        "components": [{"type": "Image"}, {"type": "QGRCashierBag", "m_stamp": "Tag", "m_content": "Content",
          "m_posInit": [-800, 0], "m_posConveyorEnd": [-200, 0], "m_posOnScan": [0, 0], "m_posEnd": [200, -400]}],
        "children": [{"name": "Content", "components": [{"type": "Image", "raycastTarget": false}]},
                     {"name": "Tag", "active": false, "components": [{"type": "Image", "raycastTarget": false}]}]})");
    // The tagged bag rides 100 lower than the first kind, hence the drags from y 440 instead of
    // 540. Its price Text starts without content and is filled from the register.
    world.WriteContent("templates/cashier/tagged.json",
                       R"({"name": "Tagged", "rect": {"sizeDelta": [120, 120]},
        "components": [{"type": "Image"}, {"type": "QGRCashierBagStamped", "m_content": "Content", "m_txtPrice": "Price",
          "m_posInit": [-800, -100], "m_posConveyorEnd": [-200, -100], "m_posRegister": [400, 0],
          "m_posPlasticBag": [-400, 0]}],
        "children": [{"name": "Content", "components": [{"type": "Image", "raycastTarget": false}]},
                     {"name": "Price", "components": [{"type": "Text"}]}]})");
    WriteScene("Cashier", "cashier", CashierObject(thirdChoice));
  }
  // Opens the empty Start scene first, so the aisle and the cart can be set through System()
  // before the cashier loads. An empty aisle name leaves the selection untouched. Groceries are
  // carted under "fruit" whichever aisle is selected, which lets a test have a bag whose selected
  // aisle has no data.
  bool Enter(const std::string& aisle, const std::vector<std::string>& carted,
             bool withMap = false) {
    Open("Start");
    if (!aisle.empty()) {
      System()->GetAisleData("fruit")->InitData();  // as the aisle scene left it
      System()->SetSelectedAisle(aisle);
    }
    for (const auto& id : carted) System()->AddCurrentGrocery("fruit", id);
    if (withMap) System()->SelectedIncrementalMap().emplace("MapA");
    return Open("Cashier");
  }
  // Indexes count from the first bag of the cart and stay valid: a finished bag remains a child,
  // so Bag(1) is still the second one after the first has left the scale.
  Platform::Node* Bag(int i) const { return Find(kC + "Bags")->Child(static_cast<std::size_t>(i)); }
  Platform::Node* Tagged(int i) const {
    return Find(kC + "Tagged")->Child(static_cast<std::size_t>(i));
  }
  Platform::Node* Choice(int i) const { return Find(kC + "Choice" + std::to_string(i)); }
  // Pictures are compared by sprite pointer, which works because the resources hand out the same
  // pointer for the same sprite name.
  static const Platform::Sprite* Picture(Platform::Node* node) {
    return node->Find("Content")->GetComponent<Platform::Image>()->GetSprite();
  }
  // The shown price tags' pictures, in selector order.
  std::vector<const Platform::Sprite*> Shown() const {
    std::vector<const Platform::Sprite*> out;
    for (int i = 0; i < 3; ++i)
      if (Choice(i)->ActiveSelf()) out.push_back(Picture(Choice(i)));
    return out;
  }
  // The shown price tag with the bag's picture, or the other ones.
  int ChoiceFor(Platform::Node* bag, bool right) const {
    // Comparing the match with `right` serves both searches: true finds the tag equal to the bag's
    // picture, false the first one that differs. The result is -1 if no shown tag fits, so call it
    // only while the choices are up.
    for (int i = 0; i < 3; ++i)
      if (Choice(i)->ActiveSelf() && (Picture(Choice(i)) == Picture(bag)) == right) return i;
    return -1;
  }
  Vec2 ChoiceAt(int i) const { return {760.f + 200.f * float(i), 390.f}; }
  // Weighs, picks and stamps the bag in front of the scale.
  void TagHead(Platform::Node* bag) {
    // The bag must already be at the conveyor's end, or the drag picks up nothing. The 0.4 seconds
    // let it settle on the scale before its tag is tapped.
    Drag({760.f, 540.f}, {960.f, 540.f});
    Seconds(0.4f);
    Tap(ChoiceAt(ChoiceFor(bag, true)));
    Drag({960.f, 740.f}, {900.f, 700.f});
  }
  // Rings the tagged bag in front of the register up and drops it into the plastic bag.
  void CheckOutHead(const std::string& price) {
    // Expects the tagged bag at the conveyor's end and takes the price as bare digits, adding the
    // total key itself: "99" is typed as "99T". The last wait covers the bag shrinking into the
    // plastic bag.
    Drag({760.f, 440.f}, {1360.f, 540.f});
    Seconds(0.4f);
    TypeRegister(price + "T");
    Drag({1360.f, 540.f}, {560.f, 540.f});
    Seconds(0.6f);
  }
};

// Follows two bags through both phases and puts a failed attempt before most successful ones, to
// show that a miss changes nothing and the same step can be tried again.
TEST(CashierMode, TwoGroceriesAreWeighedTaggedRungUpBaggedAndPaidFor) {
  CashierScene scene;
  ASSERT_TRUE(scene.Enter("fruit", {"apple", "pear"}));
  EXPECT_EQ(scene.Plays("register_checkout"), 1u);
  EXPECT_EQ(scene.Find(kC + "Bg")->GetComponent<Platform::Image>()->GetSprite(),
            scene.world.Resources().GetSprite("bg/fruit"));
  ASSERT_EQ(scene.Find(kC + "Bags")->ChildCount(), 2u);
  Platform::Node* apple = scene.Bag(0);
  EXPECT_EQ(CashierScene::Picture(apple), scene.world.Resources().GetSprite("groceries/apple"));
  // 96 frames, enough for the ride from -800 to -200.
  scene.Seconds(1.6f);
  EXPECT_EQ(apple->Rect().AnchoredPosition(), (Vec2{-200.f, 0.f}));

  // Beside the scale: back to the conveyor, no choices. The bag behind it stays put.
  scene.Drag({760.f, 540.f}, {760.f, 800.f});
  scene.Seconds(0.4f);
  EXPECT_EQ(apple->Rect().AnchoredPosition(), (Vec2{-200.f, 0.f}));
  EXPECT_TRUE(scene.Shown().empty());
  // Pressing where the second bag waits must not lift it: only the bag at the head of the conveyor
  // can be dragged.
  scene.Drag({160.f, 540.f}, {960.f, 540.f});
  EXPECT_EQ(scene.Bag(1)->Rect().AnchoredPosition(), (Vec2{-800.f, 0.f}));
  EXPECT_EQ(scene.Plays("item_to_cart"), 0u);

  // On the scale: three different tags, the apple's among them once.
  scene.Drag({760.f, 540.f}, {960.f, 540.f});
  scene.Seconds(0.4f);
  EXPECT_EQ(apple->Rect().AnchoredPosition(), (Vec2{0.f, 0.f}));
  EXPECT_EQ(scene.Plays("item_to_cart"), 1u);
  const auto shown = scene.Shown();
  ASSERT_EQ(shown.size(), 3u);
  // A set drops duplicates, so three entries mean that no picture is shown twice.
  EXPECT_EQ(std::set<const Platform::Sprite*>(shown.begin(), shown.end()).size(), 3u);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), CashierScene::Picture(apple)), 1);

  // A wrong tag, twice within its flash, is heard once; the choices stay.
  const int wrong = scene.ChoiceFor(apple, false);
  // Each tap takes two frames, so the second lands while the first flash is still running and is
  // ignored. After 0.3 seconds more, the same tag is heard again.
  scene.Tap(scene.ChoiceAt(wrong));
  scene.Tap(scene.ChoiceAt(wrong));
  EXPECT_EQ(scene.Plays("undo_button"), 1u);
  scene.Seconds(0.3f);
  scene.Tap(scene.ChoiceAt(wrong));
  EXPECT_EQ(scene.Plays("undo_button"), 2u);
  EXPECT_EQ(scene.Shown().size(), 3u);

  scene.Tap(scene.ChoiceAt(scene.ChoiceFor(apple, true)));
  EXPECT_TRUE(scene.Shown().empty());
  EXPECT_TRUE(scene.Find(kC + "Stamp")->ActiveSelf());
  EXPECT_EQ(scene.Plays("register_number_ding"), 1u);
  EXPECT_EQ(scene.Plays("print"), 1u);

  // Let go far from the bag, the stamp still tags it and goes home.
  scene.Drag({960.f, 740.f}, {1700.f, 1000.f});
  EXPECT_EQ(scene.Plays("place_tag"), 1u);
  EXPECT_FALSE(scene.Find(kC + "Stamp")->ActiveSelf());
  EXPECT_EQ(scene.Pos(kC + "Stamp"), (Vec2{0.f, 200.f}));
  EXPECT_TRUE(apple->Find("Tag")->ActiveSelf());
  // Two movements follow each other: the tagged bag leaves the scale, then the next one rides up
  // the conveyor.
  scene.Seconds(1.1f);
  EXPECT_EQ(apple->Rect().AnchoredPosition(), (Vec2{200.f, -400.f}));
  scene.Seconds(1.6f);
  EXPECT_EQ(scene.Bag(1)->Rect().AnchoredPosition(), (Vec2{-200.f, 0.f}));

  scene.TagHead(scene.Bag(1));
  // The praise waits until the last bag has left the scale. Either of two voices may be chosen, so
  // their counts are added.
  EXPECT_EQ(scene.Plays("great_job") + scene.Plays("super_job"), 0u);
  scene.Seconds(1.1f);
  EXPECT_EQ(scene.Plays("great_job") + scene.Plays("super_job"), 1u);
  scene.Seconds(1.6f);
  Platform::Node* tagged = scene.Tagged(0);
  EXPECT_EQ(tagged->Rect().AnchoredPosition(), (Vec2{-200.f, -100.f}));

  // Onto the register, rung up, then first beside the plastic bag.
  scene.Drag({760.f, 440.f}, {1360.f, 540.f});
  scene.Seconds(0.4f);
  EXPECT_EQ(tagged->Rect().AnchoredPosition(), (Vec2{400.f, 0.f}));
  EXPECT_TRUE(scene.Find(kC + "Register")->GetComponent<QGRCashierRegister>()->IsTappable);
  scene.TypeRegister("125T");
  // The tag shows the typed 125 as dollars, although the apple costs 100.
  EXPECT_EQ(tagged->Find("Price")->GetComponent<Platform::Text>()->GetText(), "$1.25");
  scene.Drag({1360.f, 540.f}, {560.f, 900.f});
  scene.Seconds(0.4f);
  EXPECT_EQ(tagged->Rect().AnchoredPosition(), (Vec2{400.f, 0.f}));
  scene.TypeRegister("5");
  EXPECT_EQ(scene.TextOf(kC + "Register/Display"), "");  // not tappable until the next bag
  scene.Drag({1360.f, 540.f}, {560.f, 540.f});
  EXPECT_EQ(scene.Plays("bag_insert"), 1u);
  // The bag is shrunk to nothing and not removed, so `tagged` can still be read here.
  scene.Seconds(0.6f);
  EXPECT_EQ(tagged->Rect().LocalScale().x, 0.f);
  EXPECT_EQ(scene.Plays("item_drop"), 1u);
  scene.Seconds(1.6f);

  // The second bag adds 99 to the first one's 125, which makes the 224 that the pad shows below.
  scene.CheckOutHead("99");
  EXPECT_EQ(scene.Plays("cashier_excellent"), 1u);
  EXPECT_TRUE(scene.Find(kC + "Pad")->ActiveSelf());
  // What was typed, not what the groceries cost (350).
  EXPECT_EQ(scene.TextOf(kC + "Pad/Total"), "$02.24");
}

// Checks how many tags appear for a single kiwi, and that its own picture is there exactly once,
// with three selectors, with two, and with an aisle that offers no other groceries.
TEST(CashierMode, TheRightTagIsAlwaysAmongTheChoicesShown) {
  struct Case {
    bool thirdChoice;
    const char* aisle;
    std::size_t shown;
  };
  const Case cases[] = {
      {true, "fruit", 3},
      {false, "fruit", 2},  // an inactive selector is not used
      {true, "veg", 1},     // no data for the selected aisle: only the bag's own tag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aisle) + (c.thirdChoice ? " 3" : " 2"));
    // The shuffle decides where the right tag lands; repeat so that every place comes up.
    for (int round = 0; round < 10; ++round) {
      CashierScene scene(c.thirdChoice);
      ASSERT_TRUE(scene.Enter(c.aisle, {"kiwi"}));
      scene.Seconds(1.6f);
      scene.Drag({760.f, 540.f}, {960.f, 540.f});
      // Read without a further wait, since the choices are up as soon as the bag is released on
      // the scale.
      const auto shown = scene.Shown();
      ASSERT_EQ(shown.size(), c.shown);
      ASSERT_EQ(std::count(shown.begin(), shown.end(),
                           scene.world.Resources().GetSprite("groceries/kiwi")),
                1);
    }
  }
}

// Both cases have an empty cart and end on the map. They differ in the log: a missing aisle is an
// error as well, while an empty cart alone is reported only as information.
TEST(CashierMode, WithNothingToCheckOutTheChildIsSentBackToTheMap) {
  struct Case {
    const char* aisle;
    bool withMap;
    const char* error;  // empty: none
  };
  const Case cases[] = {
      {"", false, "Canvas/Main/Cashier: no aisle selected"},
      {"fruit", true, ""},  // a map, nothing carted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aisle);
    Platform::LogCapture log;
    CashierScene scene;
    scene.Enter(c.aisle, {}, c.withMap);  // gone again before a frame is drawn
    scene.Seconds(0.1f);
    // An empty expected text means no error at all may be logged, so the second case also fails on
    // an unrelated one.
    EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), *c.error ? 1u : 0u);
    if (*c.error) {
      EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, c.error));
    }
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info,
                             "Canvas/Main/Cashier: nothing to check out, back to the map"));
    EXPECT_EQ(scene.Scene(), "Map");
  }
}

}  // namespace
