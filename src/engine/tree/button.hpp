#pragma once
// A button: five state boxes (normal, hover, pressed, disabled, focus), a text, optional content
// children placed inside the box's content area, and notifications. Pressing means a press and
// a release of the left button over it while enabled.

#include "draw/style_box.hpp"
#include "draw/text.hpp"
#include "tree/node.hpp"

#include <optional>
#include <string>

class Button : public Node {
public:
    enum State { NORMAL = 0, HOVER, PRESSED, DISABLED, FOCUS };

    explicit Button(std::string text = "");

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    bool disabled() const { return disabled_; }
    Rgba children_modulate() const override;
    void set_disabled(bool d);
    /// A flat button draws no boxes (its content and text only).
    void set_flat(bool on);
    bool flat() const { return flat_; }

    /// The box drawn in a state (theme's unless overridden).
    const StyleBox& box(State s) const;
    void set_box(State s, const StyleBox& b);
    /// The same box for every state.
    void set_all_boxes(const StyleBox& b);
    Rgba text_color(State s) const;
    void set_text_color(State s, Rgba c);
    void set_font(FontRef f);
    void set_font_size(int px);
    int font_size() const;
    void set_text_align(HAlign h) { align_ = h; }
    /// Takes the keyboard focus when clicked (off by default) and then draws the focus box.
    void set_focus_on_press(bool on) { focus_on_press_ = on; }
    /// Whether Space presses it while focused (on by default; off where a screen gives Space its own
    /// meaning, such as the battle's clash).
    void set_space_presses(bool on) { space_presses_ = on; }
    /// Whether arrows, Tab and the pad can move the focus here (on by default, while enabled).
    void set_keyboard_focus(bool on) { keyboard_focus_ = on; }

    /// The state shown now.
    State state() const;
    bool is_held() const { return held_; }

    /// Emitted when pressed (released over it after a press, while enabled).
    Signal<> pressed;
    /// Emitted on the press of the left button itself, before the release.
    Signal<> button_down;

    std::string_view visible_text() const override { return text_; }
    bool focusable() const override { return keyboard_focus_ && !disabled_; }
    bool focus_on_click() const override { return focus_on_press_ && !disabled_; }

    /// Presses it from code as if clicked (nothing happens while disabled).
    void press();

protected:
    void on_draw(Canvas& canvas) override;
    bool on_gui_input(const InputEvent& ev) override;
    /// Enter, keypad Enter, Space and the pad's A press the focused button.
    bool on_focused_input(const InputEvent& ev) override;
    void on_mouse_exit() override {}
    Vec2 on_content_min_size() const override;
    void on_layout() override;
    bool on_min_follows_children() const override { return true; }

private:
    const TextLayout& _text_layout(State s) const;
    std::string text_;
    bool disabled_ = false, flat_ = false, held_ = false, focus_on_press_ = false, keyboard_focus_ = true,
         space_presses_ = true;
    std::optional<StyleBox> boxes_[5];
    std::optional<Rgba> colors_[4];
    FontRef font_;
    int size_ = 0;
    HAlign align_ = HAlign::CENTER;
    mutable TextLayout layout_;
};
