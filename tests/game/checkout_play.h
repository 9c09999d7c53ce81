#pragma once
// The shipped checkouts played as a child plays them, for the tests that pass through them:
// the cashier's two phases, the scanner's heap, and the payment pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/checkout_scene.h"
#include "game/feedback.h"
#include "game/register.h"
#include "platform/ui_components.h"

namespace CheckoutTest {

inline const Platform::Sprite* Picture(Platform::Node* node) {
  return node->Find("Content")->GetComponent<Platform::Image>()->GetSprite();
}

// At a child's pace: each key heard before the next.
inline void TapDigits(GameScenes& game, const std::string& keys, const std::string& digits) {
  for (char d : digits) {
    game.Tap(game.At(keys + d));
    game.Seconds(0.3f);
  }
}

// Types the amount on the pad, pays (the right amount is heard as correct), and waits for the
// thanks to end.
inline void Pay(GameScenes& game, const std::string& pad, const std::string& digits) {
  namespace C = Quillfern::Supermarket;
  EXPECT_TRUE(game.Find(pad)->ActiveSelf());
  TapDigits(game, pad + "/P", digits);
  const std::size_t correct = game.Plays(C::Constants::SfxSubmitButtonCorrect);
  game.Tap(game.At(pad + "/Submit"));
  auto* payment = game.Find(pad)->GetComponent<C::QGRPayment>();
  ASSERT_NE(payment, nullptr);
  EXPECT_EQ(game.Plays(C::Constants::SfxSubmitButtonCorrect), correct + 1)
      << "due " << payment->TotalDigits() << ", typed " << payment->Typed();
  // Paid: stars burst over the checkout while the thanks are said.
  game.Seconds(0.5f);
  const auto celebrations = game.world.World().FindAll<C::QGRCelebration>(false);
  ASSERT_EQ(celebrations.size(), 1u);
  EXPECT_TRUE(celebrations.front()->IsPlaying());
  game.Seconds(4.f);
}

// The cashier scene from its first bag to the payment pad: each bag is weighed, its own
// picture picked among the price tags and stamped; then each tagged bag is rung up with the
// digits `price` gives for it and dropped into the plastic bag.
inline void PlayCashier(GameScenes& game,
                        const std::function<std::string(Platform::Node* tagged)>& price) {
  namespace C = Quillfern::Supermarket;
  const std::string c = "Canvas/Main/Cashier/";
  const std::size_t bags = game.Find(c + "Bags")->ChildCount();
  ASSERT_GE(bags, 1u);
  ASSERT_EQ(game.Find(c + "Tagged")->ChildCount(), bags);
  const std::size_t tagsPlaced = game.Plays(C::Constants::SfxPlaceTag);
  for (std::size_t i = 0; i < bags; ++i) {
    SCOPED_TRACE("bag " + std::to_string(i));
    Platform::Node* bag = game.Find(c + "Bags")->Child(i);
    game.Seconds(1.6f);  // along the conveyor
    game.Drag(bag->Rect().WorldPosition(), game.At(c + "Scale"));
    game.Seconds(0.4f);
    int right = -1;
    for (int k = 0; k < 3; ++k) {
      Platform::Node* choice = game.Find(c + "Choice" + std::to_string(k));
      if (choice->ActiveSelf() && Picture(choice) == Picture(bag)) right = k;
    }
    ASSERT_NE(right, -1);
    game.Tap(game.At(c + "Choice" + std::to_string(right)));
    ASSERT_TRUE(game.Find(c + "Stamp")->ActiveSelf());
    game.Drag(game.At(c + "Stamp"), bag->Rect().WorldPosition());
    EXPECT_TRUE(bag->Find("Tag")->ActiveSelf());
    game.Seconds(1.1f);  // off the scale
  }
  EXPECT_EQ(game.Plays(C::Constants::SfxPlaceTag), tagsPlaced + bags);

  const std::size_t inserted = game.Plays(C::Constants::SfxBagInsert);
  for (std::size_t i = 0; i < bags; ++i) {
    SCOPED_TRACE("tagged " + std::to_string(i));
    Platform::Node* tagged = game.Find(c + "Tagged")->Child(i);
    game.Seconds(1.6f);
    game.Drag(tagged->Rect().WorldPosition(), game.At(c + "RegisterArea"));
    game.Seconds(0.4f);
    // The register comes closer for the typing.
    EXPECT_NEAR(game.Find(c + "Register")->Rect().LocalScale().x, 1.12f, 1e-3f);
    const std::string digits = price(tagged);
    TapDigits(game, c + "Register/K", digits);
    game.Tap(game.At(c + "Register/Total"));
    // The tag shows what was rung up, in dollars.
    const int cents = std::stoi(digits);
    const std::string shown = "$" + std::to_string(cents / 100) + "." +
                              (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    EXPECT_EQ(tagged->Find("Price")->GetComponent<Platform::Text>()->GetText(), shown);
    game.Drag(tagged->Rect().WorldPosition(), game.At(c + "Plastic"));
    game.Seconds(0.6f);
  }
  EXPECT_EQ(game.Plays(C::Constants::SfxBagInsert), inserted + bags);
  EXPECT_TRUE(game.Find(c + "Pad")->ActiveSelf());
}

// Every grocery of the scanner's heap onto the glass, the top one first, then the scan.
inline void ScanHeap(GameScenes& game) {
  const std::string s = "Canvas/Main/Scanner/";
  Platform::Node* heap = game.Find(s + "Heap");
  for (std::size_t i = heap->ChildCount(); i-- > 0;) {
    Platform::Node* item = heap->Child(i);
    // Big enough on screen for a small hand.
    EXPECT_GE(std::max(item->Rect().Width(), item->Rect().Height()) * heap->Rect().LocalScale().x,
              80.f);
    game.Drag(item->Rect().WorldPosition(), game.At(s + "Glass"));
  }
  game.Seconds(3.6f);
}

}  // namespace CheckoutTest
