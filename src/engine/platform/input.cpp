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
        case SDL_TEXTINPUT:
            out = InputEvent::text_input(e.text.text);
            return true;
        default:
            return false;
    }
}
