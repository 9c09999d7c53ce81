#pragma once
// Draws a world on the page's canvas (a 2D context, through glue.js): images (sprite, tint,
// alpha, any affine placement, stretch borders), text labels, group alpha and rectangular
// masks, back to front in draw order. Sprites are the pictures of assets/sprites by name;
// pictures made at run time are handed to the page once. World space is y-up canvas pixels;
// the canvas's y-down starts here.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/web/asset_names.h"
#include "platform/web/page_geometry.h"

namespace Platform {
class World;
class Node;
class Image;
class Text;
struct PixelImage;
}  // namespace Platform

namespace Platform::Web {

class CanvasRenderer {
 public:
  CanvasRenderer();
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  void Draw(const World& world);
  // The page's names of the content's sprites; kept by the caller.
  void SetNames(const AssetNames* names) { names_ = names; }

  Color clearColor{1.f, 0.97f, 0.9f, 1.f};

 private:
  struct Clip {
    bool limited = false;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;  // canvas pixels, y down
    bool Empty() const { return limited && (x1 <= x0 || y1 <= y0); }
    bool operator==(const Clip& o) const {
      return limited == o.limited &&
             (!limited || (x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1));
    }
  };
  const Clip& ClipFor(const Node& node);
  bool ApplyClip(const Node& node);
  void DrawImage(const Image& image, float groupAlpha);
  void DrawText(const Text& text, float groupAlpha);
  std::string PixelsName(const std::shared_ptr<const PixelImage>& pixels);
  void ReportOnce(const std::string& sprite, const std::string& text);

  const AssetNames* names_ = nullptr;
  float height_ = 0.f;
  Clip current_;
  std::unordered_map<const Node*, Clip> clips_;
  // Pictures made at run time that the page holds, with what tells when they are gone.
  struct HandedPixels {
    std::string name;
    std::weak_ptr<const PixelImage> pixels;
  };
  std::map<const PixelImage*, HandedPixels> handed_;
  int nextPixels_ = 1;
  std::set<std::string> reported_;
};

}  // namespace Platform::Web
