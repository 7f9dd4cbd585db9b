#pragma once
// An RGBA image that can be drawn. The pixels stay in memory and the GPU copy is made lazily for
// whichever renderer draws it, so a texture may be created before any window exists and survives
// a renderer being replaced (tests open many headless renderers in one process).

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// How a texture is sampled when drawn larger or smaller than its pixels. MIPMAP is LINEAR plus
/// halved copies, picked when the texture is drawn at half its size or less, so that strongly
/// reduced images stay smooth instead of shimmering.
enum class Filter { NEAREST, LINEAR, MIPMAP };

class Texture : public std::enable_shared_from_this<Texture> {
public:
    /// A texture of w x h pixels from tightly packed RGBA8 rows (4·w bytes each, top row first).
    /// Sizes below 1 or a short buffer give null.
    static std::shared_ptr<Texture> from_rgba(int w, int h, const uint8_t* rgba, Filter filter = Filter::LINEAR);
    static std::shared_ptr<Texture> from_rgba(int w, int h, std::vector<uint8_t> rgba, Filter filter = Filter::LINEAR);
    /// Any SDL surface (converted to RGBA8); null when the surface is null or cannot be converted.
    static std::shared_ptr<Texture> from_surface(SDL_Surface* surface, Filter filter = Filter::LINEAR);
    /// The Image of the art layer or anything else with width(), height() and RGBA8 pixel bytes
    /// behind data(); kept as a template so the engine does not link the art layer.
    template <class Img>
    static std::shared_ptr<Texture> from_image(const Img& img, Filter filter = Filter::LINEAR) {
        return from_rgba(img.width(), img.height(), reinterpret_cast<const uint8_t*>(img.data()), filter);
    }

    /// A texture of w x h pixels that the renderer draws into (a cached layer's picture): it has no
    /// pixels in memory, starts out transparent, and is lost (made again, empty) with its renderer.
    /// Null for sizes below 1.
    static std::shared_ptr<Texture> render_target(int w, int h);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    Filter filter() const { return filter_; }
    void set_filter(Filter f);

    /// The pixels in memory (RGBA8, row-major); changes through `pixels_mut` need `mark_dirty`.
    /// A texture that let its pixels go after upload fetches them again from its source first.
    const std::vector<uint8_t>& pixels() const;
    std::vector<uint8_t>& pixels_mut();
    /// Lets the memory copy go once it is on the GPU: `source` makes the same pixels again when
    /// they are needed (another renderer, a read of `pixels`). For large images that never change.
    void drop_pixels_after_upload(std::function<std::vector<uint8_t>()> source);
    /// Whether the memory copy is held at the moment.
    bool holds_pixels() const { return !pixels_.empty(); }

    /// Bytes held by every texture alive: memory copies, and GPU copies (4 bytes a pixel).
    static size_t cpu_bytes();
    static size_t gpu_bytes();
    /// The GPU copy is refreshed from memory before the next draw (the whole image, or the given
    /// rows only).
    void mark_dirty();
    void mark_dirty_rows(int y0, int y1);
    /// As `mark_dirty_rows`, for pixels written where nothing drawn so far reads (a new glyph in
    /// an atlas's free space): drawings of this texture kept from earlier frames stay good.
    void mark_added_rows(int y0, int y1);
    /// Replaces all pixels with a buffer of the same size; false (and no change) otherwise.
    bool update(const uint8_t* rgba, size_t size);
    /// Counts changes to the picture (pixels marked dirty, filter): a drawing kept from an earlier
    /// frame is stale once this moves.
    uint64_t changes() const { return changes_; }
    /// A render target's picture was drawn again: kept copies of it are stale.
    void mark_drawn() { ++changes_; }
    bool is_render_target() const { return target_; }
    /// Whether the SDL texture for `renderer` exists already (a render target made for it still
    /// holds what was drawn into it).
    bool made_for(SDL_Renderer* renderer) const;

    /// The copy to sample when drawn at `scale` times its size: this texture, or with MIPMAP a
    /// halved copy (made on first need, dropped when the pixels change). `factor` receives the
    /// copy's size relative to this one.
    Texture& level_for(float scale, float& factor);

    /// The SDL texture for `renderer`, created or refreshed as needed; null when SDL refuses.
    /// Only the drawing code calls this.
    SDL_Texture* sdl_texture(SDL_Renderer* renderer);

    /// Called by the platform whenever a renderer is created or destroyed: every texture made
    /// for an older renderer is abandoned (SDL has freed it with its renderer) and made again.
    static void renderer_changed();
    /// Moves on each `renderer_changed`: SDL textures made before another value was read are gone.
    static uint64_t renderer_epoch();

private:
    Texture() = default;
    void _release();
    void _set_pixels(std::vector<uint8_t> px) const;

    int w_ = 0, h_ = 0;
    Filter filter_ = Filter::LINEAR;
    mutable std::vector<uint8_t> pixels_;
    mutable size_t counted_ = 0;                    // bytes of pixels_ in the shared count
    std::function<std::vector<uint8_t>()> source_;  // set: pixels go after each upload
    SDL_Texture* sdl_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    uint64_t epoch_ = 0;
    int dirty_y0_ = 0, dirty_y1_ = 0;  // rows [y0, y1) to upload; empty when clean
    bool filter_dirty_ = false;
    bool target_ = false;
    uint64_t changes_ = 0;
    std::vector<std::shared_ptr<Texture>> mips_;  // mips_[k] is half the size of level k
};

using TextureRef = std::shared_ptr<Texture>;
