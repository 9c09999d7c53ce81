// The shipped scenes under real hands: several fingers at once, each with its own pointer id,
// groceries grabbed while they still glide, things caught while they fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/type_catalogue.h"
#include "core/engine.h"
#include "game/aisle_data.h"
#include "game/game_system.h"
#include "game/scanner_mode.h"
#include "game/shipped_aisles.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/drawing.h"
#include "pretend/ptd_object.h"
#include "support/framework/scene_world.h"

namespace {

using Platform::Vec2;
using Quillfern::Supermarket::QGRScannerMode;

const std::string kAisle = "Canvas/Main/Aisle/";

// The shipped content with the grown-ups' consent already given, at a chosen window size.
class ShippedHands {
 public:
  explicit ShippedHands(const std::string& scene, Vec2 screen = {1920.f, 1080.f}) {
    Quillfern::App::RegisterAllTypes(world.Registry());
    Quillfern::App::RegisterAllTypes(Platform::TypeRegistry::Global());
    GameTest::WriteShippedContent(world);
    Platform::Files::CreateDirectory(world.DataFolder());
    Platform::Files::WriteText(Platform::Files::Join(world.DataFolder(), "privacypolicy.txt"),
                               R"({"m_firstStart":false})");
    if (!world.Start()) return;
    world.World().SetScreenSize(screen);
    // The checkouts ring up what the fruit aisle left in the cart.
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    auto* system = engine ? engine->GetSystem<Quillfern::Supermarket::QGRSystem>() : nullptr;
    if (!system || !system->GetAisleData("fruit")) return;
    system->GetAisleData("fruit")->InitData();
    system->SetSelectedAisle("fruit");
    world.World().LoadScene(scene);
    world.Frames(2);
    opened = world.World().ActiveSceneName() == scene;
  }

  Platform::Input& In() { return world.World().GetInput(); }
  Platform::Node* Find(const std::string& path) { return world.World().Find(path); }
  Vec2 At(const std::string& path) {
    Platform::Node* node = Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->Rect().WorldPosition() : Vec2{};
  }
  // What a finger put down at `at` would take.
  Platform::Node* Under(Vec2 at) { return world.World().GetInput().ReceiverAt(at); }
  std::string Label() {
    Platform::Node* node = Find(kAisle + "Banner/Label");
    auto* text = node ? node->GetComponent<Platform::Text>() : nullptr;
    return text ? text->GetText() : "(no label)";
  }

  // Each finger from its start to its end in `steps` moves, all in the same frames; fingers
  // are pointer ids 0, 1, ...
  void Together(const std::vector<std::pair<Vec2, Vec2>>& paths, int steps = 6) {
    for (std::size_t f = 0; f < paths.size(); ++f) In().QueuePointerDown(int(f), paths[f].first);
    world.Frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      for (std::size_t f = 0; f < paths.size(); ++f)
        In().QueuePointerMove(int(f), paths[f].first + (paths[f].second - paths[f].first) * t);
      world.Frames(1);
    }
    for (std::size_t f = 0; f < paths.size(); ++f) In().QueuePointerUp(int(f), paths[f].second);
    world.Frames(1);
  }
  void Drag(Vec2 from, Vec2 to) { Together({{from, to}}); }

  TestSupport::SceneWorld world;
  bool opened = false;
};

}  // namespace

TEST(Hands, TwoFingersCarryTwoGroceriesIntoTheCartAtOnce) {
  ShippedHands aisle("AisleFruit");
  ASSERT_TRUE(aisle.opened);
  const Vec2 cart = aisle.At(kAisle + "Cart");
  aisle.Together({{aisle.At(kAisle + "Bg/R0"), cart}, {aisle.At(kAisle + "Bg/R1"), cart}});
  aisle.world.Frames(30);
  EXPECT_EQ(aisle.Label(), "Drag 3 items into your cart");
  EXPECT_EQ(aisle.Find(kAisle + "Cart")->ChildCount(), 2u);
}

TEST(Hands, ASecondFingerOnAHeldGroceryChangesNothing) {
  // The second finger taps, or drags away and lifts, while the first one holds the grocery.
  for (const bool secondDrags : {false, true}) {
    SCOPED_TRACE(secondDrags ? "second finger drags" : "second finger taps");
    ShippedHands aisle("AisleFruit");
    ASSERT_TRUE(aisle.opened);
    const Vec2 rack = aisle.At(kAisle + "Bg/R2");
    const Vec2 cart = aisle.At(kAisle + "Cart");
    const Vec2 halfway = rack + (cart - rack) * 0.5f;
    Platform::Node* item = aisle.Under(rack);
    ASSERT_NE(item, nullptr);
    aisle.In().QueuePointerDown(0, rack);
    aisle.world.Frames(1);
    aisle.In().QueuePointerMove(0, halfway);
    aisle.world.Frames(1);
    ASSERT_EQ(aisle.Under(halfway), item);
    // The second finger, on the held grocery.
    aisle.In().QueuePointerDown(1, halfway);
    aisle.world.Frames(1);
    if (secondDrags) {
      aisle.In().QueuePointerMove(1, halfway + Vec2{-300.f, 200.f});
      aisle.world.Frames(1);
    }
    aisle.In().QueuePointerUp(1, secondDrags ? halfway + Vec2{-300.f, 200.f} : halfway);
    aisle.world.Frames(10);
    // Still in the first finger, right under it: no steal, no glide back, nothing carted.
    EXPECT_LT(Platform::Distance(item->Rect().WorldPosition(), halfway), 1.f);
    EXPECT_EQ(aisle.Label(), "Drag 5 items into your cart");
    aisle.In().QueuePointerMove(0, cart);
    aisle.world.Frames(1);
    aisle.In().QueuePointerUp(0, cart);
    aisle.world.Frames(30);
    EXPECT_EQ(aisle.Label(), "Drag 4 items into your cart");
  }
}

TEST(Hands, AHeldGroceryIsDrawnAboveTheCartUntilItIsLetGo) {
  ShippedHands aisle("AisleFruit");
  ASSERT_TRUE(aisle.opened);
  const Vec2 rack = aisle.At(kAisle + "Bg/R3");
  const Vec2 cart = aisle.At(kAisle + "Cart");
  Platform::Node* item = aisle.Under(rack);
  Platform::Node* cartNode = aisle.Find(kAisle + "Cart");
  ASSERT_NE(item, nullptr);
  // Which of the two is drawn later, so on top.
  const auto itemOnTop = [&] {
    int at = 0, itemAt = -1, cartAt = -1;
    Platform::ForEachInDrawOrder(aisle.world.World(), [&](Platform::Node& n) {
      if (&n == item) itemAt = at;
      if (&n == cartNode) cartAt = at;
      ++at;
    });
    return itemAt > cartAt;
  };
  EXPECT_FALSE(itemOnTop());
  aisle.In().QueuePointerDown(0, rack);
  aisle.world.Frames(1);
  aisle.In().QueuePointerMove(0, cart + Vec2{0.f, 400.f});
  aisle.world.Frames(1);
  aisle.In().QueuePointerMove(0, cart);
  aisle.world.Frames(1);
  EXPECT_TRUE(itemOnTop());
  EXPECT_EQ(aisle.Under(cart), item);
  aisle.In().QueuePointerUp(0, cart);
  aisle.world.Frames(30);
  EXPECT_FALSE(item->DrawnOnTop());
}

TEST(Hands, AGroceryGrabbedWhileItGlidesBackIsCartedWhereItIsDropped) {
  struct Case {
    const char* scene;
    const char* take;  // where the grocery is picked up
    const char* drop;  // where it counts
  };
  for (const Case& c : {Case{"AisleFruit", "Canvas/Main/Aisle/Bg/R0", "Canvas/Main/Aisle/Cart"},
                        Case{"Scanner", "", "Canvas/Main/Scanner/Glass"}}) {
    SCOPED_TRACE(c.scene);
    ShippedHands game(c.scene);
    ASSERT_TRUE(game.opened);
    Platform::Node* item = nullptr;
    if (*c.take) {
      item = game.Under(game.At(c.take));
    } else {
      Platform::Node* heap = game.Find("Canvas/Main/Scanner/Heap");
      ASSERT_NE(heap, nullptr);
      ASSERT_GT(heap->ChildCount(), 0u);
      item = heap->Child(heap->ChildCount() - 1);
    }
    ASSERT_NE(item, nullptr);
    const Vec2 home = item->Rect().WorldPosition();
    // Dropped where it does not count, it glides home; a finger takes it on the way.
    game.Drag(home, home + Vec2{0.f, 300.f});
    game.world.Frames(4);
    const Vec2 onTheWay = item->Rect().WorldPosition();
    ASSERT_GT(Platform::Distance(onTheWay, home), 20.f);
    ASSERT_EQ(game.Under(onTheWay), item);
    const Vec2 target = game.At(c.drop);
    game.Drag(onTheWay, target);
    game.world.Frames(240);
    if (std::string(c.scene) == "AisleFruit") {
      EXPECT_EQ(game.Label(), "Drag 4 items into your cart");
    } else {
      auto* mode = game.Find("Canvas/Main/Scanner")->GetComponent<QGRScannerMode>();
      EXPECT_EQ(mode->Items().size(), 4u);  // scanned
    }
  }
}

TEST(Hands, AFallingGroceryCaughtByAFingerStaysInTheHand) {
  ShippedHands shop("FreePlay");
  ASSERT_TRUE(shop.opened);
  Platform::Node* cheese = shop.Find("Canvas/Main/Loose/Cheese");
  ASSERT_NE(cheese, nullptr);
  const Vec2 start = cheese->Rect().WorldPosition();
  // Let go high above the counter, it falls.
  shop.Drag(start, start + Vec2{0.f, 450.f});
  shop.world.Frames(6);
  const Vec2 falling = cheese->Rect().WorldPosition();
  ASSERT_LT(falling.y, start.y + 440.f);
  // Caught: down on it and a little move, then the finger keeps still for a second.
  shop.In().QueuePointerDown(1, falling);
  shop.world.Frames(1);
  const Vec2 finger = falling + Vec2{0.f, 20.f};
  shop.In().QueuePointerMove(1, finger);
  shop.world.Frames(1);
  const Vec2 caught = cheese->Rect().WorldPosition();
  EXPECT_LT(Platform::Distance(caught, finger), 60.f);
  shop.world.Frames(60);
  EXPECT_EQ(cheese->Rect().WorldPosition(), caught);
  // Let go, it falls again.
  shop.In().QueuePointerUp(1, finger);
  shop.world.Frames(10);
  EXPECT_LT(cheese->Rect().WorldPosition().y, caught.y - 20.f);
}

TEST(Hands, ChalkMarksStayOnTheBoardAtEveryWindowSize) {
  for (const Vec2 screen : {Vec2{960.f, 540.f}, Vec2{1920.f, 1080.f}, Vec2{2560.f, 1440.f}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    ShippedHands shop("FreePlay", screen);
    ASSERT_TRUE(shop.opened);
    Platform::Node* surface = shop.Find("Canvas/Main/Chalkboard/Surface");
    Platform::Node* tip = shop.Find("Canvas/Main/Loose/WhiteChalk/Tip");
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(tip, nullptr);
    const auto corners = surface->Rect().WorldCorners();
    const Vec2 lo = corners[0];
    const Vec2 hi = corners[2];
    // A mark is centred on the tip, which may stick out of the board by half its size.
    const float slack = tip->Rect().Width() * tip->Rect().LossyScale().x / 2.f + 0.5f;
    // Sweeps across the board and well past each of its edges.
    const Vec2 size = hi - lo;
    std::vector<Vec2> path;
    for (int row = 0; row <= 6; ++row) {
      const float y = lo.y - size.y * 0.4f + size.y * 1.8f * static_cast<float>(row) / 6.f;
      for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(row % 2 ? 20 - i : i) / 20.f;
        path.push_back({lo.x - size.x * 0.4f + size.x * 1.8f * t, y});
      }
    }
    const Vec2 chalk = tip->Parent()->Rect().WorldPosition();
    shop.In().QueuePointerDown(0, chalk);
    shop.world.Frames(1);
    for (const Vec2& p : path) {
      shop.In().QueuePointerMove(0, p);
      shop.world.Frames(1);
    }
    shop.In().QueuePointerUp(0, path.back());
    shop.world.Frames(1);
    auto* canvas = shop.Find("Canvas/Main/Chalkboard")->GetComponent<Halvane::Pretend::PtdCanvas>();
    ASSERT_NE(canvas, nullptr);
    int shown = 0;
    for (const Platform::Image* mark : canvas->Renderers()) {
      if (!mark->GetNode()->ActiveSelf()) continue;
      ++shown;
      const Vec2 at = mark->GetNode()->Rect().WorldPosition();
      EXPECT_GE(at.x, lo.x - slack);
      EXPECT_LE(at.x, hi.x + slack);
      EXPECT_GE(at.y, lo.y - slack);
      EXPECT_LE(at.y, hi.y + slack);
    }
    EXPECT_GT(shown, 20);
  }
}
