#include "combat/difficulty.hpp"

#include <cstddef>
#include <iterator>

namespace {

struct DifficultyRow {
    Difficulty difficulty;
    std::string_view key;    // the word of files and the command line
    std::string_view name;   // shown to the player
    std::string_view blurb;  // shown beside the name
    DifficultyMods mods;
};

// One row per difficulty, in the order of the enum. Chosen from the balance report (simulate
// --table). The search player clears the tower on "Standard" nearly always, so "Cruel" is set where
// it still wins now and then (about one climb in twenty), and "Gentle" where a player who only ever
// presses AUTO clears it about half the time.
constexpr DifficultyRow ROWS[] = {
    {.difficulty = Difficulty::gentle,
     .key = "gentle",
     .name = "Gentle",
     .blurb = "Enemies: 20% less HP, 2 levels lower, 1 die fewer. Rooms pay 25% more cinders.",
     .mods = {.enemy_hp = 0.8, .enemy_level = -2, .enemy_dice = -1, .cinders_percent = 125}},
    {.difficulty = Difficulty::standard,
     .key = "standard",
     .name = "Standard",
     .blurb = "The tower as it was built.",
     .mods = {}},
    {.difficulty = Difficulty::cruel,
     .key = "cruel",
     .name = "Cruel",
     .blurb = "Enemies: 60% more HP, 3 levels higher, 1 more die. Rooms pay 20% fewer cinders.",
     .mods = {.enemy_hp = 1.6, .enemy_level = 3, .enemy_dice = 1, .cinders_percent = 80}},
};

constexpr bool rows_follow_enum() {
    for (size_t i = 0; i < std::size(ROWS); ++i)
        if (static_cast<size_t>(ROWS[i].difficulty) != i || Difficulties::ALL[i] != ROWS[i].difficulty) return false;
    return true;
}
static_assert(std::size(ROWS) == Difficulties::ALL.size(), "every difficulty has its row");
static_assert(rows_follow_enum(), "difficulty rows are in the order of the enum");

// A value outside the enum (a cast gone wrong) reads as "Standard", which changes nothing.
const DifficultyRow& row(Difficulty d) {
    const auto i = static_cast<size_t>(d);
    return i < std::size(ROWS) ? ROWS[i] : ROWS[static_cast<size_t>(Difficulty::standard)];
}

}  // namespace

const DifficultyMods& Difficulties::mods(Difficulty d) { return row(d).mods; }

std::string_view Difficulties::key(Difficulty d) { return row(d).key; }

std::string_view Difficulties::name(Difficulty d) { return row(d).name; }

std::string_view Difficulties::blurb(Difficulty d) { return row(d).blurb; }

std::optional<Difficulty> Difficulties::from_key(std::string_view key) {
    for (const DifficultyRow& r : ROWS)
        if (r.key == key) return r.difficulty;
    return std::nullopt;
}
