/*
 * Drags one apple through a small scene and checks what a QGRGroceryItem does when it is let go
 * outside the cart or over it. The fixture stands in for the activity and the rack: it hands the
 * item a drop rule, queues pointer input and ticks the item after each world frame. Input takes
 * effect only when a frame runs, so a drag is a chain of queue and Frame calls.
 */
#include "game/grocery_item.h"

#include <gtest/gtest.h>

#include "app/type_catalogue.h"
#include "support/framework/scene_world.h"
#include "util/layout_ext.h"

namespace Quillfern::Supermarket {
namespace {

// The activity's drop rule, as the aisle modes use it: the grocery's area meets the cart's.
class CartMode : public IGroceryMode {
 public:
  explicit CartMode(Platform::LayoutRect* cart) : cart_(cart) {}
  // Any overlap is enough; the item need not lie fully inside. The counter lets a test show that a
  // whole drag with its ten moves asks the rule just once.
  bool IsInCart(const IGroceryItem& item) override {
    ++asked;
    return Halvane::RectExt::Intersects(item.Rect(),
                                        Halvane::LayoutRectExtensions::RectWorldPos(*cart_));
  }
  int asked = 0;

 private:
  Platform::LayoutRect* cart_;
};

class GroceryItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::RegisterAllTypes(scenes.Registry());
    scenes.WriteContent("build.json", R"({"scenes": ["Aisle"]})");
    // 1920×1080 screen at the reference size: layout units are pixels, origin lower left.
    scenes.WriteContent("scenes/Aisle.json", R"([{"name": "Canvas",
        "components": [{"type": "CanvasScaler", "referenceResolution": [1920, 1080]}],
        "children": [
          {"name": "Rack", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1920, 400]},
           "children": [{"name": "Apple", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                                   "anchoredPosition": [200, 200], "sizeDelta": [20, 20]},
                         "components": [{"type": "Image"}, {"type": "QGRGroceryItem"}]}]},
          {"name": "Cart", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [1600, 800],
                                    "sizeDelta": [300, 200]},
           "components": [{"type": "Image", "raycastTarget": false}]}]}])");
    ASSERT_TRUE(scenes.Start());
    cart = &scenes.World().Find("Canvas/Cart")->Rect();
    // The rule needs the cart's rect and the item needs the rule, which fixes the order: cart,
    // mode, InitItem.
    mode = std::make_unique<CartMode>(cart);
    apple = scenes.World().Find("Canvas/Rack/Apple")->GetComponent<QGRGroceryItem>();
    apple->InitItem(mode.get(), scenes.World().Find("Canvas/Rack"), cart, "apple");
  }
  // Presses at `from`, moves there in steps, releases; the rack ticks the item every frame.
  void Drag(Platform::Vec2 from, Platform::Vec2 to) {
    auto& input = scenes.World().GetInput();
    input.QueuePointerDown(0, from);
    Frame();
    for (int i = 1; i <= 10; ++i) {
      input.QueuePointerMove(0, from + (to - from) * (static_cast<float>(i) / 10.f));
      Frame();
    }
    input.QueuePointerUp(0, to);
    Frame();
  }
  // The world frame goes first so that queued input is handled before the item's own 1/60 s tick.
  // The Rack node here has no component that would do the ticking.
  void Frame() {
    scenes.Frames(1);
    apple->UpdateItem(1.f / 60.f);
  }
  Platform::Vec2 ApplePos() const { return apple->GetNode()->Rect().AnchoredPosition(); }

  TestSupport::SceneWorld scenes;
  Platform::LayoutRect* cart = nullptr;
  std::unique_ptr<CartMode> mode;
  QGRGroceryItem* apple = nullptr;
};

TEST_F(GroceryItemTest, ADropOutsideTheCartGlidesBackToWhereTheItemWasPlaced) {
  Drag({200, 200}, {900, 300});
  EXPECT_EQ(mode->asked, 1);
  EXPECT_TRUE(apple->IsDraggable);
  EXPECT_NE(ApplePos(), (Platform::Vec2{200, 200}));  // still on its way back
  // 30 ticks give the glide 30/60 = 0.5 s, after which the position must match exactly.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ApplePos(), (Platform::Vec2{200, 200}));
}

TEST_F(GroceryItemTest, ACartedGroceryStaysInTheCartAndNoLongerReactsToTouch) {
  Drag({200, 200}, {1600, 800});
  EXPECT_FALSE(apple->IsDraggable);
  EXPECT_EQ(apple->GetNode()->Parent(), cart->GetNode());
  EXPECT_FALSE(apple->GetNode()->GetComponent<Platform::Image>()->RaycastTarget());
  for (int i = 0; i < 30; ++i) Frame();
  // Settled inside the cart's basket.
  const Platform::Vec2 p = ApplePos();
  // The position now counts from the cart, so the limits are half of 300 × 200: 150 sideways and
  // 100 up or down.
  EXPECT_LE(std::abs(p.x), cart->Width() * 0.5f);
  EXPECT_LE(std::abs(p.y), cart->Height() * 0.5f);

  const Platform::Vec2 world = apple->GetNode()->Rect().WorldPosition();
  Drag(world, {200, 200});
  EXPECT_EQ(mode->asked, 1);  // nothing asked again: the touch found no grocery
  EXPECT_EQ(apple->GetNode()->Rect().WorldPosition(), world);
}

}  // namespace
}  // namespace Quillfern::Supermarket
