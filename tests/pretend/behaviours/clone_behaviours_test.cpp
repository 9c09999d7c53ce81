/*
 * Checks four ways of making objects come and go: showing prepared copies, stacking them,
 * releasing them from a pool, and destroying and respawning them. Each test opens a scene of its
 * own objects plus a Remote, which both sends the triggering events and logs the global ones it
 * hears. Nodes are hidden and shown again rather than created on demand, so the tests look at
 * active flags, sprites, positions and scales. The order of release and return matters throughout,
 * as do the frame counts that let timed moves run.
 */
#include "pretend/behaviours/clone_behaviours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// Its receiver names neither a sender nor an event, so it logs global events whatever their ids.
// What the remote sends itself does not show up in the log, which therefore holds only the
// answers.
const char* kRemote = R"(
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote",
     "m_receivers": [{"m_type": 1, "m_compareEvType": 1, "m_compareSenderType": 1}]}]})";

class CloneTest : public ::testing::Test {
 protected:
  CloneTest() : scenes({"Shop", "Other"}) {
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
  }
  // The objects must be a non-empty list of JSON entries without a comma at the end, since the
  // remote is appended after one. Clearing the log last drops what opening the scene wrote.
  // ASSERT_TRUE leaves only this function, not the test that calls it.
  void Open(const std::string& objects) {
    scenes.WriteScene("Shop", "shop", objects + "," + kRemote);
    ASSERT_TRUE(scenes.Open("Shop"));
    Log().clear();
  }
  void Send(const char* sender, const char* id) {
    scenes.Behaviour("remote")->BroadcastEvent(BaseSenderEv(sender, id));
  }
  // Paths start below Canvas/Main, and an empty path stands for that root itself, which the parent
  // checks use.
  Platform::Node* Node(const std::string& path) { return scenes.Find("Canvas/Main/" + path); }
  std::string SpriteOf(const std::string& path) {
    const Platform::Sprite* sprite = Node(path)->GetComponent<Platform::Image>()->GetSprite();
    return sprite ? sprite->name : "none";
  }
  // Reads the node's own flag only; a hidden ancestor would not make this false.
  bool Shown(const std::string& path) { return Node(path)->ActiveSelf(); }
  HandlingScenes scenes;
};

// The maximum of 3 includes the reference itself, so two copies, Cookie1 and Cookie2, are made.
// They go under Area, while the reference stays where it is.
const char* kTray = R"(
  {"name": "Tray", "components": [{"type": "PtdObject"},
     {"type": "PtdCloneable", "m_reference": "Canvas/Main/Tray/Cookie", "m_cloneArea": "Canvas/Main/Tray/Area",
      "m_spriteFolders": ["fruit", "veg"], "m_maxCount": 3, "m_maxSize": 150,
      "m_cloneEvs": [{"m_type": 1, "m_senderId": "clone", "m_compareEvType": 1}],
      "m_undoEvs": [{"m_type": 1, "m_senderId": "undo", "m_compareEvType": 1}],
      "m_hasClonedEv": true, "m_clonedEv": {"m_senderId": "tray", "m_eventId": "cloned"},
      "m_hasUndoneEv": true, "m_undoneEv": {"m_senderId": "tray", "m_eventId": "undone"}}],
   "children": [
     {"name": "Cookie", "rect": {"anchoredPosition": [5, 5], "sizeDelta": [20, 20]}, "components": [{"type": "Image"}]},
     {"name": "Area", "rect": {"anchoredPosition": [300, 0]}}]})";

}  // namespace

TEST_F(CloneTest, CopiesShowLastMadeFirstAndUndoHidesTheLastShown) {
  Platform::LogCapture logs;
  Open(kTray);
  EXPECT_TRUE(
      logs.Contains(Platform::LogLevel::Error,
                    "Canvas/Main/Tray finds the sprite \"apple\" twice; the first is kept"));
  ASSERT_NE(Node("Tray/Area/Cookie1"), nullptr);
  ASSERT_NE(Node("Tray/Area/Cookie2"), nullptr);
  // The anchored position is taken over from the reference as it stands, although the copy has a
  // different parent.
  EXPECT_EQ(Node("Tray/Area/Cookie2")->Rect().AnchoredPosition(), (Vec2{5.f, 5.f}));
  for (const char* copy : {"Tray/Cookie", "Tray/Area/Cookie1", "Tray/Area/Cookie2"})
    EXPECT_FALSE(Shown(copy));

  Send("clone", "apple");
  EXPECT_TRUE(Shown("Tray/Area/Cookie2"));
  EXPECT_EQ(SpriteOf("Tray/Area/Cookie2"), "apple");
  // The longer side is brought to the maximum of 150: a factor of 1.5 for 100 × 60 here, and of
  // 0.5 for 40 × 300 below.
  EXPECT_EQ(Node("Tray/Area/Cookie2")->Rect().RectSize(), (Vec2{150.f, 90.f}));  // 100 × 60 grown
  Send("clone", "pear");
  EXPECT_EQ(SpriteOf("Tray/Area/Cookie1"), "pear");
  EXPECT_EQ(Node("Tray/Area/Cookie1")->Rect().RectSize(), (Vec2{20.f, 150.f}));  // 40 × 300 shrunk
  // Hides Cookie1, the copy shown last, and puts it first in line for the next clone event.
  Send("undo", "it");
  EXPECT_FALSE(Shown("Tray/Area/Cookie1"));
  EXPECT_TRUE(Shown("Tray/Area/Cookie2"));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"remote hears cloned global", "remote hears cloned global",
                                      "remote hears undone global"}));

  Send("clone", "nothing");  // the copy hidden last comes back, with no sprite of that name
  // An unknown name still uses up a copy and clears the "pear" it showed before. The stack cloner
  // below differs: it ignores such a name.
  EXPECT_EQ(SpriteOf("Tray/Area/Cookie1"), "none");
  Send("clone", "leek");
  EXPECT_TRUE(Shown("Tray/Cookie"));  // the reference is the last copy
  Log().clear();
  auto* cloneable = scenes.Object("Tray")->ComponentSystem->GetComponent<PtdCloneable>();
  // All three are out by now. The event still counts as handled, but no copy changes and no
  // "cloned" is sent.
  EXPECT_TRUE(cloneable->OnReceiveEvent(BaseSenderEv("clone", "apple"), EventScope::Global));
  EXPECT_TRUE(Log().empty());
  // The result is false although the undo does its work, as the next check shows, so it cannot be
  // read as success or failure.
  EXPECT_FALSE(cloneable->OnReceiveEvent(BaseSenderEv("undo", "it"), EventScope::Global));
  EXPECT_FALSE(Shown("Tray/Cookie"));
}

TEST_F(CloneTest, ATapUnstacksTheBottomCopyAndTheRestSlideDown) {
  // The Image and the cloner sit on Stack, a plain child of the object Plate, so it is Stack's
  // area that takes the tap. Scoop counts as one of the 3 items.
  Open(R"(
  {"name": "Plate", "components": [{"type": "PtdObject"}], "children": [
    {"name": "Stack", "rect": {"anchoredPosition": [0, -200], "sizeDelta": [300, 600]},
     "components": [{"type": "Image"},
       {"type": "PtdStackCloner", "m_creamRef": "Canvas/Main/Plate/Stack/Box/Scoop",
        "m_creamContainer": "Canvas/Main/Plate/Stack/Box", "m_maxItem": 3, "m_spriteFolder": "fruit",
        "m_cloneEvs": [{"m_type": 1, "m_senderId": "scoop", "m_compareEvType": 1}]}],
     "children": [{"name": "Box", "children": [{"name": "Scoop", "components": [{"type": "Image"}]}]}]}]})");
  Send("scoop", "apple");
  Send("scoop", "pear");
  Send("scoop", "meat");  // no such sprite: nothing stacked
  Send("scoop", "apple");
  // Fifteen frames are 0.25 s, enough for the 0.2 s slides to settle.
  scenes.world.Frames(15);
  auto y = [&](const char* path) {
    return Node(std::string("Plate/Stack/Box/") + path)->Rect().AnchoredPosition().y;
  };
  // Bottom up: 60 high, then 200 (the pear limited to 200), each step less the spacing of 10.
  EXPECT_FLOAT_EQ(y("Scoop2"), 0.f);
  // The 60 of the apple below less 10 gives 50; the pear's 200 less 10 on top of that gives 240
  // for the third.
  EXPECT_FLOAT_EQ(y("Scoop1"), 50.f);
  EXPECT_FLOAT_EQ(y("Scoop"), 240.f);

  // Aims at the centre of Stack. The copy that leaves is the bottom one, which was stacked first,
  // and it is hidden at once without a slide.
  scenes.Tap({0.f, -200.f});
  EXPECT_FALSE(Shown("Plate/Stack/Box/Scoop2"));
  scenes.world.Frames(5);  // with the tap's own frame 0.1 s: half way
  EXPECT_NEAR(y("Scoop1"), 25.f, 0.5f);
  scenes.world.Frames(10);
  EXPECT_FLOAT_EQ(y("Scoop1"), 0.f);
  // The pear is now at the bottom, so the copy above it rests at 200 - 10 = 190.
  EXPECT_FLOAT_EQ(y("Scoop"), 190.f);
  // The unstacked copy is the next to be stacked.
  Send("scoop", "pear");
  EXPECT_TRUE(Shown("Plate/Stack/Box/Scoop2"));
  EXPECT_EQ(SpriteOf("Plate/Stack/Box/Scoop2"), "pear");
}

namespace {

// Each item has its own release event, so the log shows which fish came out and in what order.
// Only the pool is saveable; the fish themselves are not.
const char* kPond = R"(
  {"name": "Pool", "components": [{"type": "PtdObject", "m_isSaveable": true},
     {"type": "PtdPoolable", "m_poolEvs": [{"m_type": 1, "m_senderId": "remote", "m_eventId": "more"}],
      "m_items": [{"m_item": "Canvas/Main/Fish1", "m_onReleaseEv": {"m_senderId": "pool", "m_eventId": "out1"}},
                  {"m_item": "Canvas/Main/Fish2", "m_onReleaseEv": {"m_senderId": "pool", "m_eventId": "out2"}},
                  {"m_item": "Canvas/Main/Fish3", "m_onReleaseEv": {"m_senderId": "pool", "m_eventId": "out3"}}],
      "m_hasRetainEv": true, "m_retainEv": {"m_senderId": "pool", "m_eventId": "back"},
      "m_hasRunOutEv": true, "m_runOutEv": {"m_senderId": "pool", "m_eventId": "empty"}}]},
  {"name": "Fish1", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [80, 80]}, "components": [{"type": "PtdObject"}]},
  {"name": "Fish2", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [80, 80]}, "components": [{"type": "PtdObject"}]},
  {"name": "Fish3", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [80, 80]}, "components": [{"type": "PtdObject"}]})";

}  // namespace

TEST_F(CloneTest, APoolReleasesInOrderAndAReloadShowsTheSameItemsQuietly) {
  Open(kPond);
  // The pool hides its items on opening, though the scene text leaves them active.
  EXPECT_FALSE(Shown("Fish1"));
  Send("remote", "more");
  Send("remote", "more");
  EXPECT_TRUE(Shown("Fish1"));
  EXPECT_TRUE(Shown("Fish2"));
  EXPECT_FALSE(Shown("Fish3"));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"remote hears out1 global", "remote hears out2 global"}));
  // The saved entry is a list of node names in the order of release, and the reload below rebuilds
  // the visible fish from it.
  EXPECT_EQ(scenes.Object("Pool")->ObjectData->GetStrings("pool_release0"),
            (std::vector<std::string>{"Fish1", "Fish2"}));

  Log().clear();
  scenes.Reload("Shop", "Other");
  EXPECT_TRUE(Shown("Fish1"));
  EXPECT_TRUE(Shown("Fish2"));
  EXPECT_FALSE(Shown("Fish3"));
  // Opening may log other lines, so only those with " hears " are ruled out: showing the items
  // again must not repeat their release events.
  for (const std::string& line : Log()) EXPECT_EQ(line.find(" hears "), std::string::npos) << line;

  // With everything out, a pool event releases nothing and saves nothing.
  Send("remote", "more");
  Log().clear();
  // The fourth request finds nothing left and is met with silence, without even the run-out event;
  // what the third one logged was cleared just above.
  Send("remote", "more");
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(scenes.Object("Pool")->ObjectData->GetStrings("pool_release0").size(), 3u);
}

TEST_F(CloneTest, ADestroyedItemGoesBackHiddenToItsPlace) {
  Open(kPond);
  Send("remote", "more");
  PtdObject* fish = scenes.Object("Fish1");
  // Changes parent, position and scale by hand, the state a destroyer may leave an object in, so
  // that each has to be put back by the pool.
  fish->RootTransform->GetNode()->SetParent(Node("Fish2"), true);
  fish->RootTransform->SetAnchoredPosition({90.f, 90.f});
  fish->RootTransform->SetLocalScale({0.f, 0.f, 0.f});
  fish->IsDestroyed = true;
  Log().clear();
  // The pool looks for the flag as frames run, so setting IsDestroyed does nothing until one has
  // passed.
  scenes.world.Frames(1);
  EXPECT_FALSE(fish->IsDestroyed);
  EXPECT_EQ(fish->GetNode()->Parent(), Node(""));
  EXPECT_EQ(fish->RootTransform->AnchoredPosition(), (Vec2{-300.f, 0.f}));
  EXPECT_EQ(fish->RootTransform->LocalScale().x, 1.f);
  EXPECT_FALSE(Shown("Fish1"));
  // The name must leave the saved list too, or a reload would show the fish again.
  EXPECT_TRUE(scenes.Object("Pool")->ObjectData->GetStrings("pool_release0").empty());
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears back global"}));
  // It is the first to be released again.
  Send("remote", "more");
  EXPECT_TRUE(Shown("Fish1"));
}

TEST_F(CloneTest, AnEmptyPoolReportsThatItRanOut) {
  // With no items listed, the very first request already finds nothing and sends the run-out
  // event.
  Open(R"({"name": "Pool", "components": [{"type": "PtdObject"},
     {"type": "PtdPoolable", "m_poolEvs": [{"m_type": 1, "m_senderId": "remote", "m_eventId": "more"}],
      "m_hasRunOutEv": true, "m_runOutEv": {"m_senderId": "pool", "m_eventId": "empty"}}]})");
  Send("remote", "more");
  EXPECT_EQ(Log(), (std::vector<std::string>{"remote hears empty global"}));
}

namespace {

// The bin's collider turns a "body" over its "mouth" into the event "eat", which its own destroyer
// listens for; the crate brings the body and the respawning. The two objects do not name each
// other, only the collider ids.
const char* kYard = R"(
  {"name": "Bin", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "mouth", "m_area": "Canvas/Main/Bin"}],
      "m_collisionTriggers": [{"m_colliderId": "body", "m_otherColliderId": "mouth",
                               "m_senderEv": {"m_senderId": "bin", "m_eventId": "eat"}}]},
     {"type": "PtdDestroyer", "m_destroyEvs": [{"m_type": 0, "m_eventId": "eat", "m_anchorFromCenter": [0, 0.25],
        "m_onDestroyedEv": {"m_senderId": "bin", "m_eventId": "gone"}}]}]},
  {"name": "Crate", "rect": {"anchoredPosition": [-400, 0], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "PtdCollider", "m_colliders": [{"m_id": "body", "m_area": "Canvas/Main/Crate"}]},
     {"type": "PtdRespawnable", "m_respawnTime": 0.9}]})";

}  // namespace

TEST_F(CloneTest, ADroppedCrateIsSwallowedThenRespawnsWithABounce) {
  Open(kYard);
  PtdObject* crate = scenes.Object("Crate");
  // Lets go at (380, 20), a little off the bin's centre but well inside its 200 × 200 area.
  scenes.Drag({-400.f, 0.f}, {380.f, 20.f});
  scenes.world.Frames(1);  // the collision search finds the bin
  EXPECT_TRUE(crate->IsInAction);
  EXPECT_EQ(crate->GetNode()->Parent(), Node("Bin"));
  // Twenty frames are 0.333 s. The "gone" event and the return home both come once the 0.3 s
  // swallowing has ended.
  scenes.world.Frames(20);  // past 0.3 s
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"remote hears eat global", "remote hears gone global"}));

  // Put back at once, invisible through its scale, below its siblings.
  EXPECT_EQ(crate->GetNode()->Parent(), Node(""));
  EXPECT_EQ(crate->GetNode()->SiblingIndex(), 0u);
  EXPECT_EQ(crate->RootTransform->AnchoredPosition(), (Vec2{-400.f, 0.f}));
  // The flag stays set through the wait and the bounce, and clears only when the crate is back at
  // full scale.
  EXPECT_TRUE(crate->IsDestroyed);
  scenes.world.Frames(50);  // well inside the 0.9 s wait
  EXPECT_EQ(crate->RootTransform->LocalScale().x, 0.f);
  // The 0.9 s wait is 54 frames, so 60 since the last check but one are past it, while the bounce
  // still has frames to go.
  scenes.world.Frames(10);  // into the 0.3 s bounce
  EXPECT_GT(crate->RootTransform->LocalScale().x, 0.f);
  EXPECT_TRUE(crate->IsDestroyed);
  scenes.world.Frames(20);
  EXPECT_EQ(crate->RootTransform->LocalScale().x, 1.f);
  EXPECT_FALSE(crate->IsDestroyed);
}

TEST_F(CloneTest, ACrateLeftBehindWhileSwallowedComesBackWhereItRespawns) {
  // Frames after the bin is hit: still flying in and shrinking; then put back and waiting,
  // invisible, for its pop-in.
  for (const int frames : {2, 30}) {
    SCOPED_TRACE(frames);
    Open(kYard);
    scenes.Drag(scenes.Pos("Crate"), {380.f, 20.f});
    // Two frames leave the crate in flight. Thirty are 0.5 s: after the 0.3 s of swallowing but
    // within the 0.9 s of waiting.
    scenes.world.Frames(frames);
    // Either flag will do, as the first round is still being destroyed and the second already is;
    // without this check the reload could test an untouched crate.
    ASSERT_TRUE(scenes.Object("Crate")->IsBeingDestroyed || scenes.Object("Crate")->IsDestroyed);
    scenes.Reload("Shop", "Other");

    PtdObject* crate = scenes.Object("Crate");
    std::string saved;
    // The saved place must be the crate's home and not the bin's mouth, where it was when the
    // scene was left in the first round.
    ASSERT_TRUE(crate->ObjectData->TryGetString("x", saved));
    EXPECT_EQ(saved, "-400");
    ASSERT_TRUE(crate->ObjectData->TryGetString("y", saved));
    EXPECT_EQ(saved, "0");
    // Two frames are far too few for the wait and the bounce, so a reloaded crate is there at once
    // and does not respawn again.
    scenes.world.Frames(2);
    EXPECT_FALSE(crate->IsDestroyed);
    EXPECT_EQ(crate->GetNode()->Parent(), Node(""));
    EXPECT_EQ(crate->RootTransform->AnchoredPosition(), (Vec2{-400.f, 0.f}));
    EXPECT_EQ(crate->RootTransform->LocalScale().x, 1.f);
  }
}

TEST_F(CloneTest, ADestroyEventThatIsNoCollisionIsIgnored) {
  Open(kYard);
  auto* destroyer = scenes.Object("Bin")->ComponentSystem->GetComponent<PtdDestroyer>();
  // Sender, id and scope fit the destroy entry, but there is no collision to say which object to
  // destroy, so the event is refused.
  EXPECT_FALSE(destroyer->OnReceiveEvent(BaseSenderEv("bin", "eat"), EventScope::Internal));
  // Half a second would be enough for a swallowing to finish, had one begun.
  scenes.world.Frames(30);
  EXPECT_FALSE(scenes.Object("Crate")->IsDestroyed);
  EXPECT_EQ(scenes.Object("Crate")->GetNode()->Parent(), Node(""));
}
