// Difficulties on the encounter numbers: "Standard" leaves every table as it is, the others move
// enemy HP, levels and dice and the cinders of won rooms, and none of them changes a draw.
#include "combat/difficulty.hpp"
#include "combat/db.hpp"
#include "combat/rng.hpp"
#include "combat/unit.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds values copied out of a Unit, so two encounters can be compared with ==. Comparing the
// vectors of unique_ptr directly would compare addresses, which differ even for equal units. The
// defaulted operator compares every member, so one changed number makes the lists unequal.
struct Foe {
    std::string id, name;
    int max_hp, level, dice;
    bool operator==(const Foe&) const = default;
};

// Keeps the units in encounter order, so a line-up with the same enemies in another order counts
// as different.
std::vector<Foe> foes(const std::vector<std::unique_ptr<Unit>>& units) {
    std::vector<Foe> out;
    for (const auto& u : units) out.push_back({u->id, u->name, u->max_hp, u->level, u->dice});
    return out;
}

// The room types that the loops below cross with all ten floors.
const RoomType ROOMS[] = {RoomType::fight, RoomType::elite, RoomType::guardian, RoomType::boss};

}  // namespace

// Compares the call that names no difficulty with the one that passes standard, over 2 tables, 10
// floors, 4 rooms and 4 seeds, which makes 320 pairs of encounters.
TEST(Difficulty, StandardChangesNothing) {
    const DifficultyMods& m = Difficulties::mods(Difficulty::standard);
    // Exact equality is right for this real: 1.0 has an exact binary form, and multiplying by it
    // leaves an HP value as it was before rounding.
    EXPECT_EQ(m.enemy_hp, 1.0);
    EXPECT_EQ(m.enemy_level, 0);
    EXPECT_EQ(m.enemy_dice, 0);
    EXPECT_EQ(m.cinders_percent, 100);
    for (bool solo : {false, true})
        for (int floor = 1; floor <= 10; ++floor)
            for (RoomType room : ROOMS)
                for (uint64_t seed = 1; seed <= 4; ++seed) {
                    // The table and the solo flag go together: the builder floors are asked for
                    // with solo set, the usual floors without it.
                    const Json& floors = solo ? Db::BUILDER_FLOORS : Db::FLOORS;
                    // Two generators from one seed. Both must go through the same calls in the
                    // same order, or the comparison after them means nothing.
                    Rng a(seed), b(seed);
                    EXPECT_EQ(foes(Db::encounter(floors, floor, room, solo, a)),
                              foes(Db::encounter(floors, floor, room, solo, b, Difficulty::standard)));
                    // Runs on the generators the encounters have already used, so a difference in
                    // draws there can also show up in the pay.
                    EXPECT_EQ(Db::cinders_for(room, floor, a), Db::cinders_for(room, floor, b, Difficulty::standard));
                    // The next raw number matches only if both sides have drawn equally often,
                    // which catches an extra draw even when it changed no enemy.
                    EXPECT_EQ(a.next_u64(), b.next_u64());
                }
}

// Builds each encounter twice from equal seeds, once plain and once with the difficulty, and
// derives the expected numbers from the plain one. This works only because the draws agree:
// otherwise the two lists could hold different enemies.
TEST(Difficulty, ModifiersMoveTheEncounterNumbersAndNoDraw) {
    for (Difficulty d : {Difficulty::gentle, Difficulty::cruel}) {
        const DifficultyMods& m = Difficulties::mods(d);
        for (bool solo : {false, true})
            for (int floor = 1; floor <= 10; ++floor)
                for (RoomType room : ROOMS)
                    for (uint64_t seed = 1; seed <= 3; ++seed) {
                        const Json& floors = solo ? Db::BUILDER_FLOORS : Db::FLOORS;
                        Rng a(seed), b(seed);
                        const auto plain = Db::encounter(floors, floor, room, solo, a);
                        const auto moved = Db::encounter(floors, floor, room, solo, b, d);
                        // Checked before the units, since a shifted draw would explain every
                        // mismatch that follows.
                        EXPECT_EQ(a.next_u64(), b.next_u64()) << "the difficulty changed a draw";
                        // Has to be an ASSERT: the loop below indexes both lists with the same i
                        // and would run past the end of a shorter one.
                        ASSERT_EQ(plain.size(), moved.size());
                        for (size_t i = 0; i < plain.size(); ++i) {
                            const Unit& p = *plain[i];
                            const Unit& q = *moved[i];
                            EXPECT_EQ(p.id, q.id);
                            EXPECT_EQ(p.name, q.name);
                            EXPECT_EQ(q.level, p.level + m.enemy_level);
                            // Dice stop at 1, so an enemy with one die keeps it under a negative
                            // modifier: max(1, 1 - 1) is 1. The level has no such floor in the
                            // line above.
                            EXPECT_EQ(q.dice, std::max(1, p.dice + m.enemy_dice));
                            // HP is scaled before rounding, so allow the one rounding step.
                            EXPECT_NEAR(q.max_hp, p.max_hp * m.enemy_hp, 0.5 + m.enemy_hp / 2) << p.id;
                            // Scaling has to reach the current HP as well as the maximum, so that
                            // an enemy enters the fight at full health.
                            EXPECT_EQ(q.hp, q.max_hp);
                        }
                    }
    }
}

// Pins absolute numbers, where the test above only compares two encounters with each other. The
// unmodified values are written out and the modifiers are read from the table, so retuning a
// difficulty leaves these rows valid while a change to the floors breaks them.
TEST(Difficulty, DocumentedLineUps) {
    struct Case {
        Difficulty d;
        int floor;
        RoomType room;
        // Kept as a real and not rounded here: 190 * 1.24 is 235.6, and rounding that before the
        // multiplier could shift the final HP by a point or more.
        double base_hp;
        double hp_mult;
        int level, dice;
    };
    const DifficultyMods& g = Difficulties::mods(Difficulty::gentle);
    const DifficultyMods& c = Difficulties::mods(Difficulty::cruel);
    // Floor 1's rats, floor 5's Bell Warden and floor 10's Clockmaker.
    const Case cases[] = {
        {Difficulty::gentle, 1, RoomType::guardian, 42, 1.6 * g.enemy_hp, 2 + g.enemy_level,
         std::max(1, 1 + g.enemy_dice)},
        {Difficulty::cruel, 1, RoomType::guardian, 42, 1.6 * c.enemy_hp, 2 + c.enemy_level,
         std::max(1, 1 + c.enemy_dice)},
        {Difficulty::gentle, 5, RoomType::boss, 190 * 1.24, 3.0 * g.enemy_hp, 5 + g.enemy_level, 3 + g.enemy_dice},
        {Difficulty::cruel, 5, RoomType::boss, 190 * 1.24, 3.0 * c.enemy_hp, 5 + c.enemy_level, 3 + c.enemy_dice},
        {Difficulty::gentle, 10, RoomType::boss, 300 * 1.54, 3.0 * g.enemy_hp, 7 + g.enemy_level, 4 + g.enemy_dice},
        {Difficulty::cruel, 10, RoomType::boss, 300 * 1.54, 3.0 * c.enemy_hp, 7 + c.enemy_level, 4 + c.enemy_dice},
    };
    for (const Case& k : cases) {
        // One fixed seed is enough, because only the first unit of each line-up is looked at.
        Rng rng(1);
        const auto units = Db::encounter(Db::FLOORS, k.floor, k.room, false, rng, k.d);
        ASSERT_FALSE(units.empty());
        // Rounds once, after all factors are multiplied. For floor 5's boss the product before the
        // difficulty is 235.6 * 3.0 = 706.8.
        EXPECT_EQ(units[0]->max_hp, static_cast<int>(std::round(k.base_hp * k.hp_mult))) << k.floor;
        EXPECT_EQ(units[0]->level, k.level) << k.floor;
        EXPECT_EQ(units[0]->dice, k.dice) << k.floor;
    }
}

TEST(Difficulty, CindersArePercentOfTheUsualPayRoundedInWholeNumbers) {
    for (Difficulty d : Difficulties::ALL) {
        // Whole percent, so the expected pay below can be worked out without reals.
        const int pct = Difficulties::mods(d).cinders_percent;
        for (RoomType room : ROOMS)
            for (int floor = 1; floor <= 10; ++floor) {
                Rng a(floor), b(floor);
                // The pay without a difficulty is the base for the percentage. It comes from a
                // second generator with the same seed, so any draw in the pay is the same on both
                // sides.
                const int usual = Db::cinders_for(room, floor, a);
                const int paid = Db::cinders_for(room, floor, b, d);
                // Adding 50 before the integer division rounds halves up: 90 at 125% gives (11250
                // + 50) / 100 = 113, where plain division would give 112. At 100% the pay comes
                // back unchanged.
                EXPECT_EQ(paid, (usual * pct + 50) / 100) << room_key(room) << " " << floor;
                EXPECT_EQ(a.next_u64(), b.next_u64());
            }
    }
    // The boss's 90 cinders at 125% is 112.5, which rounds up.
    if (Difficulties::mods(Difficulty::gentle).cinders_percent == 125) {
        Rng rng(1);
        EXPECT_EQ(Db::cinders_for(RoomType::boss, 5, rng, Difficulty::gentle), 113);
    }
}

// Ties each key to its level in both directions, so that a key written out by key() finds the same
// level again through from_key().
TEST(Difficulty, KeysAndNames) {
    struct Row {
        Difficulty d;
        const char* key;
        const char* name;
    };
    for (const Row& r : {Row{Difficulty::gentle, "gentle", "Gentle"}, Row{Difficulty::standard, "standard", "Standard"},
                         Row{Difficulty::cruel, "cruel", "Cruel"}}) {
        EXPECT_EQ(Difficulties::key(r.d), r.key);
        EXPECT_EQ(Difficulties::name(r.d), r.name);
        EXPECT_EQ(Difficulties::from_key(r.key), r.d);
        EXPECT_FALSE(Difficulties::blurb(r.d).empty());
    }
    // Lookup is exact: a capital letter or a trailing space is enough to be refused, and an
    // unknown key gives an empty result instead of falling back to a default level.
    for (const char* bad : {"", "Gentle", "hard", "standard "}) EXPECT_FALSE(Difficulties::from_key(bad)) << bad;
    // The easier level is easier and the harder one harder on every count.
    const DifficultyMods& g = Difficulties::mods(Difficulty::gentle);
    const DifficultyMods& c = Difficulties::mods(Difficulty::cruel);
    // HP must differ strictly from standard, while level and cinders may stay equal to it, so a
    // difficulty need not move every number.
    EXPECT_LT(g.enemy_hp, 1.0);
    EXPECT_GT(c.enemy_hp, 1.0);
    EXPECT_LE(g.enemy_level, 0);
    EXPECT_GE(c.enemy_level, 0);
    EXPECT_GE(g.cinders_percent, 100);
    EXPECT_LE(c.cinders_percent, 100);
}
