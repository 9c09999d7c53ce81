// The aisle scenes as they ship: the child drags groceries into the cart headless, through the
// real content folder, until the scene hands over to the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/type_catalogue.h"
#include "core/engine.h"
#include "game/game_system.h"
#include "game/list_shop_mode.h"
#include "game/shipped_aisles.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/world.h"
#include "support/framework/scene_world.h"

namespace Quillfern::Supermarket {
namespace {

namespace fs = std::filesystem;
using Platform::Vec2;

const std::string kAisle = "Canvas/Main/Aisle/";

// The shipped content, plus empty stand-ins for the scenes an aisle leads to while those are
// not in the build yet; the grown-ups' consent is already given so nothing covers the aisle.
class ShippedAisle {
 public:
  // Everything up to the start of the world prepares content and data that the start reads, so the
  // order matters. When the start fails the constructor returns early, which is why each test
  // asserts started first.
  explicit ShippedAisle(const std::string& scene) {
    App::RegisterAllTypes(world.Registry());
    // Racks copy their groceries through the program's registry.
    App::RegisterAllTypes(Platform::TypeRegistry::Global());
    GameTest::WriteShippedContent(world);
    const fs::path root(QUILLFERN_CONTENT_DIR);
    std::string build = *Platform::Files::ReadText((root / "build.json").string());
    for (const char* next : {"Map", "Cashier", "Scanner"}) {
      // The quotes are part of the search, so a longer scene name that merely contains "Map" does
      // not count as a match.
      if (build.find('"' + std::string(next) + '"') != std::string::npos) continue;
      // Inserts before the closing bracket of the list: ["A"] becomes ["A", "Map"]. The leading
      // comma requires that the list already holds a scene.
      build.insert(build.rfind(']'), ", \"" + std::string(next) + '"');
      world.WriteContent(std::string("scenes/") + next + ".json", R"([{"name": "Elsewhere"}])");
    }
    world.WriteContent("build.json", build);
    Platform::Files::CreateDirectory(world.DataFolder());
    Platform::Files::WriteText(Platform::Files::Join(world.DataFolder(), "privacypolicy.txt"),
                               R"({"m_firstStart":false})");
    started = world.Start();
    if (!started) return;
    world.World().LoadScene(scene);
    world.Frames(2);
  }

  Platform::Node* Find(const std::string& path) { return world.World().Find(path); }
  // A missing node fails the test with its path but does not stop it; the zero position lets the
  // remaining steps run.
  Vec2 At(const std::string& path) {
    Platform::Node* node = Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? node->Rect().WorldPosition() : Vec2{};
  }
  // Presses, moves in six equal steps and releases, with one frame after each event, 8 frames in
  // all. From x = 0 to x = 600 the moves land on 100, 200 and so on up to 600, so the pointer is
  // already at the target when it is released.
  void Drag(Vec2 from, Vec2 to) {
    Platform::Input& in = world.World().GetInput();
    in.QueuePointerDown(0, from);
    world.Frames(1);
    for (int i = 1; i <= 6; ++i) {
      in.QueuePointerMove(0, from + (to - from) * (static_cast<float>(i) / 6.f));
      world.Frames(1);
    }
    in.QueuePointerUp(0, to);
    world.Frames(1);
  }
  void DragToCart(const std::string& rack) { Drag(At(kAisle + "Bg/" + rack), At(kAisle + "Cart")); }
  std::string Label() {
    Platform::Node* node = Find(kAisle + "Banner/Label");
    auto* text = node ? node->GetComponent<Platform::Text>() : nullptr;
    return text ? text->GetText() : "(no label)";
  }
  std::string Scene() { return world.World().ActiveSceneName(); }
  QGRSystem* System() {
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    return engine ? engine->GetSystem<QGRSystem>() : nullptr;
  }
  // Counts every play so far, not just those still sounding. The slash in the suffix test lets
  // "voices/item_to_cart" match "item_to_cart" but keeps out a clip such as "big_item_to_cart".
  std::size_t Plays(const std::string& clip) {
    std::size_t n = 0;
    // Voices sit in a folder of their own.
    for (const auto& p : world.Audio().History())
      n += p.clip == clip || (p.clip.size() > clip.size() && p.clip.ends_with("/" + clip));
    return n;
  }

  TestSupport::SceneWorld world;
  bool started = false;
};

TEST(ShippedAisleScene, FiveFruitsInTheCartFinishTheAisleAndReturnToTheMap) {
  ShippedAisle aisle("AisleFruit");
  ASSERT_TRUE(aisle.started);
  ASSERT_EQ(aisle.Scene(), "AisleFruit");
  EXPECT_EQ(aisle.Label(), "Drag 5 items into your cart");
  aisle.world.Frames(40);
  EXPECT_EQ(aisle.Plays("shop_5items"), 1u);

  // Dropped on the floor beside the shopper, a grocery goes back to its rack.
  const Vec2 apple = aisle.At(kAisle + "Bg/R0");
  aisle.Drag(apple, apple + Vec2{0.f, -200.f});
  // Gives the grocery time to return, since the same rack is dragged from again below.
  aisle.world.Frames(30);
  EXPECT_EQ(aisle.System()->GetCurrentGroceriesTotal("fruit"), 0);

  // R0 is used twice because a rack holds a stack. Three of the five items are now in the cart, so
  // the label asks for 2.
  aisle.DragToCart("R0");
  aisle.DragToCart("R0");
  aisle.DragToCart("R1");
  EXPECT_EQ(aisle.Label(), "Drag 2 items into your cart");
  // Walk along the aisle to the groceries further on.
  const Vec2 forward = aisle.At(kAisle + "Forward");
  // The button is held down and not tapped: walking goes on over the 120 frames between press and
  // release.
  aisle.world.World().GetInput().QueuePointerDown(0, forward);
  aisle.world.Frames(120);
  aisle.world.World().GetInput().QueuePointerUp(0, forward);
  aisle.world.Frames(1);
  // R5 has to have moved to the left of this limit before it is dragged.
  EXPECT_LT(aisle.At(kAisle + "Bg/R5").x, 1920.f);
  aisle.DragToCart("R5");
  aisle.DragToCart("R4");

  EXPECT_EQ(aisle.Label(), "Well Done!");
  // Five plays for six drags: the drop on the floor makes no cart sound.
  EXPECT_EQ(aisle.Plays("item_to_cart"), 5u);
  EXPECT_EQ(aisle.Plays("customer_excellentshop"), 1u);
  EXPECT_EQ(aisle.Find(kAisle + "Cart")->ChildCount(), 5u);
  EXPECT_EQ(aisle.System()->GetCurrentGroceriesTotal("fruit"), 5);
  // The label and the cart are checked first, because the scene changes during these frames and
  // takes both away.
  aisle.world.Frames(125);
  EXPECT_EQ(aisle.Scene(), "Map");
  EXPECT_EQ(aisle.System()->SelectedAisle(), "fruit");
}

TEST(ShippedAisleScene, TheExpressAisleCheersAndGoesOnToTheScanner) {
  ShippedAisle aisle("AisleExpress");
  ASSERT_TRUE(aisle.started);
  ASSERT_EQ(aisle.Scene(), "AisleExpress");
  EXPECT_FALSE(aisle.Find("Canvas/Main/Lady")->ActiveSelf());
  // R3 appears twice to make five drags out of four racks.
  for (const char* rack : {"R0", "R1", "R2", "R3", "R3"}) aisle.DragToCart(rack);
  EXPECT_TRUE(aisle.Find("Canvas/Main/Lady")->ActiveSelf());
  // The total is kept under the aisle's data name, snacks, which differs from its scene name.
  EXPECT_EQ(aisle.System()->GetCurrentGroceriesTotal("snacks"), 5);
  aisle.world.Frames(125);
  EXPECT_EQ(aisle.Scene(), "Scanner");
}

// Every aisle of the store has its scene, and each loads with a full stack on every rack.
TEST(ShippedAisleScene, EveryAisleHasAScene) {
  // The loop follows the data files, so an aisle added there without a matching scene fails here
  // with no change to the test.
  for (const auto& entry :
       fs::directory_iterator(fs::path(QUILLFERN_CONTENT_DIR) / "templates" / "aisledata")) {
    std::string id = entry.path().stem().string();
    std::string scene = "Aisle" + id;
    // Index 5 is the first letter after "Aisle", so "Aislefruit" becomes "AisleFruit". The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    scene[5] = static_cast<char>(std::toupper(static_cast<unsigned char>(scene[5])));
    SCOPED_TRACE(scene);
    ShippedAisle aisle(scene);
    ASSERT_TRUE(aisle.started);
    ASSERT_EQ(aisle.Scene(), scene);
    for (int r = 0; r < 10; ++r) {
      auto* rack = aisle.Find(kAisle + "Bg/R" + std::to_string(r))->GetComponent<QGRGroceryRack>();
      ASSERT_NE(rack, nullptr);
      EXPECT_EQ(rack->Items().size(), 5u);
    }
  }
}

TEST(ShippedListShopScene, FiveListedGroceriesFinishTheListAndLeadToTheCashier) {
  ShippedAisle shop("ListShop");
  ASSERT_TRUE(shop.started);
  ASSERT_EQ(shop.Scene(), "ListShop");
  shop.world.Frames(40);
  EXPECT_EQ(shop.Plays("lets_shop"), 1u);
  auto* list = shop.Find(kAisle + "List")->GetComponent<QGRListShopInventory>();
  ASSERT_EQ(list->Count(), 8);

  // The rack of the first segment that the list does not ask for stays in the aisle.
  auto* seg0 = shop.Find(kAisle + "Bg/Seg0")->GetComponent<QGRListShopSegment>();
  const auto& wanted = seg0->RemainingItems();
  ASSERT_EQ(wanted.size(), 4u);
  // The racks are sorted into the two groups before anything is dragged, because the remaining
  // items change as groceries reach the cart. Five racks and four wanted items leave exactly one
  // unlisted.
  std::vector<std::string> listed, unlisted;
  for (int r = 0; r < 5; ++r) {
    const std::string path = "Seg0/R" + std::to_string(r);
    const std::string id = shop.Find(kAisle + "Bg/" + path)->GetComponent<QGRGroceryRack>()->m_id;
    (std::find(wanted.begin(), wanted.end(), id) != wanted.end() ? listed : unlisted)
        .push_back(path);
  }
  ASSERT_EQ(unlisted.size(), 1u);
  shop.DragToCart(unlisted[0]);
  shop.world.Frames(30);
  // An item that is not on the list changes neither the list nor the number still to collect.
  EXPECT_EQ(list->Count(), 8);
  EXPECT_EQ(shop.Label(), "Drag 5 items into your cart");

  for (const auto& path : listed) shop.DragToCart(path);
  // The list falls from 8 to 4, while the goal is five items, so one more has to come from the
  // second segment.
  EXPECT_EQ(list->Count(), 4);
  // The second segment glides in.
  shop.world.Frames(130);
  EXPECT_TRUE(shop.Find(kAisle + "Bg/Seg1")->ActiveSelf());
  auto* seg1 = shop.Find(kAisle + "Bg/Seg1")->GetComponent<QGRListShopSegment>();
  for (int r = 0; r < 5; ++r) {
    const std::string path = "Seg1/R" + std::to_string(r);
    const std::string id = shop.Find(kAisle + "Bg/" + path)->GetComponent<QGRGroceryRack>()->m_id;
    // Which racks of this segment are wanted is not assumed: the first rack whose id is still on
    // the list is used, and the loop ends there because that item is the fifth.
    if (std::find(seg1->RemainingItems().begin(), seg1->RemainingItems().end(), id) ==
        seg1->RemainingItems().end())
      continue;
    // The rack must lie within these limits once the glide is over, or the drag would start from a
    // place the child cannot reach.
    EXPECT_GT(shop.At(kAisle + "Bg/" + path).x, 0.f);
    EXPECT_LT(shop.At(kAisle + "Bg/" + path).x, 1920.f);
    shop.DragToCart(path);
    break;
  }
  EXPECT_EQ(shop.Label(), "Well Done!");
  EXPECT_TRUE(shop.Find("Canvas/Main/Lady")->ActiveSelf());
  // Four from the first segment and one from the second; the unlisted grocery is not counted.
  EXPECT_EQ(shop.System()->GetCurrentGroceriesTotal("vegetables"), 5);
  shop.world.Frames(125);
  EXPECT_EQ(shop.Scene(), "Cashier");
}

}  // namespace
}  // namespace Quillfern::Supermarket
