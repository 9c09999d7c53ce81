#include "tween/tween_pool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/ui_components.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "tween/targets.h"

// The pool steps tweens on scene nodes between their events; every frame it writes must be the
// frame the lerper would have written. Each test plays the same tweens twice, once on targets
// the pool writes and once on the same targets behind a wrapper it cannot see through (so the
// lerper steps every frame, as before), and compares the nodes bit for bit after every update.
namespace Halvane::Tween {
namespace {

using Platform::Color;
using Platform::Node;
using Platform::Vec2;

// Forwards to a real target but offers the pool nothing: the reference path.
template <class T, class Target>
class Hidden : public ITweenTarget<T> {
 public:
  template <class Component>
  explicit Hidden(Component& component) : m_target(component) {}
  T& GetTargetData(T& data) override { return Inner().GetTargetData(data); }
  void SetTargetData(const T& data) override { Inner().SetTargetData(data); }

 private:
  ITweenTarget<T>& Inner() { return m_target; }
  Target m_target;
};

// A node with an image and a group, and one with a text label.
struct Stage {
  Node root{"root"};
  Node* picture = root.CreateChild("picture");
  Node* label = root.CreateChild("label");
  Platform::Image* image = picture->AddComponent<Platform::Image>();
  Platform::CanvasGroup* group = picture->AddComponent<Platform::CanvasGroup>();
  Platform::Text* text = label->AddComponent<Platform::Text>();
  bool pooled;

  explicit Stage(bool pool) : pooled(pool) {
    picture->Rect().SetAnchoredPosition({3.f, -7.f});
    picture->Rect().SetLocalRotation(350.f);
    image->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
    text->SetColor({1.f, 1.f, 1.f, 0.f});
  }

  template <class T, class Target, class Component>
  std::unique_ptr<ITweenTarget<T>> Make(Component& component) const {
    if (pooled) return std::make_unique<Target>(component);
    return std::make_unique<Hidden<T, Target>>(component);
  }

  // Every property a tween can write, as raw bits.
  std::vector<std::uint32_t> Snapshot() const {
    std::vector<std::uint32_t> bits;
    auto add = [&bits](float v) { bits.push_back(std::bit_cast<std::uint32_t>(v)); };
    const Platform::LayoutRect& rect = picture->Rect();
    add(rect.AnchoredPosition().x);
    add(rect.AnchoredPosition().y);
    add(rect.LocalScale().x);
    add(rect.LocalScale().y);
    add(rect.LocalScale().z);
    add(rect.LocalRotation());
    add(rect.SizeDelta().x);
    add(rect.SizeDelta().y);
    for (const Color c : {image->GetColor(), text->GetColor()}) {
      add(c.r);
      add(c.g);
      add(c.b);
      add(c.a);
    }
    add(group->Alpha());
    bits.push_back(group->Interactable() ? 1u : 0u);
    bits.push_back(group->BlocksRaycasts() ? 1u : 0u);
    return bits;
  }
};

using Tweens = std::vector<std::unique_ptr<ITween>>;
using Build = std::function<Tweens(Stage&)>;

TweenData Timed(Easing ease, float duration, float delay = 0.f, TweenType type = TweenType::To) {
  return TweenData(type, ease, duration, delay);
}

// Builds one tween of each kind the pool writes, with two segments of different easings and
// delays so that a tween moves between groups.
Tweens EveryKind(Stage& s, LoopData loop, Easing a, Easing b) {
  Tweens t;
  t.push_back(std::make_unique<CTweenMove>(
      "move", s.Make<TweenMoveData, TargetLayoutRect>(s.picture->Rect()),
      std::vector<MoveData>{MoveData(Vec2(40.f, 9.f), Timed(a, 0.3f, 0.1f)),
                            MoveData(Vec2(-5.f, 2.f), Timed(b, 0.2f, 0.f, TweenType::By))},
      loop));
  t.push_back(std::make_unique<CTweenScale>(
      "scale", s.Make<TweenScaleData, TargetImage>(*s.image),
      std::vector<ScaleData>{ScaleData(Vec2(2.f, 0.5f), Timed(b, 0.25f)),
                             ScaleData(Vec2(1.f, 1.f), Timed(a, 0.35f, 0.05f))},
      loop));
  t.push_back(std::make_unique<CTweenRotation>(
      "turn", s.Make<TweenRotationData, TargetLayoutRect>(s.picture->Rect()),
      std::vector<RotationData>{RotationData(10.f, Timed(a, 0.4f)),
                                RotationData(-80.f, Timed(b, 0.1f, 0.2f))},
      loop));
  t.push_back(std::make_unique<CTweenColor>(
      "colour", s.Make<TweenColorData, TargetImage>(*s.image),
      std::vector<ColorData>{ColorData({1.f, 0.f, 0.5f, 1.f}, Timed(a, 0.3f)),
                             ColorData({0.f, 1.f, 0.f, 0.25f}, Timed(b, 0.3f))},
      loop));
  t.push_back(std::make_unique<CTweenFade>(
      "group", s.Make<TweenFadeData, TargetGroupAlpha>(*s.group),
      std::vector<FadeData>{FadeData(1.f, Timed(b, 0.2f, 0.1f)), FadeData(0.3f, Timed(a, 0.2f))},
      loop));
  t.push_back(std::make_unique<CTweenFade>("text", s.Make<TweenFadeData, TargetText>(*s.text),
                                           std::vector<FadeData>{FadeData(1.f, Timed(a, 0.5f))},
                                           loop, true));
  t.push_back(std::make_unique<CTweenColor>(
      "label", s.Make<TweenColorData, TargetText>(*s.text),
      std::vector<ColorData>{ColorData({0.f, 0.f, 1.f, 0.5f}, Timed(b, 0.45f, 0.02f))}, loop));
  return t;
}

// Frame times with the awkward ones among them: a repeated one, none at all, a long one.
constexpr float kFrameTimes[] = {1.f / 60.f, 1.f / 60.f, 0.f, 0.05f, 1.f / 30.f, 0.2f, 0.001f};

// What a run looked like: the stage after every update and the updates' answers.
struct Trace {
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<bool> answers;
  std::size_t pooledAtStart = 0;
};

enum class Drive { EachTween, OneChunk };

// `during` runs before every frame, given the frame number, for tests that act mid-flight.
Trace Run(bool pooled, const Build& build, Drive drive, int frames,
          const std::function<void(int, Tweens&)>& during = nullptr) {
  Stage stage(pooled);
  Tweens tweens = build(stage);
  CTweenChainer chainer;
  std::vector<ITween*> all;
  for (auto& tween : tweens) all.push_back(tween.get());
  Trace trace;
  const std::size_t before = TweenPool::Instance().SeededCount();
  if (drive == Drive::OneChunk) {
    chainer.PlayOnly(all, nullptr);
  } else {
    for (ITween* tween : all) tween->Play();
  }
  trace.pooledAtStart = TweenPool::Instance().SeededCount() - before;
  for (int f = 0; f < frames; ++f) {
    if (during) during(f, tweens);
    const float dt = kFrameTimes[static_cast<std::size_t>(f) % std::size(kFrameTimes)];
    if (drive == Drive::OneChunk) {
      trace.answers.push_back(chainer.Update(dt));
    } else {
      for (ITween* tween : all) trace.answers.push_back(tween->UpdateTween(dt));
    }
    trace.frames.push_back(stage.Snapshot());
  }
  return trace;
}

void ExpectSameRun(const Build& build, Drive drive, int frames,
                   const std::function<void(int, Tweens&)>& during = nullptr) {
  const Trace pooled = Run(true, build, drive, frames, during);
  const Trace reference = Run(false, build, drive, frames, during);
  EXPECT_GT(pooled.pooledAtStart, 0u) << "the pool took none of the tweens";
  EXPECT_EQ(reference.pooledAtStart, 0u);
  ASSERT_EQ(pooled.frames.size(), reference.frames.size());
  for (std::size_t f = 0; f < pooled.frames.size(); ++f)
    ASSERT_EQ(pooled.frames[f], reference.frames[f]) << "frame " << f;
  EXPECT_EQ(pooled.answers, reference.answers);
}

TEST(TweenPool, EveryKindWritesWhatTheLerperWritesThroughLoopsAndSegments) {
  const LoopData loops[] = {LoopData(0), LoopData(2, Loop::Yoyo), LoopData(1, Loop::Restart),
                            LoopData(-1, Loop::Yoyo)};
  for (const LoopData loop : loops) {
    for (const Drive drive : {Drive::EachTween, Drive::OneChunk}) {
      SCOPED_TRACE(testing::Message()
                   << "loop " << loop.m_loopCount << " type " << static_cast<int>(loop.m_loopType)
                   << " drive " << static_cast<int>(drive));
      ExpectSameRun(
          [loop](Stage& s) { return EveryKind(s, loop, Easing::OutBack, Easing::InOutQuad); },
          drive, 160);
    }
  }
}

TEST(TweenPool, EveryEasingAndAnUnknownOneMatchTheLerper) {
  for (int e = 0; e <= static_cast<int>(Easing::InOutBack) + 1; ++e) {
    const auto ease = static_cast<Easing>(e == static_cast<int>(Easing::InOutBack) + 1 ? 99 : e);
    SCOPED_TRACE(testing::Message() << "easing " << static_cast<int>(ease));
    ExpectSameRun([ease](Stage& s) { return EveryKind(s, LoopData(1, Loop::Yoyo), ease, ease); },
                  Drive::OneChunk, 90);
  }
}

TEST(TweenPool, ZeroDurationsAndDelaysMatchTheLerper) {
  const Build build = [](Stage& s) {
    Tweens t;
    t.push_back(std::make_unique<CTweenMove>(
        "m", s.Make<TweenMoveData, TargetLayoutRect>(s.picture->Rect()),
        std::vector<MoveData>{MoveData(Vec2(4.f, 4.f), Timed(Easing::Linear, 0.f)),
                              MoveData(Vec2(8.f, 0.f), Timed(Easing::OutQuad, 0.1f, 0.f)),
                              MoveData(Vec2(1.f, 1.f), Timed(Easing::InQuad, 0.f, 0.1f))},
        LoopData(3, Loop::Yoyo)));
    t.push_back(std::make_unique<CTweenFade>(
        "f", s.Make<TweenFadeData, TargetImage>(*s.image),
        std::vector<FadeData>{FadeData(0.f, Timed(Easing::Linear, 0.f, 0.f))}, LoopData(4), false));
    return t;
  };
  ExpectSameRun(build, Drive::EachTween, 60);
  ExpectSameRun(build, Drive::OneChunk, 60);
}

// Pausing, resuming, stopping, replaying and fast-forwarding between frames.
TEST(TweenPool, ControlsBetweenFramesMatchTheLerper) {
  const auto during = [](int f, Tweens& t) {
    auto& move = static_cast<CTweenMove&>(*t[0]);
    auto& fade = static_cast<CTweenFade&>(*t[4]);
    if (f == 5) move.Tween().Pause();
    if (f == 12) move.Tween().Resume();
    if (f == 20) fade.Stop();
    if (f == 26) fade.Play();
    if (f == 33) t[2]->FastForward();
    if (f == 40) t[2]->Play();
    if (f == 47) move.Tween().SetValues();
  };
  const Build build = [](Stage& s) {
    return EveryKind(s, LoopData(-1, Loop::Restart), Easing::OutCubic, Easing::InOutCirc);
  };
  ExpectSameRun(build, Drive::EachTween, 80, during);
  ExpectSameRun(build, Drive::OneChunk, 80, during);
}

// Callbacks inside a chunk's walk: a tween's completion stops, pauses and replays tweens later
// in the same chunk. Those must see the walk as the lerper did: the earlier tweens' writes done,
// the later ones not yet stepped.
TEST(TweenPool, CallbacksInsideAChunkSeeTheFramesInOrder) {
  const Build build = [](Stage& s) {
    Tweens t = EveryKind(s, LoopData(-1, Loop::Yoyo), Easing::Linear, Easing::OutQuad);
    auto first = std::make_unique<CTweenFade>(
        "trigger", s.Make<TweenFadeData, TargetImage>(*s.image),
        std::vector<FadeData>{FadeData(0.5f, Timed(Easing::Linear, 0.1f))}, LoopData(0), false);
    ITween* move = t[0].get();
    ITween* turn = t[2].get();
    auto* colour = static_cast<CTweenColor*>(t[3].get());
    Stage* stage = &s;
    int calls = 0;
    first->SetCompleteCallback([=]() mutable {
      ++calls;
      if (calls == 1) move->Stop();
      if (calls == 2) colour->Tween().Pause();
      if (calls == 3) move->Play();
      if (calls == 5) turn->Play();
      if (calls == 7) colour->Tween().Resume();
      // It sees this frame's move (earlier in the walk) and last frame's colour (later).
      const Color seen = stage->image->GetColor();
      const Vec2 at = stage->picture->Rect().AnchoredPosition();
      stage->picture->Rect().SetSizeDelta({at.x + at.y, seen.r + seen.a});
    });
    t.insert(t.begin() + 1, std::move(first));
    return t;
  };
  ExpectSameRun(build, Drive::OneChunk, 70);
}

// Two tweens of one chunk on the same property, in different groups: the later one's write
// still lands last.
TEST(TweenPool, TweensSharingAPropertyWriteInTheirOrder) {
  const Build build = [](Stage& s) {
    Tweens t;
    for (const Easing ease : {Easing::InQuad, Easing::OutQuad, Easing::InQuad}) {
      t.push_back(std::make_unique<CTweenMove>(
          "m", s.Make<TweenMoveData, TargetLayoutRect>(s.picture->Rect()),
          std::vector<MoveData>{MoveData(Vec2(50.f, 50.f), Timed(ease, 0.3f, 0.05f))},
          LoopData(-1, Loop::Yoyo)));
    }
    return t;
  };
  ExpectSameRun(build, Drive::OneChunk, 50);
}

TEST(TweenPool, SlotsGoWhenTweensStopAndHandlesGoStale) {
  TweenPool& pool = TweenPool::Instance();
  const std::size_t before = pool.SeededCount();
  Node node("n");
  node.AddComponent<Platform::Image>();
  PoolHandle handle;
  {
    CTweenMove move("m", TargetType::LayoutRect, &node,
                    {MoveData(Vec2(1.f, 1.f), Timed(Easing::Linear, 1.f))});
    handle = move.Tween().Handle();
    move.Start();
    EXPECT_TRUE(pool.Seeded(handle));
    EXPECT_EQ(pool.SeededCount(), before + 1);
    move.Stop();
    EXPECT_FALSE(pool.Seeded(handle));
    move.Start();
    while (move.UpdateTween(0.25f)) {
    }
    EXPECT_EQ(pool.SeededCount(), before) << "a finished tween leaves its slot";
    move.Start();
  }
  EXPECT_EQ(pool.SeededCount(), before) << "a destroyed tween leaves its slot";
  const PoolHandle reused = pool.Register();
  EXPECT_FALSE(pool.Seeded(handle));
  TweenPool::Cursor cursor;
  EXPECT_FALSE(pool.Defer(handle, cursor, 0.1f)) << "a stale handle steps nothing";
  pool.Unregister(reused);
}

// A target the pool cannot write (here the test's own) and holders shorter than the property
// keep to the lerper.
TEST(TweenPool, OtherTargetsAndShortHoldersStayWithTheLerper) {
  TweenPool& pool = TweenPool::Instance();
  Node node("n");
  CTween<TweenMoveData> tween(std::make_unique<TargetLayoutRect>(node.Rect()), "t");
  tween.Play(TweenLerpData(0.f, 8.f, 1.f, 0.f), LoopData(0));
  EXPECT_FALSE(pool.Seeded(tween.Handle())) << "one value for a two-value property";
  tween.Play(TweenLerpData(Vec2(0.f, 0.f), Vec2(8.f, 8.f), 1.f, 0.f), LoopData(0));
  EXPECT_TRUE(pool.Seeded(tween.Handle()));
}

}  // namespace
}  // namespace Halvane::Tween
