/*
 * Answers a touch or a finished activity with sound and motion. Refusals go through QGRShake,
 * which is added to a node the first time it has to shake and stays there for later ones. QGRReact
 * bounces its node, and QGRCelebration throws up a burst of pictures. Each effect is only started
 * by its call and then moved by Update frame by frame, so the node must keep being updated for it
 * to end. Shake and bounce remember the node's resting value and put back exactly that, so
 * repeated touches leave no drift.
 */
#include "game/feedback.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "game/constants.h"
#include "game/game_system.h"
#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"
#include "util/math_extensions.h"

namespace Quillfern::Supermarket {

namespace {
constexpr float kGravity = -1400.f;  // layout units a second, each second
constexpr float kPieceSize = 90.f;
}  // namespace

// The shake does not depend on the sound: with a null sfx, PlaySfxOnce does nothing and the node
// still wiggles.
void QGRShake::Refuse(Platform::Node& node, Halvane::Audio::SfxManager* sfx) {
  PlaySfxOnce(sfx, Constants::SfxBoop);
  Wiggle(node);
}

void QGRShake::Wiggle(Platform::Node& node) {
  QGRShake* shake = node.GetComponent<QGRShake>();
  if (!shake) shake = node.AddComponent<QGRShake>();
  shake->Begin();
}

// The resting rotation is read only when no shake is running. Read in the middle of one, it would
// be a tilted angle, and the node would stay tilted afterwards.
void QGRShake::Begin() {
  if (!IsShaking()) m_rotation = GetNode()->Rect().LocalRotation();
  m_left = m_duration;
}

void QGRShake::Update(float dt) {
  if (!IsShaking()) return;
  m_left = std::max(m_left - dt, 0.f);
  // Runs from 0 to 1 over the shake. With 0.3 s left of 0.4, done is 0.25, the sine of 1.5 pi is
  // -1, and the node stands 12 * 0.75 = 9 degrees to the negative side of its rest.
  const float done = 1.f - m_left / m_duration;
  const float wobble = std::sin(done * m_wobbles * 2.f * std::numbers::pi_v<float>);
  GetNode()->Rect().SetLocalRotation(m_rotation + m_angle * (1.f - done) * wobble);
  // The last step sets the stored angle itself, so no rounding from the sine is left behind.
  if (!IsShaking()) GetNode()->Rect().SetLocalRotation(m_rotation);
}

QGRRefuse::QGRRefuse() = default;
QGRRefuse::~QGRRefuse() = default;

void QGRRefuse::Start() {
  m_handler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_handler->SetTappable();
  m_handler->SetDraggable();
  // GameSfx is looked up at each refusal and not kept, so this script holds no pointer to the
  // sound manager.
  m_handler->OnTapListeners.Add(
      this, 0, [this](Platform::Vec2) { QGRShake::Refuse(*GetNode(), GameSfx()); });
  m_handler->OnStartSwipeListeners.Add(this, 1, [this](const Halvane::UI::SwipeEventData&) {
    QGRShake::Refuse(*GetNode(), GameSfx());
  });
}

QGRReact::QGRReact() = default;
QGRReact::~QGRReact() = default;

void QGRReact::Reflect(Platform::FieldVisitor& v) { v("m_sfx", m_sfx); }

void QGRReact::Start() {
  // Taken before any bounce can run, because both React and Update return the node to this scale.
  m_scale = GetNode()->Rect().LocalScale();
  m_handler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_handler->SetTappable();
  m_handler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) { React(); });
}

void QGRReact::React() {
  PlaySfxOnce(GameSfx(), m_sfx);
  // A tap during a bounce starts again from rest. Without this, the new tween would begin at a
  // scale that is already enlarged.
  GetNode()->Rect().SetLocalScale(m_scale);
  m_bounce = std::make_unique<Halvane::Tween::CTweenScale>(
      GetNode(), Platform::Vec2{m_scale.x * m_bounceScale, m_scale.y * m_bounceScale}, m_bounceTime,
      Halvane::Tween::LoopData(1, Halvane::Tween::Loop::Yoyo), 0.f, Halvane::Tween::Easing::Linear,
      Halvane::Tween::TargetType::LayoutRect);
  m_bounce->Play();
}

void QGRReact::Update(float dt) {
  // UpdateTween returning false marks the end. The tween is then dropped, so later frames skip
  // this block, and the resting scale is set exactly.
  if (m_bounce && !m_bounce->UpdateTween(dt)) {
    m_bounce.reset();
    GetNode()->Rect().SetLocalScale(m_scale);
  }
}

void QGRCelebration::Reflect(Platform::FieldVisitor& v) { v("m_sprites", m_sprites); }

// Starts a burst, cutting short one still in flight. The piece nodes are children of this node and
// stay after a burst, switched off, so m_flying holds plain pointers and owns nothing.
void QGRCelebration::Play() {
  Platform::World* world = GetWorld();
  const Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  Halvane::RandomGenerator random = Halvane::MathExtensions::GetRandom();
  const float bottom = -GetNode()->Rect().Height() * 0.5f;
  for (Piece& piece : m_flying) piece.node->SetActive(false);
  m_flying.clear();
  m_time = 0.f;
  for (int i = 0; i < m_pieces; ++i) {
    // The pictures are dealt in turn: with the five default sprites, piece 7 gets number 2,
    // "icons/party".
    const std::string& name = m_sprites[static_cast<std::size_t>(i) % m_sprites.size()];
    const Platform::Sprite* sprite = resources ? resources->GetSprite(name) : nullptr;
    Platform::Node* node = nullptr;
    // Pieces of an earlier burst are used again.
    const std::string pieceName = "Piece" + std::to_string(i);
    node = GetNode()->Find(pieceName);
    if (!node) {
      node = GetNode()->AddChild(std::make_unique<Platform::Node>(pieceName));
      auto* image = node->AddComponent<Platform::Image>();
      image->SetRaycastTarget(false);
      image->SetPreserveAspect(true);
      image->SetColor({1.f, 1.f, 1.f, 1.f});
    }
    node->GetComponent<Platform::Image>()->SetSprite(sprite);
    node->SetActive(true);
    // One random number from -1 to 1 sets the start, the sideways speed and the spin, so pieces
    // fan outwards. A spread of 0.5 starts 100 units right of the middle, moves 350 units a second
    // and turns 180 degrees a second.
    const float spread = static_cast<float>(random.NextDouble()) * 2.f - 1.f;
    node->Rect().SetSizeDelta({kPieceSize, kPieceSize});
    node->Rect().SetAnchoredPosition({spread * 200.f, bottom});
    node->Rect().SetLocalRotation(0.f);
    // At 1400 units a second, a piece slows to a stop after about 1 s, some 700 units up, and is
    // back at its starting height after about 2 s, when the burst ends.
    const float up = 1100.f + static_cast<float>(random.NextDouble()) * 500.f;
    m_flying.push_back({node, {spread * 700.f, up}, spread * 360.f});
  }
}

void QGRCelebration::Update(float dt) {
  if (m_flying.empty()) return;
  m_time += dt;
  for (Piece& piece : m_flying) {
    piece.velocity.y += kGravity * dt;
    Platform::LayoutRect& rect = piece.node->Rect();
    rect.SetAnchoredPosition(rect.AnchoredPosition() + piece.velocity * dt);
    rect.SetLocalRotation(rect.LocalRotation() + piece.spin * dt);
    auto* image = piece.node->GetComponent<Platform::Image>();
    Platform::Color c = image->GetColor();
    // Full opacity for the first 1.2 s, then a straight fade to 0 at 2 s; at 1.6 s it is 0.5. This
    // also makes reused pieces visible again, since the last burst left them at alpha 0 and Play
    // sets the colour only on new ones.
    c.a = std::clamp(1.f - (m_time - m_duration * 0.6f) / (m_duration * 0.4f), 0.f, 1.f);
    image->SetColor(c);
  }
  if (m_time < m_duration) return;
  for (Piece& piece : m_flying) piece.node->SetActive(false);
  m_flying.clear();
}

QGRCelebration* FindCelebration(const Platform::Node& anyNodeOfTheScene) {
  Platform::World* world = anyNodeOfTheScene.GetWorld();
  if (!world) return nullptr;
  const auto all = world->FindAll<QGRCelebration>(false);
  return all.empty() ? nullptr : all.front();
}

// The praise is spoken even in a scene that has no celebration.
void Celebrate(const Platform::Node& anyNodeOfTheScene, Halvane::Audio::SfxManager* sfx) {
  PlayRandomPraise(sfx);
  if (QGRCelebration* celebration = FindCelebration(anyNodeOfTheScene)) celebration->Play();
}

}  // namespace Quillfern::Supermarket
