#pragma once
// A headless world with one canvas, for tests of layout, input and the frame loop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform {
// Readable failure messages for the value types.
void PrintTo(const Vec2& v, std::ostream* os);
void PrintTo(const CenterRect& r, std::ostream* os);
}  // namespace Platform

namespace TestSupport {

// Component-wise |a − b| ≤ tolerance.
::testing::AssertionResult Near(Platform::Vec2 actual, Platform::Vec2 expected,
                                float tolerance = 1e-3f);

class CanvasWorld {
 public:
  // A canvas scaled from `reference` to `screen` by the rule `mode`.
  explicit CanvasWorld(Platform::Vec2 screen = {1920.f, 1080.f},
                       Platform::Vec2 reference = {1920.f, 1080.f},
                       int mode = Platform::CanvasScaler::Expand);

  Platform::World world;
  Platform::Node* canvas = nullptr;

  // A child with point anchors at the parent's centre, a centred pivot, the given size and
  // anchored position.
  Platform::Node* Box(Platform::Node* parent, const std::string& name, Platform::Vec2 size,
                      Platform::Vec2 pos = {});
  // The same with an image that takes hits.
  Platform::Node* ImageBox(Platform::Node* parent, const std::string& name, Platform::Vec2 size,
                           Platform::Vec2 pos = {});
  void Frames(int count = 1, float dt = 1.f / 60.f);
};

}  // namespace TestSupport
