/*
 * Checks how pretend objects relate to one another and how position and parent pass into and out
 * of a save record. Each test builds its objects under one root through Objects::Add, links them
 * with SetParent, then calls IsSibling, OnSave or OnLoad directly, with no scene or persister
 * involved. The record is shared state: OnSave updates ObjectData and hands back that same object,
 * so a pointer taken from one save shows the next one too.
 */
#include "pretend/ptd_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Halvane::Pretend;

namespace {

// Objects built in code on detached nodes, set up as the game controller would.
struct Objects {
  Platform::Node root{"root"};
  PtdObject* Add(const std::string& name) {
    Platform::Node* node = root.CreateChild(name);
    auto* object = node->AddComponent<PtdObject>();
    object->Setup();
    return object;
  }
};

}  // namespace

TEST(PtdObjectTest, SiblingsAreParentChildAndFellowChildrenOnly) {
  Objects o;
  PtdObject* grand = o.Add("grand");
  PtdObject* parent = o.Add("parent");
  PtdObject* child = o.Add("child");
  PtdObject* fellow = o.Add("fellow");
  PtdObject* loner = o.Add("loner");
  PtdObject* other = o.Add("other");
  parent->SetParent(grand);
  child->SetParent(parent);
  fellow->SetParent(parent);
  PtdObject* topChild = o.Add("topChild");
  topChild->SetParent(loner);
  struct Case {
    PtdObject* receiver;
    PtdObject* sender;
    bool expected;
  };
  // The relation is not symmetric: parent accepts child as a sender, but child does not accept
  // parent, because parent itself sits under grand.
  const std::vector<Case> cases = {
      {parent, child, true},    // the sender is its child
      {child, fellow, true},    // same parent
      {topChild, loner, true},  // the sender is its parent and has no parent of its own
      {child, parent, false},   // the parent has a parent itself
      {grand, child, false},    // grandchildren do not count
      {child, grand, false},   {loner, other, false},  // two parentless objects
      {child, nullptr, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].receiver->IsSibling(cases[i].sender), cases[i].expected) << "case " << i;
  }
}

TEST(PtdObjectTest, SaveWritesWholeCoordinatesAndTheParent) {
  Objects o;
  PtdObject* item = o.Add("item");
  PtdObject* cart = o.Add("cart");
  // Put in by hand so that the later save without a parent has stick pairs to remove.
  item->ObjectData->InsertPair(KVData(SaveKeys::ColliderArea, "inside"));
  item->ObjectData->InsertPair(KVData(SaveKeys::StickToOther, "attach"));
  item->SetParent(cart);
  // Both coordinates are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, where rounding
  // would give 13 and -4.
  item->RootTransform->SetAnchoredPosition({12.9f, -3.7f});
  std::shared_ptr<SaveObjectData> saved = item->OnSave();
  EXPECT_EQ(saved, item->ObjectData);  // the record itself
  std::string text;
  EXPECT_TRUE(saved->TryGetString("x", text));
  EXPECT_EQ(text, "12");
  EXPECT_TRUE(saved->TryGetString("y", text));
  EXPECT_EQ(text, "-3");
  EXPECT_TRUE(saved->TryGetString("parent", text));
  EXPECT_EQ(text, "cart");
  EXPECT_TRUE(saved->TryGetString("collider_area", text));

  // Without a parent the stick keys go; the node itself never moved.
  item->SetParent(nullptr);
  item->OnSave();
  EXPECT_TRUE(saved->TryGetString("parent", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(saved->TryGetString("collider_area", text));
  EXPECT_FALSE(saved->TryGetString("stick_to_other", text));
  // What remains is x, y and parent; the parent pair stays with an empty value instead of being
  // removed.
  EXPECT_EQ(saved->Count(), 3);
}

TEST(PtdObjectTest, CoordinatesOutsideTheIntRangeSaturate) {
  Objects o;
  PtdObject* item = o.Add("item");
  struct Case {
    float value;
    const char* text;
  };
  // Values beyond the 32-bit range clamp to its nearer end, NaN becomes 0, and -0.9 is cut to "0"
  // without a minus sign.
  const std::vector<Case> cases = {
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "2147483647"},
      {-std::numeric_limits<float>::infinity(), "-2147483648"},
      {-5e12f, "-2147483648"},
      {-0.9f, "0"},
  };
  for (const Case& c : cases) {
    item->RootTransform->SetAnchoredPosition({c.value, 1.f});
    item->OnSave();
    std::string text;
    item->ObjectData->TryGetString("x", text);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(PtdObjectTest, LoadingAnEmptyParentClearsItWithoutMovingTheNode) {
  Objects o;
  PtdObject* item = o.Add("item");
  PtdObject* cart = o.Add("cart");
  item->SetParent(cart);
  auto record = std::make_shared<SaveObjectData>("item");
  record->AddPair(KVData("parent", ""));
  item->OnLoad(record);
  // The link to cart is dropped while the node stays under the root, and the object adopts the
  // loaded record itself, not a copy.
  EXPECT_EQ(item->Parent, nullptr);
  EXPECT_EQ(item->GetNode()->Parent(), &o.root);
  EXPECT_EQ(item->ObjectData, record);
}
