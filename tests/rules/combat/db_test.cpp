/*
 * Pins down the numbers that Db produces: scaled enemies, fixed and random encounters, cinder
 * rewards, healing and merged gift modifiers. Enemy HP is checked either against literals or
 * against expected_hp, which works the scaling out again from the record. The random cases run two
 * generators from one seed: the code under test uses the first, the test repeats the expected
 * draws on the second, and a final comparison of their next outputs shows that both consumed the
 * same amount. That makes the order of draws part of what is tested, so an added, dropped or
 * swapped draw in Db fails here even if the groups still look plausible.
 */
#include "combat/db.hpp"

#include "combat/rng.hpp"
#include "combat/skill.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// HP grows by 6% of the record's value for each floor above the first, then takes the encounter
// multiplier, and is rounded only once at the end. A record of 42 HP on floor 1 with 1.2 gives
// 50.4, so 50.
int expected_hp(const std::string& key, int floor, double mult) {
    double hp = Db::ENEMIES[key]["hp"].get<double>() * (1.0 + 0.06 * (floor - 1)) * mult;
    return static_cast<int>(std::round(hp));
}

std::vector<std::string> names_of(const std::vector<std::unique_ptr<Unit>>& units) {
    std::vector<std::string> out;
    for (const auto& u : units) out.push_back(u->name);
    return out;
}

// The returned vector owns the units, so references taken from it hold only while it lives. Every
// key must exist in the roster.
std::vector<std::unique_ptr<Unit>> party_of(std::initializer_list<const char*> keys) {
    std::vector<std::unique_ptr<Unit>> party;
    for (const char* key : keys) {
        const Json& rec = Roster::ids()[key];
        party.push_back(Unit::from_id(key, rec, Roster::sinner_name(rec_str(rec, "sinner"))));
    }
    return party;
}

}  // namespace

// ---- fixed line-ups ---------------------------------------------------------------------------------

struct LineUpCase {
    const char* label;
    // Selects BUILDER_FLOORS instead of FLOORS. The same foe comes out much weaker there: the
    // floor 5 boss has 94 HP instead of 707.
    bool builder;
    int floor;
    std::vector<std::string> names;
    int hp;  // of the first foe
    // Level and dice, like the HP, are compared for the first foe only, while the names cover the
    // whole line-up.
    int level;
    int dice;
};

TEST(DbFloors, FixedLineUpsScaleWithTheFloor) {
    const std::vector<LineUpCase> cases = {
        {"tower 1", false, 1, {"Gutter Rat", "Gutter Rat", "Gutter Rat"}, 67, 2, 1},
        {"tower 3", false, 3, {"Rust Hound", "Gutter Rat", "Gutter Rat", "Lantern Moth"}, 129, 3, 1},
        {"tower 5", false, 5, {"Bell Warden"}, 707, 5, 3},
        {"tower 10", false, 10, {"The Clockmaker"}, 1386, 7, 4},
        {"builder 1", true, 1, {"Gutter Rat"}, 38, 2, 1},
        {"builder 5", true, 5, {"Bell Warden"}, 94, 3, 1},
        {"builder 10", true, 10, {"The Clockmaker"}, 231, 5, 1},
    };
    for (const LineUpCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto foes = Db::floor_enemies(c.builder ? Db::BUILDER_FLOORS : Db::FLOORS, c.floor);
        // Has to be an ASSERT: the lines below index foes[0], which an empty line-up would not
        // have.
        ASSERT_EQ(names_of(foes), c.names);
        EXPECT_EQ(foes[0]->max_hp, c.hp);
        EXPECT_EQ(foes[0]->hp, c.hp);
        EXPECT_EQ(foes[0]->level, c.level);
        EXPECT_EQ(foes[0]->dice, c.dice);
        for (const auto& u : foes) {
            EXPECT_FALSE(u->is_ally);
            EXPECT_FALSE(u->uses_sp);
        }
    }
    EXPECT_EQ(Db::FLOORS.size(), 10u);
    EXPECT_EQ(Db::BUILDER_FLOORS.size(), 10u);
}

TEST(DbFloors, BossFloorsAreTheSingleManyDiceFoes) {
    for (const Json* floors : {&Db::FLOORS, &Db::BUILDER_FLOORS}) {
        for (int f = 1; f <= 10; ++f) {
            // On builder floors 5 and 10 the foe is built with one die, as the line-up table above
            // shows, yet the floor still counts as a boss floor. The answer therefore cannot rest
            // on the dice of the finished unit.
            EXPECT_EQ(Db::is_boss(*floors, f), f == 5 || f == 10) << f;
        }
    }
    // A single foe with one die is a guardian, not a boss.
    EXPECT_EQ(Db::BUILDER_FLOORS[0]["foes"].size(), 1u);
    EXPECT_FALSE(Db::is_boss(Db::BUILDER_FLOORS, 1));
    // A floor missing from its table is no error: it is not a boss floor and yields no foes.
    Json none = Json::array();
    EXPECT_FALSE(Db::is_boss(none, 1));
    EXPECT_TRUE(Db::floor_enemies(none, 3).empty());
}

TEST(DbEnemies, MakeEnemyBuildsTheRecordScaled) {
    auto rat = Db::make_enemy("rat", 1, 1.2);
    EXPECT_EQ(rat->id, "rat");
    EXPECT_EQ(rat->name, "Gutter Rat");
    EXPECT_EQ(rat->max_hp, 50);
    EXPECT_EQ(rat->speed_min, 2);
    EXPECT_EQ(rat->speed_max, 5);
    EXPECT_EQ(rat->res_dmg[1], 1.5);
    EXPECT_EQ(rat->stagger_marks, std::vector<double>{0.4});
    // The deck repeats a skill once per copy, in record order, so two copies of the first skill
    // and one of the second make three cards.
    EXPECT_EQ(rat->deck, (std::vector<std::string>{"rat_gnaw", "rat_gnaw", "rat_lunge"}));
    ASSERT_NE(rat->skill("rat_gnaw"), nullptr);
    EXPECT_EQ(rat->skill("rat_gnaw")->name, "Gnaw");
    EXPECT_TRUE(rat->defense_id.empty());
    EXPECT_TRUE(rat->ego_id.empty());

    // Level bonus floor / 5, extra dice never below one die.
    auto hound = Db::make_enemy("hound", 9, 1.0, -3, 2);
    // Record level 3, plus 9 / 5 = 1 by integer division, plus the level argument of 2.
    EXPECT_EQ(hound->level, 3 + 1 + 2);
    EXPECT_EQ(hound->dice, 1);
    EXPECT_EQ(hound->max_hp, expected_hp("hound", 9, 1.0));
    auto clock = Db::make_enemy("clockmaker", 10, 1.0, 1);
    EXPECT_EQ(clock->dice, 4);
    EXPECT_EQ(clock->deck.size(), 6u);
}

TEST(DbEnemies, SkillIsBuiltFromTheTableUnderItsKey) {
    Skill s = Db::skill("clock_second");
    EXPECT_EQ(s.id, "clock_second");
    EXPECT_EQ(s.name, "Second Hand");
    EXPECT_EQ(s.sin, "sloth");
    EXPECT_EQ(s.dtype, "pierce");
    EXPECT_EQ(s.tier, 1);
    ASSERT_EQ(s.effects.size(), 1u);
    EXPECT_EQ(s.effects[0].status, "bind");
    EXPECT_EQ(s.effects[0].pot, 2);
    // The raw record is read here to show that an effect may leave cnt out, while the next line
    // shows one that sets it.
    EXPECT_FALSE(Db::SKILLS["clock_second"]["effects"][0].contains("cnt"));
    EXPECT_EQ(Db::SKILLS["moth_flare"]["effects"][0]["cnt"], 2);
}

#ifndef NDEBUG
// Compiled only without NDEBUG. The expected text is matched against what the dying child process
// writes to stderr.
TEST(DbEnemiesDeathTest, UnknownSkillIsAnInternalError) {
    // This style runs the test binary again for the child instead of only forking, which matters
    // once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Db::skill("no_such_skill"), "Unknown skill: no_such_skill");
}
#endif

// ---- encounters -----------------------------------------------------------------------------------

TEST(DbEncounters, PoolsByFloor) {
    using V = std::vector<std::string>;
    // Repeated names act as weights: with one pick over the three entries, two of them lead to a
    // rat.
    EXPECT_EQ(Db::pool_for(0), (V{"rat", "rat", "hound"}));
    EXPECT_EQ(Db::pool_for(1), (V{"rat", "rat", "hound"}));
    EXPECT_EQ(Db::pool_for(2), (V{"rat", "hound"}));
    EXPECT_EQ(Db::pool_for(3), (V{"rat", "hound", "moth"}));
    EXPECT_EQ(Db::pool_for(5), (V{"rat", "hound", "moth"}));
    EXPECT_EQ(Db::pool_for(6), (V{"hound", "moth", "wraith"}));
    EXPECT_EQ(Db::pool_for(10), (V{"hound", "moth", "wraith"}));
}

// One row describes the group expected for a room, with separate values for the two outcomes of
// the size draw. Rows without a size draw use the low values.
struct EncounterCase {
    const char* label;
    bool solo;
    int floor;
    RoomType room;
    bool size_is_drawn;  // whether a real is drawn for the group size
    int n_low, n_high;   // group size when the draw is below / at or above 0.5
    // HP multiplier handed to expected_hp, chosen by the same draw as the size, so that two foes
    // are each weaker than one alone.
    double h_low, h_high;
    // Added to the dice of the record, with the sum held at one or more.
    int extra_dice;
    // Added to the record's level on top of the floor bonus of floor / 5.
    int level_change;
};

// Replays the documented order of draws with a twin generator and checks every enemy against it.
TEST(DbEncounters, GroupsFollowTheirRulesAndDrawOrder) {
    // Party multipliers fit 1.15 + 0.05 per floor, plus 0.25 for elites: floor 9 elite is 1.15 +
    // 0.45 + 0.25 = 1.85. A single solo foe fits 0.70 + 0.04 per floor, plus 0.30 for elites:
    // floor 3 elite is 0.70 + 0.12 + 0.30 = 1.12.
    const std::vector<EncounterCase> cases = {
        {"party 1", false, 1, RoomType::fight, false, 2, 2, 1.20, 1.20, 0, 0},
        {"party 2 elite", false, 2, RoomType::elite, false, 3, 3, 1.50, 1.50, 1, 1},
        {"party 4", false, 4, RoomType::fight, false, 3, 3, 1.35, 1.35, 0, 0},
        {"party 5 elite", false, 5, RoomType::elite, false, 4, 4, 1.65, 1.65, 2, 1},
        {"party 7", false, 7, RoomType::fight, true, 3, 4, 1.50, 1.50, 1, 0},
        {"party 9 elite", false, 9, RoomType::elite, true, 4, 4, 1.85, 1.85, 2, 1},
        {"party 3 event", false, 3, RoomType::event, false, 3, 3, 1.30, 1.30, 0, 0},
        {"solo 1", true, 1, RoomType::fight, false, 1, 1, 0.74, 0.74, 0, 0},
        {"solo 2 elite", true, 2, RoomType::elite, false, 1, 1, 1.08, 1.08, 0, 1},
        {"solo 3", true, 3, RoomType::fight, true, 1, 2, 0.82, 0.545, 0, 0},
        {"solo 3 elite", true, 3, RoomType::elite, false, 1, 1, 1.12, 1.12, 0, 1},
        {"solo 4 elite", true, 4, RoomType::elite, false, 2, 2, 0.70, 0.70, 0, 1},
        {"solo 8", true, 8, RoomType::fight, true, 1, 2, 1.02, 0.72, 0, 0},
    };
    for (const EncounterCase& c : cases) {
        std::set<size_t> sizes;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(c.label) + " seed " + std::to_string(seed));
            Rng rng(seed), twin(seed);
            auto foes = Db::encounter(Db::FLOORS, c.floor, c.room, c.solo, rng);
            // The twin draws a real only where the encounter does. The "party 9 elite" row needs
            // that draw although its size is 4 either way, because skipping it would shift every
            // pick that follows.
            bool low = c.size_is_drawn ? twin.randf() < 0.5 : true;
            size_t n = static_cast<size_t>(low ? c.n_low : c.n_high);
            double h = low ? c.h_low : c.h_high;
            ASSERT_EQ(foes.size(), n);
            sizes.insert(n);
            // A solo fight on the first floor is limited to rats, whereas pool_for(1) would also
            // offer a hound.
            std::vector<std::string> pool =
                (c.solo && c.floor <= 1) ? std::vector<std::string>{"rat"} : Db::pool_for(c.floor);
            const bool elite = c.room == RoomType::elite;
            for (const auto& u : foes) {
                // One pick per foe, in group order and after the size draw. The pool's repeated
                // entries matter here, since the index decides which key comes out.
                const std::string key = pool[twin.pick_index(pool.size())];
                const Json& rec = Db::ENEMIES[key];
                EXPECT_EQ(u->id, key);
                EXPECT_EQ(u->max_hp, expected_hp(key, c.floor, h));
                EXPECT_EQ(u->level, rec["level"].get<int>() + c.floor / 5 + c.level_change);
                EXPECT_EQ(u->dice, std::max(1, rec["dice"].get<int>() + c.extra_dice));
                // Only the displayed name gets the prefix. The id stays the plain table key, as
                // checked above.
                EXPECT_EQ(u->name, (elite ? "Elite " : "") + rec["name"].get<std::string>());
            }
            EXPECT_EQ(rng.next_u64(), twin.next_u64()) << "no draw beyond the documented ones";
        }
        // Rows whose two sizes are equal can never show two different values, so they are left
        // out.
        if (c.size_is_drawn && c.n_low != c.n_high) {
            EXPECT_EQ(sizes.size(), 2u) << c.label << ": both sizes occur";
        }
    }
}

TEST(DbEncounters, DocumentedExamples) {
    Rng rng(7);
    // An elite party fight on floor 5: four foes; a hound among them has 139 HP, level 5, 3 dice.
    auto hound = Db::make_enemy("hound", 5, 1.15 + 0.05 * 5 + 0.25, 2, 1);
    EXPECT_EQ(hound->max_hp, 139);
    EXPECT_EQ(hound->level, 5);
    EXPECT_EQ(hound->dice, 3);
    // A solo fight on floor 1 is one rat of 31 HP.
    auto solo = Db::encounter(Db::BUILDER_FLOORS, 1, RoomType::fight, true, rng);
    ASSERT_EQ(solo.size(), 1u);
    EXPECT_EQ(solo[0]->id, "rat");
    EXPECT_EQ(solo[0]->max_hp, 31);
    // Guardian and boss rooms ignore the generator and give the fixed line-up.
    Rng a(3), b(3);
    EXPECT_EQ(names_of(Db::encounter(Db::FLOORS, 5, RoomType::boss, false, a)),
              std::vector<std::string>{"Bell Warden"});
    EXPECT_EQ(Db::encounter(Db::FLOORS, 2, RoomType::guardian, false, a).size(), 3u);
    // Generator b was never used, so equal outputs mean that neither call above drew from a.
    EXPECT_EQ(a.next_u64(), b.next_u64());
}

TEST(DbEncounters, CindersPerRoom) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Rng rng(seed), twin(seed);
        // Each side draws from its own generator, so the order in which the macro evaluates its
        // arguments does not matter. The order of these lines does, because both generators carry
        // on from one to the next.
        EXPECT_EQ(Db::cinders_for(RoomType::elite, 4, rng), 52 + twin.randi_range(0, 10));
        EXPECT_EQ(Db::cinders_for(RoomType::fight, 4, rng), 24 + twin.randi_range(0, 8));
        EXPECT_EQ(Db::cinders_for(RoomType::event, 2, rng), 20 + twin.randi_range(0, 8));
        // Guardian and boss rewards are fixed. The comparison at the end of the loop also proves
        // that they take nothing from the generator.
        EXPECT_EQ(Db::cinders_for(RoomType::guardian, 4, rng), 57);
        EXPECT_EQ(Db::cinders_for(RoomType::boss, 10, rng), 90);
        EXPECT_EQ(rng.next_u64(), twin.next_u64());
    }
}

// ---- healing --------------------------------------------------------------------------------------

TEST(DbHealing, AfterFightRevivesHealsAndRestoresMarks) {
    auto party = party_of({"melody_base", "yaksovic_base", "koi_base"});
    Unit& fallen = *party[0];  // 60 max HP
    Unit& hurt = *party[1];    // 88 max HP
    Unit& nearly = *party[2];  // 80 max HP
    fallen.hp = 0;
    hurt.hp = 30;
    hurt.stagger_marks.clear();
    nearly.hp = 79;
    // The fraction is for the living only: the fallen unit ends at 12, its revival share, and not
    // at 15 with another 5% of 60 on top.
    Db::after_fight(party, 0.05);
    EXPECT_EQ(fallen.hp, 12);  // 20% of 60
    EXPECT_EQ(hurt.hp, 34);    // + 5% of 88 = 4
    EXPECT_EQ(nearly.hp, 80);  // never above max
    EXPECT_EQ(hurt.stagger_marks, hurt.base_stagger);
    // Spelling the marks out keeps the line above from passing on two empty lists.
    EXPECT_EQ(hurt.stagger_marks, (std::vector<double>{0.5, 0.25}));

    // Without a fraction the living keep their HP; a tiny unit still stands up with 1 HP.
    hurt.hp = 30;
    // 20% of 4 is 0.8, which truncates to 0, so only the lower limit of 1 HP gets this unit back
    // on its feet.
    fallen.max_hp = 4;
    fallen.hp = 0;
    // Goes through the overload for plain pointers. The units still belong to party, which has to
    // outlive this list.
    std::vector<Unit*> raw = {&fallen, &hurt};
    Db::after_fight(raw, 0.0);
    EXPECT_EQ(hurt.hp, 30);
    EXPECT_EQ(fallen.hp, 1);
}

TEST(DbHealing, HealPartyFractions) {
    struct Case {
        const char* label;
        // The living gain the first share of their maximum, the fallen return with the second.
        double fraction, revive;
        int living_hp, fallen_hp;  // living starts at 20 of 88, the fallen one has 60 max HP
    };
    // Shares are truncated and then capped at the maximum: 30% of 88 is 26.4, so 20 becomes 46,
    // and the full heal stops at 88 instead of 108. The "none" row still revives the fallen.
    const Case cases[] = {
        {"full", 1.0, 1.0, 88, 60},   {"stairs", 0.3, 0.3, 46, 18}, {"merchant", 0.3, 0.3, 46, 18},
        {"rest", 0.35, 0.35, 50, 21}, {"none", 0.0, 0.3, 20, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto party = party_of({"yaksovic_base", "melody_base"});
        party[0]->hp = 20;
        // Emptied so that the check below shows the marks coming back in every row, even where no
        // HP is healed.
        party[0]->stagger_marks = {};
        party[1]->hp = 0;
        Db::heal_party(party, c.fraction, c.revive);
        EXPECT_EQ(party[0]->hp, c.living_hp);
        EXPECT_EQ(party[1]->hp, c.fallen_hp);
        EXPECT_EQ(party[0]->stagger_marks, party[0]->base_stagger);
    }
    // Truncation is of the true product: 35% of 180 is 63, not 62.
    auto big = party_of({"velvet_exec"});
    big[0]->max_hp = 180;
    big[0]->hp = 1;
    // In doubles 0.35 * 180 lands just below 63, so a plain cast to int would give 62. With the
    // starting HP of 1 the right result is 64.
    Db::heal_party(big, 0.35);
    EXPECT_EQ(big[0]->hp, 64);
}

// ---- gifts ----------------------------------------------------------------------------------------

TEST(DbGifts, TableInPoolOrder) {
    ASSERT_EQ(Db::GIFTS.size(), 17u);
    // The first and last entries are checked because the table keeps its insertion order, which is
    // also the pool order.
    EXPECT_EQ(Db::GIFTS.begin().key(), "lucky_penny");
    EXPECT_EQ(Db::GIFTS.back()["name"], "Bottled Sin");
    EXPECT_EQ(Db::GIFTS["steady_breath"]["desc"], "Allies start each fight with 3 Poise x2.");
}

TEST(DbGifts, MergeModsAddsUpInOrder) {
    Json neutral = Db::merge_mods({});
    EXPECT_EQ(neutral, Json({{"heads", 0.0},
                             {"speed", 0},
                             {"heal_after", 0.0},
                             {"start_sp", 0},
                             {"start_poise", 0},
                             {"start_res", 0},
                             {"status_bonus", Json::object()},
                             {"sin_power", Json::object()}}));
    // Json compares 0 and 0.0 as equal, so the comparison above cannot tell them apart and the
    // type needs its own check.
    EXPECT_TRUE(neutral["heads"].is_number_float());

    Json two = Db::merge_mods({"rusty_nail", "matchbook"});
    EXPECT_EQ(two["status_bonus"], Json({{"bleed", 1}, {"burn", 1}}));
    EXPECT_EQ(two["sin_power"], Json::object());

    // A gift listed twice counts twice: rusty_nail gives bleed 1 on its own and 2 here. The last
    // id is unknown and has to be skipped without an error.
    Json stacked = Db::merge_mods({"rusty_nail", "lucky_penny", "rusty_nail", "lucky_penny", "spare_gears",
                                   "ember_heart", "field_rations", "bottled_sin", "not_a_gift"});
    EXPECT_EQ(stacked["status_bonus"], Json({{"bleed", 2}}));
    EXPECT_DOUBLE_EQ(stacked["heads"].get<double>(), 0.1);
    EXPECT_EQ(stacked["speed"], 1);
    EXPECT_TRUE(stacked["speed"].is_number_integer());
    EXPECT_DOUBLE_EQ(stacked["heal_after"].get<double>(), 0.15);
    EXPECT_EQ(stacked["sin_power"], Json({{"wrath", 1}}));
    EXPECT_EQ(stacked["start_res"], 1);
    // No gift, known or unknown, may add a key beyond the neutral set.
    EXPECT_EQ(stacked.size(), neutral.size());
}
