/*
 * Plans the party's turn by playing it out: a plan is laid on a fork of the fight, resolved under
 * a fixed list of seeds and scored against the starting state. The search begins with a cheap
 * opening plan, then changes one die at a time and keeps a change only when the average score
 * rises, until a sweep gains nothing or the budget of turns is spent. The result holds cards and
 * slot indexes instead of pointers, so it can be laid on the real battle afterwards.
 */
#include "combat/search_planner.hpp"

#include <algorithm>
#include <array>

namespace {

// This order is also the order of the candidates, and when two cards lead to the same skill the
// earlier card stands for both.
constexpr std::array<PlanCard, 4> CARDS = {PlanCard::option_1, PlanCard::option_2, PlanCard::defense, PlanCard::ego};
constexpr int OPENING_TRIALS = 60;  // clash odds for the opening plan only need to rank two options

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// One die's choice while searching: a card and the index of the enemy die aimed at (-1 for none).
struct Choice {
    PlanCard card = PlanCard::option_1;
    int target = -1;
    bool operator==(const Choice&) const = default;
};

// The search over one turn. It keeps one fork of the fight and sets it back before every sample.
class Search {
public:
    Search(const BattleLogic& origin, uint64_t seed, const SearchOptions& options)
        : origin_(origin), options_(options), fork_(origin.fork()) {
        // At least one sample keeps the mean in _evaluate from dividing by zero, and a depth of at
        // least one matches the turn that is always resolved.
        options_.samples = std::max(1, options_.samples);
        options_.depth = std::max(1, options_.depth);
        uint64_t s = seed;
        // The seeds depend only on the given seed, and a larger sample count extends the same
        // list. Every plan is scored on this one list, so plans are compared under equal
        // conditions.
        for (int i = 0; i < options_.samples; ++i) seeds_.push_back(mix(s += 0x632be59bd9b4e019ULL) >> 1);
        for (size_t i = 0; i < origin.slots.size(); ++i)
            if (origin.slots[i]->unit->is_ally) dice_.push_back(i);
        for (size_t i = 0; i < origin.slots.size(); ++i) {
            const Slot* e = origin.slots[i];
            if (!e->unit->is_ally && e->unit->alive()) foe_dice_.push_back(static_cast<int>(i));
        }
    }

    // Climbs one die at a time. Candidates must be filled before _opening, which reads them. If
    // not even one evaluation fits the budget, the opening plan is returned with a score of 0.
    SearchPlan run() {
        SearchPlan out;
        if (origin_.result != Outcome::none || dice_.empty()) return out;
        for (size_t d : dice_) candidates_.push_back(_candidates(d));
        std::vector<Choice> plan = _opening();
        double best = _can_afford_one() ? _evaluate(plan) : 0.0;
        bool improved = true;
        while (improved && _can_afford_one()) {
            improved = false;
            for (size_t k = 0; k < dice_.size() && _can_afford_one(); ++k) {
                const Choice kept = plan[k];
                Choice best_choice = kept;
                for (const Choice& c : candidates_[k]) {
                    if (c == kept) continue;
                    if (!_can_afford_one()) break;
                    plan[k] = c;
                    double v = _evaluate(plan);
                    // The small margin stops rounding noise from counting as a gain, which could
                    // keep the sweeps going without real progress.
                    if (v > best + 1e-9) best = v, best_choice = c, improved = true;
                }
                // Writes the winner back, or the kept choice if nothing beat it, since the loop
                // leaves the last tried candidate in the plan.
                plan[k] = best_choice;
            }
        }
        out.score = best;
        out.simulated_turns = turns_;
        out.candidates = scored_;
        for (size_t k : _resonance_order(plan)) {
            PlannedDie pd;
            pd.slot = dice_[k];
            pd.card = plan[k].card;
            pd.skill = SearchPlanner::card_skill(*origin_.slots[dice_[k]], plan[k].card);
            pd.target = pd.skill && pd.skill->is_attack() ? plan[k].target : -1;
            out.dice.push_back(pd);
        }
        return out;
    }

private:
    // Reserves the worst case of a whole evaluation, so the budget is never overrun. With 8
    // samples, depth 2 and a budget of 100, an evaluation may start at 84 turns but not at 85.
    bool _can_afford_one() const { return turns_ + options_.samples * options_.depth <= options_.budget; }

    // Every card the die can take (an E.G.O only when the party can pay for it on its own), and for
    // attacks every living enemy die as a target.
    std::vector<Choice> _candidates(size_t slot_index) const {
        std::vector<Choice> out;
        const Slot& s = *origin_.slots[slot_index];
        std::vector<const Skill*> seen;
        for (PlanCard card : CARDS) {
            const Skill* skill = SearchPlanner::card_skill(s, card);
            if (!skill || std::find(seen.begin(), seen.end(), skill) != seen.end()) continue;
            if (skill->is_ego() && !_affordable_alone(*skill)) continue;
            seen.push_back(skill);
            if (!skill->is_attack() || foe_dice_.empty()) {
                out.push_back({card, -1});
                continue;
            }
            for (int t : foe_dice_) out.push_back({card, t});
        }
        return out;
    }

    // Looks at one skill's cost against the starting resources. Two such skills can each pass and
    // still cost too much together; _apply has a fallback for a skill that choose_skill refuses.
    // Cost keys without a sin index are ignored.
    bool _affordable_alone(const Skill& skill) const {
        for (const auto& [key, amount] : skill.cost) {
            int i = Sin::index(key);
            if (i >= 0 && origin_.res[static_cast<size_t>(i)] < amount) return false;
        }
        return true;
    }

    // A reasonable first plan: meet every enemy die aimed at a die with the option most likely to
    // win that clash, and send every other die at the weakest enemy.
    std::vector<Choice> _opening() {
        fork_->restore(origin_);
        fork_->clear_plan();
        int focus = -1;
        const Unit* weakest = nullptr;
        for (int t : foe_dice_) {
            const Unit* u = origin_.slots[static_cast<size_t>(t)]->unit;
            // Strictly lower HP is needed to replace the focus, so ties go to the earlier die in
            // slot order.
            if (!weakest || u->hp < weakest->hp) weakest = u, focus = t;
        }
        std::vector<Choice> plan;
        for (size_t k = 0; k < dice_.size(); ++k) {
            const size_t d = dice_[k];
            Slot& mine = *fork_->slots[d];
            int threat = -1;
            for (int t : foe_dice_) {
                const Slot& e = *fork_->slots[static_cast<size_t>(t)];
                // Targets are compared by address, so both slots have to come from the fork.
                if (e.target == &mine && e.skill && e.skill->is_attack()) {
                    threat = t;
                    break;
                }
            }
            Choice best{PlanCard::option_1, threat >= 0 ? threat : focus};
            double best_odds = -1.0;
            for (PlanCard card : {PlanCard::option_1, PlanCard::option_2}) {
                Skill* skill = SearchPlanner::card_skill(mine, card);
                if (!skill || !skill->is_attack()) continue;
                // A die that no enemy attack aims at has no clash to rate, so its options are
                // ranked by tier; on a tie the first option stays.
                double v = skill->tier;
                if (threat >= 0) {
                    fork_->choose_skill(mine, skill);
                    fork_->set_target(mine, fork_->slots[static_cast<size_t>(threat)]);
                    v = fork_->clash_odds(mine, *fork_->slots[static_cast<size_t>(threat)], OPENING_TRIALS);
                }
                if (v > best_odds) best_odds = v, best.card = card;
            }
            fork_->choose_skill(mine, nullptr);
            // Keep the choice inside the candidate list so the search can always go back to it.
            const auto& cands = candidates_[k];
            // If neither option is an attack, the first is listed with target -1, while this
            // choice may carry an enemy index. It is then not found, and the first candidate
            // replaces it.
            if (std::find(cands.begin(), cands.end(), best) == cands.end() && !cands.empty()) best = cands.front();
            plan.push_back(best);
        }
        return plan;
    }

    // Dice in the order their skills are chosen: one run per sin, the longest first, so that every
    // resonance chain the plan allows forms.
    std::vector<size_t> _resonance_order(const std::vector<Choice>& plan) const {
        // For dice with sins 2, 5, 5, 1 the counts are 1, 2, 2, 1 and the order becomes 1, 2, 3,
        // 0: the pair first, then the single sins by id. The results are positions in dice_, not
        // slot indexes. Dice without a skill count 0 and come last.
        std::array<int, Sin::COUNT> count{};
        std::vector<int> sin_of(plan.size(), -1);
        for (size_t k = 0; k < plan.size(); ++k) {
            const Skill* s = SearchPlanner::card_skill(*origin_.slots[dice_[k]], plan[k].card);
            if (!s) continue;
            sin_of[k] = s->sin_id;
            ++count[static_cast<size_t>(s->sin_id)];
        }
        std::vector<size_t> order(plan.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            int ca = sin_of[a] >= 0 ? count[static_cast<size_t>(sin_of[a])] : 0;
            int cb = sin_of[b] >= 0 ? count[static_cast<size_t>(sin_of[b])] : 0;
            if (ca != cb) return ca > cb;
            // Equal counts are split by sin, so two runs of the same length do not interleave; the
            // stable sort keeps slot order inside a run.
            return sin_of[a] < sin_of[b];
        });
        return order;
    }

    // Looks each skill up in the slots of the fight it is given, so a plan made from origin_ also
    // fits the fork. If the planned skill is missing or refused, the first option takes its place;
    // when the planned card had no target, that attack gets a null one.
    void _apply(BattleLogic& fight, const std::vector<Choice>& plan) const {
        fight.clear_plan();
        for (size_t k : _resonance_order(plan)) {
            Slot& s = *fight.slots[dice_[k]];
            Skill* skill = SearchPlanner::card_skill(s, plan[k].card);
            if (!skill || !fight.choose_skill(s, skill)) {
                skill = s.options[0];
                if (skill) fight.choose_skill(s, skill);
            }
            if (skill && skill->is_attack()) {
                const int t = plan[k].target;
                fight.set_target(s, t >= 0 && static_cast<size_t>(t) < fight.slots.size() ? fight.slots[t] : nullptr);
            }
        }
    }

    double _evaluate(const std::vector<Choice>& plan) {
        ++scored_;
        double total = 0.0;
        for (uint64_t seed : seeds_) {
            fork_->restore(origin_);
            _apply(*fork_, plan);
            // Seeding comes after the plan is laid and right before resolving, so each sample
            // starts its turn at the same point of the sequence whatever the plan did before.
            fork_->rng.seed_with(seed);
            fork_->resolve();
            ++turns_;
            // Later turns are played with auto_assign, so only the first turn follows the plan. A
            // decided fight ends the sample early and uses fewer turns than were reserved.
            for (int d = 1; d < options_.depth && fork_->result == Outcome::none; ++d) {
                fork_->begin_turn();
                fork_->auto_assign();
                fork_->resolve();
                ++turns_;
            }
            total += SearchPlanner::score(origin_, *fork_, options_.weights);
        }
        return total / static_cast<double>(seeds_.size());
    }

    // Held by reference, so the fight must outlive the search and stay unchanged while it runs.
    const BattleLogic& origin_;
    SearchOptions options_;
    std::unique_ptr<BattleLogic> fork_;
    std::vector<uint64_t> seeds_;
    std::vector<size_t> dice_;   // the allied dice, by index in the fight's slots
    std::vector<int> foe_dice_;  // the living enemies' dice, by index
    std::vector<std::vector<Choice>> candidates_;
    int turns_ = 0;
    int scored_ = 0;
};

}  // namespace

// The result may be null, which callers have to check; a value outside the enum also gives null.
Skill* SearchPlanner::card_skill(const Slot& slot, PlanCard card) {
    switch (card) {
        case PlanCard::option_1: return slot.options[0];
        case PlanCard::option_2: return slot.options[1];
        case PlanCard::defense: return slot.unit ? slot.unit->defense() : nullptr;
        case PlanCard::ego: return slot.unit ? slot.unit->ego() : nullptr;
    }
    return nullptr;
}

SearchPlan SearchPlanner::plan(const BattleLogic& battle, uint64_t seed, const SearchOptions& options) {
    if (battle.result != Outcome::none) return {};
    Search search(battle, seed, options);
    return search.run();
}

// Clears the current plan first, then follows the stored order, which is the resonance order.
// Entries whose slot is out of range or belongs to an enemy are skipped, and a target out of range
// becomes null.
void SearchPlanner::apply(BattleLogic& battle, const SearchPlan& plan) {
    battle.clear_plan();
    for (const PlannedDie& pd : plan.dice) {
        if (pd.slot >= battle.slots.size()) continue;
        Slot& s = *battle.slots[pd.slot];
        if (!s.unit->is_ally) continue;
        Skill* skill = card_skill(s, pd.card);
        if (!skill || !battle.choose_skill(s, skill)) {
            skill = s.options[0];
            if (skill) battle.choose_skill(s, skill);
        }
        if (skill && skill->is_attack()) {
            const bool aimable = pd.target >= 0 && static_cast<size_t>(pd.target) < battle.slots.size();
            battle.set_target(s, aimable ? battle.slots[static_cast<size_t>(pd.target)] : nullptr);
        }
    }
}

// Units are paired by index, so both fights must list them in the same order. An ally going from
// 50 to 38 HP costs 12 times w.taken, while healing raises the score. Stagger and panic are judged
// by the later state alone, even if they were there before.
double SearchPlanner::score(const BattleLogic& origin, const BattleLogic& after, const SearchWeights& w) {
    double s = 0.0;
    const size_t na = std::min(origin.allies.size(), after.allies.size());
    for (size_t i = 0; i < na; ++i) {
        const Unit& a0 = *origin.allies[i];
        const Unit& a = *after.allies[i];
        s -= w.taken * (a0.hp - a.hp);
        if (a0.alive() && !a.alive()) s -= w.ally_down + w.ally_down_hp * a.max_hp;
        // A fallen ally pays for its lost HP and its fall only; its stagger, panic and sanity
        // terms are left out.
        if (!a.alive()) continue;
        if (a.staggered()) s -= w.ally_stagger;
        if (a.panicked) s -= w.panic;
        s += w.sp * (a.sp - a0.sp);
    }
    const size_t ne = std::min(origin.enemies.size(), after.enemies.size());
    for (size_t i = 0; i < ne; ++i) {
        const Unit& e0 = *origin.enemies[i];
        const Unit& e = *after.enemies[i];
        s += w.dealt * (e0.hp - e.hp);
        if (e0.alive() && !e.alive()) s += w.kill + w.kill_hp * e.max_hp;
        if (e.alive() && e.staggered()) s += w.stagger + w.stagger_hp * e.max_hp;
    }
    for (size_t i = 0; i < origin.res.size(); ++i) s += w.resource * (after.res[i] - origin.res[i]);
    if (after.result == Outcome::win) s += w.win;
    if (after.result == Outcome::lose) s -= w.lose;
    return s;
}
