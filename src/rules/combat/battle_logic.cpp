// Set-up, the start of a turn and planning.
#include "combat/battle_logic.hpp"

#include <algorithm>

// Allies are borrowed and must outlive their use here, while enemies are handed over and owned.
// Null entries on either side are skipped. A seed of zero or more makes the random sequence
// repeatable; a negative one asks for a random start.
void BattleLogic::setup(std::vector<Unit*> ally_units, std::vector<std::unique_ptr<Unit>> enemy_units,
                        const Json& run_mods, int64_t seed) {
    if (seed >= 0)
        rng.seed_with(static_cast<uint64_t>(seed));
    else
        rng.randomize();

    allies.clear();
    for (Unit* u : ally_units)
        if (u) allies.push_back(u);
    owned_enemies_.clear();
    enemies.clear();
    for (auto& u : enemy_units) {
        if (!u) continue;
        // The plain pointer is taken first because the move on the next line leaves u empty.
        enemies.push_back(u.get());
        owned_enemies_.push_back(std::move(u));
    }
    mods = run_mods.is_object() ? run_mods : Json::object();
    mods_ = Mods{};
    mods_.heads = rec_num(mods, "heads", 0.0);
    // Clamped while still 64 bits wide, so the cast to int cannot lose anything: 5000 becomes
    // 1000. The other whole-number mods below are handled the same way.
    mods_.speed = static_cast<int>(std::clamp<int64_t>(rec_int(mods, "speed", 0), -1000, 1000));
    mods_.start_sp = static_cast<int>(std::clamp<int64_t>(rec_int(mods, "start_sp", 0), -1000, 1000));
    mods_.start_poise = static_cast<int>(std::clamp<int64_t>(rec_int(mods, "start_poise", 0), -1000, 1000));
    mods_.start_res = static_cast<int>(std::clamp<int64_t>(rec_int(mods, "start_res", 0), -1000, 1000));
    for (int i = 0; i < Status::COUNT; ++i)
        mods_.status_bonus[static_cast<size_t>(i)] = static_cast<int>(
            std::clamp<int64_t>(rec_int(rec_obj(mods, "status_bonus"), Status::key(i), 0), -1000, 1000));
    for (int i = 0; i < Sin::COUNT; ++i)
        mods_.sin_power[static_cast<size_t>(i)] = static_cast<int>(
            std::clamp<int64_t>(rec_int(rec_obj(mods, "sin_power"), Sin::ALL[static_cast<size_t>(i)], 0), -1000, 1000));

    res.fill(mods_.start_res);
    reserved.fill(0);
    turn = 0;
    result = Outcome::none;
    _clear_events();
    slots.clear();
    choice_counter_ = 0;

    for (Unit* u : allies) {
        u->reset_for_fight(mods_.start_sp);
        if (!u->alive()) continue;
        // Only living allies get the starting poise and the START_STATUS effects; enemies are just
        // reset, with 0 where allies get start_sp.
        if (mods_.start_poise > 0) u->add_status(Status::POISE, mods_.start_poise, 2);
        for (const PassiveFx& f : u->fx)
            if (f.kind == PassiveFx::Kind::START_STATUS) u->add_status(f.status_id, f.pot, f.cnt);
    }
    for (Unit* u : enemies) u->reset_for_fight(0);
}

// Hands out the pool's slots by position, so after slots.clear() the first call reuses pool entry
// 0, wiped to defaults. The pool holds pointers, so its growth never moves a slot and dice can
// point at each other. A slot pointer kept from an earlier turn will refer to a different die.
Slot* BattleLogic::_new_slot() {
    size_t used = slots.size();
    if (used == slot_pool_.size()) slot_pool_.push_back(std::make_unique<Slot>());
    Slot* s = slot_pool_[used].get();
    *s = Slot{};
    slots.push_back(s);
    return s;
}

// Faster dice come first, and at equal speed an ally comes before an enemy. Two equal dice of one
// side give false both ways, which is what keeps the sort stable.
bool BattleLogic::_acts_before(const Slot* x, const Slot* y) {
    if (x->speed != y->speed) return x->speed > y->speed;
    return x->unit->is_ally && !y->unit->is_ally;
}

void BattleLogic::_sort_slots() {
    // Insertion sort: stable (equal dice of one side keep their roll order), allocation-free, and
    // a turn has only a handful of dice.
    for (size_t i = 1; i < slots.size(); ++i) {
        // Speeds 3, 5, 4 become 5, 3, 4 after the first step and 5, 4, 3 after the second.
        Slot* s = slots[i];
        size_t j = i;
        while (j > 0 && _acts_before(s, slots[j - 1])) {
            slots[j] = slots[j - 1];
            --j;
        }
        slots[j] = s;
    }
}

// The steps build on each other: dice are rolled, then sorted into action order, then passives
// run, and enemies aim last because they choose among the allies' dice already rolled. The
// returned list is the fight's own, so it changes with the next turn.
const std::vector<Slot*>& BattleLogic::begin_turn() {
    ++turn;
    _clear_events();
    slots.clear();
    choice_counter_ = 0;
    reserved.fill(0);

    auto roll_unit = [this](Unit* u) {
        if (!u->can_act()) {
            // A unit that cannot act rolls no dice, yet its haste and bind are still used up.
            u->remove_status(Status::HASTE);
            u->remove_status(Status::BIND);
            return;
        }
        // Read before the two statuses are removed below. Haste 3, bind 1 and a speed mod of 2
        // give an ally +4 before its passive speed is added.
        int64_t bonus = int64_t{u->pot(Status::HASTE)} - u->pot(Status::BIND);
        if (u->is_ally) bonus += mods_.speed;
        bonus += u->passive_speed();
        u->remove_status(Status::HASTE);
        u->remove_status(Status::BIND);
        int dice = std::clamp(u->dice, 0, 16);
        for (int d = 0; d < dice; ++d) {
            Slot* s = _new_slot();
            s->unit = u;
            s->die = d;
            // The bonus is added to each die's own roll and the result is never below 1: a roll of
            // 2 with a bonus of -4 gives 1.
            int64_t speed = rng.randi_range(u->speed_min, u->speed_max) + bonus;
            s->speed = static_cast<int>(std::clamp<int64_t>(speed, 1, 1000000));
            // An ally die is dealt two skills to choose from and stays without a chosen one until
            // planning; an enemy die is committed to its single draw at once.
            if (u->is_ally) {
                s->options[0] = u->draw_skill(rng);
                s->options[1] = u->draw_skill(rng);
            } else {
                s->skill = u->draw_skill(rng);
            }
        }
    };
    for (Unit* u : allies) roll_unit(u);
    for (Unit* u : enemies) roll_unit(u);
    _sort_slots();
    _turn_start_passives();
    _aim_enemy_dice();
    return slots;
}

// Runs for living allies only. The status events leave src null, since no other unit gave the
// status.
void BattleLogic::_turn_start_passives() {
    for (Unit* u : allies) {
        if (!u->alive()) continue;
        for (const PassiveFx& f : u->fx) {
            if (f.kind != PassiveFx::Kind::TURN_STATUS || !_cond_holds(f, *u, nullptr, nullptr, false)) continue;
            if (f.status_id < 0) continue;
            u->add_status(f.status_id, f.pot, f.cnt);
            BattleEvent& e = _push(EventType::STATUS);
            e.unit = u;
            e.status = Status::key(f.status_id);
            e.pot = f.pot;
            e.cnt = f.cnt;
        }
        // A separate pass, so all of this unit's turn statuses are in place first. The lowest ally
        // is looked up anew for each effect, may be the unit itself, and on a tie is the one
        // listed first.
        for (const PassiveFx& f : u->fx) {
            if (f.kind != PassiveFx::Kind::TURN_SP_LOWEST_ALLY) continue;
            Unit* lowest = nullptr;
            for (Unit* x : allies)
                if (x->alive() && (!lowest || x->sp < lowest->sp)) lowest = x;
            if (lowest) _sp_rule(*lowest, f.ivalue());
        }
    }
}

// Each enemy die picks a living ally first and then one of that ally's dice. About three times in
// ten it takes the ally with the least HP, the first listed on a tie; otherwise all living allies
// are equally likely.
void BattleLogic::_aim_enemy_dice() {
    for (Slot* s : slots) {
        if (s->unit->is_ally) continue;
        Unit* chosen = nullptr;
        size_t alive_count = 0;
        for (Unit* a : allies) alive_count += a->alive() ? 1 : 0;
        // With no one alive there is nothing to pick from, and the die keeps the empty target it
        // was created with.
        if (alive_count == 0) continue;
        if (rng.randf() < 0.3) {
            for (Unit* a : allies)
                if (a->alive() && (!chosen || a->hp < chosen->hp)) chosen = a;
        } else {
            // The number counts down over living allies only. If the first of three is dead, a
            // pick of 1 skips it, passes the second and lands on the third.
            size_t pick = rng.pick_index(alive_count);
            for (Unit* a : allies) {
                if (!a->alive()) continue;
                if (pick == 0) {
                    chosen = a;
                    break;
                }
                --pick;
            }
        }
        // The unit is recorded even if it rolled no dice this turn; target then stays null while
        // target_unit is set.
        s->target_unit = chosen;
        size_t dice_count = 0;
        for (Slot* d : slots) dice_count += d->unit == chosen ? 1 : 0;
        s->target = nullptr;
        if (dice_count > 0) {
            size_t pick = rng.pick_index(dice_count);
            for (Slot* d : slots) {
                if (d->unit != chosen) continue;
                if (pick == 0) {
                    s->target = d;
                    break;
                }
                --pick;
            }
        }
    }
}

std::vector<Unit*> BattleLogic::living(const std::vector<Unit*>& units) {
    std::vector<Unit*> out;
    for (Unit* u : units)
        if (u->alive()) out.push_back(u);
    return out;
}

const std::vector<Unit*>& BattleLogic::foes_of(const Unit& unit) const { return unit.is_ally ? enemies : allies; }

// The result keeps action order, because slots is already sorted; the same holds for enemy_slots
// and slots_of.
std::vector<Slot*> BattleLogic::ally_slots() const {
    std::vector<Slot*> out;
    for (Slot* s : slots)
        if (s->unit->is_ally) out.push_back(s);
    return out;
}

std::vector<Slot*> BattleLogic::enemy_slots() const {
    std::vector<Slot*> out;
    for (Slot* s : slots)
        if (!s->unit->is_ally) out.push_back(s);
    return out;
}

std::vector<Slot*> BattleLogic::slots_of(const Unit& unit) const {
    std::vector<Slot*> out;
    for (Slot* s : slots)
        if (s->unit == &unit) out.push_back(s);
    return out;
}

// Counts what other choices have already set aside: with 5 held and 3 reserved, a cost of 3 fails
// because only 2 are free. Cost keys that Sin::index does not know are ignored.
bool BattleLogic::can_afford(const Skill& skill) const {
    for (const auto& [key, amount] : skill.cost) {
        int i = Sin::index(key);
        if (i < 0) continue;
        if (res[static_cast<size_t>(i)] - reserved[static_cast<size_t>(i)] < amount) return false;
    }
    return true;
}

// Gives back what choose_skill reserved. Skills that are not EGO never reserved anything, and the
// floor at zero keeps the tally from going negative.
void BattleLogic::_release(const Skill* skill) {
    if (!skill || !skill->is_ego()) return;
    for (const auto& [key, amount] : skill->cost) {
        int i = Sin::index(key);
        if (i >= 0) reserved[static_cast<size_t>(i)] = std::max(0, reserved[static_cast<size_t>(i)] - amount);
    }
}

// A refusal returns before anything is changed, so the old choice stands. A null skill clears the
// die's choice, and choosing the current skill again does nothing, so it keeps its place in the
// order. Resources are only reserved here; res itself is untouched.
bool BattleLogic::choose_skill(Slot& slot, Skill* skill) {
    if (slot.skill == skill) return true;
    if (skill && skill->is_ego() && !can_afford(*skill)) return false;
    _release(slot.skill);
    slot.skill = skill;
    if (skill && skill->is_ego())
        for (const auto& [key, amount] : skill->cost) {
            int i = Sin::index(key);
            if (i >= 0) reserved[static_cast<size_t>(i)] += amount;
        }
    // A changed choice counts as the newest, which moves the die to the end of the sequence that
    // _resonance reads.
    slot.order = ++choice_counter_;
    // Only attacks aim at something, so any other choice drops the target.
    if (!skill || !skill->is_attack()) {
        slot.target = nullptr;
        slot.target_unit = nullptr;
    }
    // One change can join or break chains among the other dice, so all of them are worked out
    // again.
    _resonance();
    return true;
}

void BattleLogic::set_target(Slot& slot, Slot* target) {
    if (slot.skill && !slot.skill->is_attack()) return;
    slot.target = target;
    slot.target_unit = target ? target->unit : nullptr;
}

// Fills gaps only: skills already chosen and targets still alive are kept. The drawn skill of
// higher tier wins, and options[0] wins a tie.
void BattleLogic::auto_assign() {
    for (Slot* s : slots) {
        if (!s->unit->is_ally) continue;
        if (!s->skill) {
            Skill* pick = s->options[0];
            if (s->options[1] && (!pick || s->options[1]->tier > pick->tier)) pick = s->options[1];
            if (pick) choose_skill(*s, pick);
        }
        if (s->skill && s->skill->is_attack() && (!s->target || !s->target->unit->alive())) {
            Slot* t = best_target_for(*s);
            s->target = t;
            s->target_unit = t ? t->unit : nullptr;
        }
    }
}

// Wipes the ally dice only; enemy dice keep their skills and aims. Reservations are zeroed
// together instead of being released skill by skill.
void BattleLogic::clear_plan() {
    for (Slot* s : slots) {
        if (!s->unit->is_ally) continue;
        s->skill = nullptr;
        s->target = nullptr;
        s->target_unit = nullptr;
        s->order = 0;
        s->res_bonus = 0;
    }
    reserved.fill(0);
    choice_counter_ = 0;
    chains_.clear();
}

// Prefers an enemy die that aims at this die's unit and is no faster, then one that aims at this
// very die at any speed, then a random living one. For a die of speed 4, an enemy of speed 3
// aiming at a sibling die beats one of speed 6 aiming at it directly. The random generator is used
// only for the last case.
Slot* BattleLogic::best_target_for(const Slot& slot) {
    Slot* aims_unit = nullptr;
    Slot* aims_die = nullptr;
    size_t count = 0;
    for (Slot* e : slots) {
        if (e->unit->is_ally || !e->unit->alive()) continue;
        ++count;
        if (!aims_unit && e->target_unit == slot.unit && e->speed <= slot.speed) aims_unit = e;
        if (!aims_die && e->target == &slot) aims_die = e;
    }
    if (count == 0) return nullptr;
    if (aims_unit) return aims_unit;
    if (aims_die) return aims_die;
    size_t pick = rng.pick_index(count);
    for (Slot* e : slots) {
        if (e->unit->is_ally || !e->unit->alive()) continue;
        if (pick == 0) return e;
        --pick;
    }
    return nullptr;
}

bool BattleLogic::will_clash(const Slot& slot) const {
    if (!slot.skill || !slot.skill->is_attack() || !slot.target) return false;
    const Slot& e = *slot.target;
    if (!e.skill || !e.skill->is_attack()) return false;
    // Both dice must hold attacks. A die already aimed back clashes at any speed; otherwise this
    // one must be strictly faster, so 5 against 5 is no clash.
    return e.target == &slot || slot.speed > e.speed;
}

std::vector<ResonanceChain> BattleLogic::compute_resonance() {
    _resonance();
    return chains_;
}

// Lines up the allies' chosen skills in the order they were picked and looks for runs of one sin.
// For sins A, A, B, A, A, A it records chains of 2 and 3 and gives bonuses of 1, 1, 0, 2, 2, 2.
// The work list is a member so its memory is reused between calls.
void BattleLogic::_resonance() {
    std::vector<Slot*>& chosen = scratch_;
    chosen.clear();
    for (Slot* s : slots) {
        if (!s->unit->is_ally || !s->skill) continue;
        s->res_bonus = 0;
        chosen.push_back(s);
    }
    // Action order is replaced by choice order here; dice with equal order numbers keep their
    // relative places.
    for (size_t i = 1; i < chosen.size(); ++i) {
        Slot* s = chosen[i];
        size_t j = i;
        while (j > 0 && chosen[j - 1]->order > s->order) {
            chosen[j] = chosen[j - 1];
            --j;
        }
        chosen[j] = s;
    }
    size_t n = chosen.size();
    chains_.clear();
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        while (end < n && chosen[end]->skill->sin_id == chosen[start]->skill->sin_id) ++end;
        int len = static_cast<int>(end - start);
        if (len >= 2) {
            chains_.push_back({Sin::ALL[static_cast<size_t>(chosen[start]->skill->sin_id)], len});
            // The bonus is one less than the chain's length, up to 3, so chains of four and of six
            // both give 3.
            for (size_t k = start; k < end; ++k) chosen[k]->res_bonus = std::min(len - 1, 3);
        }
        start = end;
    }
}

std::string BattleLogic::odds_label(double chance) {
    // Each bound belongs to the better label: exactly 0.6 is "Favored", just under it is "Even".
    if (chance >= 0.8) return "Dominating";
    if (chance >= 0.6) return "Favored";
    if (chance >= 0.4) return "Even";
    if (chance >= 0.2) return "Struggling";
    return "Hopeless";
}

// Appends an event with default fields and returns it for the caller to fill in, as
// _turn_start_passives does.
BattleEvent& BattleLogic::_push(EventType t) {
    events.emplace_back();
    BattleEvent& e = events.back();
    e.t = t;
    return e;
}

// Clash round buffers are moved to round_pool_ before the events go, which keeps their memory.
// They still hold the old rounds, so whoever takes one must empty it first.
void BattleLogic::_clear_events() {
    for (BattleEvent& e : events)
        if (e.rounds.capacity() > 0) round_pool_.push_back(std::move(e.rounds));
    events.clear();
}
