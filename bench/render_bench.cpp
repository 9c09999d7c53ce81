// Drawing offscreen with SDL's software renderer at 1280 × 720: a busy scene of 300 sprites
// (emoji, shapes and drawings, some turned, some see-through) and 30 labels; a see-through
// fill over the whole screen (a dialog's dim); and making a picture's copy at another size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprite_raster.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace {

using namespace Platform;

// Images keep plain pointers to the sprites, so the scene owns these for as long as it is drawn.
// Through unique_ptr each Sprite stays at its address when the vector grows.
struct Scene {
  World world;
  std::vector<std::unique_ptr<Sprite>> sprites;

  Scene() {
    // Screen and reference resolution are both 16:9, so the scale is 2/3 on either axis: an item
    // of 110 units covers about 73 pixels.
    world.SetScreenSize({1280.f, 720.f});
    Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({1920.f, 1080.f});
    world.LayoutCanvases();
    const char* sources[] = {"emoji:\xF0\x9F\x8D\x8E", "emoji:\xF0\x9F\x8D\x8C",
                             "emoji:\xF0\x9F\xA5\x95", "emoji:\xF0\x9F\x9B\x92",
                             "shape:roundrect:24",     "shape:circle",
                             "svg:price_tag.svg"};
    for (const char* s : sources)
      sprites.push_back(std::make_unique<Sprite>(Sprite{s, {128.f, 128.f}, s, nullptr}));
    // The group fills the canvas, and its alpha of 0.9 applies to all the items below it, so even
    // those with a colour alpha of 1 need blending.
    Node* group = canvas->CreateChild("Shelf");
    group->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    group->Rect().SetSizeDelta({0.f, 0.f});
    group->AddComponent<CanvasGroup>()->SetAlpha(0.9f);
    // A grid of 20 columns and 15 rows: x runs from -860 to 850, y from -480 to 472. Items are 110
    // wide and high but only 90 and 68 apart, so neighbours overlap and pixels are drawn more than
    // once.
    for (int i = 0; i < 300; ++i) {
      Node* n = group->CreateChild("Item" + std::to_string(i));
      n->Rect().SetAnchoredPosition(
          {static_cast<float>((i % 20) * 90 - 860), static_cast<float>((i / 20) * 68 - 480)});
      n->Rect().SetSizeDelta({110.f, 110.f});
      // Every fifth item gets an angle from 0 to 40 in steps of 5: item 50 gets 5, while item 45
      // gets 0 and stays upright.
      if (i % 5 == 0) n->Rect().SetLocalRotation(static_cast<float>(i % 45));
      auto* image = n->AddComponent<Image>();
      image->SetSprite(sprites[static_cast<std::size_t>(i) % sprites.size()].get());
      image->SetColor({1.f, 1.f, 1.f, i % 3 == 0 ? 0.7f : 1.f});
    }
    // Six columns by five rows, placed on the canvas itself and so outside the group's alpha. Each
    // text differs, from "0.99" to "29.99", so no label can reuse another's whole string.
    for (int i = 0; i < 30; ++i) {
      Node* n = canvas->CreateChild("Label" + std::to_string(i));
      n->Rect().SetAnchoredPosition(
          {static_cast<float>((i % 6) * 300 - 750), static_cast<float>((i / 6) * 200 - 400)});
      n->Rect().SetSizeDelta({280.f, 60.f});
      auto* text = n->AddComponent<Text>();
      std::string price = std::to_string(i);
      price += ".99";
      text->SetText(price);
      text->SetColor({0.2f, 0.2f, 0.3f, 1.f});
    }
  }
};

void BM_DrawShopScene(benchmark::State& state) {
  Scene scene;
  Sdl::RenderOptions options;
  options.contentDir = QUILLFERN_CONTENT_DIR;
  std::string error;
  auto canvas = Sdl::OffscreenCanvas::Create(1280, 720, options, &error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  canvas->Render(scene.world);  // the first frame draws the pictures into textures
  for (auto _ : state) canvas->Render(scene.world);
  // Taken from the last frame drawn, these counts show whether the timed scene held the expected
  // pictures and labels.
  state.counters["images"] = canvas->GetRenderer().LastFrame().images;
  state.counters["labels"] = canvas->GetRenderer().LastFrame().texts;
}
BENCHMARK(BM_DrawShopScene)->Unit(benchmark::kMillisecond);

// A single image without a sprite covers all 921,600 pixels, so the time is nearly all blending.
// With no picture to prepare, there is no frame drawn ahead of the loop.
void BM_DrawDim(benchmark::State& state) {
  World world;
  world.SetScreenSize({1280.f, 720.f});
  Node* root = world.CreateRoot("Canvas");
  root->AddComponent<CanvasScaler>()->SetReferenceResolution({1920.f, 1080.f});
  Node* dim = root->CreateChild("Dim");
  dim->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
  dim->Rect().SetSizeDelta({0.f, 0.f});
  dim->AddComponent<Image>()->SetColor({0.1f, 0.06f, 0.03f, 0.45f});
  world.LayoutCanvases();
  std::string error;
  auto canvas = Sdl::OffscreenCanvas::Create(1280, 720, {}, &error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) canvas->Render(world);
  state.counters["images"] = canvas->GetRenderer().LastFrame().images;
}
BENCHMARK(BM_DrawDim)->Unit(benchmark::kMillisecond);

// A 512-pixel picture brought to the size a growing button shows it at.
void BM_ResampleImage(benchmark::State& state) {
  PixelImage image{512, 512, std::vector<std::uint8_t>(512 * 512 * 4)};
  // The bytes step by 7 modulo 251, which is prime, so they run through all values from 0 to 250
  // before repeating and the picture is not one flat colour.
  for (std::size_t i = 0; i < image.rgba.size(); ++i)
    image.rgba[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Sdl::ResampleImage(image, side, side));
}
// From 512 pixels, 284 measures shrinking and 700 enlarging.
BENCHMARK(BM_ResampleImage)->Arg(284)->Arg(700)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
