#pragma once
// How a battle ended, or that it has not ended yet. Its JSON form is "" / "win" / "lose".

#include "combat/record.hpp"

#include <string_view>

enum class Outcome {
    none,  ///< not decided (or no battle yet)
    win,
    lose,
};

NLOHMANN_JSON_SERIALIZE_ENUM(Outcome, {{Outcome::none, ""}, {Outcome::win, "win"}, {Outcome::lose, "lose"}})

/// "", "win" or "lose".
constexpr std::string_view outcome_key(Outcome o) {
    return o == Outcome::win ? "win" : o == Outcome::lose ? "lose" : "";
}
