/*
 * Keeps images in memory and turns them into SDL textures when they are first drawn. The factories
 * store pixels and mark every row dirty; `sdl_texture` creates the SDL copy, uploads the dirty
 * rows and, when a source can make the pixels again, lets the memory go. A shared epoch ties each
 * SDL copy to the renderers alive when it was made: once it moves, the old handle is forgotten and
 * a new copy made. Render targets take a shorter path, as they have no pixels to upload.
 */
#include "platform/texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Bumped whenever a renderer comes or goes; a texture made under an older epoch is stale.
uint64_t g_epoch = 1;
// Bytes of every live texture's memory and GPU copies, for the debug overlay and the benchmarks.
size_t g_cpu_bytes = 0;
size_t g_gpu_bytes = 0;
}  // namespace

size_t Texture::cpu_bytes() { return g_cpu_bytes; }
size_t Texture::gpu_bytes() { return g_gpu_bytes; }

// Each change of the pixel buffer's size goes through here to keep the shared count right:
// counted_ holds exactly what was added last time, so that much is taken off. Moving in an empty
// vector gives the memory back, which clear() would not.
void Texture::_set_pixels(std::vector<uint8_t> px) const {
    g_cpu_bytes -= counted_;
    pixels_ = std::move(px);
    counted_ = pixels_.capacity();
    g_cpu_bytes += counted_;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (pixels_.empty() && source_) {
        std::vector<uint8_t> px = source_();
        // Holds the source to the exact size, as uploads read w x h x 4 bytes; a short result is
        // filled up with transparent pixels.
        px.resize(static_cast<size_t>(w_) * h_ * 4);
        _set_pixels(std::move(px));
    }
    return pixels_;
}

std::vector<uint8_t>& Texture::pixels_mut() {
    // Fetched while the source still exists; once it is cleared, dropped pixels could not be made
    // again.
    pixels();
    // Pixels changed by hand must stay: the source would not know them.
    source_ = nullptr;
    return pixels_;
}

void Texture::drop_pixels_after_upload(std::function<std::vector<uint8_t>()> source) {
    source_ = std::move(source);
    // Goes at once only if the upload has already happened and no rows wait; otherwise
    // `sdl_texture` drops the pixels after its next upload.
    if (source_ && sdl_ && dirty_y1_ <= dirty_y0_ && mips_.empty()) _set_pixels({});
}

void Texture::renderer_changed() { ++g_epoch; }

uint64_t Texture::renderer_epoch() { return g_epoch; }

std::shared_ptr<Texture> Texture::from_rgba(int w, int h, const uint8_t* rgba, Filter filter) {
    if (w < 1 || h < 1 || !rgba) return nullptr;
    std::vector<uint8_t> px(rgba, rgba + static_cast<size_t>(w) * h * 4);
    return from_rgba(w, h, std::move(px), filter);
}

std::shared_ptr<Texture> Texture::from_rgba(int w, int h, std::vector<uint8_t> rgba, Filter filter) {
    if (w < 1 || h < 1 || rgba.size() < static_cast<size_t>(w) * h * 4) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->w_ = w;
    t->h_ = h;
    t->filter_ = filter;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    t->_set_pixels(std::move(rgba));
    t->dirty_y0_ = 0;
    t->dirty_y1_ = h;
    return t;
}

std::shared_ptr<Texture> Texture::render_target(int w, int h) {
    if (w < 1 || h < 1) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->w_ = w;
    t->h_ = h;
    t->target_ = true;
    return t;
}

bool Texture::made_for(SDL_Renderer* renderer) const {
    // The pointer alone is not enough: a new renderer may get the address of a destroyed one, and
    // only the epoch tells them apart.
    return sdl_ && renderer && owner_ == renderer && epoch_ == g_epoch;
}

std::shared_ptr<Texture> Texture::from_surface(SDL_Surface* surface, Filter filter) {
    if (!surface) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return nullptr;
    std::vector<uint8_t> px(static_cast<size_t>(conv->w) * conv->h * 4);
    SDL_LockSurface(conv);
    // Row by row, because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < conv->h; ++y) {
        std::memcpy(px.data() + static_cast<size_t>(y) * conv->w * 4,
                    static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    }
    SDL_UnlockSurface(conv);
    int w = conv->w, h = conv->h;
    SDL_FreeSurface(conv);
    return from_rgba(w, h, std::move(px), filter);
}

Texture::~Texture() {
    _release();
    g_cpu_bytes -= counted_;
}

void Texture::_release() {
    // A texture of a renderer that no longer exists was freed by SDL along with it.
    if (sdl_ && epoch_ == g_epoch) SDL_DestroyTexture(sdl_);
    // The count falls even when SDL freed the texture itself, since the memory is gone either way.
    if (sdl_) g_gpu_bytes -= static_cast<size_t>(w_) * h_ * 4;
    sdl_ = nullptr;
    owner_ = nullptr;
}

void Texture::set_filter(Filter f) {
    if (f == filter_) return;
    filter_ = f;
    filter_dirty_ = true;
    ++changes_;
}

void Texture::mark_dirty() {
    ++changes_;
    dirty_y0_ = 0;
    dirty_y1_ = h_;
    mips_.clear();
}

void Texture::mark_dirty_rows(int y0, int y1) {
    if (std::clamp(y1, 0, h_) > std::clamp(y0, 0, h_)) ++changes_;
    mark_added_rows(y0, y1);
}

void Texture::mark_added_rows(int y0, int y1) {
    y0 = std::clamp(y0, 0, h_);
    y1 = std::clamp(y1, 0, h_);
    if (y1 <= y0) return;
    // A halved copy mixes neighbouring pixels, so new ones change what an old drawing reads there.
    if (!mips_.empty()) ++changes_;
    mips_.clear();
    // One range covers all waiting rows: 2 to 4 and then 10 to 12 become 2 to 12, the gap
    // included. A clean range is replaced, not merged, or its 0 would pull the start to the top.
    if (dirty_y1_ <= dirty_y0_) {
        dirty_y0_ = y0;
        dirty_y1_ = y1;
    } else {
        dirty_y0_ = std::min(dirty_y0_, y0);
        dirty_y1_ = std::max(dirty_y1_, y1);
    }
}

bool Texture::update(const uint8_t* rgba, size_t size) {
    if (!rgba || size != static_cast<size_t>(w_) * h_ * 4) return false;
    std::memcpy(pixels_mut().data(), rgba, size);
    mark_dirty();
    return true;
}

namespace {

// A 2 x 2 box filter that weights colours by alpha, so transparent pixels do not darken edges.
std::shared_ptr<Texture> halved(const Texture& t) {
    int w = std::max(1, t.width() / 2), h = std::max(1, t.height() / 2);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    const std::vector<uint8_t>& in = t.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k steps right and bit 1 down; the clamp matters only for a side one
                // pixel long, which is then read twice.
                int sx = std::min(x * 2 + (k & 1), t.width() - 1), sy = std::min(y * 2 + (k >> 1), t.height() - 1);
                const uint8_t* p = &in[(static_cast<size_t>(sy) * t.width() + sx) * 4];
                for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                sum[3] += p[3];
            }
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            // One opaque pixel of value 200 among three transparent ones gives 200 x 255 / 255 =
            // 200, not 50, with alpha (255 + 2) / 4 = 64. Four transparent pixels would divide by
            // zero, hence the test.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
            o[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
        }
    }
    return Texture::from_rgba(w, h, std::move(out), Filter::LINEAR);
}

}  // namespace

Texture& Texture::level_for(float scale, float& factor) {
    factor = 1.0f;
    if (filter_ != Filter::MIPMAP || !(scale > 0.0f) || scale > 0.75f) return *this;
    // Rounding down keeps the copy at least as large as the drawing: scale 0.3 gives log2(3.33) =
    // 1.7, so one halving, drawn at about 0.6 of its size.
    int k = std::min(12, static_cast<int>(std::floor(std::log2(1.0f / scale))));
    Texture* level = this;
    for (int i = 0; i < k; ++i) {
        if (level->width() <= 1 && level->height() <= 1) break;
        // Levels are built in order, each from the one before, so a new one lands at index i.
        if (static_cast<size_t>(i) >= mips_.size()) mips_.push_back(halved(*level));
        level = mips_[static_cast<size_t>(i)].get();
    }
    // Measured, not taken as a power of two, because odd sizes round down: 100 wide becomes 50,
    // 25, 12, a factor of 0.12.
    factor = static_cast<float>(level->width()) / static_cast<float>(w_);
    return *level;
}

SDL_Texture* Texture::sdl_texture(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (sdl_ && (epoch_ != g_epoch || owner_ != renderer)) {
        _release();
    }
    if (!sdl_ && target_) {
        sdl_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!sdl_) return nullptr;
        g_gpu_bytes += static_cast<size_t>(w_) * h_ * 4;
        owner_ = renderer;
        epoch_ = g_epoch;
        ++changes_;  // a new, empty picture
        SDL_SetTextureScaleMode(sdl_, filter_ == Filter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        return sdl_;
    }
    if (!sdl_) {
        sdl_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w_, h_);
        if (!sdl_) return nullptr;
        g_gpu_bytes += static_cast<size_t>(w_) * h_ * 4;
        owner_ = renderer;
        epoch_ = g_epoch;
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        // A new SDL texture has neither filter nor pixels, so both are marked for the steps below,
        // whatever was clean before.
        filter_dirty_ = true;
        dirty_y0_ = 0;
        dirty_y1_ = h_;
    }
    // Targets must leave before the upload, which would read pixels they do not have.
    if (target_) {
        if (filter_dirty_)
            SDL_SetTextureScaleMode(sdl_, filter_ == Filter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        filter_dirty_ = false;
        return sdl_;
    }
    if (filter_dirty_) {
        SDL_SetTextureScaleMode(sdl_, filter_ == Filter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        filter_dirty_ = false;
    }
    if (dirty_y1_ > dirty_y0_) {
        SDL_Rect rows{0, dirty_y0_, w_, dirty_y1_ - dirty_y0_};
        SDL_UpdateTexture(sdl_, &rows, pixels().data() + static_cast<size_t>(dirty_y0_) * w_ * 4, w_ * 4);
        dirty_y0_ = dirty_y1_ = 0;
        if (source_ && mips_.empty()) _set_pixels({});
    }
    return sdl_;
}
