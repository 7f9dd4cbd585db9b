#include "fx/fx_recipes.hpp"

const std::array<std::string_view, 14> FxRecipes::DRAWN = {
    "slash",      "pierce",    "impact",          "sparks", "shards", "clash_spark", "ring",
    "crit_burst", "ink_burst", "afterimage_ring", "motes",  "drops",  "embers",      "ego_burst",
};

const std::vector<FxRecipe>& FxRecipes::all() {
    static const std::vector<FxRecipe> table = {
        {"hit_slash", {"slash", "sparks"}, "hit_slash", 5.0, 0.0, std::nullopt},
        {"hit_pierce", {"pierce", "sparks"}, "hit_pierce", 4.0, 0.0, std::nullopt},
        {"hit_blunt", {"impact", "shards"}, "hit_blunt", 8.0, 0.0, std::nullopt},
        {"crit", {"crit_burst"}, "crit", 12.0, 0.08, Rgba(1, 1, 1, 0.35f)},
        {"clash", {"clash_spark"}, "clash", 3.0, 0.0, std::nullopt},
        {"clash_win", {"ring"}, "clash_win", 0.0, 0.0, std::nullopt},
        {"stagger", {"shards", "ring"}, "stagger", 10.0, 0.1, std::nullopt},
        {"panic", {"ink_burst"}, "panic", 0.0, 0.0, std::nullopt},
        {"evade", {"afterimage_ring"}, "evade", 0.0, 0.0, std::nullopt},
        {"guard", {"ring"}, "guard", 0.0, 0.0, std::nullopt},
        {"heal", {"motes"}, "heal", 0.0, 0.0, std::nullopt},
        {"bleed", {"drops"}, "bleed", 0.0, 0.0, std::nullopt},
        {"burn", {"embers"}, "burn", 0.0, 0.0, std::nullopt},
        {"ego", {"ego_burst"}, "ego", 6.0, 0.0, Rgba(0, 0, 0, 0.55f)},
        {"die", {"ink_burst", "shards"}, "die", 6.0, 0.0, std::nullopt},
    };
    return table;
}

const FxRecipe* FxRecipes::find(std::string_view name) {
    for (const auto& r : all())
        if (r.name == name) return &r;
    return nullptr;
}
