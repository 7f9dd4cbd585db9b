/*
 * Checks that Forge builds kits, skills, effects, E.G.O records and offers with the expected
 * numbers per floor, and that applying an offer changes a Build by the expected amounts. Random
 * rules are checked over many seeds, and a fixed seed gives the same result on each run. A Build
 * comes from starting_kit, goes into offers together with a floor, and an offer from that list
 * goes into apply. The last test pins the output of one seed, so a changed number or a changed
 * order of draws shows up there.
 */
#include "content/forge.hpp"

#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace {
// Power in the form the offer texts use: base 3, coin 2 and 3 coins give "3 +2 x3". Expected card
// texts are built with it, so its spacing must match what Forge writes.
std::string sum(const Json& s) {
    return std::to_string(s["base"].get<int>()) + " +" + std::to_string(s["coin"].get<int>()) + " x" +
           std::to_string(s["coins"].get<int>());
}
}  // namespace

// Turns each Sinner's kit into Json and compares it with the base record field by field. Name,
// level, flavor, skills, E.G.O and passives are checked against fixed expectations instead.
TEST(Forge, StartingKitCopiesTheBaseAndHasRoughSkills) {
    for (const std::string& s : Roster::ORDER) {
        Rng rng(5);
        const Build built = Forge::starting_kit(s, rng);
        const Json kit = built;
        Json base = Forge::base_kit(s);
        EXPECT_EQ(kit["sinner"], s);
        EXPECT_EQ(kit["name"], "Unnamed");
        EXPECT_EQ(kit["hp"], base["hp"]);
        EXPECT_EQ(kit["speed"], base["speed"]);
        EXPECT_EQ(kit["res"], base["res"]);
        EXPECT_EQ(kit["stagger"], base["stagger"]);
        EXPECT_EQ(kit["defense"], base["defense"]);
        EXPECT_EQ(kit["look"], base["look"]);
        EXPECT_EQ(kit["level"], 3);
        EXPECT_TRUE(kit["ego"].empty());
        EXPECT_TRUE(kit["passives"].empty());
        EXPECT_EQ(kit["custom"], true);
        EXPECT_EQ(kit["flavor"], "Forged in the tower.");
        ASSERT_EQ(kit["skills"].size(), 3u);
        // Index t holds tier t + 1, so the base powers are 3, 4 and 5, the same as in the floor 0
        // rows of the power table below.
        for (int t = 0; t < 3; ++t) {
            EXPECT_TRUE(kit["skills"][t]["effects"].empty());
            EXPECT_EQ(kit["skills"][t]["base"], 3 + t);
        }
        EXPECT_FALSE(built.has_ego());
    }
    // An unknown name yields an empty record, and starting_kit must still succeed on it.
    EXPECT_TRUE(Forge::base_kit("nobody").empty());
    // A Sinner without a base ID still gets a whole kit, of the record's fallbacks.
    Rng rng(5);
    const Build stray = Forge::starting_kit("nobody", rng);
    EXPECT_EQ(stray.sinner, "nobody");
    EXPECT_EQ(stray.hp, 80);
    EXPECT_EQ(stray.speed, (std::array<int64_t, 2>{3, 6}));
    EXPECT_EQ(stray.stagger, (std::vector<double>{0.55, 0.25}));
    EXPECT_EQ(stray.skills.size(), 3u);
}

// Base power depends on tier and floor alone, while the seed picks one of two coin counts and the
// coin power follows from that count. Row {0, 1, 3, 2, 3, 2} is floor 0, tier 1, base 3, then
// either 2 coins of +3 or 3 coins of +2, which come to 6 either way.
TEST(Forge, GeneratedSkillPowerFollowsTierAndFloor) {
    // low_coin is the coin power that goes with low_coins coins, high_coin the one that goes with
    // one coin more. In these rows the extra coin never comes with a stronger coin power.
    struct Case {
        int floor, tier, base;
        int low_coins, low_coin, high_coin;
    };
    const Case cases[] = {
        {0, 1, 3, 2, 3, 2},  {0, 2, 4, 2, 4, 2},   {0, 3, 5, 3, 3, 2},  {5, 1, 5, 2, 5, 3},   {5, 2, 6, 2, 6, 4},
        {5, 3, 7, 3, 4, 3},  {10, 1, 7, 2, 7, 4},  {10, 2, 9, 2, 8, 5}, {10, 3, 10, 3, 6, 4}, {12, 1, 8, 2, 7, 5},
        {12, 2, 9, 2, 8, 6}, {12, 3, 11, 3, 6, 5}, {1, 2, 5, 2, 4, 3},  // budget 10: 4.5 rounds up
        {1, 3, 6, 3, 3, 3},                                             // 4 coins: 2.5 rounds up to 3
    };
    for (const Case& c : cases) {
        std::set<int> coins_seen;
        for (uint64_t seed = 0; seed < 40; ++seed) {
            Rng rng(seed);
            Json s = Forge::gen_skill("koi", c.tier, c.floor, rng, true);
            EXPECT_EQ(s["base"], c.base) << c.floor << "/" << c.tier;
            int coins = s["coins"];
            coins_seen.insert(coins);
            EXPECT_EQ(s["coin"], coins == c.low_coins ? c.low_coin : c.high_coin) << c.floor << "/" << c.tier;
            // A tier is set on E.G.O records and a kind on offers and defenses, so a plain skill
            // must carry neither.
            EXPECT_FALSE(s.contains("kind"));
            EXPECT_FALSE(s.contains("tier"));
            // These skills have at least one effect, unlike the rough ones of a starting kit. A
            // second is allowed from floor 6, which the rows reach with floors 10 and 12.
            size_t fx = s["effects"].size();
            EXPECT_GE(fx, 1u);
            EXPECT_LE(fx, c.floor >= 6 ? 2u : 1u);
        }
        // The set must hold both counts and nothing else. A generator that picked the same count
        // for every seed would pass the power checks above and fail here.
        EXPECT_EQ(coins_seen, (std::set<int>{c.low_coins, c.low_coins + 1}));
    }
}

TEST(Forge, EffectsScaleWithFloorByStatusKind) {
    // koi: poise and protection; scarlet: burn and bind.
    for (int floor : {0, 2, 3, 5, 6, 9, 12}) {
        // Integer division makes steps of three floors: p is 1 on floor 2, 2 on floors 3 and 5,
        // and 5 on floor 12.
        int p = 1 + floor / 3;
        for (uint64_t seed = 0; seed < 30; ++seed) {
            Rng rng(seed);
            Json e = Forge::gen_effect("koi", floor, rng);
            EXPECT_EQ(e["when"], "use");
            EXPECT_EQ(e["target"], "self");
            if (e["status"] == "poise") {
                EXPECT_EQ(e["pot"], p + 1);
                EXPECT_EQ(e["cnt"], 1);
            } else {
                // Protection is capped where poise is not: on floor 9 p is 4, so poise would get 5
                // but protection stays at 3.
                EXPECT_EQ(e["status"], "protection");
                EXPECT_EQ(e["pot"], std::min(p, 3));
                EXPECT_EQ(e["cnt"], 0);
            }
            Json f = Forge::gen_effect("scarlet", floor, rng);
            EXPECT_EQ(f["cnt"], 1);
            // An effect that needs heads is one stronger than a plain hit: on floor 5 p is 2, so
            // heads_hit carries 3 and hit carries 2.
            if (f["when"] == "heads_hit") {
                EXPECT_EQ(f["pot"], p + 1);
            } else {
                EXPECT_EQ(f["when"], "hit");
                EXPECT_EQ(f["pot"], p);
            }
        }
    }
    Rng rng(2);
    Json ego = Forge::gen_ego("yaksovic", 4, rng);
    EXPECT_EQ(ego["sin"], "wrath");
    EXPECT_EQ(ego["dtype"], "blunt");
    // Floor 4 gives 15 +6 x3 here, the same power as the floor 4 E.G.O offer of another Sinner in
    // the replay test.
    EXPECT_EQ(ego["base"], 15);
    EXPECT_EQ(ego["coin"], 6);
    EXPECT_EQ(ego["coins"], 3);
    EXPECT_EQ(ego["tier"], 4);
    // The dumped text compares key order as well as values. Sorted keys would put gluttony first,
    // but the main sin has to lead.
    EXPECT_EQ(ego["cost"].dump(), R"({"wrath":4,"gluttony":2})");
    ASSERT_EQ(ego["effects"].size(), 1u);
}

// What is offered depends on what the kit already holds, so each variant fills up one part: an
// E.G.O, three passives, or two effects on each skill. The matching offer must then stay away for
// all 150 seeds.
TEST(Forge, OffersFollowTheKitAndFloor) {
    Rng kit_rng(1);
    const Build kit = Forge::starting_kit("nekomata", kit_rng);
    Build with_ego = kit;
    with_ego.ego = Forge::gen_ego("nekomata", 3, kit_rng);
    Build full = kit;
    // Three passives are a full set; with them no further passive may be offered.
    for (int i = 0; i < 3; ++i) full.passives.push_back(Forge::PASSIVES[static_cast<size_t>(i)]);
    Build two_fx = kit;
    // The same effect twice is enough, since it is the number of effects on a skill that closes
    // the fx upgrade.
    for (Json& s : two_fx.skills) s["effects"] = Json::array({Roster::hit("bleed", 1), Roster::hit("bleed", 1)});

    for (uint64_t seed = 0; seed < 150; ++seed) {
        Rng rng(seed);
        for (int floor : {0, 1, 2, 3, 4, 7}) {
            auto offers = Forge::offers(kit, floor, rng);
            ASSERT_EQ(offers.size(), 3u);
            // A set drops duplicates, so two offers with equal texts would leave it with fewer
            // than 3 entries.
            std::set<std::string> texts;
            bool ego = false;
            for (const Json& o : offers) {
                texts.insert(o["text"].get<std::string>());
                ego |= o["kind"] == "ego";
            }
            EXPECT_EQ(texts.size(), 3u);
            // For a kit without an E.G.O, none is offered on floors 0 and 1 and one is certain
            // from floor 4. Floors 2 and 3 may go either way, so nothing is asserted for them.
            if (floor < 2) {
                EXPECT_FALSE(ego);
            }
            if (floor >= 4) {
                EXPECT_TRUE(ego) << "seed " << seed << " floor " << floor;
            }
        }
        for (const Json& o : Forge::offers(with_ego, 6, rng)) {
            EXPECT_NE(o["kind"], "ego");
        }
        for (const Json& o : Forge::offers(full, 6, rng)) {
            EXPECT_NE(o["kind"], "passive");
        }
        // Upgrades of base or coin remain possible for these skills, but neither the field nor the
        // text may speak of a new effect.
        for (const Json& o : Forge::offers(two_fx, 6, rng))
            if (o["kind"] == "upgrade") {
                EXPECT_NE(o["field"], "fx");
                EXPECT_EQ(o["text"].get<std::string>().find("adds an effect"), std::string::npos);
            }
    }
}

// Rebuilds the card texts from the offer's own data and the kit, so a card that promises other
// numbers than the offer carries fails. Floor 3 lets all five kinds turn up within the 60 seeds,
// which the last check requires.
TEST(Forge, OfferTextsReadAsCards) {
    Rng rng(9);
    const Build kit = Forge::starting_kit("melody", rng);
    std::set<std::string> kinds;
    for (uint64_t seed = 0; seed < 60; ++seed) {
        Rng r(seed);
        for (const Json& o : Forge::offers(kit, 3, r)) {
            std::string kind = o["kind"];
            kinds.insert(kind);
            std::string title = o["title"], text = o["text"];
            if (kind == "skill") {
                int slot = o["slot"];
                // Slots count from 0 and cards from S1, so slot 2 reads "New S3".
                EXPECT_EQ(title, "New S" + std::to_string(slot + 1) + ": " + o["skill"]["name"].get<std::string>());
                const Json& sk = o["skill"];
                std::string sin = sk["sin"];
                // toupper needs a value that fits an unsigned char, and a plain char can be
                // negative, so the cast comes first.
                sin[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sin[0])));
                const Json& old = kit.skills[static_cast<size_t>(slot)];
                // rfind with position 0 can match only at the very start, so a result of 0 means
                // that the text starts with this string.
                EXPECT_EQ(text.rfind(sin + " " + sk["dtype"].get<std::string>() + ", " + sum(sk) + "\n", 0), 0u);
                EXPECT_TRUE(text.ends_with("\nReplaces " + old["name"].get<std::string>() + " (" + sum(old) + ")"))
                    << text;
            } else if (kind == "upgrade") {
                int slot = o["slot"];
                const Json& sk = kit.skills[static_cast<size_t>(slot)];
                EXPECT_EQ(title, "Sharpen " + sk["name"].get<std::string>());
                EXPECT_EQ(text.rfind("S" + std::to_string(slot + 1) + " " + sum(sk) + ": ", 0), 0u);
                // The skill as the card should promise it. With base as the field, 5 +3 x3 must
                // end in ", now 7 +3 x3". An fx upgrade leaves the power alone, so it has no such
                // ending.
                Json after = sk;
                if (o["field"] == "base") after["base"] = sk["base"].get<int>() + 2;
                if (o["field"] == "coin") after["coin"] = sk["coin"].get<int>() + 1;
                if (o["field"] != "fx") {
                    EXPECT_TRUE(text.ends_with(", now " + sum(after))) << text;
                }
            } else if (kind == "passive") {
                EXPECT_EQ(title, "Passive: " + o["passive"]["name"].get<std::string>());
                EXPECT_EQ(text, o["passive"]["desc"]);
            } else if (kind == "stat") {
                EXPECT_EQ(title, "Train");
            } else if (kind == "ego") {
                const Json& s = o["skill"];
                // The main sin costs 4 and the second one 2. The kit is melody's for each seed, so
                // both sins can be written out.
                EXPECT_EQ(text.rfind(sum(s) + ", cost 4 Gloom + 2 Sloth\n", 0), 0u) << text;
            }
        }
    }
    // The kinds are skill, upgrade, passive, stat and ego. Without this count, a kind that did not
    // turn up would leave its branch above untested without notice.
    EXPECT_EQ(kinds.size(), 5u);
}

// An offer names a kind with a slot, field or record, and apply works out the change from the kit
// it is given. Resistances are tried on bare Builds first; then a single kit takes one offer after
// another, so later steps start from the earlier changes.
TEST(Forge, ApplyChangesTheKitAsItIsNow) {
    struct ResCase {
        std::array<double, 3> before, after;
    };
    // Training lowers the highest value by 0.25, the first one on a tie, and stops at 0.5. So
    // {1.0, 1.5, 1.5} becomes {1.0, 1.25, 1.5}, and 0.6 goes to 0.5, not to 0.35.
    const ResCase res_cases[] = {
        {{1.0, 1.5, 1.5}, {1.0, 1.25, 1.5}},
        {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
        {{0.6, 0.5, 0.5}, {0.5, 0.5, 0.5}},
        {{1, 2, 1}, {1, 1.75, 1}},
    };
    Json train_res{{"kind", "stat"}, {"field", "res"}};
    for (const ResCase& c : res_cases) {
        Build kit;
        kit.res = c.before;
        Forge::apply(kit, train_res);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(kit.res[i], c.after[i]) << Json(c.before);
        }
    }
    Rng rng(4);
    Build kit = Forge::starting_kit("velvet", rng);
    // Expected values are given as differences from this copy, so they hold whatever powers the
    // seed rolled.
    const Build before = kit;
    Forge::apply(kit, {{"kind", "stat"}, {"field", "hp"}});
    Forge::apply(kit, {{"kind", "stat"}, {"field", "speed"}});
    Forge::apply(kit, {{"kind", "stat"}, {"field", "level"}});
    EXPECT_EQ(kit.hp, before.hp + 15);
    EXPECT_EQ(kit.speed[0], before.speed[0]);
    // Speed is a range, and training raises its upper end only.
    EXPECT_EQ(kit.speed[1], before.speed[1] + 1);
    EXPECT_EQ(kit.level, 4);

    Json fx = Roster::hit("sinking", 2);
    // Base and coin upgrades carry an empty fx; a filled one comes with the field fx.
    Forge::apply(kit, {{"kind", "upgrade"}, {"slot", 1}, {"field", "base"}, {"fx", Json::object()}});
    Forge::apply(kit, {{"kind", "upgrade"}, {"slot", 1}, {"field", "coin"}, {"fx", Json::object()}});
    Forge::apply(kit, {{"kind", "upgrade"}, {"slot", 1}, {"field", "fx"}, {"fx", fx}});
    EXPECT_EQ(kit.skills[1]["base"], before.skills[1]["base"].get<int>() + 2);
    EXPECT_EQ(kit.skills[1]["coin"], before.skills[1]["coin"].get<int>() + 1);
    // The list holds fx alone because a skill of the starting kit has no effects of its own.
    EXPECT_EQ(kit.skills[1]["effects"], Json::array({fx}));

    Json skill = Forge::gen_skill("velvet", 3, 5, rng);
    Forge::apply(kit, {{"kind", "skill"}, {"slot", 2}, {"skill", skill}});
    // A new skill takes the place of the whole record in its slot, so nothing of the old skill is
    // merged into it.
    EXPECT_EQ(kit.skills[2], skill);
    Forge::apply(kit, {{"kind", "passive"}, {"passive", Forge::PASSIVES[3]}});
    EXPECT_EQ(kit.passives, std::vector<Json>{Forge::PASSIVES[3]});
    Json ego = Forge::gen_ego("velvet", 5, rng);
    Forge::apply(kit, {{"kind", "ego"}, {"skill", ego}});
    EXPECT_EQ(kit.ego, ego);
    // An offer for a slot that does not exist changes nothing.
    const Build same = kit;
    // A kit has slots 0 to 2, so 7 must be turned away before the skills are indexed. Comparing
    // whole Builds catches a change in any field.
    Forge::apply(kit, {{"kind", "upgrade"}, {"slot", 7}, {"field", "base"}});
    EXPECT_EQ(kit, same);
}

// Base power shows which tier was used, since each row has three different values. On floor 10,
// slots 0, 1 and 2 must show 7, 9 and 10, so a tier in the wrong slot fails.
TEST(Forge, SkillOffersForSlotKAreOfTierKPlusOne) {
    // Base power of a generated skill by floor, for tiers 1, 2 and 3; tier 3 has 3 or 4 coins.
    struct Case {
        int floor;
        int base[3];
    };
    const Case cases[] = {{0, {3, 4, 5}}, {3, {4, 5, 7}}, {5, {5, 6, 7}}, {10, {7, 9, 10}}, {12, {8, 9, 11}}};
    Rng kit_rng(3);
    Build kit = Forge::starting_kit("scarlet", kit_rng);
    kit.ego = Forge::gen_ego("scarlet", 0, kit_rng);  // leaves the offers to skills, upgrades and the rest
    for (const Case& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floor));
        std::set<int> slots_seen;
        for (uint64_t seed = 0; seed < 60; ++seed) {
            Rng rng(seed);
            for (const Json& o : Forge::offers(kit, c.floor, rng)) {
                if (o["kind"] != "skill") continue;
                int slot = o["slot"];
                // These must be ASSERTs: slot indexes c.base just below, and a value outside 0 to
                // 2 would read beyond the array.
                ASSERT_GE(slot, 0);
                ASSERT_LE(slot, 2);
                slots_seen.insert(slot);
                const Json& s = o["skill"];
                EXPECT_EQ(s["base"], c.base[slot]) << "slot " << slot;
                int coins = s["coins"], low = slot == 2 ? 3 : 2;
                EXPECT_TRUE(coins == low || coins == low + 1) << "slot " << slot << " coins " << coins;
            }
        }
        // Each floor must bring offers for all three slots, or some of the powers in its row would
        // go unchecked.
        EXPECT_EQ(slots_seen, (std::set<int>{0, 1, 2}));
    }
}

namespace {

// The last word of a skill name against the damage types it must not be used for.
bool noun_misfits(const std::string& name, const std::string& dtype) {
    // A word in none of the three sets, such as "Taunt", fits every damage type.
    static const std::set<std::string> SLASH = {"Cut",    "Slice", "Draw", "Stroke", "Arc",
                                                "Cleave", "Sweep", "Edge", "Slash",  "Rend"};
    static const std::set<std::string> PIERCE = {"Stab",  "Shot",  "Volley", "Barrage", "Poke",
                                                 "Lunge", "Chomp", "Thrust", "Needle"};
    static const std::set<std::string> BLUNT = {"Hook",   "Haymaker", "Uppercut", "Knuckle",
                                                "Pounce", "Smash",    "Crush",    "Bash"};
    // "Red Shot" gives "Shot". For a name without a space rfind returns npos, and npos + 1 wraps
    // to 0, so the whole name is taken.
    const std::string noun = name.substr(name.rfind(' ') + 1);
    // "Jab" and "Pop" are ruled out for slash alone. The last return covers blunt and would take
    // any other type as blunt too.
    if (dtype == "slash") return PIERCE.count(noun) || BLUNT.count(noun) || noun == "Jab" || noun == "Pop";
    if (dtype == "pierce") return SLASH.count(noun) || BLUNT.count(noun);
    return SLASH.count(noun) || PIERCE.count(noun);
}

}  // namespace

// A whole builder climb of every Sinner, taking offers as they come and now and then a whole merchant
// stock: every skill offer is named for its damage type, unlike any other skill of the kit and of
// the offers beside it, and its text names what it replaces and each status it brings.
TEST(Forge, OfferedSkillsAreNamedForTheirTypeAndDistinctWithinTheKit) {
    int renamed_types = 0;
    for (const std::string& sinner : Roster::ORDER) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            Rng rng(seed);
            Build kit = Forge::starting_kit(sinner, rng);
            for (int floor = 0; floor <= 12; ++floor) {
                std::vector<Json> offers = Forge::offers(kit, floor, rng);
                // Starts with the kit's three skills and grows by each offered one, so an offer is
                // compared with the kit and with the offers listed before it.
                std::vector<std::string> names;
                for (const Json& s : kit.skills) names.push_back(s["name"]);
                // Size 3 means that no two names are equal. As this runs on each floor, it also
                // checks the kit left by the purchases of the floor before.
                ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u) << sinner << " " << seed;
                for (const Json& s : kit.skills) {
                    EXPECT_FALSE(noun_misfits(s["name"], s["dtype"])) << s["name"] << " " << s["dtype"];
                }
                for (const Json& o : offers) {
                    const std::string text = o["text"];
                    // E.G.O offers carry a skill record too, so their effects are checked along
                    // with those of new skills.
                    if (o.contains("skill"))
                        for (const Json& fx : o["skill"]["effects"]) {
                            std::string status = fx["status"];
                            status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
                            // Number and status are searched as one piece, such as " 1 Burn". The
                            // leading space keeps 1 from matching the end of 11.
                            EXPECT_NE(text.find(" " + std::to_string(fx["pot"].get<int>()) + " " + status),
                                      std::string::npos)
                                << text;
                        }
                    if (o["kind"] == "upgrade" && o["field"] == "fx") {
                        std::string status = o["fx"]["status"];
                        status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
                        EXPECT_NE(text.find(status), std::string::npos) << text;
                    }
                    if (o["kind"] != "skill") continue;
                    const Json& sk = o["skill"];
                    const std::string name = sk["name"];
                    EXPECT_FALSE(noun_misfits(name, sk["dtype"])) << name << " " << sk["dtype"];
                    // Adds 1 when the skill's type differs from the Sinner's own.
                    renamed_types += sk["dtype"] != Roster::SINNERS[sinner]["kit"]["dtype"];
                    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " in " << sinner;
                    names.push_back(name);
                }
                // Buying a whole stock on some floors, one offer on the others.
                if (floor % 4 == 3) {
                    // Floors 3, 7 and 11 buy everything, so several new skills can enter the kit
                    // at once. That is why offers must differ from each other and not only from
                    // the kit.
                    for (const Json& o : offers) Forge::apply(kit, o);
                } else if (!offers.empty()) {
                    // The seed decides the pick: seed 5 with three offers takes index 2. The check
                    // for an empty list above keeps the remainder from dividing by zero.
                    Forge::apply(kit, offers[seed % offers.size()]);
                }
            }
        }
    }
    EXPECT_GT(renamed_types, 0);  // the off-type skills were met, not only the kit's own type
}

namespace {

// One line per offer: its title, its text and, for a new skill or E.G.O, the skill's sin, damage type
// and effects.
std::vector<std::string> lines_of(const std::vector<Json>& offers) {
    std::vector<std::string> out;
    for (const Json& o : offers) {
        std::string line = o["title"].get<std::string>() + " | " + o["text"].get<std::string>();
        // Passive, stat and upgrade offers have no skill record, and reading a missing key of a
        // const Json is undefined, so contains comes first.
        if (o.contains("skill"))
            line += " | " + o["skill"]["sin"].get<std::string>() + " " + o["skill"]["dtype"].get<std::string>() + " " +
                    o["skill"]["effects"].dump();
        // Base and coin upgrades carry an empty fx, which would add only noise to the line.
        if (o.contains("fx") && !o["fx"].empty()) line += " | " + o["fx"].dump();
        out.push_back(line);
    }
    return out;
}

}  // namespace

// Seeds replay builder runs, so the order of the draws is part of the game: this kit and these
// offers must never change (their names and texts may be reworded; their sins, types, powers and
// effects stay).
TEST(Forge, SeedsReplayTheExactSameKitAndOffers) {
    // One generator makes the kit and then the offers of all four floors, so a single extra draw
    // shifts everything after it, and the rows below cannot be reordered.
    Rng rng(11);
    const Build kit = Forge::starting_kit("scarlet", rng);
    std::vector<std::string> skills;
    for (const Json& s : kit.skills)
        skills.push_back(s["name"].get<std::string>() + " | " + s["sin"].get<std::string>() + " " +
                         s["dtype"].get<std::string>() + " " + sum(s));
    // The powers agree with the floor 0 rows of the power table: with 3 coins each, tiers 1 to 3
    // give 3 +2, 4 +2 and 5 +3.
    EXPECT_EQ(skills, (std::vector<std::string>{
                          "Red Shot | pride pierce 3 +2 x3",
                          "Rude Taunt | pride pierce 4 +2 x3",
                          "Two-Tone Barrage | wrath pierce 5 +3 x3",
                      }));
    struct Case {
        int floor;
        std::vector<std::string> offers;
    };
    // The E.G.O base in these rows is 11 plus the floor: 13, 15 and 18. Its effect is one stronger
    // than an ordinary one: on floor 7 a plain hit has 1 + 7 / 3 = 3, and the E.G.O has 4.
    const Case cases[] = {
        {1,
         {
             "Passive: Ambush | One-sided attacks deal +20% damage.",
             "Passive: Bully | +20% damage to targets below 50% HP or staggered.",
             "Passive: Bloodthirsty | On kill, gain 15 SP.",
         }},
        {2,
         {
             "New S3: Loud Taunt | Pride pierce, 6 +3 x4\nOn hit: inflict 1 Burn\nReplaces Two-Tone Barrage (5 +3 x3) "
             "| pride pierce [{\"when\":\"hit\",\"status\":\"burn\",\"pot\":1,\"cnt\":1}]",
             "E.G.O: Hidden Wound | 13 +5 x3, cost 4 Pride + 2 Wrath\nOn heads hit: inflict 3 Bind | pride pierce "
             "[{\"when\":\"heads_hit\",\"status\":\"bind\",\"pot\":3,\"cnt\":1}]",
             "New S1: Red Barrage | Wrath pierce, 4 +3 x2\nOn hit: inflict 1 Burn\nReplaces Red Shot (3 +2 x3) | wrath "
             "pierce [{\"when\":\"hit\",\"status\":\"burn\",\"pot\":1,\"cnt\":1}]",
         }},
        {4,
         {
             "E.G.O: Hidden Light | 15 +6 x3, cost 4 Pride + 2 Wrath\nOn hit: inflict 3 Bind | pride pierce "
             "[{\"when\":\"hit\",\"status\":\"bind\",\"pot\":3,\"cnt\":1}]",
             "Sharpen Two-Tone Barrage | S3 5 +3 x3: +2 base power, now 7 +3 x3",
             "Passive: Ambush | One-sided attacks deal +20% damage.",
         }},
        {7,
         {
             "Passive: Bully | +20% damage to targets below 50% HP or staggered.",
             "Sharpen Two-Tone Barrage | S3 5 +3 x3: adds an effect\nOn hit: inflict 3 Bind | "
             "{\"when\":\"hit\",\"status\":\"bind\",\"pot\":3,\"cnt\":1}",
             "E.G.O: Bright Heart | 18 +7 x3, cost 4 Pride + 2 Wrath\nOn hit: inflict 4 Bind | pride pierce "
             "[{\"when\":\"hit\",\"status\":\"bind\",\"pot\":4,\"cnt\":1}]",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floor));
        // Whole lists are compared, so the order of the three offers counts as well. None of them
        // is applied, so each floor sees the same kit.
        EXPECT_EQ(lines_of(Forge::offers(kit, c.floor, rng)), c.offers);
    }
}
