#pragma once
// A grocery on an aisle's rack: the child drags it; dropped in the cart it stays there, dropped
// anywhere else it glides back to where it was placed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/node_script.h"
#include "platform/ui_components.h"
#include "util/linear_glide.h"

namespace Halvane::UI {
class CGestureHandler;
struct SwipeEventData;
}  // namespace Halvane::UI

namespace Quillfern::Supermarket {

// The generous drop rectangle of a grocery the child drops somewhere: its world position as
// centre, eight times its own size.
Platform::CenterRect GroceryDropRect(const Platform::LayoutRect& rect);

// Moves `rect` along a running glide; the glide is dropped once it has ended. True on the
// step that drops it.
bool StepGlide(std::optional<Halvane::Generic::CLerp>& lerper, Platform::LayoutRect& rect,
               float dt);

class IGroceryItem {
 public:
  virtual ~IGroceryItem() = default;
  virtual const std::string& Id() const = 0;
  // Centre (world) and size, for the drop test against the cart.
  virtual Platform::CenterRect Rect() const = 0;
  virtual const Platform::Sprite* Sprite() const = 0;
};

class IGroceryMode {
 public:
  virtual ~IGroceryMode() = default;
  virtual bool IsInCart(const IGroceryItem& item) = 0;
  // A finger has taken the grocery from its rack.
  virtual void OnPickUp(const IGroceryItem&) {}
  // A tap on a grocery still on its rack.
  virtual void OnTapped(const IGroceryItem&) {}
};

class QGRGroceryItemBase : public Platform::NodeScript, public IGroceryItem {
 public:
  QGRGroceryItemBase();
  ~QGRGroceryItemBase() override;

  void InitItem(IGroceryMode* controller, Platform::Node* parent, Platform::LayoutRect* cart,
                std::string id);
  // The rack's tick: advances the glide.
  void UpdateItem(float dt);

  const std::string& Id() const override { return m_id; }
  void SetId(std::string id) { m_id = std::move(id); }
  Platform::CenterRect Rect() const override;
  const Platform::Sprite* Sprite() const override;
  virtual void OnCarted() = 0;
  // Straight into its place in the cart, as if it had been carted before: for a cart that is
  // drawn again when its aisle is entered once more.
  void PutInCart();

  bool IsDraggable = false;

 protected:
  void StartGlide(Platform::Vec2 to);
  // Reparented to the cart, shrunk and no longer touchable.
  void SettleInCart();
  // Its own place in the cart, by the groceries already there, so that none hides another.
  Platform::Vec2 CartSlot() const;

  std::optional<Halvane::Generic::CLerp> m_lerper;
  Platform::LayoutRect* m_layoutRect = nullptr;
  Platform::Vec2 m_posInit;
  Platform::LayoutRect* m_cart = nullptr;
  IGroceryMode* m_controller = nullptr;
  Platform::Node* m_parent = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
  std::vector<Platform::Image*> m_childrenImages;
  Platform::Image* m_image = nullptr;

 private:
  void OnStartSwipe(const Halvane::UI::SwipeEventData& data);
  void OnSwiping(const Halvane::UI::SwipeEventData& data);
  void OnEndSwipe(const Halvane::UI::SwipeEventData& data);

  std::string m_id;
};

class QGRGroceryItem : public QGRGroceryItemBase {
 public:
  // Tumbles to its own place inside the cart.
  void OnCarted() override;
};

}  // namespace Quillfern::Supermarket
