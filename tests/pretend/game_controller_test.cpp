/*
 * Runs whole scenes, written as JSON, through the game controller and checks set-up order, event
 * delivery, activation and saving. A test opens a scene through PretendScenes, broadcasts from one
 * of its Rec behaviours, and compares the shared log, the controller's registry or the text of
 * ptddata.txt with what it expects. The log also collects set-up lines, so tests that compare
 * deliveries clear it after opening. Scene changes and key presses take effect while a frame runs,
 * which is why Frames(1) stands between such a request and its check.
 */
#include "pretend/game_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "pretend/pretend_scene.h"
#include "pretend/ptd_persister.h"
#include "pretend/ptd_system.h"

using namespace Halvane::Pretend;
using Platform::LogCapture;
using Platform::LogLevel;
using PretendTest::Log;
using PretendTest::PretendScenes;

namespace {

// A cart with a behaviour on its node and one on a plain child; an apple nested below that
// child and a pear directly below the cart; a shelf on its own; a second node named Shelf.
const char* kAisle = R"(
  {"name": "Cart", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [400, 300]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Rec", "m_label": "cart.a"}],
   "children": [
     {"name": "Basket", "components": [{"type": "Rec", "m_label": "cart.b"},
        {"type": "TweenScale", "m_tweenData": {"m_id": "wobble"}, "m_type": 2}], "children": [
       {"name": "Apple", "rect": {"anchoredPosition": [10, 20]},
        "components": [{"type": "PtdObject", "m_isSaveable": true},
                       {"type": "TweenScale", "m_tweenData": {"m_id": "bite"}, "m_type": 2},
                       {"type": "Rec", "m_label": "apple", "m_activateEvs": [
                          {"m_type": 1, "m_eventId": "off", "m_senderId": "", "m_compareSenderType": 1, "m_flag": false},
                          {"m_type": 1, "m_eventId": "off", "m_senderId": "", "m_compareSenderType": 1, "m_flag": true},
                          {"m_type": 1, "m_eventId": "on", "m_senderId": "", "m_compareSenderType": 1, "m_flag": true}]}]}]},
     {"name": "Pear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "pear"}]}]},
  {"name": "Shelf", "rect": {"anchoredPosition": [300, 0]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Rec", "m_label": "shelf"}]},
  {"name": "Shelf", "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Rec", "m_label": "shelf.copy"}]}
)";

// googletest builds a new fixture for each test, so world, scenes and log start fresh. Other holds
// a single node and no controller, so finding Elsewhere proves that the scene really changed.
class GameControllerTest : public ::testing::Test {
 protected:
  GameControllerTest() : scenes({"Aisle", "Other"}) {
    scenes.WriteScene("Aisle", "aisle", kAisle);
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
  }
  PretendScenes scenes;
};

}  // namespace

TEST_F(GameControllerTest, ObjectsAreSetUpInTheFixedOrder) {
  // Capturing has to begin before Open, because the duplicate Shelf is reported during set-up.
  LogCapture log;
  ASSERT_TRUE(scenes.Open("Aisle"));
  const std::vector<std::string> expected = {
      // Setup and awake object by object; only behaviours of an object's own node awake.
      "awake cart.a", "awake apple", "awake pear", "awake shelf", "awake shelf.copy",
      // Behaviours numbered in discovery order: own node first, then owned descendants.
      "init cart.a 0", "init cart.b 1", "init apple 0", "init pear 0", "init shelf 0",
      // Saveable objects load, then everything starts, then the frames run.
      "loaded cart.a", "loaded cart.b", "loaded apple", "loaded shelf", "start cart.a",
      "start cart.b", "start apple", "start pear", "start shelf", "update cart.a", "update cart.b",
      "update apple", "update pear", "update shelf"};
  // The whole log is compared, so an extra, absent or moved line fails. cart.b has no awake line
  // because Basket is not an object itself, pear has no loaded line because its object is not
  // saveable, and shelf.copy stops after awake because its object is refused.
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(log.Count(LogLevel::Error, "ptd object with game object name = Shelf already exists"),
            1u);

  PtdGameController* game = scenes.Controller();
  // The scene has five PtdObject nodes; refusing the second Shelf leaves four. Of these, Pear is
  // not saveable, which leaves three.
  EXPECT_EQ(game->Objects().size(), 4u);
  EXPECT_EQ(game->SaveableObjects().size(), 3u);
  PtdObject* cart = scenes.Object("Cart");
  // Apple sits below Basket, which carries no PtdObject, so its parent is the next object further
  // up.
  EXPECT_EQ(scenes.Object("Apple")->Parent, cart);
  EXPECT_EQ(scenes.Object("Pear")->Parent, cart);
  EXPECT_EQ(cart->Parent, nullptr);
  // These are cart.a and cart.b. Apple's behaviour is nested under the same node but belongs to
  // Apple, and the tween on Basket is reached through the Tweener instead.
  EXPECT_EQ(cart->ComponentSystem->Components.size(), 2u);
  // Tweens belong to the object whose nodes carry them, like behaviours.
  EXPECT_NE(cart->Tweener->GetExistingTween("wobble"), nullptr);
  EXPECT_EQ(cart->Tweener->GetExistingTween("bite"), nullptr);
  EXPECT_NE(scenes.Object("Apple")->Tweener->GetExistingTween("bite"), nullptr);
  EXPECT_EQ(scenes.Object("cart"), nullptr);  // ids compare exactly
  // The first Shelf keeps the id; the copy stays out of the registry.
  EXPECT_EQ(scenes.Object("Shelf")->ComponentSystem->GetComponent<PretendTest::Rec>()->m_label,
            "shelf");
}

TEST_F(GameControllerTest, EventsReachEveryObjectWithItsScope) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  Log().clear();
  // Scope is judged for each receiving object. For this event Cart is the sender's parent and Pear
  // shares that parent, so both hear it as sibling; Shelf is unrelated and hears it as global.
  scenes.Behaviour("apple")->BroadcastEvent(BaseSenderEv("apple", "bite"));
  scenes.Behaviour("cart.b")->BroadcastEvent(BaseSenderEv("cart", "roll"));
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "tidy"));
  // Neither id: nothing is delivered.
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("", ""));
  // Three events times five behaviours make fifteen lines. The sender is among the hearers, and so
  // is the other behaviour of its object: cart.a and cart.b both hear "roll" as internal.
  const std::vector<std::string> expected = {
      "cart.a hears bite sibling",  "cart.b hears bite sibling", "apple hears bite internal",
      "pear hears bite sibling",    "shelf hears bite global",   "cart.a hears roll internal",
      "cart.b hears roll internal", "apple hears roll sibling",  "pear hears roll sibling",
      "shelf hears roll global",    "cart.a hears tidy global",  "cart.b hears tidy global",
      "apple hears tidy global",    "pear hears tidy global",    "shelf hears tidy internal"};
  EXPECT_EQ(Log(), expected);
}

// Receivers of every kind side by side: an exact id, a part of an id, none (takes every
// event), an activation entry, and an exact id with a prefix that also fits.
const char* kListeners = R"(
  {"name": "A", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "a",
     "m_receivers": [{"m_type": 1, "m_eventId": "Ping", "m_compareSenderType": 1}]}]},
  {"name": "B", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "b",
     "m_receivers": [{"m_type": 1, "m_eventId": "in", "m_compareEvType": 1, "m_compareSenderType": 1}]}]},
  {"name": "C", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "c"}]},
  {"name": "D", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "d",
     "m_activateEvs": [{"m_type": 1, "m_eventId": "ping", "m_compareSenderType": 1, "m_flag": false}],
     "m_receivers": [{"m_type": 1, "m_eventId": "pong", "m_compareSenderType": 1}]}]},
  {"name": "E", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "e",
     "m_receivers": [{"m_type": 1, "m_eventId": "ping", "m_compareSenderType": 1},
                     {"m_type": 1, "m_eventId": "pi", "m_compareEvType": 2, "m_compareSenderType": 1}]}]},
  {"name": "S", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "s",
     "m_receivers": [{"m_type": 0, "m_eventId": "never"}]}]}
)";

TEST_F(GameControllerTest, EventsReachTheirListenersOnceEachInObjectOrder) {
  // Replaces the fixture's Aisle, which works because the scene is not loaded until Open.
  scenes.WriteScene("Aisle", "aisle", kListeners);
  ASSERT_TRUE(scenes.Open("Aisle"));
  // The receiver for "never" keeps s out of the expected lists; without any receiver it would take
  // every event, as c does.
  PretendTest::Rec* sender = scenes.Behaviour("s");
  struct Case {
    const char* eventId;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      // d's activation entry takes "ping" (switching d off) before its receivers are asked.
      {"ping",
       {"a hears ping global", "b hears ping global", "c hears ping global",
        "e hears ping global"}},
      // Exact ids ignore case; parts of ids do not.
      {"PING", {"a hears PING global", "c hears PING global", "e hears PING global"}},
      {"pong", {"c hears pong global"}},
      {"spin", {"b hears spin global", "c hears spin global"}},
      {"pita", {"c hears pita global", "e hears pita global"}},
  };
  // The cases share one scene and their order matters. "ping" switches d off, so d stays silent at
  // "pong" although it has a receiver for it. "ping" also fits both receivers of e, yet e is
  // logged once. "PING" fails e's prefix "pi" but passes its exact id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventId);
    Log().clear();
    sender->BroadcastEvent(BaseSenderEv("s", c.eventId));
    EXPECT_EQ(Log(), c.heard);
  }
  EXPECT_FALSE(scenes.Behaviour("d")->IsActive());
}

// What the registration refuses: a behaviour that reads events without listing its receivers.
struct HearsUnlisted : PtdComponentActive {
  // Overrides the receiving side without ListReceivers, whereas Rec overrides both and adds its
  // own receivers to the list.
  bool OnReceiveEvent(const BaseSenderEv&, EventScope) override { return true; }
};
// Evaluated while compiling, so a change to the trait that breaks these expectations stops the
// build instead of failing a test.
static_assert(!ListsWhatItHears<HearsUnlisted>());
static_assert(ListsWhatItHears<PretendTest::Rec>());
static_assert(ListsWhatItHears<PtdObject>());

TEST_F(GameControllerTest, EventsThatFeedEachOtherAreCutOff) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  PretendTest::Rec* pear = scenes.Behaviour("pear");
  int heard = 0;
  // Runs inside the delivery of the event it answers, so each answer nests one level deeper in the
  // same call stack.
  pear->onHear = [&](const BaseSenderEv& ev) {
    // The count goes up before the nested send, so the last delivery is counted even though its
    // own answer is cut off.
    if (ev.m_eventId == "ping") ++heard, pear->BroadcastEvent(BaseSenderEv("pear", "ping"));
  };
  LogCapture log;
  pear->BroadcastEvent(BaseSenderEv("pear", "ping"));
  // Only pear answers, so there is one counted delivery per level and the count equals the depth
  // limit exactly. The cut-off logs a single error, not one for each level that unwinds.
  EXPECT_EQ(heard, PtdGameController::MaxEventDepth);
  EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
  // Delivery goes on normally afterwards.
  Log().clear();
  pear->onHear = nullptr;
  pear->BroadcastEvent(BaseSenderEv("pear", "pong"));
  // One line for each behaviour of the registered objects: cart.a, cart.b, apple, pear and shelf.
  EXPECT_EQ(Log().size(), 5u);
}

TEST_F(GameControllerTest, AnEventThatBranchesIsCutOffByItsTotalWork) {
  // Two behaviours of one object that each answer "ping" with "ping": every level doubles, so
  // the depth limit alone would leave about 2^64 deliveries and as many error lines.
  ASSERT_TRUE(scenes.Open("Aisle"));
  int heard = 0;
  for (const char* label : {"cart.a", "cart.b"}) {
    PretendTest::Rec* rec = scenes.Behaviour(label);
    // rec is captured by value because the loop variable ends with each pass, while heard is
    // shared by both handlers.
    rec->onHear = [&heard, rec](const BaseSenderEv& ev) {
      if (ev.m_eventId != "ping") return;
      ++heard;
      rec->BroadcastEvent(BaseSenderEv("cart", "ping"));
    };
  }
  LogCapture log;
  scenes.Behaviour("cart.a")->BroadcastEvent(BaseSenderEv("cart", "ping"));
  // An upper bound and not an exact figure, since heard counts just the two answering behaviours
  // while each "ping" goes to the other objects too.
  EXPECT_LE(heard, PtdGameController::MaxCascadeDeliveries);
  // A single chain would stop at the depth limit. Going past it shows that the cascade did branch
  // and that the total budget ended it.
  EXPECT_GT(heard, PtdGameController::MaxEventDepth);
  // One error for the whole cascade, however many branches were still open.
  EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
  // The next send has its own budget, and the frame goes on.
  for (const char* label : {"cart.a", "cart.b"}) scenes.Behaviour(label)->onHear = nullptr;
  Log().clear();
  scenes.Behaviour("pear")->BroadcastEvent(BaseSenderEv("pear", "pong"));
  EXPECT_EQ(Log().size(), 5u);
  scenes.world.Frames(1);
}

// Sends its event while it is being set up.
class Herald : public PtdComponentActive {
 public:
  // The base class receives the controller first and the event goes out after that, still within
  // this object's turn in the set-up.
  void InitComponent(Halvane::Core::ISceneStarter* starter, IGameController* controller) override {
    PtdComponentActive::InitComponent(starter, controller);
    BroadcastEvent(m_ev);
  }
  // Lets the scene JSON below supply the event to send.
  void Reflect(Platform::FieldVisitor& v) override {
    PtdComponentActive::Reflect(v);
    v("m_ev", m_ev);
  }
  BaseSenderEv m_ev;
};

TEST(GameControllerSetUpTest, AnEventSentDuringTheSetUpReachesTheObjectsSetUpBefore) {
  PretendScenes scenes({"Aisle"});
  // The type has to be registered before Open, since the scene refers to it by name.
  scenes.world.Registry().Register<Herald>("Herald");
  // The order of the three nodes is what is tested. Late has no receivers and would take any
  // event, so its silence can only come from being set up after Herald.
  scenes.WriteScene("Aisle", "aisle", R"(
    {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear",
       "m_receivers": [{"m_type": 1, "m_eventId": "hello", "m_senderId": "herald"}]}]},
    {"name": "Herald", "components": [{"type": "PtdObject"},
       {"type": "Herald", "m_ev": {"m_senderId": "herald", "m_eventId": "hello"}}]},
    {"name": "Late", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "late"}]})");
  ASSERT_TRUE(scenes.Open("Aisle"));
  // Counts one line instead of comparing the log, which also holds the set-up lines. Exactly one
  // means that the event is not delivered again once the set-up is complete.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "ear hears hello global"), 1);
  // An object set up after the sender was not listening yet.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "late hears hello global"), 0);
}

TEST_F(GameControllerTest, ActivationIsSavedAndRestoredThroughToScene) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  // Used only until the scene changes; after reopening, the behaviour is looked up again.
  PretendTest::Rec* apple = scenes.Behaviour("apple");
  // The first matching activation entry applies.
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "off"));
  // Apple has two entries for "off", first with flag false and then with true. Had the second one
  // applied too, apple would be active again.
  EXPECT_FALSE(apple->IsActive());
  Log().clear();
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "bite"));
  // With no receivers of its own, an active apple would have logged this event.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "apple hears bite global"), 0);
  std::string saved;
  // The key is "active" followed by the behaviour's number within its object, 0 for apple. The
  // value is in the object's data as soon as the switch happens, before anything is saved.
  EXPECT_TRUE(scenes.Object("Apple")->ObjectData->TryGetString("active0", saved));
  EXPECT_EQ(saved, "0");
  // Positions are saved as whole numbers cut towards zero: 12.9 becomes 12, not 13, and -3.7
  // becomes -3, not -4.
  scenes.Object("Apple")->RootTransform->SetAnchoredPosition({12.9f, -3.7f});

  // Leaving through the controller saves first; the new scene is loaded during the next frame.
  scenes.Controller()->ToScene("Other");
  scenes.world.Frames(1);
  EXPECT_NE(scenes.Find("Elsewhere"), nullptr);
  // An unreadable file becomes an empty string, so the searches below fail with a message.
  const std::string file =
      Platform::Files::ReadText(scenes.world.DataFolder() + "/ptddata.txt").value_or("");
  EXPECT_NE(
      file.find(
          R"({"id":"Apple","kv":[{"k":"active0","v":"0"},{"k":"x","v":"12"},{"k":"y","v":"-3"},{"k":"parent","v":"Cart"}]})"),
      std::string::npos)
      << file;
  // Registered saveables only, in registration order.
  EXPECT_LT(file.find(R"("id":"Cart")"), file.find(R"("id":"Apple")"));
  EXPECT_LT(file.find(R"("id":"Apple")"), file.find(R"("id":"Shelf")"));
  // Pear's object is not marked saveable.
  EXPECT_EQ(file.find(R"("id":"Pear")"), std::string::npos);

  ASSERT_TRUE(scenes.Open("Aisle"));
  EXPECT_FALSE(scenes.Behaviour("apple")->IsActive());
  // The fractions are gone after the round trip, so this is the saved position and neither the
  // authored (10, 20) nor the exact one set above.
  EXPECT_EQ(scenes.Object("Apple")->RootTransform->AnchoredPosition(),
            (Platform::Vec2{12.f, -3.f}));
  // Activation works while inactive.
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "on"));
  // Possible because Rec passes the event to its base class, which handles activation entries,
  // before it looks at IsActive.
  EXPECT_TRUE(scenes.Behaviour("apple")->IsActive());
  EXPECT_TRUE(scenes.Object("Apple")->ObjectData->TryGetString("active0", saved));
  EXPECT_EQ(saved, "1");
}

TEST_F(GameControllerTest, ASceneWithoutAnEngineRootRunsWithoutSaving) {
  LogCapture log;
  // Boot is where the engine, the persisters and the pretend system are created, so none of them
  // exist in this run.
  ASSERT_TRUE(scenes.world.Start("Aisle"));  // straight into the scene, no boot scene
  scenes.world.Frames(2);
  ASSERT_NE(scenes.Controller(), nullptr);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "ptd game controller Game runs without an engine root"));
  // Set-up and event delivery do not depend on the engine: the same four objects register and
  // "off" still reaches apple.
  EXPECT_EQ(scenes.Controller()->Objects().size(), 4u);
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "off"));
  EXPECT_FALSE(scenes.Behaviour("apple")->IsActive());
  // Both calls must get by without a persister. Saving leaves no file behind, and the scene change
  // still goes through.
  scenes.Controller()->Save();
  scenes.Controller()->ToScene("Other");
  scenes.world.Frames(1);
  EXPECT_NE(scenes.Find("Elsewhere"), nullptr);
  EXPECT_FALSE(Platform::Files::FileExists(scenes.world.DataFolder() + "/ptddata.txt"));
}

TEST_F(GameControllerTest, AnotherSceneLoadSavesNothing) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  scenes.Behaviour("shelf")->BroadcastEvent(BaseSenderEv("shelf", "off"));
  // Goes to the world directly and so bypasses the controller's ToScene, which is the call that
  // saves. Apple's switch-off is dropped and it comes back active, as authored.
  scenes.world.World().LoadScene("Other");
  scenes.world.Frames(1);
  ASSERT_TRUE(scenes.Open("Aisle"));
  EXPECT_TRUE(scenes.Behaviour("apple")->IsActive());
}

TEST_F(GameControllerTest, ARefusedSceneIsNotLeftNorSaved) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  // The engine instance comes from the boot scene, so this has to follow Open.
  auto* system = Halvane::Core::HalvaneEngine::Instance()->GetSystem<PtdSystem>();
  ASSERT_NE(system, nullptr);
  std::vector<std::string> asked;
  // A condition is given the id of the requested scene, and returning false refuses it. Recording
  // the ids also shows that it is asked once.
  system->OpenSceneConditions.push_back([&](const std::string& id) {
    asked.push_back(id);
    return false;
  });
  // Taken after Open, so the later comparison covers the refused change alone. If there is no file
  // yet, both reads give an empty string.
  const std::string before =
      Platform::Files::ReadText(scenes.world.DataFolder() + "/ptddata.txt").value_or("");
  scenes.Controller()->ToScene("Other");
  scenes.world.Frames(1);
  EXPECT_EQ(asked, (std::vector<std::string>{"Other"}));
  // Canvas belongs to Aisle, so finding it shows that the scene is still loaded.
  EXPECT_NE(scenes.Find("Canvas"), nullptr);
  EXPECT_EQ(Platform::Files::ReadText(scenes.world.DataFolder() + "/ptddata.txt").value_or(""),
            before);
}

TEST_F(GameControllerTest, TheSKeySaves) {
  ASSERT_TRUE(scenes.Open("Aisle"));
  scenes.Object("Shelf")->RootTransform->SetAnchoredPosition({77.f, 5.f});
  // The key press is queued and gets handled in the next frame, where the save happens.
  scenes.world.World().GetInput().QueueKeyDown(Platform::Key::S);
  scenes.world.Frames(1);
  const std::string file =
      Platform::Files::ReadText(scenes.world.DataFolder() + "/ptddata.txt").value_or("");
  // There is no active0 key because shelf was never switched, and the parent is empty because
  // Shelf stands at the top level.
  EXPECT_NE(
      file.find(
          R"({"id":"Shelf","kv":[{"k":"x","v":"77"},{"k":"y","v":"5"},{"k":"parent","v":""}]})"),
      std::string::npos)
      << file;
}

TEST_F(GameControllerTest, DamagedRecordsLoadTheAuthoredState) {
  // A parent that no longer exists, coordinates and flags that are not whole numbers.
  Platform::Files::CreateDirectory(scenes.world.DataFolder());
  // Written before Open, which starts the program. The record for Vanished fits no object in the
  // scene and must not disturb the others.
  Platform::Files::WriteText(
      scenes.world.DataFolder() + "/ptddata.txt",
      R"({"m_soundVolume":1.0,"m_sceneData":[{"m_sceneId":"AISLE","m_saveables":[
      {"id":"Apple","kv":[{"k":"parent","v":"Ghost"},{"k":"x","v":"12.5"},{"k":"y","v":"3"},{"k":"active0","v":"abc"}]},
      {"id":"Shelf","kv":[{"k":"x","v":"1e9999"},{"k":"y","v":"4"},{"k":"parent","v":""}]},
      {"id":"Vanished","kv":[{"k":"x","v":"1"}]}]}],
      "m_records":{"id":"rec","kv":[]},"m_processedRecords":{"id":"processed_rec","kv":[]}})");
  ASSERT_TRUE(scenes.Open("Aisle"));
  PtdObject* apple = scenes.Object("Apple");
  // "Ghost" names no object, so Apple stays with the parent it has in the scene.
  EXPECT_EQ(apple->Parent, scenes.Object("Cart"));
  // x and y count as a pair: "12.5" is not whole, so the valid y of 3 is dropped as well and the
  // result is (10, 20), not (10, 3).
  EXPECT_EQ(apple->RootTransform->AnchoredPosition(), (Platform::Vec2{10.f, 20.f}));
  // "abc" is no usable flag, so apple keeps its authored active state.
  EXPECT_TRUE(scenes.Behaviour("apple")->IsActive());
  // "1e9999" is refused in the same way and takes the valid y of 4 with it.
  EXPECT_EQ(scenes.Object("Shelf")->RootTransform->AnchoredPosition(),
            (Platform::Vec2{300.f, 0.f}));
  // The loaded record is the stored one: later state lands in the same record.
  EXPECT_EQ(apple->ObjectData->Count(), 4);
}
