/*
 * Sets up SDL drawing in a desktop window or on an in-memory surface, and reads frames back for
 * screenshots. Each opening path fills a Platform step by step and returns null when the window,
 * surface or renderer cannot be made; the unique_ptr then runs the destructor, which frees just
 * what exists so far. Both paths end with coordinates in design units and alpha blending on, so
 * drawing code need not know which one it has.
 */
#include "platform/platform.hpp"

#include "art/png_write.hpp"
#include "draw/font.hpp"
#include "platform/files.hpp"
#include "platform/texture.hpp"

#include <cstdio>
#include <vector>

// The renderer goes first because it draws into the surface or window. `renderer_changed` has to
// follow: textures still hold handles that SDL freed with the renderer, and the new epoch stops
// them from destroying those again.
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
    return open_window(
        title,
        SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height},
        true);
}

void Platform::ask_for_2d_buffers() {
    // Nothing here tests depth or stencil, and a depth buffer alone keeps a software rasteriser
    // (llvmpipe) off its quicker paths: plain fills cost several times more with one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<Platform> Platform::open_window(const std::string& title, const SDL_Rect& place, bool vsync) {
    std::unique_ptr<Platform> p(new Platform());
    // SDL reads these attributes when it creates the window, so they must be set before that.
    ask_for_2d_buffers();
    p->window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    // Tries in falling order: accelerated with vsync, accelerated, software. With `vsync` off the
    // first try is skipped and renderer_ is still null for the second.
    if (vsync) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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

std::unique_ptr<Platform> Platform::open_headless(int width, int height) {
    std::unique_ptr<Platform> p(new Platform());
    p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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
    // At the design size one unit is already one pixel, so no scaling is set up.
    if (width != DESIGN_W || height != DESIGN_H) SDL_RenderSetLogicalSize(p->renderer_, DESIGN_W, DESIGN_H);
    SDL_SetRenderDrawBlendMode(p->renderer_, SDL_BLENDMODE_BLEND);
    return p;
}

bool Platform::save_png(const std::string& path) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // RGBA32 lays the bytes out as R, G, B, A on any machine, which is why alpha sits at index 3
    // of each pixel below.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) return false;
    // A window shows no alpha; blending leaves the off-screen surface a shade below opaque, which
    // would make a screenshot faintly see-through.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string reason;
    if (PngWrite::save_rgba(px.data(), w, h, static_cast<size_t>(w) * 4, path, PngWrite::Effort::FAST, &reason))
        return true;
    // The reason goes in as an argument, since a percent sign in it would otherwise be read as a
    // format.
    SDL_SetError("%s", reason.c_str());
    return false;
}

bool Platform::prepare(const std::string& user_dir, std::string& message) {
    Files::init(user_dir);
    return Font::check_available(&message);
}
