#pragma once
// Textures of the enemy creatures, made once per key for the whole run: a painted image file in
// the data folder wins, else the creature drawn in code (or the magenta placeholder).

#include "platform/texture.hpp"

#include <cstddef>
#include <string_view>

class SpriteCache {
public:
    SpriteCache() = delete;

    /// Folder of the painted enemy images inside the data folder.
    static constexpr std::string_view ENEMY_DIR = "art/enemies/";

    /// The texture of enemy key `id`; the same object on every call. Never null.
    static TextureRef texture(std::string_view id);
    /// How many creatures have been drawn in code so far (painted images are not counted).
    static size_t drawn_count();
};
