/*
 * Feeds hand-made battle records to the playback and checks what the screen does with them, mostly
 * by the order of lines in its journal. Each test notes where the journal stood, plays its records
 * and searches only the lines added since. Records tell the screen what to show, so outcomes are
 * picked freely here without fighting for them. Looks that the journal does not hold, such as
 * colours, depth, camera and position, are read from the nodes while or after the records play.
 * Two tests instead press the buttons and let real turns run, to cover what is handed back to the
 * run.
 */
#include "battle_fixture.hpp"

#include "combat/sin.hpp"
#include "run/game.hpp"
#include "screens/battle/actor.hpp"
#include "ui/ui.hpp"

namespace {

// Gives the first attack that is not an E.G.O, in the order the unit keeps its skills, or null
// when it has none. The fixture asserts on that null before a test uses the skill.
Skill* attack_of(Unit* u) {
    for (auto& [id, s] : u->skills)
        if (s->is_attack() && !s->is_ego()) return s.get();
    return nullptr;
}

// A flat run of the journal from `from`, for failure messages.
std::string dump(const std::vector<std::string>& j, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < j.size(); ++i) out += j[i] + "\n";
    return out;
}

}  // namespace

// Opens a fight and keeps the first unit of each side with an attack for each, which the records
// below are built from.
class BattlePlayback : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        b = open_battle();
        ASSERT_NE(b, nullptr);
        ally = b->battle().allies[0];
        foe = b->battle().enemies[0];
        as = attack_of(ally);
        es = attack_of(foe);
        ASSERT_NE(as, nullptr);
        ASSERT_NE(es, nullptr);
        // Taken last, so that lines written while the battle opened are not mistaken for playback.
        start = b->journal_lines().size();
    }

    BattleEvent clash(std::vector<ClashRound> rounds, Unit* winner) {
        BattleEvent e = rec(EventType::CLASH);
        e.a = ally;
        e.b = foe;
        e.sa = as;
        e.sb = es;
        e.rounds = std::move(rounds);
        e.winner = winner;
        // The winner must be one of the two units; whichever it is, the other becomes the loser.
        e.loser = winner == ally ? foe : ally;
        return e;
    }
    // Returns a copy, so a result stays as it was while the journal grows. Moving `start` forward
    // narrows it to a later playback.
    std::vector<std::string> since() const {
        return std::vector<std::string>(b->journal_lines().begin() + static_cast<long>(start),
                                        b->journal_lines().end());
    }

    Battle* b = nullptr;
    Unit* ally = nullptr;
    Unit* foe = nullptr;
    Skill* as = nullptr;
    Skill* es = nullptr;
    size_t start = 0;
};

TEST_F(BattlePlayback, ClashAfterOnUseStatusesShowsBothSidesInRecordOrder) {
    ClashRound r;
    r.na = r.nb = 1;
    r.fa = 1;
    r.pa = 9;
    r.pb = 4;
    play(b, {use(ally, foe, as), status(foe, ally, "bleed", 2), use(foe, ally, es), status(ally, foe, "burn", 3),
             clash({r}, ally)});
    const auto j = since();
    const int u1 = find_line(j, "log " + ally->name + " uses " + as->name + " → " + foe->name);
    const int p1 = find_line(j, "popup BLEED 2");
    const int u2 = find_line(j, "log " + foe->name + " uses " + es->name + " → " + ally->name);
    const int p2 = find_line(j, "popup BURN 3");
    const int won = find_line(j, "popup CLASH WIN");
    const int line = find_line(j, "log Clash: " + ally->name + " beats " + foe->name + " in 1 rounds.");
    // Only the first index needs checking against 0: each later one must exceed the one before, so
    // a missing line, found at a negative index, would break the chain.
    ASSERT_GE(u1, 0) << dump(j);
    EXPECT_LT(u1, p1);
    EXPECT_LT(p1, u2);
    EXPECT_LT(u2, p2);
    EXPECT_LT(p2, won);
    EXPECT_LT(won, line) << dump(j);
    // One round was fought and the foe lost it, so one of its coins breaks.
    EXPECT_EQ(count_lines(j, "break " + foe->name), 1);
    EXPECT_TRUE(b->engaged_actors().size() == 2u) << "the winner stays out for its hits";
}

TEST_F(BattlePlayback, TiedRoundKnocksBothBackAndBreaksNoCoin) {
    ClashRound tie;
    tie.na = tie.nb = 2;
    tie.pa = tie.pb = 7;
    ClashRound last;
    last.na = last.nb = 2;
    last.pa = 3;
    last.pb = 8;
    play(b, {use(ally, foe, as), use(foe, ally, es), clash({tie, last}, foe)});
    const auto j = since();
    // The tie pushes both sides back by the same 10, since neither has won the round.
    const int k1 = find_line(j, "knockback " + ally->name + " 10");
    const int k2 = find_line(j, "knockback " + foe->name + " 10");
    const int brk = find_line(j, "break " + ally->name);
    ASSERT_GE(k1, 0) << dump(j);
    ASSERT_GE(k2, 0);
    // The break must come after the tie's knockback. A coin broken by the tie as well would raise
    // the count below to 2.
    EXPECT_GT(brk, k2) << "only the second round breaks a coin";
    EXPECT_EQ(count_lines(j, "break " + foe->name), 0);
    EXPECT_EQ(count_lines(j, "break " + ally->name), 1);
    EXPECT_GE(find_line(j, "log Clash: " + foe->name + " beats " + ally->name + " in 2 rounds."), 0) << dump(j);
}

TEST_F(BattlePlayback, EvadeSequenceEndsInEvadeBrokenThenHits) {
    // Without a defense skill the attack stands in, as only its name reaches the line checked
    // below.
    Skill* ev = ally->defense() ? ally->defense() : as;
    BattleEvent ready = rec(EventType::EVADE_READY);
    ready.unit = ally;
    ready.skill = ev;
    BattleEvent dodge = rec(EventType::EVADE);
    dodge.unit = ally;
    dodge.foe = foe;
    BattleEvent broken = rec(EventType::EVADE_FAIL);
    broken.unit = ally;
    broken.foe = foe;
    play(b, {use(foe, ally, es), ready, dodge, dodge, broken, hit(foe, ally, es, 2, 5, 1.0)});
    const auto j = since();
    const int u = find_line(j, "log " + foe->name + " uses " + es->name + " → " + ally->name);
    const int r = find_line(j, "log " + ally->name + " gets ready to " + ev->name + ".");
    const int e1 = find_line(j, "popup EVADE");
    // Searching from just past the first match finds the second dodge; that it also lies before
    // the broken evade is checked below.
    const int e2 = find_line(j, "popup EVADE", e1 + 1);
    const int f = find_line(j, "popup EVADE BROKEN");
    const int dmg = find_line(j, "popup 5");
    ASSERT_GE(u, 0) << dump(j);
    EXPECT_LT(u, r);
    EXPECT_LT(r, e1);
    EXPECT_LT(e1, e2);
    EXPECT_LT(e2, f);
    EXPECT_LT(f, dmg) << dump(j);
    // Each of the two dodges moves the unit by 60, and the failed one does not.
    EXPECT_EQ(count_lines(j, "knockback " + ally->name + " 60"), 2);
    // Coins are counted from 0 in the record and from 1 in the text, so index 2 reads "coin 3".
    EXPECT_GE(find_line(j, "log   " + foe->name + " coin 3 → 5 dmg"), 0) << dump(j);
}

TEST_F(BattlePlayback, HitOnStaggeredUnitIsFatalAndHeavy) {
    // Stepped by hand and not played to the end, because the number has to be caught while its
    // label is still on the field. No stagger record is played: the 2.0, where plain hits pass
    // 1.0, is what marks the hit as fatal.
    TaskRef t = b->play_records({use(ally, foe, as), hit(ally, foe, as, 0, 30, 2.0)}, false);
    Label* number = nullptr;
    for (int i = 0; i < 600 && !t.done() && !number; ++i) {
        h().step();
        number = dynamic_cast<Label*>(h().find_text("30"));
    }
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(UI::hex(number->color()), "ff3030");
    EXPECT_EQ(number->font_size(), 46);
    Node* fatal = h().find_text("FATAL");
    ASSERT_NE(fatal, nullptr);
    for (int i = 0; i < 600 && !t.done(); ++i) h().step();
    const auto j = since();
    const int n = find_line(j, "popup 30");
    // The word comes after the number, so the damage is read first.
    EXPECT_GT(find_line(j, "popup FATAL"), n);
    EXPECT_GE(find_line(j, "knockback " + foe->name + " 40"), 0) << dump(j);
}

TEST_F(BattlePlayback, FourTimesSpeedDropsHitStopsOfHitsButNotOfDeaths) {
    BattleEvent die = rec(EventType::DIE);
    die.unit = foe;
    // Makes a fresh list for each run, so both speeds play the very same events. The foe can die
    // twice because these are only records.
    auto records = [&] {
        return std::vector<BattleEvent>{use(ally, foe, as), hit(ally, foe, as, 0, 3, 1.0, true), die};
    };
    play(b, records());
    auto j = since();
    // At normal speed the hit holds for 0.10 and the death for 0.12, which lets the two be told
    // apart by their length.
    EXPECT_EQ(count_lines(j, "hitstop 0.10"), 1) << dump(j);
    EXPECT_EQ(count_lines(j, "hitstop 0.12"), 1);

    full_speed(b);
    // Without moving the start, the stops of the first run would be counted again.
    start = b->journal_lines().size();
    play(b, records());
    j = since();
    EXPECT_EQ(count_lines(j, "hitstop 0.10"), 0) << dump(j);
    // The stop is dropped altogether, not shortened to half.
    EXPECT_EQ(count_lines(j, "hitstop 0.05"), 0);
    EXPECT_EQ(count_lines(j, "hitstop 0.12"), 1);
}

TEST_F(BattlePlayback, StatisticsCountOncePerRecord) {
    const int64_t before_clash = game().stat("clash_wins");
    const int64_t before_kills = game().stat("kills");
    const int64_t before_status = game().stat("statuses");
    const int64_t before_stagger = game().stat("staggers");
    const int64_t before_ego = game().stat("ego");
    const int64_t before_res = game().stat("resonance");
    BattleEvent stag = rec(EventType::STAGGER);
    stag.unit = foe;
    BattleEvent ally_stag = rec(EventType::STAGGER);
    ally_stag.unit = ally;
    BattleEvent die = rec(EventType::DIE);
    die.unit = foe;
    BattleEvent ego = rec(EventType::EGO);
    ego.unit = ally;
    BattleEvent res = rec(EventType::RESONANCE);
    res.sin = Sin::WRATH;
    res.n = 3;
    // Each kind comes with entries that must not count: a clash the ally lost, an ally staggered,
    // a status with no second unit and one the ally gave itself. The statistics are fed directly,
    // without playback.
    b->count_stats({clash({}, ally), clash({}, foe), stag, ally_stag, die, status(foe, ally, "bleed", 1),
                    status(foe, nullptr, "poise", 1), status(ally, ally, "poise", 1), ego, res});
    EXPECT_EQ(game().stat("clash_wins"), before_clash + 1);
    EXPECT_EQ(game().stat("staggers"), before_stagger + 1);
    EXPECT_EQ(game().stat("kills"), before_kills + 1);
    EXPECT_EQ(game().stat("statuses"), before_status + 1);
    EXPECT_EQ(game().stat("ego"), before_ego + 1);
    // Adds 1 for the record, not the 3 it carries.
    EXPECT_EQ(game().stat("resonance"), before_res + 1);
}

TEST_F(BattlePlayback, ResourcesCarryBackAfterEachTurn) {
    // tough enemies, so that the first turn cannot end the fight
    for (Unit* e : b->logic_for_setup().enemies) e->max_hp = e->hp = 5000;
    game().resources.clear();
    ASSERT_TRUE(h().press(b->auto_button));
    ASSERT_TRUE(h().press(b->clash_button));
    // Checked right after the press, while the turn is still playing.
    EXPECT_TRUE(game().resources.empty()) << "copied only once the turn has played";
    run_until_planning();
    ASSERT_EQ(battle(), b);
    // Index i means the same sin in the fight's array and in `Sin::ALL`, so the run's totals by
    // name can be compared one by one.
    for (int i = 0; i < Sin::COUNT; ++i)
        EXPECT_EQ(game().resources[Sin::ALL[static_cast<size_t>(i)]], b->battle().res[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(b->engaged_actors().empty());
    EXPECT_TRUE(b->planning_open());
    EXPECT_EQ(b->battle().turn, 2);
}

TEST_F(BattlePlayback, WholeBattleByAutoAndClashEndsAndLeaves) {
    full_speed(b);
    for (Unit* e : b->logic_for_setup().enemies) e->max_hp = e->hp = 300;  // more than one turn of damage
    // `rfind` with position 0 is a test for a prefix: the screen is leaving once its newest line
    // starts with "go ".
    auto leaving = [&] { return !b->journal_lines().empty() && b->journal_lines().back().rfind("go ", 0) == 0; };
    int turns = 0;
    // The limits of 60 turns and 3600 steps a turn make a fight that never ends fail at the
    // assertion below instead of hanging.
    while (!leaving() && turns < 60) {
        ASSERT_TRUE(h().press(b->auto_button));
        ASSERT_TRUE(h().press(b->clash_button));
        ++turns;
        for (int i = 0; i < 3600 && !b->planning_open() && !leaving(); ++i) h().step();
    }
    ASSERT_TRUE(leaving());
    EXPECT_GT(turns, 1);
    const Outcome result = b->battle().result;
    ASSERT_TRUE(result == Outcome::win || result == Outcome::lose) << outcome_key(result);
    const int banner = find_line(b->journal_lines(), result == Outcome::win ? "banner VICTORY" : "banner DEFEAT");
    EXPECT_GE(banner, 0);
    EXPECT_EQ(game().last_result, result) << "the run was told the result";
    EXPECT_FALSE(b->planning_open()) << "input stays shut while the screen leaves";
    // From here on the screen may be gone, so `b` is no longer touched and only `battle()` is
    // asked.
    for (int i = 0; i < 300 && battle(); ++i) h().step();
    EXPECT_EQ(battle(), nullptr);
    EXPECT_NE(h().stage().screen(), nullptr);
}

TEST_F(BattlePlayback, BannerWithoutSubShowsOnlyItsTitleAndPopupsNeedAnActor) {
    TaskRef t = b->start(b->show_banner("ROUND", "", UI::GOLD, 0.1));
    h().step();
    Node* banner = h().find("Banner");
    ASSERT_NE(banner, nullptr);
    Node* title = banner->find("BannerTitle");
    ASSERT_NE(title, nullptr);
    // An empty sub line adds no label at all, so the title is alone in its parent.
    EXPECT_EQ(title->parent()->child_count(), 1u);
    for (int i = 0; i < 120 && !t.done(); ++i) h().step();
    EXPECT_TRUE(t.done());
    // The task being done and the layer being gone are a frame apart, hence one more step.
    h().step();
    EXPECT_EQ(h().find("Banner"), nullptr) << "the layer removes itself";

    const size_t before = b->journal_lines().size();
    // This unit is not part of the fight and has no actor, so the popup is dropped without a label
    // or a journal line.
    Unit stranger;
    b->show_popup(&stranger, "LOST", UI::WHITE);
    EXPECT_EQ(b->journal_lines().size(), before);
    EXPECT_EQ(h().find_text("LOST"), nullptr);
}

TEST_F(BattlePlayback, TheActingPairDrawsAboveTheLineWhileBystandersDim) {
    ClashRound r;
    r.na = r.nb = 1;
    r.fa = 1;
    r.pa = 9;
    r.pb = 4;
    Actor* a = b->field_actors().at(ally);
    Actor* f = b->field_actors().at(foe);
    Actor* by = b->field_actors().at(b->battle().allies.back());
    // In a party of one the last ally would be the acting one, and there would be no bystander to
    // compare.
    ASSERT_NE(by, a);
    const int by_z = by->z();
    play(b, {use(ally, foe, as), use(foe, ally, es), clash({r}, ally)});
    EXPECT_GT(a->z(), by->z());
    EXPECT_GT(f->z(), by->z());
    EXPECT_LT(by->hud->alpha(), 0.5f) << b->engaged_actors().size() << " " << b->field_actors().size()
                                      << " by=" << by->unit->name;
    EXPECT_FLOAT_EQ(a->hud->alpha(), 1.0f);
    // The clash met in front of both lines, not among the units standing there.
    EXPECT_GT(a->position().y, std::max(a->home.y, f->home.y));
    b->start(b->disengage());
    h().run_for(1.5);
    EXPECT_TRUE(b->engaged_actors().empty());
    EXPECT_EQ(by->z(), by_z);
    // Depth at rest follows from the home position: y 761.4 gives 76, so units lower on the screen
    // draw over those behind them.
    EXPECT_EQ(a->z(), static_cast<int>(a->home.y / 10.0f));
    EXPECT_FLOAT_EQ(by->hud->alpha(), 1.0f);
}

TEST_F(BattlePlayback, EgoBannerRunsAboveEveryFigureInTheUnitsColour) {
    Skill* ego = nullptr;
    for (auto& [id, s] : ally->skills)
        if (s->is_ego()) ego = s.get();
    ASSERT_NE(ego, nullptr);
    b->start(b->play_ego(b->field_actors().at(ally), "test", UI::col("ff4d6d")));
    h().run_for(0.3);
    EXPECT_GT(b->camera_zoom(), 1.2f);
    Node* title = h().find("BannerTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(h().find("EgoWash"), nullptr);
    // A figure's home is at its feet, so its top is home y less the height of its box. The
    // smallest of these is the highest head on the field.
    float top_of_figures = 1e9f;
    for (auto& [u, act] : b->field_actors()) top_of_figures = std::min(top_of_figures, act->home.y - act->box.y);
    EXPECT_LT(title->global_rect().bottom(), top_of_figures);
    // Long enough for the banner to end, after which the wash is removed and the camera is back at
    // exactly 1.
    h().run_for(2.0);
    EXPECT_EQ(h().find("EgoWash"), nullptr);
    EXPECT_FLOAT_EQ(b->camera_zoom(), 1.0f);
}

// Where every pixel costs the processor, the room and the screen's furniture hold still while the
// camera closes in and a hit shakes: only the figures move, so only they are drawn again. With a
// graphics card the room follows the camera and the whole screen shakes.
TEST_F(BattlePlayback, WherePixelsAreCostlyOnlyTheFiguresMoveWithCameraAndShake) {
    ASSERT_NE(b->bg, nullptr);
    Node* shaken = b->find(Fx::SHAKEN);
    ASSERT_NE(shaken, nullptr);
    for (const bool costly : {false, true}) {
        SCOPED_TRACE(costly ? "costly pixels" : "a graphics card");
        h().stage().set_pixels_costly(costly);
        // Read anew on each pass, so movement is measured against the room's resting place in that
        // mode.
        const Vec2 room_scale = b->bg->scale(), room_at = b->bg->position();
        TaskRef t = b->play_records({use(ally, foe, as), hit(ally, foe, as, 0, 14, 2.0, true)}, false);
        bool room_moved = false, root_moved = false, figures_shook = false, zoomed = false;
        float room_jump = 0;
        for (int i = 0; i < 600 && !t.done(); ++i) {
            const Vec2 room_was = b->bg->position();
            // A layout in the middle of the move (new text on the field) leaves the room where the
            // camera has it.
            if (i % 7 == 3) b->queue_layout();
            h().step();
            // The largest shift in a single step. A layout that put the room back to its resting
            // place in the middle of the zoom would show up as a jump here.
            room_jump = std::max(room_jump, (b->bg->position() - room_was).length());
            // The flags stay set once raised, because camera and shake return to rest before the
            // records end and a check afterwards would see nothing.
            room_moved = room_moved || b->bg->scale() != room_scale || b->bg->position() != room_at;
            root_moved = root_moved || b->position() != Vec2();
            figures_shook = figures_shook || shaken->position() != Vec2();
            zoomed = zoomed || b->world->scale().x > 1.05f;
        }
        EXPECT_TRUE(t.done());
        EXPECT_TRUE(zoomed);
        // The room and the whole screen move only with a graphics card, while the separate layer
        // of figures shakes only where pixels are costly.
        EXPECT_EQ(room_moved, !costly);
        EXPECT_EQ(root_moved, !costly);
        EXPECT_EQ(figures_shook, costly);
        EXPECT_LT(room_jump, 8.0f);
        // Lets the shake die out, which also gives the second pass a still screen to start from.
        h().run_for(1.0);
        EXPECT_EQ(b->position(), Vec2());
        EXPECT_EQ(shaken->position(), Vec2());
    }
}
