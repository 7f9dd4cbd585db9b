// Walks every piece of built-in content and fails on any word the battle rules would not understand,
// so that content and rules never drift apart silently. The rules' own parsers are the judges: a
// key they do not recognise comes back as "other" or as an unset field.

#include "combat/db.hpp"

#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/status.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// The string test comes first because get<std::string>() throws on any other Json type, so a
// number or null counts as unknown instead of aborting the walk.
bool is_sin(const Json& v) { return v.is_string() && Sin::index(v.get<std::string>()) >= 0; }
bool is_status(const Json& v) { return v.is_string() && Status::index(v.get<std::string>()) >= 0; }

// A failed ASSERT in a helper leaves only that helper, so the calling test goes on to the next
// record. The trace adds the whole record to each failure message.
void check_effect(const Json& e, const std::string& where) {
    SCOPED_TRACE(where + " effect " + e.dump());
    ASSERT_TRUE(e.is_object());
    SkillEffect parsed = SkillEffect::from_dict(e);
    EXPECT_NE(parsed.trigger, EffectWhen::OTHER);
    // Comparing the two flags for inequality is an exclusive or: a record with both keys fails,
    // and so does one with neither.
    EXPECT_NE(e.contains("status"), e.contains("do")) << "exactly one of status and do";
    if (e.contains("status")) {
        EXPECT_GE(parsed.status_id, 0);
    }
    if (e.contains("do")) {
        EXPECT_TRUE(parsed.action == "sp" || parsed.action == "heal");
        EXPECT_TRUE(e.contains("amount"));
    }
    if (e.contains("target")) {
        const std::string t = e["target"];
        EXPECT_TRUE(t == "target" || t == "self" || t == "allies") << t;
    }
    // The parser's result alone cannot show a misspelt optional key, so the raw keys are compared
    // with this list. A new effect key has to be added here as well.
    static const std::set<std::string> keys = {"when", "coin", "target", "status", "pot", "cnt", "do", "amount"};
    for (const auto& [k, v] : e.items()) {
        EXPECT_TRUE(keys.count(k)) << "effect key " << k;
    }
}

void check_skill(const Json& s, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(s.is_object());
    // The record is const, so operator[] cannot add a missing key and "sin" has to be present. The
    // optional fields go through the rec_ helpers instead.
    EXPECT_TRUE(is_sin(s["sin"]));
    EXPECT_GE(Sin::dtype_index(rec_str(s, "dtype")), 0);
    Skill parsed = Skill::from_dict("x", s);
    // A record without a kind counts as "attack". Comparing the parsed kind with the written one
    // shows up any word the parser replaced.
    EXPECT_EQ(parsed.kind, rec_str(s, "kind", "attack")) << "kind understood";
    EXPECT_GT(parsed.coins, 0);
    for (const auto& [sin, amount] : rec_obj(s, "cost").items()) {
        EXPECT_GE(Sin::index(sin), 0) << sin;
        EXPECT_TRUE(amount.is_number_integer());
    }
    // Equal sizes mean that no cost entry was dropped while parsing. The loop above checks the
    // names, this checks that all of them arrived.
    EXPECT_EQ(parsed.cost.size(), rec_obj(s, "cost").size());
    for (const Json& e : rec_arr(s, "effects")) check_effect(e, where);
    static const std::set<std::string> keys = {"name", "sin",     "dtype", "base", "coin", "coins",
                                               "kind", "effects", "cost",  "tier", "desc"};
    for (const auto& [k, v] : s.items()) {
        EXPECT_TRUE(keys.count(k)) << "skill key " << k;
    }
}

// Each condition key, with how to see that the rules parsed it.
const std::map<std::string, std::function<bool(const FxCond&)>>& cond_readers() {
    // The numeric conditions are judged by their has_ flag and not by the threshold, so a
    // threshold of 0 still counts as read. The two that hold a name must also resolve to a known
    // index.
    static const std::map<std::string, std::function<bool(const FxCond&)>> readers = {
        {"hp_below", [](const FxCond& c) { return c.has_hp_below; }},
        {"sp_above", [](const FxCond& c) { return c.has_sp_above; }},
        {"sp_below", [](const FxCond& c) { return c.has_sp_below; }},
        {"one_sided", [](const FxCond& c) { return c.one_sided; }},
        {"sin", [](const FxCond& c) { return Sin::index(c.sin) >= 0; }},
        {"target_weak", [](const FxCond& c) { return c.target_weak; }},
        {"target_staggered", [](const FxCond& c) { return c.target_staggered; }},
        {"target_status", [](const FxCond& c) { return Status::index(c.target_status) >= 0; }},
    };
    return readers;
}

void check_fx(const Json& f, const std::string& where) {
    SCOPED_TRACE(where + " fx " + f.dump());
    PassiveFx parsed = PassiveFx::from_dict(f);
    EXPECT_NE(parsed.kind, PassiveFx::Kind::OTHER) << "fx type " << parsed.type;
    if (f.contains("status")) {
        EXPECT_TRUE(is_status(f["status"]));
    }
    if (f.contains("with")) {
        EXPECT_TRUE(Roster::SINNERS.contains(f["with"].get<std::string>()));
    }
    if (f.contains("cond")) {
        ASSERT_TRUE(f["cond"].is_object());
        EXPECT_TRUE(parsed.has_cond);
        for (const auto& [k, v] : f["cond"].items()) {
            auto it = cond_readers().find(k);
            // This has to stop the helper, because the next line dereferences the iterator. A
            // condition key added to the rules needs its own reader in cond_readers.
            ASSERT_NE(it, cond_readers().end()) << "condition key " << k;
            EXPECT_TRUE(it->second(parsed.cond)) << "condition " << k << " not read";
        }
    }
}

}  // namespace

TEST(DbContent, EveryIdUsesOnlyWordsTheRulesKnow) {
    for (const auto& [key, rec] : Roster::ids().items()) {
        // Ends the whole test at the first unknown sinner, since the same key is used further down
        // to look up the sinner's name.
        ASSERT_TRUE(Roster::SINNERS.contains(rec_str(rec, "sinner"))) << key;
        for (size_t i = 0; i < rec["skills"].size(); ++i)
            check_skill(rec["skills"][i], key + " S" + std::to_string(i + 1));
        check_skill(rec["defense"], key + " defense");
        // Narrower than check_skill, which would also let an attack through in the defense slot.
        EXPECT_TRUE(rec["defense"]["kind"] == "guard" || rec["defense"]["kind"] == "evade") << key;
        check_skill(rec["ego"], key + " ego");
        for (const Json& p : rec["passives"]) {
            EXPECT_FALSE(rec_str(p, "name").empty());
            EXPECT_FALSE(rec_str(p, "desc").empty());
            ASSERT_FALSE(rec_arr(p, "fx").empty());
            for (const Json& f : p["fx"]) check_fx(f, key + " " + rec_str(p, "name"));
        }
        // The unit the rules build carries everything the record promised.
        auto unit = Unit::from_id(key, rec, Roster::sinner_name(rec_str(rec, "sinner")));
        // The deck counts copies, not distinct skills: every id has to come out at six cards.
        EXPECT_EQ(unit->deck.size(), 6u) << key;
        EXPECT_NE(unit->defense(), nullptr) << key;
        ASSERT_NE(unit->ego(), nullptr) << key;
        EXPECT_TRUE(unit->ego()->is_ego()) << key;
        // The unit keeps the effects of all passives in one flat list, so the expected size is a
        // sum: passives with one and two effects give 3.
        size_t fx_count = 0;
        for (const Json& p : rec["passives"]) fx_count += p["fx"].size();
        EXPECT_EQ(unit->fx.size(), fx_count) << key;
    }
}

TEST(DbContent, SinnerKitsNameRealSinsAndStatuses) {
    for (const auto& [key, s] : Roster::SINNERS.items()) {
        const Json& kit = s["kit"];
        EXPECT_GE(Sin::dtype_index(rec_str(kit, "dtype")), 0) << key;
        for (const Json& sin : kit["sins"]) {
            EXPECT_TRUE(is_sin(sin)) << key;
        }
        for (const Json& st : kit["statuses"]) {
            EXPECT_TRUE(is_status(st)) << key;
        }
        EXPECT_FALSE(kit["adj"].empty());
        EXPECT_FALSE(kit["noun"].empty());
    }
}

TEST(DbContent, EveryEnemyAndFloorIsBuildable) {
    for (const auto& [key, s] : Db::SKILLS.items()) {
        check_skill(s, key);
        // With no kind written, the "attack" default in check_skill applies to these skills.
        EXPECT_FALSE(s.contains("kind")) << key << ": enemy skills are attacks";
        EXPECT_FALSE(s.contains("cost")) << key;
    }
    // Collects the skills named by any enemy, for the comparison with the whole table after the
    // loop.
    std::set<std::string> used;
    for (const auto& [key, rec] : Db::ENEMIES.items()) {
        SCOPED_TRACE(key);
        size_t copies = 0;
        for (const Json& pair : rec["skills"]) {
            ASSERT_TRUE(pair.is_array());
            // Each entry is a pair of skill key and number of copies, and both positions are read
            // below.
            ASSERT_EQ(pair.size(), 2u);
            ASSERT_TRUE(Db::SKILLS.contains(pair[0].get<std::string>()));
            used.insert(pair[0].get<std::string>());
            copies += pair[1].get<size_t>();
        }
        // On floor 1 with the default arguments nothing is added to the dice, so the built unit
        // can be compared directly with its record.
        auto unit = Db::make_enemy(key, 1);
        EXPECT_EQ(unit->deck.size(), copies);
        // One entry per pair here, against one per copy in the deck: pairs with 2 and 1 copies
        // give two skills and three cards.
        EXPECT_EQ(unit->skills.size(), rec["skills"].size());
        EXPECT_EQ(unit->dice, rec["dice"].get<int>());
    }
    // Every key in the set was found in the table above, so equal sizes mean equal sets, and a
    // skill that no enemy uses makes the counts differ.
    EXPECT_EQ(used.size(), Db::SKILLS.size()) << "every enemy skill has an owner";
    for (const Json* floors : {&Db::FLOORS, &Db::BUILDER_FLOORS})
        for (const Json& f : *floors)
            for (const Json& foe : f["foes"]) {
                EXPECT_TRUE(Db::ENEMIES.contains(foe.get<std::string>())) << foe;
            }
    // Goes one floor beyond each end of the ten-floor tables, so the pools also have to hold valid
    // keys at 0 and 11.
    for (int f = 0; f <= 11; ++f)
        for (const std::string& k : Db::pool_for(f)) {
            EXPECT_TRUE(Db::ENEMIES.contains(k)) << k;
        }
}

TEST(DbContent, GiftsModifyOnlyKnownRunModifiers) {
    // Merging no gifts yields every modifier at its neutral value, which makes the result the list
    // of known keys and of their shapes.
    const Json neutral = Db::merge_mods({});
    for (const auto& [key, g] : Db::GIFTS.items()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(rec_str(g, "name").empty());
        EXPECT_FALSE(rec_str(g, "desc").empty());
        for (const auto& [k, v] : g["mod"].items()) {
            ASSERT_TRUE(neutral.contains(k)) << k;
            // A modifier is either a number or a map of numbers, and a gift has to use the same
            // shape as the neutral value it is merged into.
            EXPECT_EQ(v.is_object(), neutral[k].is_object()) << k;
            if (k == "status_bonus")
                for (const auto& [st, n] : v.items()) {
                    EXPECT_GE(Status::index(st), 0) << st;
                }
            if (k == "sin_power")
                for (const auto& [sin, n] : v.items()) {
                    EXPECT_GE(Sin::index(sin), 0) << sin;
                }
        }
    }
}
