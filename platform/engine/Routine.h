// Routines: C++20 coroutines that a component runs over several frames, waiting between steps.
//
//   Routine RoomController::Countdown(float seconds) {
//       co_await WaitForSeconds(seconds);
//       SpawnPlayer();
//   }
//   StartRoutine("Countdown", Countdown(5));
//
// A routine runs up to its first wait at once; the scheduler resumes it when the wait is over.
// Awaiting another Routine runs it to its end before the caller goes on.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"

namespace sf {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;
    bool conditionValue = true;  // resume when condition() == conditionValue
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        coro::coroutine_handle<promise_type> child;  // set while awaiting a nested routine

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from inside another one runs the inner routine to its end first.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time (never less than one frame).
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
    return {WaitState{WaitKind::Seconds, seconds, {}, true}};
}
// Waits `seconds` of real time, ignoring the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {WaitState{WaitKind::RealSeconds, seconds, {}, true}};
}
inline detail::WaitAwaiter NextFrame() {
    return {WaitState{WaitKind::NextFrame, 0, {}, true}};
}
// Resumes after this frame's render, before the next frame begins.
inline detail::WaitAwaiter WaitForEndOfFrame() {
    return {WaitState{WaitKind::EndOfFrame, 0, {}, true}};
}
// Resumes in the first later frame in which the condition holds (always at least one frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitState{WaitKind::Until, 0, std::move(condition), true}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitState{WaitKind::Until, 0, std::move(condition), false}};
}

}  // namespace sf
