// A child at the grown-ups' check: an hour of random play on a screen whose one big button
// asks to leave the app, in front of the shipped parental gate.
#include <gtest/gtest.h>

#include "app/monkey.h"
#include "app/program.h"
#include "core/engine.h"
#include "periphery/parental_gate_panel.h"
#include "platform/files.h"
#include "platform/node_script.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

// A button's action that asks for a link, as every link button of the game does.
class LinkAsker : public Platform::NodeScript {
 public:
  // The scene below reaches this action by two names: the component type in
  // "Canvas/Leave:LinkAsker" and the action "Ask". Both must match the strings used here and at
  // the registration, or the button would have nothing to call.
  void Actions(Platform::ActionList& list) override {
    list.Add("Ask", std::function<void()>([] {
               Halvane::Core::HalvaneEngine::OpenURLiOS("https://store.example/app");
             }));
  }
};

// No link is watched for directly. The test reads the gate's own counters and takes zero passes as
// proof that no request got beyond it, which means something only because the same counters show
// that questions were asked and wrong numbers typed.
TEST(GateUnderTheMonkey, AnHourOfRandomPlayOpensNoLink) {
  const std::string previousData = Platform::Files::PersistentDataPath();
  TestSupport::TempFolder folder;
  // The gate under test is a copy of the shipped template, so a change to its keys or digits is
  // tried here without touching the test.
  const auto shipped = Platform::Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) +
                                                 "/templates/periphery/parentalgate.json");
  ASSERT_TRUE(shipped);
  folder.Write("content/templates/periphery/parentalgate.json", *shipped);
  folder.Write("content/build.json", R"({"scenes": ["Boot"]})");
  // Root loads the gate by its path below templates, without the .json ending, so the name must
  // match the file written above. Leave is anchored to all four edges with no size of its own and
  // so fills the canvas: while nothing lies over it, a tap anywhere asks for the link and brings
  // up the gate.
  folder.Write("content/scenes/Boot.json", R"([
    {"name": "Root", "components": [{"type": "HalvaneEngine",
                                     "m_systemTemplates": ["periphery/parentalgate"]}]},
    {"name": "Canvas",
     "components": [{"type": "CanvasScaler", "referenceResolution": [1920, 1080], "mode": 0}],
     "children": [
       {"name": "Leave", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "color": [1, 1, 1, 1]}, {"type": "LinkAsker"},
                       {"type": "Button", "onClick": [{"target": "Canvas/Leave:LinkAsker",
                                                       "action": "Ask"}]}]}]}])");
  // This has to come before the runs, because loading Boot looks the type up by this name. The
  // registry is shared by the whole process, so the name stays known to tests that run later.
  Platform::TypeRegistry::Global().Register<LinkAsker>("LinkAsker");

  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "frantic" : "a child's pace");
    Options options;
    options.headless = true;
    options.contentDir = folder.File("content");
    // Each pace gets its own data folder, so nothing saved in the first run can shape the second.
    options.dataDir = folder.File(fast ? "data-fast" : "data");
    // 216000 frames, an hour at sixty frames a second.
    options.frames = 60 * 60 * 60;
    options.monkey = 21;
    options.monkeyFast = fast;
    options.monkeyStallSeconds = 30.0;  // sanitizers and a parallel test run; no stalls asked
    RunReport report;
    std::string error;
    // Declared inside the loop, so each pace must reach the gate by itself and cannot lean on the
    // counts of the other.
    long asked = 0, passes = 0, wrongs = 0;
    ASSERT_TRUE(RunHeadless(options, {}, report, error, [&](Platform::World& world) {
      for (auto* gate : world.FindAll<Halvane::Periphery::ParentalGatePanel>(true)) {
        asked += gate->QuestionsAsked();
        passes += gate->Passes();
        wrongs += gate->WrongNumbers();
      }
    })) << error;
    // The run went its full length, so the zero passes below speak for the whole hour and not for
    // a run cut short.
    EXPECT_EQ(report.frames, options.frames);
    // The monkey did reach the gate and typed numbers into it; none was right.
    EXPECT_GT(asked, 5) << MonkeyReportLine(*report.monkey);
    EXPECT_GT(wrongs, 5);
    EXPECT_EQ(passes, 0);
    std::printf("gate under the monkey (%s): %ld questions, %ld wrong numbers, %ld passed\n",
                fast ? "fast" : "paced", asked, wrongs, passes);
  }
  Platform::Files::SetPersistentDataPath(previousData);
}

// Here nothing is played: the content check reads gate templates from disk and judges them by
// their number of keys and digits.
TEST(GateContentCheck, ReportsGatesThatChanceCouldPassOrThatCannotBeDrawn) {
  TestSupport::TempFolder folder;
  folder.Write("content/build.json", R"({"scenes": ["Boot"]})");
  folder.Write("content/scenes/Boot.json", R"([{"name": "Root"}])");
  // Builds a gate template with the given number of keys and digits. All key references name the
  // same button K, since the rule under test looks at how many there are; three keys give "K",
  // "K", "K".
  auto gate = [](int keys, int digits) {
    std::string refs;
    for (int i = 0; i < keys; ++i) refs += std::string(i ? ", " : "") + "\"K\"";
    return R"({"name": "Gate", "components": [{"type": "ParentalGatePanel", "m_prompt": "P",
        "m_choices": [)" +
           refs + R"(], "m_digits": )" + std::to_string(digits) + R"(}],
        "children": [{"name": "P", "components": [{"type": "Text"}]},
                     {"name": "K", "components": [{"type": "Button"}]}]})";
  };
  // With 10 keys, 2 digits make 100 answers, so a guess is right once in 100 and the gate is
  // refused. 3 digits make 1000, exactly the permitted once in 1000, so sound.json sits right on
  // the bound. The 21 keys of many.json fail for their number alone.
  folder.Write("content/templates/many.json", gate(21, 3));
  folder.Write("content/templates/short.json", gate(10, 2));
  folder.Write("content/templates/sound.json", gate(10, 3));
  Options options;
  options.contentDir = folder.File("content");
  std::vector<std::string> problems;
  CheckContent(options, problems);
  // The list is narrowed to gate problems, so complaints of another kind about this bare content
  // do not disturb the comparison. Comparing the whole list also proves that sound.json is not in
  // it.
  std::vector<std::string> gates;
  for (const auto& p : problems)
    if (p.find("parental gate") != std::string::npos) gates.push_back(p);
  EXPECT_EQ(gates, (std::vector<std::string>{
                       "templates/many.json: Gate parental gate has 21 keys; a keypad has 2 to "
                       "10, key i types digit i",
                       "templates/short.json: Gate parental gate with 10 keys and 2 digits lets "
                       "a random answer through more often than once in 1000"}));
}

}  // namespace
}  // namespace Quillfern::App
