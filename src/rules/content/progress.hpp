#pragma once
// The collection's numbers: draw price and odds, duplicate refunds, token rewards of runs, and the
// ten endlessly repeating missions. Constants and static operations only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// One mission: its statistic, its text with a "%d" for the goal, and the base goal and reward that
/// grow with each claim.
struct Mission {
    std::string id;
    std::string stat;
    std::string text;
    int base = 0;
    int reward = 0;
};

class Progress {
public:
    static constexpr int DRAW_COST = 100;
    static constexpr int START_TOKENS = 300;
    /// Tokens for a won guardian or boss room, and the further tokens on a boss floor.
    static constexpr int FLOOR_TOKENS = 10;
    static constexpr int BOSS_TOKENS = 40;

    /// Draw odds by rarity (rarity 1 is never drawn).
    static const std::map<int, double> RATES;
    /// Tokens refunded for a duplicate, by rarity.
    static const std::map<int, int> DUPE_REFUND;
    /// The ten missions, in the order the missions screen lists them.
    static const std::vector<Mission> MISSIONS;

    /// The mission with this id, or nullptr.
    static const Mission* mission(std::string_view id);
    /// Goal after `tier` claims: base x (tier + 1).
    static int64_t goal(const Mission& m, int64_t tier);
    /// Reward after `tier` claims: reward x (1 + 0.5 tier), truncated.
    static int64_t reward(const Mission& m, int64_t tier);
    /// The mission's text for goal g, with "(es)" and "(s)" resolved for singular or plural.
    static std::string text(const Mission& m, int64_t g);
    /// Every drawable roster key (all but the base IDs), in roster order.
    static std::vector<std::string> pool();
    /// Rarity of one draw from a uniform real `roll`: 3 below its rate, else 2; an empty rarity gives
    /// way to 2, then to 3; 0 when neither has any ID.
    static int draw_rarity(double roll, bool have_2, bool have_3);
    /// Refund for a duplicate of this rarity (0 for an unknown rarity).
    static int refund(int rarity);
};
