#pragma once
// Image files of the data folder turned into textures, each path read at most once while the
// program runs: a missing or corrupt file is a miss, and the miss is remembered too.

#include "platform/texture.hpp"

#include <string>
#include <string_view>

class ImageLoader {
public:
    /// The texture of the data-folder image `rel` ("art/bg/title.png"), or null when it is
    /// missing, unsafe or cannot be decoded. The same object for every call with the same path.
    static TextureRef texture(std::string_view rel, Filter filter = Filter::LINEAR);
    /// The same for a full path outside the data folder.
    static TextureRef texture_file(const std::string& path, Filter filter = Filter::LINEAR);
    /// Decodes a file without caching; null on failure.
    static TextureRef decode(const std::string& path, Filter filter = Filter::LINEAR);
    /// How many distinct paths were looked up (hits and misses), for tests.
    static size_t cached_paths();
};
