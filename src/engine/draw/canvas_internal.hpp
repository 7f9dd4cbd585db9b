#pragma once
// Helpers shared by the canvas's source files: the hash of what a batch draws, and the SDL blend
// mode of each of the canvas's blend modes.

#include "draw/canvas.hpp"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace canvas_internal {

inline uint64_t mix(uint64_t h, uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

inline uint64_t hash_bytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = mix(h, w);
    }
    uint64_t rest = 0;
    std::memcpy(&rest, p + i, n - i);
    return mix(h, rest ^ n);
}

inline SDL_BlendMode premultiplied_mode(bool add) {
    // Colour already carries its alpha: over (one, one minus alpha) or added (alpha left alone).
    return add ? SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                            SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD)
               : SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                            SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

inline SDL_BlendMode sdl_blend(Blend b) {
    switch (b) {
        case Blend::ADD: return SDL_BLENDMODE_ADD;
        case Blend::NONE: return SDL_BLENDMODE_NONE;
        case Blend::PREMULTIPLIED: return premultiplied_mode(false);
        case Blend::PREMULTIPLIED_ADD: return premultiplied_mode(true);
        case Blend::NORMAL: break;
    }
    return SDL_BLENDMODE_BLEND;
}

/// Sets blend `b` for drawing `t` next.
inline void use_blend(SDL_Renderer* r, SDL_Texture* t, Blend b) {
    const SDL_BlendMode want = sdl_blend(b);
    // The software renderer turns plain quads into rectangle fills, which use the renderer's own
    // blend mode rather than the texture's.
    SDL_SetRenderDrawBlendMode(r, want);
    SDL_BlendMode have;
    if (SDL_GetTextureBlendMode(t, &have) != 0 || have != want) {
        // Some renderers read a texture's blend mode when the queued draws run, not when they are
        // queued: draws made in the old mode must run first.
        SDL_RenderFlush(r);
        SDL_SetTextureBlendMode(t, want);
    }
}

}  // namespace canvas_internal
