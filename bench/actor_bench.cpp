// Cost of the battle actor: building one (body, HUD, idle), refreshing it the way playback does
// after nearly every record (HP, SP, three status chips, shield), and one steady frame of a
// field of eight actors with dice (process, layout and drawing in the software renderer).

#include "alloc_counter.hpp"

#include "combat/db.hpp"
#include "combat/slot.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "loop/harness.hpp"
#include "screens/battle/actor.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<Unit> bench_ally() {
    auto u = Unit::from_id("koi_base", Roster::ids()["koi_base"], Roster::sinner_name("koi"));
    u->sp = 12;
    u->add_status("bleed", 3, 2);
    u->add_status("poise", 2, 2);
    u->add_status("haste", 1, 1);
    u->shield = 4;
    return u;
}

void BM_ActorSetup(benchmark::State& state) {
    Harness h;
    auto u = bench_ally();
    for (auto _ : state) {
        auto a = std::make_unique<Actor>();
        a->setup(u.get());
        a->run_layout();
        benchmark::DoNotOptimize(a.get());
    }
}
BENCHMARK(BM_ActorSetup)->Unit(benchmark::kMicrosecond);

void BM_ActorRefresh(benchmark::State& state) {
    Harness h;
    auto u = bench_ally();
    auto root = std::make_unique<Node>("Field");
    Actor* a = root->make<Actor>();
    a->setup(u.get());
    h.open(std::move(root));
    for (auto _ : state) {
        a->refresh();
        h.step();  // frees the replaced chips and lays the row out again
    }
}
BENCHMARK(BM_ActorRefresh)->Unit(benchmark::kMicrosecond);

void BM_ActorFieldFrame(benchmark::State& state) {
    Harness h;
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<Slot> slots(16);
    auto root = std::make_unique<Node>("Field");
    root->set_size({1920, 1080});
    for (int i = 0; i < 8; ++i) {
        const bool ally = i < 4;
        units.push_back(ally ? bench_ally() : Db::make_enemy("hound", 1));
        Actor* a = root->make<Actor>();
        a->setup(units.back().get());
        a->set_home({ally ? 300.0f + 150.0f * i : 1000.0f + 150.0f * (i - 4), 620.0f + 60.0f * (i % 4)});
        std::vector<Slot*> dice;
        for (int d = 0; d < 2; ++d) {
            Slot& s = slots[static_cast<size_t>(i * 2 + d)];
            s.unit = units.back().get();
            s.die = d;
            s.speed = 3 + d;
            dice.push_back(&s);
        }
        a->set_dice(dice);
    }
    h.open(std::move(root));
    h.run_for(0.5);
    const uint64_t a0 = heap_allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        h.step();
        h.render();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(heap_allocations() - a0) / static_cast<double>(frames);
}
BENCHMARK(BM_ActorFieldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
