#pragma once
// Stepped routines: C++20 coroutines that the world resumes once per frame.
//   Routine Blink(Image* img) { for (;;) { img->SetEnabled(!img->Enabled()); co_await NextFrame{};
//   } }
// A routine runs at once up to its first wait; it ends when its owner node is destroyed or
// deactivated.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Platform {

enum class RoutineWait { NextFrame, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::NextFrame;
    std::function<bool()> until;  // when set, the routine sleeps until it holds

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }
  // Resumes when the routine waits for `moment` and its condition holds. False once it ended.
  bool Step(RoutineWait moment) {
    if (Done()) return false;
    promise_type& p = handle_.promise();
    if (p.wait != moment) return true;
    if (p.until && !p.until()) return true;
    p.until = nullptr;
    handle_.resume();
    return !handle_.done();
  }
  // Runs up to the first wait.
  bool Begin() {
    if (Done()) return false;
    handle_.resume();
    return !handle_.done();
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::NextFrame;
  }
  void await_resume() const noexcept {}
};

// Waits until the current frame has been completely drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// Sleeps, checking once per frame, until `condition` holds. Awaitables of slow work (a
// download) build on it.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait::NextFrame;
    h.promise().until = condition;
  }
  void await_resume() const noexcept {}
};

}  // namespace Platform
