#include "platform/web/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/ui_components.h"
#include "platform/web/page_geometry.h"
#include "platform/world.h"

namespace Platform::Web {
namespace {

struct Heard {
  PointerEventKind kind;
  int pointer;
  Vec2 position;
};

class Recorder : public Component, public PointerReceiver {
 public:
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override {
    heard.push_back({kind, data.pointerId, data.position});
  }
  std::vector<Heard> heard;
};

DomPointer Touch(PointerPhase phase, int domId, float x, float y) {
  return {phase, domId, false, 0, {x, y}};
}
DomPointer Mouse(PointerPhase phase, float x, float y, int button = 0) {
  return {phase, 1, true, button, {x, y}};
}

// A canvas of 100 × 50 CSS pixels at double density: 200 × 100 canvas pixels, all of it one
// touchable surface.
class PageInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pointers.SetMetrics({100.f, 50.f}, {200.f, 100.f});
    world.SetScreenSize({200.f, 100.f});
    Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({200.f, 100.f});
    world.LayoutCanvases();
    Node* pad = canvas->CreateChild("Pad");
    pad->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    pad->Rect().SetSizeDelta({0.f, 0.f});
    pad->AddComponent<Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
    recorder = pad->AddComponent<Recorder>();
  }

  void Feed(std::initializer_list<DomPointer> list) {
    for (const DomPointer& e : list) pointers.Handle(e, world.GetInput());
    world.Frame(1.f / 60.f);
  }

  std::vector<std::pair<PointerEventKind, int>> Heard() const {
    std::vector<std::pair<PointerEventKind, int>> out;
    for (const auto& h : recorder->heard) out.emplace_back(h.kind, h.pointer);
    return out;
  }

  PointerTranslator pointers;
  World world;
  Recorder* recorder = nullptr;
};

using K = PointerEventKind;
using P = PointerPhase;

TEST_F(PageInput, CssOffsetsBecomeCanvasPixelsWithYUpAndTheThresholdFollowsTheDensity) {
  Feed({Touch(P::Down, 7, 10.f, 10.f)});
  ASSERT_EQ(1u, recorder->heard.size());
  EXPECT_EQ(0, recorder->heard[0].pointer);
  EXPECT_FLOAT_EQ(20.f, recorder->heard[0].position.x);
  EXPECT_FLOAT_EQ(80.f, recorder->heard[0].position.y);
  EXPECT_FLOAT_EQ(2.f, pointers.PixelRatio());
  EXPECT_FLOAT_EQ(20.f, world.GetInput().DragThreshold());
}

TEST_F(PageInput, EveryFingerIsItsOwnPointerAndFreedIdsAreTakenAgain) {
  Feed({Touch(P::Down, 11, 10.f, 10.f), Touch(P::Down, 12, 60.f, 10.f)});
  Feed({Touch(P::Up, 11, 10.f, 10.f)});
  // A third finger takes the id the first one left; the second keeps its own.
  Feed({Touch(P::Down, 13, 30.f, 30.f), Touch(P::Up, 12, 60.f, 10.f)});
  const std::vector<std::pair<K, int>> expected{
      {K::PointerDown, 0}, {K::PointerDown, 1}, {K::PointerUp, 0}, {K::Click, 0},
      {K::PointerDown, 0}, {K::PointerUp, 1},   {K::Click, 1}};
  EXPECT_EQ(expected, Heard());
  EXPECT_EQ(1u, pointers.PointersDown());
}

TEST_F(PageInput, MouseOnlyItsMainButtonAndNeverWhileHovering) {
  Feed({Mouse(P::Move, 20.f, 20.f), Mouse(P::Down, 20.f, 20.f, 2), Mouse(P::Down, 20.f, 20.f),
        Mouse(P::Down, 20.f, 20.f), Mouse(P::Up, 20.f, 20.f, 2), Mouse(P::Up, 20.f, 20.f)});
  const std::vector<std::pair<K, int>> expected{{K::PointerDown, PointerTranslator::kMousePointer},
                                                {K::PointerUp, PointerTranslator::kMousePointer},
                                                {K::Click, PointerTranslator::kMousePointer}};
  EXPECT_EQ(expected, Heard());
}

TEST_F(PageInput, CancelAndReleaseAllEndPointersWhereTheyLastWere) {
  Feed({Touch(P::Down, 1, 10.f, 10.f), Touch(P::Down, 2, 50.f, 25.f)});
  Feed({Touch(P::Move, 1, 40.f, 10.f)});
  // The browser takes the first finger over; its cancel position is not where the child was.
  Feed({Touch(P::Cancel, 1, 0.f, 0.f)});
  pointers.ReleaseAll(world.GetInput());
  world.Frame(1.f / 60.f);
  ASSERT_FALSE(recorder->heard.empty());
  std::vector<Vec2> ups;
  for (const auto& h : recorder->heard)
    if (h.kind == K::PointerUp) ups.push_back(h.position);
  ASSERT_EQ(2u, ups.size());
  EXPECT_FLOAT_EQ(80.f, ups[0].x);
  EXPECT_FLOAT_EQ(80.f, ups[0].y);
  EXPECT_FLOAT_EQ(100.f, ups[1].x);
  EXPECT_FLOAT_EQ(50.f, ups[1].y);
  EXPECT_EQ(0u, pointers.PointersDown());
  // Moves and ups of fingers that are gone reach nothing.
  const auto before = recorder->heard.size();
  Feed({Touch(P::Move, 1, 10.f, 10.f), Touch(P::Up, 2, 10.f, 10.f)});
  EXPECT_EQ(before, recorder->heard.size());
}

TEST(PageKeys, DomKeysTheGameListensTo) {
  const std::vector<std::pair<const char*, std::optional<Key>>> cases{{"Escape", Key::Escape},
                                                                      {"BrowserBack", Key::Escape},
                                                                      {" ", Key::Space},
                                                                      {"Enter", Key::Enter},
                                                                      {"ArrowLeft", Key::Left},
                                                                      {"ArrowDown", Key::Down},
                                                                      {"s", Key::S},
                                                                      {"S", Key::S},
                                                                      {"F12", Key::F12},
                                                                      {"a", std::nullopt},
                                                                      {"", std::nullopt}};
  for (const auto& [dom, key] : cases) EXPECT_EQ(key, KeyFromDom(dom)) << '"' << dom << '"';
}

TEST(PageGeometry, ThePictureKeepsItsShapeWithinTheLimits) {
  struct Case {
    float w, h;
    PageArea expected;
  };
  const std::vector<Case> cases{
      {844.f, 390.f, {0.f, 0.f, 844.f, 390.f}},     // a phone on its side: within the limits
      {1180.f, 820.f, {0.f, 0.f, 1180.f, 820.f}},   // a tablet
      {1000.f, 200.f, {260.f, 0.f, 480.f, 200.f}},  // too wide: bars left and right
      {390.f, 844.f, {0.f, 266.f, 390.f, 312.f}},   // a phone upright: bars above and below
  };
  for (const auto& c : cases) {
    const PageArea a = PictureOnPage(c.w, c.h, 1.25f, 2.4f);
    EXPECT_FLOAT_EQ(c.expected.x, a.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(c.expected.y, a.y) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(c.expected.width, a.width) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(c.expected.height, a.height) << c.w << "x" << c.h;
  }
}

TEST(PageGeometry, TheCanvasTakesTheScreensDensityWithinAPixelBudget) {
  // A phone on its side at double density fits the budget; a tablet at double density and a
  // large monitor do not.
  EXPECT_FLOAT_EQ(2.f, CanvasPixelRatio(844.f, 390.f, 2.f, 2.1e6f));
  const float tablet = CanvasPixelRatio(1180.f, 820.f, 2.f, 2.1e6f);
  EXPECT_LT(tablet, 2.f);
  EXPECT_NEAR(2.1e6f, 1180.f * 820.f * tablet * tablet, 1e3f);
  EXPECT_FLOAT_EQ(0.5f, CanvasPixelRatio(8000.f, 4000.f, 1.f, 2.1e6f));
  EXPECT_FLOAT_EQ(1.f, CanvasPixelRatio(800.f, 600.f, 0.f, 2.1e6f));  // no density given
}

TEST(PageGeometry, ABoxLandsOnTheCanvasUprightAndTurned) {
  // A 40 × 20 rectangle with its lower-left corner at (10, 5) on a 100 pixel high canvas.
  const Affine2 upright = BoxOnCanvas(Affine2{}, {10.f, 5.f}, {40.f, 20.f}, 100.f);
  const Vec2 topLeft = upright.Apply({0.f, 0.f}), bottomRight = upright.Apply({40.f, 20.f});
  EXPECT_FLOAT_EQ(10.f, topLeft.x);
  EXPECT_FLOAT_EQ(75.f, topLeft.y);  // world y 25 is 75 pixels from the top
  EXPECT_FLOAT_EQ(50.f, bottomRight.x);
  EXPECT_FLOAT_EQ(95.f, bottomRight.y);
  // Turned a quarter anticlockwise about the origin (y up): the box's top edge, which runs
  // right in the box, runs up the canvas, which is toward smaller canvas y.
  const Affine2 turned = BoxOnCanvas(Affine2::RotateDegrees(90.f), {0.f, 0.f}, {40.f, 20.f}, 100.f);
  const Vec2 a = turned.Apply({0.f, 0.f}), b = turned.Apply({40.f, 0.f});
  EXPECT_NEAR(-20.f, a.x, 1e-4f);
  EXPECT_NEAR(100.f, a.y, 1e-4f);
  EXPECT_NEAR(-20.f, b.x, 1e-4f);
  EXPECT_NEAR(60.f, b.y, 1e-4f);
}

}  // namespace
}  // namespace Platform::Web
