#pragma once
// Runs screens without a display: a software renderer on an in-memory surface, a stage stepped
// at a fixed time step, and helpers that find elements by name or by visible text, press and
// hover them, press keys, type text, move the pointer and save the frame as PNG.

#include "draw/canvas.hpp"
#include "platform/platform.hpp"
#include "tree/screen_stage.hpp"

#include <memory>
#include <string>
#include <string_view>

class Harness {
public:
    /// A headless stage stepped by `step` seconds per frame, drawn onto a frame of `frame_w` x
    /// `frame_h` pixels. Drawing happens only on render() / save_png() (a 1080p software frame
    /// costs milliseconds).
    explicit Harness(double step = 1.0 / 60.0, int frame_w = DESIGN_W, int frame_h = DESIGN_H);
    ~Harness();

    /// False when the off-screen renderer could not be made (drawing calls then do nothing).
    bool can_draw() const { return platform_ != nullptr; }
    Stage& stage() { return *stage_; }
    Canvas* canvas() { return canvas_.get(); }
    double step_seconds() const { return step_; }

    /// Opens this screen and steps one frame.
    void open(std::unique_ptr<Node> screen);

    /// Steps n frames of the fixed time step.
    void step(int frames = 1);
    /// Steps the whole number of frames nearest to `seconds`.
    void run_for(double seconds);

    /// The first element of that name on the screen or the overlay, else null.
    Node* find(std::string_view name);
    template <class T>
    T* find_as(std::string_view name) {
        return dynamic_cast<T*>(find(name));
    }
    /// The first visible element whose text equals `text` (or, failing that, contains it).
    Node* find_text(std::string_view text);

    /// Moves the pointer to the element's centre and presses and releases the left button
    /// there. True when the press reached it (it, or one of its children, was topmost).
    bool press(Node* n);
    /// press(find(name) or find_text(name)); false when neither exists.
    bool press(std::string_view name_or_text);
    /// Moves the pointer to the element's centre; true when it is topmost there.
    bool hover(Node* n);
    void move_pointer(Vec2 design_point);
    void click_at(Vec2 design_point, int button = BUTTON_LEFT);
    void wheel_at(Vec2 design_point, float amount);
    void press_key(SDL_Keycode key, uint16_t mods = 0);
    void type_text(const std::string& text);
    /// Presses a game-controller button (SDL_CONTROLLER_BUTTON_...) as a connected pad would.
    void press_pad(int button);
    /// Moves the pad's left stick axis (SDL_CONTROLLER_AXIS_LEFTX / LEFTY) to value in -1..1.
    void move_stick(int axis, float value);

    /// Draws the current frame.
    void render();
    /// Draws the frame and writes it as PNG; false on failure.
    bool save_png(const std::string& path);
    /// The colour of one pixel of the last rendered frame.
    Rgba pixel(int x, int y);

private:
    double step_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Stage> stage_;
    PadInput pad_;
};
