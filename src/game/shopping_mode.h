#pragma once
// Shopping in an aisle: the child scrolls the shelf background with the arrows and drags
// groceries from the racks into the cart. Once enough are carted the racks freeze, a voice
// praises the child and the next scene loads. The variants differ in how many groceries they
// want, what they do after each one and where they go next.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "game/grocery_item.h"
#include "platform/node_script.h"
#include "pretend/component.h"

namespace Platform {
class Text;
}
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Pretend {
class PtdObject;
}

namespace Quillfern::Supermarket {

class QGRSystem;
class QGRAisleData;
class QGRGroceryRack;
class QGRGroceryArrow;

enum class PostGroceryMode : std::int32_t { Scanner = 0, Cashier = 1 };

class QGRGroceryModeBase : public Halvane::Pretend::PtdComponentBase,
                           public IGroceryMode,
                           public Halvane::Pretend::IUpdateableComponent {
 public:
  QGRGroceryModeBase();
  ~QGRGroceryModeBase() override;
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  // Counts the grocery when it lies on the cart.
  bool IsInCart(const IGroceryItem& item) override;
  void OnPickUp(const IGroceryItem& item) override;
  // The grocery wiggles and says its name.
  void OnTapped(const IGroceryItem& item) override;
  void UpdateComponent(float dt) override;

  // The arrows, while held and at release.
  void Move(float dt, bool isBackwards);
  void EndMove();
  // A tap on an arrow: the aisle glides on by one rack, with a whoosh.
  void StepRack(bool isBackwards);
  // The cart test alone, without counting.
  bool IsIntersectWithCart(const IGroceryItem& item) const;
  // Freezes the racks, praises and loads the next scene 2 s later.
  void SetNextScene();
  void SetItemsLeftText();
  // The banner's words as a voice: "drag_1" to "drag_5", "well_done" at 0; empty otherwise.
  static std::string BannerVoice(int remaining);

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_bgGroup = nullptr;
  Platform::LayoutRect* m_cart = nullptr;
  Platform::Text* m_textItemLeft = nullptr;  // optional
  std::int32_t m_maxItem = 5;
  std::string m_aisleId;
  std::string m_sfxPickUp;  // heard when a grocery is taken from its rack; empty: none

  static constexpr float m_delayNextScene = 2.f;
  static constexpr float m_moveSpeed = 250.f;
  static constexpr float m_rackStep = 360.f;  // racks stand this far apart
  static constexpr float m_rackStepTime = 0.35f;
  static constexpr const char* m_tweenMoveId = "move";
  static constexpr const char* m_tweenIdled = "idle";

  int RemainingItem() const { return m_remainingItem; }
  float MoveLimitX() const { return m_moveLimitX; }

 protected:
  virtual void OnCarted() {}
  // Who the cart is filled for: a lone aisle fills its own.
  virtual std::string CartOwner() const;
  // The groceries carted from this aisle earlier lie in the cart again.
  void RestoreCart();
  virtual int GetInitialRemainingItem() = 0;
  virtual std::string GetStartShopSoundId() = 0;
  virtual std::string GetNextSceneId() = 0;

  QGRSystem* m_system = nullptr;
  int m_remainingItem = 0;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  float m_moveLimitX = 0.f;
  QGRAisleData* m_aisleData = nullptr;
  std::vector<QGRGroceryRack*> m_racks;
  std::vector<QGRGroceryArrow*> m_arrows;
  std::optional<Halvane::Chrono::Timer> m_timerNextScene;
  std::optional<Halvane::Generic::CLerp> m_stepGlide;
  float m_stepTargetX = 0.f;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_bannerHandler;
};

// An aisle on its own: five groceries, then the checkout the scene names.
class QGRGroceryMode : public QGRGroceryModeBase {
 public:
  QGRGroceryMode() { m_maxItem = 5; }
  void Reflect(Platform::FieldVisitor& v) override;

  Halvane::Pretend::PtdObject* m_ladyGoodJob = nullptr;
  PostGroceryMode m_postGroceryMode = PostGroceryMode::Scanner;

 protected:
  void OnCarted() override;
  int GetInitialRemainingItem() override { return m_maxItem; }
  std::string GetStartShopSoundId() override;
  std::string GetNextSceneId() override;
};

// An aisle of a map of aisles: tops this aisle up to five, and the trip ends once the map's
// aisles together hold fifteen.
class QGRIncrementalMode : public QGRGroceryModeBase {
 public:
  QGRIncrementalMode() { m_maxItem = 5; }

 protected:
  std::string CartOwner() const override;
  void OnCarted() override;
  int GetInitialRemainingItem() override;
  std::string GetStartShopSoundId() override;
  std::string GetNextSceneId() override;
};

// A stack of identical groceries: dragging the top one uncovers the next.
class QGRGroceryRack : public Platform::NodeScript {
 public:
  void InitRack(IGroceryMode* controller, Platform::LayoutRect* cart, int maxItem);
  void UpdateRack(float dt);
  // Nothing can be dragged any more.
  void SetDone();
  void Reflect(Platform::FieldVisitor& v) override;

  const std::vector<QGRGroceryItem*>& Items() const { return m_items; }

  QGRGroceryItem* m_template = nullptr;
  std::string m_id;

 private:
  std::vector<QGRGroceryItem*> m_items;
};

// Held down, scrolls the aisle.
class QGRGroceryArrow : public Platform::NodeScript {
 public:
  QGRGroceryArrow();
  ~QGRGroceryArrow() override;
  void InitArrow(QGRGroceryModeBase* controller);
  void UpdateArrow(float dt);
  void OnPressing(float dt);
  void OnEndPress(float totalPress);
  void Reflect(Platform::FieldVisitor& v) override;

  bool m_isBackwards = false;                // scrolls the background to the right
  static constexpr float m_tapTime = 0.25f;  // a press shorter than this is a tap

 private:
  QGRGroceryModeBase* m_controller = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_pressHandler;
};

}  // namespace Quillfern::Supermarket
