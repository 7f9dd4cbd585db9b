#pragma once
// Simple value estimates for the choices of a run away from battle, used by the search player: which
// room to walk into, whether a rest heals, which event choice, gift, upgrade or merchant card to take.
// Values are in rough "cinders" and only rank the choices of one moment against each other.

#include "combat/record.hpp"
#include "combat/room_type.hpp"
#include "combat/unit.hpp"

#include <memory>
#include <string>
#include <vector>

/// What the estimates look at.
struct RunSituation {
    double health = 1.0;  ///< the party's mean HP ratio, the fallen counted as 0
    bool any_fallen = false;
    int64_t cinders = 0;
    int64_t cheapest_card = 0;  ///< the lowest price a merchant of this floor asks
    bool builder = false;
};

class RunValues {
public:
    /// Below this mean HP ratio a rest heals rather than levels or trains.
    static constexpr double REST_HEALS_BELOW = 0.7;

    /// How much walking into a room of this type is worth now.
    static double room(RoomType type, const RunSituation& s);
    /// Whether a candle rest should heal (else level the party, or train the build).
    static bool rest_heals(const RunSituation& s);
    /// The expected worth of an event choice's outcome record (chances weighed, costs paid).
    static double outcome(const Json& fx, const RunSituation& s);
    /// The worth of a gift to this party: general gifts by their effect, sin and status gifts by how
    /// many of the party's skills they touch.
    static double gift(const std::string& key, const std::vector<std::unique_ptr<Unit>>& party);
    /// The worth of a builder offer, by its kind.
    static double offer(const Json& offer);
};
