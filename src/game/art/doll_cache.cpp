/*
 * Renders a doll when its cache key is first requested and hands out the same texture afterwards.
 */
#include "art/doll_cache.hpp"

#include "art/doll.hpp"

#include <map>
#include <string>

namespace {

std::map<std::string, TextureRef, std::less<>>& cache() {
    static std::map<std::string, TextureRef, std::less<>> c;
    return c;
}

size_t rendered = 0;

}  // namespace

TextureRef DollCache::texture(std::string_view sinner, const Json& look) {
    std::string key = Doll::cache_key(sinner, look);
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    TextureRef tex = Texture::from_image(Doll::render(sinner, look), Filter::NEAREST);
    ++rendered;
    // The map holds its own reference and drops no entry, so textures outlive their callers.
    c.emplace(std::move(key), tex);
    return tex;
}

size_t DollCache::rendered_count() { return rendered; }
