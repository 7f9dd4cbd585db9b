/*
 * Implements the element tree: ownership of children, deferred deletion, per-frame work, layout
 * and the geometry of a node. Deletion and layout both work by marks: a request sets a flag on the
 * node and a second flag on its ancestors, and free_queued and run_layout later descend only into
 * branches that carry them. Per-frame work goes down from process_tree, each node advancing its
 * own timers, tweens and tasks before its children's. Callbacks may change the tree or destroy the
 * running node, so these walks use indices, and the per-frame ones test a weak handle after each
 * callback. The tail holds helpers that place a child in a rectangle and tween common properties.
 */
#include "tree/node.hpp"

#include "draw/layer_cache.hpp"
#include "tree/screen_stage.hpp"

#include <algorithm>
#include <cmath>

// The shared cell holds the node's address, and every weak handle shares that cell. Copying is
// deleted, so the address stays right until the destructor nulls it.
Node::Node() : life_(std::make_shared<Node*>(this)) {}

Node::Node(std::string name) : Node() { name_ = std::move(name); }

Node::~Node() {
    // Weak handles report the node gone from here on (the derived parts already are). Waiting
    // code must never run again: tasks go first (destroyed, not resumed), then the tweens and
    // timers they may wait on, then the subtree.
    *life_ = nullptr;
    // The explicit order matters: left to the implicit destruction of members, which runs in
    // reverse order of declaration, the timers would go before the tasks that may wait on them.
    tasks_.clear();
    tweens_.clear();
    timers_.clear();
    children_.clear();
}

// ---- the tree --------------------------------------------------------------------------------

void Node::_add(std::unique_ptr<Node> child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
    Node* c = children_.back().get();
    // The child may have been queued, or hold something queued, before it had this parent; its
    // marks ended at its own root then, so they are carried up here or free_queued would never
    // descend to it.
    if (c->queued_free_ || c->free_below_) _note_queued_below();
    if (c->visible_) update_min_size();
    queue_layout();
    // Also links layout marks made inside the child while it was detached: run_layout reaches them
    // only if the ancestors here are marked too.
    c->queue_layout();
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() != child) continue;
        _tree_changed();
        std::unique_ptr<Node> out = std::move(children_[i]);
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        // From here on the removed node is a root of its own, so stage() and root() called on it
        // no longer climb into this tree.
        out->parent_ = nullptr;
        out->hovered_ = false;  // silently: the node is on its way out
        update_min_size();
        queue_layout();
        return out;
    }
    return nullptr;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto owned = std::move(*it);
    children_.erase(it);
    // The index counts positions after the child was taken out: moving A to 2 in A B C D leaves B
    // C D, then gives B C A D. Any negative index means last, and one too large is clamped to the
    // end.
    size_t at = index < 0 ? children_.size() : std::min(children_.size(), static_cast<size_t>(index));
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
    _tree_changed();
    queue_layout();
}

void Node::queue_free() {
    if (queued_free_) return;
    // Only a mark, so a node may call this from its own callback. A root has no parent to tell and
    // is not destroyed by free_queued; its holder has to do that.
    queued_free_ = true;
    if (parent_) parent_->_note_queued_below();
}

void Node::_note_queued_below() {
    // Stopping at the first marked ancestor is enough because marks are set all the way up to the
    // root, which keeps repeated calls cheap.
    for (Node* n = this; n && !n->free_below_; n = n->parent_) n->free_below_ = true;
}

void Node::free_children() {
    for (auto& c : children_) c->queue_free();
}

void Node::free_queued() {
    // Destroying a node may queue others (from destructors): go again until quiet.
    while (free_below_) {
        // Cleared before the walk, so that a node queued during it sets the flag again and brings
        // another round.
        free_below_ = false;
        bool freed = false;
        for (size_t i = 0; i < children_.size();) {
            Node* c = children_[i].get();
            if (c->queued_free_) {
                // The child is unlinked before its destructor runs, so code called from that
                // destructor sees a children list without it.
                remove_child(c).reset();
                freed = true;
                continue;  // the next child moved into this place
            }
            if (c->free_below_) c->free_queued();
            ++i;
        }
        // A destructor may have reordered the children under the walk: look once more.
        if (freed) free_below_ = true;
    }
}

Stage* Node::stage() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Only the root's stage_ is read; a node further down finds its stage by climbing, so moving a
    // subtree needs no update in its nodes.
    return n->stage_;
}

void Node::_tree_changed() const {
    if (Stage* s = stage()) s->_tree_changed();
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::find(std::string_view name) const {
    // A node on its way out is gone for lookups already, with everything it holds: a screen that
    // rebuilds a part finds the new one, never the old one still waiting for the frame's end.
    if (queued_free_) return nullptr;
    if (name_ == name) return const_cast<Node*>(this);
    for (auto& c : children_)
        if (Node* f = c->find(name)) return f;
    return nullptr;
}

void Node::walk(const std::function<void(Node&)>& fn) {
    fn(*this);
    // The size is read again at each step, so children that fn appends are visited too.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(fn);
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// ---- properties ------------------------------------------------------------------------------

void Node::set_size(Vec2 s) {
    if (s == size_) return;
    size_ = s;
    // The new size is stored and the layout queued before the hook and the signal, so listeners
    // read the new size. Children are not placed yet at that point; that waits for run_layout.
    queue_layout();
    on_resized();
    resized.emit();
}

void Node::set_min_size(Vec2 s) {
    if (s == min_size_) return;
    min_size_ = s;
    update_min_size();
}

Vec2 Node::minimum_size() const {
    if (min_dirty_) {
        // The larger value is taken per axis: a hand-set 100 x 20 with content of 60 x 30 gives
        // 100 x 30. The result is kept until update_min_size marks it stale, so an element whose
        // content changes has to call that.
        Vec2 c = on_content_min_size();
        min_cache_ = {std::max(min_size_.x, c.x), std::max(min_size_.y, c.y)};
        min_dirty_ = false;
    }
    return min_cache_;
}

void Node::set_cached(bool on) {
    if (on == cached()) return;
    // Turning the cache off destroys the LayerCache with it; turning it on again starts with a new
    // one.
    cache_ = on ? std::make_unique<LayerCache>() : nullptr;
}

void Node::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (parent_) {
        parent_->update_min_size();
        parent_->queue_layout();
    }
    // Unlike remove_child, hiding goes through set_hovered, so the exit hook and signal do fire.
    if (!v && hovered_) set_hovered(false);
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::set_size_flags_h(unsigned f) {
    if (f == flags_h_) return;
    flags_h_ = f;
    if (parent_) parent_->queue_layout();
}

void Node::set_size_flags_v(unsigned f) {
    if (f == flags_v_) return;
    flags_v_ = f;
    if (parent_) parent_->queue_layout();
}

void Node::set_stretch_ratio(float r) {
    if (r == stretch_) return;
    stretch_ = r;
    if (parent_) parent_->queue_layout();
}

void Node::set_anchor(Anchor a, float l, float t, float r, float b) {
    anchor_ = a;
    inset_[0] = l;
    inset_[1] = t;
    inset_[2] = r;
    inset_[3] = b;
    // The new anchor moves nothing by itself: position and size change when the parent's layout
    // next calls place_anchored.
    if (parent_) parent_->queue_layout();
}

Xform Node::global_xform() const {
    Xform x = local_xform();
    // Each ancestor is multiplied on the left, so a point goes through the node's own transform
    // first and the root's last.
    for (const Node* n = parent_; n; n = n->parent_) x = n->local_xform() * x;
    return x;
}

Rect Node::global_rect() const { return global_xform().bounds(size_); }

void Node::set_hovered(bool h) {
    if (h == hovered_) return;
    hovered_ = h;
    if (h) {
        on_mouse_enter();
        mouse_entered.emit();
    } else {
        on_mouse_exit();
        mouse_exited.emit();
    }
}

// ---- time ------------------------------------------------------------------------------------

Tween& Node::create_tween() {
    tweens_.push_back(std::make_shared<Tween>());
    // The reference is to the tween itself, not to the vector's slot, so it survives growth of the
    // list.
    return *tweens_.back();
}

void Node::kill_tweens() {
    // The list itself is left alone, so this may be called from a callback while _process_self is
    // walking it.
    for (auto& t : tweens_) t->kill();
}

TaskRef Node::start(Task task) {
    if (!task.valid()) return {};
    // Taken before the task is moved or finishes, so the caller gets a handle even for a task that
    // ends during begin and is never stored.
    TaskRef ref(task.end_state());
    const Stage* s = stage();
    task.begin(s ? s->frames() : Task::OFF_STAGE);
    if (!task.done()) tasks_.push_back(std::move(task));
    return ref;
}

Timer& Node::after(double seconds, std::function<void()> fn, Clock clock) {
    timers_.push_back(std::make_shared<Timer>(seconds, clock, std::move(fn)));
    return *timers_.back();
}

void Node::_process_self(double game_dt, double real_dt, uint64_t frame) {
    NodeRef self = weak();
    // Indices, not iterators: callbacks may add timers, tweens or tasks to this very node.
    for (size_t i = 0; i < timers_.size(); ++i) {
        auto t = timers_[i];  // keeps it alive through its callback
        t->advance(game_dt, real_dt);
        // The callback may have destroyed this node; touching any member after that would be use
        // after free, hence the check before the loop reads timers_ again.
        if (!self) return;
    }
    // Stopped entries are erased only after the loop, since erasing inside it would shift the
    // indices.
    std::erase_if(timers_, [](const std::shared_ptr<Timer>& t) { return t->stopped(); });

    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];
        t->advance(t->real_time() ? real_dt : game_dt);
        if (!self) return;
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->is_running(); });

    for (size_t i = 0; i < tasks_.size(); ++i) {
        // Moved out while it runs: the task may start others on this node, growing the list.
        Task t = std::move(tasks_[i]);
        Task::Poll p = t.poll(frame, game_dt, real_dt);
        if (!self) return;  // its owner went away meanwhile: `t` ends with this scope
        // The slot is still at index i because tasks started meanwhile are appended. They are
        // reached later in this same loop, as the size is read anew.
        if (p != Task::Poll::CANCELLED) tasks_[i] = std::move(t);
    }
    std::erase_if(tasks_, [](const Task& t) { return t.done(); });

    if (processing_) on_process(game_dt);
}

Motion Node::motion() const {
    if (!tasks_.empty()) return Motion::ACTIVE;
    Motion m = Motion::NONE;
    for (const auto& t : tweens_) {
        // The loop goes on after an ambient tween, since a later finite one still raises the
        // result to ACTIVE. Paused tweens count for nothing, and timers are not considered at all.
        if (!t->is_running() || t->is_paused()) continue;
        if (!t->ambient()) return Motion::ACTIVE;
        m = Motion::AMBIENT;
    }
    return m;
}

void Node::process_tree(double game_dt, double real_dt) {
    const Stage* s = stage();
    // The stage is looked up once here and its frame number handed down, sparing each node the
    // climb to the root.
    _process_tree(game_dt, real_dt, s ? s->frames() : Task::OFF_STAGE);
}

void Node::_process_tree(double game_dt, double real_dt, uint64_t frame) {
    // A queued node gets no more time, and neither does anything beneath it.
    if (queued_free_) return;
    if (processing_ || !timers_.empty() || !tweens_.empty() || !tasks_.empty()) {
        NodeRef self = weak();
        _process_self(game_dt, real_dt, frame);
        if (!self) return;
    }
    if (children_.empty()) return;
    NodeRef self = weak();
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        c->_process_tree(game_dt, real_dt, frame);
        if (!self) return;
    }
}

// ---- layout ----------------------------------------------------------------------------------

void Node::queue_layout() {
    layout_dirty_ = true;
    // Stops at an ancestor already marked, relying on the marks above it being set as well.
    for (Node* p = parent_; p && !p->child_dirty_; p = p->parent_) p->child_dirty_ = true;
}

void Node::update_min_size() {
    for (Node* n = this; n; n = n->parent_) {
        // For a label in a container in a plain holder, the label and the container lose their
        // cached minimum. The holder is only asked to lay out again, and the climb ends there
        // because its own minimum does not follow its children.
        n->min_dirty_ = true;
        n->queue_layout();
        if (!n->parent_) break;
        // A free-standing element grows to its minimum in its parent's layout; a container's
        // own minimum follows its children.
        n->parent_->queue_layout();
        if (!n->parent_->on_min_follows_children()) break;
    }
}

int Node::run_layout() {
    int count = 0;
    if (layout_dirty_) {
        // Cleared before on_layout, so a request made during the placing is kept for a later run
        // instead of being lost.
        layout_dirty_ = false;
        on_layout();
        ++count;
    }
    // Tested after on_layout on purpose: resizing a child there marks it dirty and sets this flag,
    // so the child is laid out in the same pass, parents before children.
    if (child_dirty_) {
        child_dirty_ = false;
        for (size_t i = 0; i < children_.size(); ++i) {
            Node* c = children_[i].get();
            if (c->layout_dirty_ || c->child_dirty_) count += c->run_layout();
        }
    }
    return count;
}

void Node::place_anchored(Node& c) const {
    Vec2 m = c.minimum_size();
    switch (c.anchor_) {
        case Anchor::FULL_RECT: {
            // With a parent of 800 x 600 and insets 10, 20, 30, 40 the child lands at (10, 20)
            // with size 760 x 540. If its minimum is larger, it keeps its top left corner and runs
            // past the right or bottom inset.
            Rect r{c.inset_[0], c.inset_[1], size_.x - c.inset_[0] - c.inset_[2], size_.y - c.inset_[1] - c.inset_[3]};
            c.set_position(r.position());
            c.set_size({std::max(r.w, m.x), std::max(r.h, m.y)});
            break;
        }
        case Anchor::CENTER: {
            // The current size is a floor too, so a child that once grew does not shrink back when
            // its minimum drops.
            Vec2 s{std::max(c.size_.x, m.x), std::max(c.size_.y, m.y)};
            c.set_size(s);
            // Here the left and top insets shift the child from the centre, and the other two are
            // ignored. Flooring keeps it off half pixels: width 201 in 800 gives 299.5, so x is
            // 299 before the inset is added as long as that is whole.
            c.set_position(
                {std::floor((size_.x - s.x) * 0.5f + c.inset_[0]), std::floor((size_.y - s.y) * 0.5f + c.inset_[1])});
            break;
        }
        case Anchor::NONE: {
            Vec2 s{std::max(c.size_.x, m.x), std::max(c.size_.y, m.y)};
            c.set_size(s);
            break;
        }
    }
}

void Node::on_layout() {
    // Hidden children are placed too, so they already have their place when shown.
    for (auto& c : children_) place_anchored(*c);
}

// ---- placing in containers ------------------------------------------------------------

void fit_child(Node& c, const Rect& r) {
    Vec2 m = c.minimum_size();
    Rect out = r;
    unsigned fh = c.size_flags_h(), fv = c.size_flags_v();
    if (!(fh & SIZE_FILL)) {
        // Capped at the space for the alignment below: with r at x 10, width 101, and a centred
        // minimum of 40, x becomes 10 + floor(30.5) = 40. A minimum of 120 is first cut to 101, so
        // x stays 10, and the width grows back to 120 further down, overflowing only at the far
        // end.
        out.w = std::min(m.x, r.w);
        if (fh & SIZE_SHRINK_CENTER)
            out.x = r.x + std::floor((r.w - out.w) * 0.5f);
        else if (fh & SIZE_SHRINK_END)
            out.x = r.x + r.w - out.w;
    }
    if (!(fv & SIZE_FILL)) {
        out.h = std::min(m.y, r.h);
        if (fv & SIZE_SHRINK_CENTER)
            out.y = r.y + std::floor((r.h - out.h) * 0.5f);
        else if (fv & SIZE_SHRINK_END)
            out.y = r.y + r.h - out.h;
    }
    out.w = std::max(out.w, m.x);
    out.h = std::max(out.h, m.y);
    c.set_position({std::round(out.x), std::round(out.y)});
    c.set_size({std::round(out.w), std::round(out.h)});
}

// ---- tween helpers ---------------------------------------------------------------------------

namespace tw {

// Like its siblings below, this needs a live node at the call, since prop takes the weak handle
// from it at once; only later steps tolerate its loss.
PropertyTweener<Vec2>& position(Tween& t, Node* n, Vec2 to, double dur) {
    return prop(t, n, &Node::position, &Node::set_position, to, dur);
}
PropertyTweener<Vec2>& scale(Tween& t, Node* n, Vec2 to, double dur) {
    return prop(t, n, &Node::scale, &Node::set_scale, to, dur);
}
PropertyTweener<Vec2>& size(Tween& t, Node* n, Vec2 to, double dur) {
    // Goes through set_size, so each step that changes the size queues a layout and emits resized.
    return prop(t, n, &Node::size, &Node::set_size, to, dur);
}
PropertyTweener<float>& rotation(Tween& t, Node* n, float to, double dur) {
    return prop(t, n, &Node::rotation, &Node::set_rotation, to, dur);
}
PropertyTweener<float>& alpha(Tween& t, Node* n, float to, double dur) {
    // Alpha is the a component of modulate_, so running this together with a modulate tween on one
    // node makes both write the same value.
    return prop(t, n, &Node::alpha, &Node::set_alpha, to, dur);
}
PropertyTweener<Rgba>& modulate(Tween& t, Node* n, Rgba to, double dur) {
    return prop(t, n, &Node::modulate, &Node::set_modulate, to, dur);
}
PropertyTweener<Rgba>& self_modulate(Tween& t, Node* n, Rgba to, double dur) {
    return prop(t, n, &Node::self_modulate, &Node::set_self_modulate, to, dur);
}

}  // namespace tw
