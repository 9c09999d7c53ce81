#include "platform/sdl/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/png.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/offscreen.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Platform::Sdl {
namespace {

constexpr Color kCream{1.f, 0.97f, 0.9f};
constexpr Color kRed{1.f, 0.f, 0.f};
constexpr Color kBlue{0.f, 0.f, 1.f};
constexpr Color kGreen{0.f, 1.f, 0.f};
constexpr Color kYellow{1.f, 1.f, 0.f};
constexpr Color kBlack{0.f, 0.f, 0.f};

Color Over(Color top, float alpha, Color under) {
  return {top.r * alpha + under.r * (1.f - alpha), top.g * alpha + under.g * (1.f - alpha),
          top.b * alpha + under.b * (1.f - alpha)};
}

::testing::AssertionResult Near(Color want, Color got) {
  constexpr float kTolerance = 0.03f;
  if (std::abs(want.r - got.r) <= kTolerance && std::abs(want.g - got.g) <= kTolerance &&
      std::abs(want.b - got.b) <= kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "want (" << want.r << ", " << want.g << ", " << want.b << "), got (" << got.r << ", "
         << got.g << ", " << got.b << ")";
}

RenderOptions TestRenderOptions() {
  RenderOptions o;
  o.contentDir = QUILLFERN_CONTENT_DIR;
  o.clearColor = kCream;
  return o;
}

// A 200 × 200 reference canvas; positions are from its centre, y up.
class FixtureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetScreenSize({200.f, 200.f});
    canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({200.f, 200.f});
    world.LayoutCanvases();
  }

  Node* Box(Node* parent, const std::string& name, Vec2 at, Vec2 size, Color color,
            const Sprite* sprite = nullptr) {
    Node* n = parent->CreateChild(name);
    n->Rect().SetAnchoredPosition(at);
    n->Rect().SetSizeDelta(size);
    auto* image = n->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    return n;
  }

  std::unique_ptr<OffscreenCanvas> Draw(int w = 200, int h = 200) {
    std::string error;
    auto out = OffscreenCanvas::Create(w, h, TestRenderOptions(), &error);
    EXPECT_TRUE(out) << error;
    if (out) out->Render(world);
    return out;
  }

  World world;
  Node* canvas = nullptr;
  Sprite whiteRect{"rect", {16.f, 16.f}, "shape:rect", nullptr};
};

TEST_F(FixtureScene, ImagesGroupsMasksAndRotationLandWhereTheLayoutPutsThem) {
  Box(canvas, "Red", {-70.f, 70.f}, {40.f, 40.f}, kRed);

  // A bar turned a quarter about its left end: it points up from its pivot, tinted yellow.
  Node* bar = Box(canvas, "Bar", {50.f, 50.f}, {60.f, 10.f}, kYellow, &whiteRect);
  bar->Rect().SetPivot({0.f, 0.5f});
  bar->Rect().SetLocalRotation(90.f);

  // Group alpha multiplies down the tree: the child shows at a quarter.
  Node* group = Box(canvas, "Group", {-60.f, -30.f}, {40.f, 40.f}, kBlack);
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Node* inner = Box(group, "Inner", {0.f, -60.f}, {30.f, 30.f}, kBlack);
  inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

  Node* mask = canvas->CreateChild("Mask");
  mask->Rect().SetAnchoredPosition({30.f, -30.f});
  mask->Rect().SetSizeDelta({20.f, 20.f});
  mask->AddComponent<RectMask>();
  Box(mask, "Masked", {0.f, 0.f}, {60.f, 60.f}, kGreen);

  auto shot = Draw();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(kRed, shot->PixelAt(30, 170)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(55, 170)));

  EXPECT_TRUE(Near(kYellow, shot->PixelAt(150, 180)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(150, 140)));  // below the pivot
  EXPECT_TRUE(Near(kCream, shot->PixelAt(175, 150)));  // where it would lie unturned

  EXPECT_TRUE(Near(Over(kBlack, 0.5f, kCream), shot->PixelAt(40, 75)));
  EXPECT_TRUE(Near(Over(kBlack, 0.25f, kCream), shot->PixelAt(40, 20)));

  EXPECT_TRUE(Near(kGreen, shot->PixelAt(130, 70)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(150, 70)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(130, 90)));
}

TEST_F(FixtureScene, LaterSiblingsDrawOnTopAndReorderingChangesThePicture) {
  Box(canvas, "Blue", {-20.f, 0.f}, {30.f, 30.f}, kBlue);
  Node* green = Box(canvas, "Green", {-10.f, 0.f}, {30.f, 30.f}, kGreen);
  auto shot = Draw();
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(70, 100)));
  EXPECT_TRUE(Near(kGreen, shot->PixelAt(85, 100)));

  green->SetAsFirstSibling();
  shot = Draw();
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(85, 100)));
  EXPECT_TRUE(Near(kGreen, shot->PixelAt(100, 100)));
}

TEST_F(FixtureScene, HiddenDisabledAndTransparentThingsAreNotDrawn) {
  Node* hidden = Box(canvas, "Hidden", {-50.f, 0.f}, {20.f, 20.f}, kRed);
  hidden->SetActive(false);
  Node* disabled = Box(canvas, "Disabled", {0.f, 0.f}, {20.f, 20.f}, kRed);
  disabled->GetComponent<Image>()->SetEnabled(false);
  Node* clear = Box(canvas, "Clear", {50.f, 0.f}, {20.f, 20.f}, kRed);
  clear->AddComponent<CanvasGroup>()->SetAlpha(0.f);
  // A mask of no area hides its children altogether.
  Node* flat = canvas->CreateChild("Flat");
  flat->Rect().SetSizeDelta({0.f, 20.f});
  flat->Rect().SetAnchoredPosition({0.f, 50.f});
  flat->AddComponent<RectMask>();
  Box(flat, "UnderFlat", {0.f, 0.f}, {40.f, 40.f}, kRed);

  auto shot = Draw();
  for (auto [x, y] : {std::pair{50, 100}, {100, 100}, {150, 100}, {100, 150}})
    EXPECT_TRUE(Near(kCream, shot->PixelAt(x, y))) << x << "," << y;
}

TEST_F(FixtureScene, TheScreenMapsOntoALargerPictureAndMasksNest) {
  // Two masks overlapping: only their common part shows the child.
  Node* outer = canvas->CreateChild("Outer");
  outer->Rect().SetSizeDelta({40.f, 40.f});
  outer->AddComponent<RectMask>();
  Node* innerMask = outer->CreateChild("InnerMask");
  innerMask->Rect().SetAnchoredPosition({20.f, 0.f});
  innerMask->Rect().SetSizeDelta({40.f, 40.f});
  innerMask->AddComponent<RectMask>();
  Box(innerMask, "Child", {0.f, 0.f}, {100.f, 100.f}, kBlue);

  auto shot = Draw(400, 400);                          // twice the screen's pixels each way
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(220, 200)));   // in both masks
  EXPECT_TRUE(Near(kCream, shot->PixelAt(180, 200)));  // in the outer only
  EXPECT_TRUE(Near(kCream, shot->PixelAt(260, 200)));  // in the inner only
}

TEST_F(FixtureScene, ASteadySceneLooksTheSameFromFrameToFrame) {
  // From the second frame on, pictures that keep their size and colour are drawn from copies
  // made at that size with the colour in them; a moving one goes on the shared way.
  Sprite circle{"dot", {32.f, 32.f}, "shape:circle", nullptr};
  Node* faded = Box(canvas, "Faded", {-50.f, 0.f}, {40.f, 40.f}, {1.f, 0.f, 0.f, 0.5f}, &circle);
  Node* moving = Box(canvas, "Moving", {50.f, 0.f}, {30.f, 30.f}, kBlue, &whiteRect);
  Node* bar = Box(canvas, "Bar", {50.f, 50.f}, {60.f, 10.f}, kYellow, &whiteRect);
  bar->Rect().SetPivot({0.f, 0.5f});
  bar->Rect().SetLocalRotation(90.f);
  Node* diamond = Box(canvas, "Diamond", {-50.f, -60.f}, {40.f, 40.f}, kBlue, &whiteRect);
  diamond->Rect().SetLocalRotation(45.f);
  Sprite triangle{"arrow", {32.f, 32.f}, "shape:triangle", nullptr};  // points right
  Box(canvas, "Up", {-60.f, 60.f}, {40.f, 40.f}, kBlue, &triangle)->Rect().SetLocalRotation(90.f);
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  const std::pair<int, int> probes[] = {{50, 100},  {40, 112},  {32, 100},  {68, 118},  {150, 100},
                                        {136, 100}, {150, 180}, {150, 140}, {175, 150}, {50, 40},
                                        {50, 66},   {71, 40},   {69, 58},   {40, 174},  {24, 176},
                                        {56, 176},  {24, 143}};
  std::vector<Color> first;
  shot->Render(world);
  for (auto [x, y] : probes) first.push_back(shot->PixelAt(x, y));
  for (int frame = 0; frame < 3; ++frame) {
    shot->Render(world);
    for (std::size_t i = 0; i < std::size(probes); ++i)
      EXPECT_TRUE(Near(first[i], shot->PixelAt(probes[i].first, probes[i].second)))
          << frame << " " << i;
  }
  EXPECT_TRUE(Near(Over(kRed, 0.5f, kCream), first[0]));
  const Color turned[] = {kYellow, kCream, kCream, kBlue, kBlue, kBlue, kCream,  // probes 6 on
                          kBlue,   kCream, kCream, kBlue};                       // pointing up
  for (std::size_t i = 0; i < std::size(turned); ++i)
    EXPECT_TRUE(Near(turned[i], shot->PixelAt(probes[i + 6].first, probes[i + 6].second))) << i;

  // A change of colour or size shows at once.
  faded->GetComponent<Image>()->SetColor(kGreen);
  moving->Rect().SetSizeDelta({10.f, 10.f});
  shot->Render(world);
  EXPECT_TRUE(Near(kGreen, shot->PixelAt(50, 100)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(140, 100)));
  shot->Render(world);
  EXPECT_TRUE(Near(kGreen, shot->PixelAt(50, 100)));
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(150, 100)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(140, 100)));
}

// Pictures without a see-through pixel are copied rather than blended while nothing makes
// them see-through: colour alpha, group alpha, a turn and a plain fill still blend, on the
// first frame and on the steady ones after it.
TEST_F(FixtureScene, SolidPicturesAndFillsBlendWheneverTheyAreSeeThrough) {
  Box(canvas, "Under", {0.f, 0.f}, {200.f, 200.f}, kBlue, &whiteRect);
  Box(canvas, "Solid", {-60.f, 60.f}, {40.f, 40.f}, kRed, &whiteRect);
  Box(canvas, "Faded", {0.f, 60.f}, {40.f, 40.f}, {1.f, 0.f, 0.f, 0.5f}, &whiteRect);
  Box(canvas, "Grouped", {60.f, 60.f}, {40.f, 40.f}, kRed, &whiteRect)
      ->AddComponent<CanvasGroup>()
      ->SetAlpha(0.5f);
  Box(canvas, "Turned", {-60.f, -60.f}, {40.f, 40.f}, {1.f, 0.f, 0.f, 0.5f}, &whiteRect)
      ->Rect()
      .SetLocalRotation(30.f);
  Box(canvas, "Fill", {0.f, -60.f}, {40.f, 40.f}, kRed);
  Box(canvas, "HalfFill", {60.f, -60.f}, {40.f, 40.f}, {1.f, 0.f, 0.f, 0.5f});
  // A sliced picture stretched wide: its corners keep their size, its inside is solid.
  Sprite panel{"panel", {32.f, 32.f}, "shape:roundrect:8", nullptr};
  Box(canvas, "Panel", {0.f, 0.f}, {160.f, 40.f}, kGreen, &panel);
  const Color half = Over(kRed, 0.5f, kBlue);
  const struct {
    int x, y;
    Color want;
  } probes[] = {{40, 160, kRed},  {100, 160, half}, {160, 160, half},   {40, 40, half},
                {100, 40, kRed},  {160, 40, half},  {100, 100, kGreen}, {176, 100, kGreen},
                {21, 119, kBlue}, {178, 81, kBlue}};
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  for (int frame = 0; frame < 3; ++frame) {
    shot->Render(world);
    for (const auto& p : probes)
      EXPECT_TRUE(Near(p.want, shot->PixelAt(p.x, p.y))) << frame << ": " << p.x << "," << p.y;
  }
  // Another picture of the same slices (an outline) shows at once, not the one kept.
  panel.source = "shape:frame:8:8";
  shot->Render(world);
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(100, 100)));
  EXPECT_TRUE(Near(kGreen, shot->PixelAt(100, 83)));

  // A picture larger than any sprite copy otherwise kept, drawn steady, keeps its place.
  auto large = OffscreenCanvas::Create(1600, 1200, TestRenderOptions(), &error);
  ASSERT_TRUE(large) << error;
  for (int frame = 0; frame < 3; ++frame) {
    large->Render(world);
    EXPECT_TRUE(Near(kBlue, large->PixelAt(800, 600))) << frame;
    EXPECT_TRUE(Near(kBlue, large->PixelAt(4, 4))) << frame;
    EXPECT_TRUE(Near(kBlue, large->PixelAt(1595, 1195))) << frame;
    EXPECT_TRUE(Near(kRed, large->PixelAt(320, 900))) << frame;
    EXPECT_TRUE(Near(half, large->PixelAt(800, 900))) << frame;
  }
}

// See-through fills are blended straight into the picture: they stay inside masks and the
// letterboxed part of the target, and blend like SDL's own fill.
TEST_F(FixtureScene, SeeThroughFillsStayInsideMasksAndTheLetterboxedPicture) {
  Box(canvas, "Under", {0.f, 0.f}, {200.f, 200.f}, kBlue, &whiteRect);
  Node* mask = canvas->CreateChild("LeftHalf");
  mask->Rect().SetAnchoredPosition({-50.f, 0.f});
  mask->Rect().SetSizeDelta({100.f, 200.f});
  mask->AddComponent<RectMask>();
  Box(mask, "Dim", {50.f, 0.f}, {400.f, 400.f}, {1.f, 0.f, 0.f, 0.5f});  // past every edge
  const Color dimmed = Over(kRed, 0.5f, kBlue);

  auto shot = Draw();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(dimmed, shot->PixelAt(0, 0)));
  EXPECT_TRUE(Near(dimmed, shot->PixelAt(99, 199)));
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(101, 100)));

  std::string error;
  auto wide = OffscreenCanvas::Create(300, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(wide) << error;
  const PixelRect picture{50, 0, 200, 200};
  wide->GetRenderer().Draw(world, &picture);
  const Color bar = RenderOptions{}.barColor;
  EXPECT_TRUE(Near(bar, wide->PixelAt(25, 100)));
  EXPECT_TRUE(Near(dimmed, wide->PixelAt(51, 100)));
  EXPECT_TRUE(Near(dimmed, wide->PixelAt(149, 100)));
  EXPECT_TRUE(Near(kBlue, wide->PixelAt(151, 100)));
  EXPECT_TRUE(Near(bar, wide->PixelAt(275, 100)));
}

// Pictures larger than the target or partly off it, and panels, are drawn from copies once
// steady; those land where the first, direct drawing put every pixel. A panel moving between
// pixels keeps using one copy.
TEST_F(FixtureScene, PicturesPartlyOffTheTargetLookTheSameFromFrameToFrame) {
  Sprite triangle{"arrow", {32.f, 32.f}, "shape:triangle", nullptr};
  Box(canvas, "Wide", {40.f, 50.f}, {1500.f, 90.f}, kBlue, &triangle);  // too wide to copy whole
  Sprite panel{"panel", {64.f, 64.f}, "shape:roundrect:16", nullptr};
  Box(canvas, "OffLeft", {-100.f, -40.f}, {160.f, 60.f}, {0.f, 1.f, 0.f, 0.5f}, &panel);
  Node* moving =
      Box(canvas, "Moving", {40.f, -60.f}, {90.6f, 50.6f}, kRed, &panel);  // edges between pixels
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  const std::pair<int, int> probes[] = {{0, 150},   {60, 150},  {100, 150}, {150, 150}, {199, 150},
                                        {120, 128}, {120, 172}, {0, 60},    {2, 41},    {30, 60},
                                        {79, 60},   {82, 60},   {140, 40},  {96, 16},   {99, 40},
                                        {183, 40},  {186, 40}};
  std::vector<Color> first;
  shot->Render(world);
  for (auto [x, y] : probes) first.push_back(shot->PixelAt(x, y));
  EXPECT_TRUE(Near(kBlue, first[3]));
  EXPECT_TRUE(Near(Over(kGreen, 0.5f, kCream), first[9]));
  EXPECT_TRUE(Near(kRed, first[12]));
  for (int frame = 0; frame < 3; ++frame) {
    shot->Render(world);
    for (std::size_t i = 0; i < std::size(probes); ++i)
      EXPECT_TRUE(Near(first[i], shot->PixelAt(probes[i].first, probes[i].second)))
          << frame << " " << i;
  }
  const std::size_t kept = shot->GetRenderer().LastFrame().cachedTextures;
  for (int step = 1; step <= 10; ++step) {
    moving->Rect().SetAnchoredPosition({40.f + 0.3f * static_cast<float>(step), -60.f});
    shot->Render(world);
    EXPECT_EQ(shot->GetRenderer().LastFrame().texturesMade, 0) << step;
    EXPECT_TRUE(Near(kRed, shot->PixelAt(140, 40))) << step;
  }
  EXPECT_EQ(shot->GetRenderer().LastFrame().cachedTextures, kept);
}

// A copy made for one placement goes a while after it was last drawn; the shared picture of
// the sprite stays for the next time it is drawn at another size.
TEST_F(FixtureScene, CopiesForOnePlacementGoOnceUnused) {
  Node* dot = Box(canvas, "Dot", {0.f, 0.f}, {40.f, 40.f}, kRed, &whiteRect);
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  shot->Render(world);
  const std::size_t shared = shot->GetRenderer().LastFrame().cachedTextures;
  shot->Render(world);  // steady: a copy of its own
  EXPECT_EQ(shot->GetRenderer().LastFrame().cachedTextures, shared + 1);
  dot->SetActive(false);
  for (int frame = 0; frame < 150; ++frame) shot->Render(world);
  EXPECT_EQ(shot->GetRenderer().LastFrame().cachedTextures, shared);
  dot->SetActive(true);
  shot->Render(world);
  EXPECT_TRUE(Near(kRed, shot->PixelAt(100, 100)));
}

// A picture that covers the whole target spares its background fill only while it is there.
TEST_F(FixtureScene, TheBackgroundIsBackOnceAPictureCoveringItAllGoes) {
  // A picture, and a plain fill.
  for (const Sprite* sprite : std::initializer_list<const Sprite*>{&whiteRect, nullptr}) {
    SCOPED_TRACE(sprite ? "picture" : "fill");
    Node* wall = Box(canvas, "Wall", {0.f, 0.f}, {200.f, 200.f}, kBlue, sprite);
    Node* dot = Box(canvas, "Dot", {60.f, 60.f}, {20.f, 20.f}, {1.f, 0.f, 0.f, 0.5f});
    std::string error;
    auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
    ASSERT_TRUE(shot) << error;
    for (int frame = 0; frame < 3; ++frame) {
      shot->Render(world);
      EXPECT_TRUE(Near(kBlue, shot->PixelAt(10, 190))) << frame;
      EXPECT_TRUE(Near(Over(kRed, 0.5f, kBlue), shot->PixelAt(160, 160))) << frame;
    }
    wall->SetActive(false);
    shot->Render(world);
    EXPECT_TRUE(Near(kCream, shot->PixelAt(10, 190)));
    EXPECT_TRUE(Near(Over(kRed, 0.5f, kCream), shot->PixelAt(160, 160)));
    wall->Destroy();
    dot->Destroy();
    world.Frame(0.f);
  }
}

// Past the budget the least recently drawn pictures go; what the frame drew stays, budget or
// not.
TEST_F(FixtureScene, TexturesPastTheBudgetGoLeastRecentlyDrawnFirst) {
  Sprite a{"a", {64.f, 64.f}, "shape:circle", nullptr},
      b{"b", {64.f, 64.f}, "shape:triangle", nullptr},
      c{"c", {64.f, 64.f}, "shape:roundrect:8", nullptr};
  std::vector<Node*> boxes;
  for (const Sprite* sprite : {&a, &b, &c})
    boxes.push_back(Box(canvas, sprite->name, {0.f, 0.f}, {64.f, 64.f}, kRed, sprite));
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  Renderer& renderer = shot->GetRenderer();
  const auto showOnly = [&](std::size_t which) {
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetActive(i == which);
    shot->Render(world);
    return renderer.LastFrame();
  };
  const std::size_t one = showOnly(0).textureBytes;
  ASSERT_GT(one, 0u);
  renderer.SetTextureBudget(2 * one);
  showOnly(1);
  EXPECT_EQ(2 * one, showOnly(2).textureBytes);  // a went, b and c stay
  EXPECT_EQ(0, showOnly(1).texturesMade);
  EXPECT_EQ(1, showOnly(0).texturesMade);  // a again, and now c goes
  EXPECT_EQ(0, showOnly(1).texturesMade);
  EXPECT_EQ(1, showOnly(2).texturesMade);
  // A frame that shows more than the budget keeps all it shows.
  renderer.SetTextureBudget(one / 2);
  for (Node* box : boxes) box->SetActive(true);
  shot->Render(world);
  EXPECT_GE(renderer.LastFrame().textureBytes, 3 * one);
  EXPECT_TRUE(Near(kRed, shot->PixelAt(100, 100)));
}

// Scenes A and B each show a picture of their own and one they share; C only the shared one.
class TwoScenes : public SceneSource {
 public:
  explicit TwoScenes(const Sprite* shared) : shared_(shared) {}
  const std::vector<std::string>& BuildList() const override { return names_; }
  bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                  std::string&) override {
    auto canvas = std::make_unique<Node>("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({200.f, 200.f});
    const Sprite* own = name == "A" ? &a_ : name == "B" ? &b_ : shared_;
    for (const auto& [sprite, x] : {std::pair{own, -50.f}, std::pair{shared_, 50.f}}) {
      Node* n = canvas->CreateChild(sprite->name);
      n->Rect().SetAnchoredPosition({x, 0.f});
      n->Rect().SetSizeDelta({64.f, 64.f});
      n->AddComponent<Image>()->SetSprite(sprite);
    }
    roots.push_back(std::move(canvas));
    return true;
  }

 private:
  const Sprite* shared_;
  Sprite a_{"a", {64.f, 64.f}, "shape:circle", nullptr};
  Sprite b_{"b", {64.f, 64.f}, "shape:triangle", nullptr};
  std::vector<std::string> names_{"A", "B", "C"};
};

// The pictures only a scene that was left showed go once another scene has been on screen a
// second, or once a third scene has drawn its first frame; popping out and straight back
// finds them still there.
TEST(RendererScenes, ALeftScenesPicturesGoOnceAnotherHasShownASecondOrAThirdCame) {
  const Sprite shared{"shared", {64.f, 64.f}, "shape:rect", nullptr};
  TwoScenes scenes(&shared);
  World world;
  world.SetScreenSize({200.f, 200.f});
  world.SetSceneSource(&scenes);
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  Renderer& renderer = shot->GetRenderer();
  const auto show = [&](const char* scene, int frames) {
    EXPECT_TRUE(world.LoadSceneNow(scene, &error)) << error;
    int made = 0;
    for (int frame = 0; frame < frames; ++frame) {
      shot->Render(world);
      made += renderer.LastFrame().texturesMade;
    }
    return made;
  };
  show("A", 3);  // A's picture, the shared one, and their steady copies
  const std::size_t inA = renderer.LastFrame().textureBytes;
  EXPECT_EQ(std::size_t{4 * 64 * 64 * 4}, inA);  // every one of them is 64 × 64
  EXPECT_EQ(2, show("B", 10));                   // B's own picture and its steady copy
  EXPECT_EQ(0, show("A", 1));                    // back in time: nothing made again
  EXPECT_EQ(0, show("B", 60));
  EXPECT_GT(renderer.LastFrame().textureBytes, inA);
  // B has been on screen a second: A's picture and its copy went.
  shot->Render(world);
  EXPECT_EQ(inA, renderer.LastFrame().textureBytes);
  EXPECT_EQ(1, show("A", 1));
  // Only the scene before the one on screen keeps its pictures: A through C and back finds
  // them, A through C and B does not.
  EXPECT_EQ(0, show("C", 1));
  EXPECT_EQ(0, show("A", 1));
  EXPECT_EQ(0, show("C", 1));
  EXPECT_EQ(1, show("B", 1));  // B's went when C came after A
  EXPECT_EQ(1, show("A", 1));
}

// Each scene one picture filling the screen.
class PictureScenes : public SceneSource {
 public:
  std::vector<std::string> names;
  std::map<std::string, const Sprite*> pictures;
  const std::vector<std::string>& BuildList() const override { return names; }
  bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                  std::string&) override {
    auto canvas = std::make_unique<Node>("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({200.f, 200.f});
    Node* n = canvas->CreateChild("Picture");
    n->Rect().SetSizeDelta({200.f, 200.f});
    n->AddComponent<Image>()->SetSprite(pictures.at(name));
    roots.push_back(std::move(canvas));
    return true;
  }
};

// A texture a cached picture was read into, kept once its scene was let go, shows the next
// picture of its size and nothing of the old one.
TEST(RendererScenes, ATextureKeptForLaterShowsTheNextPictureReadIntoIt) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(Files::CreateDirectory(folder.File("art")));
  std::vector<Sprite> sprites;
  for (const char* colour : {"red", "blue", "lime"}) {
    ASSERT_TRUE(Files::WriteText(
        folder.File("art/" + std::string(colour) + ".svg"),
        std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">"
                    "<rect width=\"200\" height=\"200\" fill=\"") +
            colour + "\"/></svg>"));
    sprites.push_back({colour, {200.f, 200.f}, "svg:" + std::string(colour) + ".svg", nullptr});
  }
  RenderOptions options = TestRenderOptions();
  options.contentDir = folder.Path();
  options.spriteCacheDir = folder.File("cache");
  std::string error;
  // Each picture drawn into the cache first, so that the scenes read them.
  for (int round = 0; round < 2; ++round) {
    PictureScenes scenes;
    scenes.names = {"A", "B", "C", "D"};
    scenes.pictures = {
        {"A", &sprites[0]}, {"B", &sprites[1]}, {"C", &sprites[1]}, {"D", &sprites[2]}};
    World world;
    world.SetScreenSize({200.f, 200.f});
    world.SetSceneSource(&scenes);
    auto shot = OffscreenCanvas::Create(200, 200, options, &error);
    ASSERT_TRUE(shot) << error;
    for (const char* scene : {"A", "B", "C", "D"}) {
      ASSERT_TRUE(world.LoadSceneNow(scene, &error)) << error;
      shot->Render(world);
    }
    // D's lime was read into the texture red had: A's picture went at C's first frame.
    EXPECT_TRUE(Near(kGreen, shot->PixelAt(100, 100))) << round;
    EXPECT_TRUE(Near(kGreen, shot->PixelAt(1, 1))) << round;
  }
}

TEST_F(FixtureScene, LabelsDrawTheirLettersInsideTheirRectangleInTheirColour) {
  Node* label = canvas->CreateChild("Label");
  label->Rect().SetSizeDelta({120.f, 60.f});
  auto* text = label->AddComponent<Text>();
  text->SetText("Hello");
  text->SetFontSize(36.f);
  text->SetColor(kBlue);

  auto shot = Draw();
  int inked = 0, blank = 0;
  for (int y = 70; y < 130; ++y)
    for (int x = 40; x < 160; ++x) {
      const Color c = shot->PixelAt(x, y);
      if (c.b > 0.9f && c.r < 0.3f) ++inked;
      if (Near(kCream, c)) ++blank;
    }
  EXPECT_GT(inked, 100);  // letters, not a box
  EXPECT_GT(blank, 2000);
  for (int x = 0; x < 200; ++x) {
    EXPECT_TRUE(Near(kCream, shot->PixelAt(x, 140)));
    EXPECT_TRUE(Near(kCream, shot->PixelAt(x, 60)));
  }
}

// A label keeps its look once its colour is baked into a copy of its own; a fading label
// makes no copy a frame, and a new colour shows at once.
TEST_F(FixtureScene, ColouredLabelsLookTheSameFromFrameToFrame) {
  Node* label = canvas->CreateChild("Label");
  label->Rect().SetSizeDelta({160.f, 80.f});
  auto* text = label->AddComponent<Text>();
  text->SetText("Milk");
  text->SetFontSize(48.f);
  text->SetColor({0.8f, 0.2f, 0.1f, 0.7f});
  std::string error;
  auto shot = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(shot) << error;
  shot->Render(world);
  std::vector<Color> first;
  for (int y = 70; y < 130; y += 3)
    for (int x = 30; x < 170; x += 3) first.push_back(shot->PixelAt(x, y));
  for (int frame = 0; frame < 3; ++frame) {
    shot->Render(world);
    std::size_t i = 0;
    for (int y = 70; y < 130; y += 3)
      for (int x = 30; x < 170; x += 3, ++i)
        ASSERT_TRUE(Near(first[i], shot->PixelAt(x, y))) << frame << ": " << x << "," << y;
  }
  for (int step = 1; step <= 10; ++step) {
    text->SetColor({0.8f, 0.2f, 0.1f, 0.7f - 0.05f * static_cast<float>(step)});
    shot->Render(world);
    EXPECT_EQ(shot->GetRenderer().LastFrame().texturesMade, 0) << step;
  }
  text->SetColor(kBlue);
  shot->Render(world);
  int blue = 0, red = 0;
  for (int y = 70; y < 130; ++y)
    for (int x = 30; x < 170; ++x) {
      const Color c = shot->PixelAt(x, y);
      if (c.b > 0.9f && c.r < 0.3f) ++blue;
      if (c.r > 0.9f && c.b < 0.7f) ++red;
    }
  EXPECT_GT(blue, 100);
  EXPECT_EQ(red, 0);
}

TEST_F(FixtureScene, LabelsOfChangingSizesEachDrawAtTheirOwnSize) {
  // Sizes alternate in drawing order, so a label drawn at the size of the one before shows.
  const std::pair<const char*, float> labels[] = {
      {"Ham", 36.f}, {"Jam", 18.f}, {"Yam", 18.f}, {"Bun", 36.f}};
  std::vector<Text*> texts;
  for (int i = 0; i < 4; ++i) {
    Node* label = canvas->CreateChild(labels[i].first);
    label->Rect().SetAnchoredPosition({0.f, 75.f - 50.f * static_cast<float>(i)});
    label->Rect().SetSizeDelta({180.f, 48.f});
    texts.push_back(label->AddComponent<Text>());
    texts.back()->SetText(labels[i].first);
    texts.back()->SetFontSize(labels[i].second);
    texts.back()->SetColor(kBlue);
  }
  std::string error;
  auto together = OffscreenCanvas::Create(200, 200, TestRenderOptions(), &error);
  ASSERT_TRUE(together) << error;
  together->Render(world);
  together->Render(world);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(labels[i].first);
    for (int k = 0; k < 4; ++k) texts[static_cast<std::size_t>(k)]->SetEnabled(k == i);
    auto alone = Draw();
    int inked = 0, differ = 0;
    for (int y = 150 - 50 * i; y < 200 - 50 * i; ++y)
      for (int x = 0; x < 200; ++x) {
        const Color a = alone->PixelAt(x, y), b = together->PixelAt(x, y);
        inked += a.b > 0.9f && a.r < 0.3f;
        differ += !Near(a, b);  // the second frame draws copies with the colour baked in
      }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(0, differ);
  }
}

TEST_F(FixtureScene, EmojiSvgAndShapeSpritesDraw) {
  Sprite apple{"apple", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E", nullptr};  // red apple
  Sprite circle{"dot", {32.f, 32.f}, "shape:circle", nullptr};
  Box(canvas, "Apple", {-50.f, 0.f}, {64.f, 64.f}, {1.f, 1.f, 1.f}, &apple);
  Box(canvas, "Dot", {50.f, 0.f}, {60.f, 60.f}, kBlue, &circle);
  Sprite tag{"tag", {200.f, 120.f}, "svg:price_tag.svg", nullptr};
  Box(canvas, "Tag", {0.f, -60.f}, {100.f, 60.f}, {1.f, 1.f, 1.f}, &tag);

  auto shot = Draw();
  // The apple is mostly red, drawn in the font's own colours.
  int reddish = 0;
  for (int y = 80; y < 120; ++y)
    for (int x = 30; x < 70; ++x) {
      const Color c = shot->PixelAt(x, y);
      if (c.r > 0.6f && c.g < 0.35f && c.b < 0.35f) ++reddish;
    }
  EXPECT_GT(reddish, 200);
  EXPECT_TRUE(Near(kBlue, shot->PixelAt(150, 100)));
  EXPECT_TRUE(Near(kCream, shot->PixelAt(123, 73)));  // outside the circle, inside its box
  EXPECT_TRUE(Near({1.f, 0.878f, 0.541f}, shot->PixelAt(110, 40)));  // the tag's paper
  EXPECT_TRUE(Near(kCream, shot->PixelAt(52, 68)));                  // cut off at its point
}

// Drawn ahead (from the list, or made by the draw-ahead threads while the first frame needs
// them), the pictures are the ones the frame draws for itself, on every frame.
TEST_F(FixtureScene, SpritesDrawnAheadLookAsTheyDoDrawnInTheFrame) {
  const Sprite sprites[] = {{"tag", {200.f, 120.f}, "svg:price_tag.svg", nullptr},
                            {"cart", {256.f, 256.f}, "svg:cart.svg", nullptr},
                            {"crate", {256.f, 256.f}, "svg:crate.svg", nullptr},
                            {"apple", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E", nullptr},
                            {"banana", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8C", nullptr}};
  std::vector<const Sprite*> list;
  for (int i = 0; i < 10; ++i) {
    const Sprite& sprite = sprites[i % std::size(sprites)];
    if (i < 5) list.push_back(&sprite);
    // Sizes apart, so that one sprite is drawn at several levels.
    const float side = 12.f + 9.f * static_cast<float>(i);
    Node* box = Box(canvas, "Box" + std::to_string(i), {-80.f + 17.f * i, -60.f + 13.f * i},
                    {side, side}, {1.f, 1.f, 1.f}, &sprite);
    if (i == 7) box->Rect().SetLocalRotation(30.f);
  }
  auto frames = [this](const std::string& cacheDir, const std::vector<const Sprite*>* ahead) {
    RenderOptions options = TestRenderOptions();
    options.spriteCacheDir = cacheDir;
    std::string error;
    auto shot = OffscreenCanvas::Create(200, 200, options, &error);
    EXPECT_TRUE(shot) << error;
    std::vector<std::vector<std::uint8_t>> out;
    if (!shot) return out;
    if (ahead) shot->GetRenderer().DrawAhead(*ahead, {200.f, 200.f});
    for (int frame = 0; frame < 3; ++frame) {
      shot->Render(world);
      out.push_back(shot->ReadRgb(0, 0, 200, 200));
    }
    return out;
  };
  TestSupport::TempFolder alone, listed, madeFirst;
  const auto want = frames(alone.Path(), nullptr);
  const std::vector<const Sprite*> none;
  const std::pair<TestSupport::TempFolder*, const std::vector<const Sprite*>*> runs[] = {
      {&listed, &list}, {&madeFirst, &none}};
  for (const auto& [cache, ahead] : runs) {
    SCOPED_TRACE(ahead->empty() ? "made first" : "listed");
    const auto got = frames(cache->Path(), ahead);
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(want[i] == got[i]) << "frame " << i;
  }
}

TEST_F(FixtureScene, AStretchedPanelIsWholeAtAnyPictureSize) {
  Sprite panel{"panel", {256.f, 256.f}, "shape:roundrect:32", nullptr};
  Box(canvas, "Panel", {0.f, 0.f}, {150.f, 100.f}, kBlue, &panel);
  // Most sizes put the slices' edges between pixels; each row and column across the middle
  // must be the panel's colour from one rounded end to the other.
  for (int side = 200; side <= 240; ++side) {
    SCOPED_TRACE(side);
    auto shot = Draw(side, side);
    ASSERT_TRUE(shot);
    const float k = static_cast<float>(side) / 200.f;
    const int mid = side / 2;
    for (int x = static_cast<int>(std::ceil(26.f * k)); x < static_cast<int>(174.f * k); ++x)
      ASSERT_TRUE(Near(kBlue, shot->PixelAt(x, mid))) << "column " << x;
    for (int y = static_cast<int>(std::ceil(51.f * k)); y < static_cast<int>(149.f * k); ++y)
      ASSERT_TRUE(Near(kBlue, shot->PixelAt(mid, y))) << "row " << y;
  }
}

TEST(Screenshot, WritesThePictureOfTheWorldAsPng) {
  World world;
  world.SetScreenSize({64.f, 32.f});
  Node* canvas = world.CreateRoot("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({64.f, 32.f});
  world.LayoutCanvases();
  Node* left = canvas->CreateChild("Top");
  left->Rect().SetAnchoredPosition({0.f, 8.f});
  left->Rect().SetSizeDelta({64.f, 16.f});
  left->AddComponent<Image>()->SetColor(kRed);

  TestSupport::TempFolder folder;
  const std::string file = folder.File("shot.png");
  std::string error;
  ASSERT_TRUE(WriteScreenshot(world, file, error, TestRenderOptions())) << error;
  const auto bytes = Files::ReadBytes(file);
  ASSERT_TRUE(bytes);
  PixelImage image;
  ASSERT_TRUE(DecodePng(*bytes, image, &error)) << error;
  ASSERT_EQ(64, image.width);
  ASSERT_EQ(32, image.height);
  // File rows go from the top: the red upper half comes first.
  EXPECT_EQ(255, image.rgba[(4 * 64 + 10) * 4]);
  EXPECT_EQ(0, image.rgba[(4 * 64 + 10) * 4 + 1]);
  EXPECT_EQ(255, image.rgba[(28 * 64 + 10) * 4]);
  EXPECT_EQ(247, image.rgba[(28 * 64 + 10) * 4 + 1]);

  EXPECT_FALSE(
      WriteScreenshot(world, folder.File("no/such/folder/shot.png"), error, TestRenderOptions()));
  EXPECT_FALSE(error.empty());
}

TEST(Screenshot, AWriterFollowsTheScreenFromOnePictureToTheNext) {
  World world;
  world.SetScreenSize({40.f, 20.f});
  ScreenshotWriter writer(TestRenderOptions());
  TestSupport::TempFolder folder;
  std::string error;
  ASSERT_TRUE(writer.Write(world, folder.File("a.png"), error)) << error;
  world.SetScreenSize({30.f, 50.f});
  ASSERT_TRUE(writer.Write(world, folder.File("b.png"), error)) << error;
  PixelImage a, b;
  ASSERT_TRUE(DecodePng(*Files::ReadBytes(folder.File("a.png")), a));
  ASSERT_TRUE(DecodePng(*Files::ReadBytes(folder.File("b.png")), b));
  EXPECT_EQ(40, a.width);
  EXPECT_EQ(30, b.width);
  EXPECT_EQ(50, b.height);
}

}  // namespace
}  // namespace Platform::Sdl

namespace Platform::Sdl {
namespace {

TEST(RendererFonts, TheRoundedFontComesFirstAndAMissingChosenFontIsOneSentence) {
  const auto regular = DefaultFontPaths(false);
  ASSERT_GE(regular.size(), 2u);
  EXPECT_NE(std::string::npos, regular.front().find("Comfortaa"));
  EXPECT_NE(std::string::npos, regular.back().find("DejaVu"));

  std::string error;
  RenderOptions options;
  auto canvas = OffscreenCanvas::Create(8, 8, options, &error);
  ASSERT_TRUE(canvas) << error;
  // Whichever of the list is installed first is used.
  bool found = false;
  for (const auto& path : regular) {
    if (!Files::FileExists(path)) continue;
    EXPECT_EQ(path, canvas->GetRenderer().FontPath());
    found = true;
    break;
  }
  EXPECT_TRUE(found);

  options.fontPath = "/no/such/font.ttf";
  EXPECT_FALSE(OffscreenCanvas::Create(8, 8, options, &error));
  EXPECT_EQ("The font /no/such/font.ttf cannot be opened.", error);
  EXPECT_FALSE(OffscreenCanvas::Create(0, 8, RenderOptions{}, &error));
}

}  // namespace
}  // namespace Platform::Sdl
