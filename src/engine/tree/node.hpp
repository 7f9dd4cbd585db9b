#pragma once
// The element tree. A Node owns its children; back-pointers are raw and non-owning. Anything
// that waits (tweens, tasks, timers, listeners) holds a weak handle and gives up quietly when its
// node is gone. Removing a node is deferred (queue_free) so that a node may remove itself, or a
// sibling, from inside a notification.

#include "draw/draw_types.hpp"
#include "platform/input.hpp"
#include "tree/signal.hpp"
#include "tree/task.hpp"
#include "tree/timer.hpp"
#include "tree/tween.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Canvas;
class Stage;
struct LayerCache;
/// How much a node's own work moves what is drawn: the main loop draws at full rate for ACTIVE,
/// at a lower rate for AMBIENT (slow endless motion) and only on change for NONE.
enum class Motion { NONE, AMBIENT, ACTIVE };

class Node;

/// How an element treats the pointer: STOP takes events and hides everything beneath;
/// PASS takes them and lets what lies beneath have them too unless it accepted them;
/// IGNORE is transparent (its children still take the pointer). Plain holders and layout
/// containers ignore it unless told otherwise; widgets that take the pointer choose their own.
enum class MouseFilter { STOP, PASS, IGNORE };

/// The mouse cursor shown over an element.
enum class Cursor { ARROW, HAND, IBEAM };

/// Size flags of an element inside a container (bits). FILL stretches it over the space it is
/// given; EXPAND makes it take a share of the container's spare room; SHRINK_CENTER keeps its
/// minimum size centred in its space; SHRINK_END puts it at the far end.
enum SizeFlag : unsigned {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
    SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND
};

/// Placement of an element that is not inside a container: NONE keeps its own position and
/// size; FULL_RECT covers the parent (inset by `offsets`); CENTER centres it at its own size.
enum class Anchor { NONE, FULL_RECT, CENTER };

/// A weak handle: null once the node has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    explicit Weak(std::shared_ptr<Node*> life) : life_(std::move(life)) {}
    /// The node, or null when it no longer exists.
    T* get() const { return life_ && *life_ ? static_cast<T*>(*life_) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    void reset() { life_.reset(); }
    /// The shared liveness token, usable as a guard for Signal::connect.
    const std::shared_ptr<Node*>& token() const { return life_; }

private:
    std::shared_ptr<Node*> life_;
};

using NodeRef = Weak<Node>;

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- the tree --------------------------------------------------------------------------
    /// Takes ownership of `child` (appended last) and returns it.
    template <class T>
    T* add(std::unique_ptr<T> child) {
        T* raw = child.get();
        _add(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    /// Makes a child in place: parent->make<Label>("text").
    template <class T, class... A>
    T* make(A&&... args) {
        return add(std::make_unique<T>(std::forward<A>(args)...));
    }
    /// Gives up ownership of a direct child at once (null when it is not a child). Prefer
    /// queue_free while the tree is being walked.
    std::unique_ptr<Node> remove_child(Node* child);
    /// Moves a child to position `index` among its siblings (clamped; -1 = last).
    void move_child(Node* child, int index);
    /// Destroys this node (and its subtree) at the end of the frame, when its stage frees what was
    /// queued (free_queued on a tree that is on no stage).
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    /// queue_free on every child.
    void free_children();

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int index_in_parent() const;
    /// The first node of this name in the subtree (this one included), depth first; null if none.
    /// Nodes queued for deletion, and their subtrees, are skipped.
    Node* find(std::string_view name) const;
    template <class T>
    T* find_as(std::string_view name) const {
        return dynamic_cast<T*>(find(name));
    }
    /// Visits this node and every descendant, depth first, parents before children.
    void walk(const std::function<void(Node&)>& fn);
    Node* root();
    /// The stage this node's tree is on, found through its root; null while the tree is on none
    /// (a screen being built, a tree of a test).
    Stage* stage() const;

    Weak<Node> weak() const { return Weak<Node>(life_); }
    template <class T>
    Weak<T> weak_as() const {
        return Weak<T>(life_);
    }

    // ---- properties ------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    Vec2 position() const { return pos_; }
    void set_position(Vec2 p) { pos_ = p; }
    Vec2 size() const { return size_; }
    /// Sets the size; it never goes below the minimum size once layout runs.
    void set_size(Vec2 s);
    Rect rect() const { return {pos_, size_}; }
    void set_rect(const Rect& r) {
        set_position(r.position());
        set_size(r.size());
    }
    /// The smallest size the element asks for, set by hand (content adds its own).
    Vec2 custom_min_size() const { return min_size_; }
    void set_min_size(Vec2 s);
    /// The larger of the hand-set minimum and what the content needs (cached).
    Vec2 minimum_size() const;

    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { rotation_ = r; }
    /// Point (local, unscaled) that scale and rotation turn about.
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 p) { pivot_ = p; }

    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;

    /// Colour multiplier of this element and its whole subtree.
    Rgba modulate() const { return modulate_; }
    void set_modulate(Rgba c) { modulate_ = c; }
    float alpha() const { return modulate_.a; }
    void set_alpha(float a) { modulate_.a = a; }
    /// Colour multiplier of this element only.
    Rgba self_modulate() const { return self_modulate_; }
    /// A colour multiplied into the children only (a disabled button greys what it holds).
    virtual Rgba children_modulate() const { return Rgba::white(); }
    void set_self_modulate(Rgba c) { self_modulate_ = c; }

    /// Drawing order across the whole screen: higher draws later; ties keep tree order. Counts
    /// from the parent's order unless `z_relative` is off.
    int z() const { return z_; }
    void set_z(int z) { z_ = z; }
    bool z_relative() const { return z_relative_; }
    void set_z_relative(bool on) { z_relative_ = on; }

    /// Draws this element and its subtree as one cached layer: into a picture of its own, then every
    /// frame as one image through its transform and colour, drawn again only when what the subtree
    /// draws changes. For elements that move, scale, turn or fade as a whole (an idle figure).
    /// Inside it, z orders only its own elements; the whole layer draws in the place of its topmost
    /// element. A cached element within it is simply part of it. Where the renderer cannot keep
    /// pictures, or while the layer is brighter than white, the subtree is drawn as usual.
    void set_cached(bool on);
    bool cached() const { return cache_ != nullptr; }
    /// The cached layer's picture and counters; null unless cached.
    LayerCache* layer_cache() const { return cache_.get(); }

    /// Clips the drawing (and the pointer) of the children to this element's rectangle.
    bool clip_children() const { return clip_; }
    void set_clip_children(bool on) { clip_ = on; }

    MouseFilter mouse_filter() const { return filter_; }
    void set_mouse_filter(MouseFilter f) { filter_ = f; }
    const std::string& tooltip() const { return tooltip_; }
    void set_tooltip(std::string t) { tooltip_ = std::move(t); }
    Cursor cursor() const { return cursor_; }
    void set_cursor(Cursor c) { cursor_ = c; }

    unsigned size_flags_h() const { return flags_h_; }
    unsigned size_flags_v() const { return flags_v_; }
    void set_size_flags_h(unsigned f);
    void set_size_flags_v(unsigned f);
    /// Share of the spare room among expanding siblings.
    float stretch_ratio() const { return stretch_; }
    void set_stretch_ratio(float r);

    Anchor anchor() const { return anchor_; }
    /// Anchors to the parent; the parent places this element whenever its size changes.
    void set_anchor(Anchor a, float inset_left = 0, float inset_top = 0, float inset_right = 0, float inset_bottom = 0);

    // ---- transforms ------------------------------------------------------------------------
    Xform local_xform() const {
        if (rotation_ == 0.0f)  // the common case, without trigonometry
            return {scale_.x, 0, 0, scale_.y, pos_.x + pivot_.x * (1 - scale_.x), pos_.y + pivot_.y * (1 - scale_.y)};
        return Xform::node(pos_, rotation_, scale_, pivot_);
    }
    /// Transform from this element's space to the screen (design space).
    Xform global_xform() const;
    Vec2 to_local(Vec2 screen) const { return global_xform().inverse().apply(screen); }
    Vec2 to_global(Vec2 local) const { return global_xform().apply(local); }
    /// The rectangle in screen space (bounding box when rotated).
    Rect global_rect() const;

    // ---- time ------------------------------------------------------------------------------
    /// A new tween owned by this node; it runs while the node is in a live tree and is
    /// destroyed with the node. The node drops it once it has ended, so the reference is only
    /// good until then: keep `weak_from_this()` (a TweenRef) to look at it later.
    Tween& create_tween();
    void kill_tweens();
    size_t tween_count() const { return tweens_.size(); }
    /// Starts a task owned by this node: it runs until its first wait right away. The handle
    /// lets another task wait for its end.
    TaskRef start(Task task);
    size_t task_count() const { return tasks_.size(); }
    /// What this node's own tweens and tasks (not its children's) move this frame: a running task
    /// or a finite tween is ACTIVE, an endless tween AMBIENT. Elements that move things by
    /// themselves every frame say so by overriding this.
    virtual Motion motion() const;
    /// Calls fn after `seconds` of game (or real) time, unless this node is gone by then.
    Timer& after(double seconds, std::function<void()> fn, Clock clock = Clock::GAME);
    /// Calls on_process(game dt) every frame while on.
    void set_process(bool on) { processing_ = on; }

    // ---- notifications ---------------------------------------------------------------------
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> resized;

    bool is_hovered() const { return hovered_; }

    // ---- layout plumbing -------------------------------------------------------------------
    /// Asks for this element's children to be placed again before the next drawing.
    void queue_layout();
    /// Tells the tree that this element's minimum size may have changed.
    void update_min_size();
    /// Places children and descendants whose layout is out of date (the main loop calls this
    /// on the roots before drawing). Returns the number of elements that were laid out.
    int run_layout();
    bool layout_pending() const { return layout_dirty_ || child_dirty_; }

    // ---- called by the tree ----------------------------------------------------------------
    /// Advances timers, tweens and tasks and calls on_process, for this node and its subtree.
    void process_tree(double game_dt, double real_dt);
    /// Destroys every node of this subtree whose queue_free was called (this node itself, when
    /// queued, is only marked: its owner holds it). The stage calls it on its trees once a frame.
    void free_queued();

    /// True when a local point belongs to the element (for the pointer).
    virtual bool has_point(Vec2 local) const { return Rect({}, size_).contains(local); }
    /// Keyboard focus is only given to elements that want it.
    virtual bool focusable() const { return false; }
    /// Whether a pointer press on the element gives it the focus (keyboard and pad focus go to
    /// every focusable element).
    virtual bool focus_on_click() const { return focusable(); }

    /// A focus scope holds the focus while it is shown: arrows, Tab and the pad move only among the
    /// focusable elements inside the topmost visible scope, and keys nobody took end there (a
    /// modal panel). Without any, the screen root is the scope.
    bool focus_scope() const { return focus_scope_; }
    /// Where the keys and the pad start when nothing has the focus yet (the screen's main control);
    /// without one they start at the first control.
    bool default_focus() const { return default_focus_; }
    void set_default_focus(bool on) { default_focus_ = on; }
    void set_focus_scope(bool on) { focus_scope_ = on; }
    /// Offered every key press that the focused element did not take while this element is the
    /// active focus scope (or the screen root); true takes it.
    void set_key_handler(std::function<bool(const InputEvent&)> fn) { key_handler_ = std::move(fn); }
    bool handle_key(const InputEvent& ev) { return key_handler_ && key_handler_(ev); }
    /// The text the element shows, if any (found by the harness's text search).
    virtual std::string_view visible_text() const { return {}; }

    void set_hovered(bool h);

protected:
    // ---- hooks, called by the tree and the stage --------------------------------------------
    /// Draws this element alone (children are drawn by the tree in drawing order).
    virtual void on_draw(Canvas& canvas) { (void)canvas; }
    /// The pointer event, in local coordinates; true accepts it.
    virtual bool on_gui_input(const InputEvent& ev) {
        (void)ev;
        return false;
    }
    /// A key or text event while this element has the keyboard focus; true takes it.
    virtual bool on_focused_input(const InputEvent& ev) {
        (void)ev;
        return false;
    }
    /// A key press that no focused element took, offered to the screen root.
    virtual bool on_unhandled_key(const InputEvent& ev) {
        (void)ev;
        return false;
    }
    virtual void on_mouse_enter() {}
    /// Called after the size changed (before `resized` is emitted).
    virtual void on_resized() {}
    virtual void on_mouse_exit() {}
    virtual void on_focus_enter() {}
    virtual void on_focus_exit() {}
    /// The size the content needs, without the hand-set minimum.
    virtual Vec2 on_content_min_size() const { return {}; }
    /// Places the children; the default places anchored children and grows free ones to their
    /// minimum size. Containers override it.
    virtual void on_layout();
    /// Called once per frame with the game time while set_process(true).
    virtual void on_process(double dt) { (void)dt; }
    /// True for containers, whose minimum size depends on their children.
    virtual bool on_min_follows_children() const { return false; }
    /// Places one anchored child in `area` of this element's space.
    void place_anchored(Node& c) const;

private:
    friend class Stage;
    void _add(std::unique_ptr<Node> child);
    void _process_self(double game_dt, double real_dt, uint64_t frame);
    void _process_tree(double game_dt, double real_dt, uint64_t frame);
    /// Marks the ancestors as holding something queued for deletion.
    void _note_queued_below();
    /// Tells this tree's stage that nodes were removed or reordered.
    void _tree_changed() const;

    std::string name_;
    Node* parent_ = nullptr;
    Stage* stage_ = nullptr;  // on the roots a stage holds
    std::vector<std::unique_ptr<Node>> children_;
    std::shared_ptr<Node*> life_;

    Vec2 pos_{}, size_{}, min_size_{}, scale_{1, 1}, pivot_{};
    float rotation_ = 0;
    Rgba modulate_ = Rgba::white(), self_modulate_ = Rgba::white();
    int z_ = 0;
    bool z_relative_ = true;
    bool visible_ = true;
    bool clip_ = false;
    bool queued_free_ = false;
    bool free_below_ = false;  // something in the subtree is queued for deletion
    bool processing_ = false;
    bool hovered_ = false;
    bool focus_scope_ = false;
    bool default_focus_ = false;
    std::function<bool(const InputEvent&)> key_handler_;
    MouseFilter filter_ = MouseFilter::IGNORE;  // a plain holder; widgets choose their own
    Cursor cursor_ = Cursor::ARROW;
    std::string tooltip_;
    unsigned flags_h_ = SIZE_FILL, flags_v_ = SIZE_FILL;
    float stretch_ = 1;
    Anchor anchor_ = Anchor::NONE;
    float inset_[4] = {0, 0, 0, 0};

    mutable Vec2 min_cache_{};
    mutable bool min_dirty_ = true;
    bool layout_dirty_ = true;
    bool child_dirty_ = false;

    std::unique_ptr<LayerCache> cache_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<Task> tasks_;
    std::vector<std::shared_ptr<Timer>> timers_;
};

/// Places `c` inside `r` by its size flags: FILL stretches it over r, otherwise it keeps its
/// minimum size at the start, centre or end; it never gets less than its minimum size.
void fit_child(Node& c, const Rect& r);

/// Tween helpers for the usual properties of an element; they do nothing once it is gone.
namespace tw {
PropertyTweener<Vec2>& position(Tween& t, Node* n, Vec2 to, double dur);
PropertyTweener<Vec2>& scale(Tween& t, Node* n, Vec2 to, double dur);
PropertyTweener<Vec2>& size(Tween& t, Node* n, Vec2 to, double dur);
PropertyTweener<float>& rotation(Tween& t, Node* n, float to, double dur);
PropertyTweener<float>& alpha(Tween& t, Node* n, float to, double dur);
PropertyTweener<Rgba>& modulate(Tween& t, Node* n, Rgba to, double dur);
PropertyTweener<Rgba>& self_modulate(Tween& t, Node* n, Rgba to, double dur);
/// Any property of any element type through its getter and setter:
///   tw::prop(t, bar, &Bar::value, &Bar::set_value, 40.0f, 0.3)
template <class N, class T, class G, class S>
PropertyTweener<T>& prop(Tween& t, N* n, G getter, S setter, T to, double dur) {
    Weak<N> w = n->template weak_as<N>();
    return t.prop<T>([w, getter]() -> T { return w ? T((w.get()->*getter)()) : T{}; },
                     [w, setter](const T& v) {
                         if (N* p = w.get()) (p->*setter)(v);
                     },
                     to, dur);
}
}  // namespace tw
