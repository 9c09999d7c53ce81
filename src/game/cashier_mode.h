/*
 * Declares the mode that leads the checkout and the pieces the child handles. The mode holds the
 * queues and decides what happens next; bags, selectors and stamp keep a plain pointer back to it,
 * set by their Init calls, and report drops and taps through it. They have no update of their own
 * here: the mode passes its time step on to selectors and head bags. Each piece must be given its
 * controller before it can be used.
 */
#pragma once
// The cashier: the cart's groceries come along the conveyor one bag at a time. First each bag
// is weighed on the scale, its picture picked among three price tags and stamped; then each
// tagged bag is rung up on the register and dropped into the plastic bag. Last, the payment
// pad asks for the sum of the prices typed.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/register.h"
#include "platform/node_script.h"
#include "pretend/component.h"
#include "util/linear_glide.h"

namespace Platform {
class Image;
class NodeTemplate;
class Text;
struct Sprite;
}  // namespace Platform
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Tween {
class CTweenFade;
class CTweenScale;
}  // namespace Halvane::Tween
namespace Halvane::UI {
class CGestureHandler;
}

namespace Quillfern::Supermarket {

class QGRSystem;
class QGRAisleData;
class QGRCashierBag;
class QGRCashierBagStamped;
class QGRCashierSelector;
class QGRCashierStamp;
struct GroceryItemData;

class QGRCashierMode : public Halvane::Pretend::PtdComponentBase,
                       public Halvane::Pretend::IUpdateableComponent,
                       public ICashierRegisterOwner {
 public:
  // Must run before the other calls: it finds the helpers and fills both queues.
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;

  // This and the three drop checks below do more than answer: on a hit they also start the next
  // step, such as dealing price tags or unlocking the register. Call each once per drop.
  bool IsBagPlacedOnScale(const QGRCashierBag& bag);
  bool IsStampPlacedOnBag();
  bool IsBagPlacedOnRegister(const QGRCashierBagStamped& bagStamped);
  bool IsPlacedOnPlasticBag(const QGRCashierBagStamped& bagStamped);
  void OnSelectorTapped(const std::string& id);
  void OnBagDone();
  void OnBagRegistered(const std::string& price) override;
  void OnInsertToPlasticBag();
  // Only the bag at the head of its queue, in its own phase, can be handled.
  bool IsCurrent(const QGRCashierBag& bag) const;
  bool IsCurrent(const QGRCashierBagStamped& bag) const;

  void Reflect(Platform::FieldVisitor& v) override;

  // Both templates are needed; a grocery that lacks either bag is left out of the checkout.
  const Platform::NodeTemplate* m_templateUnstamped = nullptr;
  const Platform::NodeTemplate* m_templateStamped = nullptr;
  Platform::Image* m_bg = nullptr;
  Platform::LayoutRect* m_groupUnstampedBag = nullptr;
  Platform::LayoutRect* m_groupStampedBag = nullptr;
  // This and the two areas below are drop targets, hit when the bag's rectangle overlaps theirs at
  // release.
  Platform::LayoutRect* m_scale = nullptr;
  Platform::LayoutRect* m_registerArea = nullptr;
  Platform::LayoutRect* m_plasticArea = nullptr;
  QGRPayment* m_payment = nullptr;

  // Names of tweens on the owner's tweener. This one plays once, when the second pass begins.
  static constexpr const char* m_registerTweenId = "onregister";
  static constexpr const char* m_conveyorTweenId = "conveyor";
  static constexpr const char* m_zoomInTweenId = "zoomin";
  static constexpr const char* m_zoomOutTweenId = "zoomout";
  static constexpr float m_bagMoveDuration = 1.5f;
  static constexpr float kRingUpVoiceDelay = 1.6f;

  // Null until InitComponent has run, or when there is no register among the children.
  QGRCashierRegister* Register() const { return m_register; }

 private:
  void PopulateBags(const GroceryItemData& itemData);
  void MoveUnstampedBag();
  void MoveStampedBag();
  void PlayOwnerTween(const char* id);

  QGRSystem* m_system = nullptr;
  std::vector<QGRCashierSelector*> m_selectors;
  QGRCashierStamp* m_stamp = nullptr;
  QGRCashierRegister* m_register = nullptr;
  QGRAisleData* m_aisleData = nullptr;
  // The heads are the bags in play. This queue empties completely before the first stamped bag
  // moves.
  std::deque<QGRCashierBag*> m_unstampedBags;
  std::deque<QGRCashierBagStamped*> m_stampedBags;
  // False during the weighing pass, true once the last unstamped bag has left the scale.
  bool m_hasScaled = false;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
};

// What both kinds of bag share: a glide along the checkout and a drag by the child.
class QGRCashierBagBase : public Platform::NodeScript {
 public:
  // Defined in the source file, where the gesture handler is a complete type, as its unique_ptr
  // needs. The same holds for the other classes here that declare both.
  QGRCashierBagBase();
  ~QGRCashierBagBase() override;

  void SetMoveOnConveyor(float duration);
  Platform::LayoutRect& Layout() const { return GetNode()->Rect(); }

  Platform::Image* m_content = nullptr;
  // Where the bag waits for its turn and where its conveyor glide starts.
  Platform::Vec2 m_posInit;
  // Where the glide ends, and where a bag dropped beside its first target returns.
  Platform::Vec2 m_posConveyorEnd;

 protected:
  // At its start, the picture sized, listening to drags.
  void InitBag(QGRCashierMode* cashierMode, const Platform::Sprite* sprite);
  void GlideTo(Platform::Vec2 from, Platform::Vec2 to, float duration);
  // Asked at every drag event, so it must reflect the present state of the bag.
  virtual bool IsDraggable() const = 0;
  // Called after IsDraggable has agreed; must start a glide, or the bag stays where it was let go.
  virtual void OnRelease() = 0;

  QGRCashierMode* m_controller = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
  // Empty while the bag is at rest; a set value locks it against dragging.
  std::optional<Halvane::Generic::CLerp> m_lerper;
};

class QGRCashierBag : public QGRCashierBagBase {
 public:
  void InitCashierBag(QGRCashierMode* cashierMode, std::string id, const Platform::Sprite* sprite);
  void UpdateCashierBag(float dt);
  void SetStamped(bool flag);
  bool IsDraggable() const override;
  const Platform::Sprite* Sprite() const;
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_stamp = nullptr;
  // The bag's resting place on the scale, and the start of its way out.
  Platform::Vec2 m_posOnScan;
  Platform::Vec2 m_posEnd;
  std::string Id;

 protected:
  void OnRelease() override;

 private:
  // The bag lies on the scale or has left it; it is not reset, so the bag cannot be dragged again.
  bool m_hasScaled = false;
  // Marks the glide off the scale as the one whose end is reported to the mode.
  bool m_hasDone = false;
};

class QGRCashierBagStamped : public QGRCashierBagBase {
 public:
  QGRCashierBagStamped();
  ~QGRCashierBagStamped() override;
  void InitCashierBagStamped(QGRCashierMode* cashierMode, const Platform::Sprite* sprite);
  void UpdateBag(float dt);
  void SetRegistered(const std::string& price);
  bool IsDraggable() const override;
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Text* m_txtPrice = nullptr;
  Platform::Vec2 m_posRegister;
  Platform::Vec2 m_posPlasticBag;

 protected:
  void OnRelease() override;

 private:
  // True from the drop on the register until the price arrives; locks the bag meanwhile.
  bool m_isPlacedOnRegister = false;
  // Chooses the target of the next drop: register while false, plastic bag once true.
  bool m_isRegistered = false;
  // Set while the bag shrinks into the plastic bag, which also blocks a second drop.
  std::unique_ptr<Halvane::Tween::CTweenScale> m_tweenScale;
};

class QGRCashierSelector : public Platform::NodeScript {
 public:
  QGRCashierSelector();
  ~QGRCashierSelector() override;
  void InitSelector(QGRCashierMode* cashierMode);
  void UpdateSelector(float dt);
  void SetData(std::string id, const Platform::Sprite* sprite);
  void Show(bool flag);
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_highlight = nullptr;
  Platform::Image* m_content = nullptr;

 private:
  void OnTap();

  // The grocery this tag stands for; a tap sends it to the mode for comparison.
  std::string m_id;
  QGRCashierMode* m_controller = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
  // Set while the flash runs; further taps are ignored until it is dropped.
  std::unique_ptr<Halvane::Tween::CTweenFade> m_tweenHighlight;
};

class QGRCashierStamp : public Platform::NodeScript {
 public:
  QGRCashierStamp();
  ~QGRCashierStamp() override;
  void InitCashierStamp(QGRCashierMode* controller);
  void Show(bool flag);
  Platform::LayoutRect& Layout() const { return GetNode()->Rect(); }
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_img = nullptr;
  // Shown at rest; the dragging picture replaces it from the start of a drag to its end.
  const Platform::Sprite* m_initSprite = nullptr;
  const Platform::Sprite* m_draggingSprite = nullptr;

 private:
  QGRCashierMode* m_controller = nullptr;
  Platform::Vec2 m_initPos;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
};

}  // namespace Quillfern::Supermarket
