// Resolving a turn: pairing, guards, coin flips, power rolls and clashes.
#include "combat/battle_logic.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

// Plays out one turn and records it as a list of events. Unpicked skills go back, EGO costs are
// paid, opposing attacks are paired and guards raised; then the slots act in list order, each
// clashing or striking alone, before the turn-end effects. A clash hands its winner's remaining
// coins to _attack, which deals the damage. A slot's done flag keeps a die from acting twice, and
// a decided result stops the rest. Battle flips draw from the shared rng, so changing the order of
// steps changes the outcome for a given seed, while clash_odds uses its own generator.
const std::vector<BattleEvent>& BattleLogic::resolve() {
    _clear_events();
    if (result != Outcome::none) return events;
    auto_assign();

    // Comes after auto_assign, because an option counts as unpicked only once the slot's skill is
    // final.
    for (Slot* s : slots) {
        if (!s->unit->is_ally) continue;
        for (Skill* opt : s->options)
            if (opt && opt != s->skill) s->unit->return_skill(opt);
    }

    _resonance();
    for (const ResonanceChain& c : chains_) {
        BattleEvent& e = _push(EventType::RESONANCE);
        e.sin = c.sin;
        e.n = c.n;
    }

    for (Slot* s : slots) {
        if (!s->unit->is_ally || !s->skill || !s->skill->is_ego()) continue;
        for (const auto& [key, amount] : s->skill->cost) {
            int i = Sin::index(key);
            // Stops at zero: a cost of 3 with 2 left leaves 0. Cost keys that are no known sin
            // give a negative index and are passed over.
            if (i >= 0) res[static_cast<size_t>(i)] = std::max(0, res[static_cast<size_t>(i)] - amount);
        }
        BattleEvent& e = _push(EventType::EGO);
        e.unit = s->unit;
        e.skill = s->skill;
    }
    reserved.fill(0);

    _pair_clashes();
    // Guards go up before the first strike, so a shield counts even against dice that stand
    // earlier in the list.
    _guards();

    for (Slot* s : slots) {
        if (result != Outcome::none) break;
        // Evade dice are passed over without being marked done; _one_sided looks for them when
        // their unit is attacked.
        if (s->done || !s->unit->can_act() || !s->skill || s->skill->is_evade()) continue;
        // A partner that has already acted, died or lost its ability to act no longer clashes, and
        // this die then strikes unopposed.
        Slot* partner = s->clash_with;
        if (partner && !partner->done && partner->unit->can_act())
            _clash(*s, *partner);
        else
            _one_sided(*s);
        // Checked after every action, so the loop stops before the next die once a side has
        // fallen.
        _end_check();
    }

    if (result == Outcome::none) {
        _end_turn();
        // Burn at turn end can fell the last unit of a side, so the check is repeated.
        _end_check();
    }
    return events;
}

void BattleLogic::_pair_clashes() {
    for (Slot* s : slots) s->clash_with = nullptr;
    for (Slot* a : slots) {
        if (!a->unit->is_ally || !a->skill || !a->skill->is_attack() || !a->target) continue;
        Slot* e = a->target;
        // An enemy die takes part in one clash at most; the first ally slot in the list that
        // qualifies gets it.
        if (e->unit->is_ally || e->clash_with || !e->unit->alive() || !e->skill || !e->skill->is_attack()) continue;
        // An ally die already aimed at by its target clashes at any speed. Otherwise it must be
        // strictly faster to draw the attack: 6 against 5 does, 5 against 5 does not.
        if (e->target != a && a->speed <= e->speed) continue;
        a->clash_with = e;
        e->clash_with = a;
        if (e->target != a) {
            BattleEvent& r = _push(EventType::REDIRECT);
            r.unit = a->unit;
            r.foe = e->unit;
            // Both fields move together: pairing reads target, while _one_sided reads target_unit.
            // If the clash falls through later, the foe strikes the unit that drew its attack.
            e->target = a;
            e->target_unit = a->unit;
        }
    }
}

void BattleLogic::_guards() {
    for (Slot* s : slots) {
        if (!s->skill || !s->skill->is_guard() || !s->unit->can_act()) continue;
        int coins = s->skill->coins;
        uint64_t flips = _flip(*s->unit, coins, rng);
        int power = _roll(*s, flips, coins, 0);
        // Shields from several guard dice add up; the sum is made in 64 bits so it cannot overflow
        // before the cap.
        s->unit->shield = static_cast<int>(std::min<int64_t>(int64_t{s->unit->shield} + power, 100000000));
        s->done = true;
        _earn(*s);
        BattleEvent& e = _push(EventType::GUARD);
        e.unit = s->unit;
        e.skill = s->skill;
        e.amount = power;
    }
}

double BattleLogic::heads_bonus(const Unit& unit) const {
    double bonus = unit.is_ally ? mods_.heads : 0.0;
    for (const PassiveFx& f : unit.fx)
        if (f.kind == PassiveFx::Kind::HEADS) bonus += f.value;
    return bonus;
}

// Bit i of the result is set when coin i lands heads. Each coin costs one draw, up to MAX_COINS,
// and none are drawn for n of zero or less. The generator is a parameter so that odds can be
// sampled without disturbing the battle's.
uint64_t BattleLogic::_flip(const Unit& unit, int n, Rng& r) const {
    double p = unit.heads_chance(heads_bonus(unit));
    uint64_t bits = 0;
    for (int i = 0; i < n && i < Skill::MAX_COINS; ++i)
        if (r.randf() < p) bits |= uint64_t{1} << i;
    return bits;
}

int BattleLogic::_partner_bonus(const Unit& unit) const {
    if (!unit.is_ally) return 0;
    int bonus = 0;
    for (const Unit* x : allies) {
        if (!x->alive()) continue;
        for (const PassiveFx& f : x->fx) {
            if (f.kind != PassiveFx::Kind::PARTNER_POWER) continue;
            // The bonus works both ways: the holder gets it while the named partner lives, and the
            // partner gets it while the holder lives. A passive worth 2 thus gives each of them 2.
            if (x == &unit) {
                for (const Unit* y : allies)
                    if (y->alive() && y->sinner == f.with) {
                        bonus += f.ivalue();
                        // Counts once, however many living allies match the name.
                        break;
                    }
            } else if (unit.sinner == f.with) {
                bonus += f.ivalue();
            }
        }
    }
    return bonus;
}

int BattleLogic::_flat_bonus(const Slot& slot) const {
    const Unit& u = *slot.unit;
    int64_t bonus = int64_t{slot.res_bonus} + u.pot(Status::POWER) + u.perm_power + _partner_bonus(u);
    if (u.is_ally && slot.skill) bonus += mods_.sin_power[static_cast<size_t>(slot.skill->sin_id)];
    // No target is known here and one_sided is false, so POWER passives that depend on the target
    // or on an unopposed attack do not count.
    for (const PassiveFx& f : u.fx)
        if (f.kind == PassiveFx::Kind::POWER && _cond_holds(f, u, slot.skill, nullptr, false)) bonus += f.ivalue();
    return static_cast<int>(std::clamp<int64_t>(bonus, -100000000, 100000000));
}

// Division cuts towards zero, so levels 10 and 5 give 1, 5 and 10 give -1, and a gap of two gives
// nothing.
int BattleLogic::_level_bonus(const Unit& x, const Unit& y) { return (x.level - y.level) / 3; }

int BattleLogic::_power(const Skill& s, int flat, uint64_t flips, int n, int extra) {
    // Keeps the first n flips: n = 3 gives binary 111. A full set is handled apart because
    // shifting by the whole width is undefined. With base 4, flat 1, coin 3 and two heads the
    // power is 4 + 1 + 6 = 11.
    uint64_t mask = n >= Skill::MAX_COINS ? ~uint64_t{0} : (uint64_t{1} << std::max(n, 0)) - 1;
    int heads = std::popcount(flips & mask);
    int64_t power = int64_t{s.base} + flat + extra + int64_t{s.coin} * heads;
    return static_cast<int>(std::clamp<int64_t>(power, 0, 1000000000));
}

int BattleLogic::_roll(const Slot& slot, uint64_t flips, int n, int extra) const {
    return _power(*slot.skill, _flat_bonus(slot), flips, n, extra);
}

// Every condition that is set must hold. One that needs a skill or a target fails when that
// pointer is null, and the HP and SP limits are strict, so a target at exactly half HP is not
// weak.
bool BattleLogic::_cond_holds(const PassiveFx& fx, const Unit& holder, const Skill* skill, const Unit* target,
                              bool one_sided) const {
    if (!fx.has_cond) return true;
    const FxCond& c = fx.cond;
    if (c.has_hp_below && !(holder.hp_ratio() < c.hp_below)) return false;
    if (c.has_sp_above && !(holder.sp > c.sp_above)) return false;
    if (c.has_sp_below && !(holder.sp < c.sp_below)) return false;
    if (c.one_sided && !one_sided) return false;
    if (!c.sin.empty() && !(skill && skill->sin == c.sin)) return false;
    if (c.target_weak && !(target && (target->hp_ratio() < 0.5 || target->staggered()))) return false;
    if (c.target_staggered && !(target && target->staggered())) return false;
    if (!c.target_status.empty() && !(target && target->pot(c.target_status_id) > 0)) return false;
    return true;
}

void BattleLogic::_earn(const Slot& slot) {
    if (!slot.unit->is_ally || !slot.skill) return;
    int& r = res[static_cast<size_t>(slot.skill->sin_id)];
    // A resonance bonus of 2 or more doubles the gain, though the cap still holds: one below
    // RES_MAX, a gain of 2 adds only 1.
    int gain = slot.res_bonus >= 2 ? 2 : 1;
    // Resources raised above the cap from outside are left alone rather than cut back.
    if (r < RES_MAX) r = std::min(RES_MAX, r + gain);
}

void BattleLogic::_use_skill(Slot& slot, Unit& target) {
    BattleEvent& e = _push(EventType::USE);
    e.unit = slot.unit;
    e.skill = slot.skill;
    e.target = &target;
    _apply_effects(EffectWhen::USE, slot, &target);
    _earn(slot);
}

void BattleLogic::_clash(Slot& a, Slot& b) {
    Unit& ua = *a.unit;
    Unit& ub = *b.unit;
    // Both use effects run before the flat bonuses are summed, so power granted on use already
    // counts in the first round.
    _use_skill(a, ub);
    _use_skill(b, ua);

    int ca = a.skill->coins;
    int cb = b.skill->coins;
    int la = _level_bonus(ua, ub);
    int lb = _level_bonus(ub, ua);

    BattleEvent& e = _push(EventType::CLASH);
    // Reuses the storage of an earlier clash's round list rather than allocating a new one.
    if (!round_pool_.empty()) {
        e.rounds = std::move(round_pool_.back());
        round_pool_.pop_back();
        e.rounds.clear();
    }
    // Nothing changes a die's flat bonus while the rounds are flipped, so it is summed once.
    int flat_a = _flat_bonus(a);
    int flat_b = _flat_bonus(b);
    int played = 0;
    while (ca > 0 && cb > 0 && played < CLASH_ROUND_LIMIT) {
        ClashRound r;
        r.na = ca;
        r.nb = cb;
        r.fa = _flip(ua, ca, rng);
        r.fb = _flip(ub, cb, rng);
        r.pa = _power(*a.skill, flat_a, r.fa, ca, la);
        r.pb = _power(*b.skill, flat_b, r.fb, cb, lb);
        e.rounds.push_back(r);
        // The lower power loses a coin, and with it a flip in the next round. A tie costs neither
        // side anything, which is why the loop needs a round limit.
        if (r.pa < r.pb)
            --ca;
        else if (r.pb < r.pa)
            --cb;
        ++played;
    }
    // After the round limit, and for skills without coins, a single flip settles it.
    if ((ca > 0) == (cb > 0)) {
        if (rng.randf() < 0.5)
            cb = 0;
        else
            ca = 0;
    }
    bool a_wins = ca > 0;
    Slot& win = a_wins ? a : b;
    Slot& lose = a_wins ? b : a;
    int remaining = a_wins ? ca : cb;
    // The event is completed before _sp_rule and the effects push more; a growing event list could
    // move it and leave this reference dangling.
    e.a = &ua;
    e.b = &ub;
    e.sa = a.skill;
    e.sb = b.skill;
    e.winner = win.unit;
    e.loser = lose.unit;
    a.done = true;
    b.done = true;

    _sp_rule(*win.unit, 10);
    _sp_rule(*lose.unit, -3);
    _apply_effects(EffectWhen::CLASH_WIN, win, lose.unit);
    Unit& w = *win.unit;
    // A status from these passives lands on the winner itself, not on the loser.
    for (const PassiveFx& f : w.fx) {
        if (f.kind != PassiveFx::Kind::CLASH_WIN) continue;
        if (f.has_sp) _sp_rule(w, f.sp);
        if (f.status_id >= 0) {
            w.add_status(f.status_id, f.pot, f.cnt);
            BattleEvent& s = _push(EventType::STATUS);
            s.unit = &w;
            s.status = Status::key(f.status_id);
            s.pot = f.pot;
            s.cnt = f.cnt;
            s.src = &w;
        }
    }
    // Only the coins that survived are played: a four-coin skill with two left strikes with its
    // last two.
    _attack(win, *lose.unit, remaining, nullptr, false);
}

double BattleLogic::clash_odds(const Slot& a, const Slot& b, int trials) const {
    if (!a.skill || !b.skill || trials <= 0) return 0.0;
    // The fixed seed gives the same odds for the same dice each time, so a shown figure does not
    // flicker, and the battle's own random sequence stays where it was.
    Rng r(ODDS_SEED);
    const Unit& ua = *a.unit;
    const Unit& ub = *b.unit;
    int la = _level_bonus(ua, ub);
    int lb = _level_bonus(ub, ua);
    int flat_a = _flat_bonus(a);
    int flat_b = _flat_bonus(b);
    int won = 0;
    for (int t = 0; t < trials; ++t) {
        int ca = a.skill->coins;
        int cb = b.skill->coins;
        for (int played = 0; ca > 0 && cb > 0 && played < ODDS_ROUND_LIMIT; ++played) {
            int pa = _power(*a.skill, flat_a, _flip(ua, ca, r), ca, la);
            int pb = _power(*b.skill, flat_b, _flip(ub, cb, r), cb, lb);
            if (pa < pb)
                --ca;
            else if (pb < pa)
                --cb;
        }
        // The trial is won outright when b has run out of coins. If both still hold coins at the
        // round limit, a coin toss decides.
        if (cb == 0 && ca > 0)
            ++won;
        else if (ca > 0 && cb > 0 && r.randf() < 0.5)
            ++won;
    }
    return static_cast<double>(won) / trials;
}
