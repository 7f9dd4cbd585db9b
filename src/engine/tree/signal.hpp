#pragma once
// Notifications: an element announces something (pressed, ended, pose_done) and any number of
// listeners react. The emitter owns its connections, so they end when it does.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// Shared flag set when a waited-for notification fires or its emitter goes away; lets a waiting
/// task learn either without holding a pointer into the emitter.
struct SignalWait {
    bool fired = false;
    bool lost = false;
};

template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& w : waits_)
            if (auto s = w.lock()) s->lost = true;
    }

    /// Adds a listener; returns an id for `disconnect`. Listeners run in the order they connected.
    uint32_t connect(std::function<void(Args...)> fn) {
        slots_.push_back({++next_id_, std::move(fn), {}, false});
        return next_id_;
    }

    /// Adds a listener that only runs while `guard` still exists (any object held by a shared_ptr).
    template <class G>
    uint32_t connect(const std::shared_ptr<G>& guard, std::function<void(Args...)> fn) {
        slots_.push_back({++next_id_, std::move(fn), std::weak_ptr<const void>(guard), true});
        return next_id_;
    }

    /// Removes the listener with that id; unknown ids are ignored.
    void disconnect(uint32_t id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn = nullptr;
    }

    void disconnect_all() {
        for (auto& s : slots_) s.fn = nullptr;
    }

    /// Calls every listener. A listener may connect or disconnect others while this runs:
    /// listeners added during the call wait for the next one.
    void emit(Args... args) {
        const size_t n = slots_.size();
        ++emitting_;
        for (size_t i = 0; i < n; ++i) {
            if (!slots_[i].fn) continue;
            if (slots_[i].guarded && slots_[i].guard.expired()) {
                slots_[i].fn = nullptr;
                continue;
            }
            auto fn = slots_[i].fn;  // the listener may disconnect itself
            fn(args...);
        }
        --emitting_;
        for (auto& w : waits_)
            if (auto s = w.lock()) s->fired = true;
        waits_.clear();
        if (emitting_ == 0) _compact();
    }

    /// Registers a one-shot wait (used by tasks); the state is marked fired on the next emit, or
    /// lost when this signal is destroyed first.
    void add_wait(const std::shared_ptr<SignalWait>& w) { waits_.push_back(w); }

    size_t listener_count() const {
        size_t n = 0;
        for (auto& s : slots_)
            if (s.fn) ++n;
        return n;
    }

private:
    struct Slot {
        uint32_t id;
        std::function<void(Args...)> fn;
        std::weak_ptr<const void> guard;
        bool guarded;
    };

    void _compact() {
        size_t k = 0;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].fn) {
                if (k != i) slots_[k] = std::move(slots_[i]);
                ++k;
            }
        slots_.resize(k);
    }

    std::vector<Slot> slots_;
    std::vector<std::weak_ptr<SignalWait>> waits_;
    uint32_t next_id_ = 0;
    int emitting_ = 0;
};
