/*
 * Tests the recording audio backend first on its own, then through SoundSource components living
 * in a World. The backend has no clock of its own: time moves only through Advance, which the
 * first group calls directly and the second reaches through world frames. Each play leaves a
 * history entry with its start, its volume and, once it is over, its end, and the tests compare
 * those times with exact values. They also pin down who may end a voice: the clip's length, an
 * explicit stop, a changed clip, or an owner that is hidden, disabled or destroyed.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/world.h"

namespace Platform {
namespace {

// Exactly representable steps, so clip ends fall on frame boundaries without rounding.
constexpr float kStep = 0.125f;

TEST(HeadlessAudio, AClipPlaysFromPlayUntilItsLengthInFrameTime) {
  HeadlessAudio audio;
  const SoundClip clip{"ding", 0.5f, ""};
  // Moves the clock off zero first, so the recorded start of 0.25 proves that times are absolute
  // and not relative to the play.
  audio.Advance(0.25f);
  const VoiceId voice = audio.Play(clip, 0.8f, false, {});
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(audio.IsPlaying(voice));  // at once, before any time passes
  // The clip lasts 0.5 s, or four steps of 0.125. It sounds after three and is over exactly on the
  // fourth, at 0.25 + 0.5 = 0.75.
  for (int i = 0; i < 3; ++i) {
    audio.Advance(kStep);
    EXPECT_TRUE(audio.IsPlaying(voice)) << "after " << (i + 1) << " steps";
  }
  audio.Advance(kStep);
  EXPECT_FALSE(audio.IsPlaying(voice));

  ASSERT_EQ(audio.History().size(), 1u);
  const auto& played = audio.History()[0];
  EXPECT_EQ(played.clip, "ding");
  EXPECT_DOUBLE_EQ(played.start, 0.25);
  EXPECT_FLOAT_EQ(played.volume, 0.8f);
  ASSERT_TRUE(played.end.has_value());
  EXPECT_DOUBLE_EQ(*played.end, 0.75);
}

TEST(HeadlessAudio, LoopsRunUntilStoppedAndEmptyClipsUntilTheNextStep) {
  HeadlessAudio audio;
  const VoiceId loop = audio.Play({"hum", 0.25f, ""}, 1.f, true, {});
  // A clip of zero length still counts as playing until the next Advance.
  const VoiceId blip = audio.Play({"blip", 0.f, ""}, 1.f, false, {});
  EXPECT_TRUE(audio.IsPlaying(blip));
  // Ten steps are 1.25 s, five times the loop's 0.25 s length, so only looping can keep it alive.
  for (int i = 0; i < 10; ++i) audio.Advance(kStep);
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsPlaying(blip));
  // The end is start plus length, 0 + 0, and not the 0.125 at which the step noticed it.
  EXPECT_DOUBLE_EQ(*audio.History()[1].end, 0.0);

  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 1.25);
  EXPECT_TRUE(audio.Sounding().empty());
  audio.Stop(loop);  // a second stop of an ended voice changes nothing
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 1.25);
}

TEST(HeadlessAudio, AVoiceWhoseOwnerGoesQuietStopsAtTheNextStep) {
  HeadlessAudio audio;
  bool keep = true;
  // The callback tells the backend whether the owner still wants the voice. It is consulted during
  // Advance, so clearing keep has no effect until the next step.
  const VoiceId voice = audio.Play({"long", 10.f, ""}, 1.f, false, [&keep] { return keep; });
  audio.Advance(kStep);
  EXPECT_TRUE(audio.IsPlaying(voice));
  keep = false;
  audio.Advance(kStep);
  EXPECT_FALSE(audio.IsPlaying(voice));
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 0.125);  // last heard before the step
}

class SoundSourceTest : public ::testing::Test {
 protected:
  // Creates a source on a new node, a root unless a parent is given, with the fixture's clip
  // already set. The source keeps the pointer to the clip and makes no copy.
  SoundSource* MakeSource(Node* parent = nullptr) {
    Node* node = parent ? parent->CreateChild("Sound") : world.CreateRoot("Sound");
    auto* source = node->AddComponent<SoundSource>();
    source->SetClip(&clip);
    return source;
  }
  void Frames(int n) {
    // The world's frame also advances the backend, so these tests never call Advance themselves.
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }

  HeadlessAudio audio;  // outlives the world and its sources
  // The clips are declared before the world for the same reason: members are destroyed in reverse
  // order, so sources never outlive the clips they point to.
  SoundClip clip{"ding", 0.5f, ""};
  SoundClip other{"dong", 1.f, ""};
  World world{Services{.audio = &audio}};
};

TEST_F(SoundSourceTest, PlaysForTheClipLengthInFrameTimeAndIsRecorded) {
  SoundSource* source = MakeSource();
  source->SetVolume(0.5f);
  // Two frames first, so the play starts at 0.25 and its four frames end at 0.75.
  Frames(2);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Frames(3);
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());

  ASSERT_EQ(audio.History().size(), 1u);
  EXPECT_EQ(audio.History()[0].clip, "ding");
  EXPECT_DOUBLE_EQ(audio.History()[0].start, 0.25);
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 0.75);
  EXPECT_FLOAT_EQ(audio.History()[0].volume, 0.5f);
}

TEST_F(SoundSourceTest, PlayRestartsFromTheBeginningAndStopOrANewClipEndsIt) {
  SoundSource* source = MakeSource();
  source->Play();
  Frames(3);
  source->Play();  // from the beginning again: another full half second
  // Now at 0.75 s. The first play would have ended at 0.5, so a source still sounding proves that
  // the restart began from zero.
  Frames(3);
  EXPECT_TRUE(source->IsPlaying());
  // A restart is a new play with its own entry; the old one is closed at 0.375, the moment of the
  // restart.
  ASSERT_EQ(audio.History().size(), 2u);
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 0.375);

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(audio.Sounding().empty());

  source->Play();
  // Changing the clip ends the running voice and does not start the new clip.
  source->SetClip(&other);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(audio.Sounding().empty());
  EXPECT_EQ(source->ClipName(), "dong");
  source->SetClip(nullptr);
  EXPECT_EQ(source->ClipName(), "");
  source->Play();  // nothing to play
  EXPECT_FALSE(source->IsPlaying());
  // Three plays with a clip make three entries; the play without one adds none.
  EXPECT_EQ(audio.History().size(), 3u);
}

TEST_F(SoundSourceTest, VolumeIsClampedAndReachesAPlayingVoice) {
  SoundSource* source = MakeSource();
  source->Play();
  // The voice id is read from the history, so the backend's volume can be checked alongside the
  // source's.
  const VoiceId voice = audio.History().back().voice;
  const struct {
    float set;
    // Out-of-range values are pulled to the nearest end of 0 to 1, and NaN becomes 0. The final 1
    // shows that a NaN leaves nothing behind.
    float expected;
  } cases[] = {{0.3f, 0.3f}, {1.5f, 1.f}, {-0.2f, 0.f}, {std::nanf(""), 0.f}, {1.f, 1.f}};
  for (const auto& c : cases) {
    source->SetVolume(c.set);
    EXPECT_FLOAT_EQ(source->Volume(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(audio.VolumeOf(voice), c.expected) << c.set;
  }
}

TEST_F(SoundSourceTest, HidingTheNodeOrDisablingTheSourceStopsIt) {
  Node* parent = world.CreateRoot("Speakers");
  SoundSource* own = MakeSource(parent);
  SoundSource* viaParent = MakeSource(parent);
  SoundSource* disabled = MakeSource(parent);
  for (auto* s : {own, viaParent, disabled}) s->Play();

  own->GetNode()->SetActive(false);
  EXPECT_FALSE(own->IsPlaying());  // at once
  disabled->SetEnabled(false);
  EXPECT_FALSE(disabled->IsPlaying());
  // Stopping its siblings has not touched this one; it falls silent only when the shared parent is
  // hidden.
  EXPECT_TRUE(viaParent->IsPlaying());
  parent->SetActive(false);
  EXPECT_FALSE(viaParent->IsPlaying());

  // The sources report silence immediately, but the backend is checked only after a frame has
  // given it the chance to drop the voices.
  Frames(1);
  EXPECT_TRUE(audio.Sounding().empty());  // the backend has let go of every voice
  parent->SetActive(true);
  // Both the parent and the node itself must be active again before the node is visible, so this
  // really tests showing it.
  own->GetNode()->SetActive(true);
  EXPECT_FALSE(own->IsPlaying());  // showing it again does not resume it
}

TEST_F(SoundSourceTest, ASourceOnAHiddenNodeOrWithoutABackendDoesNotPlay) {
  SoundSource* hidden = MakeSource();
  hidden->GetNode()->SetActive(false);
  hidden->Play();
  EXPECT_FALSE(hidden->IsPlaying());
  EXPECT_TRUE(audio.History().empty());

  // A world built without services has no audio backend, so Play has nowhere to send the clip.
  World silent;
  auto* source = silent.CreateRoot("Sound")->AddComponent<SoundSource>();
  source->SetClip(&clip);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundSourceTest, DestroyingTheNodeStopsItsVoice) {
  SoundSource* source = MakeSource();
  source->Play();
  source->GetNode()->Destroy();
  Frames(2);  // destroyed at the end of the first frame; the second advance must not ask it
  EXPECT_TRUE(audio.Sounding().empty());
  // The voice ends at 0.125, the end of the frame in which the node was destroyed.
  EXPECT_DOUBLE_EQ(*audio.History()[0].end, 0.125);
}

// Loads a few named values, as the scene loader would.
class ValueLoader final : public FieldVisitor {
 public:
  std::map<std::string, std::string> strings;
  std::map<std::string, float> floats;
  std::map<std::string, bool> bools;

  bool IsLoading() const override { return true; }
  // Only these three kinds of value are ever supplied; fields of other types keep what they had.
  void Bool(const char* name, bool& value) override { Take(bools, name, value); }
  void Float(const char* name, float& value) override { Take(floats, name, value); }
  void String(const char* name, std::string& value) override { Take(strings, name, value); }
  void Int(const char*, std::int32_t&) override {}
  void Int64(const char*, std::int64_t&) override {}
  void Double(const char*, double&) override {}
  void Vector2(const char*, Vec2&) override {}
  void Vector3(const char*, Vec3&) override {}
  void Colour(const char*, Color&) override {}
  void Reference(const char*, ReferenceField&) override {}
  void Template(const char*, const NodeTemplate*&) override {}
  void SpriteRef(const char*, const Sprite*&) override {}
  bool BeginArray(const char*, std::size_t&) override { return false; }
  void EndArray() override {}
  bool BeginObject(const char*) override { return false; }
  void EndObject() override {}

 private:
  template <class M, class T>
  static void Take(const M& from, const char* name, T& value) {
    // A name that is not in the map leaves the field unchanged, so a loader holding only "clip"
    // does not reset volume or loop.
    if (auto it = from.find(name); it != from.end()) value = it->second;
  }
};

TEST_F(SoundSourceTest, LoadedFieldsAreClampedAndANewClipNameWaitsForTheLoader) {
  SoundSource* source = MakeSource();
  source->Play();
  ValueLoader same;
  same.strings["clip"] = "ding";
  same.floats["volume"] = 3.f;
  same.bools["loop"] = true;
  // The volume of 3 is clamped to 1, just as SetVolume would do.
  source->Reflect(same);
  EXPECT_FLOAT_EQ(source->Volume(), 1.f);
  EXPECT_TRUE(source->Loop());
  EXPECT_EQ(source->Clip(), &clip);  // the same name keeps the resolved clip
  EXPECT_TRUE(source->IsPlaying());

  ValueLoader renamed;
  renamed.strings["clip"] = "dong";
  source->Reflect(renamed);
  // The new name is stored, but the pointer is cleared until something resolves it, so the old
  // clip can no longer be played under the new name.
  EXPECT_EQ(source->Clip(), nullptr);
  EXPECT_EQ(source->ConfiguredClipName(), "dong");
  EXPECT_FALSE(source->IsPlaying());
}

TEST(HeadlessAudio, WithALimitALongRunKeepsTheSoundingAndTheNewestPlaysOnly) {
  // The limit is 10, but the check below allows 22 entries, so the history may run somewhat over
  // before it is trimmed.
  HeadlessAudio audio(10);
  const VoiceId hum = audio.Play({"hum", 1.f, ""}, 1.f, true, {});
  for (int i = 0; i < 1000; ++i) {
    audio.Play({"tap" + std::to_string(i), 0.f, ""}, 1.f, false, {});
    // Each tap has zero length and ends on this step, so the loop is the only voice that keeps
    // sounding.
    audio.Advance(kStep);
    ASSERT_LE(audio.History().size(), 22u) << "after " << i << " plays";
  }
  // The oldest entry of all survives because its voice is still sounding, while the finished taps
  // after it were dropped.
  EXPECT_EQ(audio.History().front().clip, "hum");
  EXPECT_EQ(audio.History().back().clip, "tap999");
  EXPECT_TRUE(audio.IsPlaying(hum));
  audio.Stop(hum);
  // Its entry was kept, so the stop still has a place to record the end.
  EXPECT_TRUE(audio.History().front().end.has_value());
}

}  // namespace
}  // namespace Platform
