/*
 * Drives the tween components as a game would: they are attached to nodes, configured through
 * their fields and then advanced in quarter-second steps. The chainer tests put definitions on a
 * node tree, let a world frame start the chainer script and look at where the nodes end up. The
 * sprite animation tests use no world and call Setup, Play and UpdateTween themselves, so they can
 * check single updates. The remaining tests cover broken definitions and their log messages,
 * creation from JSON, cloning, and a scene loaded from disk. Wherever something is played, its
 * fields are filled before the first frame or before Setup.
 */
#include "tween/tween_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/clone.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"
#include "tween/tween_types.h"

namespace Halvane::Tween {
namespace {

using Platform::LogLevel;
using Platform::Node;
using Platform::Vec2;

// A quarter is exact in binary floating point, so adding it up gives no rounding error: a 0.5 s
// tween spans exactly two steps and a 1 s tween four. The update counts and the exact position
// comparisons below depend on this.
constexpr float kFrame = 0.25f;

// Builds a one-segment linear move of the node's layout rectangle. The node holds the component
// and the returned pointer is only borrowed, so callers use it while the node lives, for instance
// to set another target before the first frame.
TweenMove* AddMove(Node* node, const std::string& id, Vec2 to, float duration) {
  auto* move = node->AddComponent<TweenMove>();
  move->m_tweenData.m_id = id;
  move->m_type = TargetType::LayoutRect;
  move->m_moveData = {MoveData(to, TweenData(TweenType::To, Easing::Linear, duration, 0.f))};
  return move;
}

// The ids are assigned after the component is already attached, so the tests rely on the script
// reading the list no earlier than the first frame.
TweenChainer* AddChainer(Node* node, std::vector<std::string> playOnAwake) {
  auto* chainer = node->AddComponent<TweenChainer>();
  chainer->m_playOnAwake = std::move(playOnAwake);
  return chainer;
}

void RunFrames(Platform::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Frame(kFrame);
}

// The ids differ in case and one node is inactive, yet three tweens are expected under "show".
// Matching therefore ignores case, and the search goes down through inactive nodes as well.
TEST(TweenChainerScript, PlaysItsStartIdsOnTheNodeAndEveryDescendantTogether) {
  Platform::World world;
  Node* root = world.CreateRoot("menu");
  Node* child = root->CreateChild("child");
  Node* hidden = child->CreateChild("hidden");
  hidden->SetActive(false);
  AddMove(root, "show", {10.f, 0.f}, 0.5f);
  AddMove(child, "SHOW", {20.f, 0.f}, 1.f);
  AddMove(hidden, "show", {30.f, 0.f}, 0.5f);
  // Has an id outside the start list, so it must be left alone until it is played by name further
  // down.
  AddMove(child, "idle", {99.f, 0.f}, 0.5f);
  TweenChainer* script = AddChainer(root, {"show"});

  // The script creates its chainer and starts the listed ids during this first frame, so
  // GetChainer is read after it and checked before it is used.
  world.Frame(kFrame);
  CTweenChainer* chainer = script->GetChainer();
  ASSERT_NE(chainer, nullptr);
  EXPECT_EQ(chainer->GetExistingTweens("show").size(), 3u);
  EXPECT_TRUE(chainer->IsTweenPlaying("show"));
  EXPECT_FALSE(chainer->IsTweenPlaying("idle"));

  // Eight frames make 2 s, past the longest tween of 1 s, so nothing may still be playing and the
  // positions are final.
  RunFrames(world, 8);
  EXPECT_FALSE(chainer->IsPlaying());
  EXPECT_EQ(root->Rect().AnchoredPosition(), Vec2(10.f, 0.f));
  EXPECT_EQ(child->Rect().AnchoredPosition(), Vec2(20.f, 0.f));
  EXPECT_EQ(hidden->Rect().AnchoredPosition(), Vec2(30.f, 0.f));

  // The editor's buttons: play one id, then replay the start ids after moving away.
  script->Play("idle");
  RunFrames(world, 6);
  EXPECT_EQ(child->Rect().AnchoredPosition(), Vec2(99.f, 0.f));
  // The root already stands on its target from the first run. Without moving it away, the last
  // check would pass even if Replay did nothing.
  root->Rect().SetAnchoredPosition({0.f, 0.f});
  script->Replay();
  RunFrames(world, 6);
  EXPECT_EQ(root->Rect().AnchoredPosition(), Vec2(10.f, 0.f));
}

// An empty start list is a valid setup: the chainer is still created, the move stays idle, and
// nothing is logged, in contrast to an id that matches no tween, which is reported.
TEST(TweenChainerScript, NoStartIdsPlaysNothing) {
  Platform::LogCapture log;
  Platform::World world;
  Node* root = world.CreateRoot("root");
  AddMove(root, "show", {10.f, 0.f}, 0.5f);
  TweenChainer* script = AddChainer(root, {});
  RunFrames(world, 4);
  EXPECT_FALSE(script->GetChainer()->IsPlaying());
  EXPECT_EQ(root->Rect().AnchoredPosition(), Vec2(0.f, 0.f));
  EXPECT_TRUE(log.Entries().empty());
}

// Finding a tween and moving a node are separate matters. The chainer finds the definition on the
// node that carries it, while the motion goes to m_otherTarget, here a second root outside the
// chainer's own tree. The carrying node must stay at the origin.
TEST(TweenMoveScript, OtherTargetMovesThatNodeWhileFoundOnItsOwn) {
  Platform::World world;
  Node* root = world.CreateRoot("root");
  Node* other = world.CreateRoot("other");
  TweenMove* move = AddMove(root, "move", {40.f, 40.f}, 0.5f);
  move->m_tweenData.m_otherTarget = other;
  TweenChainer* script = AddChainer(root, {"move"});
  RunFrames(world, 6);
  EXPECT_EQ(script->GetChainer()->GetExistingTween("move"), move);
  EXPECT_EQ(other->Rect().AnchoredPosition(), Vec2(40.f, 40.f));
  EXPECT_EQ(root->Rect().AnchoredPosition(), Vec2(0.f, 0.f));
}

// Three clips of 0.5 s on a free-standing node. With no world running frames, an update happens
// only when a test calls UpdateTween, which makes the result of each single step visible.
class SpriteAnimTest : public ::testing::Test {
 protected:
  SpriteAnimTest() {
    image = node.AddComponent<Platform::Image>();
    anim = node.AddComponent<TweenSpriteAnim>();
    anim->m_tweenData.m_id = "anim";
    // The clips store the address of each sprite, so the loop has to go by reference. A copy in
    // the loop variable would leave the clips pointing at an object that is gone after the
    // iteration.
    for (const Platform::Sprite& s : sprites) anim->m_clips.push_back({&s, 0.5f, 0.f});
  }
  // The sprite shown after each update, by name, until the animation ends or `frames` pass.
  std::vector<std::string> Shown(int frames) {
    std::vector<std::string> names;
    // The frame limit is tested first, so at most `frames` updates run and a later call continues
    // exactly where this one stopped. The update that ends the animation returns false and adds no
    // name, which makes the list shorter than `frames`.
    for (int i = 0; i < frames && anim->UpdateTween(kFrame); ++i)
      names.push_back(image->GetSprite() ? image->GetSprite()->name : "-");
    return names;
  }

  // Declared before the node so that the sprites are destroyed after the animation component that
  // points to them. The sizes serve the size limit test: one wide, one tall and one smaller than
  // the limit.
  const Platform::Sprite sprites[3] = {{"a", {200.f, 100.f}, "", nullptr},
                                       {"b", {50.f, 400.f}, "", nullptr},
                                       {"c", {10.f, 10.f}, "", nullptr}};
  Node node{"anim"};
  Platform::Image* image = nullptr;
  TweenSpriteAnim* anim = nullptr;
};

TEST_F(SpriteAnimTest, ShowsEachClipInTurnAndPositionsOnlyThoseWithAPosition) {
  // Two positions for three clips: the third has none of its own.
  anim->m_clipPositions = {{1.f, 1.f}, {2.f, 2.f}};
  anim->Setup();
  anim->Play();
  std::vector<Vec2> positions;
  std::vector<std::string> names;
  // Ends only because the animation plays a finite number of passes; the update that returns false
  // is the twelfth and is not recorded, which leaves eleven entries.
  while (anim->UpdateTween(kFrame)) {
    names.push_back(image->GetSprite()->name);
    positions.push_back(node.Rect().AnchoredPosition());
  }
  // Each clip: one update leaving its delay, two interpolating, and one ending it, which already
  // shows the next clip.
  EXPECT_EQ(names,
            (std::vector<std::string>{"a", "a", "a", "b", "b", "b", "b", "c", "c", "c", "c"}));
  EXPECT_EQ(positions[0], Vec2(1.f, 1.f));
  // Index 3 is the fourth update, the one that ends the first clip. It already applies the second
  // clip's position along with its sprite.
  EXPECT_EQ(positions[3], Vec2(2.f, 2.f));
  EXPECT_EQ(positions.back(), Vec2(2.f, 2.f)) << "the third frame keeps the second's position";
  EXPECT_EQ(image->GetSprite()->name, "c");
}

// The sprite is scaled by limit / larger side when that side exceeds the limit, keeping its
// proportions. 200 x 100 is scaled by 0.5 to 100 x 50, 50 x 400 by 0.25 to 12.5 x 100, and 10 x 10
// is not enlarged.
TEST_F(SpriteAnimTest, MaxSizeLimitsTheLargerSideOfTheNativeSize) {
  anim->m_clips[0].m_maxSize = 100.f;
  anim->m_clips[1].m_maxSize = 100.f;
  anim->m_clips[2].m_maxSize = 100.f;
  anim->Setup();
  anim->Play();
  anim->UpdateTween(kFrame);
  EXPECT_EQ(node.Rect().RectSize(), Vec2(100.f, 50.f));
  // Called for its updates, not its result: one update has run, and three more reach the fourth,
  // which switches to the second clip. The four updates after that reach the third clip in the
  // same way.
  Shown(3);
  EXPECT_EQ(node.Rect().RectSize(), Vec2(12.5f, 100.f));
  Shown(4);
  EXPECT_EQ(node.Rect().RectSize(), Vec2(10.f, 10.f)) << "a small sprite keeps its size";
}

TEST_F(SpriteAnimTest, EndlessRestartCyclesUntilStopped) {
  // A loop count of -1 repeats without end, so this test must bound its updates itself; a loop
  // running until UpdateTween returns false would hang.
  anim->m_loopData = LoopData(-1, Loop::Restart);
  anim->Setup();
  anim->Play();
  const std::vector<std::string> shown = Shown(40);
  // Has to stop the test on failure, since the fixed indices below would otherwise read past the
  // end of a shorter list.
  ASSERT_EQ(shown.size(), 40u);
  EXPECT_TRUE(anim->IsPlaying());
  // A pass takes 12 updates; the one that ends it already shows the first clip again.
  EXPECT_EQ(shown[10], "c");
  EXPECT_EQ(shown[11], "a");
  EXPECT_EQ(shown[15], "b");
  EXPECT_EQ(shown[19], "c");
  EXPECT_EQ(shown[23], "a");
  anim->Stop();
  EXPECT_FALSE(anim->UpdateTween(kFrame));
}

// Three definitions that cannot be played share the id "show" with one good move. The good one
// must still arrive, and each broken one gives a single error although the id is started, replayed
// and then registered with a second chainer. What has been reported therefore cannot be remembered
// per chainer.
TEST(TweenScripts, BrokenDefinitionsAreLoggedOnceWithTheirPathAndNeverStallTheChainer) {
  Platform::LogCapture log;
  Platform::World world;
  Node* root = world.CreateRoot("shop");
  Node* sign = root->CreateChild("sign");
  auto* empty = sign->AddComponent<TweenFade>();
  empty->m_tweenData.m_id = "show";
  empty->m_type = TargetType::Image;
  // Gives the fade a component to work on, so that its missing segments are the one thing wrong
  // with it. It also shows that an Image on the node does not help the number tween, which needs a
  // label.
  sign->AddComponent<Platform::Image>();
  auto* wrongType = sign->AddComponent<TweenNumber>();  // a number needs a text label
  wrongType->m_tweenData.m_id = "show";
  wrongType->m_type = TargetType::Image;
  auto* anim = sign->AddComponent<TweenSpriteAnim>();  // no clips
  anim->m_tweenData.m_id = "show";
  AddMove(root, "show", {5.f, 5.f}, 0.5f);
  // "nothing" matches no tween. It is logged as information and not as an error, and one entry is
  // expected even though Replay asks for it a second time.
  TweenChainer* script = AddChainer(root, {"show", "nothing"});

  RunFrames(world, 4);
  script->Replay();
  RunFrames(world, 4);
  EXPECT_FALSE(script->GetChainer()->IsPlaying());
  EXPECT_EQ(root->Rect().AnchoredPosition(), Vec2(5.f, 5.f));

  // Registered again elsewhere: rebuilt, and still reported only once.
  CTweenChainer other;
  other.Add(root, true);
  int done = 0;
  ASSERT_TRUE(other.PlayExistingTween("show", [&done] { ++done; }));
  // Update returns false once nothing is left to play. A broken tween that kept its group waiting
  // would make this loop run forever instead of failing a check.
  while (other.Update(kFrame)) {
  }
  // The callback belongs to the id as a whole: four definitions share "show", yet it runs a single
  // time.
  EXPECT_EQ(done, 1);

  EXPECT_EQ(log.CountAt(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "fade tween \"show\" on shop/sign has no segments; the tween is ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "number tween \"show\" on shop/sign: target type Image (0) cannot serve "
                           "it on this node; the tween is ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "sprite animation tween \"show\" on shop/sign has no segments; the "
                           "tween is ignored"));
  EXPECT_EQ(log.CountAt(LogLevel::Info), 1u);
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "no tween \"nothing\" on shop to play; nothing is started"));
}

// Follows one fade definition from the registry through JSON into a cloned node. The type names
// are the strings scene files use, so renaming one breaks existing content.
TEST(TweenScripts, SceneDataCreatesThemByTypeNameAndFillsEveryField) {
  Platform::TypeRegistry registry;
  RegisterTweenTypes(registry);
  for (const char* name : {"TweenMove", "TweenScale", "TweenRotation", "TweenFade", "TweenColor",
                           "TweenNumber", "TweenSpriteAnim", "TweenChainer"})
    EXPECT_NE(registry.Create(name), nullptr) << name;
  auto fade = registry.Create("TweenFade");
  // Borrowed from `fade`. It stays usable after the component is moved into the source node below,
  // because only the ownership changes hands and the object remains the same.
  auto* definition = dynamic_cast<TweenFade*>(fade.get());
  ASSERT_NE(definition, nullptr);

  // Enumerations are stored as plain numbers, so their order is part of the file format: here 1 is
  // GroupAlpha for the target, By for the tween type and Yoyo for the loop, and 2 is OutQuad for
  // the easing. The duration has a different minimum and maximum so that swapping them would be
  // noticed.
  ASSERT_TRUE(Platform::FromJsonText(R"({
      "m_tweenData": {"m_id": "tw_show"},
      "m_type": 1,
      "m_fadeData": [{"m_alpha": 1, "m_tween": {"m_tweenType": 1, "m_easeType": 2,
          "m_timeData": {"m_duration": {"m_min": 0.5, "m_max": 0.75},
                         "m_delay": {"m_min": 0.25, "m_max": 0.25}}}}],
      "m_loopData": {"m_loopCount": -1, "m_loopType": 1},
      "m_shouldFlipOnStart": true})",
                                     *definition));
  EXPECT_EQ(definition->TweenId(), "tw_show");
  EXPECT_EQ(definition->m_type, TargetType::GroupAlpha);
  ASSERT_EQ(definition->m_fadeData.size(), 1u);
  const FadeData& record = definition->m_fadeData[0];
  EXPECT_EQ(record.m_alpha, 1.f);
  EXPECT_EQ(record.m_tween.m_tweenType, TweenType::By);
  EXPECT_EQ(record.m_tween.m_easeType, Easing::OutQuad);
  // The time data is held through a pointer, so it is checked before the lines below read through
  // it.
  ASSERT_NE(record.m_tween.m_timeData, nullptr);
  EXPECT_EQ(record.m_tween.m_timeData->m_duration.m_max, 0.75f);
  EXPECT_EQ(record.m_tween.m_timeData->m_delay.m_min, 0.25f);
  EXPECT_EQ(definition->m_loopData.m_loopCount, -1);
  EXPECT_EQ(definition->m_loopData.m_loopType, Loop::Yoyo);
  EXPECT_TRUE(definition->m_shouldFlipOnStart);

  // A copy of the node carries every configured field, the other target re-pointed inside it.
  Node source("source");
  Node* inner = source.CreateChild("inner");
  auto* sourceFade = source.AddComponent(std::move(fade));
  // The target lies inside the tree being cloned, which is the case where the copy must refer to
  // its own "inner" and not to the source's.
  static_cast<TweenFade*>(sourceFade)->m_tweenData.m_otherTarget = inner;
  auto* sourceChainer = AddChainer(&source, {"tw_show", "idle"});
  sourceChainer->m_tweenerType = TweenerType::StepByStep;
  std::string error;
  std::unique_ptr<Node> copy = Platform::CloneTree(source, registry, &error);
  ASSERT_NE(copy, nullptr) << error;
  auto* copied = copy->GetComponent<TweenFade>();
  ASSERT_NE(copied, nullptr);
  // `definition` is the component now sitting in the source node, so this compares the copy with
  // its source field by field in text form. The other target is checked separately, by address.
  EXPECT_EQ(Platform::ToJsonText(*copied), Platform::ToJsonText(*definition));
  EXPECT_EQ(copied->m_tweenData.m_otherTarget, copy->Find("inner"));
  auto* copiedChainer = copy->GetComponent<TweenChainer>();
  ASSERT_NE(copiedChainer, nullptr);
  EXPECT_EQ(copiedChainer->m_playOnAwake, (std::vector<std::string>{"tw_show", "idle"}));
  EXPECT_EQ(copiedChainer->m_tweenerType, TweenerType::StepByStep);
}

// As content authors write them: a scene file with definitions, a reference to another node
// and sprites by name, loaded by the scene loader and played by the chainer script.
TEST(TweenScripts, PlayFromASceneFile) {
  TestSupport::TempFolder folder;
  // Creates the parent folders first, because opening a file for output does not create them. The
  // stream is a temporary that closes at the end of its statement, so the text is on disk before
  // anything loads it.
  const auto write = [&folder](const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder.File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  };
  write("build.json", R"({"scenes": ["S"]})");
  write("sprites.json", R"({"fruits/apple": {"source": "emoji:apple", "size": [1, 1]},
                            "fruits/pear": {"source": "emoji:pear", "size": [1, 1]}})");
  // The fade refers to "Canvas/Label", which comes later in the file than the node carrying the
  // fade, so references can only be resolved once the whole tree exists. The label starts with
  // alpha 1 and should end at 0.5.
  write("scenes/S.json", R"([{"name": "Canvas", "children": [
    {"name": "Sign", "components": [
      {"type": "Image"},
      {"type": "TweenChainer", "m_playOnAwake": ["show", "wave"]},
      {"type": "TweenFade", "m_tweenData": {"m_id": "show", "m_otherTarget": "Canvas/Label"},
       "m_type": 3, "m_fadeData": [{"m_alpha": 0.5, "m_tween": {"m_easeType": 2,
           "m_timeData": {"m_duration": {"m_min": 0.5, "m_max": 0.5}}}}]},
      {"type": "TweenSpriteAnim", "m_tweenData": {"m_id": "wave"},
       "m_clips": [{"m_sprite": "fruits/apple", "m_duration": 0.25},
                   {"m_sprite": "fruits/pear", "m_duration": 0.25}]}]},
    {"name": "Label", "components": [{"type": "Text", "color": [1, 1, 1, 1]}]}]}])");

  Platform::TypeRegistry registry;
  // Both sets of types are registered before the scene is read, since the loader creates the
  // components from their type names.
  Platform::RegisterPlatformTypes(registry);
  RegisterTweenTypes(registry);
  Platform::Resources resources;
  std::vector<std::string> problems;
  // The message after << is evaluated only when the assertion fails, so calling front() on the
  // list does no harm while it is empty after a successful load.
  ASSERT_TRUE(resources.LoadFrom(folder.Path(), problems)) << problems.front();
  Platform::SceneLibrary library(folder.Path(), registry, resources);
  ASSERT_TRUE(library.ReadBuildList(problems)) << problems.front();
  Platform::World world(Platform::Services{&resources, nullptr, nullptr, nullptr});
  // The world gets a pointer to the library. Library, resources and registry are declared before
  // the world and so are destroyed after it.
  world.SetSceneSource(&library);
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("S", &error)) << error;

  auto* chainer = world.Find("Canvas/Sign")->GetComponent<TweenChainer>();
  ASSERT_NE(chainer, nullptr);
  // Runs 2 s, enough for the 0.5 s fade and for both 0.25 s clips, so the label holds its final
  // alpha and the sign its last sprite.
  RunFrames(world, 8);
  EXPECT_FALSE(chainer->GetChainer()->IsPlaying());
  EXPECT_EQ(world.Find("Canvas/Label")->GetComponent<Platform::Text>()->GetColor().a, 0.5f);
  EXPECT_EQ(world.Find("Canvas/Sign")->GetComponent<Platform::Image>()->GetSprite(),
            resources.GetSprite("fruits/pear"));
}

}  // namespace
}  // namespace Halvane::Tween
