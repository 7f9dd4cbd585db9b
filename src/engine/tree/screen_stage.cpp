#include "tree/screen_stage.hpp"

#include "draw/canvas.hpp"
#include "tree/theme.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

bool contains(const std::vector<NodeRef>& v, Node* n) {
    for (auto& r : v)
        if (r.get() == n) return true;
    return false;
}
}  // namespace

Stage::Stage(Vec2 design) : design_(design) {
    overlay_ = std::make_unique<Node>("overlay");
    _adopt(overlay_.get());
    overlay_->set_size(design_);
    items_.reserve(256);
    overlay_items_.reserve(64);
}

Stage::~Stage() {
    // The trees go while they can still reach this stage (a pause menu resumes it on its way).
    pending_.reset();
    screen_.reset();
    overlay_.reset();
}

void Stage::_free_queued() {
    if (screen_) screen_->free_queued();
    if (pending_) pending_->free_queued();
    overlay_->free_queued();
}

void Stage::set_screen(std::unique_ptr<Node> root) {
    if (!root) return;
    root->set_position({});
    root->set_size(design_);
    _adopt(root.get());
    if (!screen_) {
        screen_ = std::move(root);
        items_valid_ = false;
        return;
    }
    if (pending_) _tree_changed();
    pending_ = std::move(root);
}

// ---- the frame ---------------------------------------------------------------------------------

void Stage::frame(double real_dt) {
    if (real_dt < 0) real_dt = 0;
    ++frames_;
    double game_dt = paused_ ? 0.0 : real_dt * time_scale_;
    real_time_ += real_dt;
    game_time_ += game_dt;

    if (screen_) screen_->process_tree(game_dt, real_dt);
    overlay_->process_tree(game_dt, real_dt);

    _free_queued();
    if (screen_ && screen_->is_queued_for_deletion() && !pending_) {
        // A screen cannot free itself without a successor; keep it.
    }
    if (pending_) {
        // Anything that pointed into the old screen lets go quietly through its weak handle.
        _tree_changed();
        screen_ = std::move(pending_);
        _free_queued();
    }
    if (screen_ && screen_->size() != design_) screen_->set_size(design_);

    last_layout_ = 0;
    // A layout may change minimum sizes above it; a few passes settle any such chain.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        if (screen_ && screen_->layout_pending()) {
            last_layout_ += screen_->run_layout();
            any = true;
        }
        if (overlay_->layout_pending()) {
            last_layout_ += overlay_->run_layout();
            any = true;
        }
        if (!any) break;
    }

    const uint64_t version = tree_version_;
    const bool tip_was = tip_shown_;
    _collect();
    _update_hover();
    _update_tooltip(real_dt);
    if (last_layout_ > 0 || version != items_version_seen_ || tip_was != tip_shown_) changed_ = true;
    items_version_seen_ = version;
    motion_ = std::max(screen_ ? _motion_of(screen_.get()) : Motion::NONE, _motion_of(overlay_.get()));
}

Motion Stage::_motion_of(const Node* n) {
    Motion m = n->motion();
    for (const auto& c : n->children()) {
        if (m == Motion::ACTIVE) break;
        m = std::max(m, _motion_of(c.get()));
    }
    return m;
}

void Stage::refresh_text() {
    auto again = [](Node& n) {
        n.update_min_size();
        n.queue_layout();
    };
    if (screen_) screen_->walk(again);
    if (pending_) pending_->walk(again);
    overlay_->walk(again);
    tip_text_.clear();
}

void Stage::_collect() {
    items_.clear();
    overlay_items_.clear();
    layer_count_ = 0;
    uint32_t order = 0;
    Rect none{};
    if (screen_) _collect_from(items_, screen_.get(), Xform::identity(), Rgba::white(), 0, none, false, order);
    _collect_from(overlay_items_, overlay_.get(), Xform::identity(), Rgba::white(), 0, none, false, order);
    auto by_z = [](const Item& a, const Item& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; };
    // Tree order is already drawing order unless some z differs: check before sorting.
    if (!std::is_sorted(items_.begin(), items_.end(), by_z)) std::sort(items_.begin(), items_.end(), by_z);
    if (!std::is_sorted(overlay_items_.begin(), overlay_items_.end(), by_z))
        std::sort(overlay_items_.begin(), overlay_items_.end(), by_z);
    for (size_t i = 0; i < layer_count_; ++i) {
        std::vector<Item>& li = layers_[i].items;
        if (!std::is_sorted(li.begin(), li.end(), by_z)) std::sort(li.begin(), li.end(), by_z);
    }
    if (layer_count_ > 0) {
        _place_layers(items_);
        _place_layers(overlay_items_);
    }
    items_version_ = tree_version_;
    items_valid_ = true;
    // Where everything sits, how large and in what colour: a change anywhere means a new picture.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const std::vector<Item>* list : {&items_, &overlay_items_}) {
        for (const Item& it : *list) {
            const Vec2 size = it.node->size();
            mix(&it.node, sizeof it.node);
            mix(&it.xf, sizeof it.xf);
            mix(&it.mod, sizeof it.mod);
            mix(&size, sizeof size);
        }
    }
    if (h != signature_) changed_ = true;
    signature_ = h;
}

void Stage::_collect_from(std::vector<Item>& out, Node* n, const Xform& parent, const Rgba& mod, int z,
                          const Rect& clip, bool clipped, uint32_t& order, const InLayer* in) {
    if (!n->visible() || n->is_queued_for_deletion()) return;
    Xform xf = parent * n->local_xform();
    Rgba m = mod * n->modulate();
    int nz = n->z_relative() ? z + n->z() : n->z();
    // Inside a cached layer every element is also placed in the layer's own space, where the
    // layer draws it; the screen placement stays for the pointer and for drawing without layers.
    InLayer here{};
    const bool root = !in && n->cached();
    if (root) {
        if (layer_count_ == layers_.size()) layers_.emplace_back();
        Layer& l = layers_[layer_count_];
        l.node = n;
        l.xf = xf;
        l.mod = m;
        l.clip = clip;
        l.clipped = clipped;
        l.items.clear();
        here = InLayer{static_cast<int>(layer_count_++), Xform::identity(), Rgba::white(), 0, Rect{}, false};
    } else if (in) {
        here = InLayer{in->layer,
                       in->xf * n->local_xform(),
                       in->mod * n->modulate(),
                       n->z_relative() ? in->z + n->z() : n->z(),
                       in->clip,
                       in->clipped};
    }
    const bool layered = root || in;
    out.push_back({n, xf, m * n->self_modulate(), clip, nz, order, clipped, layered ? here.layer : -1, false});
    if (layered)
        layers_[static_cast<size_t>(here.layer)].items.push_back(
            {n, here.xf, here.mod * n->self_modulate(), here.clip, here.z, order, here.clipped, here.layer, false});
    ++order;
    Rect child_clip = clip;
    bool child_clipped = clipped;
    if (n->clip_children()) {
        Rect mine = xf.bounds(n->size());
        child_clip = clipped ? clip.intersection(mine) : mine;
        child_clipped = true;
        if (layered) {
            Rect local = here.xf.bounds(n->size());
            here.clip = here.clipped ? here.clip.intersection(local) : local;
            here.clipped = true;
        }
    }
    const Rgba child_mod = m * n->children_modulate();
    here.mod = here.mod * n->children_modulate();
    for (auto& c : n->children())
        _collect_from(out, c.get(), xf, child_mod, nz, child_clip, child_clipped, order, layered ? &here : nullptr);
}

void Stage::draw(Canvas& canvas) {
    if (!items_valid_ || items_version_ != tree_version_) _collect();
    changed_ = false;
    last_drawn_ = 0;
    _draw_items(canvas, items_);
    _draw_items(canvas, overlay_items_);
    if (Node* f = focus_.get(); f && focus_visible_ && f->is_visible_in_tree()) {
        const Theme& t = theme();
        Rect r = f->global_rect();
        const float g = t.focus_ring_gap;
        canvas.draw_box(t.focus_ring, {r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g});
    }
    if (tip_shown_) {
        const Theme& t = theme();
        canvas.draw_box(t.tooltip, tip_rect_);
        tip_layout_.draw(canvas, t.tooltip.content_rect(tip_rect_));
    }
}

void Stage::draw_one(Node& node, Canvas& canvas) { node.on_draw(canvas); }

void Stage::_draw_items(Canvas& canvas, const std::vector<Item>& items) {
    const bool layers = layer_count_ > 0 && canvas.layers_supported() && !canvas.in_layer();
    for (const Item& it : items) {
        // A layer brighter than white (a flash) lights each shape by its own colour, which one
        // picture cannot: its elements draw as usual for those few frames.
        if (layers && it.layer >= 0 && !layers_[static_cast<size_t>(it.layer)].mod.overbright()) {
            if (it.layer_here) _draw_layer(canvas, layers_[static_cast<size_t>(it.layer)]);
            continue;
        }
        _draw_item(canvas, it, true);
    }
}

void Stage::_draw_item(Canvas& canvas, const Item& it, bool absolute) {
    if (it.mod.a <= 0.0f) return;  // fully transparent: nothing to see
    if (it.clipped) {
        if (it.clip.empty()) return;
        canvas.push_clip(it.clip);
    }
    if (absolute)
        canvas.push_absolute_transform(it.xf);
    else
        canvas.push_transform(it.xf);
    canvas.push_modulate(it.mod);
    it.node->on_draw(canvas);
    canvas.pop_modulate();
    canvas.pop_transform();
    if (it.clipped) canvas.pop_clip();
    ++last_drawn_;
}

void Stage::_place_layers(std::vector<Item>& items) {
    layer_last_.assign(layer_count_, SIZE_MAX);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].layer >= 0) layer_last_[static_cast<size_t>(items[i].layer)] = i;
    for (size_t i : layer_last_)
        if (i != SIZE_MAX) items[i].layer_here = true;
}

void Stage::_draw_layer(Canvas& canvas, const Layer& layer) {
    if (layer.mod.a <= 0.0f || (layer.clipped && layer.clip.empty())) return;
    if (layer.clipped) canvas.push_clip(layer.clip);
    canvas.push_modulate(layer.mod);
    canvas.begin_layer(*layer.node->layer_cache(), layer.xf);
    // Inside the picture each element's transform is the layer's own space.
    for (const Item& it : layer.items) _draw_item(canvas, it, false);
    canvas.end_layer();
    canvas.pop_modulate();
    if (layer.clipped) canvas.pop_clip();
}

// ---- pointer -----------------------------------------------------------------------------------

bool Stage::_hit(const Item& it, Vec2 p) const {
    if (it.node->mouse_filter() == MouseFilter::IGNORE) return false;
    if (it.clipped && !it.clip.contains(p)) return false;
    return it.node->has_point(it.xf.inverse().apply(p));
}

void Stage::_pick(Vec2 p, std::vector<NodeRef>& out) {
    out.clear();
    if (!items_valid_ || items_version_ != tree_version_) _collect();
    for (const std::vector<Item>* list : {&overlay_items_, &items_}) {
        for (size_t i = list->size(); i-- > 0;) {
            const Item& it = (*list)[i];
            if (!_hit(it, p)) continue;
            out.push_back(it.node->weak());
            if (it.node->mouse_filter() == MouseFilter::STOP) return;
        }
    }
}

Node* Stage::node_at(Vec2 p) {
    _pick(p, scratch_);
    // The element that stops the pointer is what a click reaches for sure; pass-through holders
    // above it only count when nothing stops it.
    for (auto& h : scratch_)
        if (Node* n = h.get(); n && n->mouse_filter() == MouseFilter::STOP) return n;
    return scratch_.empty() ? nullptr : scratch_.front().get();
}

void Stage::_update_hover() {
    if (!pointer_inside_) {
        hits_.clear();
    } else {
        _pick(pointer_, hits_);
    }
    // Leave first, then enter, each from a stable copy: handlers may change the tree.
    scratch_.clear();
    for (auto& h : hovered_)
        if (Node* n = h.get(); n && !contains(hits_, n)) scratch_.push_back(h);
    for (auto& h : scratch_)
        if (Node* n = h.get()) n->set_hovered(false);
    for (auto& h : hits_)
        if (Node* n = h.get()) n->set_hovered(true);
    hovered_.clear();
    for (auto& h : hits_) hovered_.push_back(h);
    Node* top = hits_.empty() ? nullptr : hits_.front().get();
    cursor_ = top ? top->cursor() : Cursor::ARROW;
}

void Stage::pointer_left() {
    changed_ = true;
    pointer_inside_ = false;
    _update_hover();
}

void Stage::input(const InputEvent& ev) {
    changed_ = true;
    if (ev.is_pointer())
        _pointer_event(ev);
    else
        _key_event(ev);
}

void Stage::_pointer_event(const InputEvent& in) {
    InputEvent ev = in;
    if (ev.type == InputType::WHEEL) {
        ev.pos = ev.screen_pos = pointer_;
    } else {
        pointer_ = ev.screen_pos;
        pointer_inside_ = true;
    }
    _update_hover();
    if (ev.type == InputType::POINTER_DOWN || ev.type == InputType::WHEEL) {
        // Any press puts the tooltip away until the pointer rests again.
        tip_shown_ = false;
        tip_wait_ = 0;
    }

    auto deliver = [&](Node* n) {
        InputEvent local = ev;
        local.pos = n->to_local(ev.screen_pos);
        return n->on_gui_input(local);
    };

    if (Node* cap = captured_.get(); cap && ev.type != InputType::WHEEL && ev.type != InputType::POINTER_DOWN) {
        // A press owns the pointer until its release: drags keep reaching the element.
        deliver(cap);
        if (ev.type == InputType::POINTER_UP) captured_.reset();
        return;
    }
    if (ev.type == InputType::POINTER_UP) captured_.reset();

    if (ev.type == InputType::POINTER_DOWN) {
        Node* top = hits_.empty() ? nullptr : hits_.front().get();
        Node* f = focus_.get();
        focus_visible_ = false;
        if (f && f != top)
            set_focus(top && top->focus_on_click() ? top : nullptr);
        else if (top && top->focus_on_click())
            set_focus(top);
    }

    scratch_.clear();
    for (auto& h : hits_) scratch_.push_back(h);
    const uint64_t version = tree_version_;
    bool accepted = false;
    for (auto& h : scratch_) {
        Node* n = h.get();
        if (!n) break;
        accepted = deliver(n);
        if (tree_version_ != version) return;  // the tree changed under the pointer
        if (accepted) {
            if (ev.type == InputType::POINTER_DOWN) captured_ = n->weak();
            break;
        }
        if (n->mouse_filter() == MouseFilter::STOP) break;
    }
    // The wheel over a button in a scrolling list must still scroll it: wheel events nobody took
    // climb from the topmost element through its ancestors.
    if (!accepted && ev.type == InputType::WHEEL && !scratch_.empty()) {
        Node* top = scratch_.front().get();
        for (Node* n = top ? top->parent() : nullptr; n; n = n->parent()) {
            if (n->mouse_filter() == MouseFilter::IGNORE) continue;
            if (deliver(n) || tree_version_ != version) return;
        }
    }
}

void Stage::_key_event(const InputEvent& ev) {
    if (ev.type == InputType::KEY_DOWN && key_filter && key_filter(ev)) return;
    if (Node* f = focus_.get()) {
        if (!f->is_visible_in_tree()) {
            set_focus(nullptr);
        } else if (f->on_focused_input(ev)) {
            return;
        }
    }
    if (ev.type != InputType::KEY_DOWN) return;
    const uint64_t version = tree_version_;
    Node* scope = focus_scope();
    if (scope) {
        // A modal scope has the key to itself: the screen beneath never sees it.
        if (scope->handle_key(ev)) return;
        if (tree_version_ == version) _navigate(ev);
        return;
    }
    if (screen_ && (screen_->handle_key(ev) || screen_->on_unhandled_key(ev))) return;
    if (tree_version_ != version) return;
    if (_navigate(ev)) return;
    unhandled_key.emit(ev);
}

bool Stage::_navigate(const InputEvent& ev) {
    if (ev.ctrl() || ev.alt()) return false;
    // A pad has no pointer: its A with nothing focused finds the first control instead.
    if (ev.from_pad() && ev.key == SDLK_RETURN && !focus_.get()) return focus_next(false);
    switch (ev.key) {
        case SDLK_TAB: return focus_next(ev.shift());
        case SDLK_UP: return move_focus(0, -1);
        case SDLK_DOWN: return move_focus(0, 1);
        case SDLK_LEFT: return move_focus(-1, 0);
        case SDLK_RIGHT: return move_focus(1, 0);
        default: return false;
    }
}

void Stage::focus_by_keys(Node* n) {
    set_focus(n);
    focus_visible_ = n != nullptr;
}

Node* Stage::focus_scope() {
    if (!items_valid_ || items_version_ != tree_version_) _collect();
    // The last scope in drawing order is the one on top.
    for (const std::vector<Item>* list : {&overlay_items_, &items_})
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i].node->focus_scope()) return (*list)[i].node;
    return nullptr;
}

void Stage::focus_candidates(std::vector<Node*>& out) {
    out.clear();
    Node* scope = focus_scope();
    auto inside = [&](Node* n) {
        if (!scope) return true;
        for (Node* p = n; p; p = p->parent())
            if (p == scope) return true;
        return false;
    };
    // Tree order (not drawing order): that is the order a screen builds its controls in, and the
    // order Tab walks.
    std::vector<Node*> found;
    std::function<void(Node*)> walk = [&](Node* n) {
        if (!n->visible() || n->is_queued_for_deletion()) return;
        if (n->focusable() && n->alpha() > 0.01f && inside(n)) found.push_back(n);
        for (auto& c : n->children()) walk(c.get());
    };
    if (scope)
        walk(scope);
    else if (screen_)
        walk(screen_.get());
    out = std::move(found);
}

Node* Stage::_first_focus(const std::vector<Node*>& c, bool backwards) {
    for (Node* n : c)
        if (n->default_focus()) return n;
    return backwards ? c.back() : c.front();
}

bool Stage::focus_next(bool backwards) {
    std::vector<Node*> c;
    focus_candidates(c);
    if (c.empty()) return false;
    auto at = std::find(c.begin(), c.end(), focus_.get());
    if (at == c.end()) {
        focus_by_keys(_first_focus(c, backwards));
        return true;
    }
    const size_t i = (static_cast<size_t>(at - c.begin()) + (backwards ? c.size() - 1 : 1)) % c.size();
    focus_by_keys(c[i]);
    return true;
}

bool Stage::move_focus(int dx, int dy) {
    std::vector<Node*> c;
    focus_candidates(c);
    if (c.empty()) return false;
    Node* from = focus_.get();
    if (!from || std::find(c.begin(), c.end(), from) == c.end()) {
        focus_by_keys(_first_focus(c, false));
        return true;
    }
    const Rect fr = from->global_rect();
    const Vec2 fc = fr.position() + fr.size() * 0.5f;
    Node* best = nullptr;
    float best_score = 0;
    for (Node* n : c) {
        if (n == from) continue;
        Rect r = n->global_rect();
        Vec2 nc = r.position() + r.size() * 0.5f;
        // Along the direction: the gap between the facing edges, so that a long neighbour counts
        // from its near side; across it: how far the centres are apart.
        float along, across, centre_along;
        if (dx != 0) {
            centre_along = (nc.x - fc.x) * dx;
            along = dx > 0 ? r.x - (fr.x + fr.w) : fr.x - (r.x + r.w);
            float overlap = std::min(fr.y + fr.h, r.y + r.h) - std::max(fr.y, r.y);
            across = overlap > 0 ? 0 : std::fabs(nc.y - fc.y);
        } else {
            centre_along = (nc.y - fc.y) * dy;
            along = dy > 0 ? r.y - (fr.y + fr.h) : fr.y - (r.y + r.h);
            float overlap = std::min(fr.x + fr.w, r.x + r.w) - std::max(fr.x, r.x);
            across = overlap > 0 ? 0 : std::fabs(nc.x - fc.x);
        }
        if (centre_along <= 1.0f) continue;  // not in that direction
        float score = std::max(0.0f, along) + across * 2.0f;
        if (!best || score < best_score) {
            best = n;
            best_score = score;
        }
    }
    if (!best) return false;
    focus_by_keys(best);
    return true;
}

void Stage::set_focus(Node* n) {
    Node* old = focus_.get();
    if (old == n) return;
    focus_ = n ? n->weak() : NodeRef();
    if (old) old->on_focus_exit();
    if (n) n->on_focus_enter();
}

// ---- tooltips ----------------------------------------------------------------------------------

void Stage::_update_tooltip(double real_dt) {
    Node* want = nullptr;
    for (auto& h : hits_) {
        Node* n = h.get();
        if (n && !n->tooltip().empty()) {
            want = n;
            break;
        }
    }
    // Nothing wanted resets too: an element freed under a still pointer (or gone with its screen)
    // leaves an empty reference that equals "nothing", and its tooltip would stay up.
    if (want != tip_node_.get() || !want) {
        tip_node_ = want ? want->weak() : NodeRef();
        tip_wait_ = 0;
        tip_shown_ = false;
    }
    if (!want) return;
    if (!tip_shown_) {
        tip_wait_ += real_dt;
        if (tip_wait_ + 1e-9 < theme().tooltip_delay) return;
        tip_shown_ = true;
    }
    const Theme& t = theme();
    if (tip_text_ != want->tooltip() || tip_rect_.empty()) {
        tip_text_ = want->tooltip();
        TextStyle st;
        st.font = t.font;
        st.size = t.tooltip_font_size;
        st.color = t.tooltip_text;
        TextParams tp;
        tp.wrap_width = t.tooltip_max_width;
        tip_layout_.set_text(tip_text_, st, tp);
    }
    Vec2 s = tip_layout_.size() + t.tooltip.minimum_size();
    // Below and right of the pointer, flipped or pushed back inside the screen when it would
    // leave it.
    Vec2 p = pointer_ + Vec2{14, 22};
    if (p.x + s.x > design_.x) p.x = std::max(0.0f, pointer_.x - 8 - s.x);
    if (p.y + s.y > design_.y) p.y = std::max(0.0f, pointer_.y - 8 - s.y);
    p.x = std::clamp(p.x, 0.0f, std::max(0.0f, design_.x - s.x));
    p.y = std::clamp(p.y, 0.0f, std::max(0.0f, design_.y - s.y));
    tip_rect_ = {std::round(p.x), std::round(p.y), std::ceil(s.x), std::ceil(s.y)};
}
