#pragma once
// The builder mode's kit: the rough starting kit of one Sinner, skills, effects and E.G.O skills
// generated to the strength of a floor, the offers of upgrades, and how an offer changes the kit.
// Also the builder constants the run reads. Static operations only.

#include "combat/record.hpp"
#include "combat/rng.hpp"
#include "content/build.hpp"

#include <string>
#include <string_view>
#include <vector>

class Forge {
public:
    static constexpr int MAX_PASSIVES = 3;
    static constexpr int EXIT_FROM_FLOOR = 5;
    static constexpr double EXIT_CHANCE = 0.45;
    static constexpr int BUILD_DICE = 2;
    static constexpr double SOLO_HP_MULT = 1.25;
    static constexpr double SOLO_HEAL_BONUS = 0.15;
    static constexpr double SOLO_AFTER_FIGHT = 0.15;

    /// The eleven generated passive records, in order.
    static const Json PASSIVES;

    /// The roster's record of the Sinner's base ID (empty for an unknown Sinner).
    static Json base_kit(std::string_view sinner);
    /// A new kit: the base ID's stats and defense, three effectless floor-0 skills, no E.G.O.
    static Build starting_kit(std::string_view sinner, Rng& rng);
    /// A generated attack of tier 1 to 3 at floor `floor`, named to suit its damage type and unlike
    /// every name in `taken`.
    static Json gen_skill(std::string_view sinner, int tier, int floor, Rng& rng, bool with_fx = true,
                          const std::vector<std::string>& taken = {});
    /// A generated effect record at floor `floor`.
    static Json gen_effect(std::string_view sinner, int floor, Rng& rng);
    /// A generated E.G.O skill at floor `floor`, costing 4 of the main sin and 2 of the second.
    static Json gen_ego(std::string_view sinner, int floor, Rng& rng);
    /// Normally three offers with distinct texts for `kit` at floor value `floor`.
    static std::vector<Json> offers(const Build& kit, int floor, Rng& rng);
    /// Applies an offer to the kit as it is now; an offer for a slot the kit lacks changes nothing.
    static void apply(Build& kit, const Json& offer);

private:
    /// "%d +%d x%d": base, coin power and coins of a skill record.
    static std::string _sum(const Json& skill);
    static Json _offer(const std::string& kind, const Build& kit, int floor, Rng& rng,
                       const std::vector<std::string>& taken);
};
