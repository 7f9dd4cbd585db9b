#pragma once
// Tweened animation: a tween is a list of steps run one after another; the tweeners of one step
// run in parallel, and time left over when a step ends carries into the next. A tween belongs to
// a node (Node::create_tween) and dies with it.

#include "draw/draw_types.hpp"
#include "tree/signal.hpp"

#include <functional>
#include <memory>
#include <vector>

enum class Trans { LINEAR, SINE, QUAD, CUBIC, EXPO, BACK };
enum class Ease { IN, OUT, IN_OUT };

/// The eased fraction for t in [0, 1]: exactly 0 at t <= 0 and exactly 1 at t >= 1.
double ease_value(Trans trans, Ease ease, double t);

/// Straight-line blend used by property tweeners; types with + - and * double work as they are,
/// others add an overload of this name.
template <class T>
T tween_lerp(const T& a, const T& b, double k) {
    return static_cast<T>(a + (b - a) * k);
}

/// One animated thing inside a step: a property, a pause or a call.
class Tweener {
public:
    virtual ~Tweener() = default;

    /// Waits this long (seconds, from the start of its step) before it starts.
    Tweener& set_delay(double d) {
        delay_ = d < 0 ? 0 : d;
        return *this;
    }
    Tweener& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tweener& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }

    double delay() const { return delay_; }
    double duration() const { return duration_; }
    double total() const { return delay_ + duration_; }

    /// Forgets that it started (a new loop, or a restart).
    void reset() { started_ = false; }

    /// Brings the tweener to `elapsed` seconds since its step began.
    void update(double elapsed);

protected:
    virtual void on_start() {}
    virtual void apply_eased(double eased) { (void)eased; }
    virtual void apply_end() { apply_eased(1.0); }

    double delay_ = 0;
    double duration_ = 0;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    bool started_ = false;
};

/// Drives a value of type T from its present value (read when the tweener starts, after its
/// delay) or from a given value to a target, writing it through a setter.
template <class T>
class PropertyTweener : public Tweener {
public:
    PropertyTweener(std::function<T()> get, std::function<void(const T&)> set, T to, double duration)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {
        duration_ = duration < 0 ? 0 : duration;
    }

    /// Starts from v instead of the value present when the tweener starts.
    PropertyTweener& from(const T& v) {
        from_ = v;
        has_from_ = true;
        return *this;
    }
    /// The target is added to the start value instead of replacing it.
    PropertyTweener& as_relative() {
        relative_ = true;
        return *this;
    }

protected:
    void on_start() override {
        if (has_from_)
            start_ = from_;
        else if (get_)
            start_ = get_();
        end_ = to_;
        if constexpr (requires(T a, T b) { a + b; }) {
            if (relative_) end_ = static_cast<T>(start_ + to_);
        }
    }
    void apply_eased(double k) override {
        if (set_) set_(tween_lerp(start_, end_, k));
    }
    void apply_end() override {
        if (set_) set_(end_);  // exactly the target: a blend at 1 may round away from it
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T to_, from_{}, start_{}, end_{};
    bool has_from_ = false;
    bool relative_ = false;
};

/// Calls a function once when reached.
class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    void on_start() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

/// Calls a function with the eased value running from `from` to `to` (for anything that is not
/// a single property).
class MethodTweener : public Tweener {
public:
    MethodTweener(std::function<void(double)> fn, double from, double to, double duration)
        : fn_(std::move(fn)), from_(from), to_(to) {
        duration_ = duration < 0 ? 0 : duration;
    }

protected:
    void apply_eased(double k) override {
        if (fn_) fn_(from_ + (to_ - from_) * k);
    }
    void apply_end() override {
        if (fn_) fn_(to_);
    }

private:
    std::function<void(double)> fn_;
    double from_, to_;
};

/// Does nothing for a while; a step of its own by default, so it delays what follows.
class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double d) { duration_ = d < 0 ? 0 : d; }
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// Animates a value through a getter and a setter; see PropertyTweener.
    template <class T>
    PropertyTweener<T>& prop(std::function<T()> get, std::function<void(const T&)> set, T to, double duration) {
        auto t = std::make_unique<PropertyTweener<T>>(std::move(get), std::move(set), to, duration);
        return static_cast<PropertyTweener<T>&>(_append(std::move(t)));
    }
    /// Animates a value from `from` to `to` through a setter alone.
    template <class T>
    PropertyTweener<T>& prop(std::function<void(const T&)> set, T from, T to, double duration) {
        auto& t = prop<T>(std::function<T()>(), std::move(set), to, duration);
        t.from(from);
        return t;
    }
    MethodTweener& method(std::function<void(double)> fn, double from, double to, double duration);
    CallbackTweener& call(std::function<void()> fn);
    IntervalTweener& interval(double seconds);

    /// The next tweener joins the step of the previous one instead of starting a new step.
    Tween& parallel() {
        join_next_ = true;
        return *this;
    }
    /// Every following tweener joins the current step (until chain()).
    Tween& set_parallel(bool on = true) {
        all_parallel_ = on;
        return *this;
    }
    /// The next tweener starts a new step even in parallel mode.
    Tween& chain() {
        new_step_next_ = true;
        return *this;
    }
    /// Plays the whole list n times; 0 means forever. A tween that would loop forever without
    /// taking any time is refused: it plays once and finishes.
    Tween& set_loops(int n = 0) {
        loops_ = n < 0 ? 0 : n;
        return *this;
    }
    /// Default transition and easing of tweeners added after this call.
    Tween& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    /// Runs on real time, unaffected by the global time scale.
    Tween& set_real_time(bool on = true) {
        real_time_ = on;
        return *this;
    }
    bool real_time() const { return real_time_; }
    /// Slow motion nobody waits for (a picture settling) although it ends: the screen may run at
    /// the lower frame rate meanwhile, as with an endless tween.
    Tween& set_ambient(bool on = true) {
        ambient_ = on;
        return *this;
    }

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    /// Stops at once, leaving properties where they are; `finished` is not emitted, `ended` is.
    void kill();

    bool is_paused() const { return paused_; }
    /// True until it finishes or is killed.
    bool is_running() const { return !done_; }
    /// Loops forever (slow ambient motion, such as breathing, rather than a change under way).
    bool endless() const { return loops_ == 0; }
    /// Endless or marked ambient: slow motion rather than a change under way.
    bool ambient() const { return ambient_ || endless(); }
    bool was_refused() const { return refused_; }
    int loops_done() const { return loops_done_; }

    /// Advances by dt seconds (the owner passes game or real time as asked); false once over.
    bool advance(double dt);

    /// Total length of one pass through the steps, in seconds.
    double pass_duration() const;

    Signal<> finished;      ///< after the last loop completes
    Signal<int> loop_done;  ///< after each full pass, with the number of passes so far
    Signal<> ended;         ///< whenever it stops: finished or killed

private:
    Tweener& _append(std::unique_ptr<Tweener> t);
    void _finish();

    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t step_ = 0;
    double step_elapsed_ = 0;
    int loops_ = 1;
    int loops_done_ = 0;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    bool join_next_ = false;
    bool all_parallel_ = false;
    bool new_step_next_ = false;
    bool real_time_ = false;
    bool ambient_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool done_ = false;
    bool refused_ = false;
};

using TweenRef = std::weak_ptr<Tween>;

inline Vec2 tween_lerp(const Vec2& a, const Vec2& b, double k) {
    float f = static_cast<float>(k);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}
inline float tween_lerp(const float& a, const float& b, double k) { return a + (b - a) * static_cast<float>(k); }
inline Rgba tween_lerp(const Rgba& a, const Rgba& b, double k) {
    float f = static_cast<float>(k);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}
