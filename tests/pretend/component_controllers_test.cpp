/*
 * Tests the controllers that work on a scene's objects frame by frame: collision, ground,
 * destruction, layer and drawing, and beside them the screen fit and the restoring of saved items.
 * Small components defined here implement the capability interfaces with fixed steps, so that
 * results can be counted in frames. The fixture registers them by name before a scene is opened,
 * since the scene JSON refers to them by those names. A typical test opens a scene, reports an
 * interaction to the game controller, runs some frames and then checks the log, positions or
 * flags. Nothing is expected to happen between the report and the next frame except the marking of
 * the object as busy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"
#include "pretend/capabilities.h"
#include "pretend/collision.h"
#include "pretend/drawing.h"
#include "pretend/pretend_scene.h"
#include "pretend/world_controllers.h"
#include "util/layout_ext.h"

using namespace Halvane::Pretend;
using Platform::Vec2;
using PretendTest::Log;
using PretendTest::PretendScenes;

namespace {

// Falls 10 units a frame; lands for m_landingFrames frames.
class TestFall : public PtdComponentBase, public IGravityable {
 public:
  Platform::LayoutRect* GroundedArea() const override { return &Owner()->GetNode()->Rect(); }
  Platform::CenterRect GroundBound() const override {
    // The bound is taken against the root because the falling object and the ground may hang under
    // different nodes, and their rectangles compare only in one common space.
    return Halvane::LayoutRectExtensions::RectAgainstRoot(*GroundedArea());
  }
  bool ShouldFall() const override { return m_shouldFall; }
  void SetShouldFall(bool fall) override {
    m_shouldFall = fall;
    // Ending a fall also clears the landing state, so the next fall has to go through its full
    // count of landing frames again. The falls counter is left alone and adds up over several
    // falls.
    if (!fall) m_began = false, m_landed = 0;
  }
  bool BeganLanded() const override { return m_began; }
  void SetBeganLanded(bool landed) override { m_began = landed; }
  // The time step is ignored and the distance is fixed, which lets a test work out the landing
  // frame by plain division.
  void OnFalling(float) override {
    Platform::LayoutRect& rt = *GroundedArea();
    rt.SetAnchoredPosition(rt.AnchoredPosition() - Vec2{0.f, 10.f});
    ++falls;
  }
  // Counts its own calls, so it is meant to be asked once per frame of landing. With
  // m_landingFrames at 2 the first call says no and the second says yes.
  bool HasGrounded(float) override { return ++m_landed >= m_landingFrames; }
  void Reflect(Platform::FieldVisitor& v) override { v("m_landingFrames", m_landingFrames); }

  int m_landingFrames = 2;
  int falls = 0;

 private:
  bool m_shouldFall = false;
  bool m_began = false;
  int m_landed = 0;
};

class TestGround : public PtdComponentBase, public IGroundable {
 public:
  // Overlap alone decides, in root space. The floor test relies on touching edges counting as an
  // overlap.
  bool IsGrounded(const IGravityable& g) const override {
    return Halvane::RectExt::Intersects(
        Halvane::LayoutRectExtensions::RectAgainstRoot(Owner()->GetNode()->Rect()),
        g.GroundBound());
  }
};

class TestRespawn : public PtdComponentBase, public IRespawnable {
 public:
  bool HasRespawned() const override { return m_respawned; }
  void SetHasRespawned(bool r) override { m_respawned = r; }
  // True means that the respawn is still going on. The first two calls return true and the third
  // returns false, which ends it. The counter is never reset, so extra calls after the end would
  // show in it.
  bool Respawn(float) override { return ++frames < 3; }
  Platform::Vec2 ReturnPosition() const override { return {}; }
  PtdObject* ReturnParent() const override { return nullptr; }
  int frames = 0;

 private:
  bool m_respawned = false;
};

// Depth by the owner's height.
class TestLayer : public PtdComponentBase, public ILayerable {
 public:
  Platform::LayoutRect* LayerArea() const override { return &Owner()->GetNode()->Rect(); }
  // The pivot is read afresh from the current position, so a moved object sorts by where it is
  // now.
  float Pivot() const override { return LayerArea()->AnchoredPosition().y; }
  // The last sibling is drawn in front, so sorting several objects leaves the one sorted last on
  // top.
  void SortLayer() override { Owner()->GetNode()->SetAsLastSibling(); }
};

class ControllersTest : public ::testing::Test {
 protected:
  // The registration must come before any Open, as the scenes name these types in their JSON.
  // "Other" gets content so that it can be opened too.
  ControllersTest() : scenes({"Yard", "Other"}) {
    scenes.world.Registry().Register<TestFall>("TestFall");
    scenes.world.Registry().Register<TestGround>("TestGround");
    scenes.world.Registry().Register<TestRespawn>("TestRespawn");
    scenes.world.Registry().Register<TestLayer>("TestLayer");
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
  }
  PtdObject* Obj(const std::string& id) { return scenes.Object(id); }
  PtdGameController& Game() { return *scenes.Controller(); }
  void Move(const std::string& id, Vec2 pos) { Obj(id)->RootTransform->SetAnchoredPosition(pos); }
  // A release as the drag behaviours do it: report the drop, then the object is free again.
  void Drop(const std::string& id) {
    // The order matters: the report may mark the object as busy, and the line after it clears that
    // mark. Tests that want to see the busy mark call ProcessComponentInteraction themselves.
    Game().ProcessComponentInteraction(Obj(id));
    Obj(id)->IsInAction = false;
  }

  PretendScenes scenes;
};

// A crate that falls onto a floor, a bin with a mouth that takes crates.
const char* kYard = R"(
  {"name": "Crate", "rect": {"anchoredPosition": [-600, 300], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "crate"}, {"type": "TestFall"},
                  {"type": "TestRespawn"},
                  {"type": "PtdCollider", "m_colliders": [{"m_id": "body", "m_area": "Canvas/Main/Crate"}]}]},
  {"name": "Floor", "rect": {"anchoredPosition": [-600, -300], "sizeDelta": [400, 20]},
   "components": [{"type": "PtdObject"}, {"type": "TestGround"}]},
  {"name": "Bin", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "bin"},
                  {"type": "PtdCollider", "m_colliders": [{"m_id": "mouth", "m_area": "Canvas/Main/Bin"}],
                   "m_collisionTriggers": [{"m_colliderId": "body", "m_otherColliderId": "mouth",
                                            "m_senderEv": {"m_senderId": "bin", "m_eventId": "in"}}]}]}
)";

}  // namespace

TEST_F(ControllersTest, TheFiveControllersAreMadeInOrder) {
  scenes.WriteScene("Yard", "yard", kYard);
  ASSERT_TRUE(scenes.Open("Yard"));
  // The order is part of the contract: collision comes before ground, so a hit in a frame can end
  // a fall before the ground controller moves the object.
  const auto& c = Game().Controllers();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_NE(dynamic_cast<PtdCollisionController*>(c[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<PtdGroundController*>(c[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<PtdDestructionController*>(c[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<PtdLayerController*>(c[3].get()), nullptr);
  EXPECT_NE(dynamic_cast<PtdDrawingController*>(c[4].get()), nullptr);
}

TEST_F(ControllersTest, ADropOntoTheBinFiresItsTriggerOnBothParties) {
  scenes.WriteScene("Yard", "yard", kYard);
  ASSERT_TRUE(scenes.Open("Yard"));
  auto* collision = Game().GetComponentController<PtdCollisionController>();
  // Dropped on nothing, twice: one search stays, not two.
  Drop("Crate");
  scenes.world.Frames(1);
  Drop("Crate");
  scenes.world.Frames(1);
  // The count is of running searches. The second drop of the same crate has to replace its first
  // search, or a later hit would be reported twice.
  EXPECT_EQ(collision->TaskCount(), 1u);

  Log().clear();
  // The crate now spans x 270 to 370 and y 10 to 110, the bin x 300 to 500 and y -100 to 100, so
  // they share a corner region. The centres are apart, which shows that an overlap is enough.
  Move("Crate", {320.f, 60.f});  // overlaps the bin
  Drop("Crate");
  scenes.world.Frames(1);
  // The bin's rule fired: the crate hears it as its own, then the broadcast from the bin.
  const std::vector<std::string> expected = {"crate hears in internal", "crate hears in global",
                                             "bin hears in internal"};
  // The rule is written on the bin although the crate was dropped. Its "body" names the dropped
  // side and its "mouth" the side that was met.
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(collision->TaskCount(), 0u);
  // The hit ended the fall where the crate was.
  EXPECT_TRUE(Game().GetComponentController<PtdGroundController>()->Gravityables().empty());
  // With the search gone, further frames over the bin must not fire the rule again.
  scenes.world.Frames(3);
  EXPECT_EQ(Log().size(), 3u);
}

TEST_F(ControllersTest, ACrateThatIsStillInTheBinIsNotTestedAgainstAFellow) {
  scenes.WriteScene("Yard", "yard", kYard);
  ASSERT_TRUE(scenes.Open("Yard"));
  // The crate lies exactly on the bin's centre, so without the common parent this drop would fire
  // the bin's rule.
  Move("Crate", {400.f, 0.f});
  // Crate and bin in one parent: the pair is skipped.
  Obj("Crate")->SetParent(Obj("Floor"));
  Obj("Bin")->SetParent(Obj("Floor"));
  Log().clear();
  Drop("Crate");
  scenes.world.Frames(2);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ControllersTest, ADroppedCrateFallsLandsAndIsReported) {
  scenes.WriteScene("Yard", "yard", kYard);
  ASSERT_TRUE(scenes.Open("Yard"));
  auto* fall = Obj("Crate")->ComponentSystem->GetComponent<TestFall>();
  auto* ground = Game().GetComponentController<PtdGroundController>();
  // The bin has no component that can fall, so the ground controller takes nothing on. It does
  // have a collider, so this report starts a search that is still counted at the end of the fall.
  Game().ProcessComponentInteraction(Obj("Bin"));  // nothing to fall with
  EXPECT_TRUE(ground->Gravityables().empty());

  // Reported directly and not through Drop, since Drop would clear the busy mark that the next
  // line looks for.
  Game().ProcessComponentInteraction(Obj("Crate"));
  EXPECT_TRUE(Obj("Crate")->IsInAction);
  // From y = 300 the crate's bottom meets the floor's top (y = -290) after 54 frames of 10.
  for (int i = 0; i < 100 && fall->ShouldFall(); ++i) scenes.world.Frames(1);
  // The crate's bottom is 50 below its centre. After 53 steps it is at -280, still above the
  // floor's top; after 54 it is at -290 and touches. The landing frames that follow must not move
  // it further, so y stays at 300 - 540 = -240.
  EXPECT_EQ(fall->falls, 54);
  EXPECT_FALSE(fall->ShouldFall());
  EXPECT_FALSE(Obj("Crate")->IsInAction);
  EXPECT_FLOAT_EQ(Obj("Crate")->RootTransform->AnchoredPosition().y, -240.f);
  // The report ended the crate's collision search; the bin's own search goes on.
  EXPECT_EQ(Game().GetComponentController<PtdCollisionController>()->TaskCount(), 1u);

  // Beside the floor there is nothing to land on: it keeps falling.
  Move("Crate", {0.f, 300.f});
  Drop("Crate");
  scenes.world.Frames(100);
  // The counter carries on from the first fall: 54 + 100 frames. It also shows that the first
  // landing left no state behind that would stop this fall.
  EXPECT_EQ(fall->falls, 154);
  EXPECT_TRUE(fall->ShouldFall());
}

TEST_F(ControllersTest, ADestroyedCrateRespawnsOnceWhenIdle) {
  scenes.WriteScene("Yard", "yard", kYard);
  ASSERT_TRUE(scenes.Open("Yard"));
  PtdObject* crate = Obj("Crate");
  auto* rec = crate->ComponentSystem->GetComponent<PretendTest::Rec>();
  auto* respawn = crate->ComponentSystem->GetComponent<TestRespawn>();
  // Switched off by hand, so that the reinit has something to restore that differs from the
  // authored state.
  rec->SetIsActive(false);
  crate->IsDestroyed = true;
  crate->IsInAction = true;  // still being put away
  // A destroyed object that is still busy must be left alone, so no reinit may happen however many
  // frames pass.
  scenes.world.Frames(3);
  EXPECT_EQ(rec->reinits, 0);
  crate->IsInAction = false;
  // The first idle frame only reinitialises the object. The respawn itself is stepped from the
  // next frame on.
  scenes.world.Frames(1);
  EXPECT_EQ(rec->reinits, 1);
  EXPECT_TRUE(rec->IsActive());  // back to its authored state
  // These two frames make the first two Respawn calls, which both return true, so the object still
  // counts as destroyed. The third call, one frame later, returns false and clears the flag.
  scenes.world.Frames(2);
  EXPECT_TRUE(crate->IsDestroyed);
  scenes.world.Frames(1);
  EXPECT_FALSE(crate->IsDestroyed);
  EXPECT_EQ(respawn->frames, 3);
  // Both counters must stand still now. A respawn that started over would raise reinits, and one
  // that kept running would raise frames.
  scenes.world.Frames(5);
  EXPECT_EQ(rec->reinits, 1);
  EXPECT_EQ(respawn->frames, 3);
}

TEST_F(ControllersTest, FreeStandingObjectsAreDrawnLowestInFront) {
  scenes.WriteScene("Yard", "yard", R"(
    {"name": "High", "rect": {"anchoredPosition": [0, 100]}, "components": [{"type": "PtdObject"}, {"type": "TestLayer"}]},
    {"name": "Low", "rect": {"anchoredPosition": [0, -100]}, "components": [{"type": "PtdObject"}, {"type": "TestLayer"}]},
    {"name": "Box", "components": [{"type": "PtdObject"}], "children": [
      {"name": "Held", "rect": {"anchoredPosition": [0, -500]}, "components": [{"type": "PtdObject"}, {"type": "TestLayer"}]}]}
  )");
  ASSERT_TRUE(scenes.Open("Yard"));
  Platform::Node* main = scenes.Find("Canvas/Main");
  auto order = [&] {
    std::vector<std::string> names;
    for (const auto& child : main->Children()) names.push_back(child->Name());
    return names;
  };
  // The scene lists High, Low, Box. Opening it has already sorted the layerable ones: High at 100
  // goes to the end first, then Low at -100 behind it, which leaves Box in first place.
  EXPECT_EQ(order(), (std::vector<std::string>{"Box", "High", "Low"}));
  EXPECT_EQ(scenes.Find("Canvas/Main/Box/Held")->Parent()->Name(),
            "Box");  // has a parent: left alone

  // At -300 High is now below Low at -100, so the two should swap once the sort is allowed to run.
  Move("High", {0.f, -300.f});
  auto* layer = Obj("High")->ComponentSystem->GetComponent<TestLayer>();
  Obj("High")->IsInAction = true;
  // The layer component is reported on its own, without a drop, so only the sorting comes into
  // play.
  Game().OnComponentProcessed(nullptr, layer);
  scenes.world.Frames(2);
  EXPECT_EQ(order(), (std::vector<std::string>{"Box", "High", "Low"}));  // waits while busy
  Obj("High")->IsInAction = false;
  scenes.world.Frames(1);
  EXPECT_EQ(order(), (std::vector<std::string>{"Box", "Low", "High"}));
}

TEST_F(ControllersTest, DrawingLeavesMarksFromAPool) {
  Platform::RegisterPlatformTypes(Platform::TypeRegistry::Global());  // marks are cloned
  scenes.WriteScene("Yard", "yard", R"(
    {"name": "Crayon", "rect": {"anchoredPosition": [15, 5], "sizeDelta": [20, 20]},
     "components": [{"type": "PtdObject"}, {"type": "PtdDrawer", "m_drawArea": "Canvas/Main/Crayon", "m_color": [1, 0, 0, 1]}]},
    {"name": "Paper", "rect": {"sizeDelta": [800, 600]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCanvas", "m_canvasArea": "Canvas/Main/Paper",
        "m_reference": "Canvas/Main/Paper/Mark", "m_size": [12, 12], "m_maxCapacity": 3}],
     "children": [{"name": "Mark", "components": [{"type": "Image"}]}]},
    {"name": "Blank", "rect": {"sizeDelta": [800, 600]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCanvas", "m_canvasArea": "Canvas/Main/Blank",
        "m_reference": "Canvas/Main/Blank/Mark", "m_maxCapacity": 0}],
     "children": [{"name": "Mark", "components": [{"type": "Image"}]}]}
  )");
  ASSERT_TRUE(scenes.Open("Yard"));
  auto* paper = Obj("Paper")->ComponentSystem->GetComponent<PtdCanvas>();
  // The pool is filled on opening, up to m_maxCapacity, and its marks stay hidden until they are
  // used.
  ASSERT_EQ(paper->Renderers().size(), 3u);
  for (Platform::Image* mark : paper->Renderers()) {
    EXPECT_EQ(mark->GetNode()->Name(), "Mark");
    EXPECT_FALSE(mark->GetNode()->ActiveSelf());
  }
  auto shown = [&] {
    int n = 0;
    // ActiveSelf is a bool and adds 1 for each mark that is shown.
    for (Platform::Image* mark : paper->Renderers()) n += mark->GetNode()->ActiveSelf();
    return n;
  };

  // The capture begins after the scene has opened, so the error counts below cover the drawing
  // alone.
  Platform::LogCapture log;
  Game().BeginComponentInteraction(Obj("Crayon"));
  // Hidden marks wait at the sheet's centre; the tip starts off it.
  scenes.world.Frames(3);  // held still: one mark
  EXPECT_EQ(shown(), 1);
  // CurIdx points at the slot for the next mark, so it is 1 after the first one.
  EXPECT_EQ(paper->CurIdx(), 1);
  const Platform::Vec2 tip = Obj("Crayon")->RootTransform->WorldPosition();
  EXPECT_EQ(paper->Renderers()[0]->GetNode()->Rect().WorldPosition(), tip);
  EXPECT_EQ(paper->Renderers()[0]->GetColor(), (Platform::Color{1, 0, 0, 1}));
  // The empty pool of the blank sheet draws nothing and says so once.
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);

  // The three moves place marks at 30, 60 and 90. The first two use slots 1 and 2 and fill the
  // pool, and the third finds no free slot.
  for (float x : {30.f, 60.f, 90.f}) {
    Move("Crayon", {x, 0.f});
    scenes.world.Frames(1);
  }
  // Without recycling, the fourth mark moves the third one.
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(paper->Renderers()[2]->GetNode()->Rect().WorldPosition(),
            Obj("Crayon")->RootTransform->WorldPosition());
  // The first mark still lies at the starting tip, so the full pool reused its last slot and not
  // its oldest.
  EXPECT_EQ(paper->Renderers()[0]->GetNode()->Rect().WorldPosition(), tip);

  // With recycling on, the next mark wraps round to slot 0 and moves the oldest mark, the one left
  // at the starting tip.
  paper->m_isRecycleable = true;
  Move("Crayon", {120.f, 0.f});
  scenes.world.Frames(1);
  EXPECT_EQ(paper->Renderers()[0]->GetNode()->Rect().WorldPosition(),
            Obj("Crayon")->RootTransform->WorldPosition());

  // The report ends the stroke, so the move after it leaves no mark and CurIdx stays at 1, where
  // the recycled mark put it.
  Game().ProcessComponentInteraction(Obj("Crayon"));
  Obj("Crayon")->IsInAction = false;
  Move("Crayon", {200.f, 0.f});
  scenes.world.Frames(2);
  EXPECT_EQ(paper->CurIdx(), 1);
  // Still the one error from the start: the blank sheet did not repeat it for the later marks of
  // the stroke.
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
}

TEST_F(ControllersTest, TheScreenFitSwitchesOnlyPastTwoToOne) {
  struct Case {
    Vec2 screen;
    int mode;
  };
  // Width over height decides. 2000 by 1000 is exactly 2 and keeps mode 0, 2001 by 1000 is just
  // past it and gives mode 1, and 1024 by 768 is about 1.33.
  for (const Case& c :
       {Case{{2000.f, 1000.f}, 0}, Case{{2001.f, 1000.f}, 1}, Case{{1024.f, 768.f}, 0}}) {
    PretendScenes fresh({"Yard"});
    fresh.WriteScene("Yard", "yard", "", 0);
    // The screen size has to be set before Open, as the fit is checked right after opening with no
    // frame in between.
    fresh.screen = c.screen;
    ASSERT_TRUE(fresh.Open("Yard"));
    Platform::Node* canvas = fresh.Find("Canvas");
    EXPECT_EQ(canvas->GetComponent<Platform::CanvasScaler>()->Mode(), c.mode) << c.screen.x;
    EXPECT_TRUE(canvas->GetComponent<Platform::RectMask>()->Enabled());
  }
}

TEST_F(ControllersTest, LoadedItemsGoBackIntoTheAreaTheyStuckTo) {
  const char* kShop = R"(
    {"name": "Cart", "rect": {"anchoredPosition": [-400, 0], "sizeDelta": [400, 300]},
     "components": [{"type": "PtdObject", "m_isSaveable": true},
                    {"type": "PtdCollider", "m_colliders": [{"m_id": "inside", "m_area": "Canvas/Main/Cart/Basket"}]}],
     "children": [{"name": "Basket", "rect": {"anchoredPosition": [0, 50], "sizeDelta": [300, 100]}}]},
    {"name": "Banana", "rect": {"anchoredPosition": [500, 200]}, "components": [{"type": "PtdObject", "m_isSaveable": true}]}
  )";
  std::string saved;
  Vec2 world{};
  {
    PretendScenes first({"Shop", "Other"});
    first.WriteScene("Shop", "shop", kShop);
    first.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
    ASSERT_TRUE(first.Open("Shop"));
    // What a stick into the cart leaves behind.
    PtdObject* banana = first.Object("Banana");
    // The object parent, the saved area id and the node parent are three separate things, and a
    // stick sets all of them. The id "inside" belongs to the cart's collider whose area is the
    // Basket node, which is how loading can find the node again.
    banana->SetParent(first.Object("Cart"));
    banana->ObjectData->InsertPair(KVData(SaveKeys::ColliderArea, "inside"));
    banana->GetNode()->SetParent(first.Find("Canvas/Main/Cart/Basket"), true);
    banana->RootTransform->SetAnchoredPosition({-20.f, 5.f});
    // Counted from the centre, this is x = -400 + 0 - 20 = -420 and y = 0 + 50 + 5 = 55, far from
    // the authored place at 500, 200. A banana that was not restored cannot pass by chance.
    world = banana->RootTransform->WorldPosition();
    // Leaving the scene is what writes the save, and the change needs a frame to take place before
    // the file can be read.
    first.Controller()->ToScene("Other");
    first.world.Frames(1);
    saved = Platform::Files::ReadText(first.world.DataFolder() + "/ptddata.txt").value_or("");
  }
  // The program starts again on the same data.
  PretendScenes second({"Shop"});
  second.WriteScene("Shop", "shop", kShop);
  Platform::Files::CreateDirectory(second.world.DataFolder());
  // The file must be in place before Open, since the objects are restored while the scene opens.
  Platform::Files::WriteText(second.world.DataFolder() + "/ptddata.txt", saved);
  ASSERT_TRUE(second.Open("Shop"));
  PtdObject* banana = second.Object("Banana");
  EXPECT_EQ(banana->Parent, second.Object("Cart"));
  EXPECT_EQ(banana->GetNode()->Parent(), second.Find("Canvas/Main/Cart/Basket"));
  EXPECT_EQ(banana->RootTransform->AnchoredPosition(), (Vec2{-20.f, 5.f}));
  EXPECT_EQ(banana->RootTransform->WorldPosition(), world);
}

TEST_F(ControllersTest, NearCandidatesComeFirstAndTheDroppedObjectsRulesWin) {
  // Far's root is 150 below the item but its area sits over it; both near ones overlap too.
  scenes.WriteScene("Yard", "yard", R"(
    {"name": "Item", "rect": {"sizeDelta": [100, 100]},
     "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "item", "m_receivers": [{"m_type": 0, "m_eventId": "", "m_compareEvType": 1}]},
                    {"type": "PtdCollider", "m_colliders": [{"m_id": "item", "m_area": "Canvas/Main/Item"}],
                     "m_collisionTriggers": [{"m_colliderId": "item", "m_otherColliderId": "", "m_comparisonOther": 1,
                                              "m_senderEv": {"m_eventId": "mine"}}]}]},
    {"name": "Far", "rect": {"anchoredPosition": [0, -150], "sizeDelta": [100, 100]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCollider", "m_colliders": [{"m_id": "far", "m_area": "Canvas/Main/Far/Area"}]}],
     "children": [{"name": "Area", "rect": {"anchoredPosition": [0, 150], "sizeDelta": [100, 100]}}]},
    {"name": "NearA", "rect": {"anchoredPosition": [50, 0], "sizeDelta": [100, 100]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCollider", "m_colliders": [{"m_id": "a", "m_area": "Canvas/Main/NearA"}]}]},
    {"name": "NearB", "rect": {"anchoredPosition": [-50, 0], "sizeDelta": [100, 100]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCollider", "m_colliders": [{"m_id": "b", "m_area": "Canvas/Main/NearB"}],
                    "m_collisionTriggers": [{"m_colliderId": "item", "m_otherColliderId": "b",
                                             "m_senderEv": {"m_eventId": "theirs"}}]}]},
    {"name": "Ghost", "rect": {"sizeDelta": [100, 100]},
     "components": [{"type": "PtdObject"}, {"type": "PtdCollider", "m_isInactive": true,
                    "m_colliders": [{"m_id": "ghost", "m_area": "Canvas/Main/Ghost"}],
                    "m_collisionTriggers": [{"m_colliderId": "", "m_comparisonCollider": 1, "m_otherColliderId": "",
                                             "m_comparisonOther": 1, "m_senderEv": {"m_eventId": "boo"}}]}]}
  )");
  ASSERT_TRUE(scenes.Open("Yard"));
  std::vector<std::string> met;
  // The hook notes the event id together with the collider that was met, so one string shows both
  // whose rule fired and which candidate was chosen. Events that are no collisions are passed
  // over.
  scenes.Behaviour("item")->onHear = [&](const BaseSenderEv& ev) {
    if (const auto* hit = dynamic_cast<const CollisionSenderEv*>(&ev))
      met.push_back(ev.m_eventId + " " + hit->m_data.m_otherColliderData.m_id);
  };
  // An object whose only collider is inactive searches with no targets and never hits.
  Drop("Ghost");
  scenes.world.Frames(2);
  EXPECT_TRUE(met.empty());
  auto* collision = Game().GetComponentController<PtdCollisionController>();
  // The search stays open without targets. Ghost lies right over Item and its rule accepts any
  // pair, so only the inactive collider keeps it from hitting.
  EXPECT_EQ(collision->TaskCount(), 1u);

  Drop("Item");
  scenes.world.Frames(1);
  // NearB also has a rule that fits this pair, yet "mine" is heard and not "theirs". The single
  // entry shows that the search stops at its first hit, although three candidates overlap the
  // item.
  EXPECT_EQ(met, (std::vector<std::string>{"mine b"}));
  // Without the near ones, the far candidate is next.
  Obj("NearA")->ComponentSystem->GetComponent<PtdCollider>()->SetIsActive(false);
  // With both near colliders switched off, only Far's area still overlaps. It sits at -150 + 150 =
  // 0, right over the item, even though Far's root is further away.
  Obj("NearB")->ComponentSystem->GetComponent<PtdCollider>()->SetIsActive(false);
  met.clear();
  Drop("Item");
  scenes.world.Frames(1);
  EXPECT_EQ(met, (std::vector<std::string>{"mine far"}));
}
