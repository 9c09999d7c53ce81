#pragma once
// The scene-node targets: adapters that read and write one property of a node's image, group
// alpha, layout rectangle or text label. Each holds the component it works on, looked up when
// it is made; the creators in tween/target.h hand them out.
#include <string>

#include "tween/target.h"

namespace Platform {
class CanvasGroup;
class Image;
class Node;
class LayoutRect;
class Text;
}  // namespace Platform

namespace Halvane::Tween {

// Anchored position, rotation and scale of a layout rectangle: what image and layout-rect
// targets share.
class RectTargetBase : public ITweenTarget<TweenMoveData>,
                       public ITweenTarget<TweenRotationData>,
                       public ITweenTarget<TweenScaleData> {
 public:
  explicit RectTargetBase(Platform::LayoutRect& rect) : m_layoutRect(&rect) {}

  TweenMoveData& GetTargetData(TweenMoveData& data) override;
  void SetTargetData(const TweenMoveData& data) override;
  // World rotation as a whole number of degrees in 0 … 360 (halves to the even neighbour).
  TweenRotationData& GetTargetData(TweenRotationData& data) override;
  void SetTargetData(const TweenRotationData& data) override;
  TweenScaleData& GetTargetData(TweenScaleData& data) override;
  // The z scale becomes 0.
  void SetTargetData(const TweenScaleData& data) override;
  DirectTarget DirectWrite(const TweenMoveData& data) const override;
  DirectTarget DirectWrite(const TweenRotationData& data) const override;
  DirectTarget DirectWrite(const TweenScaleData& data) const override;

 protected:
  Platform::LayoutRect* m_layoutRect;
};

class TargetLayoutRect : public RectTargetBase {
 public:
  explicit TargetLayoutRect(Platform::LayoutRect& rect) : RectTargetBase(rect) {}
};

class TargetImage : public RectTargetBase,
                    public ITweenTarget<TweenFadeData>,
                    public ITweenTarget<TweenColorData> {
 public:
  explicit TargetImage(Platform::Image& image);

  using RectTargetBase::DirectWrite;
  using RectTargetBase::GetTargetData;
  using RectTargetBase::SetTargetData;
  TweenFadeData& GetTargetData(TweenFadeData& data) override;
  void SetTargetData(const TweenFadeData& data) override;
  TweenColorData& GetTargetData(TweenColorData& data) override;
  void SetTargetData(const TweenColorData& data) override;
  DirectTarget DirectWrite(const TweenFadeData& data) const override;
  DirectTarget DirectWrite(const TweenColorData& data) const override;

 private:
  Platform::Image* m_image;
};

// Interactable and blocking input only while fully opaque.
class TargetGroupAlpha : public ITweenTarget<TweenFadeData> {
 public:
  explicit TargetGroupAlpha(Platform::CanvasGroup& group) : m_groupAlpha(&group) {}

  TweenFadeData& GetTargetData(TweenFadeData& data) override;
  void SetTargetData(const TweenFadeData& data) override;
  DirectTarget DirectWrite(const TweenFadeData& data) const override;

 private:
  Platform::CanvasGroup* m_groupAlpha;
};

class TargetText : public ITweenTarget<TweenNumberData>,
                   public ITweenTarget<TweenColorData>,
                   public ITweenTarget<TweenFadeData> {
 public:
  explicit TargetText(Platform::Text& text) : m_text(&text) {}

  // A number is written, never read: the holder comes back as it was.
  TweenNumberData& GetTargetData(TweenNumberData& data) override { return data; }
  // The label shows the value rounded to a whole number.
  void SetTargetData(const TweenNumberData& data) override;
  TweenColorData& GetTargetData(TweenColorData& data) override;
  void SetTargetData(const TweenColorData& data) override;
  TweenFadeData& GetTargetData(TweenFadeData& data) override;
  void SetTargetData(const TweenFadeData& data) override;
  // A number is formatted into text: the target's own write.
  using ITweenTarget<TweenNumberData>::DirectWrite;
  DirectTarget DirectWrite(const TweenColorData& data) const override;
  DirectTarget DirectWrite(const TweenFadeData& data) const override;

 private:
  Platform::Text* m_text;
};

// The text a number tween shows for a value.
std::string FormatWholeNumber(float value);

}  // namespace Halvane::Tween
