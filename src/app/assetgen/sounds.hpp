#pragma once
// The recipes of the game's own sound effects: one per name the sound player looks up, with
// numbered variants for the sounds that repeat often.

#include "assetgen/synth.hpp"

#include <string>
#include <vector>

class Sounds {
public:
    struct Recipe {
        std::string name;  ///< the sound name the game plays
        int variants;      ///< 1: the file is name.wav; n > 1: name_1.wav .. name_n.wav
    };
    struct File {
        std::string file;  ///< file name inside the sound folder
        Buffer samples;    ///< mono at Synth::RATE, normalised
    };

    /// Every sound the generator makes, in a fixed order.
    static const std::vector<Recipe>& RECIPES();

    /// Variant `variant` (0-based) of the sound `name`, normalised; empty for an unknown name.
    static Buffer make(const std::string& name, int variant = 0);

    /// Every file of every recipe.
    static std::vector<File> make_all();
};
