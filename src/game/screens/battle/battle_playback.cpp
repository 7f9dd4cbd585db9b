// Playback: the resolved turn's records staged one by one, then the hand-over to the next turn or
// the end of the battle. Nothing here changes the fight; its outcome is fixed before the first step.

#include "screens/battle/battle.hpp"
#include "screens/pause_menu.hpp"

#include "combat/sin.hpp"
#include "combat/status.hpp"
#include "fx/fx.hpp"
#include "fx/fx_shapes.hpp"
#include "fx/music_cues.hpp"
#include "run/game.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle_arrows.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Wraps the text as it stands, so names taken from records go through esc() before they come here.
// Escaping the result instead would break the tags added by this function.
std::string colored(Rgba c, const std::string& text) { return "[color=" + UI::hex(c) + "]" + text + "[/color]"; }

std::string esc(std::string_view s) { return UIViews::escape(s); }

// A record without a skill still needs a colour, so a null pointer falls back to the colour of
// WRATH.
Rgba sin_col(const Skill* s) { return UI::col(Sin::color(s ? s->sin : Sin::WRATH)); }

std::string name_of(const Unit* u) { return u ? u->name : std::string("?"); }

bool is(const BattleEvent& e, std::initializer_list<EventType> types) {
    for (EventType t : types)
        if (e.t == t) return true;
    return false;
}

// Unpacks coin faces from a bit field, lowest bit first: bits 0b101 with n = 3 gives true, false,
// true. n must stay within the 64 bits of the field, and n = 0 gives an empty list.
std::vector<bool> flips_of(uint64_t bits, int n) {
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) out.push_back(((bits >> i) & 1u) != 0);
    return out;
}

float rnd(Rng& vis, float lo, float hi) { return lo + static_cast<float>(vis.randf()) * (hi - lo); }

}  // namespace

// ---- starting and finishing ---------------------------------------------------------------------

void Battle::press_fight() {
    // A second press during playback, or a press once the battle has a result, does nothing. busy
    // stays set until _playback has shown the whole turn.
    if (busy || logic.result != Outcome::none) return;
    busy = true;
    _set_controls(false);
    _clear(cards);
    info->set_text("");
    std::vector<BattleEvent> records = logic.resolve();
    // The records are moved into playback at the end of this method, so whatever reads them here
    // has to come before that.
    count_stats(records);
    arrows->hide();
    for (auto& [unit, actor] : actors) {
        actor->set_highlight(false, false);
        for (auto& [die, button] : actor->dice) button->set_disabled(true);
    }
    play_records(std::move(records), true);
}

void Battle::count_stats(const std::vector<BattleEvent>& records) {
    for (const std::string& name : game().count_turn(records)) journal.push_back("stat " + name);
}

// With finish false the records are only shown: nobody is sent home at the end, no resources are
// carried over and no new turn begins.
TaskRef Battle::play_records(std::vector<BattleEvent> records, bool finish) {
    return start(_playback(std::move(records), finish));
}

// The list is taken by value so that the coroutine's frame owns it. The loop holds references into
// it across its awaits, and a caller's vector could be gone by then.
Task Battle::_playback(std::vector<BattleEvent> r, bool finish) {
    const size_t n = r.size();
    size_t i = 0;
    while (i < n) {
        // A requested pause takes effect here, between two records, so no exchange is cut in half.
        // The flag is cleared first so that one request opens one menu, and the loop below then
        // lets frames pass until the menu has closed.
        if (pause_wanted) {
            pause_wanted = false;
            PauseMenu::open(this, true);
        }
        while (PauseMenu::find_open(this)) co_await next_frame();
        const BattleEvent& e = r[i];
        if (e.t == EventType::USE) {
            // Whoever is still out from the previous exchange walks home before the next skill
            // starts.
            TaskRef home = start(disengage());
            co_await home;
            // Looks ahead past the small records that may stand between a USE and its clash. For
            // USE A, STATUS, USE B, CLASH A-B starting at i = 0, j stops at 3; the uses are
            // logged, the status is shown, the clash is played and i becomes 4.
            size_t j = i + 1;
            while (j < n &&
                   is(r[j], {EventType::STATUS, EventType::SP, EventType::USE, EventType::PASSIVE, EventType::HEAL}))
                ++j;
            // The clash must involve the unit of this USE, because the scan can run past other
            // units' uses into a clash that isn't its own. In that case only this one record is
            // consumed below, and the later ones get their own turn in the loop.
            if (j < n && r[j].t == EventType::CLASH && (r[j].a == e.unit || r[j].b == e.unit)) {
                for (size_t k = i; k < j; ++k) {
                    if (r[k].t == EventType::USE) {
                        // Only a log line here: _play_clash moves both units itself, so an
                        // approach would send the attacker on a second dash.
                        _log_use(r[k]);
                    } else {
                        TaskRef shown = _play(r[k]);
                        co_await shown;
                    }
                }
                TaskRef fought = start(_play_clash(r[j]));
                co_await fought;
                i = j + 1;
                continue;
            }
            _log_use(e);
            TaskRef approach = start(_engage(e));
            co_await approach;
            ++i;
            continue;
        }
        // These records don't belong to the exchange on stage, so the engaged pair goes home
        // first. Types left out of the list, such as HIT or STATUS, play while the pair stands
        // where it is.
        if (is(e, {EventType::GUARD, EventType::EGO, EventType::WIN, EventType::LOSE, EventType::RECOVER,
                   EventType::CALM, EventType::REDIRECT, EventType::RESONANCE})) {
            TaskRef home = start(disengage());
            co_await home;
        }
        // _play shows the immediate part before it returns. The task it hands back covers only the
        // time the next record has to wait, and is empty when there is nothing to wait for.
        TaskRef shown = _play(e);
        co_await shown;
        ++i;
    }
    if (!finish) co_return;
    TaskRef home = start(disengage());
    co_await home;
    // Brings every actor's display in line with its unit after the staged changes.
    for (auto& [unit, actor] : actors) actor->refresh();
    // Done before the result is looked at, so resources carry over both to the next turn and out
    // of a finished battle.
    game().carry_resources(logic);
    if (logic.result != Outcome::none) {
        TaskRef end = start(_end_battle());
        co_await end;
        co_return;
    }
    // Cleared only when the battle goes on. After a decided battle busy stays true, so press_fight
    // keeps refusing while the end sequence runs.
    busy = false;
    _new_turn();
}

// Runs only once there is a result, since any outcome other than win is staged here as a defeat.
// The banner is awaited in both branches, so the result is handed over and the screen changes
// after it has been shown.
Task Battle::_end_battle() {
    Game& g = game();
    if (logic.result == Outcome::win) {
        play_sound("win", 0, 0.0);
        if (app().has_music()) music().stinger(MusicCues::VICTORY);
        for (Unit* u : logic.allies)
            if (Actor* a = _actor(u); a && u->alive()) a->pose("attack", 0.2);
        if (Fx* fx = app().fx_or_null()) fx->flash(Rgba(1, 0.9f, 0.6f, 0.25f), 0.4);
        TaskRef banner = start(show_banner("VICTORY", "", UI::GOLD, 1.0));
        co_await banner;
    } else {
        play_sound("lose", 0, 0.0);
        if (app().has_music()) music().stinger(MusicCues::DEFEAT);
        TaskRef banner = start(show_banner(
            "DEFEAT", g.mode == Mode::builder ? "THE BUILD IS LOST" : "THE CLIMB ENDS HERE", UI::DANGER, 1.3));
        co_await banner;
    }
    g.finish_battle(logic);
    journal.push_back("go " + std::string(screen_name(ScreenId::Interlude)));
    UI::go(this, ScreenId::Interlude, 0.4);
}

// ---- helpers ------------------------------------------------------------------------------------

void Battle::_log_use(const BattleEvent& e) {
    // The names are escaped but the colour tags are not. A missing unit, skill or target is
    // written as "?", so the line is logged in any case.
    _log(esc(name_of(e.unit)) + " uses " + colored(sin_col(e.skill), esc(e.skill ? e.skill->name : std::string("?"))) +
         " → " + esc(name_of(e.target)));
}

// Adding an actor that is null or already engaged changes nothing, so _play_hit can call this for
// each coin. Everything set here lasts until disengage() undoes it.
void Battle::_engage_actor(Actor* a) {
    if (!a || std::find(engaged.begin(), engaged.end(), a) != engaged.end()) return;
    engaged.push_back(a);
    // Whoever acts draws over the line it leaves, and the bystanders' HUDs step back, so the
    // dice, bars and coins of the exchange are never buried under a neighbour's.
    a->set_z(ENGAGED_Z + static_cast<int>(engaged.size()));
    _dim_bystanders(true);
}

// Engaged actors keep a full HUD in either mode; passing false brings all the others back as well.
void Battle::_dim_bystanders(bool on) {
    for (auto& [unit, actor] : actors) {
        const bool acting = std::find(engaged.begin(), engaged.end(), actor) != engaged.end();
        actor->set_hud_alpha(on && !acting ? BYSTANDER_HUD_ALPHA : 1.0f);
    }
}

void Battle::_hitstop(double t) {
    // The journal line is written even when there is no Fx to carry out the stop.
    journal.push_back(fmt("hitstop %.2f", t));
    if (Fx* fx = app().fx_or_null()) fx->hitstop(t);
}

// The attacker stops on its own side of the target, at the target's height. With both boxes 100
// wide the reach is 34 + 30 + 42 = 106, so for s.dir = 1 and a target at x = 800 the spot is x =
// 694.
Vec2 Battle::_strike_spot(const Actor& s, const Actor& d) const {
    const float reach = 34.0f + s.box.x * 0.3f + d.box.x * 0.42f;
    return {d.position().x - reach * s.dir, d.position().y};
}

// Shows a clash power beside the actor, large and white for the winner of the round, smaller and
// tinted for the other. In a tie neither side is winning, so both get the smaller form.
void Battle::_power(Actor& a, int power, bool winning, Rgba col) {
    auto h = UI::heading(std::to_string(power), winning ? 52 : 40, winning ? UI::WHITE : UI::lightened(col, 0.2f));
    h->set_z(450);
    h->set_mouse_filter(MouseFilter::IGNORE);
    Label* p = world->add(std::move(h));
    // The label's size has to be known before the pivot can sit in its middle; otherwise the
    // shrink from 1.8 to 1 would pull the number sideways.
    const Vec2 sz = p->minimum_size();
    p->set_size(sz);
    p->set_pivot(sz * 0.5f);
    // The number stands behind the actor, away from its opponent: a box 100 wide with dir 1 gives
    // -(45 + 30) = -75.
    const float side = -a.dir * (a.box.x * 0.45f + 30.0f);
    p->set_position(a.position() + Vec2(side - sz.x * 0.5f, -a.box.y * 0.82f));
    p->set_scale(Vec2(1.8f, 1.8f));
    Tween& tw = p->create_tween();
    tw::scale(tw, p, Vec2(1, 1), scaled(0.12)).set_trans(Trans::BACK).set_ease(Ease::OUT);
    tw.interval(scaled(0.22));
    tw::alpha(tw, p, 0.0f, scaled(0.15));
    // The callback holds a weak handle, so it does nothing if the label is already gone when the
    // tween gets there.
    Weak<Node> wp = p->weak();
    tw.call([wp] {
        if (wp) wp->queue_free();
    });
}

void Battle::_dash_fx(Actor& a, Vec2 to) {
    Rng& vis = rng();
    const Vec2 at = a.position();
    // Without horizontal movement there is no direction for the streaks to trail in, so nothing is
    // drawn.
    if (to.x == at.x) return;
    const float d = to.x > at.x ? 1.0f : -1.0f;
    // Each streak is a thin triangle whose tip trails against the movement. It rushes to 30 short
    // of the destination while it fades.
    for (int k = 0; k < 4; ++k) {
        const float len = rnd(vis, 60, 140);
        const float y = at.y - a.box.y * rnd(vis, 0.25f, 0.8f);
        auto line =
            std::make_unique<FxShape>(std::vector<Vec2>{{0, -1.5f}, {0, 1.5f}, {-len * d, 0}}, Rgba(1, 1, 1, 0.7f));
        line->set_position(Vec2(at.x, y));
        FxShape* s = fxw->add(std::move(line));
        Tween& tw = s->create_tween();
        tw.set_parallel(true);
        tw::position(tw, s, Vec2(to.x - 30 * d, y), scaled(0.25));
        tw::alpha(tw, s, 0.0f, scaled(0.3));
        Weak<Node> ws = s->weak();
        // chain() puts the callback after the whole parallel group, so the streak is freed only
        // when both the move and the slower fade are over.
        tw.chain().call([ws] {
            if (ws) ws->queue_free();
        });
    }
    for (int k = 0; k < 5; ++k) {
        const float r = rnd(vis, 6, 12);
        std::vector<Vec2> oct;
        for (int q = 0; q < 8; ++q) {
            // Eight steps of 0.785398 radians, an eighth of a turn each, close the octagon.
            const float ang = static_cast<float>(q) * 0.785398f;
            oct.push_back({std::cos(ang) * r, std::sin(ang) * r});
        }
        auto puff = std::make_unique<FxShape>(std::move(oct), Rgba(0.75f, 0.7f, 0.8f, 0.45f));
        puff->set_position(at + Vec2(rnd(vis, -20, 20), rnd(vis, -6, 2)));
        FxShape* s = fxw->add(std::move(puff));
        Tween& tw = s->create_tween();
        tw.set_parallel(true);
        tw::position(tw, s, s->position() + Vec2(-d * rnd(vis, 20, 50), -rnd(vis, 5, 20)), scaled(0.4));
        tw::scale(tw, s, Vec2(2, 2), scaled(0.4));
        tw::alpha(tw, s, 0.0f, scaled(0.4));
        Weak<Node> ws = s->weak();
        tw.chain().call([ws] {
            if (ws) ws->queue_free();
        });
    }
}

// ---- sequences ----------------------------------------------------------------------------------

Task Battle::_engage(BattleEvent use) {
    // Without both actors there is nothing to stage, and the sequence goes straight on to the next
    // record.
    Actor* s = _actor(use.unit);
    Actor* d = _actor(use.target);
    if (!s || !d) co_return;
    _engage_actor(s);
    _engage_actor(d);
    if (use.skill) s->show_skill(use.skill);
    const Vec2 spot = _strike_spot(*s, *d);
    // y grows downwards, so the smaller of the two values is the higher HUD; the plate's rise is
    // taken off on top of that to give the upper edge the camera is told about.
    _cam_frame((s->home + d->home) * 0.5f - Vec2(0, 120), 1.2f,
               std::min(spot.y + s->hud_top, d->home.y + d->hud_top) - Actor::PLATE_RISE, scaled(0.32));
    play_sound("whoosh", -4, 0.08);
    _dash_fx(*s, spot);
    TweenRef dash = s->move_to(spot, scaled(0.28), "dash");
    co_await Actor::until(dash);
}

Task Battle::disengage() {
    // With nobody engaged this ends at once, so _playback can call it before a record without
    // checking first.
    if (engaged.empty()) co_return;
    // Only the living are waited for. Their walks start together and take the same 0.3, so the
    // last one stands for all; the fallen drift back for 0.4 without holding up the sequence.
    TweenRef last_living;
    for (Actor* a : engaged) {
        a->hide_skill();
        a->clear_coins();
        if (a->unit->alive())
            last_living = a->move_to(a->home, scaled(0.3), "dash", Ease::IN_OUT);
        else
            a->move_to(a->home, scaled(0.4), "");
    }
    _cam_reset(scaled(0.35));
    co_await Actor::until(last_living);
    // Poses and idle motion come back only after the walk, since doing it earlier would interfere
    // with the dash home.
    for (Actor* a : engaged) {
        a->settle(0.15);
        a->resume_idle();
        a->refresh();
        a->set_home(a->home);  // back to its place in the line's drawing order
    }
    engaged.clear();
    _dim_bystanders(false);
}

Task Battle::_play_clash(BattleEvent e) {
    Actor* a = _actor(e.a);
    Actor* b = _actor(e.b);
    if (!a || !b) co_return;
    _engage_actor(a);
    _engage_actor(b);
    // The pair meets in a lane just in front of both lines, clear of the units standing there.
    const Vec2 mid((a->home.x + b->home.x) * 0.5f, std::max(a->home.y, b->home.y) + CLASH_LANE);
    // Half the distance between the pair, growing with their width: two boxes 100 wide give 30 +
    // 40 = 70, so they stand 140 apart.
    const float gap = 30.0f + (a->box.x + b->box.x) * 0.2f;
    // Both spots are worked out from a's direction, which puts the two on opposite sides of the
    // middle. With mid.x = 960, gap = 70 and a->dir = 1 they are 890 and 1030.
    const Vec2 pa(mid.x - gap * a->dir, mid.y);
    const Vec2 pb(mid.x + gap * a->dir, mid.y);
    if (e.sa) a->show_skill(e.sa);
    if (e.sb) b->show_skill(e.sb);
    _cam_frame(mid - Vec2(0, 130), 1.34f, mid.y + std::min(a->hud_top, b->hud_top) - Actor::PLATE_RISE, scaled(0.3));
    play_sound("whoosh", -2, 0.08);
    _dash_fx(*a, pa);
    _dash_fx(*b, pb);
    a->move_to(pa, scaled(0.26), "dash");
    // Both dashes take the same time, so waiting for the second covers the first too.
    TweenRef meet = b->move_to(pb, scaled(0.26), "dash");
    co_await Actor::until(meet);
    a->pose("idle", 0.1);
    b->pose("idle", 0.1);
    const Rgba ca = sin_col(e.sa);
    const Rgba cb = sin_col(e.sb);
    for (const ClashRound& r : e.rounds) {
        a->show_coins(flips_of(r.fa, r.na), ca, speed_mult);
        b->show_coins(flips_of(r.fb, r.nb), cb, speed_mult);
        co_await _wait(0.22);
        // Each comparison is strict, so equal powers mark neither side as winning.
        _power(*a, r.pa, r.pa > r.pb, ca);
        _power(*b, r.pb, r.pb > r.pa, cb);
        a->pose("attack", 0.05);
        b->pose("attack", 0.05);
        // Both lunge 26 past their spots towards each other, and the clash effect then plays
        // halfway between their bodies.
        a->move_to(pa + Vec2(26 * a->dir, 0), scaled(0.06), "");
        b->move_to(pb + Vec2(26 * b->dir, 0), scaled(0.06), "");
        co_await _wait(0.06);
        if (Fx* fx = app().fx_or_null()) {
            FxOpts o;
            o.color = UI::blended(ca, 0.5f, cb);
            o.scale = cam_zoom;
            fx->play("clash", (a->body_center() + b->body_center()) * 0.5f, o);
        }
        // The lower power loses the round: that side breaks a coin and is pushed back, while the
        // winner returns to its own spot. On equal powers both are pushed back 10 and no coin
        // breaks.
        if (r.pa != r.pb) {
            Actor* lose = r.pa < r.pb ? a : b;
            Actor* win = lose == a ? b : a;
            lose->break_coin();
            lose->flash();
            lose->knockback(22, scaled(0.12));
            win->move_to(win == a ? pa : pb, scaled(0.12), "");
            journal.push_back("break " + lose->unit->name);
            // The distance is written out again for the journal, so it has to change together with
            // the knockback() call above.
            journal.push_back("knockback " + lose->unit->name + " 22");
        } else {
            a->knockback(10, scaled(0.1));
            b->knockback(10, scaled(0.1));
            journal.push_back("knockback " + a->unit->name + " 10");
            journal.push_back("knockback " + b->unit->name + " 10");
        }
        co_await _wait(0.36);
        a->pose("idle", 0.08);
        b->pose("idle", 0.08);
    }
    a->clear_coins();
    b->clear_coins();
    // The overall winner and loser come from the record and aren't counted from the rounds. Each
    // is checked on its own, as either may have no actor.
    Actor* win = _actor(e.winner);
    Actor* lose = _actor(e.loser);
    if (win) {
        show_popup(win->unit, "CLASH WIN", UI::GOLD, 30, true);
        if (Fx* fx = app().fx_or_null()) {
            FxOpts o;
            o.scale = cam_zoom;
            fx->play("clash_win", win->body_center(), o);
        }
    }
    if (lose) {
        // The loser's skill goes away while the winner's stays up for the hits that may follow.
        // Both remain engaged until the next disengage().
        lose->hide_skill();
        lose->pose("hurt", 0.06);
        lose->knockback(48, scaled(0.2));
        journal.push_back("knockback " + lose->unit->name + " 48");
    }
    _log("Clash: [b]" + esc(name_of(e.winner)) + "[/b]" +
         esc(fmt(" beats %s in %d rounds.", name_of(e.loser).c_str(), static_cast<int>(e.rounds.size()))));
    co_await _wait(0.32);
    if (lose) lose->settle(scaled(0.15));
}

Task Battle::_play_hit(BattleEvent e) {
    Actor* s = _actor(e.src);
    Actor* d = _actor(e.dst);
    if (!s || !d) co_return;
    _engage_actor(s);
    _engage_actor(d);
    // Worked out afresh for each hit from where the target stands now, because knockback from
    // earlier coins can have moved it.
    const Vec2 spot = _strike_spot(*s, *d);
    // An attacker already within 24 of the spot, as after _engage, skips the dash and strikes at
    // once.
    if ((s->position() - spot).length() > 24.0f) {
        _dash_fx(*s, spot);
        TweenRef close_in = s->move_to(spot, scaled(0.13), "dash");
        co_await Actor::until(close_in);
    }
    const Rgba sc = sin_col(e.skill);
    // Poses alternate so that consecutive coins look different: coins 0 and 2 use "attack", coin 1
    // uses "dash".
    s->pose(e.coin % 2 == 0 ? "attack" : "dash", 0.04);
    s->coin_pop(e.heads, sc);
    s->move_to(spot + Vec2(28 * s->dir, 0), scaled(0.06), "");
    co_await _wait(0.05);
    // The tests run from the highest multiplier down, so 2.0 gives red, 1.5 orange, 0.5 grey and
    // exactly 1.0 white.
    const Rgba dc = e.mult >= 2.0  ? UI::col("ff3030")
                    : e.mult > 1.0 ? UI::col("ff9a3c")
                    : e.mult < 1.0 ? UI::col("9a9aa8")
                                   : UI::WHITE;
    if (Fx* fx = app().fx_or_null()) {
        FxOpts o;
        o.crit = e.crit;
        o.color = sc;
        o.dir = s->dir;
        o.scale = cam_zoom;
        fx->hit(e.skill ? e.skill->dtype : std::string("blunt"), d->body_center(), o);
    }
    // At a speed of 4 or more the freeze is left out, as it would eat up the time the speed is
    // meant to save.
    if (speed_mult < 4.0) _hitstop(e.crit ? 0.1 : 0.05);
    // A critical hit or a multiplier of at least 1.5 counts as heavy, which means a knockback of
    // 40 instead of 22 and a larger number.
    const bool heavy = e.crit || e.mult >= 1.5;
    d->pose("hurt", 0.03);
    d->flash();
    d->jolt(5);
    d->knockback(heavy ? 40 : 22, scaled(0.13));
    journal.push_back(fmt("knockback %s %d", d->unit->name.c_str(), heavy ? 40 : 22));
    show_popup(d->unit, std::to_string(e.dmg) + (e.crit ? "!" : ""), dc, heavy ? 46 : 36, true);
    int line = 0;
    if (e.crit) show_popup(d->unit, "CRITICAL", UI::col("ffd36b"), 22, false, ++line);
    if (e.mult != 1.0) show_popup(d->unit, UI::upper(Sin::resist_label(e.mult)), dc, 22, false, ++line);
    if (e.absorbed > 0) show_popup(d->unit, fmt("-%d BLOCKED", e.absorbed), UI::col("e2cf9c"), 22, false, ++line);
    // The bar follows the value stored in the record, so it drops hit by hit although the turn was
    // resolved before playback began.
    d->set_hp(e.hp);
    _log(esc(fmt("  %s coin %d%s → %d dmg%s", name_of(e.src).c_str(), e.coin + 1, e.heads ? " (H)" : "", e.dmg,
                 e.crit ? " CRIT" : "")));
    co_await _wait(0.24);
    if (d->unit->alive()) d->settle(scaled(0.12));
    s->pose("idle", 0.1);
}

// Turns a wait into a task of its own, so that _play, which isn't a coroutine, can return it.
Task Battle::_pause(double x) { co_await _wait(x); }

Task Battle::play_ego(Actor* a, std::string sub, Rgba col) {
    // The biggest move gets a moment of its own: the camera closes on the unit, the field takes
    // its colour, and the banner runs along the top, clear of the figure.
    _cam_to(a->home - Vec2(0, a->box.y * 0.5f), 1.45f, scaled(0.25));
    // The wash starts fully transparent and ignores the mouse. It is added to the screen itself,
    // not to world, where the power numbers go.
    auto wash = std::make_unique<ColorRect>(UI::at_alpha(col, 0.0f), size());
    wash->set_name("EgoWash");
    wash->set_z(440);
    wash->set_mouse_filter(MouseFilter::IGNORE);
    ColorRect* w = add(std::move(wash));
    {
        Tween& tw = w->create_tween();
        tw::prop(tw, w, &ColorRect::color, &ColorRect::set_color, UI::at_alpha(col, 0.22f), scaled(0.15));
        tw.interval(scaled(0.45));
        tw::prop(tw, w, &ColorRect::color, &ColorRect::set_color, UI::at_alpha(col, 0.0f), scaled(0.3));
        Weak<Node> ww = w->weak();
        tw.call([ww] {
            if (ww) ww->queue_free();
        });
    }
    a->flash();
    // The wash runs on its own tween; it is the banner that decides how long the unit keeps the
    // stage before the camera goes back.
    TaskRef banner = start(show_banner("E.G.O", std::move(sub), col, 0.5, EGO_BANNER_TOP));
    co_await banner;
    a->settle();
    _cam_reset(scaled(0.3));
    co_await _wait(0.2);
}

// _play has already shown the shield and the skill. This keeps them up for a moment and then hides
// the skill.
Task Battle::_guard_tail(Actor* a) {
    co_await _wait(0.4);
    a->hide_skill();
}

// Holds the sidestep long enough to be seen, then lets the actor settle from the knockback given
// in _play.
Task Battle::_evade_tail(Actor* a) {
    co_await _wait(0.3);
    a->settle();
}

// The immediate part of a record's display happens here; what holds the sequence up is the
// returned task. No waits inside a switch: the compiler mishandles temporaries there.
TaskRef Battle::_play(const BattleEvent& e) {
    Fx* fx = app().fx_or_null();
    Actor* a = _actor(e.unit);
    // Does nothing without an Fx or an actor, so the cases below needn't check. It captures locals
    // by reference and must not be passed on to a task that outlives this call.
    auto play_fx = [&](const std::string& name, Actor* at, std::optional<Rgba> col = std::nullopt, float scale = 1.0f) {
        if (!fx || !at) return;
        FxOpts o;
        o.color = col;
        o.scale = scale;
        fx->play(name, at->body_center(), o);
    };
    switch (e.t) {
        case EventType::RESONANCE:
            _log(colored(UI::col(Sin::color(e.sin)), fmt("Resonance ×%d %s", e.n, Sin::title(e.sin).c_str())));
            break;
        case EventType::EGO: {
            if (!a) break;
            const Rgba sc = sin_col(e.skill);
            const Vec2 focus = a->home - Vec2(0, 120);
            _cam_to(focus, 1.45f, scaled(0.3));
            if (fx) {
                // Where the body will stand once the camera arrives, so the burst sits on it.
                const Vec2 body = a->position() - Vec2(0, a->box.y * 0.45f);
                FxOpts o;
                o.color = sc;
                o.scale = cam_zoom;
                fx->play("ego", Vec2(0.5f * DESIGN_SIZE.x, 0.46f * DESIGN_SIZE.y) + (body - focus) * 1.45f, o);
            }
            a->flash(UI::lightened(sc, 0.5f), 0.5);
            a->pose("attack", 0.15);
            return start(play_ego(a, name_of(e.unit) + " — " + (e.skill ? e.skill->name : std::string()), sc));
        }
        // A clash that follows its USE records is taken by _playback directly; one without them
        // arrives here.
        case EventType::CLASH: return start(_play_clash(e));
        case EventType::REDIRECT:
            _log(esc(fmt("%s is faster and forces %s into a clash.", name_of(e.unit).c_str(), name_of(e.foe).c_str())));
            break;
        case EventType::GUARD:
            if (!a) break;
            show_popup(e.unit, fmt("SHIELD %d", e.amount), UI::col("e2cf9c"), 24);
            play_fx("guard", a, UI::col("e2cf9c"));
            if (e.skill) a->show_skill(e.skill);
            _log(esc(fmt("%s braces with %s (shield %d).", name_of(e.unit).c_str(),
                         e.skill ? e.skill->name.c_str() : "?", e.amount)));
            a->refresh();
            return start(_guard_tail(a));
        case EventType::HIT: return start(_play_hit(e));
        case EventType::STATUS:
            show_popup(e.unit, fmt("%s %d", UI::upper(Status::title(e.status)).c_str(), e.pot),
                       UI::col(Status::color(e.status)), 22);
            // Effects are looked up by the status's own name, and a status without one shows just
            // its popup.
            if (fx && fx->has(e.status)) play_fx(std::string(e.status), a);
            if (a) a->refresh();
            break;
        case EventType::STATUS_DMG:
            show_popup(e.unit, std::to_string(e.dmg), UI::col(Status::color(e.status)), 26);
            if (fx && fx->has(e.status)) play_fx(std::string(e.status), a);
            if (a) {
                a->jolt(4);
                // As with hits, the HP comes from the record, so the bar shows the value at this
                // point of the turn and not at its end.
                a->set_hp(e.hp);
            }
            _log(esc(fmt("  %s takes %d from %s.", name_of(e.unit).c_str(), e.dmg, Status::title(e.status).c_str())));
            return start(_pause(0.25));
        case EventType::SP:
            if (a) a->refresh();
            break;
        case EventType::HEAL:
            show_popup(e.unit, fmt("+%d", e.amount), UI::col("4fd17a"), 24);
            play_fx("heal", a);
            if (a) a->set_hp(e.hp);
            break;
        case EventType::EVADE_READY:
            _log(esc(fmt("%s gets ready to %s.", name_of(e.unit).c_str(), e.skill ? e.skill->name.c_str() : "evade")));
            if (a && e.skill) a->show_skill(e.skill);
            break;
        case EventType::EVADE:
            if (!a) break;
            show_popup(e.unit, "EVADE", UI::COLD, 26, true);
            play_fx("evade", a);
            a->pose("dash", 0.05);
            a->knockback(60, scaled(0.15));
            journal.push_back("knockback " + a->unit->name + " 60");
            return start(_evade_tail(a));
        case EventType::EVADE_FAIL: show_popup(e.unit, "EVADE BROKEN", UI::col("9a9aa8"), 22); break;
        case EventType::STAGGER:
            show_popup(e.unit, "STAGGER", UI::GOLD, 40, true);
            play_fx("stagger", a, std::nullopt, cam_zoom);
            if (a) a->stagger_anim();
            _log(colored(UI::GOLD, esc(fmt("%s is staggered! They take Fatal damage.", name_of(e.unit).c_str()))));
            if (a) a->refresh();
            return start(_pause(0.45));
        case EventType::PANIC:
            show_popup(e.unit, "PANIC", UI::DANGER, 36, true);
            play_fx("panic", a);
            _log(colored(UI::DANGER, esc(fmt("%s panics and can't act.", name_of(e.unit).c_str()))));
            if (a) a->refresh();
            return start(_pause(0.4));
        case EventType::DIE:
            _log(colored(UI::DANGER, esc(fmt("%s falls.", name_of(e.unit).c_str()))));
            play_fx("die", a, std::nullopt, cam_zoom);
            _hitstop(0.12);
            if (a) {
                a->die_anim(scaled(0.5));
                a->refresh();
            }
            return start(_pause(0.5));
        case EventType::PASSIVE:
            _log(colored(UI::GOLD, esc(name_of(e.unit) + ": " + std::string(e.text))));
            if (a) a->refresh();
            break;
        case EventType::RECOVER:
            _log(esc(fmt("%s recovers from stagger.", name_of(e.unit).c_str())));
            if (a) a->settle();
            break;
        case EventType::CALM: _log(esc(fmt("%s calms down.", name_of(e.unit).c_str()))); break;
        // WIN and LOSE end up here and show nothing; their one effect is that _playback sends the
        // engaged pair home first.
        default: break;
    }
    return {};
}
