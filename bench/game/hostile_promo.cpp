// The cross-promotion for a minute against a hostile server on loopback: every document names
// new images (as many as it likes, each as large as allowed), and a download may start at
// every scene change (interval 0). Reports the slowest frames and the most the image folder
// held. Figures mean something only from a Release build:
//   cmake --build build/release --target hostile_promo && build/release/bench/hostile_promo
//   [SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "periphery/cross_promo_manager.h"
#include "periphery_fixture.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/png.h"

namespace {

using Clock = std::chrono::steady_clock;

// Noise does not compress: the most bytes a picture of the most pixels allowed can have.
std::string NoisePng(int side) {
  Platform::PixelImage image;
  image.width = side;
  image.height = side;
  std::mt19937 random(7);
  image.rgba.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4u);
  for (auto& byte : image.rgba) byte = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> png;
  Platform::EncodePng(image, png);
  return std::string(png.begin(), png.end());
}

std::string Document(PeripheryTest::LoopbackServer& server, int hit) {
  auto list = [&](const char* kind) {
    std::string text;
    for (int i = 0; i < 40; ++i)
      text += std::string(i ? "," : "") + R"({"img":")" +
              server.Url("/img/" + std::string(kind) + std::to_string(hit) + "-" +
                         std::to_string(i) + ".png") +
              R"(","url":"https://shop.example/x"})";
    return text;
  };
  return R"({"banners":[)" + list("b") + R"(],"popups":[)" + list("p") + "]}";
}

std::string Icon(const std::string& name) {
  return R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [80, 60]}, "components": [
      {"type": "Image"}, {"type": "BannerIcon", "m_image": "Banner/)" +
         name + R"("}]})";
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  Platform::LogCapture quiet;  // the downloads log a line each; only the figures are printed
  TestSupport::TempFolder data;
  PeripheryTest::LoopbackServer server;
  const std::string picture = NoisePng(360);  // just under the byte limit
  server.SetMaker([&](const std::string& path, int hit, std::string& body) {
    if (path.rfind("/img/", 0) == 0) {
      body = picture;
      return true;
    }
    if (path != "/promo.json") return false;
    body = Document(server, hit);
    return true;
  });
  const std::string manager = R"({"name": "CrossPromo", "rect": {"sizeDelta": [1000, 600]},
    "components": [{"type": "CrossPromoManager", "m_isActive": true,
      "m_jsonUrlAndroid": ")" +
                              server.Url("/promo.json") +
                              R"(", "m_loadJsonInterval": 0,
      "m_banner": "Banner", "m_popup": "Popup", "m_indexSceneBanner": [0, 1]}],
    "children": [
      {"name": "Banner", "components": [{"type": "CrossPromoBanner", "m_position": 1,
          "m_icons": ["Banner/I0", "Banner/I1", "Banner/I2"]}],
       "children": [)" + Icon("I0") +
                              "," + Icon("I1") + "," + Icon("I2") + R"(]},
      {"name": "Popup", "components": [{"type": "CanvasGroup"},
          {"type": "CrossPromoPopup", "m_icon": "Popup/Icon"}],
       "children": [{"name": "Icon", "components": [{"type": "Image"},
          {"type": "PopupIcon", "m_image": "Popup/Icon"}]}]}]})";
  Platform::CurlHttpClient curl;
  PeripheryTest::ProgramRun run(data.File("data"), PeripheryTest::PromoContent(manager),
                                PeripheryTest::kPromoSystems, &curl);
  if (!run.started) return 1;
  auto* promo = run.System<CrossPromo::CrossPromoManager>();
  const std::string folder = data.File("data/crosspromo");

  std::vector<double> frameMs;
  std::uintmax_t peakBytes = 0;
  std::size_t peakFiles = 0;
  const auto start = Clock::now();
  const auto frameLength = std::chrono::microseconds(16667);
  for (auto next = start; Clock::now() - start < std::chrono::duration<double>(seconds);) {
    const auto t0 = Clock::now();
    run.world.Frames(1);
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!promo->IsDownloading()) run.world.World().LoadScene("Aisle");
    if (frameMs.size() % 30 == 0) {
      std::uintmax_t bytes = 0;
      std::size_t files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        if (entry.is_regular_file()) bytes += entry.file_size();
      }
      peakBytes = std::max(peakBytes, bytes);
      peakFiles = std::max(peakFiles, files);
    }
    next += frameLength;
    std::this_thread::sleep_until(next);
  }
  // The first frame loads the scene and reads the fixture: not what is measured here.
  if (!frameMs.empty()) {
    std::printf("first frame (scene load): %.2f ms\n", frameMs.front());
    frameMs.erase(frameMs.begin());
  }
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  const auto over50 =
      std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 50.0; });
  std::printf(
      "%zu frames in %.0f s; documents %d, accepted %zu; frame ms: median %.2f, 99th %.2f, "
      "slowest %.2f; over 50 ms: %td; image folder at most %zu files, %.2f MiB (cap %.0f MiB)\n",
      frameMs.size(), seconds, server.Hits("/promo.json"),
      quiet.Count(Platform::LogLevel::Info, "cross promo : refresh stored json"),
      sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(), over50, peakFiles,
      static_cast<double>(peakBytes) / (1 << 20),
      static_cast<double>(CrossPromo::kMaxFolderBytes) / (1 << 20));
  return 0;
}
