/*
 * Turns the collection's number tables into answers: which mission applies and what it asks and
 * pays at a given tier, which roster keys can be drawn, what rarity a roll gives and what a
 * duplicate returns. The functions keep no state of their own; the caller passes in the tier, the
 * roll and whether each rarity has any IDs. Only the pool looks beyond these tables, to the
 * roster's built-in records.
 */
#include "content/progress.hpp"

#include "content/roster.hpp"

// draw_rarity reads just the entry for 3 and treats the rest of the range as 2, so changing the
// entry for 2 alone does not alter the odds.
const std::map<int, double> Progress::RATES = {{3, 0.15}, {2, 0.85}};
const std::map<int, int> Progress::DUPE_REFUND = {{1, 10}, {2, 30}, {3, 100}};

const std::vector<Mission> Progress::MISSIONS = {
    {"clash", "clash_wins", "Win %d clashes", 25, 60},
    {"stagger", "staggers", "Stagger enemies %d times", 5, 60},
    {"kills", "kills", "Defeat %d enemies", 15, 50},
    {"floors", "floors", "Clear %d floors in any mode", 5, 80},
    {"bosses", "bosses", "Defeat %d boss(es)", 1, 120},
    {"status", "statuses", "Inflict statuses %d times", 30, 50},
    {"ego", "ego", "Use E.G.O %d times", 3, 70},
    {"resonance", "resonance", "Trigger Resonance %d times", 8, 50},
    {"forge", "forged", "Forge %d custom ID(s)", 1, 150},
    {"tower", "tower_clears", "Clear the whole tower %d time(s)", 1, 300},
};

const Mission* Progress::mission(std::string_view id) {
    for (const Mission& m : MISSIONS)
        if (m.id == id) return &m;
    return nullptr;
}

int64_t Progress::goal(const Mission& m, int64_t tier) { return m.base * (tier + 1); }

int64_t Progress::reward(const Mission& m, int64_t tier) {
    // Whole arithmetic for reward x (1 + tier / 2), truncated: no rounding surprises for big tiers.
    return (static_cast<int64_t>(m.reward) * (2 + tier)) / 2;
}

namespace {
// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches everywhere and the
// loop would not end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

// "Defeat %d boss(es)" becomes "Defeat 1 boss" for goal 1 and "Defeat 2 bosses" for goal 2.
std::string Progress::text(const Mission& m, int64_t g) {
    std::string s = m.text;
    replace_all(s, "%d", std::to_string(g));
    // "(es)" first, so that its "s)" is never taken for a "(s)".
    replace_all(s, "(es)", g == 1 ? "" : "es");
    replace_all(s, "(s)", g == 1 ? "" : "s");
    return s;
}

std::vector<std::string> Progress::pool() {
    std::vector<std::string> keys;
    for (const auto& [key, rec] : Roster::ids().items()) {
        (void)rec;
        // The length test comes first because the unsigned subtraction would wrap for keys shorter
        // than the suffix.
        if (key.size() >= 5 && key.compare(key.size() - 5, 5, "_base") == 0) continue;
        keys.push_back(key);
    }
    return keys;
}

int Progress::refund(int rarity) {
    auto it = DUPE_REFUND.find(rarity);
    return it == DUPE_REFUND.end() ? 0 : it->second;
}

int Progress::draw_rarity(double roll, bool have_2, bool have_3) {
    // The comparison is strict: 0.10 gives 3, while exactly 0.15 gives 2.
    int rarity = roll < RATES.at(3) ? 3 : 2;
    if (rarity == 3 ? have_3 : have_2) return rarity;
    if (have_2) return 2;
    return have_3 ? 3 : 0;
}
