/*
 * Builds small trees of nodes and checks how they behave when nodes are re-parented, reordered,
 * deactivated and searched. The Reparent fixture sets up two turned and scaled boxes on a scaled
 * canvas, so a mistake in undoing or applying a parent's turn or scale shows up in the numbers.
 * The sibling and active-flag tests need no canvas and use bare nodes. The lookup test hangs
 * tagged components on a tree, so one string shows both which components were found and in what
 * order.
 */
#include "platform/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/node_script.h"
#include "support/canvas_world.h"

using Platform::Node;
using Platform::Vec2;
using Platform::Vec3;
using TestSupport::CanvasWorld;
using TestSupport::Near;

namespace {

// Joins the names with no separator, so the tests that use it need one-letter names for the result
// to read as an order, such as "CAB".
std::string ChildNames(const Node& parent) {
  std::string names;
  for (const auto& c : parent.Children()) names += c->Name();
  return names;
}

// On a canvas scaled 2/3 (1280 x 720 for 1920 x 1080): N at (200, 100), turned 30 degrees,
// scaled 1.5; Q at (-300, 50), turned 90 degrees, scaled 2.
class Reparent : public ::testing::Test {
 protected:
  // Must stay declared before the two boxes: members are initialised in declaration order, and
  // both boxes are created on this canvas.
  CanvasWorld scene{{1280.f, 720.f}};
  Node* n = scene.Box(scene.canvas, "N", {50, 50}, {200, 100});
  Node* q = scene.Box(scene.canvas, "Q", {100, 100}, {-300, 50});
  void SetUp() override {
    n->Rect().SetLocalRotation(30.f);
    n->Rect().SetLocalScale({1.5f, 1.5f, 1.f});
    q->Rect().SetLocalRotation(90.f);
    q->Rect().SetLocalScale({2.f, 2.f, 1.f});
  }
};

}  // namespace

TEST_F(Reparent, KeepingWorldKeepsPositionRotationAndScaleOnScreen) {
  // A copy taken before the move, as the reference for afterwards: 640 + 133.3 and 360 + 66.7,
  // about (773.3, 426.7) pixels.
  const Vec2 world = n->Rect().WorldPosition();
  ASSERT_TRUE(Near(world, {640 + 200 * 2.f / 3, 360 + 100 * 2.f / 3}));

  n->SetParent(q, true);
  EXPECT_EQ(n->Parent(), q);
  EXPECT_TRUE(Near(n->Rect().WorldPosition(), world));
  EXPECT_NEAR(n->Rect().WorldRotation(), 30.f, 1e-4f);
  // The canvas gives 2/3 and the node's own scale 1.5, so its scale on screen was 1 before the
  // move and has to stay 1.
  EXPECT_TRUE(Near(n->Rect().LossyScale(), {1.f, 1.f}, 1e-5f));
  // By hand: (500, 50) units right of Q, turned back a quarter to (50, -500), halved.
  EXPECT_TRUE(Near(n->Rect().AnchoredPosition(), {25, -250}));
  // Q is turned 90 degrees, so keeping 30 on screen takes 30 - 90 = -60 locally. The scale below
  // follows the same way: Q stands at 2/3 * 2 = 4/3 on screen, and 1 / (4/3) = 0.75.
  EXPECT_NEAR(n->Rect().LocalRotation(), -60.f, 1e-4f);
  EXPECT_TRUE(Near({n->Rect().LocalScale().x, n->Rect().LocalScale().y}, {0.75f, 0.75f}, 1e-6f));

  // To the top of the world: the local values become the world ones.
  n->SetParent(nullptr, true);
  EXPECT_EQ(n->Parent(), nullptr);
  // Having no parent does not mean leaving the world: the node was in one through its old parent,
  // and that world still holds it as a top node.
  EXPECT_EQ(n->GetWorld(), &scene.world);
  EXPECT_TRUE(Near(n->Rect().AnchoredPosition(), world));
  EXPECT_NEAR(n->Rect().LocalRotation(), 30.f, 1e-4f);
  EXPECT_NEAR(n->Rect().LocalScale().x, 1.f, 1e-5f);
}

// With false, the anchored position, rotation and scale stay as they are and are read in the new
// parent's space, so the place on screen changes.
TEST_F(Reparent, KeepingLocalValuesMovesItOnScreen) {
  n->SetParent(q, false);
  EXPECT_TRUE(Near(n->Rect().AnchoredPosition(), {200, 100}));
  EXPECT_FLOAT_EQ(n->Rect().LocalRotation(), 30.f);
  EXPECT_EQ(n->Rect().LocalScale(), (Vec3{1.5f, 1.5f, 1.f}));
  // (200, 100) in Q: scaled to (400, 200), turned to (-200, 400), in pixels from Q at (440, 393.3).
  EXPECT_TRUE(Near(n->Rect().WorldPosition(), {440 - 400.f / 3, 360 + 100.f / 3 + 800.f / 3}));
  // Q's 90 degrees plus the untouched local 30.
  EXPECT_NEAR(n->Rect().WorldRotation(), 120.f, 1e-4f);
}

// The new parent is the node's own child, which would close a loop cut off from the canvas. The
// call has to be refused whole, with both parent links left as they were.
TEST_F(Reparent, ANodeCannotGoUnderItself) {
  Node* below = scene.Box(n, "Below", {10, 10});
  n->SetParent(below, true);
  EXPECT_EQ(n->Parent(), scene.canvas);
  EXPECT_EQ(below->Parent(), n);
}

TEST(Node, ADetachedChildCannotBecomeATopNodeOfNoWorld) {
  Node parent("P");
  Node* child = parent.CreateChild("C");
  // The parent here was made on its own, outside a world, so no world could take the child over.
  // The call leaves the child where it was instead of detaching it.
  child->SetParent(nullptr, true);  // nobody would own it
  ASSERT_EQ(parent.ChildCount(), 1u);
  EXPECT_EQ(parent.Child(0), child);
  EXPECT_EQ(child->Parent(), &parent);
}

TEST(Node, SiblingOrderMoves) {
  Node parent("P");
  for (const char* name : {"A", "B", "C"}) parent.CreateChild(name);
  Node* a = parent.Child(0);
  Node* b = parent.Child(1);
  Node* c = parent.Child(2);
  struct Step {
    // A plain function pointer is enough because the lambdas capture nothing; the nodes arrive as
    // arguments in the order A, B, C, wherever they stand by then.
    void (*move)(Node*, Node*, Node*);
    const char* order;
  };
  // The steps build on one another, each starting from the order the last one left, so they cannot
  // be rearranged on their own. An index past the end, such as 99, means last. The index counts
  // places after the node is taken out: B moved to 1 in "BAC" leaves "AC" and lands between them,
  // giving "ABC".
  const Step steps[] = {
      {[](Node*, Node*, Node* c3) { c3->SetAsFirstSibling(); }, "CAB"},
      {[](Node* a1, Node*, Node*) { a1->SetAsLastSibling(); }, "CBA"},
      {[](Node*, Node* b2, Node*) { b2->SetSiblingIndex(0); }, "BCA"},
      {[](Node*, Node*, Node* c3) { c3->SetSiblingIndex(99); }, "BAC"},
      {[](Node*, Node* b2, Node*) { b2->SetSiblingIndex(1); }, "ABC"},
      // Re-parenting to the same parent puts it last.
      {[](Node* a1, Node*, Node*) { a1->SetParent(a1->Parent(), false); }, "BCA"},
  };
  for (const Step& s : steps) {
    s.move(a, b, c);
    EXPECT_EQ(ChildNames(parent), s.order);
    // The index a child reports must agree with its place in the parent's list after each move.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
      EXPECT_EQ(parent.Child(i)->SiblingIndex(), i);
  }
}

TEST(Node, OwnActiveFlagVersusActiveInHierarchy) {
  struct Case {
    bool top, middle, leaf;
    bool leafInHierarchy;
  };
  // A node is active in the hierarchy only if its own flag and those of its ancestors are set,
  // while its own flag reads back unchanged whatever stands above it.
  const Case cases[] = {
      {true, true, true, true},
      {true, true, false, false},
      {true, false, true, false},
      {false, true, true, false},
  };
  for (const Case& c : cases) {
    Node top("Top");
    Node* middle = top.CreateChild("Middle");
    Node* leaf = middle->CreateChild("Leaf");
    top.SetActive(c.top);
    middle->SetActive(c.middle);
    leaf->SetActive(c.leaf);
    EXPECT_EQ(leaf->ActiveSelf(), c.leaf);
    EXPECT_EQ(leaf->ActiveInHierarchy(), c.leafInHierarchy);
  }
}

namespace {
struct Marker : Platform::Component {
  explicit Marker(std::string tag_) : tag(std::move(tag_)) {}
  std::string tag;
};
// Adds nothing of its own; it exists so that a lookup by the base type can be seen to find a
// derived component as well.
struct SpecialMarker : Marker {
  using Marker::Marker;
};

std::string Tags(const std::vector<Marker*>& found) {
  std::string tags;
  for (const Marker* m : found) tags += m->tag;
  return tags;
}
}  // namespace

// Root(r) > A(a, special b) > A1(c); Root > Hidden(d, inactive) > H1(e); Root > Z(f).
TEST(Node, LookupsWithAndWithoutInactiveNodes) {
  CanvasWorld scene;
  Node* root = scene.Box(scene.canvas, "Root", {10, 10});
  root->AddComponent<Marker>("r");
  Node* a = root->CreateChild("A");
  a->AddComponent<Marker>("a");
  a->AddComponent<SpecialMarker>("b");
  a->CreateChild("A1")->AddComponent<Marker>("c");
  Node* hidden = root->CreateChild("Hidden");
  hidden->AddComponent<Marker>("d");
  Node* h1 = hidden->CreateChild("H1");
  h1->AddComponent<SpecialMarker>("e");
  root->CreateChild("Z")->AddComponent<Marker>("f");
  hidden->SetActive(false);

  // Results come parent first, then child by child in sibling order, with a node's components in
  // the order they were added. Without inactive nodes the whole Hidden branch drops out, so both
  // "d" and "e" are missing.
  EXPECT_EQ(Tags(root->GetComponentsInChildren<Marker>(true)), "rabcdef");
  EXPECT_EQ(Tags(root->GetComponentsInChildren<Marker>(false)), "rabcf");
  EXPECT_EQ(Tags(scene.world.FindAll<Marker>(false)), "rabcf");
  EXPECT_EQ(Tags(scene.world.FindAll<Marker>(true)), "rabcdef");
  // "Is a", first in list order.
  EXPECT_EQ(a->GetComponent<Marker>()->tag, "a");
  // The search begins at the node it is called on, and that node is itself inactive, so nothing
  // below it counts either.
  EXPECT_EQ(hidden->GetComponentInChildren<SpecialMarker>(false), nullptr);
  EXPECT_EQ(hidden->GetComponentInChildren<SpecialMarker>(true)->tag, "e");
  // An active node below an inactive one is skipped from its own subtree too.
  EXPECT_TRUE(h1->GetComponentsInChildren<Marker>(false).empty());
  // The upward search also starts at the node itself, and it finds "e" although the node is
  // inactive in the hierarchy. In the next line A1 has only a plain Marker, so the search climbs
  // to A and passes over "a" to reach "b".
  EXPECT_EQ(h1->GetComponentInParent<Marker>()->tag, "e");
  EXPECT_EQ(a->Child(0)->GetComponentInParent<SpecialMarker>()->tag, "b");

  // A path given to a node starts below that node, while one given to the world starts with the
  // name of a top node.
  EXPECT_EQ(root->Find("A/A1"), a->Child(0));
  EXPECT_EQ(root->Find("A/Nope"), nullptr);
  EXPECT_EQ(scene.world.Find("Canvas/Root/Hidden/H1"), h1);
  EXPECT_EQ(h1->Path(), "Canvas/Root/Hidden/H1");
}
