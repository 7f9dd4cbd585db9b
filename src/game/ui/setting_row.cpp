/*
 * A button that also holds an integer value, whose meaning depends on the row's kind. Keys and
 * pointer events are turned into a step or a slider position, and both go through set_value, which
 * brings the number into range and emits the signal if it differs. Drawing reads the stored value
 * afresh each time. The hit tests and the drawing share one value rectangle, so what is seen and
 * what is pressed stay aligned.
 */
#include "ui/setting_row.hpp"

#include "draw/canvas.hpp"
#include "ui/ui.hpp"

#include <algorithm>

// Stores the value as given; the factories below bring it into range first.
SettingRow::SettingRow(const std::string& title, Kind kind, int value) : Button(title), kind_(kind), value_(value) {
    set_name("Setting " + title);
    set_font(UI::body_font());
    set_font_size(20);
    set_text_align(HAlign::LEFT);
    set_min_size({720, 54});
    set_cursor(Cursor::HAND);
    StyleBox normal = UI::box(Rgba(0.06f, 0.045f, 0.08f, 0.85f), UI::LINE, 1, 4, 14);
    StyleBox hover = UI::box(Rgba(0.1f, 0.07f, 0.12f, 0.9f), UI::darkened(UI::GOLD, 0.3f), 1, 4, 14);
    set_box(NORMAL, normal);
    set_box(HOVER, hover);
    set_box(PRESSED, hover);
    set_box(DISABLED, normal);
    set_box(FOCUS, UI::box(UI::CLEAR, UI::CLEAR, 0, 4, 14));
    for (State s : {NORMAL, HOVER, PRESSED}) set_text_color(s, UI::INK);
}

std::unique_ptr<SettingRow> SettingRow::slider(const std::string& title, int value) {
    return std::unique_ptr<SettingRow>(new SettingRow(title, Kind::SLIDER, std::clamp(value, 0, 100)));
}

std::unique_ptr<SettingRow> SettingRow::toggle(const std::string& title, bool on) {
    return std::unique_ptr<SettingRow>(new SettingRow(title, Kind::TOGGLE, on ? 1 : 0));
}

std::unique_ptr<SettingRow> SettingRow::choice(const std::string& title, std::vector<std::string> choices, int index) {
    int n = static_cast<int>(choices.size());
    // An empty list has no last index: max(0, -1) gives 0, which keeps the clamp's bounds in
    // order. The count is taken before the list is moved into the row.
    auto r = std::unique_ptr<SettingRow>(new SettingRow(title, Kind::CHOICE, std::clamp(index, 0, std::max(0, n - 1))));
    r->choices_ = std::move(choices);
    return r;
}

void SettingRow::set_value(int v) {
    switch (kind_) {
        case Kind::SLIDER: v = std::clamp(v, 0, 100); break;
        case Kind::TOGGLE: v = v ? 1 : 0; break;
        case Kind::CHOICE: {
            const int n = static_cast<int>(choices_.size());
            // The remainder of a negative number is negative in C++, so the count is added and the
            // remainder taken again. With 4 choices, -1 becomes -1, then 3, and stays 3; stepping
            // past the end, 4 becomes 0.
            v = n == 0 ? 0 : ((v % n) + n) % n;
            break;
        }
    }
    // Stepping a slider that is already at 0 or 100 ends here, so listeners do no needless work.
    if (v == value_) return;
    value_ = v;
    changed.emit(value_);
}

std::string SettingRow::value_text() const {
    switch (kind_) {
        case Kind::SLIDER: return std::to_string(value_) + "%";
        case Kind::TOGGLE: return value_ ? "ON" : "OFF";
        case Kind::CHOICE:
            // The bound covers an empty list, where the value is 0 and there is no entry to read.
            return value_ < static_cast<int>(choices_.size()) ? choices_[static_cast<size_t>(value_)] : "";
    }
    return "";
}

void SettingRow::_step(int dir) {
    switch (kind_) {
        // Key steps land on multiples of SLIDER_STEP: from 72, Right gives (14 + 1) * 5 = 75. A
        // step past 100 is clamped in set_value.
        case Kind::SLIDER: set_value((value_ / SLIDER_STEP + dir) * SLIDER_STEP); break;
        case Kind::TOGGLE: set_value(value_ ? 0 : 1); break;
        case Kind::CHOICE: set_value(value_ + dir); break;
    }
}

// Measured from the row's right edge, so it follows the row when that is stretched. At 720 by 54
// it starts at x 404 and y 8 and is 300 wide and 38 high.
Rect SettingRow::_value_rect() const {
    const float right = size().x - 16;
    return {right - VALUE_W, 8, VALUE_W, size().y - 16};
}

void SettingRow::_slide_to(float local_x) {
    Rect r = _value_rect();
    // The last 70 pixels hold the percentage text. on_draw uses the same number, and the two must
    // change together or the knob leaves the pointer.
    const float track_w = r.w - 70;
    // Clamping lets a drag run past either end and rest at 0 or 100. In between it rounds to the
    // nearest step: 0.37 of the track is 7.4 steps, so 7, which is 35.
    const float f = std::clamp((local_x - r.x) / track_w, 0.0f, 1.0f);
    set_value(static_cast<int>(std::lround(f * 100 / SLIDER_STEP)) * SLIDER_STEP);
}

bool SettingRow::on_focused_input(const InputEvent& ev) {
    // Chords are left unhandled, so Alt+Enter does not flip a row when it is meant to switch the
    // window mode.
    if (ev.type != InputType::KEY_DOWN || ev.alt() || ev.ctrl()) return false;
    switch (ev.key) {
        case SDLK_LEFT: _step(-1); return true;
        case SDLK_RIGHT: _step(1); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // A slider has nothing to flip, but the key still counts as taken.
            if (kind_ != Kind::SLIDER) _step(1);
            return true;
        default: return false;
    }
}

bool SettingRow::on_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT) {
        Rect r = _value_rect();
        if (kind_ == Kind::SLIDER) {
            // A press on a slider's title is taken below without starting a drag, so the value
            // does not jump.
            if (r.contains(ev.pos)) {
                dragging_ = true;
                _slide_to(ev.pos.x);
            }
        } else if (kind_ == Kind::CHOICE) {
            // The split is the middle of the value area, x 554 in a 720 wide row. Everything left
            // of it steps back, the title included.
            _step(ev.pos.x < r.x + r.w / 2 ? -1 : 1);
        } else {
            _step(1);
        }
        return true;
    }
    // Once a drag has begun the pointer's height no longer matters; just its x is read.
    if (ev.type == InputType::POINTER_MOVE && dragging_) {
        _slide_to(ev.pos.x);
        return true;
    }
    if (ev.type == InputType::POINTER_UP && ev.button == BUTTON_LEFT) {
        dragging_ = false;
        return true;
    }
    return false;
}

void SettingRow::on_draw(Canvas& canvas) {
    // The base draws the row first, so the value lies on top of it.
    Button::on_draw(canvas);
    const Rect r = _value_rect();
    TextStyle st;
    st.font = UI::title_font();
    st.size = 18;
    st.color = UI::INK;
    switch (kind_) {
        case Kind::SLIDER: {
            const float track_w = r.w - 70;
            const float cy = r.y + r.h / 2;
            const Rect track{r.x, cy - 4, track_w, 8};
            canvas.draw_box(UI::box(Rgba(0, 0, 0, 0.6f), UI::LINE, 1, 4, 0), track);
            const float fw = track_w * static_cast<float>(value_) / 100.0f;
            // At 0 the bar has no width and is skipped, while the knob is still drawn at the
            // track's start.
            if (fw > 0) canvas.draw_box(UI::box(UI::ACCENT, UI::CLEAR, 0, 4, 0), {track.x, track.y, fw, track.h});
            canvas.fill_circle({track.x + fw, cy}, 11, UI::INK);
            canvas.fill_circle({track.x + fw, cy}, 7, UI::darkened(UI::ACCENT, 0.1f));
            value_layout_.set_text(value_text(), st);
            value_layout_.draw(canvas, {r.x + track_w + 10, r.y, 60, r.h}, HAlign::RIGHT, VAlign::CENTER);
            break;
        }
        case Kind::TOGGLE: {
            const bool on = value_ != 0;
            // The pill sits at the right end of the value area, but a press anywhere on the row
            // flips the toggle.
            const Rect pill{r.x + r.w - 96, r.y + 2, 96, r.h - 4};
            canvas.draw_box(
                UI::box(on ? UI::darkened(UI::GOLD, 0.55f) : Rgba(0, 0, 0, 0.55f), on ? UI::GOLD : UI::LINE, 2, 16, 0),
                pill);
            st.color = on ? UI::GOLD : UI::DIM;
            value_layout_.set_text(value_text(), st);
            value_layout_.draw(canvas, pill, HAlign::CENTER, VAlign::CENTER);
            break;
        }
        case Kind::CHOICE: {
            TextStyle arrows = st;
            arrows.color = UI::GOLD;
            arrows.size = 22;
            arrow_left_.set_text("\u2039", arrows);
            arrow_left_.draw(canvas, r, HAlign::LEFT, VAlign::CENTER);
            arrow_right_.set_text("\u203a", arrows);
            arrow_right_.draw(canvas, r, HAlign::RIGHT, VAlign::CENTER);
            value_layout_.set_text(value_text(), st);
            value_layout_.draw(canvas, r, HAlign::CENTER, VAlign::CENTER);
            break;
        }
    }
}
