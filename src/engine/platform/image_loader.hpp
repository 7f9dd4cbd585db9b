#pragma once
// Image files of the data folder turned into textures. A missing or corrupt file is a miss, and the
// miss is remembered. Loaded images are kept within a budget of bytes, the least recently used
// going first; a screen that still shows one keeps it alive.

#include "platform/texture.hpp"

#include <string>
#include <string_view>

class ImageLoader {
public:
    /// The cache's budget unless changed: room for a few full-screen pictures and every icon.
    static constexpr size_t DEFAULT_BUDGET = size_t{48} << 20;

    /// The texture of the data-folder image `rel` ("art/bg/title.png"), or null when it is
    /// missing, unsafe or cannot be decoded. The same object for every call with the same path
    /// while it stays in the cache.
    static TextureRef texture(std::string_view rel, Filter filter = Filter::LINEAR);
    /// The same for a full path outside the data folder.
    static TextureRef texture_file(const std::string& path, Filter filter = Filter::LINEAR);
    /// Decodes a file without caching; null on failure, for anything but a PNG, and for a PNG whose
    /// header claims more than MediaLimits::MAX_IMAGE_SIDE pixels a side. A PNG with a grain note
    /// (art/grain.hpp) comes with its grain laid on. A large opaque image lets its memory copy
    /// go once uploaded (decoding the file again if it is needed).
    static TextureRef decode(const std::string& path, Filter filter = Filter::LINEAR);
    /// How many distinct paths were looked up (hits and misses), for tests.
    static size_t cached_paths();
    /// Bytes (4 a pixel) of the images the cache holds.
    static size_t cached_bytes();
    /// Limits the cache to `bytes`, dropping the least recently used images at once if need be.
    static void set_budget(size_t bytes);
};
