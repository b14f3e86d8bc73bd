#pragma once

#include <coroutine>
#include <utility>
#include "platform/Assert.hpp"

// A script-owned coroutine: `co_await waitSeconds(2.0f)` suspends for scaled seconds,
// `co_await nextFrame()` until the next frame. The engine runs the first step as soon as the
// routine is started and ends it, without resuming, with its owner's object.
class Routine {
 public:
  enum class WaitKind { None, Seconds, Frame };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0.0f;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Game code throws nothing; an escaping exception is a programming error.
    void unhandled_exception() { FT_ASSERT(false, "an exception escaped a routine"); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Hands the coroutine frame to its new owner (the engine's scheduler).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Frame;
  }
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
  return WaitSeconds{seconds};
}
inline NextFrame nextFrame() {
  return NextFrame{};
}
