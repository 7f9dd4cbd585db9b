#pragma once
// Textures of doll portraits, one per Sinner and look for the whole run; equal looks share one
// texture whatever the order of their entries.

#include "combat/record.hpp"
#include "platform/texture.hpp"

#include <cstddef>
#include <string_view>

class DollCache {
public:
    DollCache() = delete;

    /// The doll of `sinner` wearing `look`, rendered on the first request for that pair and kept.
    /// Never null.
    static TextureRef texture(std::string_view sinner, const Json& look);
    /// How many dolls have been rendered so far.
    static size_t rendered_count();
};
