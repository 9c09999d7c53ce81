/*
 * Checks the targets that connect tweens to real scene nodes: which property each one reads and
 * writes, how values are converted on the way, and which pairs of tween kind and target type are
 * refused. Some tests call a target directly through the Create functions; others build a tween
 * from a target type and a node, play it and inspect the node's components afterwards. The last
 * test runs tweens through a chainer to show that a refused pair does not hold up the others. With
 * no delay, the first update after a start writes the start value without progress, which fixes
 * the frame numbers used below.
 */
#include "tween/targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "tween/chainer.h"
#include "tween/kinds.h"

namespace Halvane::Tween {
namespace {

using Platform::Color;
using Platform::LogLevel;
using Platform::Node;
using Platform::Vec2;
using Platform::Vec3;

TweenData Timed(float duration, TweenType type = TweenType::To) {
  return TweenData(type, Easing::Linear, duration, 0.f);
}

void RunToEnd(ITween& tween, float dt = 0.25f) {
  // The cap keeps a tween that never finishes from hanging the test; the checks after the call
  // then fail on the value.
  for (int i = 0; i < 1000 && tween.UpdateTween(dt); ++i) {
  }
}

TEST(TweenTargets, ImageAndLayoutRectMoveAndScaleTheSameRectangle) {
  for (TargetType type : {TargetType::Image, TargetType::LayoutRect}) {
    Node node("node");
    // The Image target type needs this component to work on; the LayoutRect type uses the node's
    // rectangle alone.
    node.AddComponent<Platform::Image>();
    node.Rect().SetAnchoredPosition({10.f, 10.f});
    node.Rect().SetLocalScale({1.f, 1.f, 1.f});

    CTweenMove move("m", type, &node, {MoveData(Vec2(50.f, -20.f), Timed(1.f, TweenType::By))});
    move.Start();
    RunToEnd(move);
    EXPECT_EQ(node.Rect().AnchoredPosition(), Vec2(60.f, -10.f));

    CTweenScale scale("s", type, &node, {ScaleData(Vec2(2.f, 3.f), Timed(1.f))});
    scale.Start();
    scale.UpdateTween(0.25f);
    // This first update writes the start scale, so x and y are still 1 while z has already gone
    // from 1 to 0.
    EXPECT_EQ(node.Rect().LocalScale(), Vec3(1.f, 1.f, 0.f)) << "a scale writes a z scale of 0";
    RunToEnd(scale);
    EXPECT_EQ(node.Rect().LocalScale(), Vec3(2.f, 3.f, 0.f));
  }
}

TEST(TweenTargets, RotationIsReadInWholeWorldDegreesFrom0To360) {
  struct Case {
    float parent;
    float local;
    float read;
  };
  // Parent and local angles add up before wrapping: 20 - 60 = -40 reads as 320. Rounding to whole
  // degrees comes after the wrap and takes halves to the even number, so 12.5 gives 12 and 13.5
  // gives 14. For the same reason -0.25 becomes 359.75 and then 360, not 0.
  const Case cases[] = {
      {0.f, -30.f, 330.f}, {0.f, 90.f, 90.f},  {20.f, -60.f, 320.f},
      {0.f, 12.5f, 12.f},  {0.f, 13.5f, 14.f}, {0.f, -0.25f, 360.f},
  };
  for (const Case& c : cases) {
    Node parent("parent");
    Node* child = parent.CreateChild("child");
    parent.Rect().SetLocalRotation(c.parent);
    child->Rect().SetLocalRotation(c.local);
    auto target = CreateTargetLayoutRect<TweenRotationData>(child);
    ASSERT_NE(target, nullptr);
    TweenRotationData data;
    EXPECT_EQ(target->GetTargetData(data).TargetData, std::vector<float>{c.read})
        << c.parent << " + " << c.local;
  }
}

// The world angle of 30 + 320 = 350 is read and taken below zero, so the tween runs from -10 to 0.
// The record's 0 is a world angle too: the child ends on a local rotation that cancels the
// parent's 30.
TEST(TweenTargets, RotationToZeroFromAbove180TurnsTheShortWayInWorldSpace) {
  Node parent("parent");
  parent.Rect().SetLocalRotation(30.f);
  Node* child = parent.CreateChild("child");
  child->Rect().SetLocalRotation(320.f);  // 350 in world space
  CTweenRotation rotation("r", TargetType::LayoutRect, child, RotationData(0.f, Timed(1.f)));
  rotation.Start();
  std::vector<float> world;
  while (rotation.UpdateTween(0.25f)) world.push_back(child->Rect().WorldRotation());
  // The update that returns false has also written, and the loop above leaves its value out.
  world.push_back(child->Rect().WorldRotation());
  // Turning the long way from 350 down to 0 would pass through angles far above 0 and fail here.
  // The small margin allows for float rounding.
  for (float w : world) EXPECT_TRUE(w >= -10.001f && w <= 0.001f) << w;
  // Entry 0 is the start at -10, so entry 2 is half a second in, at -5.
  EXPECT_NEAR(world[2], -5.f, 1e-4);
  EXPECT_NEAR(world.back(), 0.f, 1e-4);
}

TEST(TweenTargets, GroupAlphaIsAddedWhenMissingAndInteractiveOnlyWhenOpaque) {
  Node node("panel");
  auto target = CreateTargetGroupAlpha<TweenFadeData>(&node);
  ASSERT_NE(target, nullptr);
  // The second target is created only to show that it finds the group the first one added.
  ASSERT_NE(CreateTargetGroupAlpha<TweenFadeData>(&node), nullptr);
  ASSERT_EQ(node.GetComponents<Platform::CanvasGroup>().size(), 1u) << "one group, reused";
  auto* group = node.GetComponent<Platform::CanvasGroup>();

  const struct {
    float alpha;
    bool interactive;
  } cases[] = {{0.f, false}, {0.5f, false}, {0.99f, false}, {1.f, true}, {0.2f, false}};
  TweenFadeData data;
  for (const auto& c : cases) {
    data.TargetData = {c.alpha};
    target->SetTargetData(data);
    EXPECT_EQ(group->Alpha(), c.alpha);
    EXPECT_EQ(group->Interactable(), c.interactive) << c.alpha;
    EXPECT_EQ(group->BlocksRaycasts(), c.interactive) << c.alpha;
  }
  EXPECT_EQ(target->GetTargetData(data).TargetData, std::vector<float>{0.2f});
}

TEST(TweenTargets, FadeAndColourChangeOnlyTheirComponents) {
  Node node("label");
  auto* image = node.AddComponent<Platform::Image>();
  auto* text = node.AddComponent<Platform::Text>();
  image->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
  text->SetColor({0.5f, 0.6f, 0.7f, 0.8f});

  CTweenFade imageFade("f", TargetType::Image, &node, {FadeData(0.f, Timed(1.f))}, false);
  CTweenColor textColor("c", TargetType::Text, &node,
                        {ColorData(Color(1.f, 0.f, 0.f, 1.f), Timed(1.f))});
  CTweenFade textFade("tf", TargetType::Text, &node, {FadeData(0.25f, Timed(1.f))}, false);
  // Each tween runs to its end before the next one plays. The text's fade must follow its colour
  // tween, because both write the text's alpha: the other way round, the colour would put it back
  // to 1.
  for (ITween* tween : std::vector<ITween*>{&imageFade, &textColor, &textFade}) {
    tween->Play();
    RunToEnd(*tween);
  }
  EXPECT_EQ(image->GetColor(), Color(0.1f, 0.2f, 0.3f, 0.f));
  EXPECT_EQ(text->GetColor(), Color(1.f, 0.f, 0.f, 0.25f));

  // A holder shorter than a colour leaves the remaining components.
  auto target = CreateTargetImage<TweenColorData>(&node);
  TweenColorData partial;
  partial.TargetData = {0.9f, 0.8f};
  target->SetTargetData(partial);
  // Two values replace red and green only; blue keeps its 0.3 and alpha the 0 left by the image
  // fade.
  EXPECT_EQ(image->GetColor(), Color(0.9f, 0.8f, 0.3f, 0.f));
}

TEST(TweenTargets, NumberTweenShowsWholeNumbersAndEndsOnItsTarget) {
  Node node("counter");
  auto* text = node.AddComponent<Platform::Text>();
  text->SetText("old");
  CTweenNumber count("n", TargetType::Text, &node,
                     NumberData(0.f, 10.f, Easing::Linear, std::make_shared<TimeData>(1.f)));
  count.Start();
  EXPECT_EQ(text->GetText(), "old") << "nothing is written until the first update";
  std::vector<std::string> shown;
  while (count.UpdateTween(0.1f)) shown.push_back(text->GetText());
  shown.push_back(text->GetText());
  // Accepting digits only rules out a decimal point or a minus sign in any frame.
  for (const std::string& s : shown)
    EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
  // Entry 0 shows the start, so entry 3 is three steps of 0.1 into the one-second count: 0.3 of
  // 10.
  EXPECT_EQ(shown[3], "3");
  EXPECT_EQ(shown.back(), "10");
}

TEST(TweenTargets, WholeNumbersRoundHalvesAwayFromZero) {
  // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, unlike the rotation reading above,
  // which takes them to even. -0.4 must come out without a sign, as "0" and not "-0".
  const std::pair<float, const char*> cases[] = {{0.f, "0"},    {2.5f, "3"},  {2.49f, "2"},
                                                 {-2.5f, "-3"}, {-0.4f, "0"}, {1234.6f, "1235"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatWholeNumber(value), text) << value;
}

// A pair the target cannot serve, or a node without the component the target works on.
TEST(TweenTargets, UnservedPairsAndMissingComponentsYieldNoTarget) {
  Node bare("bare");
  Node withImage("image");
  withImage.AddComponent<Platform::Image>();
  Node withText("text");
  withText.AddComponent<Platform::Text>();

  EXPECT_EQ(CreateTargetLayoutRect<TweenFadeData>(&withImage), nullptr);
  EXPECT_EQ(CreateTargetLayoutRect<TweenColorData>(&withImage), nullptr);
  EXPECT_EQ(CreateTargetGroupAlpha<TweenMoveData>(&bare), nullptr);
  // This has to follow the group request above, which could otherwise have left a CanvasGroup on
  // the bare node.
  EXPECT_TRUE(bare.Components().empty()) << "no group is added for a kind it cannot serve";
  EXPECT_EQ(CreateTargetText<TweenMoveData>(&withText), nullptr);
  EXPECT_EQ(CreateTargetImage<TweenNumberData>(&withImage), nullptr);
  EXPECT_EQ(CreateTargetImage<TweenMoveData>(&bare), nullptr);
  EXPECT_EQ(CreateTargetText<TweenNumberData>(&bare), nullptr);
  EXPECT_EQ(CreateTargetLayoutRect<TweenMoveData>(nullptr), nullptr);
  EXPECT_EQ(TweenTargetFactory<TweenMoveData>().Create(static_cast<TargetType>(7), &withImage),
            nullptr);

  // The same nodes do serve other kinds, so the null results above come from the pair and not from
  // the node.
  EXPECT_NE(CreateTargetImage<TweenRotationData>(&withImage), nullptr);
  EXPECT_NE(CreateTargetText<TweenFadeData>(&withText), nullptr);
}

TEST(TweenTargets, AKindOnATargetThatCannotServeItIsLoggedOnceAndDoesNotStallItsChunk) {
  Platform::LogCapture log;
  // The node names matter, as the expected message contains the path scene/panel.
  Node root("scene");
  Node* panel = root.CreateChild("panel");
  panel->AddComponent<Platform::Image>();
  CTweenFade broken("tw_show", TargetType::LayoutRect, panel, {FadeData(1.f, Timed(1.f))}, false);
  CTweenMove good("tw_show", TargetType::LayoutRect, panel,
                  {MoveData(Vec2(5.f, 0.f), Timed(0.5f))});

  // The chainer is given plain pointers to the two tweens; being declared after them, it is
  // destroyed first.
  CTweenChainer chainer;
  chainer.Add(&broken).Add(&good);
  int done = 0;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(chainer.PlayExistingTween("tw_show", [&done] { ++done; }));
    // This loop has no cap: it ends only if the refused fade counts as finished, as the chunk
    // would otherwise wait for it forever.
    while (chainer.Update(0.25f)) {
    }
  }
  EXPECT_EQ(done, 2);
  // The move is a To record, so the second round ends on the same 5; a By record would have
  // reached 10.
  EXPECT_EQ(panel->Rect().AnchoredPosition(), Vec2(5.f, 0.f));
  EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "fade tween \"tw_show\" on scene/panel: target type LayoutRect (2) "
                           "cannot serve it on this node; the tween is ignored"));
}

}  // namespace
}  // namespace Halvane::Tween
