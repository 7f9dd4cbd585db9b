#pragma once
// Plain input events, turned from SDL events by the main loop (or made up by the harness), with
// pointer positions already in design space.

#include "draw/draw_types.hpp"

#include <SDL.h>

#include <string>

enum class InputType { POINTER_MOVE, POINTER_DOWN, POINTER_UP, WHEEL, KEY_DOWN, TEXT };

/// Mouse buttons as SDL numbers them.
inline constexpr int BUTTON_LEFT = SDL_BUTTON_LEFT;
inline constexpr int BUTTON_MIDDLE = SDL_BUTTON_MIDDLE;
inline constexpr int BUTTON_RIGHT = SDL_BUTTON_RIGHT;

struct InputEvent {
    InputType type = InputType::POINTER_MOVE;
    /// Pointer position: in design space when dispatched, in the receiver's local space when a
    /// node gets it through on_gui_input.
    Vec2 pos{};
    /// The same position in design space, whatever the receiver.
    Vec2 screen_pos{};
    int button = 0;       ///< POINTER_DOWN / POINTER_UP
    float wheel = 0;      ///< WHEEL: positive scrolls up (away from the user)
    SDL_Keycode key = 0;  ///< KEY_DOWN
    uint16_t mods = 0;    ///< KEY_DOWN: SDL's KMOD_ bits
    std::string text;     ///< TEXT: UTF-8
    /// KEY_DOWN made by a game controller: the SDL_GameControllerButton pressed, else -1. Pad
    /// buttons arrive as the keys they stand for (A Enter, B and Start Escape, the D-pad and the
    /// left stick arrows, the shoulders Shift+Tab and Tab); the others arrive with key 0.
    int pad_button = -1;

    bool is_pointer() const {
        return type == InputType::POINTER_MOVE || type == InputType::POINTER_DOWN || type == InputType::POINTER_UP ||
               type == InputType::WHEEL;
    }
    bool ctrl() const { return (mods & KMOD_CTRL) != 0; }
    bool alt() const { return (mods & KMOD_ALT) != 0; }
    bool from_pad() const { return pad_button >= 0; }
    bool shift() const { return (mods & KMOD_SHIFT) != 0; }

    static InputEvent move(Vec2 p) {
        InputEvent e;
        e.type = InputType::POINTER_MOVE;
        e.pos = e.screen_pos = p;
        return e;
    }
    static InputEvent down(Vec2 p, int button = BUTTON_LEFT) {
        InputEvent e;
        e.type = InputType::POINTER_DOWN;
        e.pos = e.screen_pos = p;
        e.button = button;
        return e;
    }
    static InputEvent up(Vec2 p, int button = BUTTON_LEFT) {
        InputEvent e = down(p, button);
        e.type = InputType::POINTER_UP;
        return e;
    }
    static InputEvent scroll(Vec2 p, float amount) {
        InputEvent e;
        e.type = InputType::WHEEL;
        e.pos = e.screen_pos = p;
        e.wheel = amount;
        return e;
    }
    static InputEvent key_down(SDL_Keycode k, uint16_t mods = 0) {
        InputEvent e;
        e.type = InputType::KEY_DOWN;
        e.key = k;
        e.mods = mods;
        return e;
    }
    /// A game-controller button press, as the key it stands for.
    static InputEvent pad(int button) {
        InputEvent e;
        e.type = InputType::KEY_DOWN;
        e.pad_button = button;
        e.key = pad_key(button, e.mods);
        return e;
    }
    /// The key a controller button stands for (0 for none); sets Shift in `mods` where it needs it.
    static SDL_Keycode pad_key(int button, uint16_t& mods) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A: return SDLK_RETURN;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_START: return SDLK_ESCAPE;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDLK_UP;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDLK_DOWN;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDLK_LEFT;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDLK_RIGHT;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: mods = KMOD_LSHIFT; return SDLK_TAB;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return SDLK_TAB;
            default: return 0;
        }
    }
    static InputEvent text_input(std::string t) {
        InputEvent e;
        e.type = InputType::TEXT;
        e.text = std::move(t);
        return e;
    }
};

/// Turns one SDL event into an input event; false for events that are not input, and for key
/// repeats (keys count only when first pressed). SDL's logical size already maps pointer
/// positions to design space.
bool input_from_sdl(const SDL_Event& e, InputEvent& out);

/// Game-controller buttons and the left stick as input events. The stick is a D-pad: pushing it
/// past half way gives one arrow, and it must come back near the centre before it gives another.
class PadInput {
public:
    /// How far the stick must be pushed (of its full travel) to count, and where it re-arms.
    static constexpr float PUSH = 0.5f;
    static constexpr float REARM = 0.3f;
    /// Turns one SDL controller event into an input event; false for anything else.
    bool from_sdl(const SDL_Event& e, InputEvent& out);
    /// The stick's axis (SDL_CONTROLLER_AXIS_LEFTX or LEFTY) moved to `value` in -1..1; true with an
    /// arrow event when it crossed the push line.
    bool stick(int axis, float value, InputEvent& out);

private:
    int dir_[2] = {0, 0};
};
