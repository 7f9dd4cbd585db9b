/*
 * Turns raw SDL events into InputEvent values by two separate paths: a stateless function for
 * mouse, wheel, keyboard and text, and PadInput for controllers, which remembers for each
 * left-stick axis which way it is held. Both write `out` only when they return true, so the result
 * must be checked before the event is used.
 */
#include "platform/input.hpp"

bool input_from_sdl(const SDL_Event& e, InputEvent& out) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            out = InputEvent::move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return true;
        case SDL_MOUSEBUTTONDOWN:
            out = InputEvent::down({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, e.button.button);
            return true;
        case SDL_MOUSEBUTTONUP:
            out = InputEvent::up({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, e.button.button);
            return true;
        case SDL_MOUSEWHEEL: {
            // preciseY holds fractions of a notch; the whole-step y stands in when it is 0. A
            // flipped wheel reports the opposite sign, so negating it keeps positive as up.
            float amount = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            // Wheel events carry no position in design space: the stage uses the last pointer
            // position instead.
            out = InputEvent::scroll({}, amount);
            return true;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            out = InputEvent::key_down(e.key.keysym.sym, e.key.keysym.mod);
            return true;
        case SDL_TEXTINPUT: out = InputEvent::text_input(e.text.text); return true;
        default: return false;
    }
}

bool PadInput::stick(int axis, float value, InputEvent& out) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
    int& dir = dir_[axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1];
    // The values 0.6, 0.4, 0.2, 0.6 on one axis give an arrow, nothing, a re-arm and a second
    // arrow. The event that re-arms gives no arrow itself, even when it already lies past the
    // opposite push line.
    if (dir != 0) {
        // Held: nothing more until the stick comes back towards the centre.
        if (value * dir < REARM) dir = 0;
        return false;
    }
    if (value >= PUSH)
        dir = 1;
    else if (value <= -PUSH)
        dir = -1;
    else
        return false;
    int button = axis == SDL_CONTROLLER_AXIS_LEFTX
                     ? (dir > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                     : (dir > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
    out = InputEvent::pad(button);
    return true;
}

bool PadInput::from_sdl(const SDL_Event& e, InputEvent& out) {
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        out = InputEvent::pad(e.cbutton.button);
        return true;
    }
    // The raw range is -32768 to 32767, so a full push left or up comes out a hair below -1, which
    // the comparisons in stick() accept.
    if (e.type == SDL_CONTROLLERAXISMOTION) return stick(e.caxis.axis, e.caxis.value / 32767.0f, out);
    return false;
}
