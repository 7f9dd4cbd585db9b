/*
 * Copies the back buffer, or only its changed rectangles, to an X11 window without swapping.
 * `open` looks up the GL and GLX functions at run time and returns an object only when every check
 * passes, so `show` calls its stored pointers untested. `show` asks for the current display and
 * drawable on each call, so the renderer's context must be current there too.
 */
#include "platform/partial_present.hpp"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

// Matches whole words in a space-separated list: a bare strstr would also accept a longer name
// that merely starts with the word. After such a hit the search goes on one character further.
bool has_word(const char* list, const char* word) {
    if (!list) return false;
    const size_t n = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<PartialPresent> PartialPresent::open(SDL_Renderer* renderer) {
    if (!renderer || !SDL_GL_GetCurrentContext()) return nullptr;
    const char* video = SDL_GetCurrentVideoDriver();
    SDL_RendererInfo info{};
    if (!video || std::strcmp(video, "x11") != 0 || SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::strcmp(info.name, "opengl") != 0)
        return nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    using Extensions = const char* (*)(void*, int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    std::unique_ptr<PartialPresent> p(new PartialPresent());
    p->renderer_ = renderer;
    p->copy_ = reinterpret_cast<CopySub>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    p->display_ = reinterpret_cast<Current>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    p->drawable_ = reinterpret_cast<Drawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    SDL_ClearError();
    if (!get_string || !extensions || !p->copy_ || !p->display_ || !p->drawable_) return nullptr;
    // Only where drawing costs the processor: a graphics card presents whole frames for nothing,
    // and in step with the display.
    const char* name = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
    if (!name || (!std::strstr(name, "llvmpipe") && !std::strstr(name, "softpipe"))) return nullptr;
    void* display = p->display_();
    if (!display || !has_word(extensions(display, 0), "GLX_MESA_copy_sub_buffer")) return nullptr;
    return p;
}

void PartialPresent::show(bool all, const std::vector<SDL_Rect>& changed) {
    // SDL batches its draw calls; without the flush the copy could show a back buffer that lacks
    // the newest ones.
    SDL_RenderFlush(renderer_);
    void* display = display_();
    const unsigned long drawable = drawable_();
    if (!display || !drawable) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (all) {
        copy_(display, drawable, 0, 0, ow, oh);
        return;
    }
    // The drawn screen is centred in the output (bars at the sides or above and below); the
    // window's rows count from its bottom.
    int lw = 0, lh = 0;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // With a logical size of 1920 x 1080 at scale 0.5 in a 1000 x 540 output, pw is 960 and ox 20;
    // a rectangle at y 10 of height 30 starts at row 540 - (0 + 10 + 30) = 500. Without a logical
    // size the drawn screen is the whole output.
    const int pw = lw > 0 ? static_cast<int>(std::lround(lw * sx)) : ow;
    const int ph = lh > 0 ? static_cast<int>(std::lround(lh * sy)) : oh;
    const int ox = (ow - pw) / 2, oy = (oh - ph) / 2;
    for (const SDL_Rect& r : changed) copy_(display, drawable, ox + r.x, oh - (oy + r.y + r.h), r.w, r.h);
}
