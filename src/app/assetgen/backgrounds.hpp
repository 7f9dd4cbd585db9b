#pragma once
// The game's own backdrops: dark painted scenes of the tower for the title, the map and the
// battle floors, kept dim so the interface reads on top.

#include "art/grain.hpp"
#include "art/image.hpp"

#include <string>
#include <vector>

class Backgrounds {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;

    /// Every backdrop name ("title", "map", "battle", "battle_1" .. "battle_5").
    static const std::vector<std::string>& NAMES();

    /// A backdrop as it is stored: the smooth picture, and the grain the loader lays over it.
    struct Painting {
        Image picture;
        Grain grain;
    };

    /// The backdrop `name` at width x height, without its grain; an empty picture for an unknown
    /// name.
    static Painting paint(const std::string& name, int width = WIDTH, int height = HEIGHT);
    /// The backdrop `name` as the game shows it: the picture with its grain laid on.
    static Image make(const std::string& name, int width = WIDTH, int height = HEIGHT);
};
