/*
 * Turns a world into canvas calls, one pass per frame. Draw walks the graphics in draw order;
 * ApplyClip first decides whether a node can show at all and sets the mask, then DrawImage or
 * DrawText builds the matrix from the node's box to the canvas and calls the page. The canvas
 * height and the clips are worked out anew in each Draw, while the run-time pictures handed to the
 * page and the list of reported sprites last from frame to frame.
 */
#include "platform/web/canvas_renderer.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "platform/web/glue.h"
#include "platform/world.h"

namespace Platform::Web {

CanvasRenderer::CanvasRenderer() = default;

CanvasRenderer::~CanvasRenderer() {
  for (const auto& [key, handed] : handed_) hv_canvas_drop_pixels(handed.name.c_str());
}

void CanvasRenderer::Draw(const World& world) {
  height_ = world.ScreenSize().y;
  // Cached clips are keyed by node address and hold positions, so they are good for one frame
  // only: nodes may move or go before the next.
  clips_.clear();
  current_ = Clip{};
  hv_canvas_begin(clearColor.r, clearColor.g, clearColor.b);
  ForEachGraphicInDrawOrder(
      world, [this](const Node& node, float alpha) { return alpha > 0.f && ApplyClip(node); },
      [this](const Image& image, float alpha) { DrawImage(image, alpha); },
      [this](const Text& text, float alpha) { DrawText(text, alpha); });
  hv_canvas_end();
  // Run-time pictures that are gone leave the page too.
  for (auto it = handed_.begin(); it != handed_.end();) {
    if (it->second.pixels.expired()) {
      hv_canvas_drop_pixels(it->second.name.c_str());
      it = handed_.erase(it);
    } else {
      ++it;
    }
  }
}

// A node may paint within its parent's area, narrowed by the parent's mask. A mask therefore clips
// the nodes below it and not the graphic on its own node. Results are cached, so siblings share
// the walk up to the root.
const CanvasRenderer::Clip& CanvasRenderer::ClipFor(const Node& node) {
  if (auto it = clips_.find(&node); it != clips_.end()) return it->second;
  Clip clip;
  if (const Node* parent = node.Parent()) {
    clip = ClipFor(*parent);
    const auto* mask = parent->GetComponent<RectMask>();
    if (mask && mask->Enabled() && !clip.Empty()) {
      // A rotated mask clips to the upright box around its corners. On a canvas 600 high, world y
      // from 100 to 300 becomes canvas y from 300 to 500.
      const auto corners = parent->Rect().WorldCorners();
      float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
      for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
      // y-up world bounds to the canvas's y-down, within the mask above.
      Clip own{true, x0, height_ - y1, x1, height_ - y0};
      // Masks that do not overlap leave an edge pair crossed or equal, which Empty() reports.
      // Masks further down are then skipped, so the area stays empty for the whole branch.
      if (clip.limited) {
        own.x0 = std::max(own.x0, clip.x0);
        own.y0 = std::max(own.y0, clip.y0);
        own.x1 = std::min(own.x1, clip.x1);
        own.y1 = std::min(own.y1, clip.y1);
      }
      clip = own;
    }
  }
  return clips_.emplace(&node, clip).first->second;
}

bool CanvasRenderer::ApplyClip(const Node& node) {
  const Clip& clip = ClipFor(node);
  if (clip.Empty()) return false;
  // The page is told only when the clip differs from the one last sent.
  if (!(clip == current_)) {
    if (clip.limited)
      hv_canvas_clip(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    else
      hv_canvas_unclip();
    current_ = clip;
  }
  return true;
}

void CanvasRenderer::ReportOnce(const std::string& sprite, const std::string& text) {
  if (reported_.insert(sprite).second) Log::Error(text);
}

std::string CanvasRenderer::PixelsName(const std::shared_ptr<const PixelImage>& pixels) {
  auto it = handed_.find(pixels.get());
  // The same address can come back for a new picture once the old one is gone.
  if (it != handed_.end() && it->second.pixels.lock() == pixels) return it->second.name;
  if (it != handed_.end()) hv_canvas_drop_pixels(it->second.name.c_str());
  // Names with ':' are never sprite names of the content.
  HandedPixels h{"pixels:" + std::to_string(nextPixels_++), pixels};
  // A picture whose byte count does not match its size is not sent. Its name is kept all the same,
  // so the next frame does not try again.
  if (pixels->width > 0 && pixels->height > 0 &&
      pixels->rgba.size() ==
          static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height) * 4)
    hv_canvas_add_pixels(h.name.c_str(), pixels->width, pixels->height, pixels->rgba.data());
  return (handed_[pixels.get()] = std::move(h)).name;
}

void CanvasRenderer::DrawImage(const Image& image, float groupAlpha) {
  const Color color = image.GetColor();
  const float alpha = color.a * groupAlpha;
  if (alpha <= 0.f) return;
  const LayoutRect& rt = image.Rect();
  Vec2 ll = rt.LocalLowerLeft();
  Vec2 size = rt.RectSize();
  // Written as negations so that a NaN size is refused too.
  if (!(size.x > 0.f) || !(size.y > 0.f)) return;
  const Sprite* sprite = image.GetSprite();
  image.FitToSprite(ll, size);
  const Affine2 m = BoxOnCanvas(rt.LocalToWorld(), ll, size, height_);
  if (!sprite) {
    hv_canvas_rect(m.a, m.b, m.c, m.d, m.tx, m.ty, size.x, size.y, color.r, color.g, color.b,
                   alpha);
    return;
  }
  // Run-time pixels come first, then the page's own name for the sprite, and the sprite's plain
  // name when no names were set.
  const std::string name = sprite->pixels ? PixelsName(sprite->pixels)
                           : names_       ? names_->Of(*sprite)
                                          : sprite->name;
  const int drawn = hv_canvas_image(name.c_str(), m.a, m.b, m.c, m.d, m.tx, m.ty, size.x, size.y,
                                    color.r, color.g, color.b, alpha);
  if (drawn < 0)
    ReportOnce(name, "sprite \"" + sprite->name +
                         "\" cannot be drawn: it is not among the page's pictures");
}

void CanvasRenderer::DrawText(const Text& text, float groupAlpha) {
  const Color color = text.GetColor();
  const float alpha = color.a * groupAlpha;
  if (alpha <= 0.f || text.GetText().empty() || !(text.FontSize() > 0.f)) return;
  const LayoutRect& rt = text.Rect();
  const Vec2 size = rt.RectSize();
  const Affine2 m = BoxOnCanvas(rt.LocalToWorld(), rt.LocalLowerLeft(), size, height_);
  // The page's codes: 0 is left, 2 is right, and 1 stands for every other alignment.
  const int align = text.Alignment() == TextAlignment::Left    ? 0
                    : text.Alignment() == TextAlignment::Right ? 2
                                                               : 1;
  hv_canvas_text(text.GetText().c_str(), text.FontSize(), text.Bold() ? 1 : 0, align, m.a, m.b, m.c,
                 m.d, m.tx, m.ty, std::max(size.x, 1.f), size.y, color.r, color.g, color.b, alpha);
}

}  // namespace Platform::Web
