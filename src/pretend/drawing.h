#pragma once
// Drawing with dragged objects: a drawer is the tip of a dragged object, a canvas a surface
// with a fixed pool of marks. While a drag of an object with a drawer lasts, every canvas the
// tip overlaps gets a mark, once per frame.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "pretend/component.h"
#include "pretend/containers.h"
#include "pretend/controller_interfaces.h"

namespace Platform {
class Image;
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdDrawer : public PtdComponentBase {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_drawArea = nullptr;  // configured: the tip
  Platform::Color m_color{};                   // configured: colour of the marks
};

class PtdCanvas : public PtdComponentBase {
 public:
  // Builds the pool; the reference is its first mark.
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // False when a mark of the pool already stands at that world position.
  bool CanDraw(Platform::Vec2 position) const;
  // Places the next mark, recycling or keeping the last one when the pool is used up.
  void Draw(Platform::Vec2 position, Platform::Color colour);

  const std::vector<Platform::Image*>& Renderers() const { return m_renderers; }
  std::int32_t CurIdx() const { return m_curIdx; }

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_canvasArea = nullptr;  // configured: marks become its children
  Platform::Image* m_reference = nullptr;        // configured: the mark template
  Platform::Vec2 m_size{};                       // configured: size of every mark
  std::int32_t m_maxCapacity = 0;                // configured: marks in the pool
  bool m_isRecycleable = false;                  // configured

 private:
  void CreateRenderer(Platform::Image* image);

  std::vector<Platform::Image*> m_renderers;
  std::int32_t m_curIdx = 0;
  bool m_loggedEmpty = false;
};

class PtdDrawingController : public IComponentController {
 public:
  // Drawing follows the drag of an object with a drawer, from its beginning to the drop.
  void BeginInteraction(PtdObject* obj) override;
  void ProcessInteraction(PtdObject*) override { m_drawer = nullptr; }
  void RetainComponent(IComponent* comp) override;
  void OnProcessedComponent(IComponent*) override {}
  void UpdateController(float dt) override;
  void OnStartGame() override {}
  void OnExitGame() override {}

 private:
  Generic::UniqueList<PtdCanvas> m_canvases;
  PtdDrawer* m_drawer = nullptr;
};

}  // namespace Halvane::Pretend
