#include "util/graphic_ext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "support/canvas_world.h"

namespace Halvane {
namespace {

using Platform::Color;
using Platform::Image;
using Platform::Node;
using Platform::Sprite;
using Platform::Text;
using Platform::Vec2;
using TestSupport::Near;

// Images and labels take the same colour operations; each case runs on both.
struct Colourable {
  const char* what;
  std::function<Platform::Graphic*(Node&)> make;
  std::function<float(Platform::Graphic&)> alpha;
  std::function<void(Platform::Graphic&, float)> setAlpha;
  std::function<void(Platform::Graphic&, const std::vector<float>&)> setColor;
};

const Colourable kinds[] = {
    {"image", [](Node& n) -> Platform::Graphic* { return n.AddComponent<Image>(); },
     [](Platform::Graphic& g) { return ImageExtensions::Alpha(static_cast<Image&>(g)); },
     [](Platform::Graphic& g, float a) { ImageExtensions::SetAlpha(static_cast<Image&>(g), a); },
     [](Platform::Graphic& g, const std::vector<float>& v) {
       ImageExtensions::SetColor(static_cast<Image&>(g), v);
     }},
    {"text", [](Node& n) -> Platform::Graphic* { return n.AddComponent<Text>(); },
     [](Platform::Graphic& g) { return TextExt::Alpha(static_cast<Text&>(g)); },
     [](Platform::Graphic& g, float a) { TextExt::SetAlpha(static_cast<Text&>(g), a); },
     [](Platform::Graphic& g, const std::vector<float>& v) {
       TextExt::SetColor(static_cast<Text&>(g), v);
     }},
};

TEST(GraphicExtensions, AlphaAndColourArraysChangeOnlyWhatTheyName) {
  struct Case {
    // Values go to red, green, blue and alpha in that order; components past the end of the array
    // keep what they had.
    std::vector<float> values;
    Color result;  // from (0.1, 0.2, 0.3, 0.4)
  };
  const Case cases[] = {
      {{}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {{1}, {1, 0.2f, 0.3f, 0.4f}},
      {{1, 0, 0.5f}, {1, 0, 0.5f, 0.4f}},
      {{0, 0, 0, 1}, {0, 0, 0, 1}},
      {{0.9f, 0.8f, 0.7f, 0.6f, 0.5f}, {0.9f, 0.8f, 0.7f, 0.6f}},  // a fifth value is no component
  };
  for (const Colourable& kind : kinds) {
    for (const Case& c : cases) {
      // Short arrays leave components as they were, so a node shared between cases would carry one
      // result into the next.
      Node node("N");
      Platform::Graphic* g = kind.make(node);
      g->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
      kind.setColor(*g, c.values);
      EXPECT_EQ(g->GetColor(), c.result) << kind.what << " with " << c.values.size() << " values";
    }
    Node node("N");
    Platform::Graphic* g = kind.make(node);
    g->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(kind.alpha(*g), 0.4f) << kind.what;
    // Zero is written like any other alpha, and red, green and blue stay.
    kind.setAlpha(*g, 0);
    EXPECT_EQ(g->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0})) << kind.what;
  }
}

TEST(ImageExtensions, SetColorAndSetPos) {
  Node node("N");
  Image* img = node.AddComponent<Image>();
  ImageExtensions::SetColor(*img, Color{0, 0, 0, 1});
  EXPECT_EQ(img->GetColor(), (Color{0, 0, 0, 1}));
  ImageExtensions::SetPos(*img, {12, -4});
  EXPECT_EQ(node.Rect().AnchoredPosition(), (Vec2{12, -4}));
}

// The image starts 300 x 300; its sprite's native size comes first, then the larger side is
// cut to the maximum.
TEST(ImageExtensions, SetMaxSizeStartsFromTheSpritesNativeSize) {
  struct Case {
    const char* what;
    bool hasSprite;
    Vec2 spriteSize;
    float maxSize;
    Vec2 result;
  };
  // Both sides take the same factor: 140 x 35 at most 70 is scaled by 70 / 140 = 0.5 to 70 x 17.5.
  const Case cases[] = {
      {"wide sprite", true, {140, 35}, 70, {70, 17.5f}},
      {"small sprite: native size, not grown", true, {50, 60}, 70, {50, 60}},
      {"tall sprite", true, {20, 200}, 100, {10, 100}},
      {"no sprite: the size it had", false, {}, 100, {100, 100}},
  };
  for (const Case& c : cases) {
    Node node("N");
    node.Rect().SetSizeDelta({300, 300});
    Image* img = node.AddComponent<Image>();
    Sprite sprite{"s", c.spriteSize, "shape:box", nullptr};
    // With no sprite the 300 x 300 stays and is cut to 100 x 100; the small sprite's 50 x 60
    // replaces it and needs no cut.
    if (c.hasSprite) img->SetSprite(&sprite);
    ImageExtensions::SetMaxSize(*img, c.maxSize);
    EXPECT_TRUE(Near(node.Rect().RectSize(), c.result)) << c.what;
  }
}

}  // namespace
}  // namespace Halvane
