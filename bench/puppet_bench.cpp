/*
 * Measures what a layered, skinned figure costs to build, to animate through a pose change and to
 * keep at rest, plus the cost of writing one ID summary. The puppet benchmarks first call a shared
 * helper that writes a small synthetic rig, its images and one worn item into a temporary folder
 * and makes that the data folder. They then build the same figure from it, so their times can be
 * compared with each other. The fixture and the setup stay outside the timed loops, and the vertex
 * and allocation counters are worked out from the figure and the running heap count.
 */
#include "alloc_counter.hpp"

#include "art/image.hpp"
#include "art/png_write.hpp"
#include "art/puppet.hpp"
#include "content/roster.hpp"
#include "platform/files.hpp"
#include "ui/ui_views.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A figure of painted-size parts: a 256 x 512 torso, four 128 x 384 limbs, a 192 x 192 head and a
// coat over the torso, on a twelve-bone skeleton. About 2,400 vertices in all.
const std::string& bench_data() {
    // Written once per process: the library enters a benchmark function several times while it
    // settles on an iteration count, and later calls reuse the folder.
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        // The process id keeps two runs at the same time out of each other's files. Ids get
        // reused, so whatever an earlier process left under this name is cleared first.
        fs::path d = fs::temp_directory_path() / ("gw_puppet_bench_" + std::to_string(::getpid()));
        fs::remove_all(d);
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before anything reads it.
        auto write = [&d](const std::string& rel, const std::string& text) {
            fs::create_directories((d / rel).parent_path());
            std::ofstream(d / rel) << text;
        };
        auto image = [&d](const std::string& rel, int w, int h) {
            fs::create_directories((d / rel).parent_path());
            Image img(w, h);
            img.fill({180, 160, 150, 255});
            PngWrite::save(img, (d / rel).string());
        };
        // Up is negative y: the feet are at 0 and the head's tip at -1000, matching the height. A
        // part's "bone" names an anchor and a group, not a skeleton bone: "left" hangs at (-90,
        // -880) and covers arm_l and fore_l. Each x offset is minus half the image width, such as
        // -128 for the 256 wide torso, which centres the part on its anchor.
        write("art/puppet/rig.json", R"({
          "height": 1000, "image_scale": 1.0,
          "skeleton": [
            {"name": "hips", "parent": "", "pos": [0, -500], "tip": [0, -650]},
            {"name": "spine", "parent": "hips", "pos": [0, -650], "tip": [0, -800]},
            {"name": "chest", "parent": "spine", "pos": [0, -800], "tip": [0, -900]},
            {"name": "head", "parent": "chest", "pos": [0, -900], "tip": [0, -1000]},
            {"name": "arm_l", "parent": "chest", "pos": [-90, -880], "tip": [-90, -700]},
            {"name": "fore_l", "parent": "arm_l", "pos": [-90, -700], "tip": [-90, -520]},
            {"name": "arm_r", "parent": "chest", "pos": [90, -880], "tip": [90, -700]},
            {"name": "fore_r", "parent": "arm_r", "pos": [90, -700], "tip": [90, -520]},
            {"name": "thigh_l", "parent": "hips", "pos": [-40, -500], "tip": [-40, -250]},
            {"name": "shin_l", "parent": "thigh_l", "pos": [-40, -250], "tip": [-40, 0]},
            {"name": "thigh_r", "parent": "hips", "pos": [40, -500], "tip": [40, -250]},
            {"name": "shin_r", "parent": "thigh_r", "pos": [40, -250], "tip": [40, 0]}
          ],
          "parts": [
            {"img": "torso.png", "bone": "torso", "offset": [-128, 0]},
            {"img": "head.png", "bone": "head", "offset": [-96, 0]},
            {"img": "limb.png", "bone": "left", "offset": [-64, 0]},
            {"img": "limb.png", "bone": "right", "offset": [-64, 0]},
            {"img": "limb.png", "bone": "leg_l", "offset": [-64, 0]},
            {"img": "limb.png", "bone": "leg_r", "offset": [-64, 0]}
          ],
          "anchors": {"torso": [0, -920], "head": [0, -1060], "left": [-90, -880], "right": [90, -880],
                      "leg_l": [-40, -500], "leg_r": [40, -500]},
          "groups": {"torso": ["hips", "spine", "chest"], "head": ["head"], "left": ["arm_l", "fore_l"],
                     "right": ["arm_r", "fore_r"], "leg_l": ["thigh_l", "shin_l"], "leg_r": ["thigh_r", "shin_r"]},
          "poses": {"idle": {}, "attack": {"chest": 12, "arm_r": -70, "fore_r": -30, "lean": 4, "x": 20},
                    "hurt": {"spine": -10, "head": -8, "arm_l": 20}}
        })");
        // The item name is also its folder under art/items, so the two must change together.
        write("art/sinners.json", R"({"koi": {"items": ["top/coat"]}})");
        write("art/items/top/coat/item.json",
              R"({"parts": [{"img": "coat.png", "bone": "torso", "offset": [-128, 0], "z": 1}]})");
        image("art/puppet/body/torso.png", 256, 512);
        image("art/puppet/body/head.png", 192, 192);
        // One image serves four parts of the rig, both arms and both legs.
        image("art/puppet/body/limb.png", 128, 384);
        image("art/items/top/coat/coat.png", 256, 512);
        return d.string();
    }();
    // Kept outside the one-time block because other benchmarks point the data folder elsewhere;
    // each caller needs it set back before building.
    Files::set_data_dir(dir);
    return dir;
}

size_t vertex_count(const Puppet& p) {
    size_t n = 0;
    for (PuppetMesh* m : p.meshes()) n += m->rest.size();
    return n;
}

}  // namespace

// Every character view on a screen builds its puppet once when the screen opens.
static void BM_PuppetBuild(benchmark::State& state) {
    bench_data();
    Puppet p;
    for (auto _ : state) benchmark::DoNotOptimize(p.build("koi"));
    state.counters["vertices"] = static_cast<double>(vertex_count(p));
}
BENCHMARK(BM_PuppetBuild)->Unit(benchmark::kMicrosecond);

// One frame while a pose changes: the tween steps and every vertex is skinned again.
static void BM_PuppetFrameDuringPoseChange(benchmark::State& state) {
    bench_data();
    Puppet p;
    p.build("koi");
    // The rig's "attack" turns the chest and right arm while "idle" is empty, so there is a real
    // change to tween.
    p.set_pose("attack", 1e9);  // a transition that never ends inside the benchmark
    uint64_t allocs = 0;
    for (auto _ : state) {
        // The heap count is a running total, so the difference around the call charges the frame
        // with its own allocations alone.
        uint64_t before = heap_allocations();
        p.process_tree(1.0 / 60, 1.0 / 60);
        allocs += heap_allocations() - before;
    }
    // Divided as doubles so that rare allocations still show: 5 over 10 frames gives 0.5, not 0.
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(vertex_count(p));
}
BENCHMARK(BM_PuppetFrameDuringPoseChange)->Unit(benchmark::kMicrosecond);

// A puppet at rest should cost next to nothing per frame.
static void BM_PuppetFrameAtRest(benchmark::State& state) {
    bench_data();
    Puppet p;
    p.build("koi");
    // No pose is set after the build, which leaves no requested transition to advance.
    for (auto _ : state) p.process_tree(1.0 / 60, 1.0 / 60);
}
BENCHMARK(BM_PuppetFrameAtRest);

// The team, forge and interlude screens write one summary per ID card.
static void BM_IdSummary(benchmark::State& state) {
    // Looked up once before the loop, so the time covers the summary and not the search for the
    // ID.
    const Json& d = Roster::ids()["koi_base"];
    for (auto _ : state) benchmark::DoNotOptimize(UIViews::id_summary(d));
}
BENCHMARK(BM_IdSummary)->Unit(benchmark::kMicrosecond);
