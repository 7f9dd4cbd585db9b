// Cost of the interface kit and the effects object: building the kit screen, one steady frame of
// it (process, layout and drawing in the software renderer), and one burst of every effect and
// recipe played to its end. Counters: heap allocations per frame or per burst.

#include "alloc_counter.hpp"

#include "combat/rng.hpp"
#include "fx/fx.hpp"
#include "loop/harness.hpp"
#include "screens/kit_gallery.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The gallery needs no game: a context with only the visual generator, and the gallery's own effects.
App& kit_app() {
    static Rng rng;
    static App app([] {
        App::Parts p;
        p.rng = &rng;
        return p;
    }());
    return app;
}

void BM_KitScreenBuild(benchmark::State& state) {
    Harness h;
    for (auto _ : state) {
        auto g = std::make_unique<KitGallery>(kit_app());
        g->run_layout();
        benchmark::DoNotOptimize(g.get());
    }
}
BENCHMARK(BM_KitScreenBuild)->Unit(benchmark::kMillisecond);

void BM_KitScreenSteadyFrame(benchmark::State& state) {
    Harness h;
    h.open(std::make_unique<KitGallery>(kit_app()));
    h.run_for(3.0);  // past the first burst and the fade-in
    const uint64_t a0 = heap_allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        h.step();
        h.render();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(heap_allocations() - a0) / static_cast<double>(frames);
}
BENCHMARK(BM_KitScreenSteadyFrame)->Unit(benchmark::kMillisecond);

void BM_KitScreenSteadyProcess(benchmark::State& state) {
    Harness h;
    h.open(std::make_unique<KitGallery>(kit_app()));
    h.run_for(3.0);
    const uint64_t a0 = heap_allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        h.step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(heap_allocations() - a0) / static_cast<double>(frames);
}
BENCHMARK(BM_KitScreenSteadyProcess)->Unit(benchmark::kMicrosecond);

void BM_FxEveryEffectBurst(benchmark::State& state) {
    Harness h;
    Fx fx("");
    fx.attach(h.stage());
    h.open(std::make_unique<Node>("Screen"));
    const uint64_t a0 = heap_allocations();
    int64_t bursts = 0;
    for (auto _ : state) {
        for (auto n : FxRecipes::DRAWN) fx.play(std::string(n), {960, 540});
        for (const auto& r : FxRecipes::all()) fx.play(r.name, {960, 540});
        h.run_for(1.5);  // every shape animates and removes itself
        ++bursts;
    }
    state.counters["allocs/burst"] = static_cast<double>(heap_allocations() - a0) / static_cast<double>(bursts);
}
BENCHMARK(BM_FxEveryEffectBurst)->Unit(benchmark::kMillisecond);

}  // namespace
