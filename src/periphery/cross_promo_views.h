#pragma once
// What the cross-promotion shows: a banner strip of icons at one edge of the screen, and a
// popup with one large icon. Icons show images of the accepted document from the folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "platform/math.h"
#include "platform/node_script.h"
#include "platform/sprite.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "util/math_extensions.h"

namespace Platform {
class CanvasGroup;
class Image;
class LayoutRect;
}  // namespace Platform

namespace CrossPromo {

class CrossPromoPersister;
struct IconData;

// The icon's picture from the folder; none when the name is refused, the file is missing or
// it does not decode.
std::shared_ptr<const Platform::Sprite> LoadIconSprite(const IconData& icon);

class ICrossPromoView {
 public:
  virtual ~ICrossPromoView() = default;
  virtual bool IsVisible() const = 0;
  virtual void InitView(CrossPromoPersister* persister, bool hideAdText) = 0;
  virtual void Show(float delay) = 0;
  virtual void Hide() = 0;
  virtual void UpdateView(float dt) = 0;
  virtual void OnIconPress() = 0;
  virtual void RefreshIcons() = 0;
};

class CrossPromoIcon : public Platform::NodeScript {
 public:
  virtual void InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText);
  void SetSpriteAndUrl(std::shared_ptr<const Platform::Sprite> sprite, const std::string& url);
  void Show();
  void Hide();
  // Opens the link (web links only: it comes from downloaded text), then tells the view.
  void OnPress();
  float GetScaledWidth() const;
  float GetScaledHeight() const;
  const std::string& Url() const { return m_url; }

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::Image* m_image = nullptr;
  Platform::LayoutRect* m_placeHolder = nullptr;  // the part that shakes

 protected:
  ICrossPromoView* m_controller = nullptr;
  Platform::LayoutRect* m_rect = nullptr;
  float m_scaleSize = 1.f;
  std::string m_url;
  std::shared_ptr<const Platform::Sprite> m_sprite;  // what m_image shows
};

class BannerIcon : public CrossPromoIcon {
 public:
  void InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText) override;
  // Waits 1 to 6 whole seconds, then shakes; nothing while a wait runs.
  void StartDelayAnimation();
  void StartAnimation();
  void UpdateIcon(float dt);
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured: holds a label as its first child.
  Platform::Node* m_adText = nullptr;

 private:
  std::unique_ptr<Halvane::Chrono::Timer> m_timer;
  Halvane::Tween::CTweenChainer m_moveTween;
  std::optional<Halvane::RandomGenerator> m_rand;
};

class PopupIcon : public CrossPromoIcon {};

class CrossPromoBanner : public Platform::NodeScript, public ICrossPromoView {
 public:
  enum class Position : std::int32_t { top = 0, bottom = 1, left = 2, right = 3 };
  static constexpr float m_viewThick = 100.f;

  bool IsVisible() const override;
  void InitView(CrossPromoPersister* persister, bool hideAdText) override;
  void Show(float delay) override;
  void Hide() override;
  void UpdateView(float dt) override;
  void OnIconPress() override {}
  void RefreshIcons() override;

  Platform::Vec2 ShowPos() const { return m_showPos; }
  Platform::Vec2 HidePos() const { return m_hidePos; }
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Position m_position = Position::top;
  std::vector<BannerIcon*> m_icons;
  float m_scaleSize = 1.f;
  float m_offset = 0.f;

 private:
  void SetupPosition();
  void ShowNow();
  void RepositionIcons();

  Platform::LayoutRect* m_layoutRect = nullptr;
  CrossPromoPersister* m_persister = nullptr;
  std::unique_ptr<Halvane::Chrono::Timer> m_timer;
  Platform::Vec2 m_showPos;
  Platform::Vec2 m_hidePos;
  std::unique_ptr<Halvane::Tween::CTweenMove> m_tweenShow;
};

class CrossPromoPopup : public Platform::NodeScript, public ICrossPromoView {
 public:
  bool IsVisible() const override;
  void InitView(CrossPromoPersister* persister, bool hideAdText) override;
  void Show(float delay) override;
  void Hide() override;
  void UpdateView(float dt) override;
  void OnIconPress() override { OnClose(); }
  void RefreshIcons() override { RefreshIcon(); }
  // Hides and moves on to the next popup entry.
  void OnClose();
  void RefreshIcon();

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  PopupIcon* m_icon = nullptr;
  Platform::LayoutRect* m_closeButton = nullptr;
  float m_scaleSize = 1.f;

 private:
  void ShowNow();

  CrossPromoPersister* m_persister = nullptr;
  std::unique_ptr<Halvane::Chrono::Timer> m_timer;
  Platform::CanvasGroup* m_groupAlpha = nullptr;
  std::unique_ptr<Halvane::Tween::CTweenFade> m_tweenShow;
  std::size_t m_indexPopup = 0;
};

}  // namespace CrossPromo
