#pragma once
// The builder mode's kit while a run holds it: the ID record it will be forged into, with named
// fields. Its JSON form is that record (the form a custom ID takes in the profile), key for key in
// the order the forge has always written it; no build is the empty record. The skills, the defense,
// the E.G.O and the passives stay records: they are the content's own shapes, which offers carry
// and units read as they are.

#include "combat/record.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Build {
    std::string sinner;                        ///< the Sinner key; "" when there is no build
    std::string name = "Unnamed";              ///< the player names the ID when it is forged
    int64_t hp = 80;                           ///< max HP, before the builder unit's solo multiplier
    std::array<int64_t, 2> speed{3, 6};        ///< lowest and highest roll of a die
    int64_t level = 3;                         ///< Offense/Defense level
    std::array<double, 3> res{1.0, 1.0, 1.0};  ///< damage multipliers: slash, pierce, blunt
    std::vector<double> stagger{0.55, 0.25};   ///< HP fractions of the stagger marks
    std::vector<Json> skills;                  ///< skill records S1 to S3, of tiers 1 to 3
    Json defense = Json::object();             ///< the defense skill record
    Json ego = Json::object();                 ///< the E.G.O skill record; empty when none
    std::vector<Json> passives;                ///< passive records, in the order gained
    Json look = Json::object();                ///< the base ID's doll look; the forged ID gets its own
    std::string flavor = "Forged in the tower.";
    bool custom = true;

    bool empty() const { return sinner.empty(); }
    bool has_ego() const { return !ego.empty(); }
    bool operator==(const Build&) const = default;
};

/// No build is the empty record.
void to_json(Json& j, const Build& b);
/// Reads a kit record; keys missing or of the wrong type keep their defaults, so a damaged file
/// never throws. A record without a Sinner is no build.
void from_json(const Json& j, Build& b);
