/*
 * Draws a clickable box with text and children, and turns pointer and key input into signals. The
 * visual state is not stored: state() derives it from disabled_, held_ and hover, and on_draw()
 * picks the box and text colour from it. Measuring and placing content use the NORMAL box alone,
 * so a change of state does not shift the content.
 */
#include "tree/button.hpp"

#include "draw/canvas.hpp"
#include "tree/screen_stage.hpp"
#include "tree/theme.hpp"

#include <algorithm>

Button::Button(std::string text) : text_(std::move(text)) { set_mouse_filter(MouseFilter::STOP); }

void Button::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    update_min_size();
}

void Button::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    // Dropping the hold means a release after re-enabling does not count as a press; a new pointer
    // press is needed.
    if (d) held_ = false;
}

Rgba Button::children_modulate() const { return disabled_ ? theme().button_content_disabled : Rgba::white(); }

void Button::set_flat(bool on) {
    flat_ = on;
    update_min_size();
}

const StyleBox& Button::box(State s) const {
    if (boxes_[s]) return *boxes_[s];
    const Theme& t = theme();
    switch (s) {
        case NORMAL: return t.button_normal;
        case HOVER: return t.button_hover;
        case PRESSED: return t.button_pressed;
        case DISABLED: return t.button_disabled;
        case FOCUS: return t.button_focus;
    }
    return t.button_normal;
}

void Button::set_box(State s, const StyleBox& b) {
    boxes_[s] = b;
    update_min_size();
}

void Button::set_all_boxes(const StyleBox& b) {
    for (int i = 0; i < 5; ++i) boxes_[i] = b;
    update_min_size();
}

Rgba Button::text_color(State s) const {
    // FOCUS has no text colour of its own. colors_ has four entries, and FOCUS is index 4, so it
    // must be folded into NORMAL before indexing.
    if (s == FOCUS) s = NORMAL;
    if (colors_[s]) return *colors_[s];
    const Theme& t = theme();
    switch (s) {
        case HOVER: return t.button_text_hover;
        case PRESSED: return t.button_text_pressed;
        case DISABLED: return t.button_text_disabled;
        default: return t.button_text;
    }
}

void Button::set_text_color(State s, Rgba c) {
    if (s == FOCUS) s = NORMAL;
    colors_[s] = c;
}

void Button::set_font(FontRef f) {
    font_ = std::move(f);
    update_min_size();
}

void Button::set_font_size(int px) {
    size_ = px;
    update_min_size();
}

int Button::font_size() const { return size_ > 0 ? size_ : theme().button_font_size; }

Button::State Button::state() const {
    if (disabled_) return DISABLED;
    // A held button shows PRESSED only while the pointer is over it; dragging off shows NORMAL,
    // and coming back shows PRESSED again.
    if (held_ && is_hovered()) return PRESSED;
    if (is_hovered()) return HOVER;
    return NORMAL;
}

// One cached layout serves all states, so the returned reference shows whatever state was asked
// for last. The font falls back from the button's own to the theme's button font, then to its
// general font.
const TextLayout& Button::_text_layout(State s) const {
    TextStyle st;
    st.font = font_ ? font_ : (theme().button_font ? theme().button_font : theme().font);
    st.size = font_size();
    st.color = text_color(s);
    layout_.set_text(text_, st);  // costs a comparison when nothing changed
    return layout_;
}

Vec2 Button::on_content_min_size() const {
    Vec2 inner{};
    if (!text_.empty()) inner = _text_layout(NORMAL).size();
    // Text and children share the same area, so the larger extent counts on each axis: text of
    // 80x20 with a 32x32 child needs 80x32.
    for (auto& c : children())
        if (c->visible()) {
            Vec2 m = c->minimum_size();
            inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
        }
    if (flat_) return inner;
    Vec2 margins = box(NORMAL).minimum_size();
    return inner + margins;
}

void Button::on_layout() {
    Rect r = flat_ ? Rect{{}, size()} : box(NORMAL).content_rect({{}, size()});
    for (auto& c : children()) {
        if (!c->visible()) continue;
        // Children without an anchor are fitted into the content area; the others are placed by
        // their anchor.
        if (c->anchor() == Anchor::NONE) {
            fit_child(*c, r);
        } else {
            place_anchored(*c);
        }
    }
}

void Button::on_draw(Canvas& canvas) {
    State s = state();
    Rect r{{}, size()};
    if (!flat_) {
        canvas.draw_box(box(s), r);
        Stage* st = stage();
        if (st && st->focus() == this) canvas.draw_box(box(FOCUS), r);
    }
    if (!text_.empty()) {
        Rect inner = flat_ ? r : box(NORMAL).content_rect(r);
        _text_layout(s).draw(canvas, inner, align_, VAlign::CENTER);
    }
}

// Emits only pressed; button_down belongs to the pointer path.
void Button::press() {
    if (disabled_) return;
    pressed.emit();
}

bool Button::on_focused_input(const InputEvent& ev) {
    if (ev.type != InputType::KEY_DOWN || ev.alt()) return false;
    if (ev.key == SDLK_SPACE && !space_presses_) return false;
    if (ev.key != SDLK_RETURN && ev.key != SDLK_KP_ENTER && ev.key != SDLK_SPACE) return false;
    // A disabled button still consumes the key, without pressing.
    if (disabled_) return true;
    press();
    return true;
}

bool Button::on_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT) {
        if (disabled_) return true;
        held_ = true;
        button_down.emit();
        return true;
    }
    if (ev.type == InputType::POINTER_UP && ev.button == BUTTON_LEFT) {
        bool was = held_;
        // Cleared before the signal goes out, so a handler already sees is_held() as false. The
        // press must have begun here and the release must land inside.
        held_ = false;
        if (was && !disabled_ && has_point(ev.pos)) pressed.emit();
        return true;
    }
    return ev.type == InputType::POINTER_MOVE && held_;
}
