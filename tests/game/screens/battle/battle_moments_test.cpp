// The big moments of a battle in both supported window sizes: a clash, a one-sided strike, a burst
// of popups over one unit and an E.G.O. Each frame is saved into GW_SHOT_DIR when it is set, to be
// looked at by eye; the checks are what a player would see go wrong.

#include "battle_fixture.hpp"

#include "combat/status.hpp"
#include "run/game.hpp"
#include "ui/ui.hpp"

#include <cstdlib>

namespace {

Skill* attack_of(Unit* u) {
    for (auto& [id, s] : u->skills)
        if (s->is_attack() && !s->is_ego()) return s.get();
    return nullptr;
}

}  // namespace

class BattleMoments : public BattleTest, public ::testing::WithParamInterface<int> {
protected:
    int frame_width() const override { return GetParam(); }
    int frame_height() const override { return GetParam() * 9 / 16; }

    /// The room fought; a boss room stands the floor's boss against the party.
    virtual RoomType room() const { return RoomType::fight; }

    void SetUp() override {
        BattleTest::SetUp();
        game().new_tower_run();
        game().floor_num = room() == RoomType::boss ? 5 : 1;
        b = open_battle(room());
        ASSERT_NE(b, nullptr);
        ally = b->battle().allies[0];
        foe = b->battle().enemies[0];
        as = attack_of(ally);
        es = attack_of(foe);
        ASSERT_NE(as, nullptr);
        ASSERT_NE(es, nullptr);
    }

    void shot(const std::string& name) {
        if (const char* dir = std::getenv("GW_SHOT_DIR"))
            h().save_png(std::string(dir) + "/battle_" + name + "_" + std::to_string(frame_width()) + "x" +
                         std::to_string(frame_height()) + ".png");
    }

    /// The ally's attack met by the first enemy's, the ally winning one round.
    std::vector<BattleEvent> clash() {
        ClashRound r;
        r.na = r.nb = 2;
        r.fa = 3;
        r.fb = 1;
        r.pa = 11;
        r.pb = 7;
        BattleEvent c = rec(EventType::CLASH);
        c.a = ally;
        c.b = foe;
        c.sa = as;
        c.sb = es;
        c.rounds = {r};
        c.winner = ally;
        c.loser = foe;
        return {use(ally, foe, as), use(foe, ally, es), c};
    }

    /// The popup words now over the field, as the player sees them.
    std::vector<const Label*> popups() {
        std::vector<const Label*> out;
        for (const auto& c : b->world->children())
            if (auto* l = dynamic_cast<const Label*>(c.get()); l && l->z() == 460 && l->visible() && l->alpha() > 0.5f)
                out.push_back(l);
        return out;
    }

    Battle* b = nullptr;
    Unit* ally = nullptr;
    Unit* foe = nullptr;
    Skill* as = nullptr;
    Skill* es = nullptr;
};

TEST_P(BattleMoments, ClashMeetsInItsLaneAboveTheLine) {
    TaskRef t = b->play_records(clash(), false);
    h().run_for(0.9);
    shot("clash");
    ASSERT_FALSE(t.done());
    // The pair stands clear of the bystanders' plates: nothing of theirs lies over the engaged HUDs.
    Actor* a = b->field_actors().at(ally);
    Actor* f = b->field_actors().at(foe);
    EXPECT_GT(a->z(), b->field_actors().at(b->battle().allies.back())->z());
    EXPECT_GT(f->z(), b->field_actors().at(b->battle().allies.back())->z());
    for (int i = 0; i < 600 && !t.done(); ++i) h().step();
}

TEST_P(BattleMoments, StrikeAndABurstOfPopupsReadWordByWord) {
    TaskRef t = b->play_records(
        {use(ally, foe, as), hit(ally, foe, as, 0, 14, 2.0, true), status(foe, ally, "bleed", 3),
         status(foe, ally, "rupture", 2), status(foe, ally, "fragile", 1), hit(ally, foe, as, 1, 6, 2.0)},
        false);
    h().run_for(0.5);
    shot("strike");
    double shown_at = -1;
    size_t most = 0;
    for (int i = 0; i < 240 && !t.done(); ++i) {
        h().step();
        const std::vector<const Label*> words = popups();
        // No two words at once lie over each other enough to hide one.
        for (size_t x = 0; x < words.size(); ++x)
            for (size_t y = x + 1; y < words.size(); ++y) {
                const Rect p = words[x]->global_rect(), q = words[y]->global_rect();
                const Rect o = p.intersection(q);
                EXPECT_LT(o.w * o.h, 0.5f * std::min(p.w * p.h, q.w * q.h))
                    << words[x]->text() << " over " << words[y]->text();
            }
        if (words.size() > most) {
            most = words.size();
            shown_at = i;
            shot("popups");
        }
    }
    EXPECT_GE(most, 3u) << "at frame " << shown_at;
    for (int i = 0; i < 600 && !t.done(); ++i) h().step();
}

TEST_P(BattleMoments, EgoHasItsMomentClearOfTheUnit) {
    Skill* ego = ally->ego();
    ASSERT_NE(ego, nullptr);
    BattleEvent e = rec(EventType::EGO);
    e.unit = ally;
    e.skill = ego;
    TaskRef t = b->play_records({e}, false);
    h().run_for(0.45);
    shot("ego");
    Node* title = h().find("BannerTitle");
    ASSERT_NE(title, nullptr);
    const Rect body = b->field_actors().at(ally)->body->global_rect();
    EXPECT_LT(title->global_rect().bottom(), body.y);
    for (int i = 0; i < 600 && !t.done(); ++i) h().step();
}

class BossMoments : public BattleMoments {
protected:
    RoomType room() const override { return RoomType::boss; }
};

TEST_P(BossMoments, ClashAndStrikeKeepTheBigUnitsPlateOnScreen) {
    ASSERT_GT(b->field_actors().at(foe)->box.y, 300.0f);  // a head above the party
    auto plates_on_screen = [&](const char* what) {
        int seen = 0;
        for (auto& [u, a] : b->field_actors())
            if (Node* p = a->skill_plate) {
                ++seen;
                const Rect r = p->global_rect();
                EXPECT_GE(r.y, 70.0f) << what << ": " << u->name << "'s plate under the top row";
                EXPECT_LE(r.bottom(), 1080.0f) << what;
            }
        return seen;
    };
    TaskRef t = b->play_records(clash(), false);
    h().run_for(0.9);
    shot("boss_clash");
    EXPECT_EQ(plates_on_screen("clash"), 2);
    for (int i = 0; i < 900 && !t.done(); ++i) h().step();
    t = b->play_records({use(foe, ally, es), hit(foe, ally, es, 0, 9, 1.0)}, false);
    h().run_for(0.5);
    shot("boss_strike");
    EXPECT_EQ(plates_on_screen("strike"), 1);
    for (int i = 0; i < 900 && !t.done(); ++i) h().step();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BossMoments, ::testing::Values(1920, 1280),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });
INSTANTIATE_TEST_SUITE_P(Sizes, BattleMoments, ::testing::Values(1920, 1280),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });
