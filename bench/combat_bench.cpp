// The battle core alone: turns of a six-ally party against a floor-9 line-up, planned automatically.

#include "alloc_counter.hpp"
#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "content/roster.hpp"

#include <benchmark/benchmark.h>

namespace {

// The party is owned here and outlives each fight; the logic is handed raw pointers to it.
// Declaring party before logic means the units are destroyed after the logic that was given them.
struct Floor9Fight {
    std::vector<std::unique_ptr<Unit>> party;
    BattleLogic logic;
    int64_t seed = 1;

    Floor9Fight() {
        for (const std::string& sinner : Roster::ORDER) {
            std::string key = Roster::base_id(sinner);
            party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
        }
        restart();
    }

    // Reuses the same units with their HP put back to full and builds a new enemy line-up. The
    // seed rises by one each time, so the first fight runs on 1, the next on 2, and a rerun of the
    // program meets the same sequence of seeds.
    void restart() {
        std::vector<Unit*> allies;
        for (auto& u : party) {
            u->hp = u->max_hp;
            allies.push_back(u.get());
        }
        logic.setup(allies, Db::floor_enemies(Db::FLOORS, 9), Db::merge_mods({}), seed++);
    }
};

void BM_CombatTurnFloor9(benchmark::State& state) {
    Floor9Fight fight;
    int64_t turns = 0;
    int64_t fights = 1;
    uint64_t allocs = 0;
    size_t records = 0;
    for (auto _ : state) {
        // A finished fight is replaced with the clock stopped. The allocations of the restart stay
        // out as well, because the count is read only afterwards.
        if (fight.logic.result != Outcome::none) {
            state.PauseTiming();
            fight.restart();
            ++fights;
            state.ResumeTiming();
        }
        uint64_t before = heap_allocations();
        fight.logic.begin_turn();
        const auto& events = fight.logic.resolve();
        allocs += heap_allocations() - before;
        records += events.size();
        benchmark::DoNotOptimize(events.data());
        ++turns;
    }
    state.counters["turns_per_s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    state.counters["allocs_per_turn"] = static_cast<double>(allocs) / static_cast<double>(turns);
    state.counters["records_per_turn"] = static_cast<double>(records) / static_cast<double>(turns);
    state.counters["turns_per_fight"] = static_cast<double>(turns) / static_cast<double>(fights);
}
BENCHMARK(BM_CombatTurnFloor9);

// The planning display asks for clash odds of every ally die each time the plan changes.
void BM_CombatClashOdds(benchmark::State& state) {
    Floor9Fight fight;
    fight.logic.begin_turn();
    fight.logic.auto_assign();
    // The plan is made once, before timing, so each pass asks for the same odds; dice without a
    // target are skipped.
    std::vector<Slot*> dice = fight.logic.ally_slots();
    for (auto _ : state) {
        double sum = 0.0;
        for (Slot* d : dice)
            if (d->target) sum += fight.logic.clash_odds(*d, *d->target);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CombatClashOdds)->Unit(benchmark::kMicrosecond);

}  // namespace
