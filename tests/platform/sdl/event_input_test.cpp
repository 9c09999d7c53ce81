/*
 * Feeds hand-made SDL events to an EventTranslator and checks what a component in a World hears of
 * them. Handle turns each event into input, World::Frame delivers that input to the node under the
 * pointer, and the Recorder there keeps it in order. No SDL window is opened, so the sizes a
 * window would report are set by hand. Quit, suspension and the fullscreen key don't pass through
 * the world; they are read from the translator itself.
 */
#include "platform/sdl/event_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform::Sdl {
namespace {

struct Heard {
  PointerEventKind kind;
  int pointer;
  Vec2 position;
};

class Recorder : public Component, public PointerReceiver {
 public:
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override {
    heard.push_back({kind, data.pointerId, data.position});
  }
  std::vector<Heard> heard;
};

// `which` tells a real mouse from one SDL makes up out of touches; the default 0 stands for a real
// one.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in points as for the
// mouse. The default touch id is an ordinary device, unlike SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// A window of 100 × 50 points on a screen of double density: 200 × 100 drawable pixels, all of
// it one touchable surface.
class Translation : public ::testing::Test {
 protected:
  // The canvas reference equals the screen in pixels, and the pad's anchors stretch it over the
  // whole canvas. Its image has an alpha of 0 and still takes presses.
  void SetUp() override {
    events.SetMetrics({100.f, 50.f}, {200.f, 100.f});
    world.SetScreenSize({200.f, 100.f});
    Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({200.f, 100.f});
    world.LayoutCanvases();
    Node* pad = canvas->CreateChild("Pad");
    pad->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    pad->Rect().SetSizeDelta({0.f, 0.f});
    pad->AddComponent<Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
    recorder = pad->AddComponent<Recorder>();
  }

  // All events of one call fall into the same frame. Use separate calls where a test needs a frame
  // between them.
  void Feed(std::initializer_list<SDL_Event> list) {
    for (const SDL_Event& e : list) events.Handle(e, world.GetInput());
    world.Frame(1.f / 60.f);
  }

  // Covers everything heard since the test began, so later expectations repeat the earlier events.
  std::vector<PointerEventKind> Kinds() const {
    std::vector<PointerEventKind> out;
    for (const auto& h : recorder->heard) out.push_back(h.kind);
    return out;
  }

  EventTranslator events;
  World world;
  Recorder* recorder = nullptr;
};

using K = PointerEventKind;

TEST_F(Translation, MousePointsBecomeDrawablePixelsWithYUp) {
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  ASSERT_EQ(1u, recorder->heard.size());
  EXPECT_EQ(K::PointerDown, recorder->heard[0].kind);
  EXPECT_EQ(EventTranslator::kMousePointer, recorder->heard[0].pointer);
  // The middle of the point is taken: (10 + 0.5) × 2 = 21 pixels across, and 100 - 21 = 79 up from
  // the bottom edge.
  EXPECT_FLOAT_EQ(21.f, recorder->heard[0].position.x);
  EXPECT_FLOAT_EQ(79.f, recorder->heard[0].position.y);
}

TEST_F(Translation, TheDragThresholdGrowsWithThePixelDensity) {
  EXPECT_FLOAT_EQ(2.f, events.PixelRatio());
  EXPECT_FLOAT_EQ(20.f, events.DragThreshold());
  // 8 points are 16 pixels: still a press; 12 points are 24 pixels: a drag.
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 40, 25), MouseMotion(48, 25)});
  EXPECT_EQ((std::vector{K::PointerDown}), Kinds());
  Feed({MouseMotion(52, 25), MouseButton(SDL_MOUSEBUTTONUP, 52, 25)});
  // Passing the threshold yields BeginDrag and Drag together. The release is still over the pad,
  // so a Click comes as well, before EndDrag.
  EXPECT_EQ(
      (std::vector{K::PointerDown, K::BeginDrag, K::Drag, K::PointerUp, K::Click, K::EndDrag}),
      Kinds());
}

TEST_F(Translation, EventsSdlMadeFromTheOtherDeviceAreNotPointers) {
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID),
        MouseMotion(20, 10, SDL_TOUCH_MOUSEID),
        MouseButton(SDL_MOUSEBUTTONUP, 20, 10, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
  EXPECT_TRUE(recorder->heard.empty());
  // Nor do other buttons or motion without a press.
  Feed({MouseMotion(30, 30), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0)});
  ASSERT_EQ(1u, recorder->heard.size());
  SDL_Event right = MouseButton(SDL_MOUSEBUTTONUP, 10, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  // The left button is still down here; letting go of the right one must not end its press.
  Feed({right});
  EXPECT_EQ(1u, recorder->heard.size());
}

TEST_F(Translation, EachFingerIsItsOwnPointerAndARestingFingerBlocksNothing) {
  // SDL's finger ids may be any number; pointers get the lowest free one, so 501 becomes 0 and 777
  // becomes 1. Fractions scale directly, without the mouse's half point: 0.25 × 200 = 50.
  Feed({Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f)});
  Feed({Finger(SDL_FINGERDOWN, 777, 0.75f, 0.5f)});
  Feed({Finger(SDL_FINGERUP, 501, 0.25f, 0.5f)});
  ASSERT_EQ(4u, recorder->heard.size());
  EXPECT_EQ(0, recorder->heard[0].pointer);
  EXPECT_FLOAT_EQ(50.f, recorder->heard[0].position.x);
  EXPECT_FLOAT_EQ(50.f, recorder->heard[0].position.y);
  EXPECT_EQ(1, recorder->heard[1].pointer);
  EXPECT_FLOAT_EQ(150.f, recorder->heard[1].position.x);
  EXPECT_EQ((std::vector{K::PointerDown, K::PointerDown, K::PointerUp, K::Click}), Kinds());
  EXPECT_EQ(0, recorder->heard[3].pointer);
  // The freed id goes to the next finger; the resting one keeps its own.
  Feed({Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 777, 0.9f, 0.5f)});
  EXPECT_EQ(0, recorder->heard[4].pointer);
  EXPECT_EQ(K::PointerDown, recorder->heard[4].kind);
  EXPECT_EQ(1, recorder->heard[5].pointer);
  // From 0.75 to 0.9 is 30 pixels, past the threshold of 20.
  EXPECT_EQ(K::BeginDrag, recorder->heard[5].kind);
}

TEST_F(Translation, APressInALetterboxBarReachesNothing) {
  // The picture is the middle 160 × 100 pixels; bars of 20 on either side.
  events.SetPictureArea({20.f, 0.f}, {160.f, 100.f});
  // The world must be given the picture's size, not the window's, or its layout would not match
  // the shifted positions.
  world.SetScreenSize(events.PictureSize());
  // The finger goes down at pixel 0, in the left bar, and stays ignored even after sliding into
  // the picture. The mouse goes down at 95.5 × 2 = 191, beyond the picture's right edge at 20 +
  // 160 = 180, so its release inside does nothing either.
  Feed({Finger(SDL_FINGERDOWN, 1, 0.f, 0.5f), Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f),
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 95, 20),
        MouseButton(SDL_MOUSEBUTTONUP, 50, 20)});
  EXPECT_TRUE(recorder->heard.empty());
  // In the picture, positions count from its own corner.
  Feed({Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)});
  ASSERT_EQ(1u, recorder->heard.size());
  // Pixel 100 of the window less the bar of 20.
  EXPECT_FLOAT_EQ(80.f, recorder->heard[0].position.x);
}

TEST_F(Translation, KeysGoDownOnceAndTheFullscreenKeyIsTheWindows) {
  Feed({KeyDown(SDLK_s), KeyDown(SDLK_F11), KeyDown(SDLK_s, true)});
  EXPECT_TRUE(world.GetInput().KeyWentDown(Key::S));
  EXPECT_TRUE(events.TakeFullscreenToggle());
  // Taking the toggle clears it, so one key press switches once.
  EXPECT_FALSE(events.TakeFullscreenToggle());
  Feed({KeyDown(SDLK_s, true)});  // held: no new press
  EXPECT_FALSE(world.GetInput().KeyWentDown(Key::S));
}

TEST_F(Translation, LosingFocusSuspendsAndReleasingEndsEveryPointer) {
  Feed({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), world.GetInput());
  EXPECT_TRUE(events.Suspended());
  // Losing focus only marks the translator as suspended; ending the pointers takes this separate
  // call. Each one is released where it was, over the pad, and so gives a Click after its
  // PointerUp, the finger first and then the mouse.
  events.ReleaseAll(world.GetInput());
  world.Frame(1.f / 60.f);
  EXPECT_EQ(
      (std::vector{K::PointerDown, K::PointerDown, K::PointerUp, K::Click, K::PointerUp, K::Click}),
      Kinds());
  events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), world.GetInput());
  EXPECT_FALSE(events.Suspended());
  // Minimizing suspends just as losing focus does, and restoring lifts it without a focus event.
  events.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), world.GetInput());
  EXPECT_TRUE(events.Suspended());
  events.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED), world.GetInput());
  EXPECT_FALSE(events.Suspended());
  EXPECT_FALSE(events.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  events.Handle(quit, world.GetInput());
  EXPECT_TRUE(events.QuitRequested());
}

}  // namespace
}  // namespace Platform::Sdl
