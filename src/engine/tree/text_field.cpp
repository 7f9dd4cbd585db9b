/*
 * Edits one line of UTF-8 text, with the caret and the other end of the selection kept as byte
 * offsets into it. Typing, pastes, deletions and set_text change the string first and then go
 * through _changed(), which refreshes the minimum size, restarts the caret blink and emits
 * text_changed. Drawing and pointer presses share one measure: _x_of turns an offset into pixels
 * and _byte_at searches for the offset nearest a pixel, while their callers apply the scroll that
 * on_draw keeps up to date.
 */
#include "tree/text_field.hpp"

#include "draw/canvas.hpp"
#include "tree/screen_stage.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

std::string& private_clipboard() {
    static std::string c;
    return c;
}

// UTF-8 continuation bytes have the form 10xxxxxx, so each byte that fails this test starts a
// character.
bool is_cont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one byte, then over continuation bytes: in "añ" (3 bytes), offset 3 goes to 2 and on
// to 1, where the ñ starts.
size_t prev_boundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && is_cont(static_cast<unsigned char>(s[i]))) --i;
    return i;
}

// The mirror of prev_boundary: in "añ", offset 1 goes to 2, a continuation byte, and on to 3. At
// the end it stays put.
size_t next_boundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && is_cont(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

size_t char_count(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!is_cont(c)) ++n;
    return n;
}

// The first `n` characters of s.
std::string_view first_chars(std::string_view s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size()) {
        if (!is_cont(static_cast<unsigned char>(s[i]))) {
            // Stops at the first byte of character n + 1, not right after counting n, so the
            // continuation bytes of the last kept character stay with it.
            if (count == n) break;
            ++count;
        }
        ++i;
    }
    return s.substr(0, i);
}

}  // namespace

std::string clipboard_get() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        // SDL hands over ownership of the buffer, so it is copied into `out` before being freed.
        SDL_free(t);
        // An empty system clipboard falls through to the text last passed to clipboard_set.
        if (!out.empty()) return out;
    }
    return private_clipboard();
}

void clipboard_set(const std::string& text) {
    // Kept in both places, so a paste still works if the system clipboard gives nothing back.
    private_clipboard() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

TextField::TextField(std::string text) {
    set_mouse_filter(MouseFilter::STOP);
    set_cursor(Cursor::IBEAM);
    set_text(std::move(text));
}

void TextField::set_text(std::string t) {
    std::string cut(max_len_ > 0 ? first_chars(t, static_cast<size_t>(max_len_)) : std::string_view(t));
    // Setting the same text again emits nothing, yet still moves the caret to the end and drops
    // the selection.
    if (cut == text_) {
        caret_ = sel_ = text_.size();
        return;
    }
    text_ = std::move(cut);
    caret_ = sel_ = text_.size();
    _changed();
}

void TextField::set_max_length(int n) {
    max_len_ = n < 0 ? 0 : n;
    // Shortens through set_text, which cuts by characters, moves the caret and emits text_changed;
    // text that already fits is left alone.
    if (max_len_ > 0 && char_count(text_) > static_cast<size_t>(max_len_)) set_text(text_);
}

void TextField::set_font_size(int px) {
    size_ = px;
    update_min_size();
}

// With no size of its own (0 or less) the field looks up the theme on each call, so it follows a
// later theme change.
int TextField::font_size() const { return size_ > 0 ? size_ : theme().font_size; }

// Clamps to the text and moves back to the start of a character: offset 2 in "añ" becomes 1. Any
// selection is dropped.
void TextField::set_caret(size_t pos) {
    pos = std::min(pos, text_.size());
    while (pos > 0 && pos < text_.size() && is_cont(static_cast<unsigned char>(text_[pos]))) --pos;
    caret_ = sel_ = pos;
}

std::string TextField::selected_text() const {
    // The caret may lie on either side of sel_, so the two are sorted before use.
    size_t a = std::min(caret_, sel_), b = std::max(caret_, sel_);
    return text_.substr(a, b - a);
}

void TextField::select_all() {
    sel_ = 0;
    caret_ = text_.size();
}

// Emits nothing itself; callers run _changed() once their whole edit is complete, so replacing a
// selection is announced once.
void TextField::_erase_selection() {
    if (!has_selection()) return;
    size_t a = std::min(caret_, sel_), b = std::max(caret_, sel_);
    text_.erase(a, b - a);
    caret_ = sel_ = a;
}

void TextField::insert(std::string_view in) {
    if (!editable_) return;
    // One line only: control characters (line breaks and tabs from a paste) are dropped.
    std::string clean;
    clean.reserve(in.size());
    for (char c : in)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    bool had_sel = has_selection();
    // Runs before the room is counted, so selected characters make space: with a limit of 5,
    // "hello" with "llo" selected has 2 left, and pasting "abcd" gives "heabc".
    _erase_selection();
    if (max_len_ > 0) {
        size_t have = char_count(text_);
        size_t room = have >= static_cast<size_t>(max_len_) ? 0 : static_cast<size_t>(max_len_) - have;
        clean = std::string(first_chars(clean, room));
    }
    // When nothing is left to insert, an erased selection is still a change that has to be
    // announced.
    if (clean.empty() && !had_sel) return;
    text_.insert(caret_, clean);
    caret_ += clean.size();
    sel_ = caret_;
    _changed();
}

// Call it only after text_, caret_ and sel_ agree, because text_changed listeners run inside it
// and may read or edit the field.
void TextField::_changed() {
    update_min_size();
    if (Stage* s = stage()) blink_from_ = s->real_time();
    text_changed.emit(text_);
}

TextStyle TextField::_style(Rgba color) const {
    TextStyle st = theme_text_style(color);
    st.size = font_size();
    return st;
}

float TextField::_x_of(size_t pos) const {
    FontRef f = theme().font ? theme().font : Font::get();
    if (!f) return 0;
    return f->measure(std::string_view(text_).substr(0, std::min(pos, text_.size())), font_size());
}

// Measures the prefix up to each character boundary and keeps the closest. With boundaries at 0,
// 10 and 20 pixels, x = 14 picks the one at 10; on a tie the earlier boundary wins.
size_t TextField::_byte_at(float x) const {
    size_t best = 0;
    float best_d = std::fabs(x);
    for (size_t i = next_boundary(text_, 0);; i = next_boundary(text_, i)) {
        float d = std::fabs(_x_of(i) - x);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
        if (i >= text_.size()) break;
    }
    return best;
}

Vec2 TextField::on_content_min_size() const {
    FontRef f = theme().font ? theme().font : Font::get();
    float lh = f ? f->line_height(font_size()) : static_cast<float>(font_size());
    const StyleBox& b = theme().field_normal;
    // The width is four font sizes whatever the text is, for example 64 pixels at size 16, plus
    // what the box needs; longer text scrolls.
    return Vec2{static_cast<float>(font_size()) * 4.0f, std::ceil(lh)} + b.minimum_size();
}

void TextField::on_focus_enter() {
    if (Stage* s = stage()) blink_from_ = s->real_time();
}

void TextField::on_draw(Canvas& canvas) {
    const Theme& t = theme();
    Stage* st = stage();
    bool focused = st && st->focus() == this;
    Rect r{{}, size()};
    const StyleBox& box = focused ? t.field_focus : t.field_normal;
    canvas.draw_box(box, r);
    Rect inner = box.content_rect(r);
    if (inner.empty()) return;

    // Keep the caret inside the visible part.
    float cx = _x_of(caret_);
    // The 2 pixels are the caret's own width: with inner.w = 100 and the caret at 150, the scroll
    // becomes 52 and the caret is drawn from 98 to 100.
    if (cx - scroll_x_ > inner.w - 2) scroll_x_ = cx - inner.w + 2;
    if (cx - scroll_x_ < 0) scroll_x_ = cx;
    if (scroll_x_ < 0) scroll_x_ = 0;

    canvas.push_clip(inner);
    if (text_.empty()) {
        if (!placeholder_.empty()) {
            ph_layout_.set_text(placeholder_, _style(t.field_placeholder));
            ph_layout_.draw(canvas, inner, HAlign::LEFT, VAlign::CENTER);
        }
    } else {
        if (has_selection()) {
            float a = _x_of(std::min(caret_, sel_)) - scroll_x_, b = _x_of(std::max(caret_, sel_)) - scroll_x_;
            canvas.fill_rect({inner.x + a, inner.y, b - a, inner.h}, t.field_selection);
        }
        layout_.set_text(text_, _style(t.field_text));
        // The origin moves left by the scroll and the width grows by the same amount, so the right
        // edge stays at the edge of the box.
        layout_.draw(canvas, {inner.x - scroll_x_, inner.y, inner.w + scroll_x_, inner.h}, HAlign::LEFT,
                     VAlign::CENTER);
    }
    if (focused && st) {
        // The caret shows for the first 0.6 of each second, counted from blink_from_, so resetting
        // that makes it visible at once.
        double phase = std::fmod(st->real_time() - blink_from_, 1.0);
        if (phase < 0.6)
            canvas.fill_rect({inner.x + std::round(cx - scroll_x_), inner.y + 2, 2, inner.h - 4}, t.field_caret);
    }
    canvas.pop_clip();
}

bool TextField::on_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT) {
        Rect inner = theme().field_normal.content_rect({{}, size()});
        size_t at = _byte_at(ev.pos.x - inner.x + scroll_x_);
        // With shift held, sel_ stays where it was, so the press extends the selection to the new
        // caret.
        if (ev.shift())
            caret_ = at;
        else
            caret_ = sel_ = at;
        if (Stage* s = stage()) {
            s->set_focus(this);
            blink_from_ = s->real_time();
        }
        return true;
    }
    // Releases and moves count as handled too, though they change nothing here.
    return ev.type == InputType::POINTER_UP || ev.type == InputType::POINTER_MOVE;
}

bool TextField::on_focused_input(const InputEvent& ev) {
    if (ev.type == InputType::TEXT) {
        insert(ev.text);
        return true;
    }
    if (ev.type != InputType::KEY_DOWN) return false;
    if (Stage* s = stage()) blink_from_ = s->real_time();
    bool shift = ev.shift();
    switch (ev.key) {
        case SDLK_LEFT: {
            // Without shift, an arrow key collapses the selection to its edge on that side instead
            // of moving by a character.
            if (has_selection() && !shift) {
                caret_ = sel_ = std::min(caret_, sel_);
            } else {
                caret_ = prev_boundary(text_, caret_);
                if (!shift) sel_ = caret_;
            }
            return true;
        }
        case SDLK_RIGHT: {
            if (has_selection() && !shift) {
                caret_ = sel_ = std::max(caret_, sel_);
            } else {
                caret_ = next_boundary(text_, caret_);
                if (!shift) sel_ = caret_;
            }
            return true;
        }
        case SDLK_HOME:
            caret_ = 0;
            if (!shift) sel_ = caret_;
            return true;
        case SDLK_END:
            caret_ = text_.size();
            if (!shift) sel_ = caret_;
            return true;
        case SDLK_BACKSPACE:
            // A read-only field still consumes the key, as does a backspace at the start of the
            // text; neither emits text_changed.
            if (!editable_) return true;
            if (has_selection()) {
                _erase_selection();
            } else if (caret_ > 0) {
                size_t p = prev_boundary(text_, caret_);
                text_.erase(p, caret_ - p);
                caret_ = sel_ = p;
            } else {
                return true;
            }
            _changed();
            return true;
        case SDLK_DELETE:
            if (!editable_) return true;
            if (has_selection()) {
                _erase_selection();
            } else if (caret_ < text_.size()) {
                size_t n = next_boundary(text_, caret_);
                // The caret stays in place, since only the bytes after it go.
                text_.erase(caret_, n - caret_);
            } else {
                return true;
            }
            _changed();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: submitted.emit(text_); return true;
        case SDLK_ESCAPE:
            if (Stage* s = stage()) s->set_focus(nullptr);
            return true;
        default: break;
    }
    if (ev.ctrl()) {
        switch (ev.key) {
            case SDLK_a: select_all(); return true;
            case SDLK_c:
                if (has_selection()) clipboard_set(selected_text());
                return true;
            case SDLK_x:
                // Cutting needs an editable field, while copying above works on a read-only one
                // too.
                if (has_selection() && editable_) {
                    clipboard_set(selected_text());
                    _erase_selection();
                    _changed();
                }
                return true;
            case SDLK_v: insert(clipboard_get()); return true;
            default: break;
        }
    }
    // Printable keys arrive again as text events: swallow the key so that a screen's shortcut
    // does not fire while typing. Other keys are left to the screen.
    return !ev.ctrl() && ev.key >= SDLK_SPACE && ev.key < SDLK_DELETE;
}
