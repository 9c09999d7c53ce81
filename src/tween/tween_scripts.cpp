/*
 * Turns tween definitions stored on scene nodes into tweens that can be played. For the six
 * templated definitions, Setup in the header resolves the node and calls the Build given here,
 * then passes playback on to the result. TweenSpriteAnim acts as the target of its own tween and
 * shows the clip that matches the running segment. TweenChainer creates its CTweenChainer in
 * Start, registers the node with it and forwards frames and commands.
 */
#include "tween/tween_scripts.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/type_registry.h"
#include "platform/ui_components.h"
#include "tween/tween_types.h"

namespace Halvane::Tween {

// A node being destroyed counts as unset. The result can be null when `go` is.
Platform::Node* TweenCommonData::GetTweenObject(Platform::Node* go) const {
  if (m_otherTarget && !m_otherTarget->IsDestroying()) return m_otherTarget;
  return go;
}

void TweenCommonData::Reflect(Platform::FieldVisitor& v) {
  v("m_id", m_id);
  v("m_otherTarget", m_otherTarget);
}

void TweenMove::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_moveData", m_moveData);
  v("m_loopData", m_loopData);
}

// `go` has already been through GetTweenObject, so it may be the other target and not this
// script's node.
std::unique_ptr<CTweenMove> TweenMove::Build(Platform::Node* go) {
  return std::make_unique<CTweenMove>(m_tweenData.m_id, m_type, go, m_moveData, m_loopData);
}

void TweenScale::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_scaleData", m_scaleData);
  v("m_loopData", m_loopData);
}

std::unique_ptr<CTweenScale> TweenScale::Build(Platform::Node* go) {
  return std::make_unique<CTweenScale>(m_tweenData.m_id, m_type, go, m_scaleData, m_loopData);
}

void TweenRotation::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_rotationData", m_rotationData);
  v("m_loopData", m_loopData);
}

std::unique_ptr<CTweenRotation> TweenRotation::Build(Platform::Node* go) {
  return std::make_unique<CTweenRotation>(m_tweenData.m_id, m_type, go, m_rotationData, m_loopData);
}

void TweenFade::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_fadeData", m_fadeData);
  v("m_loopData", m_loopData);
  v("m_shouldFlipOnStart", m_shouldFlipOnStart);
}

std::unique_ptr<CTweenFade> TweenFade::Build(Platform::Node* go) {
  return std::make_unique<CTweenFade>(m_tweenData.m_id, m_type, go, m_fadeData, m_loopData,
                                      m_shouldFlipOnStart);
}

void TweenColor::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_colorData", m_colorData);
  v("m_loopData", m_loopData);
}

std::unique_ptr<CTweenColor> TweenColor::Build(Platform::Node* go) {
  return std::make_unique<CTweenColor>(m_tweenData.m_id, m_type, go, m_colorData, m_loopData);
}

void TweenNumber::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_type", m_type);
  v("m_numData", m_numData);
  v("m_loopData", m_loopData);
}

std::unique_ptr<CTweenNumber> TweenNumber::Build(Platform::Node* go) {
  return std::make_unique<CTweenNumber>(m_tweenData.m_id, m_type, go, m_numData, m_loopData);
}

void SpriteAnimData::Reflect(Platform::FieldVisitor& v) {
  v("m_sprite", m_sprite);
  v("m_duration", m_duration);
  v("m_maxSize", m_maxSize);
}

namespace {

// When the larger side exceeds `limit`, both sides shrink by the same factor to fit.
void LimitSize(Platform::LayoutRect& rect, float limit) {
  const Platform::Vec2 size = rect.RectSize();
  const float larger = std::max(size.x, size.y);
  // A 200 by 100 image with limit 50 is scaled by 0.25 to 50 by 25. The caller passes only limits
  // above 0, so a zero size never reaches the division.
  if (larger > limit) rect.SetRectSize(size * (limit / larger));
}

}  // namespace

// The image is looked up here and kept, so Play uses the one found by the latest Setup. The tween
// gets a bare pointer to this script, which owns it through m_tween.
void TweenSpriteAnim::Setup() {
  Platform::Node* go = m_tweenData.GetTweenObject(GetNode());
  m_image = go ? go->GetComponent<Platform::Image>() : nullptr;
  m_tween = std::make_unique<CTween<TweenAnimData>>(this, m_tweenData.m_id);
}

void TweenSpriteAnim::Play() {
  if (!m_tween) Setup();
  const std::string problem =
      DescribeUnplayable(m_tweenData.m_id, m_tweenData.GetTweenObject(GetNode()), TargetType::Image,
                         m_image != nullptr, !m_clips.empty(), "sprite animation");
  // An empty text means the animation can play. Otherwise it is logged once per script, as nothing
  // here clears m_reported, and a run already going is stopped.
  if (!problem.empty()) {
    if (!m_reported) LogTweenProblem(problem);
    m_reported = true;
    m_tween->Stop();
    return;
  }
  std::vector<TweenLerpData> segments;
  segments.reserve(m_clips.size());
  // One segment per clip in the same order, so the segment index is the clip index. The value
  // going from 0 to 1 only fills the time: SetTargetData reads the index alone.
  for (const SpriteAnimData& clip : m_clips) segments.emplace_back(0.f, 1.f, clip.m_duration, 0.f);
  m_tween->Play(std::move(segments), m_loopData);
}

void TweenSpriteAnim::Stop() {
  if (m_tween) m_tween->Stop();
}

void TweenSpriteAnim::FastForward() {
  if (m_tween) m_tween->FastForward();
}

bool TweenSpriteAnim::UpdateTween(float dt) { return m_tween && m_tween->UpdateTween(dt); }

void TweenSpriteAnim::Replay() {
  Stop();
  Play();
}

TweenAnimData& TweenSpriteAnim::GetTargetData(TweenAnimData& data) {
  // One value, to match the single number in each segment that Play builds.
  data.TargetData.assign(1, 0.f);
  return data;
}

void TweenSpriteAnim::SetTargetData(const TweenAnimData& data) {
  // A negative index has to be refused before the cast, which would turn it into a huge unsigned
  // number.
  if (!m_image || data.CurIdx < 0) return;
  const auto index = static_cast<std::size_t>(data.CurIdx);
  if (index >= m_clips.size()) return;
  const SpriteAnimData& clip = m_clips[index];
  m_image->SetSprite(clip.m_sprite);
  // The native size is taken after the new sprite is set and before the limit, so each frame
  // shrinks from its own full size, not from the last result. With m_maxSize 0 the rectangle's
  // size is left alone.
  if (clip.m_maxSize > 0.f) {
    m_image->SetNativeSize();
    LimitSize(m_image->Rect(), clip.m_maxSize);
  }
  // Frames past the end of the position list leave the image where it is.
  if (index < m_clipPositions.size()) m_image->Rect().SetAnchoredPosition(m_clipPositions[index]);
}

void TweenSpriteAnim::Actions(Platform::ActionList& list) {
  list.Add("Replay", std::function<void()>([this] { Replay(); }));
}

void TweenSpriteAnim::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenData", m_tweenData);
  v("m_clips", m_clips);
  v("m_clipPositions", m_clipPositions);
  v("m_loopData", m_loopData);
}

void TweenChainer::Start() {
  m_tweener = std::make_unique<CTweenChainer>(m_tweenerType);
  // The tweens have to be registered before Replay asks for them by id.
  m_tweener->Add(GetNode(), true);
  Replay();
}

void TweenChainer::Update(float dt) {
  if (m_tweener) m_tweener->Update(dt);
}

void TweenChainer::Replay() {
  if (!m_tweener) return;
  // Chunks still running are brought to their end first, so the start ids do not begin on top of
  // half-played ones.
  m_tweener->FastForward();
  m_tweener->PlayExistingTween(m_playOnAwake, nullptr);
}

// An id asked for before Start is dropped, not kept for later.
void TweenChainer::Play(const std::string& tweenId) {
  if (m_tweener) m_tweener->PlayExistingTween(tweenId, nullptr);
}

void TweenChainer::Stop() {
  if (m_tweener) m_tweener->Stop();
}

void TweenChainer::FastForward() {
  if (m_tweener) m_tweener->FastForward();
}

void TweenChainer::Actions(Platform::ActionList& list) {
  list.Add("Play",
           std::function<void(const std::string&)>([this](const std::string& id) { Play(id); }));
  list.Add("Stop", std::function<void()>([this] { Stop(); }));
  list.Add("FastForward", std::function<void()>([this] { FastForward(); }));
  list.Add("Replay", std::function<void()>([this] { Replay(); }));
}

void TweenChainer::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenerType", m_tweenerType);
  v("m_playOnAwake", m_playOnAwake);
}

// Each node script defined here needs an entry. SpriteAnimData and TweenCommonData have none
// because they are fields of scripts, not scripts themselves.
void RegisterTweenTypes(Platform::TypeRegistry& registry) {
  registry.Register<TweenMove>("TweenMove");
  registry.Register<TweenScale>("TweenScale");
  registry.Register<TweenRotation>("TweenRotation");
  registry.Register<TweenFade>("TweenFade");
  registry.Register<TweenColor>("TweenColor");
  registry.Register<TweenNumber>("TweenNumber");
  registry.Register<TweenSpriteAnim>("TweenSpriteAnim");
  registry.Register<TweenChainer>("TweenChainer");
}

}  // namespace Halvane::Tween
