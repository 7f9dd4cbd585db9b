/*
 * Sets up the SDL drawing target, either a resizable window or an off-screen surface of the design
 * size, and saves what was drawn as a PNG. Both open functions fill a `Platform` step by step and
 * return null on failure, leaving the destructor to release what was already made. `save_png`
 * tells the two modes apart by `surface_`, which is set just for the off-screen one. A screenshot
 * goes from the renderer to a pixel surface to a PNG in memory, and is written out only once
 * encoding has succeeded.
 */
#include "engine/platform.hpp"

#include "engine/files.hpp"
#include "engine/font.hpp"
#include "engine/texture.hpp"
#include "state/safe_file.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <string>

namespace {

// An SDL stream that collects what is written into a string, so a PNG can be encoded in memory and
// then written out whole, with every byte and the close checked.
struct Collector {
    std::string bytes;
    Sint64 pos = 0;
};

// The stream keeps a bare pointer to `c`, so the collector must outlive it; `save_png` declares
// the collector first and has the encoder close the stream.
SDL_RWops* collecting_stream(Collector& c) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &c;
    rw->size = [](SDL_RWops* r) -> Sint64 {
        return static_cast<Sint64>(static_cast<Collector*>(r->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* r, Sint64 off, int whence) -> Sint64 {
        auto* col = static_cast<Collector*>(r->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? col->pos : static_cast<Sint64>(col->bytes.size());
        // Only positions before the start are refused. Going past the end is allowed, and the next
        // write fills the gap with zero bytes. With 100 bytes held, an offset of -4 from the end
        // gives 96.
        if (base + off < 0) return -1;
        col->pos = base + off;
        return col->pos;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t n) -> size_t {
        auto* col = static_cast<Collector*>(r->hidden.unknown.data1);
        const size_t len = size * n;
        const size_t at = static_cast<size_t>(col->pos);
        // Grows only by what is lacking: 4 bytes written at position 8 of a 10-byte string resize
        // it to 12.
        if (col->bytes.size() < at + len) col->bytes.resize(at + len);
        col->bytes.replace(at, len, static_cast<const char*>(data), len);
        col->pos += static_cast<Sint64>(len);
        return n;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

}  // namespace

// The renderer goes first because it draws into the surface or window released after it. Each may
// be null when opening stopped halfway.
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
    // Tries an accelerated renderer with vsync, then one without, then software, and keeps the
    // first that SDL can make.
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    Texture::renderer_changed();
    SDL_ClearError();
    if (!p->renderer_) {
        std::fprintf(stderr, "Cannot create a renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    // Callers draw in design coordinates whatever the window size, and SDL scales the result.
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
    // A window is captured at its output size in real pixels, which differs from the design size
    // after a resize or on a high-DPI screen.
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
        Collector png;
        SDL_RWops* rw = collecting_stream(png);
        ok = rw && IMG_SavePNG_RW(shot, rw, 1) == 0;
        std::string reason;
        if (ok && !SafeFile::write(path, png.bytes, &reason)) {
            ok = false;
            // Puts the reason in SDL's error slot, so that a caller can read it with SDL_GetError
            // as for a failed SDL call.
            SDL_SetError("%s", reason.c_str());
        }
    }
    SDL_FreeSurface(shot);
    return ok;
}

// The folders are chosen before the font check runs; the result and `message` come from that check
// alone.
bool Platform::prepare(const std::string& user_dir, std::string& message) {
    Files::init(user_dir);
    return Font::check_available(&message);
}
