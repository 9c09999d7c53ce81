/*
 * Paints marks under the tip of a dragged object. Each canvas fills its pool of images when it is
 * initialised. The controller remembers the drawer when a drag begins, and on each update until
 * the drop it compares the tip's screen box with those of the retained canvases. An overlapping
 * canvas then moves and shows one pooled image, so no image is created while drawing.
 */
#include "pretend/drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/clone.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "pretend/ptd_object.h"
#include "util/layout_ext.h"

namespace Halvane::Pretend {

namespace {

// The tolerance is relative, one millionth of the larger magnitude: around 1000, values up to
// about 0.001 apart count as equal, while near zero hardly any difference does.
bool NearlyEqual(float a, float b) {
  return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b)) || a == b;
}

// The box of a rectangle on the screen: its world position as centre and its size in pixels.
// A size in layout units beside a position in pixels holds only where a unit is a pixel.
Platform::CenterRect OnScreen(const Platform::LayoutRect& rt) {
  const Platform::Vec2 p = rt.WorldPosition();
  const Platform::Vec2 size = rt.RectSize();
  // A mirrored node has a negative scale; without the absolute values below its box would get a
  // negative size.
  const Platform::Vec2 scale = rt.LossyScale();
  return {p.x, p.y, size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

}  // namespace

void PtdDrawer::Reflect(Platform::FieldVisitor& v) {
  v("m_drawArea", m_drawArea);
  v("m_color", m_color);
}

void PtdCanvas::Reflect(Platform::FieldVisitor& v) {
  v("m_canvasArea", m_canvasArea);
  v("m_reference", m_reference);
  v("m_size", m_size);
  v("m_maxCapacity", m_maxCapacity);
  v("m_isRecycleable", m_isRecycleable);
}

void PtdCanvas::InitComponent(Core::ISceneStarter*, IGameController*) {
  m_renderers.clear();
  m_curIdx = 0;
  if (!m_reference || !m_canvasArea) {
    Platform::Log::Error("ptd canvas " + GetNode()->Name() +
                         " has no mark reference or canvas area");
    return;
  }
  // The first pass pools the reference itself and the others clone it, so a capacity of 3 makes
  // two copies. A capacity of zero or less leaves the pool empty.
  for (std::int32_t i = 0; i < m_maxCapacity; ++i) CreateRenderer(i == 0 ? m_reference : nullptr);
}

void PtdCanvas::CreateRenderer(Platform::Image* image) {
  Platform::Node* referenceNode = m_reference->GetNode();
  if (!image) {
    std::string error;
    std::unique_ptr<Platform::Node> copy = Platform::CloneTree(*referenceNode, &error);
    if (!copy) {
      Platform::Log::Error("ptd canvas " + GetNode()->Name() + " cannot copy its mark: " + error);
      return;
    }
    Platform::Node* parent =
        referenceNode->Parent() ? referenceNode->Parent() : m_canvasArea->GetNode();
    // The tree takes ownership of the copy here; m_renderers only borrows pointers to the images.
    Platform::Node* node = parent->AddChild(std::move(copy));
    image = node->GetComponent<Platform::Image>();
    if (!image) return;
  }
  Platform::Node* node = image->GetNode();
  node->SetName(referenceNode->Name());
  node->Rect().SetAnchoredPosition({0.f, 0.f});
  node->SetParent(m_canvasArea->GetNode(), true);
  node->SetActive(false);
  m_renderers.push_back(image);
}

// Compares against the whole pool, including marks still hidden. This keeps a tip that rests in
// one place from using up a mark each frame.
bool PtdCanvas::CanDraw(Platform::Vec2 position) const {
  return std::none_of(m_renderers.begin(), m_renderers.end(),
                      [position](const Platform::Image* mark) {
                        const Platform::Vec2 at = mark->GetNode()->Rect().WorldPosition();
                        return NearlyEqual(at.x, position.x) && NearlyEqual(at.y, position.y);
                      });
}

void PtdCanvas::Draw(Platform::Vec2 position, Platform::Color colour) {
  if (m_renderers.empty()) {
    if (!m_loggedEmpty)
      Platform::Log::Error("ptd canvas " + GetNode()->Name() + " has no marks to draw with");
    m_loggedEmpty = true;
    return;
  }
  if (!CanDraw(position)) return;
  const auto poolSize = static_cast<std::int32_t>(m_renderers.size());
  // With a pool of 3, m_curIdx is 3 after the third mark. A recycling canvas goes back to 0 and
  // moves its oldest mark; otherwise index 2 is used again, so the last mark follows the tip.
  if (m_curIdx >= poolSize) m_curIdx = m_isRecycleable ? 0 : poolSize - 1;
  Platform::Image* mark = m_renderers[static_cast<std::size_t>(m_curIdx)];
  Platform::LayoutRect& rect = mark->GetNode()->Rect();
  rect.SetWorldPosition(position);
  rect.SetRectSize(m_size);
  mark->SetColor(colour);
  mark->GetNode()->SetActive(true);
  ++m_curIdx;
}

// An object without a drawer, or a null one, clears the drawer of an earlier drag.
void PtdDrawingController::BeginInteraction(PtdObject* obj) {
  m_drawer =
      obj && obj->ComponentSystem ? obj->ComponentSystem->GetComponent<PtdDrawer>() : nullptr;
}

void PtdDrawingController::RetainComponent(IComponent* comp) {
  m_canvases.Add(dynamic_cast<PtdCanvas*>(comp));
}

void PtdDrawingController::UpdateController(float) {
  if (!m_drawer || !m_drawer->m_drawArea) return;
  const Platform::CenterRect tip = OnScreen(*m_drawer->m_drawArea);
  for (PtdCanvas* canvas : m_canvases) {
    if (!canvas->m_canvasArea) continue;
    if (RectExt::Intersects(OnScreen(*canvas->m_canvasArea), tip)) {
      // The mark goes to the tip's centre even if only an edge overlaps, so it can land outside
      // the canvas area.
      canvas->Draw({tip.x, tip.y}, m_drawer->m_color);
    }
  }
}

}  // namespace Halvane::Pretend
