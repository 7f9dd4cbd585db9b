#include "platform/platform.hpp"

#include "platform/files.hpp"
#include "draw/font.hpp"
#include "platform/texture.hpp"

#include <SDL_image.h>

#include <cstdio>

Platform::~Platform() {
    // Textures keep their pixels and are made again for whatever renderer draws them next.
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        Texture::renderer_changed();
    }
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<Platform> Platform::open_window(const std::string& title, int width, int height) {
    std::unique_ptr<Platform> p(new Platform());
    p->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    Texture::renderer_changed();
    SDL_ClearError();
    if (!p->renderer_) {
        std::fprintf(stderr, "Cannot create a renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(p->renderer_, DESIGN_W, DESIGN_H);
    SDL_SetRenderDrawBlendMode(p->renderer_, SDL_BLENDMODE_BLEND);
    return p;
}

std::unique_ptr<Platform> Platform::open_headless() {
    std::unique_ptr<Platform> p(new Platform());
    p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, DESIGN_W, DESIGN_H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!p->surface_) {
        std::fprintf(stderr, "Cannot create an off-screen surface: %s\n", SDL_GetError());
        return nullptr;
    }
    p->renderer_ = SDL_CreateSoftwareRenderer(p->surface_);
    if (!p->renderer_) {
        std::fprintf(stderr, "Cannot create a software renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    Texture::renderer_changed();
    SDL_SetRenderDrawBlendMode(p->renderer_, SDL_BLENDMODE_BLEND);
    return p;
}

bool Platform::save_png(const std::string& path) const {
    int w = DESIGN_W, h = DESIGN_H;
    if (!surface_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) {
        // A window shows no alpha; blending leaves the off-screen surface a shade below opaque, which
        // would make a screenshot faintly see-through.
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shot->pixels) + y * shot->pitch);
            for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
        }
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    SDL_FreeSurface(shot);
    return ok;
}

bool Platform::prepare(const std::string& user_dir, std::string& message) {
    Files::init(user_dir);
    return Font::check_available(&message);
}
