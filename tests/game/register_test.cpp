/*
 * Drives the register keypad and the payment pad inside a loaded scene by typing keys, then checks
 * display text, sounds by clip name, node scale and scene changes. PadHost owns both pads: it
 * initialises them, hands them each frame's time and collects the prices the register reports
 * back. Pads() writes that host and its pads as scene JSON, and PadScene registers the host type,
 * writes the scenes and finds nodes by path. Open has to succeed before the accessors are used,
 * because they dereference what the loaded scene holds.
 */
#include "game/register.h"

#include <gtest/gtest.h>

#include "game/checkout_scene.h"
#include "platform/files.h"

namespace {

using CheckoutTest::GameScenes;
using Platform::Vec2;
using namespace Quillfern::Supermarket;

// Owns the two pads the way the cashier does, and notes every price rung up.
class PadHost : public Halvane::Pretend::PtdComponentBase,
                public Halvane::Pretend::IUpdateableComponent,
                public ICashierRegisterOwner {
 public:
  // Passing `this` to the register is what makes a rung-up price arrive in OnBagRegistered. The
  // payment pad gets the whole game system as well as its sound manager.
  void InitComponent(Halvane::Core::ISceneStarter* starter,
                     Halvane::Pretend::IGameController* controller) override {
    PtdComponentBase::InitComponent(starter, controller);
    QGRSystem* system = FindGameSystem(starter, *GetNode());
    m_register->InitCashierRegister(system->SfxManager(), this);
    m_payment->InitPayment(system, system->SfxManager());
  }
  void UpdateComponent(float dt) override {
    m_register->UpdateCashierRegister(dt);
    m_payment->UpdatePayment(dt);
  }
  void OnBagRegistered(const std::string& price) override { prices.push_back(price); }
  // These names must equal the keys in the JSON of Pads(), where each value is the path of the
  // node that carries the pad.
  void Reflect(Platform::FieldVisitor& v) override {
    v("m_register", m_register);
    v("m_payment", m_payment);
  }

  // Not owned: both point at components on child nodes of the host.
  QGRCashierRegister* m_register = nullptr;
  QGRPayment* m_payment = nullptr;
  std::vector<std::string> prices;
};

// The host with the register and the pad of the shared fixture.
std::string Pads() {
  // References in the scene JSON are full paths from the root, so this prefix has to change
  // together with the host's name or its place under Canvas/Main.
  const std::string h = "Canvas/Main/Host/";
  return R"({"name": "Host", "rect": {"sizeDelta": [1920, 1080]}, "components": [{"type": "PtdObject"},
      {"type": "PadHost", "m_register": ")" +
         h + R"(Register", "m_payment": ")" + h + R"(Pad"}],
    "children": [)" +
         CheckoutTest::RegisterJson(h) + ", " + CheckoutTest::PadJson(h) + "]}";
}

struct PadScene : GameScenes {
  // PadHost must be registered before Open, since the scene JSON names it as a component type.
  // "Map" is empty and exists so that a finished payment has a scene to load.
  PadScene() : GameScenes({"Pads", "Map"}) {
    world.Registry().Register<PadHost>("PadHost");
    WriteEmptyScene("Map");
    WriteScene("Pads", "pads", Pads());
  }
  // Null when no host is loaded. Register() and Pad() do not check for that, so call them only
  // after a successful Open.
  PadHost* Host() const {
    auto all = world.World().FindAll<PadHost>(true);
    return all.empty() ? nullptr : all.front();
  }
  QGRCashierRegister& Register() const { return *Host()->m_register; }
  QGRPayment& Pad() const { return *Host()->m_payment; }
  std::string Display() const { return TextOf("Canvas/Main/Host/Register/Display"); }
  std::string PadDisplay() const { return TextOf("Canvas/Main/Host/Pad/Display"); }
  float Scale(const std::string& key) const {
    return Find("Canvas/Main/Host/Register/" + key)->Rect().LocalScale().x;
  }
};

TEST(CashierRegister, TakesUpToThreeDigitsWithoutALeadingZero) {
  struct Case {
    const char* keys;
    const char* display;
    std::size_t clicks;
    bool blinks;
  };
  const Case cases[] = {
      {"0", "", 0, false},        {"5", "$0.05", 1, false},   {"100", "$1.00", 3, true},
      {"1257", "$1.25", 3, true}, {"012", "$0.12", 2, false},
  };
  // A new scene for each row keeps digits and click counts from carrying over. For "1257" the
  // first three digits make 125, shown as $1.25, and the 7 is dropped without a click. For "012"
  // the leading 0 is refused, so two clicks give $0.12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PadScene scene;
    ASSERT_TRUE(scene.Open("Pads"));
    // A register that is not tappable refuses every digit, as the next test shows.
    scene.Register().IsTappable = true;
    scene.TypeRegister(c.keys);
    EXPECT_EQ(scene.Display(), c.display);
    EXPECT_EQ(scene.Plays("cashier_button"), c.clicks);
    scene.Seconds(0.3f);
    EXPECT_EQ(scene.Scale("Total") > 1.1f, c.blinks);
  }
}

TEST(CashierRegister, WithNoBagOnItAKeyAnswersWithASoftNoAndTypesNothing) {
  PadScene scene;
  ASSERT_TRUE(scene.Open("Pads"));
  scene.TypeRegister("5T");
  EXPECT_EQ(scene.Display(), "");
  EXPECT_EQ(scene.Plays("cashier_button"), 0u);
  // One for the 5 and one for the total key, T.
  EXPECT_EQ(scene.Plays("boop"), 2u);
  // The refused key is tilted at once and has to be back at exactly 0 within half a second, so
  // repeated refusals cannot leave it crooked.
  EXPECT_NE(scene.Find("Canvas/Main/Host/Register/K5")->Rect().LocalRotation(), 0.f);
  scene.Seconds(0.5f);
  EXPECT_EQ(scene.Find("Canvas/Main/Host/Register/K5")->Rect().LocalRotation(), 0.f);
}

TEST(CashierRegister, TheTotalKeyRingsUpOneOrTwoDigitsAndBlanksTheDisplay) {
  PadScene scene;
  ASSERT_TRUE(scene.Open("Pads"));
  scene.Register().IsTappable = true;
  scene.TypeRegister("T");  // nothing typed: nothing happens
  EXPECT_TRUE(scene.Host()->prices.empty());
  EXPECT_EQ(scene.Plays("submit_button"), 0u);

  scene.TypeRegister("4T");
  EXPECT_EQ(scene.Host()->prices, std::vector<std::string>{"$0.04"});
  EXPECT_EQ(scene.Register().Total, 4);
  EXPECT_EQ(scene.Display(), "");
  // The register drops the flag itself; the host's callback only stores the price.
  EXPECT_FALSE(scene.Register().IsTappable);
  EXPECT_EQ(scene.Plays("submit_button"), 1u);

  // Not tappable until the next bag: only the tap animation.
  scene.TypeRegister("7");
  scene.world.Frames(3);
  EXPECT_GT(scene.Scale("K7"), 1.f);
  EXPECT_EQ(scene.Display(), "");
  // Still the single click of the 4, so the 7 made none.
  EXPECT_EQ(scene.Plays("cashier_button"), 1u);

  // Three digits make the total key blink; ringing them up stops it.
  scene.Register().IsTappable = true;
  scene.TypeRegister("125");
  scene.Seconds(0.3f);
  EXPECT_GT(scene.Scale("Total"), 1.1f);
  scene.TypeRegister("T");
  scene.Seconds(0.3f);
  EXPECT_FLOAT_EQ(scene.Scale("Total"), 1.f);
  EXPECT_EQ(scene.Host()->prices.back(), "$1.25");
  // The sum runs on across bags, in cents: 4 + 125 = 129.
  EXPECT_EQ(scene.Register().Total, 129);
}

TEST(Payment, ShowsTheAmountDueAndTakesAsManyDigitsAsItHas) {
  struct Case {
    std::int64_t due;
    const char* total;
    const char* keys;
    const char* display;
  };
  const Case cases[] = {
      {1234, "$12.34", "12345", "$12.34"},  // a fifth digit is ignored
      {7, "$00.07", "07", "$00.07"},
      {50, "$00.50", "050", "$00.50"},         // no leading zero: fifty cents is 5, 0
      {14985, "$149.85", "14985", "$149.85"},  // more than $99.99 can still be typed
  };
  // The limit is the digit count of the amount due: 1234 allows four digits, 7 only one. With "07"
  // the 0 is refused, which leaves room for the 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due);
    PadScene scene;
    ASSERT_TRUE(scene.Open("Pads"));
    EXPECT_FALSE(scene.Find("Canvas/Main/Host/Pad")->ActiveSelf());
    // Taken before SetTotal, so that the spoken prompt can be checked to start one second after
    // the amount appears.
    const double shown = scene.Now();
    scene.Pad().SetTotal(c.due);
    EXPECT_TRUE(scene.Find("Canvas/Main/Host/Pad")->ActiveSelf());
    EXPECT_EQ(scene.TextOf("Canvas/Main/Host/Pad/Total"), c.total);
    scene.TypePad(c.keys);
    EXPECT_EQ(scene.PadDisplay(), c.display);
    scene.Seconds(1.f);
    ASSERT_EQ(scene.Starts("cashier_entertotal").size(), 1u);
    EXPECT_NEAR(scene.Starts("cashier_entertotal")[0] - shown, 1.0, 0.05);
  }
}

TEST(Payment, AWrongAmountTurnsRedUntilTheChildTypesAgain) {
  PadScene scene;
  ASSERT_TRUE(scene.Open("Pads"));
  scene.Pad().SetTotal(25);
  scene.TypePad("U");  // undo with nothing typed is silent
  EXPECT_EQ(scene.Plays("undo_button"), 0u);
  scene.TypePad("S");  // so is nothing typed a wrong amount
  EXPECT_EQ(scene.Plays("submit_button_wrong"), 1u);
  scene.TypePad("26S");
  EXPECT_EQ(scene.Plays("submit_button_wrong"), 2u);
  const auto* display = scene.Find("Canvas/Main/Host/Pad/Display")->GetComponent<Platform::Text>();
  EXPECT_EQ(display->GetColor(), (Platform::Color{1.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(display->GetText(), "$00.26");
  // Undo removes only the last digit, so 26 becomes 2, and it also turns the text black again.
  scene.TypePad("U");
  EXPECT_EQ(display->GetColor(), (Platform::Color{0.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(display->GetText(), "$00.02");
  EXPECT_EQ(scene.Plays("undo_button"), 1u);
  // The 2 and the 6; undo and submit have clips of their own.
  EXPECT_EQ(scene.Plays("button"), 2u);
  // A right payment changes scene after about four seconds, so five seconds without a change show
  // that the wrong one was not accepted.
  scene.Seconds(5.f);
  EXPECT_EQ(scene.Scene(), "Pads");
}

TEST(Payment, AfterFiveQuietSecondsTheKeyOfTheNextDigitDueGlows) {
  PadScene scene;
  ASSERT_TRUE(scene.Open("Pads"));
  scene.Pad().SetTotal(1454);
  const auto padKey = [&](int digit) {
    return scene.Find("Canvas/Main/Host/Pad/P" + std::to_string(digit));
  };
  // Checks at 4.8 s and 5.3 s bracket the five-second limit.
  scene.Seconds(4.8f);
  EXPECT_EQ(scene.Pad().GlowingKey(), nullptr);
  scene.Seconds(0.5f);
  ASSERT_NE(scene.Pad().GlowingKey(), nullptr);
  EXPECT_EQ(scene.Pad().GlowingKey()->GetNode(), padKey(1));
  EXPECT_GT(padKey(1)->Rect().LocalScale().x, 1.f);
  // A key pressed: the glow stops, and the quiet time starts again from the next digit.
  scene.TypePad("1");
  EXPECT_EQ(scene.Pad().GlowingKey(), nullptr);
  EXPECT_FLOAT_EQ(padKey(1)->Rect().LocalScale().x, 1.f);
  scene.Seconds(5.2f);
  ASSERT_NE(scene.Pad().GlowingKey(), nullptr);
  EXPECT_EQ(scene.Pad().GlowingKey()->GetNode(), padKey(4));
  // All typed: nothing is left to hint.
  scene.TypePad("454");
  scene.Seconds(5.5f);
  EXPECT_EQ(scene.Pad().GlowingKey(), nullptr);
}

TEST(Payment, TheRightAmountThanksSavesAndGoesToTheMap) {
  PadScene scene;
  ASSERT_TRUE(scene.Open("Pads"));
  scene.Pad().SetTotal(1454);
  scene.TypePad("1454");
  const std::string saved = Platform::Files::Join(scene.world.DataFolder(), "ptddata.txt");
  // Removes any earlier save, so that the file found after submitting must come from this payment.
  Platform::Files::Delete(saved);
  const double paid = scene.Now();
  scene.TypePad("S");
  EXPECT_TRUE(Platform::Files::FileExists(saved));
  scene.Seconds(2.5f);
  for (const auto& [clip, at] : {std::pair{"submit_button", 0.0},
                                 {"swipe", 1.0},
                                 {"swipe_done", 2.0},
                                 {"cashier_thanks", 2.0}}) {
    ASSERT_EQ(scene.Starts(clip).size(), 1u) << clip;
    EXPECT_NEAR(scene.Starts(clip)[0] - paid, at, 0.05) << clip;
  }
  // 3.9 s after submitting the pads are still up; at 4.1 s the map is loaded.
  scene.Seconds(1.4f);
  EXPECT_EQ(scene.Scene(), "Pads");
  scene.Seconds(0.2f);
  EXPECT_EQ(scene.Scene(), "Map");
}

}  // namespace
