/*
 * Builds a small live scene and checks what CloneTree makes of one branch of it. The fixture fills
 * Bag with nodes, components and a Holder whose fields point into the branch, out of it and
 * nowhere. The tests clone Bag through the registry of test types, then compare the copy with the
 * source field by field, put it into the world, or make the cloning fail. The copy starts as a
 * tree owned by the caller and outside the world, so its scripts stay asleep until it is added
 * under a node of the world.
 */
#include "platform/clone.h"

#include <gtest/gtest.h>

#include "platform/scene_test_types.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace SceneTest {
namespace {

class CloneTreeTest : public ::testing::Test {
 protected:
  // The nodes and components come first because the Holder's fields, set last, take their
  // addresses. Everything the tests compare is set here, so a changed value must change in the
  // expectations too.
  void SetUp() override {
    RegisterTestTypes(registry);
    canvas = world.CreateRoot("Canvas");
    outside = canvas->CreateChild("Outside");
    outsideImage = outside->AddComponent<Image>();
    outsideText = outside->AddComponent<Text>();

    bag = canvas->CreateChild("Bag");
    holder = bag->AddComponent<Holder>();
    stamp = bag->CreateChild("Stamp");
    firstImage = stamp->AddComponent<Image>();
    secondImage = stamp->AddComponent<Image>();
    probe = stamp->AddComponent<Probe>();
    label = bag->CreateChild("Label");
    text = label->AddComponent<Text>();

    stamp->SetActive(false);
    firstImage->SetEnabled(false);
    secondImage->SetColor({1.f, 0.5f, 0.25f, 0.75f});
    secondImage->SetSprite(&sprite);
    text->SetText("1.99");
    // Offset, size and scale each have an x unlike their y, so a copy that swaps the axes is
    // caught.
    label->Rect().SetAnchors({0.f, 0.f}, {1.f, 0.5f});
    label->Rect().SetPivot({0.f, 1.f});
    label->Rect().SetAnchoredPosition({12.f, -3.f});
    label->Rect().SetSizeDelta({-20.f, 40.f});
    label->Rect().SetLocalScale({2.f, 0.5f, 1.f});
    label->Rect().SetLocalRotation(30.f);

    holder->m_flag = true;
    holder->m_count = -7;
    holder->m_speed = 2.5f;
    holder->m_id = "fruit";
    holder->m_mode = Mode::Fly;
    holder->m_offset = {3.f, 4.f};
    holder->m_tint = {0.1f, 0.2f, 0.3f, 0.4f};
    holder->m_node = stamp;
    holder->m_rect = &label->Rect();
    // The second of two images on one node: a copy that looks its target up by type alone would
    // land on the first and fail.
    holder->m_image = secondImage;
    holder->m_probe = probe;
    holder->m_script = probe;
    // One reference inside the branch, one outside and one null, so a single list covers the three
    // ways a reference can be treated.
    holder->m_labels = {text, outsideText, nullptr};
    holder->m_numbers = {1, 2, 3};
    holder->m_step = {0.5f, "in", firstImage};
    holder->m_steps = {{1.f, "out", outsideImage}};
    holder->m_shared = std::make_shared<Step>(Step{2.f, "shared", secondImage});
    holder->m_sprite = &sprite;
  }

  TypeRegistry registry;
  World world;
  Sprite sprite{"apple", {64.f, 64.f}, "emoji:apple", nullptr};
  Node* canvas = nullptr;
  Node* outside = nullptr;
  Image* outsideImage = nullptr;
  Text* outsideText = nullptr;
  Node* bag = nullptr;
  Holder* holder = nullptr;
  Node* stamp = nullptr;
  Image* firstImage = nullptr;
  Image* secondImage = nullptr;
  Probe* probe = nullptr;
  Node* label = nullptr;
  Text* text = nullptr;
};

TEST_F(CloneTreeTest, CopiesTheSubtreeAndPointsInnerReferencesAtTheCopies) {
  std::string error;
  auto copy = CloneTree(*bag, registry, &error);
  ASSERT_TRUE(copy) << error;

  ASSERT_EQ(copy->ChildCount(), 2u);
  Node* copyStamp = copy->Child(0);
  Node* copyLabel = copy->Child(1);
  EXPECT_EQ(copy->Name(), "Bag");
  EXPECT_EQ(copyStamp->Name(), "Stamp");
  EXPECT_FALSE(copyStamp->ActiveSelf());
  // Although Bag is in the world, its copy belongs to none until someone adds it to a tree.
  EXPECT_EQ(copy->GetWorld(), nullptr);

  const LayoutRect& r = copyLabel->Rect();
  EXPECT_EQ(r.AnchorMin(), Vec2(0.f, 0.f));
  EXPECT_EQ(r.AnchorMax(), Vec2(1.f, 0.5f));
  EXPECT_EQ(r.Pivot(), Vec2(0.f, 1.f));
  EXPECT_EQ(r.AnchoredPosition(), Vec2(12.f, -3.f));
  EXPECT_EQ(r.SizeDelta(), Vec2(-20.f, 40.f));
  EXPECT_EQ(r.LocalScale(), Vec3(2.f, 0.5f, 1.f));
  EXPECT_EQ(r.LocalRotation(), 30.f);

  const auto images = copyStamp->GetComponents<Image>();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FALSE(images[0]->Enabled());
  EXPECT_TRUE(images[1]->Enabled());
  EXPECT_EQ(images[1]->GetColor(), Color(1.f, 0.5f, 0.25f, 0.75f));
  EXPECT_EQ(images[1]->GetSprite(), &sprite);
  EXPECT_EQ(copyLabel->GetComponent<Text>()->GetText(), "1.99");

  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, holder);
  EXPECT_TRUE(h->m_flag);
  EXPECT_EQ(h->m_count, -7);
  EXPECT_EQ(h->m_speed, 2.5f);
  EXPECT_EQ(h->m_id, "fruit");
  EXPECT_EQ(h->m_mode, Mode::Fly);
  EXPECT_EQ(h->m_offset, Vec2(3.f, 4.f));
  EXPECT_EQ(h->m_tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(h->m_numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h->m_sprite, &sprite);

  // Inside the subtree: the copies, down to which of two images of one node.
  EXPECT_EQ(h->m_node, copyStamp);
  EXPECT_EQ(h->m_rect, &copyLabel->Rect());
  EXPECT_EQ(h->m_image, images[1]);
  EXPECT_EQ(h->m_probe, copyStamp->GetComponent<Probe>());
  EXPECT_EQ(h->m_script, copyStamp->GetComponent<Probe>());
  EXPECT_EQ(h->m_step.m_target, images[0]);
  ASSERT_NE(h->m_shared, nullptr);
  // The shared Step is duplicated, not shared between source and copy. Its target could not point
  // at the copied image otherwise without changing the source as well.
  EXPECT_NE(h->m_shared, holder->m_shared);
  EXPECT_EQ(h->m_shared->m_name, "shared");
  EXPECT_EQ(h->m_shared->m_target, images[1]);
  // Outside it: where they pointed before.
  ASSERT_EQ(h->m_labels.size(), 3u);
  EXPECT_EQ(h->m_labels[0], copyLabel->GetComponent<Text>());
  EXPECT_EQ(h->m_labels[1], outsideText);
  EXPECT_EQ(h->m_labels[2], nullptr);
  ASSERT_EQ(h->m_steps.size(), 1u);
  EXPECT_EQ(h->m_steps[0].m_target, outsideImage);
  EXPECT_EQ(h->m_steps[0].m_name, "out");
  // The source is untouched.
  EXPECT_EQ(holder->m_node, stamp);
  EXPECT_EQ(holder->m_image, secondImage);
}

TEST_F(CloneTreeTest, ScriptsOfTheCopyAwakeOnlyOnceItIsShownInAWorld) {
  // The stamp has to be active before cloning, because the copy takes over the active state and an
  // inactive copy would not awake when placed.
  stamp->SetActive(true);
  EXPECT_EQ(probe->awakes, 1);
  auto copy = CloneTree(*bag, registry, nullptr);
  ASSERT_TRUE(copy);
  auto* copyProbe = copy->Child(0)->GetComponent<Probe>();
  // The source's counter stands at 1 here, so a zero also shows that the count was not carried
  // over.
  EXPECT_EQ(copyProbe->awakes, 0);
  EXPECT_FALSE(copyProbe->HasAwoken());

  // Adding the copy hands over its ownership and awakes the script within the call. Start comes
  // later, with the frame below. The copyProbe pointer stays good because the nodes themselves do
  // not move.
  Node* placed = canvas->AddChild(std::move(copy));
  EXPECT_EQ(copyProbe->awakes, 1);
  world.Frame(1.f / 60.f);
  EXPECT_EQ(copyProbe->starts, 1);
  EXPECT_EQ(placed->GetWorld(), &world);
  EXPECT_EQ(probe->awakes, 1);
}

TEST_F(CloneTreeTest, AComponentOfAnUnregisteredTypeFailsTheCopy) {
  struct Unlisted : Component {};
  // The type sits on a child, not on the cloned node, so the failure has to come up from deeper in
  // the tree and the result is null, not a copy with that component left out.
  label->AddComponent<Unlisted>();
  std::string error;
  EXPECT_EQ(CloneTree(*bag, registry, &error), nullptr);
  // The path in the message runs from the top of the scene, not from the node being cloned.
  EXPECT_NE(error.find("Canvas/Bag/Label"), std::string::npos) << error;
  EXPECT_NE(error.find("Unlisted"), std::string::npos) << error;
  EXPECT_NE(error.find("not registered"), std::string::npos) << error;
}

}  // namespace
}  // namespace SceneTest
