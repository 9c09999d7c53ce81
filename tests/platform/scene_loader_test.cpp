/*
 * Loads scenes and templates from JSON and checks the nodes, components and references that come
 * out, or the exact problem texts when the content is wrong. ShopSceneTest builds the Shop scene
 * of a fixture folder in a World before each test, then looks at the tree, copies templates into
 * it and clicks a button. BrokenContentTest writes a small content folder of its own, loads from
 * it without a World and compares the list of problems, order included. Both register the test
 * types first, since component names in the JSON are looked up in the registry.
 */
#include "platform/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_test_types.h"
#include "platform/sprite.h"
#include "support/temp_folder.h"

namespace SceneTest {
namespace {

// The macro comes from the build. CheckAllReportsEverySceneAndTemplate expects this folder to have
// no problems at all, so broken examples belong in BrokenContentTest and not in here.
const std::string kFixture = std::string(HALVANE_TEST_FIXTURES) + "/scenes";

// GoogleTest makes a new fixture object for each test, so a test may add nodes or change scripts
// without the next one seeing it.
class ShopSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Content was handed the registry while it was still empty, so the types have to be in place
    // before the load below looks up the first component name.
    RegisterTestTypes(registry);
    std::vector<std::string> problems;
    // The streamed text is only evaluated when the assertion fails, so front() is not called on
    // the empty list that a good load leaves.
    ASSERT_TRUE(content.Load(problems)) << problems.front();
    // LoadSceneNow gets only a name. The world finds the scene behind it through this source, so
    // the source has to be set first.
    world.SetSceneSource(&library);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Shop", &error)) << error;
    canvas = world.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
  }

  // The order of these members matters: content uses the registry, resources and library are
  // references into content, and world gets pointers to resources and audio. Members are destroyed
  // in reverse, so the world and its nodes go before the things they point to.
  TypeRegistry registry;
  Content content{kFixture, registry};
  Resources& resources = content.GetResources();
  SceneLibrary& library = content.Scenes();
  HeadlessAudio audio;
  World world{Services{&resources, &audio, nullptr, nullptr}};
  Node* canvas = nullptr;
};

// The expected values repeat what the Shop scene and the manifests of the fixture folder say, so a
// change there has to be made here too.
TEST_F(ShopSceneTest, BuildsNodesComponentsAndFieldsOfEveryKind) {
  EXPECT_EQ(world.BuildIndexOf("Shop"), 1);
  // An assertion rather than an expectation, because the next line indexes the second root.
  ASSERT_EQ(world.Roots().size(), 2u);
  EXPECT_EQ(world.Roots()[1]->Name(), "Music");
  ASSERT_EQ(canvas->ChildCount(), 4u);
  EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->ReferenceResolution(), Vec2(1280.f, 720.f));
  EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->Mode(), CanvasScaler::MatchWidthOrHeight);

  Node* panel = canvas->Child(0);
  EXPECT_EQ(panel->Name(), "Panel");
  EXPECT_FALSE(panel->ActiveSelf());
  // Apart from AnchorMax, the two-number values here have a different x and y, so swapped axes
  // would show up, as would two members read into each other.
  const LayoutRect& r = panel->Rect();
  EXPECT_EQ(r.AnchorMin(), Vec2(0.f, 0.5f));
  EXPECT_EQ(r.AnchorMax(), Vec2(1.f, 1.f));
  EXPECT_EQ(r.Pivot(), Vec2(0.f, 1.f));
  EXPECT_EQ(r.AnchoredPosition(), Vec2(10.f, -20.f));
  EXPECT_EQ(r.SizeDelta(), Vec2(-40.f, 300.f));
  EXPECT_EQ(r.LocalScale(), Vec3(2.f, 2.f, 1.f));
  EXPECT_EQ(r.LocalRotation(), 15.f);

  // Components of one kind keep the order of the scene file, which is how two images on one node
  // are told apart here and in the reference test.
  const auto images = panel->GetComponents<Image>();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->GetColor(), Color(1.f, 0.5f, 0.25f, 1.f));
  ASSERT_NE(images[0]->GetSprite(), nullptr);
  EXPECT_EQ(images[0]->GetSprite()->name, "apple");
  EXPECT_EQ(images[0]->GetSprite()->size, Vec2(128.f, 128.f));
  // A disabled component is still built and gets its fields; only its enabled state differs.
  EXPECT_FALSE(images[1]->Enabled());
  EXPECT_EQ(images[1]->GetColor(), Color(0.f, 1.f, 0.f, 0.5f));
  const Text* hello = panel->GetComponent<Text>();
  EXPECT_EQ(hello->GetText(), "Hello");
  EXPECT_EQ(hello->FontSize(), 32.f);
  EXPECT_EQ(hello->Alignment(), TextAlignment::Right);
  const auto* group = panel->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Alpha(), 0.5f);
  EXPECT_FALSE(group->Interactable());
  EXPECT_FALSE(group->BlocksRaycasts());
  ASSERT_NE(panel->GetComponent<RectMask>(), nullptr);
  EXPECT_FALSE(panel->GetComponent<RectMask>()->Enabled());

  Node* till = canvas->Find("Till");
  // Holder has a field of each kind the loader can fill, so the checks down to m_shared go through
  // the conversions one by one. A new kind of field needs a line here and one in Holder::Reflect.
  auto* h = till->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->m_flag);
  EXPECT_EQ(h->m_speed, 2.5f);
  EXPECT_EQ(h->m_id, "till");
  EXPECT_EQ(h->m_mode, Mode::Fly);
  EXPECT_EQ(h->m_offset, Vec2(3.f, 4.f));
  EXPECT_EQ(h->m_scale, Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(h->m_tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(h->m_numbers, (std::vector<int>{4, 5}));
  // Compares addresses: the field points at the one template the library keeps, not at a second
  // load or a copy of it.
  EXPECT_EQ(h->m_template, library.GetTemplate("shop/bag"));
  ASSERT_NE(h->m_sprite, nullptr);
  EXPECT_EQ(h->m_sprite->name, "cart");
  ASSERT_EQ(h->m_steps.size(), 2u);
  EXPECT_EQ(h->m_steps[1].m_name, "b");
  // The pointer is null in a new Holder, so the loader has to create the Step before it can fill
  // it.
  ASSERT_NE(h->m_shared, nullptr);
  EXPECT_EQ(h->m_shared->m_name, "shared");

  const auto* music = world.Find("Music")->GetComponent<SoundSource>();
  ASSERT_NE(music->Clip(), nullptr);
  EXPECT_EQ(music->ClipName(), "hello");
  EXPECT_EQ(music->Clip()->length, 1.5f);
  EXPECT_EQ(music->Volume(), 0.5f);
  EXPECT_TRUE(music->Loop());
}

// In the JSON a reference is a path string; after loading it is a plain pointer. The checks
// compare addresses, because a node of the right name in the wrong copy would otherwise pass.
TEST_F(ShopSceneTest, ReferencesByPathReachNodesRectsAndTheNamedComponent) {
  Node* panel = canvas->Find("Panel");
  Node* bag = canvas->Find("Bag");
  Node* till = canvas->Find("Till");
  auto* h = till->GetComponent<Holder>();
  EXPECT_EQ(h->m_node, panel);
  // A rect reference names a node and ends up at the LayoutRect inside that node, so it has to be
  // the very address Rect() returns.
  EXPECT_EQ(h->m_rect, &panel->Find("Label")->Rect());
  // The panel has two images, and a path without a type takes the first.
  EXPECT_EQ(h->m_image, panel->GetComponents<Image>()[0]);
  // Into the template instance, not the template.
  EXPECT_EQ(h->m_probe, bag->Find("Stamp")->GetComponent<Probe>());
  // "path:Type" picks the Holder although a Counter comes first on the node.
  EXPECT_EQ(h->m_script, h);
  // An entry that refers to nothing stays in the list as null, so the entries keep their
  // positions: three in the file, three here, the last one null.
  ASSERT_EQ(h->m_labels.size(), 3u);
  EXPECT_EQ(h->m_labels[0], panel->Find("Label")->GetComponent<Text>());
  EXPECT_EQ(h->m_labels[1], panel->GetComponent<Text>());
  EXPECT_EQ(h->m_labels[2], nullptr);
  // References inside nested records and lists of records are resolved as well, not just those
  // directly on the script.
  EXPECT_EQ(h->m_step.m_target, bag->Find("Stamp")->GetComponent<Image>());
  EXPECT_EQ(h->m_steps[0].m_target, nullptr);
  EXPECT_EQ(h->m_steps[1].m_target, panel->GetComponent<Image>());
}

// The Bag node is made from the template shop/bag with some members overridden. What is not
// overridden comes from the template, and the template's references to its own nodes have to lead
// to the nodes of this instance.
TEST_F(ShopSceneTest, ATemplateInstanceTakesOverridesAndPointsIntoItself) {
  Node* bag = canvas->Find("Bag");
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->Rect().AnchoredPosition(), Vec2(0.f, 200.f));
  EXPECT_EQ(bag->Find("Price")->GetComponent<Text>()->GetText(), "2.50");
  auto* h = bag->GetComponent<Holder>();
  // The template says 1, as checked further down; the 3 is the override of this instance.
  EXPECT_EQ(h->m_count, 3);
  EXPECT_EQ(h->m_id, "bag");  // not overridden: the template's value
  EXPECT_EQ(h->m_node, bag->Find("Stamp"));
  EXPECT_EQ(h->m_image, bag->Find("Stamp")->GetComponent<Image>());
  // A reference to the root itself moves along too, not only references to nodes below it.
  EXPECT_EQ(h->m_rect, &bag->Rect());
  ASSERT_EQ(h->m_labels.size(), 1u);
  EXPECT_EQ(h->m_labels[0], bag->Find("Price")->GetComponent<Text>());
  EXPECT_EQ(bag->GetComponent<SoundSource>()->ClipName(), "pop");
  EXPECT_EQ(bag->Find("Stamp")->GetComponent<Image>()->GetSprite()->name, "pear");

  // The kept template is untouched and never awoke.
  const NodeTemplate* bagTemplate = resources.GetTemplate("shop/bag");
  ASSERT_NE(bagTemplate, nullptr);
  Node* root = bagTemplate->Root();
  // The instance in the scene is called Bag while the template's root keeps its own name, so
  // overriding the name did not reach the template.
  EXPECT_EQ(root->Name(), "BagRoot");
  // The template's tree belongs to no world, so its scripts exist with their fields filled but get
  // no callbacks.
  EXPECT_EQ(root->GetWorld(), nullptr);
  EXPECT_EQ(root->Find("Price")->GetComponent<Text>()->GetText(), "0.00");
  EXPECT_EQ(root->GetComponent<Holder>()->m_count, 1);
  // The template's own reference still points into the template. Making an instance must redirect
  // the pointers of the copy and leave these alone.
  EXPECT_EQ(root->GetComponent<Holder>()->m_node, root->Find("Stamp"));
  EXPECT_FALSE(root->GetComponent<Holder>()->HasAwoken());
}

TEST_F(ShopSceneTest, InstantiatedCopiesAwakeUnderTheirParentAndPointIntoThemselves) {
  const NodeTemplate* bagTemplate = library.GetTemplate("shop/bag");
  ASSERT_NE(bagTemplate, nullptr);
  Node* first = Instantiate(*bagTemplate, canvas);
  // Two copies of the same template, so that a reference left pointing at the first copy, or at
  // the template, is noticed in the second.
  Node* second = Instantiate(*bagTemplate, canvas);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Parent(), canvas);
  // A new copy becomes the last child of its parent.
  EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), second);
  EXPECT_EQ(first->GetComponent<Holder>()->m_node, first->Find("Stamp"));
  EXPECT_EQ(second->GetComponent<Holder>()->m_node, second->Find("Stamp"));
  // Awake has already run when Instantiate returns; the test steps no frame in between.
  EXPECT_TRUE(first->GetComponent<Holder>()->HasAwoken());
  // The template's value again. The 3 in the scene's Bag was an override of that one instance.
  EXPECT_EQ(second->GetComponent<Holder>()->m_count, 1);
  EXPECT_EQ(second->GetComponent<SoundSource>()->ClipName(), "pop");

  // Captures from here on, so the log holds only what the call without a parent writes. That call
  // gives null and an error naming the template instead of a node outside the tree.
  LogCapture log;
  EXPECT_EQ(Instantiate(*bagTemplate, nullptr), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "template \"shop/bag\" needs a parent to be instantiated under"));
}

// The shelf holds a bag instance called Top, and the shelf's own Holder refers to nodes inside it.
// Such a reference has to be right twice: once when the shelf template is put together from the
// bag, and again when the whole shelf is copied into the scene.
TEST_F(ShopSceneTest, ReferencesIntoANestedInstanceFollowEveryCopy) {
  const NodeTemplate* shelfTemplate = library.GetTemplate("shop/shelf");
  ASSERT_NE(shelfTemplate, nullptr);
  Node* shelf = Instantiate(*shelfTemplate, canvas);
  ASSERT_NE(shelf, nullptr);
  Node* top = shelf->Find("Top");
  ASSERT_NE(top, nullptr);
  auto* outer = shelf->GetComponent<Holder>();
  auto* inner = top->GetComponent<Holder>();
  EXPECT_EQ(outer->m_node, top->Find("Stamp"));
  // The field can hold any NodeScript, so this also shows that the script is found again in the
  // copy when the field does not name its exact type.
  EXPECT_EQ(outer->m_script, inner);
  ASSERT_EQ(outer->m_labels.size(), 1u);
  EXPECT_EQ(outer->m_labels[0], top->Find("Price")->GetComponent<Text>());
  // The bag template has 0.00 here. The shelf's override for its nested bag has to survive the
  // copying of the shelf.
  EXPECT_EQ(outer->m_labels[0]->GetText(), "9.99");
  EXPECT_EQ(inner->m_node, top->Find("Stamp"));
  EXPECT_EQ(inner->m_rect, &top->Rect());
}

// One click runs all three bindings before OnPointerEvent returns: Add with a number, Say with a
// text and Pick with a node. Add sums up, so a binding that ran twice would show in the total.
TEST_F(ShopSceneTest, AButtonCallsTheNamedActionsOfItsTargetScripts) {
  auto* counter = canvas->Find("Till")->GetComponent<Counter>();
  auto* pay = canvas->Find("Pay")->GetComponent<Button>();
  pay->OnPointerEvent(PointerEventKind::Click, {});
  EXPECT_EQ(counter->total, 2.f);
  EXPECT_EQ(counter->said, "thank you");
  EXPECT_EQ(counter->picked, canvas->Find("Bag"));
}

// The name is turned down before the running scene is taken apart: the active name stays Shop and
// Find still gives the node that SetUp found.
TEST_F(ShopSceneTest, AFailedLoadKeepsTheRunningScene) {
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow("Nowhere", &error));
  EXPECT_EQ(error, "scene \"Nowhere\" is not in the build list");
  EXPECT_EQ(world.ActiveSceneName(), "Shop");
  EXPECT_EQ(world.Find("Canvas"), canvas);
}

// A content folder written by the test, for the broken cases.
class BrokenContentTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(registry); }

  // Creates the folders on the way, so names such as templates/shop/ok.json work, and replaces a
  // file that is already there. The stream is a temporary that closes at the end of its statement,
  // so the text is on disk before anything reads it.
  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder.File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The problems of building scene "S" from `json`, with `templates` beside it.
  std::vector<std::string> ProblemsOf(
      const std::string& json,
      const std::vector<std::pair<std::string, std::string>>& templates = {}) {
    // These are the only sprite and the only clip the broken cases can use; any other path, such
    // as fruits/plum, is unknown to them.
    Write("sprites.json", R"({"fruits/apple": {"source": "emoji:apple", "size": [1, 1]}})");
    Write("sounds.json", R"({"sfx/pop": {"source": "pop.ogg", "length": 0.25}})");
    std::vector<std::string> problems;
    // An expectation, because GoogleTest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(resources.LoadFrom(folder.Path(), problems));
    // The marker only leaves the file unwritten. A scenes/S.json from an earlier call in the same
    // test would still be there, so a case with the marker has to come before the others.
    if (json != "<none>") Write("scenes/S.json", json);
    for (const auto& [path, text] : templates) Write("templates/" + path + ".json", text);
    // A library keeps the templates it has loaded, so each call makes its own and reads the files
    // as they are now. The roots are declared after it and are therefore destroyed first.
    SceneLibrary library(folder.Path(), registry, resources);
    std::vector<std::unique_ptr<Node>> roots;
    const bool built = library.BuildScene("S", roots, problems);
    // Holds for each case that goes through here: success and an empty list go together, and a
    // scene with even one problem gives no roots, not a partly built tree.
    EXPECT_EQ(built, problems.empty());
    EXPECT_EQ(roots.empty(), !built) << "a scene with problems gives no nodes";
    return problems;
  }

  TestSupport::TempFolder folder;
  TypeRegistry registry;
  Resources resources;
};

TEST_F(BrokenContentTest, EachProblemNamesTheFileThePlaceAndWhatIsWrong) {
  struct Case {
    const char* what;
    std::string json;
    // The whole line: the file, then the place as a JSON pointer, then what is wrong. For example
    // /0/components/0/m_steps/0/m_wait is the first root, its first component, the first entry of
    // m_steps and the member m_wait. A scene that is a single object instead of a list has no
    // leading index, as in /colour.
    std::string problem;
  };
  // The case without a file must stay first, see ProblemsOf. The text for bad JSON is the parser's
  // own, and column 11 is the closing brace where a value should be. 1e39 is a valid JSON number
  // but lies above the largest float, about 3.4e38, so the colour is refused rather than turned
  // into infinity.
  const std::vector<Case> cases{
      {"missing file", "<none>", "scenes/S.json: no such file"},
      {"bad JSON", "[{\"name\": }]",
       "scenes/S.json: not valid JSON: parse error at line 1, column 11: syntax error while "
       "parsing value - "
       "unexpected '}'; expected '[', '{', or a literal"},
      {"unknown type", R"([{"components": [{"type": "Nope"}]}])",
       "scenes/S.json: /0/components/0/type: unknown component type \"Nope\""},
      {"unknown node member", R"({"name": "A", "colour": 1})",
       "scenes/S.json: /colour: not a member of a node"},
      {"unknown field", R"([{"components": [{"type": "Holder", "m_nope": 1}]}])",
       "scenes/S.json: /0/components/0/m_nope: no field of this name"},
      {"unknown field of a nested record",
       R"([{"components": [{"type": "Holder", "m_steps": [{"m_wait": 1}]}]}])",
       "scenes/S.json: /0/components/0/m_steps/0/m_wait: no field of this name"},
      {"wrong kind", R"([{"components": [{"type": "Holder", "m_count": "three"}]}])",
       "scenes/S.json: /0/components/0/m_count: expected an integer"},
      {"wrong kind in an array",
       R"([{"components": [{"type": "Holder", "m_numbers": [1, true]}]}])",
       "scenes/S.json: /0/components/0/m_numbers/1: expected an integer"},
      {"vector of three numbers for two",
       R"([{"components": [{"type": "Holder", "m_offset": [1, 2, 3]}]}])",
       "scenes/S.json: /0/components/0/m_offset: expected [x, y] or {\"x\": , \"y\": }"},
      {"number beyond a float", R"([{"components": [{"type": "Holder", "m_tint": [1, 1e39, 1]}]}])",
       "scenes/S.json: /0/components/0/m_tint: expected [r, g, b], [r, g, b, a] or {\"r\": , "
       "\"g\": , \"b\": , \"a\": }"},
      {"dangling path",
       R"([{"name": "A", "components": [{"type": "Holder", "m_node": "A/Gone"}]}])",
       "scenes/S.json: /0/components/0/m_node: no node at \"A/Gone\""},
      {"node without the referenced kind",
       R"([{"name": "A", "components": [{"type": "Holder", "m_image": "A"}]}])",
       "scenes/S.json: /0/components/0/m_image: node \"A\" has no Image"},
      {"path:Type not on the node",
       R"([{"name": "A", "components": [{"type": "Holder", "m_script": "A:Probe"}]}])",
       "scenes/S.json: /0/components/0/m_script: node \"A\" has no Probe"},
      {"path:Type of the wrong kind",
       R"([{"name": "A", "components": [{"type": "Text"}, {"type": "Holder", "m_image": "A:Text"}]}])",
       "scenes/S.json: /0/components/1/m_image: Text at \"A\" does not fit a field of Image"},
      {"unknown sprite", R"([{"components": [{"type": "Image", "sprite": "fruits/plum"}]}])",
       "scenes/S.json: /0/components/0/sprite: no sprite \"fruits/plum\""},
      {"unknown clip", R"([{"components": [{"type": "SoundSource", "clip": "sfx/bang"}]}])",
       "scenes/S.json: /0/components/0/clip: no sound clip \"sfx/bang\""},
      {"unknown action",
       R"([{"name": "A", "components": [{"type": "Counter"}, {"type": "Button", "onClick": [{"target": "A", "action": "Nope"}]}]}])",
       "scenes/S.json: /0/components/1/onClick/0/action: Counter at \"A\" has no action \"Nope\""},
      {"binding without target",
       R"([{"components": [{"type": "Button", "onClick": [{"action": "Add"}]}]}])",
       "scenes/S.json: /0/components/0/onClick/0/target: expected the path of a node script"},
      {"relay binding", R"([{"name": "A", "components": [{"type": "Counter"},
          {"type": "InputRelay", "entries": [{"kind": 2, "bindings": [{"target": "A", "action": "Jump"}]}]}]}])",
       "scenes/S.json: /0/components/1/entries/0/bindings/0/action: Counter at \"A\" has no action "
       "\"Jump\""},
      {"non-ASCII name", R"({"name": "Caf\u00e9"})",
       "scenes/S.json: /name: node names are ASCII, not empty, without '/' or ':'"},
      {"name that reads as a path and type", R"({"name": "A:B"})",
       "scenes/S.json: /name: node names are ASCII, not empty, without '/' or ':'"},
      {"path through two nodes of one name",
       R"([{"name": "A", "children": [{"name": "B"}, {"name": "B"}], "components": [{"type": "Holder", "m_node": "A/B"}]}])",
       "scenes/S.json: /0/components/0/m_node: more than one node at \"A/B\""},
      {"ambiguous first name", R"([{"name": "A", "children": [{"name": "C"}]}, {"name": "A"},
          {"components": [{"type": "Holder", "m_node": "A/C"}]}])",
       "scenes/S.json: /2/components/0/m_node: more than one node at \"A\""},
  };
  for (const auto& c : cases) {
    // Compares with a list of exactly one line, so a mistake must not draw further complaints
    // after it.
    EXPECT_EQ(ProblemsOf(c.json), std::vector<std::string>{c.problem}) << c.what;
  }
}

TEST_F(BrokenContentTest, InstanceProblemsAreReportedWithTheTemplatesOwn) {
  // Override keys are paths below the instance's root followed by a component type, so the text of
  // this template is reached by Price:Text, without the name Bag.
  const std::string bag =
      R"({"name": "Bag", "children": [{"name": "Price", "components": [{"type": "Text"}]}]})";
  // All four bad overrides are reported, so checking goes on after the first. They come in the
  // order of the file; sorted by name, Price would come before Tag.
  EXPECT_EQ(
      ProblemsOf(R"([{"template": "bag", "overrides": {"Tag:Text": {"text": "1"}, "Price:Image": {},
                                                           "Price": {}, "Price:Text": {"txt": "1"}}}])",
                 {{"bag", bag}}),
      (std::vector<std::string>{
          "scenes/S.json: /0/overrides/Tag:Text: no node at \"Tag\" in the instance",
          "scenes/S.json: /0/overrides/Price:Image: node \"Price\" has no Image",
          "scenes/S.json: /0/overrides/Price: expected a member name \"path:Type\"",
          "scenes/S.json: /0/overrides/Price:Text/txt: no field of this name",
      }));
  // A broken template gives a line for the place that uses it, followed by the template's own
  // problem under the template's file name. Places in a template start at its single root object,
  // so they have no leading index.
  EXPECT_EQ(ProblemsOf(R"([{"template": "shelf"}])",
                       {{"shelf", R"({"components": [{"type": "Gone"}]})"}}),
            (std::vector<std::string>{
                "scenes/S.json: /0/template: template \"shelf\" does not load",
                "templates/shelf.json: /components/0/type: unknown component type \"Gone\"",
            }));
  // A template reference that is not under the template's own root does not resolve.
  EXPECT_EQ(ProblemsOf(R"([{"name": "A"}, {"template": "cart"}])",
                       {{"cart", R"({"components": [{"type": "Holder", "m_node": "A"}]})"}}),
            (std::vector<std::string>{
                "scenes/S.json: /1/template: template \"cart\" does not load",
                "templates/cart.json: /components/0/m_node: no node at \"A\"",
            }));
}

TEST_F(BrokenContentTest, ATemplateThatContainsItselfDoesNotLoad) {
  // The scene asks for loop, and loop's child asks for loop again while it is still being loaded.
  // That inner request is refused, which ends what would otherwise be an endless descent. The
  // lines run from the outermost user to the cause.
  EXPECT_EQ(ProblemsOf(R"([{"template": "loop"}])",
                       {{"loop", R"({"children": [{"template": "loop"}]})"}}),
            (std::vector<std::string>{
                "scenes/S.json: /0/template: template \"loop\" does not load",
                "templates/loop.json: /children/0/template: template \"loop\" does not load",
                "templates/loop.json: contains an instance of itself",
            }));
  // The same through a detour: a needs b, b needs a. The last line names b, the template through
  // which a comes back to itself.
  EXPECT_EQ(ProblemsOf(R"([{"template": "a"}])", {{"a", R"({"children": [{"template": "b"}]})"},
                                                  {"b", R"({"children": [{"template": "a"}]})"}}),
            (std::vector<std::string>{
                "scenes/S.json: /0/template: template \"a\" does not load",
                "templates/a.json: /children/0/template: template \"b\" does not load",
                "templates/b.json: /children/0/template: template \"a\" does not load",
                "templates/a.json: contains an instance of itself through \"b\"",
            }));
  // Naming itself in a field is no cycle: the field holds the template, not a copy.
  EXPECT_EQ(ProblemsOf(R"([{"template": "self"}])",
                       {{"self", R"({"components": [{"type": "Holder", "m_template": "self"}]})"}}),
            std::vector<std::string>{});
}

TEST_F(BrokenContentTest, SpritesComeInTheOrderTheBuildListsScenesFirstNameThem) {
  Write("sprites.json",
        R"({"a": {"source": "emoji:a", "size": [1, 1]}, "b": {"source": "emoji:b", "size": [1, 1]},
                           "c": {"source": "emoji:c", "size": [1, 1]}, "d": {"source": "emoji:d", "size": [1, 1]}})");
  Write("sounds.json", "{}");
  // Missing has no scene file. It adds no names and must not keep the scenes after it from being
  // looked at.
  Write("build.json", R"({"scenes": ["First", "Missing", "Second"]})");
  Write("scenes/First.json",
        R"([{"name": "A", "components": [{"type": "Image", "sprite" : "c"}]}])");
  Write("scenes/Second.json", R"(// the picture "sprite": "a" in a comment counts as well
    [{"name": "B", "components": [{"type": "Image", "sprite": "gone"}, {"type": "Image", "sprite":"c"}]}])");
  Content content(folder.Path(), registry);
  std::vector<std::string> problems;
  // The result is not looked at: the order below is expected although a listed scene has no file
  // and one sprite name is unknown.
  content.Load(problems);
  std::vector<std::string> names;
  for (const Sprite* sprite : content.SpritesInShowOrder()) names.push_back(sprite->name);
  // First names c, so c leads and its second mention changes nothing. The name gone has no
  // manifest entry and is left out. b and d, which no scene names, still appear, in manifest order
  // at the end.
  EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "b", "d"}));
}

// Neither broken template nor broken scene stops the check; the problems of the build list come
// first, then those of the scenes in list order, then those of the templates.
TEST_F(BrokenContentTest, CheckAllReportsEverySceneAndTemplate) {
  Write("build.json", R"({"scenes": ["Good", "Bad", "Missing", "Good"]})");
  Write("scenes/Good.json", R"([{"name": "A", "children": [{"template": "shop/ok"}]}])");
  Write("scenes/Bad.json", R"([{"components": [{"type": "Nope"}]}])");
  Write("templates/shop/ok.json", R"({"name": "Ok"})");
  // No scene uses this template. It is reported all the same, because the templates are taken from
  // the folder and not from the scenes.
  Write("templates/shop/broken.json", R"({"name": 3})");
  // This test never loads resources, which is enough because its scenes and templates name no
  // sprite or clip.
  SceneLibrary library(folder.Path(), registry, resources);
  std::vector<std::string> problems;
  EXPECT_FALSE(library.CheckAll(problems));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "build.json: /scenes/3: scene \"Good\" is listed twice",
                          "scenes/Bad.json: /0/components/0/type: unknown component type \"Nope\"",
                          "scenes/Missing.json: no such file",
                          "templates/shop/broken.json: /name: expected a string",
                      }));
  // The second Good is reported, at index 3 counted from zero, and dropped; the first keeps its
  // place. A scene without a file stays in the list.
  EXPECT_EQ(library.BuildList(), (std::vector<std::string>{"Good", "Bad", "Missing"}));

  std::vector<std::string> none;
  // Bad.json is still in the folder but no longer listed, and the check below succeeds: scenes are
  // checked by the build list, unlike templates.
  Write("build.json", R"(/* only the good one */ {"scenes": ["Good"]})");
  std::filesystem::remove(folder.File("templates/shop/broken.json"));
  SceneLibrary fixed(folder.Path(), registry, resources);
  EXPECT_TRUE(fixed.CheckAll(none));
  EXPECT_EQ(none, std::vector<std::string>{});

  std::vector<std::string> fixtureProblems;
  Content fixture(kFixture, registry);
  EXPECT_TRUE(fixture.CheckAll(fixtureProblems));
  EXPECT_EQ(fixtureProblems, std::vector<std::string>{});

  // Content checks the manifests too.
  Write("sounds.json", R"({"sfx/pop": {"source": "pop.ogg"}})");
  Content damaged(folder.Path(), registry);
  std::vector<std::string> manifestProblems;
  EXPECT_FALSE(damaged.CheckAll(manifestProblems));
  // The key sfx/pop contains a slash, which a JSON pointer writes as ~1 so that it is not read as
  // two steps.
  EXPECT_EQ(manifestProblems,
            std::vector<std::string>{
                "sounds.json: /sfx~1pop: expected \"length\" in seconds, not negative"});
}

TEST_F(BrokenContentTest, ABuildListThatCannotBeReadIsAProblem) {
  struct Case {
    // Null means that no build.json is written at all.
    const char* text;
    std::string problem;
  };
  // An empty list is refused just like one of the wrong kind. A scene name becomes part of a file
  // name, so a path such as ../etc does not count as one.
  const std::vector<Case> cases{
      {nullptr, "build.json: no such file"},
      {R"({"scenes": "Menu"})", "build.json: /scenes: expected a list of scene names"},
      {R"({"scenes": []})", "build.json: /scenes: expected a list of scene names"},
      {R"({"scenes": ["../etc"]})", "build.json: /scenes/0: expected a scene name"},
  };
  for (const auto& c : cases) {
    // Clears the file of the previous case. When there is none, as in the first round, remove
    // returns false and does not throw.
    std::filesystem::remove(folder.File("build.json"));
    if (c.text) Write("build.json", c.text);
    SceneLibrary library(folder.Path(), registry, resources);
    std::vector<std::string> problems;
    EXPECT_FALSE(library.ReadBuildList(problems));
    EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << (c.text ? c.text : "no file");
  }
}

}  // namespace
}  // namespace SceneTest
