#pragma once
// One line of the settings overlay: its title on the left and, on the right, a slider (0..100 %),
// an ON/OFF toggle or a choice stepper. The whole row takes the focus; Left and Right (the D-pad,
// the stick) change the value, Enter, Space and A flip a toggle or step a choice, and the pointer
// drags the slider, flips the toggle and steps the choice by the half of the arrows it presses.

#include "draw/text.hpp"
#include "tree/button.hpp"

#include <string>
#include <vector>

class SettingRow : public Button {
public:
    enum class Kind { SLIDER, TOGGLE, CHOICE };

    /// Width of the value area at the right of the row.
    static constexpr float VALUE_W = 300;
    /// Slider step of one key press, in percent.
    static constexpr int SLIDER_STEP = 5;

    /// A slider of 0..100 starting at `value`.
    static std::unique_ptr<SettingRow> slider(const std::string& title, int value);
    /// A toggle, on or off.
    static std::unique_ptr<SettingRow> toggle(const std::string& title, bool on);
    /// A stepper through `choices`, at `index` (clamped).
    static std::unique_ptr<SettingRow> choice(const std::string& title, std::vector<std::string> choices, int index);

    Kind kind() const { return kind_; }
    /// Slider: the percent; toggle: 0 or 1; choice: the index.
    int value() const { return value_; }
    /// Sets the value (clamped or wrapped as the kind says) and emits `changed` when it moved.
    void set_value(int v);
    /// Shows a value changed elsewhere (the M key) without emitting `changed`.
    void show_value(int v) { value_ = v; }
    /// The text shown for the value ("75%", "ON", the choice).
    std::string value_text() const;

    /// Emitted with the new value whenever the player changes it.
    Signal<int> changed;

protected:
    bool on_focused_input(const InputEvent& ev) override;
    bool on_gui_input(const InputEvent& ev) override;
    void on_draw(Canvas& canvas) override;

private:
    SettingRow(const std::string& title, Kind kind, int value);
    /// The value area, in local coordinates.
    Rect _value_rect() const;
    void _step(int dir);
    void _slide_to(float local_x);

    Kind kind_;
    int value_;
    std::vector<std::string> choices_;
    bool dragging_ = false;
    TextLayout value_layout_, arrow_left_, arrow_right_;
};
