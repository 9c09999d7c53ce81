/*
 * Plays the aisle scene with simulated drags, holds and taps, and reads the outcome from the
 * label, the sounds played, the node positions and the scene that is loaded. AisleObject builds
 * the scene as JSON around a given mode component, and the Aisle fixture registers it beside empty
 * scenes the trip can lead to. A test opens the empty start scene and then the aisle, so anything
 * the aisle reads on opening, such as the screen size or groceries already carted, has to be set
 * before that. Groceries counted in the game system and the label are checked together, since both
 * must follow the same drops.
 */
#include "game/shopping_mode.h"

#include <gtest/gtest.h>

#include "game/checkout_scene.h"

namespace {

using CheckoutTest::GameScenes;
using Platform::Vec2;

// Main is centred on the 1920 × 1080 screen. The background (3000 wide, so it scrolls 540 each
// way) starts at x = 465, which puts both racks' groceries at screen x 960 and 1160, y 740. The
// cart is at screen (460, 240).
std::string AisleObject(const std::string& mode, const std::string& extra, float bgWidth = 3000.f) {
  // Components name their nodes by the full path from the canvas, so renaming a node below means
  // changing the path that points to it as well.
  const std::string a = "Canvas/Main/Aisle/";
  // Racks are children of Bg, so x is relative to the background and a rack moves along when it
  // scrolls: -465 with the background at 465 gives 0, the middle of the screen. The rack's
  // template is its own child Item.
  auto rack = [&](const std::string& name, const std::string& id, float x) {
    return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
           R"(, 200], "sizeDelta": [200, 200]}, "components": [{"type": "QGRGroceryRack", "m_id": ")" +
           id + R"(", "m_template": ")" + a + "Bg/" + name +
           R"(/Item"}], "children": [{"name": "Item",
           "rect": {"sizeDelta": [40, 40]}, "components": [{"type": "Image", "sprite": "groceries/)" +
           id + R"("}, {"type": "QGRGroceryItem"}]}]})";
  };
  // The extra text is spliced in right after the m_aisleId value, inside the mode's own object, so
  // it has to begin with a comma. Lady starts inactive so that a test can see her being shown.
  return R"({"name": "Aisle", "rect": {"sizeDelta": [1920, 1080]}, "components": [{"type": "PtdObject"}, )" +
         CheckoutTest::Grow("move", 1.f, 5.f) + ", " + CheckoutTest::Grow("idle", 1.f, 5.f) + R"(,
      {"type": ")" +
         mode + R"(", "m_bgGroup": ")" + a + R"(Bg", "m_cart": ")" + a + R"(Cart",
       "m_textItemLeft": ")" +
         a + R"(Label", "m_aisleId": "fruit")" + extra + R"(}],
    "children": [
      {"name": "Bg", "rect": {"sizeDelta": [)" +
         std::to_string(bgWidth) + R"(, 1080]}, "children": [)" + rack("RackA", "apple", -465.f) +
         ", " + rack("RackB", "pear", -265.f) + R"(]},
      {"name": "Cart", "rect": {"anchoredPosition": [-500, -300], "sizeDelta": [300, 200]}, "components": [{"type": "Image"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Forward", "rect": {"anchoredPosition": [850, 0], "sizeDelta": [100, 100]},
       "components": [{"type": "Image"}, {"type": "QGRGroceryArrow"}]},
      {"name": "Back", "rect": {"anchoredPosition": [-850, 0], "sizeDelta": [100, 100]},
       "components": [{"type": "Image"}, {"type": "QGRGroceryArrow", "m_isBackwards": true}]},
      {"name": "Lady", "active": false, "components": [{"type": "PtdObject"}]}]})";
}

// These points hold only on the 1920-wide screen and while the background is still at its starting
// x; after a scroll, ask for the node's position instead.
constexpr Vec2 kRackA{960.f, 740.f};
constexpr Vec2 kRackB{1160.f, 740.f};
constexpr Vec2 kCart{460.f, 240.f};
const std::string kLabel = "Canvas/Main/Aisle/Label";

struct Aisle : GameScenes {
  explicit Aisle(const std::string& mode, const std::string& extra = "", float bgWidth = 3000.f)
      : GameScenes({"Start", "Aisle", "Cashier", "Scanner", "Map", "MapA"}) {
    for (const char* s : {"Start", "Cashier", "Scanner", "Map", "MapA"}) WriteEmptyScene(s);
    WriteScene("Aisle", "aisle", AisleObject(mode, extra, bgWidth));
  }
  // Through an empty scene first, where a test may fill the game system.
  bool Enter() {
    Open("Start");
    return Open("Aisle");
  }
};

TEST(GroceryMode, FiveGroceriesInTheCartFinishTheTripAndLoadTheCheckout) {
  // With m_postGroceryMode at 1 this trip leads to Cashier.
  Aisle scene("QGRGroceryMode",
              R"(, "m_postGroceryMode": 1, "m_ladyGoodJob": "Canvas/Main/Aisle/Lady")");
  ASSERT_TRUE(scene.Enter());
  const double entered = scene.Now();
  EXPECT_EQ(scene.TextOf(kLabel), "Drag 5 items into your cart");
  scene.Seconds(0.6f);
  // The spoken instruction waits half a second after the scene opens.
  ASSERT_EQ(scene.Starts("shop_5items").size(), 1u);
  EXPECT_NEAR(scene.Starts("shop_5items")[0] - entered, 0.5, 0.05);

  // The edge of the grocery's generous rectangle just touching the cart still counts.
  scene.Drag(kRackA, kCart + Vec2{310.f, 0.f});
  // The drop was at x 770 and the cart's right edge is at 460 + 150 = 610, so the rectangle that
  // counts reaches at least 160 from the grocery's centre, though its image is only 40 wide.
  EXPECT_EQ(scene.TextOf(kLabel), "Drag 4 items into your cart");
  EXPECT_EQ(scene.Plays("item_to_cart"), 1u);
  for (int i = 0; i < 2; ++i) scene.Drag(kRackA, kCart);
  scene.Drag(kRackB, kCart);
  // One, two and one more make four in the cart, which also checks the singular "item".
  EXPECT_EQ(scene.TextOf(kLabel), "Drag 1 item into your cart");
  EXPECT_FALSE(scene.Find("Canvas/Main/Aisle/Lady")->ActiveSelf());
  scene.Drag(kRackB, kCart);

  EXPECT_EQ(scene.TextOf(kLabel), "Well Done!");
  EXPECT_EQ(scene.Plays("customer_excellentshop"), 1u);
  EXPECT_TRUE(scene.Find("Canvas/Main/Aisle/Lady")->ActiveSelf());
  EXPECT_EQ(scene.System()->GetCurrentGroceriesTotal("fruit"), 5);
  // A grocery that lands is moved under the cart's node, so its children match the count in the
  // game system.
  EXPECT_EQ(scene.Find("Canvas/Main/Aisle/Cart")->ChildCount(), 5u);

  // The racks are frozen: the next pear stays where it is.
  const Vec2 pear = scene.At("Canvas/Main/Aisle/Bg/RackB/Item");
  scene.Drag(kRackB, kCart);
  EXPECT_EQ(scene.At("Canvas/Main/Aisle/Bg/RackB/Item"), pear);
  EXPECT_EQ(scene.System()->GetCurrentGroceriesTotal("fruit"), 5);

  // The last drop and the load are about two seconds apart: still in the aisle after 1.6 s, gone
  // 0.4 s later.
  scene.Seconds(1.6f);
  EXPECT_EQ(scene.Scene(), "Aisle");
  scene.Seconds(0.4f);
  EXPECT_EQ(scene.Scene(), "Cashier");
  // The test never selected an aisle; the mode stored its own m_aisleId for the scene that
  // follows.
  EXPECT_EQ(scene.System()->SelectedAisle(), "fruit");
}

TEST(GroceryMode, AGroceryDroppedBesideTheCartGlidesBackToItsRack) {
  Aisle scene("QGRGroceryMode");
  ASSERT_TRUE(scene.Enter());
  Platform::Node* rack = scene.Find("Canvas/Main/Aisle/Bg/RackA");
  Platform::Node* top = rack->Child(rack->ChildCount() - 1);  // the last copy lies on top
  const Vec2 start = top->Rect().AnchoredPosition();
  scene.Drag(kRackA, {1500.f, 240.f});
  // Checked straight after the release, before the glide has brought it back; the full carry was
  // 1500 - 960 = 540.
  EXPECT_GT(top->Rect().AnchoredPosition().x - start.x, 400.f);  // released far to the right
  scene.Seconds(0.4f);
  EXPECT_EQ(top->Rect().AnchoredPosition(), start);
  EXPECT_EQ(top->Parent(), rack);
  EXPECT_EQ(scene.System()->GetCurrentGroceriesTotal("fruit"), 0);
  EXPECT_EQ(scene.Plays("item_to_cart"), 0u);
  EXPECT_EQ(scene.TextOf(kLabel), "Drag 5 items into your cart");
  // Nothing was lost from the rack: the stack still holds five.
  EXPECT_EQ(scene.Find("Canvas/Main/Aisle/Bg/RackA")->ChildCount(), 5u);
}

TEST(GroceryMode, TheArrowsScrollTheAisleOnlyInsideItsLimits) {
  struct Case {
    float bgWidth;
    const char* arrow;
    int frames;
    float minX, maxX;  // where the background ends up
  };
  // The aisle scrolls 250 units a second at 60 frames a second, about 4.17 a frame. Thirty frames
  // from 465 end near 340, give or take one frame.
  const float step = 250.f / 60.f;
  // The long holds would overshoot by far, so they test the limit of 540 = (3000 - 1920) / 2. A
  // step that would reach or cross it is not taken, which leaves the background less than one step
  // inside. Going back, 18 steps cover the 75 units exactly, so it may rest 17 steps along, at
  // 535.83.
  const Case cases[] = {
      {3000.f, "Forward", 30, 465.f - 31 * step, 465.f - 29 * step},  // a short walk left
      {3000.f, "Forward", 400, -539.99f, -540.f + step},              // stops short of the limit
      {3000.f, "Back", 400, 540.f - step, 539.99f},
      {1000.f, "Back", 60, -535.f, -535.f},  // narrower than the screen: never moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bgWidth) + " " + c.arrow + " " + std::to_string(c.frames));
    Aisle scene("QGRGroceryMode", "", c.bgWidth);
    ASSERT_TRUE(scene.Enter());
    scene.Hold(scene.At(std::string("Canvas/Main/Aisle/") + c.arrow), c.frames);
    const float x = scene.Pos("Canvas/Main/Aisle/Bg").x;
    EXPECT_GE(x, c.minX);
    EXPECT_LE(x, c.maxX);
  }
}

TEST(GroceryMode, ATapOnAnArrowMovesOneRackWithAWhooshAndQuickTapsAddUp) {
  struct Case {
    const char* arrow;
    int taps;
    float x;  // where the background comes to rest
  };
  // A tap is worth 360 units. Four taps forward ask for 465 - 1440 = -975 and one tap back for
  // 825, both past the limit, so the target is held one unit inside it.
  const Case cases[] = {
      {"Forward", 1, 465.f - 360.f},
      {"Forward", 4, -539.f},  // stops just inside the limit
      {"Back", 1, 539.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arrow) + " " + std::to_string(c.taps));
    Aisle scene("QGRGroceryMode", "", 3000.f);
    ASSERT_TRUE(scene.Enter());
    auto& tweener = *scene.Object("Aisle")->Tweener;
    for (int i = 0; i < c.taps; ++i)
      scene.Tap(scene.At(std::string("Canvas/Main/Aisle/") + c.arrow));
    // Each tap whooshes, even when the limit leaves it little or no way to go.
    EXPECT_EQ(scene.Plays("swipe"), static_cast<std::size_t>(c.taps));
    EXPECT_TRUE(tweener.IsTweenPlaying("move"));  // the shopper walks along
    scene.Seconds(0.5f);
    // A press scrolls for its one frame before it turns out to be a tap.
    EXPECT_NEAR(scene.Pos("Canvas/Main/Aisle/Bg").x, c.x, 250.f / 60.f + 0.5f);
    EXPECT_FALSE(tweener.IsTweenPlaying("move"));
  }
}

TEST(GroceryMode, TheShopperWalksWhileAnArrowIsHeld) {
  Aisle scene("QGRGroceryMode");
  ASSERT_TRUE(scene.Enter());
  auto& tweener = *scene.Object("Aisle")->Tweener;
  EXPECT_FALSE(tweener.IsTweenPlaying("move"));
  // The pointer is queued by hand, not through Hold, so that the tweens can be looked at while the
  // finger is still down.
  scene.world.World().GetInput().QueuePointerDown(0, scene.At("Canvas/Main/Aisle/Back"));
  scene.world.Frames(20);
  EXPECT_TRUE(tweener.IsTweenPlaying("move"));
  EXPECT_FALSE(tweener.IsTweenPlaying("idle"));
  scene.world.World().GetInput().QueuePointerUp(0, scene.At("Canvas/Main/Aisle/Back"));
  scene.world.Frames(1);
  // After a hold the walk ends within a frame of the release, whereas after a tap it goes on until
  // the glide is over.
  EXPECT_FALSE(tweener.IsTweenPlaying("move"));
  EXPECT_TRUE(tweener.IsTweenPlaying("idle"));
}

TEST(GroceryMode, AVeryWideScreenSquashesTheBackground) {
  // The squash begins only above twice as wide as high: 2000 x 1000 keeps its full height, 2001 x
  // 1000 is drawn at 0.9.
  for (const auto& [screen, scaleY] :
       {std::pair{Vec2{2000.f, 1000.f}, 1.f}, std::pair{Vec2{2001.f, 1000.f}, 0.9f}}) {
    Aisle scene("QGRGroceryMode");
    scene.screen = screen;
    ASSERT_TRUE(scene.Enter());
    EXPECT_FLOAT_EQ(scene.Find("Canvas/Main/Aisle/Bg")->Rect().LocalScale().y, scaleY) << screen.x;
  }
}

TEST(IncrementalMode, TheMapsCountDecidesWhenAndWhereTheTripEnds) {
  struct Case {
    bool withMap;
    int fruitBefore, otherBefore, drags;
    const char* label;  // after the drags
    const char* next;
    std::size_t praises;
  };
  // Either count ends the trip: five in this aisle, or fifteen over the map's aisles. In the
  // second case 0 + 14 + 1 = 15 ends it although the label still asks for four. In the third, 4 +
  // 1 = 5 and 5 + 10 = 15 fall on the same drop, so praise sounds twice and Cashier wins over
  // MapA.
  const Case cases[] = {
      {true, 3, 0, 2, "Well Done!", "MapA", 1},                       // the aisle's own five
      {true, 0, 14, 1, "Drag 4 items into your cart", "Cashier", 1},  // fifteen on the map
      {true, 4, 10, 1, "Well Done!", "Cashier", 2},  // both at once: finished twice
      {false, 4, 0, 1, "Well Done!", "Map", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fruitBefore) + "+" + std::to_string(c.otherBefore));
    Aisle scene("QGRIncrementalMode");
    scene.Open("Start");
    auto* system = scene.System();
    ASSERT_NE(system, nullptr);
    if (c.withMap) {
      system->SelectedIncrementalMap().emplace("MapA");
      // The list has to include veg and dairy, the aisles the other groceries are put in below,
      // for them to belong to this map.
      system->SelectedIncrementalMap()->AisleIds = {"fruit", "veg", "dairy"};
    }
    for (int i = 0; i < c.fruitBefore; ++i) system->AddCurrentGrocery("fruit", "apple");
    for (int i = 0; i < c.otherBefore; ++i) system->AddCurrentGrocery(i % 2 ? "veg" : "dairy", "x");
    ASSERT_TRUE(scene.Open("Aisle"));
    // The label starts from what the aisle already holds and ignores the other aisles: 14
    // elsewhere still leaves five to drag.
    const int left = 5 - c.fruitBefore;
    EXPECT_EQ(scene.TextOf(kLabel), "Drag " + std::to_string(left) +
                                        (left == 1 ? " item" : " items") + " into your cart");
    for (int i = 0; i < c.drags; ++i) scene.Drag(kRackA, kCart);
    EXPECT_EQ(scene.TextOf(kLabel), c.label);
    EXPECT_EQ(scene.Plays("customer_excellentshop"), c.praises);
    scene.Seconds(2.1f);
    EXPECT_EQ(scene.Scene(), c.next);
  }
}

}  // namespace
