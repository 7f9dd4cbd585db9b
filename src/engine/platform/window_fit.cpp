/*
 * Computes window rectangles from display rectangles. first() sizes a fresh window, while
 * restore() refits a saved one to the list that displays() collects from SDL.
 */
#include "platform/window_fit.hpp"

#include <algorithm>

namespace {
long overlap(const SDL_Rect& a, const SDL_Rect& b) {
    const long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

SDL_Rect WindowFit::first(const SDL_Rect& usable) {
    const int room_w = std::max(MIN_W, usable.w - 2 * MARGIN);
    const int room_h = std::max(MIN_H, usable.h - 2 * MARGIN);
    // Width leads, and height takes over when too tall: 1920x1040 usable leaves 1824x944, 1824
    // wide needs 1026, so the result is 1678x944.
    int w = room_w, h = w * 9 / 16;
    if (h > room_h) {
        h = room_h;
        w = h * 16 / 9;
    }
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

SDL_Rect WindowFit::restore(const SDL_Rect& remembered, const std::vector<SDL_Rect>& usable) {
    if (usable.empty()) return remembered;
    const SDL_Rect* best = &usable.front();
    // Starting below zero lets the first display win with no overlap; the strict comparison keeps
    // the earlier display on a tie.
    long most = -1;
    for (const SDL_Rect& d : usable) {
        long o = overlap(remembered, d);
        if (o > most) {
            most = o;
            best = &d;
        }
    }
    const SDL_Rect& d = *best;
    SDL_Rect r = remembered;
    // The inner min keeps the clamp's bounds in order on a tiny display. Size is settled before
    // position, so d.w - r.w below cannot be negative.
    r.w = std::clamp(r.w, std::min(MIN_W, d.w), d.w);
    r.h = std::clamp(r.h, std::min(MIN_H, d.h), d.h);
    r.x = std::clamp(r.x, d.x, d.x + d.w - r.w);
    r.y = std::clamp(r.y, d.y, d.y + d.h - r.h);
    return r;
}

std::vector<SDL_Rect> WindowFit::displays() {
    std::vector<SDL_Rect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) out.push_back(r);
    }
    SDL_ClearError();
    return out;
}
