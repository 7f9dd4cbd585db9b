// Cost of the game's own puppets (the generator's rig, items and weapons): building each Sinner's
// figure, a battle frame with six puppets and the enemies (at rest, and while every figure changes
// pose), the same frame with the dolls as its floor, and the look editor's refresh after a picker
// step. Frames report their heap allocations.

#include "alloc_counter.hpp"
#include "art/png_write.hpp"
#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "assetgen/puppets.hpp"
#include "bench_game.hpp"
#include "content/roster.hpp"
#include "loop/harness.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle.hpp"
#include "screens/editor/editor.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The generator's files in a folder of their own; `with_puppets` false leaves them out, which is
// how the game looks without them.
const std::string& data_dir(bool with_puppets) {
    static const std::string dirs[2] = {
        [] {
            fs::path d = fs::temp_directory_path() / ("gw_puppet_data_bench_dolls_" + std::to_string(::getpid()));
            fs::remove_all(d);
            fs::create_directories(d);
            return d.string();
        }(),
        [] {
            fs::path d = fs::temp_directory_path() / ("gw_puppet_data_bench_" + std::to_string(::getpid()));
            fs::remove_all(d);
            for (const PuppetRig::File& f : Puppets::make_all()) {
                fs::create_directories((d / f.path).parent_path());
                if (f.is_image)
                    PngWrite::save(f.image, (d / f.path).string(), PngWrite::Effort::FAST);
                else
                    std::ofstream(d / f.path, std::ios::binary) << f.text;
            }
            return d.string();
        }()};
    return dirs[with_puppets ? 1 : 0];
}

Battle* open_planning(Harness& h, App& app) {
    auto screen = std::make_unique<Battle>(app);
    Battle* b = screen.get();
    h.open(std::move(screen));
    for (int i = 0; i < 600 && !b->planning_open(); ++i) h.step();
    return b;
}

template <class F>
void count_allocs(benchmark::State& state, F&& frame) {
    uint64_t allocs = 0;
    for (auto _ : state) {
        uint64_t before = heap_allocations();
        frame();
        allocs += heap_allocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

}  // namespace

// A screen builds one figure per character view when it opens.
static void BM_GeneratedPuppetBuild(benchmark::State& state) {
    const std::string& s = Roster::ORDER[static_cast<size_t>(state.range(0))];
    Files::set_data_dir(data_dir(true));
    Puppet p;
    for (auto _ : state) benchmark::DoNotOptimize(p.build(s, {}, s + "_base"));
    size_t v = 0;
    for (PuppetMesh* m : p.meshes()) v += m->rest.size();
    state.counters["vertices"] = static_cast<double>(v);
    state.SetLabel(s);
}
BENCHMARK(BM_GeneratedPuppetBuild)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// One steady planning frame of the battle screen: six allies and the enemies, process and draw.
static void BM_BattleFrameSixPuppets(benchmark::State& state) {
    const bool puppets = state.range(0) != 0;
    Files::set_data_dir(data_dir(puppets));
    Harness h;
    BenchGame g;
    Files::set_data_dir(data_dir(puppets));
    g.game->new_tower_run();
    open_planning(h, g.app());
    h.step(30);
    count_allocs(state, [&h] {
        h.step();
        h.render();
    });
    state.SetLabel(puppets ? "puppets" : "dolls (floor)");
}
BENCHMARK(BM_BattleFrameSixPuppets)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame while every figure turns to a pose that never ends inside the benchmark: each
// frame skins every vertex again.
static void BM_BattleFrameSixPuppetsPosing(benchmark::State& state) {
    Files::set_data_dir(data_dir(true));
    Harness h;
    BenchGame g;
    Files::set_data_dir(data_dir(true));
    g.game->new_tower_run();
    Battle* b = open_planning(h, g.app());
    for (auto& [u, a] : b->field_actors())
        if (a->puppet_view) a->puppet_view->pose("attack", 1e9);
    h.step(2);
    count_allocs(state, [&h] {
        h.step();
        h.render();
    });
}
BENCHMARK(BM_BattleFrameSixPuppetsPosing)->Unit(benchmark::kMillisecond);

// A picker step in the look editor: the look changes, the summary is rewritten and the preview
// rebuilt, then one frame lays it out.
static void BM_EditorRefreshAfterStep(benchmark::State& state) {
    Files::set_data_dir(data_dir(true));
    Harness h;
    BenchGame g;
    Files::set_data_dir(data_dir(true));
    g.game->new_builder_run("koi");
    auto screen = std::make_unique<EditorScreen>(g.app());
    EditorScreen* ed = screen.get();
    h.open(std::move(screen));
    h.step(30);
    for (auto _ : state) {
        ed->step("top", 1);
        h.step();
    }
}
BENCHMARK(BM_EditorRefreshAfterStep)->Unit(benchmark::kMillisecond);
