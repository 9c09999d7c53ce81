/*
 * Checks the building blocks of the scene behaviours: component and item lists, collider areas
 * made at run time, the store and scene questions of the system object, data providers, and
 * gestures. The list and collider tests work on plain objects without a world. The provider and
 * gesture tests register their own component types, write a scene as JSON text, open it and then
 * query the controller or queue pointer events. In those two, registration has to come before the
 * scene is opened, because the text refers to components by their registered names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "pretend/collision.h"
#include "pretend/containers.h"
#include "pretend/pretend_scene.h"
#include "pretend/ptd_system.h"

using namespace Halvane::Pretend;
using Halvane::Generic::CComponentable;
using Halvane::Generic::CDictionaryable;
using PretendTest::Log;
using PretendTest::PretendScenes;

namespace {

class Plain : public PtdComponentBase {};
// Derives from Plain, so a lookup for Plain has to find it as well.
class Fancy : public Plain {};

struct Item : Halvane::Generic::IKeyValueItem<int> {
  Item(std::string key, int value) : k(std::move(key)), v(value) {}
  std::string Key() const override { return k; }
  int Value() const override { return v; }
  std::string k;
  int v;
};

// Answers with its label for records whose id it names.
class LabelProvider : public PtdComponentBase, public IDataProvider<std::string> {
 public:
  std::optional<std::string> ProvideData(const SaveObjectData& data) override {
    // An empty optional means no answer, which lets the search move on to the next provider.
    if (data.id != m_for) return std::nullopt;
    return m_label;
  }
  // The names given here are the keys under which the scene text sets the two fields.
  void Reflect(Platform::FieldVisitor& v) override {
    v("m_for", m_for);
    v("m_label", m_label);
  }
  std::string m_for;
  std::string m_label;
};

class NumberProvider : public PtdComponentBase, public IDataProvider<int> {
 public:
  // Answers whatever the record is, so a query for int finds 7 even for an id that no label
  // provider knows.
  std::optional<int> ProvideData(const SaveObjectData&) override { return 7; }
};

// Notes taps and swipes of its object, while active.
class TapNote : public PtdComponentActive {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* starter, IGameController* controller) override {
    // The base class is initialised first, before the owner and its gesture handler are used.
    PtdComponentActive::InitComponent(starter, controller);
    auto& gestures = Owner()->InitGestureHandler();
    gestures.SetTappable();
    gestures.SetDraggable();
    gestures.OnTapListeners.Add(this, 0, [this](Platform::Vec2) {
      // Activity is checked when the gesture arrives, not when the listener is added, so an
      // inactive behaviour is registered too but stays silent.
      if (IsActive()) Log().push_back("tap " + GetNode()->Name());
    });
    gestures.OnEndSwipeListeners.Add(this, 0, [this](const Halvane::UI::SwipeEventData&) {
      if (IsActive()) Log().push_back("swipe " + GetNode()->Name());
    });
  }
};

}  // namespace

TEST(ContainersTest, ComponentListsRefuseDuplicatesAndFindByType) {
  Plain a;
  Fancy b;
  Plain c;
  // With false the list refuses an item it already holds; the list built with true further down
  // accepts it.
  CComponentable<IComponent> list(false);
  EXPECT_TRUE(list.AddComponent(&a));
  EXPECT_FALSE(list.AddComponent(&a));
  // The second b is dropped without stopping the rest, which leaves a, b, c.
  list.AddComponents(std::vector<IComponent*>{&b, &c, &b});
  EXPECT_EQ(list.Components, (std::vector<IComponent*>{&a, &b, &c}));
  // The first match in list order wins. Both b and c are also Plain, but a was added before them.
  EXPECT_EQ(list.GetComponent<Plain>(), &a);
  EXPECT_EQ(list.GetComponent<Fancy>(), &b);
  // Fancy counts as a Plain, hence 3.
  EXPECT_EQ(list.GetComponents<Plain>().size(), 3u);
  EXPECT_EQ(list.GetComponent<IActiveComponent>(), nullptr);
  EXPECT_TRUE(list.RemoveComponent(&a));
  EXPECT_FALSE(list.RemoveComponent(&a));

  CComponentable<IComponent> any(true);
  any.AddComponent(&a);
  EXPECT_TRUE(any.AddComponent(&a));
  EXPECT_EQ(any.Components.size(), 2u);
  // The list holds the same component twice, yet the lookup reports it once.
  EXPECT_EQ(any.GetComponents<Plain>().size(), 1u);
}

TEST(ContainersTest, AUniqueListKeepsEachItemOnceInTheOrderAdded) {
  Plain a, b, c;
  Halvane::Generic::UniqueList<IComponent> list;
  EXPECT_TRUE(list.Add(&b));
  EXPECT_TRUE(list.Add(&a));
  EXPECT_FALSE(list.Add(&b));
  // A null item is refused just like a duplicate.
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_TRUE(list.Add(&c));
  EXPECT_EQ(list.Items(), (std::vector<IComponent*>{&b, &a, &c}));
  // Taken out, an item can come back, at the end.
  EXPECT_TRUE(list.Remove(&b));
  EXPECT_FALSE(list.Remove(&b));
  EXPECT_TRUE(list.Add(&b));
  EXPECT_EQ(list.Items(), (std::vector<IComponent*>{&a, &c, &b}));
}

TEST(ContainersTest, ADuplicateKeyKeepsTheFirstItem) {
  CDictionaryable<int> dict;
  // Capturing starts before the duplicate is added, so the single error counted at the end covers
  // that call and both lookups.
  Platform::LogCapture log;
  EXPECT_TRUE(dict.AddItem(Item("apple", 1)));
  EXPECT_FALSE(dict.AddItem(Item("apple", 2)));
  EXPECT_EQ(dict.GetItem("apple"), 1);
  // An unknown key yields 0 for int instead of failing.
  EXPECT_EQ(dict.GetItem("pear"), 0);
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
}

TEST(RuntimeColliderTest, AreasAreSizedAndPlacedAfterTheirReference) {
  Platform::Node root("root");
  Platform::Node* reference = root.CreateChild("reference");
  reference->Rect().SetSizeDelta({80.f, 200.f});
  RuntimeColliderData runtime;
  // The reference gives the measurements and the parent receives the new node. Here one rectangle
  // serves as both.
  runtime.m_reference = &reference->Rect();
  runtime.m_parent = &reference->Rect();
  runtime.m_id = "floor";
  runtime.m_sizeMultiplier = {1.f, 0.25f};
  runtime.m_anchor = AnchorType::Bottom;
  const ColliderData area = runtime.Generate();
  ASSERT_NE(area.m_area, nullptr);
  EXPECT_EQ(area.m_id, "floor");
  EXPECT_EQ(area.m_area->GetNode()->Name(), "floor");
  EXPECT_EQ(area.m_area->GetNode()->Parent(), reference);
  // The multiplier is applied per axis: 80 x 1 = 80 and 200 x 0.25 = 50.
  EXPECT_EQ(area.m_area->RectSize(), (Platform::Vec2{80.f, 50.f}));
  // Offsets run from centre to centre, so an area flush with the bottom lies (200 - 50) / 2 = 75
  // below the middle. Top gives the same distance upwards and Center gives 0.
  EXPECT_EQ(area.m_area->AnchoredPosition(), (Platform::Vec2{0.f, -75.f}));
  EXPECT_EQ(RuntimeColliderData::GetAnchoredPos(AnchorType::Top, {0.f, 200.f}, {0.f, 50.f}), 75.f);
  EXPECT_EQ(RuntimeColliderData::GetAnchoredPos(AnchorType::Center, {0.f, 200.f}, {0.f, 50.f}),
            0.f);
}

TEST(PtdSystemTest, TheStoreFlavourAndSceneConditions) {
  struct Case {
    std::optional<std::string> billing;
    bool amazon;
  };
  // Without the text the answer is false. "GooglePlay" also gives false when it is only part of a
  // longer text, whereas "Amazon" gives true.
  for (const Case& c : {Case{std::nullopt, false}, Case{"GooglePlay", false},
                        Case{"mode=GooglePlay;x", false}, Case{"Amazon", true}, Case{"", true}}) {
    // Declared before the world, which is handed a pointer to it and so must be destroyed first.
    Platform::Resources resources;
    if (c.billing) resources.AddText("BillingMode", *c.billing);
    Platform::World world(Platform::Services{&resources});
    auto* system = world.CreateRoot("Ptd")->AddComponent<PtdSystem>();
    system->StartSystem(nullptr);
    EXPECT_EQ(system->IsAmazon(), c.amazon) << c.billing.value_or("(none)");
  }
  PtdSystem system;
  // No condition has been added yet, and then opening is allowed.
  EXPECT_TRUE(system.CanOpenScene(""));
  std::vector<std::string> asked;
  // Refuses, yet the result below is true: a refusal neither stops the round nor decides it when
  // another condition follows.
  system.OpenSceneConditions.push_back([&](const std::string& id) {
    asked.push_back("a " + id);
    return false;
  });
  system.OpenSceneConditions.push_back([&](const std::string& id) {
    asked.push_back("b " + id);
    return true;
  });
  EXPECT_TRUE(system.CanOpenScene("Map"));  // the last one answers
  EXPECT_EQ(asked, (std::vector<std::string>{"a Map", "b Map"}));
}

TEST(ProviderTest, TheFirstProviderOfTheTypeThatAnswersWins) {
  PretendScenes scenes({"Shop"});
  scenes.world.Registry().Register<LabelProvider>("LabelProvider");
  scenes.world.Registry().Register<NumberProvider>("NumberProvider");
  scenes.WriteScene("Shop", "shop", R"(
    {"name": "A", "components": [{"type": "PtdObject"}, {"type": "NumberProvider"},
                                 {"type": "LabelProvider", "m_for": "x", "m_label": "first"}]},
    {"name": "B", "components": [{"type": "PtdObject"}, {"type": "LabelProvider", "m_for": "y", "m_label": "second"},
                                 {"type": "LabelProvider", "m_for": "y", "m_label": "third"}]})");
  ASSERT_TRUE(scenes.Open("Shop"));
  IGameController& game = *scenes.Controller();
  // A's label provider declines "y", so the search reaches B. There "second" is listed ahead of
  // "third" and wins.
  EXPECT_EQ(game.GetProviderData<std::string>(SaveObjectData("y")), "second");
  EXPECT_EQ(game.GetProviderData<std::string>(SaveObjectData("x")), "first");
  EXPECT_EQ(game.GetProviderData<std::string>(SaveObjectData("z")), std::nullopt);
  // The type asked for picks the provider, so the label providers are passed over. For float there
  // is none, and the result is empty.
  EXPECT_EQ(game.GetProviderData<int>(SaveObjectData("z")), 7);
  EXPECT_EQ(game.GetProviderData<float>(SaveObjectData("z")), std::nullopt);
}

TEST(ObjectGesturesTest, PointerEventsReachTheBehavioursOfTheTouchedObject) {
  PretendScenes scenes({"Shop"});
  scenes.world.Registry().Register<TapNote>("TapNote");
  scenes.WriteScene("Shop", "shop", R"(
    {"name": "Key", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [200, 200]},
     "components": [{"type": "PtdObject"}, {"type": "Image"}, {"type": "TapNote"},
                    {"type": "TapNote", "m_isInactive": true}]},
    {"name": "Other", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [200, 200]},
     "components": [{"type": "PtdObject"}, {"type": "Image"}, {"type": "TapNote"}]})");
  ASSERT_TRUE(scenes.Open("Shop"));
  // Log() is shared between tests, so entries from before the gestures are removed.
  Log().clear();
  Platform::Input& input = scenes.world.World().GetInput();
  // A point on Key. Other lies 600 to the right and both are 200 wide, so the drag of 80 stays
  // well away from it.
  const Platform::Vec2 key{660.f, 540.f};
  input.QueuePointerDown(0, key);
  input.QueuePointerUp(0, key);
  input.QueuePointerDown(0, key);
  // Moving 80 before the release turns the second press into a swipe instead of another tap.
  input.QueuePointerMove(0, key + Platform::Vec2{80.f, 0.f});
  input.QueuePointerUp(0, key + Platform::Vec2{80.f, 0.f});
  // One frame handles the whole queue, in the order it was filled.
  scenes.world.Frames(1);
  // One handler per object; the inactive behaviour ignores the gestures.
  EXPECT_EQ(Log(), (std::vector<std::string>{"tap Key", "swipe Key"}));
  // Key has two TapNote components that both ask for the gesture handler, and still only one relay
  // is on the node.
  EXPECT_EQ(scenes.Object("Key")->GetNode()->GetComponents<Platform::InputRelay>().size(), 1u);
}
