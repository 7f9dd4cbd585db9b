#pragma once
// The fixed bundles of drawn effects, sound, shake, hitstop and flash that one game event plays,
// and the names of the drawn effects in the order they are registered.

#include "draw/draw_types.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One game event's effect bundle; a zero shake or hitstop means none.
struct FxRecipe {
    std::string name;
    std::vector<std::string> effects;  ///< drawn effects, played in this order at the same spot
    std::string sound;                 ///< empty for silence
    double shake = 0.0;
    double hitstop = 0.0;
    std::optional<Rgba> flash;
};

class FxRecipes {
public:
    /// Every recipe, in table order.
    static const std::vector<FxRecipe>& all();
    /// The recipe of that name, or null.
    static const FxRecipe* find(std::string_view name);

    /// The fourteen drawn effects, in the order they are registered at start-up.
    static const std::array<std::string_view, 14> DRAWN;
};
