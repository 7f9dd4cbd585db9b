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
    /// node gets it through _gui_input.
    Vec2 pos{};
    /// The same position in design space, whatever the receiver.
    Vec2 screen_pos{};
    int button = 0;          ///< POINTER_DOWN / POINTER_UP
    float wheel = 0;         ///< WHEEL: positive scrolls up (away from the user)
    SDL_Keycode key = 0;     ///< KEY_DOWN
    uint16_t mods = 0;       ///< KEY_DOWN: SDL's KMOD_ bits
    std::string text;        ///< TEXT: UTF-8

    bool is_pointer() const {
        return type == InputType::POINTER_MOVE || type == InputType::POINTER_DOWN ||
               type == InputType::POINTER_UP || type == InputType::WHEEL;
    }
    bool ctrl() const { return (mods & KMOD_CTRL) != 0; }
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
