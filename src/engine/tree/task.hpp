#pragma once
// Sequences that wait (an opening, a turn played back, a banner) written as C++20 coroutines:
//     Task Screen::_intro() { co_await wait(0.22); co_await tween; co_await next_frame(); }
// A task belongs to a node (Node::start). The owner resumes it once per frame when what it waits
// for has happened; destroying the owner destroys the suspended coroutine without resuming it.

#include "tree/signal.hpp"
#include "tree/tween.hpp"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

class Task {
public:
    enum class Wait { NONE, GAME_TIME, REAL_TIME, FRAME, SIGNAL };

    /// The frame number of a tree on no stage: each poll there counts as a new frame.
    static constexpr uint64_t OFF_STAGE = 0;

    struct promise_type {
        Wait wait = Wait::NONE;
        double remaining = 0;
        uint64_t now = OFF_STAGE;          // the stage's frame of the latest start or poll
        uint64_t since_frame = OFF_STAGE;  // the frame in which the wait began
        std::shared_ptr<SignalWait> signal;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})), end_(std::exchange(o.end_, nullptr)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            _destroy();
            h_ = std::exchange(o.h_, {});
            end_ = std::exchange(o.end_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { _destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    enum class Poll { WAITING, DONE, CANCELLED };

    /// Runs the task up to its next wait if what it waits for has happened; `frame` is the owner's
    /// stage frame (OFF_STAGE without one), game_dt and real_dt are this frame's times. CANCELLED
    /// means it waited on something that vanished (a tween whose element was freed, a
    /// notification whose emitter is gone): the owner destroys it.
    Poll poll(uint64_t frame, double game_dt, double real_dt);

    /// Runs the task until its first wait (Node::start calls this) in the stage frame `frame`.
    void begin(uint64_t frame);

    /// Shared end state: fired when the task finishes, lost when it is destroyed first.
    const std::shared_ptr<SignalWait>& end_state() const { return end_; }

private:
    void _destroy() {
        if (h_) h_.destroy();
        h_ = {};
        if (end_ && !end_->fired) end_->lost = true;
    }
    void _mark_done() {
        if (end_) end_->fired = true;
    }

    Handle h_;
    std::shared_ptr<SignalWait> end_ = std::make_shared<SignalWait>();
};

/// A handle on a started task, to wait for its end: `co_await node->start(banner());`. A task
/// destroyed before its end (its owner was freed) cancels whoever waits on it.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(std::shared_ptr<SignalWait> end) : end_(std::move(end)) {}
    bool done() const { return end_ && end_->fired; }
    bool cancelled() const { return end_ && end_->lost; }
    const std::shared_ptr<SignalWait>& end_state() const { return end_; }

private:
    std::shared_ptr<SignalWait> end_;
};

/// Waits t seconds of game time (slowed by the time scale); t <= 0 does not wait.
struct WaitTime {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Task::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = real ? Task::Wait::REAL_TIME : Task::Wait::GAME_TIME;
        p.remaining = seconds;
        p.since_frame = p.now;
    }
    void await_resume() const noexcept {}
};

inline WaitTime wait(double seconds) { return {seconds, false}; }
/// Waits t seconds of real time, unaffected by the time scale.
inline WaitTime wait_real(double seconds) { return {seconds, true}; }

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = Task::Wait::FRAME;
        h.promise().since_frame = h.promise().now;
    }
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

/// Waits for one emission of a notification; a notification that dies first cancels the task.
struct SignalAwait {
    std::shared_ptr<SignalWait> state;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = Task::Wait::SIGNAL;
        h.promise().signal = state;
    }
    void await_resume() const noexcept {}
};

template <class... Args>
SignalAwait operator co_await(Signal<Args...>& s) {
    auto st = std::make_shared<SignalWait>();
    s.add_wait(st);
    return {st, false};
}

/// Waits until the task ends; a task destroyed first cancels the waiter too.
inline SignalAwait operator co_await(const TaskRef& t) {
    if (!t.end_state()) return {std::make_shared<SignalWait>(), true};
    return {t.end_state(), t.done()};
}

/// Waits until the tween stops (finishes or is killed); a tween destroyed before that, because
/// its element was freed, cancels the task.
inline SignalAwait operator co_await(Tween& t) {
    auto st = std::make_shared<SignalWait>();
    if (!t.is_running()) return {st, true};
    t.ended.add_wait(st);
    return {st, false};
}
