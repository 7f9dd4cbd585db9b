#include "combat/db.hpp"
#include "combat/rng.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"

#include <benchmark/benchmark.h>

// Every room of a simulated run builds its enemies here, so whole-run simulations pay this per fight.
static void BM_EncounterEliteFloor9(benchmark::State& state) {
    Rng rng(1);
    for (auto _ : state) {
        auto foes = Db::encounter(Db::FLOORS, 9, RoomType::elite, false, rng);
        benchmark::DoNotOptimize(foes.data());
    }
}
BENCHMARK(BM_EncounterEliteFloor9);

// The draw screen and every ID summary rate records; the builder run rates its kit after each upgrade.
static void BM_ScoreAllBuiltInIds(benchmark::State& state) {
    const Json& ids = Roster::ids();
    for (auto _ : state) {
        int total = 0;
        for (const auto& [key, rec] : ids.items()) total += Roster::score(rec);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ScoreAllBuiltInIds);

// Allies are rebuilt from their records at the start of every run.
static void BM_BuildTowerParty(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<Unit>> party;
        for (const std::string& s : Roster::ORDER) {
            std::string key = Roster::base_id(s);
            party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(s)));
        }
        benchmark::DoNotOptimize(party.data());
    }
}
BENCHMARK(BM_BuildTowerParty);
