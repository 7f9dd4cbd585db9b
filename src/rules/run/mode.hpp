#pragma once
// The two ways to climb: the whole team through the tower, or one Sinner with a build to forge.
// Its JSON form is "tower" / "builder".

#include "combat/record.hpp"

#include <string_view>

enum class Mode {
    tower,
    builder,
};

NLOHMANN_JSON_SERIALIZE_ENUM(Mode, {{Mode::tower, "tower"}, {Mode::builder, "builder"}})

/// "tower" or "builder".
constexpr std::string_view mode_key(Mode m) { return m == Mode::builder ? "builder" : "tower"; }
