#include "platform/image_loader.hpp"

#include "platform/files.hpp"

#include <SDL_image.h>

#include <unordered_map>

namespace {

std::unordered_map<std::string, TextureRef>& cache() {
    static std::unordered_map<std::string, TextureRef> c;
    return c;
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
    if (!Files::is_file(path)) return nullptr;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        SDL_ClearError();
        return nullptr;
    }
    TextureRef t = Texture::from_surface(s, filter);
    SDL_FreeSurface(s);
    if (t && filter != Filter::NEAREST) {
        bleed_edges(t->pixels_mut(), t->width(), t->height());
        t->mark_dirty();
    }
    return t;
}

TextureRef ImageLoader::texture_file(const std::string& path, Filter filter) {
    auto& c = cache();
    std::string key = path + (filter == Filter::NEAREST ? "#n" : "#l");
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    TextureRef t = decode(path, filter);
    c.emplace(key, t);
    return t;
}

TextureRef ImageLoader::texture(std::string_view rel, Filter filter) {
    std::string p = Files::data_path(rel);
    if (p.empty()) return nullptr;
    return texture_file(p, filter);
}

size_t ImageLoader::cached_paths() { return cache().size(); }
