/*
 * Checks the money text and random spot helpers, the lookups of a single aisle, and then the game
 * system's cart, run in a headless world. The system tests share a fixture that writes a small set
 * of content, lets a derived fixture add save files, and only then starts the world, because the
 * saved trip is read during the start. From there the tests go through the system's own calls:
 * aisles are loaded by id, groceries are carted under an aisle, and the selected map decides which
 * aisles count.
 */
#include "game/game_system.h"

#include <gtest/gtest.h>

#include <set>

#include "app/type_catalogue.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/game_scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "support/framework/scene_world.h"

namespace Quillfern::Supermarket {
namespace {

TEST(GameUtil, DisplayTotalPadsOnTheLeftAndKeepsTheCentsLast) {
  // The total is a string of cents, and max is the digit count it is padded to with zeros before
  // the point goes in front of the last two. So "7" with 4 becomes 0007 and shows as $00.07, and
  // an empty total with 3 becomes 000 and shows as $0.00.
  const struct {
    const char* total;
    int max;
    const char* shown;
  } cases[] = {
      {"", 3, "$0.00"},
      {"5", 3, "$0.05"},
      {"12", 3, "$0.12"},
      {"123", 3, "$1.23"},
      {"1234", 4, "$12.34"},
      {"7", 4, "$00.07"},
      {"99999", 4, "$99.99"},
      // Wider than four digits: still dollars and cents, not a misplaced point.
      {"14985", 5, "$149.85"},
      {"123456", 6, "$1234.56"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Util::GetDisplayTotal(c.total, c.max), c.shown) << c.total << " " << c.max;
}

TEST(GameUtil, RandomPositionsFillAFlatEllipse) {
  bool wide = false;
  for (int i = 0; i < 400; ++i) {
    const Platform::Vec2 p = Util::GetRandomPos({100.f, 50.f});
    // For a size of {100, 50} the spot may lie up to 100 sideways but only 10 up or down, so y is
    // divided by 10 here and not by 50.
    const float nx = p.x / 100.f, ny = p.y / 10.f;
    // The sum is 1 on the rim of the ellipse; the small excess leaves room for float rounding.
    ASSERT_LE(nx * nx + ny * ny, 1.0001f) << p.x << "," << p.y;
    // One draw past half the width is enough. Without this, a helper that returned the centre each
    // time would pass.
    wide = wide || std::abs(p.x) > 50.f;
  }
  EXPECT_TRUE(wide);
}

// The second "banana" at index 4 is deliberate, with "fig" behind it to show where indexing ends.
void FillAisle(QGRAisleData& aisle) {
  aisle.Id = "fruit";
  for (const char* id : {"Apple", "banana", "cherry", "date", "banana", "fig"})
    aisle.GroceryItems.push_back({id, nullptr, 100});
}

TEST(AisleData, LookupsIndexingStopsAtADuplicateAndDrawsAreDistinct) {
  QGRAisleData aisle;
  FillAisle(aisle);
  aisle.InitData();
  aisle.InitData();  // every scene calls it; the index stays as it was
  EXPECT_NE(aisle.GetGroceryItem("Apple"), nullptr);
  EXPECT_EQ(aisle.GetGroceryItem("apple"), nullptr);  // exact
  EXPECT_EQ(aisle.GetGroceryItemIndex("APPLE"), 0);   // letter case ignored
  EXPECT_EQ(aisle.GetGroceryItemIndex("kiwi"), -1);
  EXPECT_NE(aisle.GetGroceryItem("date"), nullptr);
  EXPECT_EQ(aisle.GetGroceryItem("fig"), nullptr);  // after the second "banana": never indexed

  // Five groceries remain, and InitData is not run again. "fig" is still not indexed, yet the last
  // check expects all five, so the draws must come from the list and not from the index.
  aisle.GroceryItems.erase(aisle.GroceryItems.begin() + 4);  // the second "banana"
  for (int round = 0; round < 50; ++round) {
    // The excluded id is matched without regard to letter case. A draw of two from five that
    // ignored it would still miss the cherry six times in ten, hence the fifty rounds.
    const auto two = aisle.GetRandomGroceryItems(2, "CHERRY");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].Id, "cherry");
    EXPECT_NE(two[1].Id, "cherry");
    EXPECT_NE(two[0].Id, two[1].Id);
  }
  // More than the aisle holds: all of them, once each, instead of drawing for ever.
  EXPECT_EQ(aisle.GetRandomGroceryItems(10, "").size(), 5u);
}

class GameSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::RegisterAllTypes(scenes.Registry());
    scenes.WriteContent("build.json", R"({"scenes": ["Boot", "Aisle"]})");
    scenes.WriteContent("sounds.json",
                        R"({"sfx/ambience_store": {"source": "a.ogg", "length": 30}})");
    scenes.WriteContent("templates/systems/persisters.json", R"({"name": "Persisters",
        "components": [{"type": "GamePersisters"}],
        "children": [{"name": "Ptd", "components": [{"type": "PtdPersister"}]},
                     {"name": "Cart", "components": [{"type": "QGRCartPersister"}]}]})");
    scenes.WriteContent("templates/systems/audio.json",
                        R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
        "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx", "m_sources": ["Sfx/S0"]}],
          "children": [{"name": "S0", "components": [{"type": "SoundSource"}, {"type": "CSound", "m_audioSource": "Sfx/S0"}]}]}]})");
    scenes.WriteContent("templates/systems/game.json",
                        R"({"name": "Game", "components": [{"type": "QGRSystem",
        "m_moreGamesAndroid": "https://example.org/android", "m_moreGamesAmazon": "https://example.org/amazon"}]})");
    std::string items;
    // Six fruits, one more than the five a random cart holds, so that cart is a real choice.
    for (const char* id : {"apple", "pear", "plum", "kiwi", "lime", "fig"})
      items += std::string(items.empty() ? "" : ",") + R"({"Id": ")" + id + R"(", "Price": 120})";
    scenes.WriteContent(
        "templates/aisledata/fruit.json",
        R"({"name": "fruit", "components": [{"type": "QGRAisleData", "Id": "fruit", "GroceryItems": [)" +
            items + "]}]}");
    scenes.WriteContent("templates/aisledata/dairy.json",
                        R"({"name": "dairy", "components": [{"type": "QGRAisleData", "Id": "dairy",
                            "GroceryItems": [{"Id": "milk", "Price": 99}, {"Id": "cheese", "Price": 350}]}]})");
    scenes.WriteContent("scenes/Boot.json",
                        R"([{"name": "Root", "components": [{"type": "HalvaneEngine",
        "m_systemTemplates": ["systems/persisters", "systems/audio", "systems/game"]}]}])");
    scenes.WriteContent("scenes/Aisle.json", R"([{"name": "Shelf"}])");
    // Called from SetUp and not from a constructor, where a derived fixture's override would not
    // be reached. It has to stay ahead of Start, which reads the saves.
    WriteSaves();
    ASSERT_TRUE(scenes.Start());
    game = Halvane::Core::HalvaneEngine::Instance()->GetSystem<QGRSystem>();
    ASSERT_NE(game, nullptr);
  }
  // A set drops order and repeats, so comparing its size with the list's size also shows whether
  // the ids differ.
  std::set<std::string> Ids(const std::vector<GroceryItemData>& items) {
    std::set<std::string> ids;
    for (const auto& item : items) ids.insert(item.Id);
    return ids;
  }

  // Files of an earlier run, written into the data folder before the start.
  virtual void WriteSaves() {}

  TestSupport::SceneWorld scenes;
  QGRSystem* game = nullptr;
};

// A trip saved by an earlier run, of content that has changed since: an aisle and a grocery
// that are gone.
class SavedTripTest : public GameSystemTest {
 protected:
  void WriteSaves() override {
    Platform::Files::CreateDirectory(scenes.DataFolder());
    // Two of the four groceries can't be resolved: "ghost" names a known aisle that lacks it, and
    // "x" names an aisle that has no template.
    Platform::Files::WriteText(
        Platform::Files::Join(scenes.DataFolder(), "cartdata.txt"),
        R"({"m_groceries": [{"Id": "pear", "AisleId": "fruit"}, {"Id": "ghost", "AisleId": "fruit"},
             {"Id": "milk", "AisleId": "dairy"}, {"Id": "x", "AisleId": "gone"}],
            "m_aisles": ["dairy", "gone", "fruit"], "m_selectedAisle": "dairy",
            "m_hasMap": true, "m_map": {"Id": "MapA", "AisleIds": ["fruit", "dairy"]},
            "m_owner": "MapA"})");
  }
  // A member, so it is already capturing when SetUp starts the world and the saved trip's errors
  // are logged.
  Platform::LogCapture log;
};

TEST_F(SavedTripTest, TheTripGoesOnWithWhatTheContentStillKnows) {
  EXPECT_EQ(game->GetCurrentGroceriesTotal("fruit"), 1);
  EXPECT_EQ(game->GetCurrentGroceriesTotal("dairy"), 1);
  EXPECT_EQ(game->GetCurrentGroceriesTotal("gone"), 0);
  EXPECT_EQ(game->SelectedAisle(), "dairy");
  ASSERT_TRUE(game->SelectedIncrementalMap().has_value());
  EXPECT_EQ(game->SelectedIncrementalMap()->Id, "MapA");
  // Four were saved and two dropped, which leaves pear and milk, one in each aisle of the map.
  EXPECT_EQ(game->GetIncrementalGroceriesCount(), 2);
  // The aisles in the order they were first loaded: the checkout reads them in that order.
  ASSERT_EQ(game->AisleDatas().size(), 2u);
  // The order follows m_aisles with "gone" skipped; the saved map and the grocery list both name
  // fruit first.
  EXPECT_EQ(game->AisleDatas()[0]->Id, "dairy");
  EXPECT_EQ(Ids(game->GetCurrentGroceries()), (std::set<std::string>{"milk", "pear"}));
  EXPECT_TRUE(GameTest::LoggedError(log, "no grocery ghost in aisle fruit"));
  EXPECT_TRUE(GameTest::LoggedError(log, "no aisle data \"gone\""));
  // Emptied, and so it is saved.
  game->ClearCurrentGroceries();
  // No frame runs between the clearing and this read, so clearing must write the file at once.
  const auto text =
      Platform::Files::ReadText(Platform::Files::Join(scenes.DataFolder(), "cartdata.txt"));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find("pear"), std::string::npos);
}

TEST_F(GameSystemTest, WithoutASavedTripTheCartStartsEmptyAndTheFileIsMade) {
  EXPECT_EQ(game->GetCurrentGroceriesTotal("fruit"), 0);
  EXPECT_FALSE(game->SelectedIncrementalMap().has_value());
  EXPECT_TRUE(
      Platform::Files::FileExists(Platform::Files::Join(scenes.DataFolder(), "cartdata.txt")));
}

TEST_F(GameSystemTest, StartsTheAmbienceLoopedAndTheSoundSwitchDrivesTheEffectVolume) {
  scenes.Frames(2);
  const auto& history = scenes.Audio().History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.front().clip, Constants::SfxBackground);
  EXPECT_TRUE(game->IsSoundOn());
  game->SetIsSoundOn(false);
  EXPECT_FALSE(game->IsSoundOn());
  // Switching sound off is seen as an effect volume of exactly zero.
  EXPECT_EQ(game->SfxManager()->Volume(), 0.f);
  EXPECT_EQ(game->MoreGamesLink(), "https://example.org/android");
  // The systems around the game read the store flavour and the consent switch from it.
  EXPECT_EQ(Halvane::Core::HalvaneEngine::Instance()->GetSystem<Halvane::Pretend::PtdSystem>(),
            game);
}

TEST_F(GameSystemTest, AislesLoadOnceAndAMissingOneIsNoneWithAnError) {
  EXPECT_EQ(game->SelectedAisle(), "");
  QGRAisleData* fruit = game->GetAisleData("fruit");
  ASSERT_NE(fruit, nullptr);
  // The same pointer comes back, so a second request reuses the loaded aisle and adds no entry.
  EXPECT_EQ(game->GetAisleData("fruit"), fruit);
  EXPECT_EQ(game->AisleDatas().size(), 1u);

  // Capturing starts after fruit has loaded, so the first entry belongs to the missing aisle.
  Platform::LogCapture log;
  EXPECT_EQ(game->GetAisleData("bakery"), nullptr);
  EXPECT_EQ(game->AisleDatas().size(), 1u);
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_NE(log.Entries().front().text.find("no aisle data \"bakery\""), std::string::npos);
}

TEST_F(GameSystemTest, TheCartCountsPerAisleAndAnswersWhatIsInIt) {
  EXPECT_TRUE(game->GetCurrentGroceries().empty());  // nothing loaded: an empty cart
  QGRAisleData* fruit = game->GetAisleData("fruit");
  QGRAisleData* dairy = game->GetAisleData("dairy");
  // The ids in the cart are looked up through the index that InitData builds, so both aisles are
  // prepared before the cart is read.
  fruit->InitData();
  dairy->InitData();

  // Nothing carted, no map: five different groceries of the first aisle.
  const auto random = game->GetCurrentGroceries();
  EXPECT_EQ(random.size(), 5u);
  EXPECT_EQ(Ids(random).size(), 5u);

  game->AddCurrentGrocery("fruit", "apple");
  game->AddCurrentGrocery("fruit", "kiwi");
  game->AddCurrentGrocery("dairy", "milk");
  EXPECT_EQ(game->GetCurrentGroceriesTotal("fruit"), 2);
  // An aisle that was never loaded adds nothing: 2 for fruit, 1 for dairy and 0 for bakery.
  EXPECT_EQ(game->GetGroceriesCount({"fruit", "dairy", "bakery"}), 3);
  // Without a map only the first loaded aisle counts.
  EXPECT_EQ(Ids(game->GetCurrentGroceries()), (std::set<std::string>{"apple", "kiwi"}));

  // The accessor hands out the stored optional itself, so assigning to it selects the map. The
  // aisle ids are filled in afterwards.
  game->SelectedIncrementalMap() = IncrementalMapData("Map");
  game->SelectedIncrementalMap()->AisleIds = {"fruit", "dairy"};
  EXPECT_EQ(Ids(game->GetCurrentGroceries()), (std::set<std::string>{"apple", "kiwi", "milk"}));
  EXPECT_EQ(game->GetIncrementalGroceriesCount(), 3);

  game->SetSelectedAisle("dairy");
  // Clearing drops the cart, the map and the loaded aisles but keeps the selected aisle. The fruit
  // and dairy pointers fetched above are not used after this.
  game->ClearCurrentGroceries();
  EXPECT_EQ(game->SelectedAisle(), "dairy");
  EXPECT_FALSE(game->SelectedIncrementalMap().has_value());
  EXPECT_TRUE(game->AisleDatas().empty());
  EXPECT_EQ(game->GetGroceriesCount({"fruit", "dairy"}), 0);
}

TEST_F(GameSystemTest, WithAMapSelectedAndNothingCartedTheCartIsEmpty) {
  game->GetAisleData("fruit")->InitData();
  game->SelectedIncrementalMap() = IncrementalMapData("Map");
  // The same state without a map would give five random fruits; a selected map turns that fallback
  // off.
  EXPECT_TRUE(game->GetCurrentGroceries().empty());
}

TEST_F(GameSystemTest, AnUnknownSavedGroceryIsLeftOutWithAnError) {
  game->GetAisleData("fruit")->InitData();
  game->AddCurrentGrocery("fruit", "apple");
  // Adding does not reject an id the aisle lacks. The miss comes to light when the groceries are
  // read, which is why the log capture begins only after this line.
  game->AddCurrentGrocery("fruit", "durian");
  Platform::LogCapture log;
  EXPECT_EQ(Ids(game->GetCurrentGroceries()), (std::set<std::string>{"apple"}));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "aisle fruit has no grocery durian"));
}

}  // namespace
}  // namespace Quillfern::Supermarket
