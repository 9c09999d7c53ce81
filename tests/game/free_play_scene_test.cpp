// The shipped free-play shop played headless through the program, from the map's door: groceries
// onto a shelf, into a basket, onto the floor and into the bin, taps that answer with sound, a
// drawing on the chalkboard, and what the child left where it was, on the next visit of the same
// run and in the next run. The pictures of the visit go to <build>/playthroughs/freeplay.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/node.h"
#include "platform/sdl/desktop.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/drawing.h"
#include "pretend/ptd_object.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

using Halvane::Pretend::PtdObject;
using Platform::Vec2;

const std::string kMain = "Canvas/Main/";
const std::string kLoose = "Canvas/Main/Loose/";

// Where a grocery is: the node it hangs under and its place there, in layout units.
struct Spot {
  std::string parent;
  Vec2 at;
};

PtdObject* Object(Platform::World& w, const std::string& path) {
  Platform::Node* node = w.Find(path);
  return node ? node->GetComponent<PtdObject>() : nullptr;
}

// Found by name anywhere under the shop, wherever the child put it.
Platform::Node* Grocery(Platform::World& w, const std::string& name) {
  for (PtdObject* o : w.FindAll<PtdObject>(true))
    if (o->ObjectId == name) return o->GetNode();
  return nullptr;
}

Spot SpotOf(Platform::World& w, const std::string& name) {
  Platform::Node* node = Grocery(w, name);
  if (!node || !node->Parent()) return {"<no " + name + ">", {}};
  return {node->Parent()->Path(), node->Rect().AnchoredPosition()};
}

// Saved places are whole numbers, as the save file keeps them.
void ExpectSamePlace(const Spot& actual, const Spot& expected) {
  EXPECT_EQ(actual.parent, expected.parent);
  EXPECT_NEAR(actual.at.x, expected.at.x, 1.f);
  EXPECT_NEAR(actual.at.y, expected.at.y, 1.f);
}

std::size_t Plays(Platform::World& w, const std::string& clip) {
  auto* audio = dynamic_cast<Platform::HeadlessAudio*>(w.GetServices().audio);
  return audio ? audio->PlayCount(clip) : 0;
}

int DrawnMarks(Platform::World& w) {
  Platform::Node* board = w.Find(kMain + "Chalkboard");
  auto* canvas = board ? board->GetComponent<Halvane::Pretend::PtdCanvas>() : nullptr;
  if (!canvas) return -1;
  const auto& marks = canvas->Renderers();
  return static_cast<int>(std::count_if(marks.begin(), marks.end(), [](const Platform::Image* m) {
    return m->GetNode()->ActiveSelf();
  }));
}

// The saved record of one object of the shop, key by key; "<none>" for a key it lacks.
struct Record {
  std::string operator[](const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? "<none>" : found->second;
  }
  std::map<std::string, std::string> values;
};

Record SavedRecord(const nlohmann::json& data, const std::string& id) {
  Record record;
  for (const auto& scene : data.at("m_sceneData")) {
    if (scene.at("m_sceneId") != "FreePlay") continue;
    for (const auto& saved : scene.at("m_saveables"))
      if (saved.at("id") == id)
        for (const auto& kv : saved.at("kv"))
          record.values[kv.at("k").get<std::string>()] = kv.at("v").get<std::string>();
  }
  return record;
}

class FreePlayScene : public ::testing::Test {
 protected:
  FreePlayScene() : previousData(Platform::Files::PersistentDataPath()) {
    options.headless = true;
    options.dataDir = folder.File("data");
    Platform::Files::CreateDirectory(kPictures);
  }
  ~FreePlayScene() override { Platform::Files::SetPersistentDataPath(previousData); }

  std::string Picture(const std::string& name) const {
    return Platform::Files::Join(kPictures, name + ".png");
  }

  // Plays `script`; at every screenshot it names, `looks[name]` sees the world before the
  // picture is written.
  bool Run(const std::string& script, const std::function<void(Platform::World&)>& atTheEnd) {
    options.script = folder.Write("script.txt", script);
    const ScreenshotWriter writer = [this](Platform::World& w, const std::string& path,
                                           std::string& why) {
      for (const auto& [name, look] : looks)
        if (path == Picture(name)) look(w);
      return Platform::Sdl::WriteScreenshot(w, path, why);
    };
    error.clear();
    return RunHeadless(options, writer, report, error, atTheEnd);
  }

  const std::string kPictures = Platform::Files::Join(QUILLFERN_BUILD_DIR, "playthroughs/freeplay");
  TestSupport::TempFolder folder;
  std::string previousData;
  Options options;
  RunReport report;
  std::string error;
  std::map<std::string, std::function<void(Platform::World&)>> looks;
};

TEST_F(FreePlayScene, WhatTheChildLeftStaysOnTheNextVisitAndInTheNextRun) {
  // Frames: the consent and the menu, the map's door, then the shop. Screen pixels have y up;
  // (1610, 390) is open floor between the crate and the bin.
  const std::string firstVisit =
      "at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\n"
      "at 130 expect-scene Menu\n"
      "at 140 tap @Canvas/Play\n"
      "at 150 expect-scene Map\n"
      "at 160 tap @Canvas/Main/Doors/FreePlay\n"
      "at 163 tap @Canvas/Main/Doors/FreePlay\n"
      "at 170 expect-scene FreePlay\n"
      "at 200 screenshot " +
      Picture("01-entered") +
      "\n"
      "at 210 drag @" +
      kLoose + "Apple @" + kMain +
      "Shelf/Top 20\n"
      "at 250 drag @" +
      kLoose + "Milk @" + kMain +
      "RedBasket/Inside 20\n"
      "at 290 drag @" +
      kLoose +
      "Cheese 1610 390 20\n"
      "at 330 drag @" +
      kLoose + "Banana @" + kMain +
      "Bin 20\n"
      "at 365 screenshot " +
      Picture("02-in-the-bin") +
      "\n"
      "at 430 tap @" +
      kMain +
      "Shopkeeper\n"
      "at 440 tap @" +
      kMain +
      "Bell\n"
      "at 450 tap @" +
      kMain +
      "Balloon\n"
      "at 460 drag @" +
      kLoose + "YellowChalk @" + kMain +
      "Chalkboard/Surface 30\n"
      "at 540 screenshot " +
      Picture("03-played") +
      "\n"
      "at 560 tap @" +
      kMain +
      "Home\n"
      "at 575 expect-scene Map\n"
      "at 600 tap @Canvas/Main/Doors/FreePlay\n"
      "at 603 tap @Canvas/Main/Doors/FreePlay\n"
      "at 615 expect-scene FreePlay\n"
      "at 680 screenshot " +
      Picture("04-back-again") + "\n";

  std::map<std::string, Spot> left;  // where the child left each grocery
  bool entered = false, swallowed = false, played = false;
  looks["01-entered"] = [&](Platform::World& w) {
    entered = true;
    // The shop greets the child as it opens.
    EXPECT_EQ(Plays(w, "free_play"), 1u);
  };
  looks["02-in-the-bin"] = [&](Platform::World& w) {
    swallowed = true;
    // The banana went into the bin and shrinks away inside it.
    Platform::Node* banana = Grocery(w, "Banana");
    ASSERT_NE(banana, nullptr);
    EXPECT_EQ(banana->Parent(), w.Find(kMain + "Bin"));
    EXPECT_LT(banana->Rect().LocalScale().x, 0.5f);
    EXPECT_EQ(Plays(w, "bag_insert"), 1u);
  };
  looks["03-played"] = [&](Platform::World& w) {
    played = true;
    // Stuck where they were dropped: the apple on the top shelf, the milk in the red basket;
    // the cheese fell onto the floor; the banana came back to the counter at full size.
    EXPECT_EQ(SpotOf(w, "Apple").parent, w.Find(kMain + "Shelf/Top")->Path());
    EXPECT_EQ(Object(w, kMain + "Shelf/Top/Apple")->Parent, Object(w, kMain + "Shelf"));
    EXPECT_EQ(SpotOf(w, "Milk").parent, w.Find(kMain + "RedBasket/Inside")->Path());
    EXPECT_EQ(Object(w, kMain + "RedBasket/Inside/Milk")->Parent, Object(w, kMain + "RedBasket"));
    const Spot cheese = SpotOf(w, "Cheese");
    EXPECT_EQ(cheese.parent, w.Find("Canvas/Main/Loose")->Path());
    EXPECT_NEAR(cheese.at.x, 650.f, 1.f);
    EXPECT_LT(cheese.at.y, -250.f);
    PtdObject* banana = Object(w, kLoose + "Banana");
    ASSERT_NE(banana, nullptr);
    EXPECT_FALSE(banana->IsDestroyed);
    EXPECT_EQ(banana->RootTransform->AnchoredPosition(), (Vec2{-20.f, -24.f}));
    EXPECT_FLOAT_EQ(banana->RootTransform->LocalScale().x, 1.f);
    // Every touch answered: the shopkeeper's hello, the bell, the balloon, the drops.
    EXPECT_EQ(Plays(w, "shop_hello"), 1u);
    EXPECT_EQ(Plays(w, "register_number_ding"), 1u);
    EXPECT_GE(Plays(w, "pop"), 3u);  // picking up, the balloon, the banana's return
    EXPECT_EQ(Plays(w, "restock"), 1u);
    EXPECT_EQ(Plays(w, "item_to_cart"), 1u);
    EXPECT_GE(Plays(w, "item_drop"), 4u);
    // The yellow chalk drew a line on the board and went back onto the ledge.
    EXPECT_GE(DrawnMarks(w), 5);
    EXPECT_EQ(Object(w, kLoose + "YellowChalk")->RootTransform->AnchoredPosition(),
              (Vec2{40.f, 117.f}));
    for (const char* name : {"Apple", "Milk", "Cheese", "Banana"}) left[name] = SpotOf(w, name);
  };

  ASSERT_TRUE(Run(firstVisit, [&](Platform::World& w) {
    ASSERT_TRUE(entered && swallowed && played);
    ASSERT_EQ(w.ActiveSceneName(), "FreePlay");
    EXPECT_EQ(Plays(w, "free_play"), 2u);
    // Leaving for the map wrote the shop into the save file.
    const auto text =
        Platform::Files::ReadText(Platform::Files::Join(options.dataDir, "ptddata.txt"));
    ASSERT_TRUE(text.has_value());
    const auto data = nlohmann::json::parse(*text);
    const auto apple = SavedRecord(data, "Apple");
    EXPECT_EQ(apple["parent"], "Shelf");
    EXPECT_EQ(apple["collider_area"], "shelf_top");
    EXPECT_EQ(apple["x"], std::to_string(static_cast<int>(left["Apple"].at.x)));
    EXPECT_EQ(apple["y"], std::to_string(static_cast<int>(left["Apple"].at.y)));
    const auto milk = SavedRecord(data, "Milk");
    EXPECT_EQ(milk["parent"], "RedBasket");
    EXPECT_EQ(milk["collider_area"], "basket_red");
    const auto cheese = SavedRecord(data, "Cheese");
    EXPECT_EQ(cheese["parent"], "");
    EXPECT_EQ(cheese["collider_area"], "<none>");
    EXPECT_EQ(cheese["y"], std::to_string(static_cast<int>(left["Cheese"].at.y)));
    const auto banana = SavedRecord(data, "Banana");
    EXPECT_EQ(banana["x"], "-20");
    EXPECT_EQ(banana["y"], "-24");
    // Back in the shop in the same run: everything where it was left.
    for (const auto& [name, spot] : left) {
      SCOPED_TRACE(name);
      ExpectSamePlace(SpotOf(w, name), spot);
    }
    EXPECT_EQ(Object(w, kMain + "Shelf/Top/Apple")->Parent, Object(w, kMain + "Shelf"));
  })) << error;

  // The next day, on a smaller screen: a fresh run over the same data folder.
  looks.clear();
  options.width = 1280;
  options.height = 720;
  const std::string nextDay =
      "at 130 expect-scene Menu\n"
      "at 140 tap @Canvas/Play\n"
      "at 150 expect-scene Map\n"
      "at 160 tap @Canvas/Main/Doors/FreePlay\n"
      "at 163 tap @Canvas/Main/Doors/FreePlay\n"
      "at 170 expect-scene FreePlay\n"
      "at 230 screenshot " +
      Picture("05-next-day-1280x720") + "\n";
  ASSERT_TRUE(Run(nextDay, [&](Platform::World& w) {
    ASSERT_EQ(w.ActiveSceneName(), "FreePlay");
    for (const auto& [name, spot] : left) {
      SCOPED_TRACE(name);
      ExpectSamePlace(SpotOf(w, name), spot);
    }
    EXPECT_EQ(Object(w, kMain + "RedBasket/Inside/Milk")->Parent, Object(w, kMain + "RedBasket"));
  })) << error;
}

// Nothing the child lets go of leaves the room: a grocery dropped at the bottom edge of the
// screen lands on the floor; one saved far outside (an old save) is back at its start; the
// grown-ups' box, held down, puts everything back.
TEST_F(FreePlayScene, NothingLeavesTheRoomAndTheGrownUpsBoxTidiesUp) {
  options.scene = "FreePlay";
  const std::string script =
      "at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\n"
      "at 100 drag @" +
      kLoose +
      "Cheese 1610 3 20\n"
      "at 240 screenshot " +
      Picture("10-dropped-at-the-edge") +
      "\n"
      "at 250 drag @" +
      kLoose + "Apple @" + kMain +
      "Shelf/Top 20\n"
      "at 300 screenshot " +
      Picture("11-before-tidying") +
      "\n"
      "at 310 hold 1590 985 150\n"
      "at 480 screenshot " +
      Picture("12-tidied") +
      "\n"
      "at 490 key Escape\n"  // saved on the way out
      "at 500 expect-scene Map\n";
  bool dropped = false, stuck = false, tidied = false;
  looks["10-dropped-at-the-edge"] = [&](Platform::World& w) {
    dropped = true;
    // On the floor, whole, inside the screen.
    const Vec2 at = Grocery(w, "Cheese")->Rect().WorldPosition();
    const Platform::Node* floor = w.Find(kMain + "Ground");
    const float floorBottom = floor->Rect().WorldPosition().y - floor->Rect().Height() * 0.5f;
    EXPECT_GT(at.y, floorBottom);
    EXPECT_LT(at.y, 540.f);
  };
  looks["11-before-tidying"] = [&](Platform::World& w) {
    stuck = true;
    EXPECT_EQ(SpotOf(w, "Apple").parent, w.Find(kMain + "Shelf/Top")->Path());
  };
  looks["12-tidied"] = [&](Platform::World& w) {
    tidied = true;
    ExpectSamePlace(SpotOf(w, "Apple"), {w.Find("Canvas/Main/Loose")->Path(), {-140.f, -24.f}});
    ExpectSamePlace(SpotOf(w, "Cheese"), {w.Find("Canvas/Main/Loose")->Path(), {340.f, -24.f}});
    EXPECT_EQ(Object(w, kLoose + "Apple")->Parent, nullptr);
    EXPECT_EQ(Plays(w, "restock"), 2u);  // the apple onto the shelf, then the tidy-up
  };
  ASSERT_TRUE(Run(script, [&](Platform::World&) { EXPECT_TRUE(dropped && stuck && tidied); }))
      << error;

  // A save from before: the cheese fell out of the world.
  const std::string path = Platform::Files::Join(options.dataDir, "ptddata.txt");
  auto data = nlohmann::json::parse(Platform::Files::ReadText(path).value_or("{}"));
  bool found = false;
  for (auto& scene : data.at("m_sceneData"))
    for (auto& saved : scene.at("m_saveables"))
      if (saved.at("id") == "Cheese")
        for (auto& kv : saved.at("kv"))
          if (kv.at("k") == "y") {
            kv["v"] = "-1162581";
            found = true;
          }
  ASSERT_TRUE(found);
  folder.Write("data/ptddata.txt", data.dump());
  looks.clear();
  ASSERT_TRUE(Run("at 60 expect-scene FreePlay\n", [&](Platform::World& w) {
    ExpectSamePlace(SpotOf(w, "Cheese"), {w.Find("Canvas/Main/Loose")->Path(), {340.f, -24.f}});
  })) << error;
}

// A full board or basket lets what is dropped on it fall on, so its row never grows past it.
TEST_F(FreePlayScene, AFullBoardOrBasketTakesNoMoreAndItsRowStaysOnIt) {
  struct Case {
    const char* area;       // where all seven groceries are dropped
    const char* furniture;  // what the row must not hang past
    std::size_t holds;
  };
  const char* groceries[] = {"Apple", "Banana", "Milk", "Bread", "Cheese", "Carrot", "Juice"};
  // Left and right ends on the screen.
  const auto across = [](Platform::Node& node) {
    const auto corners = node.Rect().WorldCorners();
    float left = corners[0].x, right = left;
    for (const Vec2& p : corners) left = std::min(left, p.x), right = std::max(right, p.x);
    return std::pair{left, right};
  };
  for (const Case c : {Case{"Shelf/Top", "Shelf/BoardTop", 4},
                       Case{"BlueBasket/Inside", "BlueBasket/Picture", 3}}) {
    SCOPED_TRACE(c.area);
    options.dataDir = folder.File(std::string("data-") + std::to_string(c.holds));
    options.scene = "FreePlay";
    std::string script = "at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\n";
    int frame = 100;
    for (const char* name : groceries) {
      script += "at " + std::to_string(frame) + " drag @" + kLoose + name + " @" + kMain + c.area +
                " 20\n";
      frame += 40;
    }
    script += "at " + std::to_string(frame + 60) + " expect-scene FreePlay\n";
    ASSERT_TRUE(Run(script, [&](Platform::World& w) {
      Platform::Node* area = w.Find(kMain + c.area);
      ASSERT_NE(area, nullptr);
      const auto [edgeLeft, edgeRight] = across(*w.Find(kMain + c.furniture));
      std::size_t held = 0;
      for (const auto& child : area->Children()) {
        if (!child->GetComponent<PtdObject>()) continue;
        ++held;
        SCOPED_TRACE(child->Name());
        const auto [left, right] = across(*child);
        EXPECT_GE(left, edgeLeft - 1.f);
        EXPECT_LE(right, edgeRight + 1.f);
      }
      EXPECT_EQ(held, c.holds);
      // The others fell on and came to rest where the child can see and reach them.
      const auto [screenLeft, screenRight] = across(*w.Find("Canvas"));
      for (const char* name : groceries) {
        SCOPED_TRACE(name);
        Platform::Node* grocery = Grocery(w, name);
        ASSERT_NE(grocery, nullptr);
        EXPECT_FALSE(grocery->GetComponent<PtdObject>()->IsInAction);
        const auto [left, right] = across(*grocery);
        EXPECT_GE(left, screenLeft);
        EXPECT_LE(right, screenRight);
      }
    })) << error;
  }
}

}  // namespace
}  // namespace Quillfern::App
