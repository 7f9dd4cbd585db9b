// One-sided attacks, the attack coin by coin, damage, statuses, SP, turn end and the end check.
#include "combat/battle_logic.hpp"

#include "combat/exact.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns a die's coins into damage and follows the consequences through statuses, SP, death and the
// end of the turn. An unopposed die finds its target and a possible evader before reaching
// _attack, while a clash winner goes there directly. After a hit or a status wound, _after_damage
// reports death or stagger and retires the unit's dice. SP changes from rules and effects go
// through _sp_rule, which also checks for panic. Since nearly any step can fell a unit, life is
// tested again and again along the way. This helper clamps before the cast, as converting an
// out-of-range double to int is undefined.
int rounded(double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); }

}  // namespace

void BattleLogic::_one_sided(Slot& slot) {
    // Set before any early return, so the die is spent even when nobody is left to strike.
    slot.done = true;
    if (!slot.skill || !slot.skill->is_attack()) return;
    Unit* target = slot.target_unit;
    if (!target || !target->alive()) {
        target = nullptr;
        const std::vector<Unit*>& foes = foes_of(*slot.unit);
        size_t alive_count = 0;
        for (Unit* f : foes) alive_count += f->alive() ? 1 : 0;
        if (alive_count == 0) return;
        // Picks among the living only; the loop below skips the dead as it counts down. With A
        // dead and B and C alive, a pick of 1 passes B and lands on C. A living intended target
        // costs no draw.
        size_t pick = rng.pick_index(alive_count);
        for (Unit* f : foes) {
            if (!f->alive()) continue;
            if (pick == 0) {
                target = f;
                break;
            }
            --pick;
        }
    }
    _use_skill(slot, *target);

    Slot* evader = nullptr;
    // Asked after the use effects, which may have left the target unable to act and so unable to
    // evade.
    if (target->can_act()) {
        for (Slot* s : slots) {
            if (s->unit != target || s->done || !s->skill || !s->skill->is_evade()) continue;
            evader = s;
            break;
        }
    }
    if (evader) {
        // The evade die is spent as soon as it is called on, so another attack this turn needs
        // another one.
        evader->done = true;
        _earn(*evader);
        BattleEvent& e = _push(EventType::EVADE_READY);
        e.unit = target;
        e.skill = evader->skill;
    }
    _attack(slot, *target, slot.skill->coins, evader, true);
}

void BattleLogic::_attack(Slot& slot, Unit& target, int n, Slot* evader, bool one_sided) {
    Unit& u = *slot.unit;
    const Skill& s = *slot.skill;
    Unit& t = target;
    // Power builds up over the attack: with base 4, coin 3 and no flat bonus, heads, tails, heads
    // strike at 7, 7 and 10. The flat bonus is read once, so power gained during the attack does
    // not raise it.
    int64_t running = int64_t{s.base} + _flat_bonus(slot);
    // Plays the last n coins under their original indices, because effects can be tied to a coin:
    // 4 coins with n = 2 plays 2 and 3.
    for (int i = std::max(0, s.coins - n); i < s.coins; ++i) {
        if (!t.alive() || !u.alive() || u.staggered()) break;

        // Bleed hurts the attacker before each coin, and dying or staggering from it ends the
        // attack.
        int bleed = u.tick(Status::BLEED);
        if (bleed > 0) {
            _status_damage(u, bleed, Status::BLEED);
            if (!u.alive() || u.staggered()) break;
        }

        bool heads = rng.randf() < u.heads_chance(heads_bonus(u));
        if (heads) running += s.coin;
        // Only the copy is clamped; the running sum may stay below zero and still be lifted by
        // later heads.
        int power = static_cast<int>(std::clamp<int64_t>(running, 0, 1000000000));

        if (evader) {
            int ecoins = evader->skill->coins;
            int ep = _roll(*evader, _flip(t, ecoins, rng), ecoins, 0);
            // The evader flips all its coins anew against each attack coin and must beat the power
            // outright; a tie is a hit. After a success it stays ready for the next coin. The
            // attacker's heads on an evaded coin still count towards the running sum.
            if (ep > power) {
                BattleEvent& e = _push(EventType::EVADE);
                e.unit = &t;
                e.foe = &u;
                e.ep = ep;
                e.ap = power;
                _sp_rule(t, 5);
                continue;
            }
            BattleEvent& e = _push(EventType::EVADE_FAIL);
            e.unit = &t;
            e.foe = &u;
            e.ep = ep;
            e.ap = power;
            // One failure ends the evasion, so this coin and the rest strike normally.
            evader = nullptr;
        }

        double mult = t.damage_mult(s.dtype_id, s.sin);
        int d = u.level - t.level;
        // Five levels up gives 1 + 5/30, about 1.17; five down gives about 0.83. The factor stays
        // between 0 and 2 however wide the gap.
        double level_factor = 1.0 + static_cast<double>(d) / (std::abs(d) + 25);
        bool crit = false;
        int poise = u.pot(Status::POISE);
        // Each point of poise is worth 5%, so 4 points give 20% and 20 make the crit certain.
        // Poise ticks only on a crit.
        if (poise > 0 && rng.randf() < poise * 0.05) {
            crit = true;
            u.tick(Status::POISE);
        }
        double bonus = 0.0;
        Exact exact_bonus;
        for (const PassiveFx& f : u.fx) {
            if (f.kind != PassiveFx::Kind::DMG || !_cond_holds(f, u, &s, &t, one_sided)) continue;
            // Bonuses are summed before they multiply: 0.1 and 0.2 give 1.3, not 1.32.
            bonus += f.value;
            exact_bonus = exact_bonus + Exact::decimal(f.value);
        }
        // The factors are short decimals and the level factor a fraction, so their product is a
        // fraction that lands on a half exactly when it should; reals are kept for hostile numbers.
        const Exact exact = Exact(power) * Exact::decimal(mult) * Exact(std::abs(d) + 25 + d, std::abs(d) + 25) *
                            (Exact(1) + exact_bonus) * (crit ? Exact(6, 5) : Exact(1));
        // Power 10, multiplier 1.5 and five levels up make 10 * 1.5 * 35/30 = 17.5, a half that
        // floating point could just miss. The double formula is the same product, used when the
        // exact one is not ok.
        int damage = exact.ok() ? static_cast<int>(std::clamp<int64_t>(exact.rounded(), -1000000000, 1000000000))
                                : rounded(power * mult * level_factor * (1.0 + bonus) * (crit ? 1.2 : 1.0));

        DamageResult r = t.take_damage(damage);
        int lost = r.dealt;
        bool staggered_now = r.stagger;

        // Rupture and sinking add to the same loss and stagger flag, so one coin yields one hit
        // event and at most one stagger.
        int rupture = t.tick(Status::RUPTURE);
        if (rupture > 0 && t.alive()) {
            DamageResult extra = t.take_damage(rupture);
            lost += extra.dealt;
            staggered_now = staggered_now || extra.stagger;
        }
        int sinking_lost = 0;
        int sinking = t.tick(Status::SINKING);
        if (sinking > 0 && t.alive()) {
            if (t.uses_sp && t.sp > Unit::SP_MIN) {
                // The change comes back negative, hence the sign flip. This bypasses _sp_rule, so
                // no SP event is made: the hit event carries the loss, and the panic check at the
                // end of the loop picks it up. A unit without SP to lose takes the sinking as
                // damage.
                sinking_lost = -t.change_sp(-_scaled_loss(t, sinking));
            } else {
                DamageResult extra = t.take_damage(sinking);
                lost += extra.dealt;
                staggered_now = staggered_now || extra.stagger;
            }
        }

        BattleEvent& e = _push(EventType::HIT);
        e.src = &u;
        e.dst = &t;
        e.skill = &s;
        e.coin = i;
        e.heads = heads;
        e.power = power;
        e.dmg = lost;
        e.absorbed = r.absorbed;
        e.mult = mult;
        e.crit = crit;
        e.rupture = rupture;
        e.sinking = sinking_lost;
        e.hp = t.hp;

        for (const SkillEffect& fx : s.effects) {
            bool fires = fx.trigger == EffectWhen::HIT || (heads && fx.trigger == EffectWhen::HEADS_HIT);
            // A coin index below zero means the effect applies to whichever coin struck.
            if (fires && (fx.coin < 0 || fx.coin == i)) _apply_effect(fx, slot, &t);
        }
        // Comes after the hit effects, so death or stagger follows them in the event list. An
        // effect aimed at a target this hit has killed does nothing.
        _after_damage(t, staggered_now, &u, &slot);
        _panic_check(t);
    }
    slot.done = true;
}

void BattleLogic::_status_damage(Unit& unit, int amount, int status_id) {
    DamageResult r = unit.take_damage(amount);
    BattleEvent& e = _push(EventType::STATUS_DMG);
    e.unit = &unit;
    e.status = Status::key(status_id);
    e.dmg = r.dealt;
    e.hp = unit.hp;
    // No killer is passed, so a death by bleed or burn earns nobody SP, healing or kill effects.
    _after_damage(unit, r.stagger, nullptr, nullptr);
}

void BattleLogic::_mark_dice_done(const Unit& unit) {
    for (Slot* s : slots)
        if (s->unit == &unit) s->done = true;
}

void BattleLogic::_after_damage(Unit& unit, bool staggered_now, Unit* killer, Slot* killer_die) {
    if (!unit.alive()) {
        _push(EventType::DIE).unit = &unit;
        _mark_dice_done(unit);
        if (killer) {
            _sp_rule(*killer, 10);
            for (const PassiveFx& f : killer->fx) {
                if (f.kind != PassiveFx::Kind::KILL) continue;
                if (f.has_sp) _sp_rule(*killer, f.sp);
                if (f.has_heal) {
                    int gained = killer->heal(f.heal);
                    BattleEvent& e = _push(EventType::HEAL);
                    e.unit = killer;
                    e.amount = gained;
                    e.hp = killer->hp;
                }
            }
            // The victim is already dead here, so kill effects aimed at it are dropped, while
            // those for the killer or its side still work.
            if (killer_die) _apply_effects(EffectWhen::KILL, *killer_die, &unit);
        }
        if (unit.is_ally) {
            for (Unit* a : allies) {
                if (!a->alive()) continue;
                _sp_rule(*a, -10);
                for (const PassiveFx& f : a->fx) {
                    if (f.kind != PassiveFx::Kind::ALLY_DOWN) continue;
                    // _end_turn does not reset this bonus, and _flat_bonus adds it to later rolls.
                    a->perm_power += f.perm_power;
                    if (f.has_sp) _sp_rule(*a, f.sp);
                    BattleEvent& e = _push(EventType::PASSIVE);
                    e.unit = a;
                    e.text = "Vengeance";
                }
            }
        }
        // A dead unit is never reported as staggered as well.
        return;
    }
    if (staggered_now) {
        _push(EventType::STAGGER).unit = &unit;
        _mark_dice_done(unit);
    }
}

void BattleLogic::_panic_check(Unit& unit) {
    // A unit already in panic is left alone, so further SP loss does not restart its count.
    if (!unit.uses_sp || !unit.alive() || unit.panicked || unit.sp > Unit::SP_MIN) return;
    unit.panicked = true;
    // The end of the current turn takes one off, so panic lasts through the rest of this turn and
    // all of the next.
    unit.panic_turns = 2;
    _mark_dice_done(unit);
    _push(EventType::PANIC).unit = &unit;
}

// Takes the loss as a positive amount and multiplies in each matching passive: 10 with 0.5 becomes
// 5. The exact product is preferred so that halves round reliably.
int BattleLogic::_scaled_loss(const Unit& unit, int loss) {
    double mult = 1.0;
    Exact exact(loss);
    for (const PassiveFx& f : unit.fx) {
        if (f.kind != PassiveFx::Kind::SP_LOSS_MULT) continue;
        mult *= f.value;
        exact = exact * Exact::decimal(f.value);
    }
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.rounded(), -1000000000, 1000000000));
    return rounded(loss * mult);
}

void BattleLogic::_sp_rule(Unit& unit, int amount) {
    if (!unit.alive()) return;
    // Only losses are scaled; gains pass through unchanged.
    if (amount < 0) amount = -_scaled_loss(unit, -amount);
    int change = unit.change_sp(amount);
    // A change that comes to nothing makes no event, but the panic check still runs.
    if (change != 0) {
        BattleEvent& e = _push(EventType::SP);
        e.unit = &unit;
        e.amount = change;
        e.sp = unit.sp;
    }
    _panic_check(unit);
}

void BattleLogic::_apply_effect(const SkillEffect& effect, Slot& slot, Unit* target) {
    Unit& giver = *slot.unit;
    auto apply_to = [&](Unit* receiver) {
        if (!receiver || !receiver->alive()) return;
        if (effect.does == SkillEffect::Does::STATUS) {
            // Tested first because the id is used as an array index just below.
            if (effect.status_id < 0) return;
            int64_t potency = effect.pot;
            if (giver.is_ally) potency += mods_.status_bonus[static_cast<size_t>(effect.status_id)];
            // Status bonuses come from the giver's passives; the receiver's do not matter.
            for (const PassiveFx& f : giver.fx)
                if (f.kind == PassiveFx::Kind::STATUS_BONUS && f.status_id == effect.status_id) potency += f.ivalue();
            int p = static_cast<int>(std::clamp<int64_t>(potency, -1000000, 1000000));
            receiver->add_status(effect.status_id, p, effect.cnt);
            BattleEvent& e = _push(EventType::STATUS);
            e.unit = receiver;
            e.status = Status::key(effect.status_id);
            e.pot = p;
            e.cnt = effect.cnt;
            e.src = &giver;
        } else if (effect.does == SkillEffect::Does::SP) {
            _sp_rule(*receiver, effect.amount);
        } else if (effect.does == SkillEffect::Does::HEAL) {
            int gained = receiver->heal(effect.amount);
            BattleEvent& e = _push(EventType::HEAL);
            e.unit = receiver;
            e.amount = gained;
            e.hp = receiver->hp;
        }
    };
    if (effect.on_allies()) {
        // Sides are relative to the giver, so an enemy's effect reaches the enemies, the giver
        // included.
        for (Unit* u : giver.is_ally ? allies : enemies) apply_to(u);
    } else if (effect.on_self()) {
        apply_to(&giver);
    } else {
        // The target may be null or dead; apply_to then does nothing.
        apply_to(target);
    }
}

// A negative coin turns the coin filter off; otherwise effects tied to a different coin are
// skipped.
void BattleLogic::_apply_effects(EffectWhen when, Slot& slot, Unit* target, int coin) {
    for (const SkillEffect& fx : slot.skill->effects)
        if (fx.trigger == when && (coin < 0 || fx.coin < 0 || fx.coin == coin)) _apply_effect(fx, slot, target);
}

void BattleLogic::_end_turn() {
    // Burn is dealt to everyone before the second pass clears shields and protection, so it meets
    // the defences still standing from this turn.
    for (auto* side : {&allies, &enemies})
        for (Unit* u : *side) {
            if (!u->alive()) continue;
            int burn = u->tick(Status::BURN);
            if (burn > 0) _status_damage(*u, burn, Status::BURN);
        }
    for (auto* side : {&allies, &enemies})
        for (Unit* u : *side) {
            // Fallen units are cleared too, which is why the recovery events below test for life.
            u->shield = 0;
            u->remove_status(Status::POWER);
            u->remove_status(Status::PROTECTION);
            if (u->stagger_turns > 0) {
                --u->stagger_turns;
                if (u->stagger_turns == 0 && u->alive()) _push(EventType::RECOVER).unit = u;
            }
            if (u->panicked) {
                --u->panic_turns;
                if (u->panic_turns <= 0) {
                    u->panicked = false;
                    // A unit leaves panic at 0 SP, above the minimum that would set it off again.
                    u->sp = 0;
                    if (u->alive()) _push(EventType::CALM).unit = u;
                }
            }
        }
    _push(EventType::TURN_END).turn = turn;
}

void BattleLogic::_end_check() {
    if (result != Outcome::none) return;
    auto any_alive = [](const std::vector<Unit*>& units) {
        return std::any_of(units.begin(), units.end(), [](const Unit* u) { return u->alive(); });
    };
    // Enemies are looked at first, so if both sides fall together the battle is won.
    bool won = !any_alive(enemies);
    if (!won && any_alive(allies)) return;
    // Set before the listeners run, so a check made from inside one returns at once and the end is
    // announced a single time.
    result = won ? Outcome::win : Outcome::lose;
    _push(won ? EventType::WIN : EventType::LOSE);
    for (auto& listener : ended)
        if (listener) listener(won);
}
