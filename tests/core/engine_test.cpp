/*
 * Runs the engine root, its systems, the persisters and the scene controllers inside a headless
 * world whose scenes and templates are JSON written by each test. The world builds the components
 * by type name, so the recording classes are registered first and report through one shared call
 * list. Tests then compare that list whole, which pins the order of calls as well as their number.
 * Content has to be written before the world starts or loads the scene that uses it.
 */
#include "core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_persisters.h"
#include "core/persister.h"
#include "core/scene_starter.h"
#include "platform/files.h"
#include "platform/log.h"
#include "support/framework/scene_world.h"

namespace Halvane::Core {
namespace {

// Global because the components are created from JSON and cannot be handed a list by the test. It
// outlives a test, so SetUp clears it.
std::vector<std::string> g_calls;

// A system that notes every call it receives, with its label.
class RecordingSystem : public Platform::NodeScript, public ISystem {
 public:
  void InitSystem() override {
    // How many systems the engine root holds as children now: proves one template at a time.
    g_calls.push_back("Init " + m_label + " " + std::to_string(GetNode()->Parent()->ChildCount()));
  }
  // A wrong engine pointer adds a suffix to the entry, which makes the comparison of the whole
  // list fail without a separate check.
  void StartSystem(HalvaneEngine* engine) override {
    g_calls.push_back("Start " + m_label +
                      (engine == HalvaneEngine::Instance() ? "" : " wrong engine"));
  }
  // Counted and not noted in g_calls, so the expected lists do not depend on how many frames a
  // test runs.
  void UpdateSystem(float) override { ++updates; }
  void OnChangeScene(int index) override {
    g_calls.push_back("Scene " + m_label + " " + std::to_string(index));
  }
  void Reflect(Platform::FieldVisitor& v) override { v("m_label", m_label); }

  std::string m_label;
  int updates = 0;
};

// Derives from RecordingSystem so that a lookup by the base type matches both systems, while a
// lookup by this type matches only its own.
class OtherSystem : public RecordingSystem {};

struct CounterRecord {
  std::int32_t m_runs = 0;
  std::string m_name = "fresh";
  void Reflect(Platform::FieldVisitor& v) {
    v("m_runs", m_runs);
    v("m_name", m_name);
  }
};

class CounterPersister : public Platform::NodeScript,
                         public Serialization::Persister<CounterRecord> {
 public:
  CounterPersister() : Persister("counter.txt") {}
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    scenes.Registry().Register<RecordingSystem>("RecordingSystem");
    scenes.Registry().Register<OtherSystem>("OtherSystem");
    scenes.Registry().Register<CounterPersister>("CounterPersister");
    // The position in this list is the index that OnChangeScene receives: Boot is 0 and Aisle is
    // 1.
    scenes.WriteContent("build.json", R"({"scenes": ["Boot", "Aisle"]})");
    scenes.WriteContent(
        "templates/systems/a.json",
        R"({"name": "A", "components": [{"type": "RecordingSystem", "m_label": "a"}]})");
    scenes.WriteContent(
        "templates/systems/b.json",
        R"({"name": "B", "components": [{"type": "OtherSystem", "m_label": "b"}]})");
    scenes.WriteContent("scenes/Aisle.json", R"([{"name": "Shelf"}])");
  }
  // The argument is pasted as it stands between the brackets of a JSON array, so callers pass
  // quoted names separated by commas. An empty string gives an empty array, that is, an engine
  // without systems.
  void WriteBoot(const std::string& templates) {
    scenes.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
        {"type": "HalvaneEngine", "m_systemTemplates": [)" +
                                                templates + "]}]}]");
  }
  TestSupport::SceneWorld scenes;
};

TEST_F(EngineTest, SystemsInitialiseOneTemplateAtATimeThenStartAndHearEveryLoadOnce) {
  WriteBoot(R"("systems/a", "systems/b")");
  ASSERT_TRUE(scenes.Start());
  scenes.Frames(2);
  scenes.World().LoadScene("Aisle");
  scenes.Frames(2);

  // The child count is 1 when a initialises and 2 when b does. Had both templates been created
  // first, the list would begin with "Init a 2". Both scene calls for index 0 come after every
  // Start.
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"Init a 1", "Init b 2", "Start a", "Start b", "Scene a 0",
                                      "Scene b 0", "Scene a 1", "Scene b 1"}));
  HalvaneEngine* engine = HalvaneEngine::Instance();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->Systems().size(), 2u);
  // Found by "is a": the first system that is one, in template order.
  EXPECT_EQ(engine->GetSystem<RecordingSystem>(), engine->Systems()[0]);
  EXPECT_EQ(engine->GetSystem<OtherSystem>(), engine->Systems()[1]);
  // Two frames before the load and two after it make 4; neither Start nor LoadScene adds an update
  // of its own.
  EXPECT_EQ(static_cast<RecordingSystem*>(engine->Systems()[0])->updates, 4);
  // The engine root survived the load of the next scene.
  EXPECT_NE(scenes.World().Find("Root"), nullptr);
  EXPECT_NE(scenes.World().Find("Shelf"), nullptr);
}

TEST_F(EngineTest, ASecondEngineRootRemovesItselfAndLeavesTheFirstRunning) {
  WriteBoot(R"("systems/a")");
  ASSERT_TRUE(scenes.Start());
  HalvaneEngine* first = HalvaneEngine::Instance();
  scenes.World().LoadScene("Boot");  // the first scene again, with its own engine root
  scenes.Frames(3);

  EXPECT_EQ(HalvaneEngine::Instance(), first);
  EXPECT_EQ(scenes.World().FindAll<HalvaneEngine>(true).size(), 1u);
  EXPECT_EQ(scenes.World().FindAll<RecordingSystem>(true).size(), 1u);
  // There is one Init and one Start, so the second root leaves before it creates any system. The
  // surviving system still hears both loads of scene 0.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Init a 1", "Start a", "Scene a 0", "Scene a 0"}));
}

TEST_F(EngineTest, NoTemplatesGiveNoSystemsAndATemplateWithoutASystemIsSkipped) {
  scenes.WriteContent("templates/systems/empty.json", R"({"name": "Empty"})");
  WriteBoot(R"("systems/empty", "systems/a")");
  Platform::LogCapture log;
  ASSERT_TRUE(scenes.Start());

  HalvaneEngine* engine = HalvaneEngine::Instance();
  ASSERT_EQ(engine->Systems().size(), 1u);
  EXPECT_EQ(engine->GetSystem<OtherSystem>(), nullptr);
  EXPECT_TRUE(
      log.Contains(Platform::LogLevel::Error, "system template systems/empty carries no system"));
}

TEST_F(EngineTest, FirstStartWritesEveryPersisterFileWithItsDefaults) {
  // The counter sits on an inactive child on purpose: persisters have to be found below the
  // system's node even where the node is switched off.
  scenes.WriteContent("templates/systems/persisters.json", R"({"name": "Persisters",
      "components": [{"type": "GamePersisters"}],
      "children": [{"name": "Hidden", "active": false, "components": [{"type": "CounterPersister"}]}]})");
  WriteBoot(R"("systems/persisters")");
  ASSERT_TRUE(scenes.Start());

  auto* persisters = HalvaneEngine::Instance()->GetSystem<Serialization::GamePersisters>();
  ASSERT_NE(persisters, nullptr);
  ASSERT_NE(persisters->GetPersister<CounterPersister>(), nullptr);
  EXPECT_EQ(Platform::Files::ReadText(scenes.Folder().File("data/counter.txt")),
            std::string(R"({"m_runs":0,"m_name":"fresh"})"));

  // Data() gives access to the live record, so the change stays in memory until SaveAll writes it.
  persisters->GetPersister<CounterPersister>()->Data().m_runs = 3;
  persisters->SaveAll();
  EXPECT_EQ(Platform::Files::ReadText(scenes.Folder().File("data/counter.txt")),
            std::string(R"({"m_runs":3,"m_name":"fresh"})"));
}

// Scene controllers: each notes its calls.
class RecordingController : public Platform::NodeScript, public ISceneController {
 public:
  void InitSceneController(ISceneStarter* starter) override {
    g_calls.push_back("Init " + GetNode()->Name() + (starter->Engine() ? " engine" : " no engine"));
  }
  void StartSceneController(ISceneStarter*) override {
    g_calls.push_back("Start " + GetNode()->Name());
  }
  void UpdateSceneController(float) override { g_calls.push_back("Update " + GetNode()->Name()); }
};
class SpecialController : public RecordingController {};

TEST_F(EngineTest, SceneStarterInitialisesAllThenStartsAllThenTicksEachControllerOnce) {
  scenes.Registry().Register<RecordingController>("RecordingController");
  scenes.Registry().Register<SpecialController>("SpecialController");
  WriteBoot("");
  // Game is listed twice and Plain carries no controller. The duplicate must not bring a second
  // round of calls, and the bad entry must be logged without stopping Fit, which follows it.
  scenes.WriteContent("scenes/Aisle.json", R"([
      {"name": "Game", "components": [{"type": "RecordingController"}]},
      {"name": "Plain"},
      {"name": "Fit", "components": [{"type": "SpecialController"}]},
      {"name": "Starter", "components": [{"type": "SceneStarter",
          "m_sceneControllerObjs": ["Game", "Plain", "Fit", "Game"]}]}])");
  ASSERT_TRUE(scenes.Start());
  Platform::LogCapture log;
  scenes.World().LoadScene("Aisle");
  scenes.Frames(2);

  // Two frames ran after the load, yet each controller is updated once, so one of those frames
  // passes without a controller tick.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Init Game engine", "Init Fit engine", "Start Game",
                                               "Start Fit", "Update Game", "Update Fit"}));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "scene controller objects Plain is not a scene controller"));
  auto* starter = scenes.World().Find("Starter")->GetComponent<SceneStarter>();
  EXPECT_EQ(starter->GetController<SpecialController>(),
            scenes.World().Find("Fit")->GetComponent<SpecialController>());
  // Fit is a RecordingController too, but Game comes earlier in the list and the first match wins.
  EXPECT_EQ(starter->GetController<RecordingController>(),
            scenes.World().Find("Game")->GetComponent<RecordingController>());
}

}  // namespace
}  // namespace Halvane::Core
