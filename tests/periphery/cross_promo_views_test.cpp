#include "periphery/cross_promo_views.h"

#include <gtest/gtest.h>

#include "periphery/cross_promo_manager.h"
#include "periphery/cross_promo_persister.h"
#include "periphery_fixture.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/world.h"
#include "tween/tween_scripts.h"

namespace CrossPromo {
namespace {

using Platform::Vec2;

// One case for each edge: the banner is anchored along its whole edge with the pivot on that edge,
// and its hidden place lies one thickness further out. For the bottom edge, shown at (7, -3), that
// is (7, -103).
TEST(CrossPromoBannerEdges, EachEdgeMakesAStripThatSlidesInFromOutside) {
  struct Case {
    CrossPromoBanner::Position position;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, hideOffset;
  };
  using P = CrossPromoBanner::Position;
  for (const Case& c : {Case{P::top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 100}},
                        Case{P::bottom, {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, -100}},
                        Case{P::left, {0, 0}, {0, 1}, {0, 0.5f}, {100, 0}, {-100, 0}},
                        Case{P::right, {1, 0}, {1, 1}, {1, 0.5f}, {100, 0}, {100, 0}}}) {
    SCOPED_TRACE(static_cast<int>(c.position));
    Platform::World world;
    Platform::Node* node = world.CreateRoot("Screen")->CreateChild("Banner");
    // Set before InitView, which keeps this position as the shown one. Being non-zero on both
    // axes, it would reveal an edge that resets the position instead of adding the offset to it.
    node->Rect().SetAnchoredPosition({7.f, -3.f});
    auto* banner = node->AddComponent<CrossPromoBanner>();
    banner->m_position = c.position;
    // InitView must replace a scale of zero by 1, as checked below.
    banner->m_scaleSize = 0.f;
    banner->InitView(nullptr, false);
    EXPECT_FLOAT_EQ(banner->m_scaleSize, 1.f);
    EXPECT_EQ(node->Rect().AnchorMin(), c.anchorMin);
    EXPECT_EQ(node->Rect().AnchorMax(), c.anchorMax);
    EXPECT_EQ(node->Rect().Pivot(), c.pivot);
    EXPECT_EQ(node->Rect().SizeDelta(), c.sizeDelta);
    EXPECT_EQ(banner->ShowPos(), Vec2(7.f, -3.f));
    EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(7.f, -3.f) + c.hideOffset);
    EXPECT_FALSE(node->ActiveSelf());

    banner->Show(0.5f);
    banner->Show(0.f);  // a show already waiting is not hurried
    // 0.4 s is short of the 0.5 s wait, and the next 0.2 s takes the total to 0.6 s. Had the
    // second Show replaced the wait with 0, the banner would already be active after this first
    // step.
    banner->UpdateView(0.4f);
    EXPECT_FALSE(node->ActiveSelf());
    banner->UpdateView(0.2f);
    EXPECT_TRUE(node->ActiveSelf());
    // Ten steps of 0.05 s give the slide another 0.5 s, enough to end exactly on the shown
    // position.
    for (int i = 0; i < 10; ++i) banner->UpdateView(0.05f);
    EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(7.f, -3.f));
    // Hiding needs no update: the node is inactive and back at its outside position as soon as the
    // call returns.
    banner->Hide();
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(7.f, -3.f) + c.hideOffset);
  }
}

TEST(CrossPromoBannerIcons, ShakeNowAndThenWhileTheBannerShows) {
  Platform::World world;
  Platform::Node* node = world.CreateRoot("Banner");
  auto* banner = node->AddComponent<CrossPromoBanner>();
  Platform::Node* iconNode = node->CreateChild("Icon");
  auto* icon = iconNode->AddComponent<BannerIcon>();
  Platform::Node* holder = iconNode->CreateChild("Holder");
  icon->m_placeHolder = &holder->Rect();
  std::vector<Halvane::Tween::TweenRotation*> shakes;
  for (const char* id : {"tw_shake1", "tw_shake2"}) {
    auto* shake = holder->AddComponent<Halvane::Tween::TweenRotation>();
    shake->m_tweenData.m_id = id;
    shake->m_type = Halvane::Tween::TargetType::LayoutRect;
    // Half a second is ten of the 0.05 s steps used below, so a shake spans several steps and the
    // counter has to look for starts, not for playing steps.
    shake->m_rotationData = {Halvane::Tween::RotationData(
        10.f, Halvane::Tween::TweenData(Halvane::Tween::TweenType::To,
                                        Halvane::Tween::Easing::Linear, 0.5f, 0.f))};
    shakes.push_back(shake);
  }
  banner->m_icons = {icon};
  banner->InitView(nullptr, false);

  // Either of the two tweens may be the one that plays, so both count as a shake.
  auto shaking = [&] { return shakes[0]->IsPlaying() || shakes[1]->IsPlaying(); };
  // Counts changes from still to shaking. No world frames run here, so UpdateView alone has to
  // move both the wait and the shake. Each call begins with was at false, so a shake still playing
  // from an earlier call counts as one start.
  auto countShakes = [&](float seconds) {
    int starts = 0;
    bool was = false;
    for (float t = 0.f; t < seconds; t += 0.05f) {
      banner->UpdateView(0.05f);
      if (shaking() && !was) ++starts;
      was = shaking();
    }
    return starts;
  };
  EXPECT_EQ(countShakes(8.f), 0);  // hidden: no wait has started
  banner->Show(0.f);
  // In the slowest case the first shake starts at 6 s and ends at 6.5 s, and the second starts by
  // 12.5 s, which is inside the 14 s.
  EXPECT_GE(countShakes(14.f), 2);  // at most 6 s apart, each 0.5 s long
  banner->Hide();
  EXPECT_LE(countShakes(8.f), 1);  // a wait under way may still end in one last shake
  // The 8 s before this outlast the longest wait of 6 s and the shake after it, so nothing can be
  // left over.
  EXPECT_EQ(countShakes(14.f), 0);
}

// Encodes a 4 by 4 picture: 16 pixels of 4 bytes make the 64, and alpha gets the same value as the
// colours. The check is an EXPECT because gtest's ASSERT macros return without a value, which a
// function returning a string does not allow.
std::string Png(std::uint8_t shade) {
  Platform::PixelImage image;
  image.width = 4;
  image.height = 4;
  image.rgba.assign(64, shade);
  std::vector<std::uint8_t> png;
  EXPECT_TRUE(Platform::EncodePng(image, png));
  return std::string(png.begin(), png.end());
}

// A kept document and its images, with no document address: the popup works offline.
TEST(CrossPromoPopupCycle, ShowsOneEntryAtATimeAndMovesOnAfterEachTapOrClose) {
  TestSupport::TempFolder data;
  data.Write(
      "data/crosspromo.txt",
      R"({"banners":[],"popups":[{"img":"https://h.example/p1.png","url":"https://shop.example/1"},)"
      R"({"img":"https://h.example/missing.png","url":"https://shop.example/2"},)"
      R"({"img":"https://h.example/p3.png?raw=1","url":"https://shop.example/3"}]})");
  data.Write("data/crosspromo/p1.png", Png(10));
  // The third entry's address ends in p3.png?raw=1, yet its image is found under p3.png: the query
  // is no part of the kept file's name. No file is written for the second entry.
  data.Write("data/crosspromo/p3.png", Png(30));
  PeripheryTest::ProgramRun run(data.File("data"),
                                {{"build.json", R"({"scenes": ["Boot"]})"},
                                 {"templates/systems/persisters.json", R"({"name": "Persisters",
          "components": [{"type": "GamePersisters"}],
          "children": [{"name": "Promo", "components": [{"type": "CrossPromoPersister"}]}]})"},
                                 {"templates/systems/promo.json", R"({"name": "CrossPromo",
          "components": [{"type": "CrossPromoManager", "m_isActive": true, "m_popup": "Popup"}],
          "children": [{"name": "Popup", "components": [{"type": "CrossPromoPopup", "m_icon": "Popup/Icon",
                                                         "m_closeButton": "Popup/Close", "m_scaleSize": 2}],
             "children": [{"name": "Icon", "rect": {"sizeDelta": [300, 200]}, "components": [{"type": "Image"},
                             {"type": "PopupIcon", "m_image": "Popup/Icon"}]},
                          {"name": "Close", "rect": {"sizeDelta": [40, 40]}}]}]})"}},
                                R"("systems/persisters", "systems/promo")");
  ASSERT_TRUE(run.started);
  auto* manager = run.System<CrossPromoManager>();
  Platform::Node* popup =
      Halvane::Core::HalvaneEngine::Instance()->GetNode()->Find("CrossPromo/Popup");
  auto* view = popup->GetComponent<CrossPromoPopup>();
  // Inside the icon's top-left corner, scaled with it.
  EXPECT_EQ(popup->Find("Close")->Rect().AnchoredPosition(), Vec2(10.f - 300.f, 200.f - 10.f));
  // The close button takes the popup's scale on x and y, while z stays 1. For the position above,
  // half of the 300 by 200 icon times 2 puts the corner at (-300, 200), and 10 inwards on both
  // axes gives (-290, 190).
  EXPECT_EQ(popup->Find("Close")->Rect().LocalScale(), Platform::Vec3(2.f, 2.f, 1.f));

  manager->ShowPopup(0.f, true);
  EXPECT_TRUE(popup->ActiveSelf());
  // The popup is active at once but fades in, so frames must pass before its alpha reaches 1.
  run.world.Frames(15);
  EXPECT_FLOAT_EQ(popup->GetComponent<Platform::CanvasGroup>()->Alpha(), 1.f);
  Platform::Node* icon = popup->Find("Icon");
  EXPECT_TRUE(icon->ActiveSelf());
  // A press opens the link, hides the popup with alpha back at 0 and moves on to the next entry,
  // all before the call returns.
  icon->GetComponent<PopupIcon>()->OnPress();
  EXPECT_EQ(run.world.Links().Opened(), std::vector<std::string>{"https://shop.example/1"});
  EXPECT_FALSE(popup->ActiveSelf());
  EXPECT_FLOAT_EQ(popup->GetComponent<Platform::CanvasGroup>()->Alpha(), 0.f);
  // The second entry's image is missing: its icon stays hidden. Then the third, then round.
  EXPECT_FALSE(icon->ActiveSelf());
  // Called directly on the hidden popup: each close moves one entry on, from the second to the
  // third and then round to the first.
  view->OnClose();
  EXPECT_TRUE(icon->ActiveSelf());
  EXPECT_EQ(icon->GetComponent<PopupIcon>()->Url(), "https://shop.example/3");
  view->OnClose();
  EXPECT_EQ(icon->GetComponent<PopupIcon>()->Url(), "https://shop.example/1");

  // With ads switched off (as the game does), the popup stays hidden.
  manager->SetAdsStatus(false);
  // The same call as the one that showed the popup earlier, so the ads status alone makes the
  // difference.
  manager->ShowPopup(0.f, true);
  EXPECT_FALSE(popup->ActiveSelf());
}

}  // namespace
}  // namespace CrossPromo

namespace CrossPromo {
namespace {

// Cuts a download off by deactivating the manager's node, then checks that a later scene load can
// start and finish another. Were the downloading state left set after the cut, the manager would
// seem busy for good.
TEST(CrossPromoDownload, ADownloadCutOffWithItsNodeDoesNotBlockTheNextOne) {
  TestSupport::TempFolder data;
  PeripheryTest::ProgramRun run(
      data.File("data"),
      PeripheryTest::PromoContent(
          R"({"name": "CrossPromo", "components": [{"type": "CrossPromoManager",
          "m_isActive": true, "m_jsonUrlAndroid": "https://h.example/promo.json", "m_loadJsonInterval": 3600}]})"),
      PeripheryTest::kPromoSystems);
  ASSERT_TRUE(run.started);
  auto* manager = run.System<CrossPromoManager>();
  run.world.Frames(2);
  EXPECT_FALSE(manager->IsDownloading());  // offline: failed
  run.world.Http().SetOffline(false);
  run.world.Http().SetBody("https://h.example/promo.json", R"({"banners":[],"popups":[]})");
  // Keeps the request unanswered for 30 polls, so that it is still under way when the node is
  // switched off after two frames.
  run.world.Http().SetPollsToAnswer(30);

  run.world.World().LoadScene("Aisle");
  run.world.Frames(2);
  ASSERT_TRUE(manager->IsDownloading());
  manager->GetNode()->SetActive(false);
  run.world.Frames(2);
  EXPECT_FALSE(manager->IsDownloading());
  manager->GetNode()->SetActive(true);
  // Forgets the time of the last load, so that the 3600 s interval cannot hold back the second
  // download.
  manager->Persister()->ClearLastTimeLoad();
  // Captures from here on, so the success message must come from the second download.
  Platform::LogCapture log;
  run.world.World().LoadScene("Aisle");
  // More frames than the 30 polls the answer takes. The two spaces in the message looked for below
  // are part of the match.
  run.world.Frames(40);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "cross promo : load json  success"));
  EXPECT_FALSE(manager->IsDownloading());
}

}  // namespace
}  // namespace CrossPromo
