// Copies of a fight for looking ahead: a fork owns its own units and dice, and can be set back to
// its origin's state many times over without copying skills again.
#include "combat/battle_logic.hpp"

#include <algorithm>

// The new fight has no origin yet, so restore finds a mismatch and calls _adopt, which clones the
// units before the state is copied over.
std::unique_ptr<BattleLogic> BattleLogic::fork() const {
    auto copy = std::make_unique<BattleLogic>();
    copy->mods = mods;
    copy->restore(*this);
    return copy;
}

// Rebuilds this fight's units as clones of the origin's. The owned lists hold the clones and
// allies and enemies point into them. origin_.units and origin_.skills are filled side by side,
// allies first, so entry i of both describes the same unit; restore relies on that order.
void BattleLogic::_adopt(const BattleLogic& origin) {
    owned_allies_.clear();
    owned_enemies_.clear();
    allies.clear();
    enemies.clear();
    origin_ = ForkOrigin{};
    origin_.fight = &origin;
    for (const Unit* u : origin.allies) {
        owned_allies_.push_back(u->clone());
        allies.push_back(owned_allies_.back().get());
        origin_.units.push_back(u);
        origin_.skills.push_back(allies.back()->skill_pairs_with(*u));
    }
    for (const Unit* u : origin.enemies) {
        owned_enemies_.push_back(u->clone());
        enemies.push_back(owned_enemies_.back().get());
        origin_.units.push_back(u);
        origin_.skills.push_back(enemies.back()->skill_pairs_with(*u));
    }
    mods = origin.mods;
}

// Finds this fight's counterpart of an origin skill through the pairs recorded for that unit. A
// null skill, an unknown unit or an unpaired skill gives nullptr.
Skill* BattleLogic::_same_skill(size_t unit_index, const Skill* skill) const {
    if (!skill || unit_index >= origin_.skills.size()) return nullptr;
    for (const auto& [theirs, mine] : origin_.skills[unit_index])
        if (theirs == skill) return mine;
    return nullptr;
}

void BattleLogic::restore(const BattleLogic& origin) {
    if (&origin == this) return;
    // Clones are kept only if the origin is the same fight with the same unit addresses in the
    // same order. With 2 allies and 3 enemies there are 5 entries, and enemy 0 is compared with
    // entry 2.
    bool same = origin_.fight == &origin && origin_.units.size() == origin.allies.size() + origin.enemies.size();
    for (size_t i = 0; same && i < origin.allies.size(); ++i) same = origin_.units[i] == origin.allies[i];
    for (size_t i = 0; same && i < origin.enemies.size(); ++i)
        same = origin_.units[origin.allies.size() + i] == origin.enemies[i];
    if (!same) _adopt(origin);

    const size_t n_allies = allies.size();
    for (size_t i = 0; i < origin_.units.size(); ++i) {
        Unit* mine = i < n_allies ? allies[i] : enemies[i - n_allies];
        mine->copy_fight_state(*origin_.units[i], origin_.skills[i]);
    }
    // Returns the list's size for a unit not found, null included, which own_unit then turns into
    // nullptr.
    auto unit_index = [&](const Unit* u) -> size_t {
        for (size_t i = 0; i < origin_.units.size(); ++i)
            if (origin_.units[i] == u) return i;
        return origin_.units.size();
    };
    auto own_unit = [&](size_t i) -> Unit* {
        if (i >= origin_.units.size()) return nullptr;
        return i < n_allies ? allies[i] : enemies[i - n_allies];
    };

    // Events are dropped, not copied, so the log starts empty after a restore.
    _clear_events();
    slots.clear();
    for (const Slot* theirs : origin.slots) {
        Slot* s = _new_slot();
        size_t ui = unit_index(theirs->unit);
        s->unit = own_unit(ui);
        s->die = theirs->die;
        s->speed = theirs->speed;
        s->options = {_same_skill(ui, theirs->options[0]), _same_skill(ui, theirs->options[1])};
        s->skill = _same_skill(ui, theirs->skill);
        s->target_unit = own_unit(unit_index(theirs->target_unit));
        s->order = theirs->order;
        s->done = theirs->done;
        s->res_bonus = theirs->res_bonus;
    }
    // Dice point at dice: translate by position in the turn's order.
    auto slot_index = [&](const Slot* d) -> size_t {
        if (!d) return origin.slots.size();
        auto it = std::find(origin.slots.begin(), origin.slots.end(), d);
        return static_cast<size_t>(it - origin.slots.begin());
    };
    // A second pass is needed because a die may point at one that comes later in the list; by now
    // every counterpart exists at the same position.
    for (size_t i = 0; i < origin.slots.size(); ++i) {
        size_t t = slot_index(origin.slots[i]->target);
        size_t c = slot_index(origin.slots[i]->clash_with);
        slots[i]->target = t < slots.size() ? slots[t] : nullptr;
        slots[i]->clash_with = c < slots.size() ? slots[c] : nullptr;
    }

    // Copying the generator along with the rest lets this fight continue from the same point in
    // the random sequence as its origin.
    turn = origin.turn;
    rng = origin.rng;
    res = origin.res;
    reserved = origin.reserved;
    result = origin.result;
    mods_ = origin.mods_;
    chains_ = origin.chains_;
    choice_counter_ = origin.choice_counter_;
}
