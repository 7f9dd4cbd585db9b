#include "combat/rng.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "run/file_ops.hpp"
#include "run/game.hpp"
#include "run/profile_store.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// Saves that never touch the disk, to tell the cost of building the text from the cost of fsync.
class MemoryFiles : public FileOps {
public:
    std::map<std::string, std::string> files;
    bool exists(const std::string& p) override { return files.count(p) > 0; }
    Read read_all(const std::string& p, size_t max, std::string& out) override {
        auto it = files.find(p);
        if (it == files.end()) return Read::missing;
        if (it->second.size() > max) return Read::too_big;
        out = it->second;
        return Read::ok;
    }
    int open_temp(const std::string& target, std::string& tmp) override {
        tmp = target + ".tmp-bench";
        files[tmp].clear();
        path_ = tmp;
        return 3;
    }
    long write(int, const char* d, size_t n) override {
        files[path_].append(d, n);
        return static_cast<long>(n);
    }
    bool fsync(int) override { return true; }
    bool close(int) override { return true; }
    bool link(const std::string&, const std::string&) override { return false; }
    bool rename(const std::string& a, const std::string& b) override {
        files[b] = files[a];
        files.erase(a);
        return true;
    }
    bool remove(const std::string& p) override { return files.erase(p) > 0; }
    bool fsync_dir(const std::string&) override { return true; }

private:
    std::string path_;
};

// A long-played profile: every ID drawn, forty forged IDs, every counter and mission in use.
void fill_profile(Game& g) {
    g.owned = Progress::pool();
    Rng rng(3);
    for (int i = 0; i < 40; ++i) {
        g.build = Forge::starting_kit("koi", rng);
        for (int k = 0; k < 8; ++k) Forge::apply(g.build, Forge::offers(g.build, 6, rng)[0]);
        g.forge_build("Koi " + std::to_string(i), Json{{"items", Json::array({"a", "b", "c"})}});
    }
    for (const Mission& m : Progress::MISSIONS) {
        g.add_stat(m.stat, 500);
        g.mission_state(m);
    }
}

GameSetup memory_setup(MemoryFiles& files) {
    GameSetup s;
    s.user_dir = "/mem";
    s.files = &files;
    s.clock = [] { return int64_t{1767000000}; };
    s.seed = 1;
    return s;
}

}  // namespace

// Every new floor and every new run makes one map.
static void BM_FloorMapGenerate(benchmark::State& state) {
    Rng rng(1);
    for (auto _ : state) {
        Json map = FloorMap::generate(7, false, rng);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_FloorMapGenerate);

// The interlude and each merchant of a builder run make three offers.
static void BM_ForgeOffers(benchmark::State& state) {
    Rng rng(1);
    const Build kit = Forge::starting_kit("scarlet", rng);
    for (auto _ : state) {
        auto offers = Forge::offers(kit, 6, rng);
        benchmark::DoNotOptimize(offers.data());
    }
}
BENCHMARK(BM_ForgeOffers);

// A save of a big profile without the disk: building and writing the text.
static void BM_SaveBigProfileInMemory(benchmark::State& state) {
    MemoryFiles files;
    Game g(memory_setup(files));
    fill_profile(g);
    for (auto _ : state) benchmark::DoNotOptimize(g.save_profile());
    state.counters["bytes"] = static_cast<double>(files.files["/mem/profile.json"].size());
}
BENCHMARK(BM_SaveBigProfileInMemory);

// The same save on the real disk, with both fsyncs: what a player waits for after a won battle.
static void BM_SaveBigProfileOnDisk(benchmark::State& state) {
    char tmpl[] = "/tmp/gw_bench_XXXXXX";
    std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    GameSetup s;
    s.user_dir = dir;
    s.seed = 1;
    Game g(std::move(s));
    fill_profile(g);
    for (auto _ : state) benchmark::DoNotOptimize(g.save_profile());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveBigProfileOnDisk)->Unit(benchmark::kMillisecond);

// Start-up: reading, repairing and checking that big profile.
static void BM_LoadBigProfile(benchmark::State& state) {
    MemoryFiles files;
    {
        Game g(memory_setup(files));
        fill_profile(g);
        g.save_profile();
    }
    for (auto _ : state) {
        Game g(memory_setup(files));
        benchmark::DoNotOptimize(g.tokens);
    }
}
BENCHMARK(BM_LoadBigProfile)->Unit(benchmark::kMicrosecond);

// A ten-draw of the draw screen, including its one save.
static void BM_DrawTen(benchmark::State& state) {
    MemoryFiles files;
    Game g(memory_setup(files));
    for (auto _ : state) {
        g.tokens = 1000;
        auto r = g.draw(10);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_DrawTen)->Unit(benchmark::kMicrosecond);

namespace {

// A valid profile of about `bytes` bytes: half of it owned keys, half counters, the shape of the
// hostile file that once took 24 s for 0.9 MB.
std::string profile_of_size(size_t bytes) {
    std::string owned, stats;
    for (size_t i = 0; owned.size() < bytes / 2; ++i) owned += (i ? ",\"id_" : "\"id_") + std::to_string(i) + "\"";
    for (size_t i = 0; stats.size() < bytes / 2 - 64; ++i)
        stats += (i ? ",\"s" : "\"s") + std::to_string(i) + "\":" + std::to_string(i);
    return R"({"version":1,"tokens":300,"owned":[)" + owned + R"(],"custom":{},"equipped":{},"stats":{)" + stats +
           R"(},"missions":{}})";
}

void profile_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100 << 10)->Arg(1 << 20)->Arg((8 << 20) - 4096)->Unit(benchmark::kMillisecond);
}

}  // namespace

// Start-up with a profile of 0.1, 1 and 8 MiB (just under the cap): read, repair, parse and take
// every field. Linear in the size; compare with the floor below, run on the same text.
static void BM_LoadProfileOfSize(benchmark::State& state) {
    MemoryFiles files;
    files.files["/mem/profile.json"] = profile_of_size(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Game g(memory_setup(files));
        benchmark::DoNotOptimize(g.owned.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadProfileOfSize)->Apply(profile_sizes);

// The floor: only checking that the same text is JSON, without building any value.
static void BM_LoadProfileOfSizeFloor(benchmark::State& state) {
    const std::string text = profile_of_size(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Json::accept(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadProfileOfSizeFloor)->Apply(profile_sizes);
