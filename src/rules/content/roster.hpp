#pragma once
// The six Sinners, their built-in IDs, and the builders every ID record in the game is written with
// (the builder mode forges custom IDs from the same ones). Static data only; no state.

#include "combat/record.hpp"
#include "content/build.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Roster {
public:
    /// The six Sinner keys in party order; every list of Sinners on screen follows it.
    static const std::vector<std::string> ORDER;

    /// Sinner key -> {"name", "about", "body": {height, skin, hair, eyes, hair_style},
    /// "kit": {dtype, sins, statuses, adj, noun}}.
    static const Json SINNERS;

    /// Score at which an ID becomes two-star and three-star.
    static constexpr int RARITY_2 = 135;
    static constexpr int RARITY_3 = 155;

    /// The eighteen built-in ID records by ID key, in roster order. Built on the first call; later
    /// calls return the same map.
    static const Json& ids();

    /// Key of the Sinner's base ID, the one every player owns: the Sinner key + "_base".
    static std::string base_id(std::string_view sinner);

    /// Name shown for a Sinner key, or the key itself when it is not a Sinner.
    static std::string sinner_name(std::string_view sinner);

    // ---- record builders -------------------------------------------------------------------

    /// Attack skill record (no "kind", no "tier").
    static Json sk(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                   Json effects = Json::array());
    /// Guard defense: blunt, one coin, shield equal to the rolled power.
    static Json guard(std::string_view name, std::string_view sin, int base, int coin);
    /// Evade defense: slash, one coin, dodges each coin it out-rolls.
    static Json evade(std::string_view name, std::string_view sin, int base, int coin);
    /// E.G.O skill record: an attack with a sin cost and tier 4.
    static Json ego(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                    Json cost, Json effects = Json::array());

    /// Effect: gives the target a status after each landing coin.
    static Json hit(std::string_view status, int pot, int cnt = 1);
    /// Effect: as `hit`, but only for coins that came up heads.
    static Json heads(std::string_view status, int pot, int cnt = 1);
    /// Effect: gives the user a status when the skill is used.
    static Json use_self(std::string_view status, int pot, int cnt = 0);
    /// Effect: gives every living ally (the user included) a status when the skill is used.
    static Json use_allies(std::string_view status, int pot, int cnt = 0);

    /// ID record; "level" defaults to 3 and "stagger" to 0.55, 0.25 when `stats` lacks them.
    /// `stats` supplies "hp", "speed", "res" and optionally "level", "stagger", "dice".
    static Json make_id(std::string_view sinner, std::string_view name, const Json& stats, Json skills, Json defense,
                        Json ego_skill, Json passives, Json look, std::string_view flavor);

    /// Passives shared by the IDs of one Sinner.
    static Json p_timid(double value = 0.2);
    static Json p_fuse();
    static Json p_still();
    static Json p_weak(double value = 0.2);
    static Json p_play();
    static Json p_leash();

    // ---- rating ----------------------------------------------------------------------------

    /// Rough worth of a skill record, used only by `score`; an empty record is worth 0.
    static double skill_value(const Json& skill);
    /// Score of an ID record (skills, stats, resistances, passives), rounded half away from zero.
    static int score(const Json& id_record);
    /// Score of a build, as the ID forged from it will have.
    static int score(const Build& build);
    /// 1, 2 or 3 stars, from the score against RARITY_2 and RARITY_3.
    static int rarity(const Json& id_record);
    static int rarity(const Build& build);
    /// Rarity from an already computed score.
    static int rarity_of_score(int score);
    /// The star character repeated n times; "" for n <= 0.
    static std::string stars(int n);

    /// Turns every whole-valued real below 1e9 in magnitude into an integer, at any depth, in
    /// place. JSON has one kind of number, so counts read back from a file arrive as reals.
    static Json& normalize(Json& value);

    /// Percent shown for a fraction (0.25 -> 25), truncated as the player sees it.
    static int percent(double fraction);

private:
    /// The table behind ids(), built from the records of roster_ids.cpp.
    static Json _built_in_ids();
};
