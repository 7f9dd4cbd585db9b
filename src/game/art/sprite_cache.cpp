#include "art/sprite_cache.hpp"

#include "art/sprites.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"

#include <map>
#include <string>

namespace {

std::map<std::string, TextureRef, std::less<>>& cache() {
    static std::map<std::string, TextureRef, std::less<>> c;
    return c;
}

size_t drawn = 0;

// An enemy key names one file; anything that could name another place is never looked up.
bool plain_key(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (char ch : id)
        if (ch == '/' || ch == '\\' || ch == '\0') return false;
    return true;
}

}  // namespace

TextureRef SpriteCache::texture(std::string_view id) {
    // Entries are kept per data folder so that tools and tests switching folders never see the
    // art of another one.
    std::string key = Files::data_dir() + "|" + std::string(id);
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    TextureRef tex;
    if (plain_key(id)) {
        std::string rel = std::string(ENEMY_DIR) + std::string(id) + ".png";
        if (Files::data_exists(rel)) tex = ImageLoader::texture(rel, Filter::LINEAR);
    }
    if (!tex) {
        tex = Texture::from_image(Sprites::image(id), Filter::NEAREST);
        ++drawn;
    }
    c.emplace(std::move(key), tex);
    return tex;
}

size_t SpriteCache::drawn_count() { return drawn; }
