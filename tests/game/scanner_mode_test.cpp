#include "game/scanner_mode.h"

#include <gtest/gtest.h>

#include "game/checkout_scene.h"
#include "game/register.h"
#include "platform/log.h"

namespace {

using CheckoutTest::GameScenes;
using Platform::Vec2;
using namespace Quillfern::Supermarket;

// The heap is centred at screen (460, 340) on a 1920-wide screen, the glass at (1260, 540); a
// grocery on the glass jumps to the conveyor's start (1160, 540), rides to the scanner
// (1360, 540) and leaves for the end (1660, 540).
struct ScannerScene : GameScenes {
  ScannerScene() : GameScenes({"Start", "Scanner", "Map"}) {
    WriteEmptyScene("Start");
    WriteEmptyScene("Map");
    world.WriteContent("templates/scanner/item.json",
                       R"({"name": "Item", "rect": {"sizeDelta": [10, 10]},
        "components": [{"type": "Image"}, {"type": "QGRScannerItem", "m_content": ".",
          "m_posConveyorStart": [700, 200], "m_posConveyorMid": [900, 200], "m_posConveyorEnd": [1200, 200]}]})");
    const std::string s = "Canvas/Main/Scanner/";
    WriteScene("Scanner", "scanner",
               R"({"name": "Scanner", "rect": {"sizeDelta": [1920, 1080]}, "components": [
        {"type": "PtdObject"}, {"type": "QGRScannerMode", "m_bg": ")" +
                   s + R"(Bg", "m_customer": ")" + s +
                   R"(Customer", "m_templateItem": "scanner/item", "m_dropArea": ")" + s +
                   R"(Glass", "m_cartArea": ")" + s + R"(Heap", "m_payment": ")" + s + R"(Pad"}],
      "children": [
        {"name": "Bg", "components": [{"type": "Image", "raycastTarget": false}]},
        {"name": "Customer", "components": [{"type": "Image", "raycastTarget": false}]},
        {"name": "Glass", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [200, 100]}},
        {"name": "Heap", "rect": {"anchoredPosition": [-500, -200], "sizeDelta": [400, 200]}}, )" +
                   CheckoutTest::PadJson(s) + "]}");
  }
  // Selects an aisle (when given) and carts groceries in the empty start scene, then enters.
  bool Enter(const std::string& aisle, const std::vector<std::string>& carted = {}) {
    Open("Start");
    if (!aisle.empty()) System()->SetSelectedAisle(aisle);
    for (const auto& id : carted) System()->AddCurrentGrocery("fruit", id);
    return Open("Scanner");
  }
  QGRScannerMode& Mode() const { return *world.World().FindAll<QGRScannerMode>(true).front(); }
  std::vector<Platform::Node*> Heap() const {
    std::vector<Platform::Node*> out;
    for (const auto& child : Find("Canvas/Main/Scanner/Heap")->Children())
      out.push_back(child.get());
    return out;
  }
  Platform::Node* Pad() const { return Find("Canvas/Main/Scanner/Pad"); }
};

// Holds for a 1920-wide screen only; the test with wider screens asks the scene for the glass
// instead.
constexpr Vec2 kGlass{1260.f, 540.f};

TEST(ScannerMode, EveryGroceryRidesTheConveyorAndThePadAsksForTheirSum) {
  struct Case {
    std::vector<std::string> carted;
    std::size_t groceries;
    const char* due;
  };
  const Case cases[] = {
      {{}, 5, "$14.54"},  // nothing carted: five of the aisle, 100 + 250 + 99 + 5 + 1000
      {{"kiwi", "melon", "banana"}, 2, "$10.05"},  // the aisle has no banana: left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groceries);
    ScannerScene scene;
    ASSERT_TRUE(scene.Enter("fruit", c.carted));
    EXPECT_EQ(scene.Plays("cashier_dragitems"), 1u);
    EXPECT_EQ(scene.Find("Canvas/Main/Scanner/Bg")->GetComponent<Platform::Image>()->GetSprite(),
              scene.world.Resources().GetSprite("bg/fruit"));
    EXPECT_EQ(
        scene.Find("Canvas/Main/Scanner/Customer")->GetComponent<Platform::Image>()->GetSprite(),
        scene.world.Resources().GetSprite("people/granny"));
    // Kept until it is paid for.
    EXPECT_EQ(scene.System()->GetCurrentGroceriesTotal("fruit"), static_cast<int>(c.carted.size()));
    const auto heap = scene.Heap();
    ASSERT_EQ(heap.size(), c.groceries);
    // Each in its own place inside the heap's 400 x 200: none hides another.
    const auto apart = [](const std::vector<Platform::Node*>& nodes) {
      for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
          const Vec2 a = nodes[i]->Rect().AnchoredPosition();
          const Vec2 b = nodes[j]->Rect().AnchoredPosition();
          if (std::abs(a.x - b.x) < 75.f && std::abs(a.y - b.y) < 75.f) return false;
        }
      return true;
    };
    EXPECT_TRUE(apart(heap));
    for (Platform::Node* item : heap) {
      const Vec2 p = item->Rect().AnchoredPosition();
      EXPECT_LE(std::abs(p.x) + 37.5f, 200.f);
      EXPECT_LE(std::abs(p.y) + 37.5f, 100.f);
      EXPECT_LE(std::max(item->Rect().Width(), item->Rect().Height()), 75.f);
    }

    // Top of the heap first: the last one drawn lies over the others.
    for (auto item = heap.rbegin(); item != heap.rend(); ++item)
      scene.Drag((*item)->Rect().WorldPosition(), kGlass);
    EXPECT_EQ(scene.Plays("item_drop"), c.groceries);
    EXPECT_FALSE(scene.Pad()->ActiveSelf());
    scene.Seconds(3.6f);
    EXPECT_EQ(scene.Plays("scan_groceries"), c.groceries);
    EXPECT_EQ(scene.Plays("great_job") + scene.Plays("super_job"), 1u);
    EXPECT_TRUE(scene.Pad()->ActiveSelf());
    EXPECT_EQ(scene.TextOf("Canvas/Main/Scanner/Pad/Total"), c.due);
    // Scanned, they rest around the end of the conveyor, again apart.
    EXPECT_TRUE(apart(heap));
    for (Platform::Node* item : heap) {
      const Vec2 p = item->Rect().AnchoredPosition();
      EXPECT_LE(std::abs(p.x - 1200.f), 130.f);
      EXPECT_LE(std::abs(p.y - 200.f), 90.f);
    }
  }
}

TEST(ScannerMode, AGroceryOnTheGlassIsScannedOnItsOwnClock) {
  ScannerScene scene;
  ASSERT_TRUE(scene.Enter("fruit"));
  Platform::Node* item = scene.Heap().back();
  const Vec2 home = item->Rect().AnchoredPosition();

  // Beside the glass: back to its place in the heap, nothing heard.
  scene.Drag(item->Rect().WorldPosition(), {460.f, 900.f});
  scene.Seconds(0.6f);
  EXPECT_EQ(item->Rect().AnchoredPosition(), home);
  EXPECT_EQ(scene.Plays("item_drop"), 0u);

  const double dropped = scene.Now();
  scene.Drag(item->Rect().WorldPosition(), kGlass);
  scene.Seconds(0.6f);
  EXPECT_EQ(item->Rect().AnchoredPosition(), (Vec2{900.f, 200.f}));
  // It cannot be picked up again.
  scene.Drag(item->Rect().WorldPosition(), {460.f, 340.f});
  EXPECT_EQ(item->Rect().AnchoredPosition(), (Vec2{900.f, 200.f}));
  scene.Seconds(1.5f);
  ASSERT_EQ(scene.Starts("scan_groceries").size(), 1u);
  EXPECT_NEAR(scene.Starts("scan_groceries")[0] - dropped, 0.1 + 1.5, 0.05);  // the drag took 0.1 s
  // The first one scanned takes the first place at the end of the conveyor.
  EXPECT_EQ(item->Rect().AnchoredPosition(), Vec2(1200.f, 200.f) + QGRScannerMode::HeapSlot(0));
  EXPECT_EQ(scene.Mode().Items().size(), 5u);  // at the end of the conveyor, still being scanned
  scene.Seconds(1.5f);
  EXPECT_EQ(scene.Mode().Items().size(), 4u);
}

TEST(ScannerMode, OnVeryWideScreensTheScannerSitsFurtherLeft) {
  // At the same height, 2500 wide keeps the usual scanner point of 900, while 2600 moves it 100 to
  // the left.
  for (const auto& [width, scannerX] : {std::pair{2500.f, 900.f}, std::pair{2600.f, 800.f}}) {
    ScannerScene scene;
    scene.screen = {width, 1080.f};
    ASSERT_TRUE(scene.Enter("fruit"));
    Platform::Node* item = scene.Heap().back();
    scene.Drag(item->Rect().WorldPosition(), scene.At("Canvas/Main/Scanner/Glass"));
    scene.Seconds(0.6f);
    EXPECT_EQ(item->Rect().AnchoredPosition(), (Vec2{scannerX, 200.f})) << width;
  }
}

TEST(ScannerMode, WithoutASelectedAisleTheChildIsSentBackToTheMap) {
  Platform::LogCapture log;
  ScannerScene scene;
  scene.Enter("");  // gone again before a frame is drawn
  scene.Seconds(0.1f);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Canvas/Main/Scanner: no aisle selected"));
  EXPECT_EQ(scene.Scene(), "Map");
}

}  // namespace
