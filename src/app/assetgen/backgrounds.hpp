#pragma once
// The game's own backdrops: dark painted scenes of the tower for the title, the map and the
// battle floors, kept dim so the interface reads on top.

#include "art/image.hpp"

#include <string>
#include <vector>

class Backgrounds {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;

    /// Every backdrop name ("title", "map", "battle", "battle_1" .. "battle_5").
    static const std::vector<std::string>& NAMES();

    /// The backdrop `name` at width x height; an empty image for an unknown name.
    static Image make(const std::string& name, int width = WIDTH, int height = HEIGHT);
};
