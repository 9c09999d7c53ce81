// The cross-promotion against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "core/game_persisters.h"
#include "loopback_server.h"
#include "periphery/cross_promo_manager.h"
#include "periphery/cross_promo_persister.h"
#include "periphery/cross_promo_views.h"
#include "periphery_fixture.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/png.h"

namespace CrossPromo {
namespace {

using PeripheryTest::Png;
using PeripheryTest::ProgramRun;
using TestServer = PeripheryTest::LoopbackServer;
using Platform::LogLevel;

// Builds the JSON of one 80 x 60 icon whose button calls OnPress on its own BannerIcon. The name
// is inserted as it is, without escaping, and must equal the child's name under Banner, since both
// the image and the button target are found by that path.
std::string Icon(const std::string& name) {
  return R"({"name": ")" + name +
         R"(", "rect": {"sizeDelta": [80, 60]}, "components": [{"type": "Image"},
      {"type": "BannerIcon", "m_image": "Banner/)" +
         name + R"("},
      {"type": "Button", "onClick": [{"target": "Banner/)" +
         name + R"(:BannerIcon", "action": "OnPress"}]}]})";
}

class CrossPromoTest : public ::testing::Test {
 public:
  // Describes a manager with the given number of banner icons and starts the program on the
  // fixture's data folder. That folder outlives the returned run, so a second Start finds what the
  // first one stored. Let the earlier run end before starting another: the helpers below reach the
  // program through the one engine instance.
  std::unique_ptr<ProgramRun> Start(const std::string& documentUrl, int icons = 3) {
    std::string iconList;
    std::string iconNodes;
    for (int i = 0; i < icons; ++i) {
      // Icons are called I0, I1 and so on, and the comma goes before each one but the first, which
      // keeps both JSON lists valid even with a single icon.
      const std::string name = "I" + std::to_string(i);
      iconList += std::string(i ? ", " : "") + "\"Banner/" + name + "\"";
      iconNodes += std::string(i ? ", " : "") + Icon(name);
    }
    const std::string manager = R"({"name": "CrossPromo", "rect": {"sizeDelta": [1000, 600]},
      "components": [{"type": "CrossPromoManager", "m_isActive": true,
        "m_jsonUrlAndroid": ")" +
                                documentUrl + R"(", "m_loadJsonInterval": 3600,
        "m_banner": "Banner", "m_popup": "Popup", "m_indexSceneBanner": [0, 1]}],
      "children": [
        {"name": "Banner", "components": [{"type": "CrossPromoBanner", "m_position": 1,
            "m_icons": [)" + iconList +
                                R"(]}], "children": [)" + iconNodes + R"(]},
        {"name": "Popup", "components": [{"type": "CanvasGroup"},
            {"type": "CrossPromoPopup", "m_icon": "Popup/Icon"}],
         "children": [{"name": "Icon", "components": [{"type": "Image"},
            {"type": "PopupIcon", "m_image": "Popup/Icon"}]}]}]})";
    auto run = std::make_unique<ProgramRun>(data.File("data"), PeripheryTest::PromoContent(manager),
                                            PeripheryTest::kPromoSystems, &curl);
    // A failed start marks the test as failed but still returns the run, as ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(run->started);
    return run;
  }
  // Looked up afresh at each call, because the manager belongs to the current run and a pointer
  // kept from an earlier one would dangle.
  static CrossPromoManager* Manager() {
    return Halvane::Core::HalvaneEngine::Instance()->GetSystem<CrossPromoManager>();
  }
  static Platform::Node* Banner(const std::string& child = {}) {
    Platform::Node* banner =
        Halvane::Core::HalvaneEngine::Instance()->GetNode()->Find("CrossPromo/Banner");
    return child.empty() ? banner : banner->Find(child);
  }
  // Downloads advance while frames run, so results are checked only after this. It returns at once
  // when no download is under way, which is why callers run a frame after LoadScene first.
  static void Settle(ProgramRun& run) {
    run.FramesWhile([] { return Manager()->IsDownloading(); });
  }
  // A scene change with the interval passed.
  void NextScene(ProgramRun& run) {
    // Matches the m_loadJsonInterval given in Start, so the wait is over exactly. It has an effect
    // only after UseClock has been called for the current run.
    clock += 3600;
    run.world.World().LoadScene("Aisle");
    run.world.Frames(1);
    Settle(run);
  }
  // Has to run while no program is using the folder. A link inside is removed as a link, its
  // target is left alone, and a folder that does not exist is no error.
  void TearDownFolder() { std::filesystem::remove_all(data.File("data")); }
  void UseClock() {
    // The lambda reads the member at each call, so moving clock forward takes effect without
    // setting it again. The persister belongs to one run, so every new run that needs the test's
    // clock has to call this after Start.
    Manager()->Persister()->SetClock([this] { return clock; });
  }
  std::string Stored() const {
    // The marker keeps a document that was never written apart from one that is stored but empty.
    return Platform::Files::ReadText(data.File("data/crosspromo.txt")).value_or("<none>");
  }
  std::string ImageFile(const std::string& name) const {
    return data.File("data/crosspromo/" + name);
  }
  // Entries keep their order, which decides the icon that shows them. Nothing is escaped, so a
  // caller who wants a backslash in an address has to pass it already doubled for JSON.
  std::string Document(const std::vector<std::pair<std::string, std::string>>& banners,
                       const std::vector<std::pair<std::string, std::string>>& popups = {}) const {
    auto list = [](const std::vector<std::pair<std::string, std::string>>& icons) {
      std::string text;
      for (std::size_t i = 0; i < icons.size(); ++i)
        text += std::string(i ? "," : "") + R"({"img":")" + icons[i].first + R"(","url":")" +
                icons[i].second + R"("})";
      return text;
    };
    return R"({"banners":[)" + list(banners) + R"(],"popups":[)" + list(popups) + "]}";
  }
  // The image folder's files and their bytes, links and all.
  std::pair<std::size_t, std::uintmax_t> FolderUse() const {
    // Counts every direct entry, whatever its kind, but adds up the bytes of regular files only.
    // The iterator throws when the folder does not exist.
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.File("data/crosspromo"))) {
      ++files;
      if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return {files, bytes};
  }
  // Serves a document of banner icons named by path, each linking to a page.
  void ServeIcons(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> banners;
    for (const std::string& path : paths) {
      // The shade comes from the length of the path: "/a.png" has 6 characters and gives 120.
      // Paths of equal length therefore get equal pictures, and tests tell them apart by file name
      // and address.
      server.Set(path, Png(8, 8, static_cast<std::uint8_t>(path.size() * 20)));
      // The address carries a query while the picture is served under the bare path, so hits are
      // counted for "/a.png" and the kept file is a.png.
      banners.emplace_back(server.Url(path + "?raw=1"), "https://shop.example" + path);
    }
    // Replaces the document served before, but images of earlier calls stay available until they
    // are removed.
    server.Set("/promo.json", Document(banners));
  }

  // The runs are locals of the tests and end before these members do, which matters because each
  // run holds a pointer to curl and works inside the data folder.
  TestSupport::TempFolder data;
  TestServer server;
  Platform::CurlHttpClient curl;
  // Needs 64 bits: the value is beyond 2,147,483,647, the largest a signed 32-bit integer holds.
  std::int64_t clock = 4'000'000'000;
};

TEST_F(CrossPromoTest, OfflineAtFirstStartKeepsAnEmptyDocumentAndTriesAgainAtTheNextScene) {
  Platform::LogCapture log;
  // The server lives just long enough to hand out an address with a real port; once it is gone,
  // connections to that address fail.
  auto dead = std::make_unique<TestServer>();
  const std::string url = dead->Url("/promo.json");
  dead.reset();  // nothing listens there any more
  auto run = Start(url);
  UseClock();
  Settle(*run);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : cross promo doesnt exist, create new"));
  // The empty document is written to disk although nothing could be loaded, so the next start
  // finds a stored one.
  EXPECT_EQ(Stored(), R"({"banners":[],"popups":[]})");
  EXPECT_TRUE(Platform::Files::DirectoryExists(data.File("data/crosspromo")));
  EXPECT_EQ(log.Count(LogLevel::Info, "cross promo : try to load json "), 1u);
  // These idle frames begin no attempt of their own: the count is still only two after the scene
  // change below.
  run->world.Frames(200);
  EXPECT_FALSE(Banner()->ActiveSelf());
  // The failed attempt does not hold back the next one, interval or not.
  run->world.World().LoadScene("Aisle");
  run->world.Frames(1);
  Settle(*run);
  // One attempt at the start and one at the scene change.
  EXPECT_EQ(log.Count(LogLevel::Info, "cross promo : try to load json "), 2u);
  EXPECT_FALSE(
      log.Contains(LogLevel::Info, "cross promo : try to load json, but interval too short"));
}

TEST_F(CrossPromoTest, WithoutADocumentAddressNothingIsRequested) {
  Platform::LogCapture log;
  auto run = Start("");
  run->world.World().LoadScene("Aisle");
  run->world.Frames(10);
  // The empty address is noticed twice, at the start and again when the scene changes; neither
  // stops the program.
  EXPECT_EQ(log.Count(LogLevel::Info, "cross promo : empty json url"), 2u);
  EXPECT_EQ(server.AllHits(), 0);
}

TEST_F(CrossPromoTest, ANewDocumentIsAcceptedWithItsImagesAndAnIdenticalOneOnlyFillsGaps) {
  ServeIcons({"/a.png", "/b.png"});
  {
    Platform::LogCapture log;
    auto run = Start(server.Url("/promo.json"));
    UseClock();
    Settle(*run);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : load json  success"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "cross promo : Start downloading, Image banner total : 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : refresh stored json"));
    // The stored document keeps the full address with its query, although the file name leaves the
    // query out.
    EXPECT_NE(Stored().find(server.Url("/b.png?raw=1")), std::string::npos);
    // Kept as PNG files named after the address, and shown at once.
    for (const char* name : {"a.png", "b.png"}) {
      auto bytes = Platform::Files::ReadBytes(ImageFile(name));
      ASSERT_TRUE(bytes) << name;
      Platform::PixelImage decoded;
      EXPECT_TRUE(Platform::DecodePng(*bytes, decoded));
      EXPECT_EQ(decoded.width, 8);
    }
    EXPECT_TRUE(Banner()->ActiveSelf());
    EXPECT_TRUE(Banner("I0")->ActiveSelf());
    EXPECT_TRUE(Banner("I1")->ActiveSelf());
    // Three icons but two entries: the one left over is hidden instead of repeating an entry.
    EXPECT_FALSE(Banner("I2")->ActiveSelf());
    ASSERT_NE(Banner("I1")->GetComponent<Platform::Image>()->GetSprite(), nullptr);
    EXPECT_NE(Banner("I1")->GetComponent<Platform::Image>()->GetSprite()->pixels, nullptr);
    run->Click(Banner("I1"));
    EXPECT_EQ(run->world.Links().Opened(), std::vector<std::string>{"https://shop.example/b.png"});

    // The same document again, with one image gone from the folder: only that one is fetched.
    const std::string before = Stored();
    ASSERT_TRUE(Platform::Files::Delete(ImageFile("b.png")));
    // Cleared so that the checks below see the second load only; the first one did log a refresh.
    log.Clear();
    NextScene(*run);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : load json  success"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "cross promo : refresh stored json"));
    // The server counts over the whole test: a.png was fetched once in all, b.png once for each
    // load.
    EXPECT_EQ(server.Hits("/a.png"), 1);
    EXPECT_EQ(server.Hits("/b.png"), 2);
    EXPECT_EQ(Stored(), before);
  }
  // Offline at the next start, the kept set still shows.
  server.Remove("/promo.json");
  // A new program on the same data folder. The document is no longer served, so whatever shows
  // must come from the stored document and the kept images.
  auto run = Start(server.Url("/promo.json"));
  Settle(*run);
  run->world.Frames(130);
  EXPECT_TRUE(Banner()->ActiveSelf());
  EXPECT_TRUE(Banner("I1")->ActiveSelf());
}

TEST_F(CrossPromoTest, AFailingImageLeavesTheOldSetAndAMissingFileHidesOnlyItsIcon) {
  ServeIcons({"/a.png", "/b.png", "/c.png"});
  auto run = Start(server.Url("/promo.json"));
  UseClock();
  Settle(*run);
  const std::string accepted = Stored();

  // A new document whose second image cannot be had.
  ServeIcons({"/d.png", "/e.png"});
  // Has to come after ServeIcons, which has just put e.png on the server.
  server.Remove("/e.png");
  Platform::LogCapture log;
  NextScene(*run);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : Load Failed HTTP 404"));
  EXPECT_EQ(Stored(), accepted);
  // The first image was stored before the second one failed. Files in the folder thus do not prove
  // that their document was accepted; only the stored document does.
  EXPECT_TRUE(Platform::Files::FileExists(ImageFile("d.png")));
  // The icons go on pointing at the entries of the accepted document, so the visible set never
  // mixes old and new.
  EXPECT_EQ(Banner("I0")->GetComponent<BannerIcon>()->Url(), "https://shop.example/a.png");
  // The failure lets the next scene try at once.
  log.Clear();
  // The clock is deliberately not moved here: an attempt that failed does not start the waiting
  // time.
  run->world.World().LoadScene("Aisle");
  run->world.Frames(1);
  Settle(*run);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : try to load json "));

  // One image of the accepted set gone: that icon stays hidden, the others show.
  ASSERT_TRUE(Platform::Files::Delete(ImageFile("b.png")));
  // Reads the folder again without any download, so the deleted file is noticed but not fetched
  // back.
  Banner()->GetComponent<CrossPromoBanner>()->RefreshIcons();
  EXPECT_TRUE(Banner("I0")->ActiveSelf());
  EXPECT_FALSE(Banner("I1")->ActiveSelf());
  EXPECT_TRUE(Banner("I2")->ActiveSelf());
}

TEST_F(CrossPromoTest, TheIntervalHoldsBackASecondAttempt) {
  ServeIcons({"/a.png"});
  Platform::LogCapture log;
  auto run = Start(server.Url("/promo.json"));
  UseClock();
  Settle(*run);
  // The attempt made inside Start came before UseClock, so its time is not on the test's clock.
  // This one is, at 4,000,003,600, and the steps below are measured from it.
  NextScene(*run);  // the last attempt is now on the test's clock
  EXPECT_EQ(server.Hits("/promo.json"), 2);
  // One second short of the interval.
  clock += 3599;
  run->world.World().LoadScene("Aisle");
  run->world.Frames(1);
  Settle(*run);
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "cross promo : try to load json, but interval too short"));
  EXPECT_EQ(server.Hits("/promo.json"), 2);
  // Exactly 3600 seconds after the last real attempt, which is enough. It also shows that the
  // attempt held back did not restart the wait; otherwise only one second would have passed.
  clock += 1;
  run->world.World().LoadScene("Aisle");
  run->world.Frames(1);
  Settle(*run);
  EXPECT_EQ(server.Hits("/promo.json"), 3);
}

// A server that names new images in every document: only icons with a place to show are
// fetched, and the folder holds the accepted document's images and nothing else.
TEST_F(CrossPromoTest, ADocumentThatChangesEveryTimeFetchesOnlyWhatShowsAndFillsNoDisk) {
  // The maker answers by path and by how often that path was asked for; returning false leaves the
  // request unanswered by it.
  server.SetMaker([this](const std::string& path, int hit, std::string& body) {
    if (path.rfind("/img/", 0) == 0) {
      body = Png(64, 64, static_cast<std::uint8_t>(path.size()));
      return true;
    }
    if (path != "/promo.json") return false;
    std::vector<std::pair<std::string, std::string>> banners, popups;
    for (int i = 0; i < 20; ++i) {
      // The number of the request is part of each name, so no two documents share an image: the
      // first banner of the third document is b3-0.png.
      const std::string n = std::to_string(hit) + "-" + std::to_string(i);
      banners.emplace_back(server.Url("/img/b" + n + ".png"), "https://shop.example/b");
      popups.emplace_back(server.Url("/img/p" + n + ".png"), "https://shop.example/p");
    }
    body = Document(banners, popups);
    return true;
  });
  auto run = Start(server.Url("/promo.json"), 3);
  UseClock();
  Settle(*run);
  // Start has already loaded document 1, and NextScene at the end of each round loads the
  // following one, so the round number is also the number in the image names.
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    // Three banner icons and the popup's turns, of this document only.
    EXPECT_EQ(server.Hits("/img/b" + std::to_string(round) + "-2.png"), 1);
    // Of 20 banners only 0 to 2 have an icon to show in, and of 20 popups only 0 to 3 are fetched;
    // the first index beyond each limit must never be requested.
    EXPECT_EQ(server.Hits("/img/b" + std::to_string(round) + "-3.png"), 0);
    EXPECT_EQ(server.Hits("/img/p" + std::to_string(round) + "-3.png"), 1);
    EXPECT_EQ(server.Hits("/img/p" + std::to_string(round) + "-4.png"), 0);
    const auto [files, bytes] = FolderUse();
    // The number stays the same in every round, so the images of the document before have been
    // removed and not merely joined by the new ones.
    EXPECT_EQ(files, 3u + kMaxPopupEntries);
    EXPECT_LE(bytes, kMaxFolderBytes);
    EXPECT_TRUE(Platform::Files::FileExists(ImageFile("b" + std::to_string(round) + "-0.png")));
    NextScene(*run);
  }
}

TEST_F(CrossPromoTest, WhatNoDocumentNamesGoesAtStartAndAFullFolderTakesNoMore) {
  ServeIcons({"/a.png"});
  {
    // This run has to end before the litter is planted, since the cleaning under test happens when
    // the program starts.
    auto run = Start(server.Url("/promo.json"));
    Settle(*run);
  }
  // Litter of an earlier run: an old image, a write cut short, a link, a folder.
  data.Write("data/crosspromo/old.png", "x");
  data.Write("data/crosspromo/a.png.tmp-1a2b3c4d", "half");
  std::filesystem::create_symlink(data.File("data/ratedata.txt"), ImageFile("link.png"));
  std::filesystem::create_directory(ImageFile("sub"));
  // The accepted image grown to nearly the whole allowance.
  data.Write("data/crosspromo/a.png", std::string(kMaxFolderBytes - 10, 'p'));
  ServeIcons({"/a.png", "/b.png"});
  Platform::LogCapture log;
  // Started straight after the first run and without the test's clock, the program still loads the
  // document: the interval does not hold back the attempt at a start.
  auto run = Start(server.Url("/promo.json"));
  Settle(*run);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(data.File("data/crosspromo")))
    left.insert(entry.path().filename().string());
  // The old image, the unfinished write and the link are gone. The folder stays: only its own
  // litter of files and links is cleared away.
  EXPECT_EQ(left, (std::set<std::string>{"a.png", "sub"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "cross promo : Load Failed " +
                                               server.Url("/b.png?raw=1") +
                                               " does not fit into the image folder"));
  EXPECT_FALSE(Platform::Files::FileExists(ImageFile("b.png")));
  // An image that does not fit counts as a failed one, so the whole new document is turned down
  // and the stored one still names a.png alone.
  EXPECT_EQ(Stored().find("b.png"), std::string::npos);
}

TEST_F(CrossPromoTest, ALinkInPlaceOfTheFolderAndNamesTooLongToStoreAreNeverFollowedOrFetched) {
  struct Case {
    const char* what;
    bool plantLink;
    std::string path;
  };
  // In the second case 240 letters and ".png" make 244 characters. A temporary ending such as the
  // ".tmp-1a2b3c4d" used above adds 13, and the resulting 257 exceed the 255 bytes that common
  // file systems allow for a name.
  const Case cases[] = {{"a link in place of the folder", true, "/a.png"},
                        {"a name too long to store", false, "/" + std::string(240, 'n') + ".png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDownFolder();
    // Lies beside the data folder and not in it, so clearing the data folder leaves it in place
    // and anything written through the link would show up here.
    std::filesystem::create_directories(data.File("elsewhere"));
    std::filesystem::create_directories(data.File("data"));
    if (c.plantLink)
      std::filesystem::create_directory_symlink(data.File("elsewhere"),
                                                data.File("data/crosspromo"));
    server.Set(c.path, Png(8, 8, 1));
    server.Set("/promo.json", Document({{server.Url(c.path), "https://shop.example/x"}}));
    // The server is shared by both cases, so the count is compared with its value before this one.
    const int hitsBefore = server.Hits(c.path);
    auto run = Start(server.Url("/promo.json"));
    UseClock();
    Settle(*run);
    // A second attempt on top of the one at the start: the refusal has to hold each time, not just
    // once.
    NextScene(*run);
    EXPECT_TRUE(std::filesystem::is_empty(data.File("elsewhere")));
    EXPECT_EQ(server.Hits(c.path), hitsBefore);
    EXPECT_EQ(Stored(), R"({"banners":[],"popups":[]})");
  }
}

// Documents that must change nothing: each is served as the second document after a good one.
TEST_F(CrossPromoTest, UntrustedDocumentsAndImagesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(CrossPromoTest&)> serve;
    // The line expected in the log, or null where only the unchanged state is checked.
    const char* log;
  };
  const std::vector<Case> cases = {
      {"document over the size limit",
       [](CrossPromoTest& t) {
         // Leading spaces are valid JSON, so the text would parse as an empty object; nothing but
         // its size, 3 bytes over the limit, can be the reason to refuse it.
         t.server.Set("/promo.json", std::string(kMaxDocumentBytes + 1, ' ') + "{}");
       },
       "cross promo : Json Load Failed document larger than 65536 bytes"},
      {"image name leaving the folder",
       [](CrossPromoTest& t) {
         // The last part of this address is "..", which as a file name would mean the parent of
         // the image folder.
         t.server.Set("/promo.json",
                      t.Document({{t.server.Url("/x/.."), "https://shop.example/x"}}));
       },
       nullptr},
      {"image name with a backslash",
       [](CrossPromoTest& t) {
         // Four backslashes in the source are two in the JSON text and one in the parsed address,
         // so the name under test is ..\..\ptddata.txt.
         t.server.Set(
             "/promo.json",
             t.Document({{t.server.Url("/..\\\\..\\\\ptddata.txt"), "https://shop.example/x"}}));
       },
       nullptr},
      {"image from a file address",
       [](CrossPromoTest& t) {
         t.server.Set("/promo.json", t.Document({{"file:///etc/hostname", "https://x.example"}}));
       },
       "cross promo : Load Failed file:///etc/hostname is not an http or https address"},
      {"image that is no PNG",
       [](CrossPromoTest& t) {
         // The server delivers this without an error, so the refusal has to come from looking at
         // the bytes and not from the .png ending.
         t.server.Set("/bad.png", "<html>not a picture</html>");
         t.server.Set("/promo.json", t.Document({{t.server.Url("/bad.png"), "https://x.example"}}));
       },
       nullptr},
      {"image with too many pixels",
       [](CrossPromoTest& t) {
         // 2048 x 1024 is 2,097,152 pixels, or 8,388,608 bytes once decoded at four bytes each,
         // however small the file itself may be.
         t.server.Set("/huge.png", Png(2048, 1024, 1));
         t.server.Set("/promo.json",
                      t.Document({{t.server.Url("/huge.png"), "https://x.example"}}));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDownFolder();
    // Puts the good document back, which the case before has replaced, so each case begins with an
    // accepted set of one image.
    ServeIcons({"/a.png"});
    auto run = Start(server.Url("/promo.json"));
    UseClock();
    Settle(*run);
    const std::string accepted = Stored();
    c.serve(*this);
    // Opened only after the good document was accepted, because accepting it logs the very refresh
    // line that must not appear below.
    Platform::LogCapture log;
    NextScene(*run);
    if (c.log) {
      EXPECT_TRUE(log.Contains(LogLevel::Info, c.log));
    }
    EXPECT_EQ(Stored(), accepted);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "cross promo : refresh stored json"));
    EXPECT_FALSE(Platform::Files::FileExists(ImageFile("bad.png")));
    EXPECT_FALSE(Platform::Files::FileExists(ImageFile("huge.png")));
    // Nothing but the folder, the document and its one image, once the saves are on disk.
    Halvane::Core::HalvaneEngine::Instance()
        ->GetSystem<Halvane::Serialization::GamePersisters>()
        ->Serializer()
        .Flush();
    // The two are crosspromo.txt and crosspromo/a.png. A rejected image or an unfinished temporary
    // file anywhere below the data folder would raise the number.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.File("data")))
      files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);
  }
}

TEST_F(CrossPromoTest, OnlyWebLinksOfADocumentAreOpened) {
  server.Set("/a.png", Png(8, 8, 1));
  server.Set("/b.png", Png(8, 8, 2));
  // The bad link does not spoil the document: both icons are shown and can be pressed, and the
  // address is judged when the press asks to open it.
  server.Set("/promo.json", Document({{server.Url("/a.png"), "javascript:alert(1)"},
                                      {server.Url("/b.png"), "https://shop.example/b"}}));
  Platform::LogCapture log;
  auto run = Start(server.Url("/promo.json"));
  Settle(*run);
  run->Click(Banner("I0"));
  run->Click(Banner("I1"));
  EXPECT_EQ(run->world.Links().Opened(), std::vector<std::string>{"https://shop.example/b"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cross promo : link refused, not a web address"));
}

// Positions are icon centres measured from the middle of the strip. On a strip 400 wide, say, two
// icons of 80 leave 240 for three gaps of 80, which puts the centres at -80 and 80.
TEST_F(CrossPromoTest, IconsSpreadWithEqualGapsAndNeverOutnumberEntries) {
  ServeIcons({"/a.png", "/b.png"});
  auto run = Start(server.Url("/promo.json"), 5);
  Settle(*run);
  const float length = Banner()->Rect().Width();
  // The icon width set in Icon; the two have to change together.
  const float s = 80.f;
  const float x0 = Banner("I0")->Rect().AnchoredPosition().x;
  const float x1 = Banner("I1")->Rect().AnchoredPosition().x;
  // From the strip's left end at -length / 2 to the left edge of I0 at x0 - s / 2. The gap between
  // the icons and the one at the right end are then compared with it.
  const float gap = x0 - s / 2.f + length / 2.f;
  EXPECT_NEAR(x1 - x0 - s, gap, 1e-3f);
  EXPECT_NEAR(length / 2.f - x1 - s / 2.f, gap, 1e-3f);
  EXPECT_GT(gap, 0.f);
  // Bottom edge: half an icon above the strip's middle, no offset.
  EXPECT_FLOAT_EQ(Banner("I0")->Rect().AnchoredPosition().y, 30.f - 50.f);
  EXPECT_FALSE(Banner("I2")->ActiveSelf());

  ServeIcons({"/a.png", "/b.png", "/c.png", "/d.png", "/e.png"});
  // Ends the first program before the second one starts on the same folder; plain assignment to a
  // new variable would leave both alive at once.
  run.reset();
  // The opposite imbalance, five entries for three icons: every icon is used and the entries left
  // over do no harm.
  auto small = Start(server.Url("/promo.json"), 3);
  Settle(*small);
  for (const char* icon : {"I0", "I1", "I2"}) EXPECT_TRUE(Banner(icon)->ActiveSelf()) << icon;
}

// An empty result is the refusal. The name is what follows the last slash with the query cut off,
// so addresses ending in a slash, or with nothing but a query there, have none. Dots alone,
// backslashes, colons, spaces and control characters are refused outright and not replaced, so a
// refused address never turns into some other file's name.
TEST(CrossPromoImageName, KeepsPlainNamesAndRefusesAnythingElse) {
  struct Case {
    const char* img;
    const char* name;
  };
  for (const Case& c :
       {Case{"https://h.example/icons/app.png?raw=1", "app.png"},
        Case{"https://h.example/A_b-1.2.png", "A_b-1.2.png"}, Case{"https://h.example/icons/", ""},
        Case{"https://h.example/..", ""}, Case{"https://h.example/.", ""},
        Case{"https://h.example/?raw=1", ""}, Case{"https://h.example/..\\..\\ptddata.txt", ""},
        Case{"https://h.example/c:evil.png", ""}, Case{"https://h.example/a b.png", ""},
        Case{"https://h.example/a\x01.png", ""}}) {
    EXPECT_EQ(ImageFileName(c.img), c.name) << c.img;
  }
}

}  // namespace
}  // namespace CrossPromo
