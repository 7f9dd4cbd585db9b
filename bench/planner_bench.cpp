// The search planner: what one planned turn costs, beside the battle core's own turn as its floor,
// and the head-to-head table that must show it beating the greedy player.

#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "combat/search_planner.hpp"
#include "content/roster.hpp"
#include "sim/planner_duel.hpp"

#include <benchmark/benchmark.h>

namespace {

struct OpeningTurn {
    std::vector<std::unique_ptr<Unit>> party;
    BattleLogic logic;

    OpeningTurn(int floor, RoomType room) {
        std::vector<Unit*> allies;
        for (const std::string& sinner : Roster::ORDER) {
            std::string key = Roster::base_id(sinner);
            party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
            allies.push_back(party.back().get());
        }
        Rng rng(7);
        logic.setup(allies, Db::encounter(Db::FLOORS, floor, room, false, rng), Db::merge_mods({}), 11);
        logic.begin_turn();
    }
};

// One whole plan at the default budget for the first turn of a floor's hardest rooms.
void BM_SearchPlanTurn(benchmark::State& state) {
    const int floor = static_cast<int>(state.range(0));
    OpeningTurn fight(floor, floor % 5 == 0 ? RoomType::boss : RoomType::elite);
    int64_t simulated = 0, candidates = 0, plans = 0;
    for (auto _ : state) {
        SearchPlan plan = SearchPlanner::plan(fight.logic, static_cast<uint64_t>(plans));
        simulated += plan.simulated_turns;
        candidates += plan.candidates;
        ++plans;
        benchmark::DoNotOptimize(plan.dice.data());
    }
    state.counters["simulated_turns"] = static_cast<double>(simulated) / static_cast<double>(plans);
    state.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(plans);
    state.counters["ally_dice"] = static_cast<double>(fight.logic.ally_slots().size());
}
BENCHMARK(BM_SearchPlanTurn)->Arg(2)->Arg(5)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

// The floor: forking the fight back to its opening and resolving the turn, what every sample costs.
void BM_SearchSampleFloor(benchmark::State& state) {
    OpeningTurn fight(9, RoomType::elite);
    auto fork = fight.logic.fork();
    uint64_t seed = 0;
    for (auto _ : state) {
        fork->restore(fight.logic);
        fork->auto_assign();
        fork->rng.seed_with(++seed);
        benchmark::DoNotOptimize(fork->resolve().data());
    }
}
BENCHMARK(BM_SearchSampleFloor)->Unit(benchmark::kMicrosecond);

// Head to head over the same seeded battles; fails when the search player does not win more of
// them than the greedy one.
void BM_SearchBeatsGreedy(benchmark::State& state) {
    const std::vector<SimPolicy> players = {SimPolicy::greedy, SimPolicy::search};
    DuelTable table;
    for (auto _ : state) table = PlannerDuel::run(players, PlannerDuel::standard_cases(), 25, 1);
    const DuelScore greedy = table.total(0);
    const DuelScore search = table.total(1);
    state.counters["greedy_win_rate"] = greedy.win_rate();
    state.counters["search_win_rate"] = search.win_rate();
    state.counters["greedy_turns"] = greedy.mean_turns();
    state.counters["search_turns"] = search.mean_turns();
    if (search.wins <= greedy.wins) state.SkipWithError("the search planner did not beat the greedy planner");
}
BENCHMARK(BM_SearchBeatsGreedy)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
