#pragma once
// Where the window opens: the first time, the largest 16:9 size that fits the display's usable
// area with a margin; later, the remembered place, clamped onto the display it opens on, so that a
// monitor unplugged since last time never leaves the window off-screen.

#include <SDL.h>

#include <optional>
#include <vector>

class WindowFit {
public:
    /// Space kept free on every side of a first window.
    static constexpr int MARGIN = 48;
    /// The smallest window made.
    static constexpr int MIN_W = 640, MIN_H = 360;

    /// The largest 16:9 window that fits `usable` less MARGIN on every side, centred in it.
    static SDL_Rect first(const SDL_Rect& usable);
    /// `remembered` on the display (of `usable`, the displays' usable areas) holding most of it, or
    /// the first display when none does; shrunk to fit it and moved fully onto it. With no display
    /// known the remembered place is kept.
    static SDL_Rect restore(const SDL_Rect& remembered, const std::vector<SDL_Rect>& usable);
    /// The usable areas of the displays connected now (empty without a video subsystem).
    static std::vector<SDL_Rect> displays();
};
