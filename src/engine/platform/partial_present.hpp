#pragma once
// Showing a frame in pieces, for a window that Mesa's software rasteriser (llvmpipe) draws: copying
// only what changed from the back buffer to the window costs a fraction of presenting it whole,
// and a back buffer that is never swapped still holds the last frame to draw the next one over.
// Other renderers (a graphics card's, the software one) present as usual.

#include <SDL.h>

#include <memory>
#include <vector>

class PartialPresent {
public:
    /// For the renderer's window when it draws through llvmpipe on X11 and the copy of part of
    /// the back buffer is offered; null otherwise. Call while the renderer's context is current
    /// (after making the renderer).
    static std::unique_ptr<PartialPresent> open(SDL_Renderer* renderer);

    /// Shows the frame drawn so far: all of it, or the rectangles given (in the pixels of the
    /// renderer's drawn screen, from its top left, as the canvas tells them).
    void show(bool all, const std::vector<SDL_Rect>& changed);

private:
    using CopySub = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    using Current = void* (*)();
    using Drawable = unsigned long (*)();

    PartialPresent() = default;
    SDL_Renderer* renderer_ = nullptr;
    CopySub copy_ = nullptr;
    Current display_ = nullptr;
    Drawable drawable_ = nullptr;
};
