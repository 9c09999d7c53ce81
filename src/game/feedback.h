#pragma once
// Answers that need no reading: a soft "no" (a boop and a shake of the thing refused) and a short
// celebration (stars and confetti bursting up and falling away) when an activity is finished.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node_script.h"

namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::UI {
class CGestureHandler;
}
namespace Halvane::Tween {
class CTweenScale;
}

namespace Quillfern::Supermarket {

// Shakes its node from side to side for a moment, then leaves it as it was.
class QGRShake : public Platform::NodeScript {
 public:
  static constexpr float m_duration = 0.4f;
  static constexpr float m_angle = 12.f;  // degrees, at the start
  static constexpr float m_wobbles = 3.f;

  // The refusal: the boop, and `node` shakes (again from the start when it is shaking already).
  static void Refuse(Platform::Node& node, Halvane::Audio::SfxManager* sfx);
  // Only the shake: a wiggle that says "that's me".
  static void Wiggle(Platform::Node& node);
  void Begin();
  void Update(float dt) override;
  bool IsShaking() const { return m_left > 0.f; }

 private:
  float m_left = 0.f;
  float m_rotation = 0.f;  // the node's own, put back at the end
};

// Something the child may touch but that has no use here (a fresh product among the expired
// ones): a tap or a drag is answered with the refusal.
class QGRRefuse : public Platform::NodeScript {
 public:
  QGRRefuse();
  ~QGRRefuse() override;
  void Start() override;

 private:
  std::unique_ptr<Halvane::UI::CGestureHandler> m_handler;
};

// A person of the scene that answers a tap: a little bounce and a sound.
class QGRReact : public Platform::NodeScript {
 public:
  QGRReact();
  ~QGRReact() override;
  void Start() override;
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;
  void React();

  std::string m_sfx = "giggle";
  static constexpr float m_bounceScale = 1.15f;
  static constexpr float m_bounceTime = 0.15f;

 private:
  std::unique_ptr<Halvane::UI::CGestureHandler> m_handler;
  std::unique_ptr<Halvane::Tween::CTweenScale> m_bounce;
  Platform::Vec3 m_scale{1.f, 1.f, 1.f};
};

// A burst of festive pictures over the scene, from the bottom middle of its node.
class QGRCelebration : public Platform::NodeScript {
 public:
  static constexpr int m_pieces = 18;
  static constexpr float m_duration = 2.f;

  void Play();
  void Update(float dt) override;
  bool IsPlaying() const { return m_time < m_duration && !m_flying.empty(); }
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<std::string> m_sprites{"icons/star", "icons/sparkles", "icons/party", "icons/balloon",
                                     "icons/heart"};

 private:
  struct Piece {
    Platform::Node* node = nullptr;
    Platform::Vec2 velocity;  // layout units a second
    float spin = 0.f;         // degrees a second
  };
  std::vector<Piece> m_flying;
  float m_time = 0.f;
};

// The scene's celebration, or null when it has none.
QGRCelebration* FindCelebration(const Platform::Node& anyNodeOfTheScene);
// Praise (either of the two voices) and the scene's celebration.
void Celebrate(const Platform::Node& anyNodeOfTheScene, Halvane::Audio::SfxManager* sfx);

}  // namespace Quillfern::Supermarket
