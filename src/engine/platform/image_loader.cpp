#include "platform/image_loader.hpp"

#include "art/grain.hpp"
#include "platform/files.hpp"
#include "platform/media_limits.hpp"

#include <SDL_image.h>

#include <list>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Loaded images, the most recently used first, within a budget of bytes; misses cost nothing and are
// kept apart so that they are never looked up again.
struct Cache {
    struct Entry {
        std::string key;
        TextureRef tex;
        size_t bytes;
    };
    std::list<Entry> order;
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::unordered_set<std::string> misses;
    size_t bytes = 0;
    size_t budget = ImageLoader::DEFAULT_BUDGET;

    void trim() {
        // The entry just used stays even when it alone is over the budget.
        while (bytes > budget && order.size() > 1) {
            bytes -= order.back().bytes;
            index.erase(order.back().key);
            order.pop_back();
        }
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// Opaque images this large (backgrounds) give their memory copy back once uploaded; edge bleeding
// has nothing to do on them.
constexpr size_t LARGE_PIXELS = 512 * 512;

bool opaque(const std::vector<uint8_t>& px) {
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return true;
}

// Transparent pixels take the colour of an opaque neighbour so that linear filtering does not
// pull dark fringes in from their (usually black) colour.
void bleed_edges(std::vector<uint8_t>& px, int w, int h) {
    std::vector<uint8_t> src = px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (src[i + 3] != 0) continue;
            for (int k = 0; k < 4; ++k) {
                static constexpr int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};
                int nx = x + DX[k], ny = y + DY[k];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                size_t j = (static_cast<size_t>(ny) * w + nx) * 4;
                if (src[j + 3] == 0) continue;
                px[i] = src[j];
                px[i + 1] = src[j + 1];
                px[i + 2] = src[j + 2];
                break;
            }
        }
    }
}

}  // namespace

TextureRef ImageLoader::decode(const std::string& path, Filter filter) {
    // Read once, through the size-capped reader, and decoded from memory only when the header's
    // size is sane: the decoder allocates whatever the header claims.
    std::optional<std::string> bytes = Files::read_file(path, MediaLimits::MAX_IMAGE_BYTES);
    if (!bytes || !MediaLimits::image_acceptable(*bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        SDL_ClearError();
        return nullptr;
    }
    TextureRef t = Texture::from_surface(s, filter);
    SDL_FreeSurface(s);
    if (!t) return t;
    if (const std::optional<Grain> grain = Grain::find(*bytes)) {
        grain->apply(t->pixels_mut().data(), t->width(), t->height(), static_cast<size_t>(t->width()) * 4);
        t->mark_dirty();
    }
    const bool large = static_cast<size_t>(t->width()) * t->height() >= LARGE_PIXELS;
    if (large && filter != Filter::MIPMAP && opaque(t->pixels())) {
        t->drop_pixels_after_upload([path, filter] {
            TextureRef again = decode(path, filter);
            return again ? again->pixels() : std::vector<uint8_t>();
        });
    } else if (filter != Filter::NEAREST) {
        bleed_edges(t->pixels_mut(), t->width(), t->height());
        t->mark_dirty();
    }
    return t;
}

TextureRef ImageLoader::texture_file(const std::string& path, Filter filter) {
    Cache& c = cache();
    std::string key = path + (filter == Filter::NEAREST ? "#n" : "#l");
    if (c.misses.count(key)) return nullptr;
    auto it = c.index.find(key);
    if (it != c.index.end()) {
        c.order.splice(c.order.begin(), c.order, it->second);
        return it->second->tex;
    }
    TextureRef t = decode(path, filter);
    if (!t) {
        c.misses.insert(key);
        return t;
    }
    const size_t bytes = static_cast<size_t>(t->width()) * t->height() * 4;
    c.order.push_front(Cache::Entry{key, t, bytes});
    c.index[key] = c.order.begin();
    c.bytes += bytes;
    c.trim();
    return t;
}

TextureRef ImageLoader::texture(std::string_view rel, Filter filter) {
    std::string p = Files::data_path(rel);
    if (p.empty()) return nullptr;
    return texture_file(p, filter);
}

size_t ImageLoader::cached_paths() { return cache().index.size() + cache().misses.size(); }

size_t ImageLoader::cached_bytes() { return cache().bytes; }

void ImageLoader::set_budget(size_t bytes) {
    cache().budget = bytes;
    cache().trim();
}
