#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/sounds.hpp"
#include "fx/sfx.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// A play of a name already looked up: the cost every button press and coin hit pays.
static void BM_SfxPlayCached(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("gw_sfx_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / Sfx::DIR);
    for (const char* f : {"hit_slash_1.wav", "hit_slash_2.wav", "hit_slash_3.wav"})
        std::ofstream(dir / Sfx::DIR / f) << "x";
    SilentAudio out;
    Rng rng(1);
    Sfx sfx(&out, dir.string(), &rng);
    sfx.play("hit_slash");
    for (auto _ : state) sfx.play("hit_slash");
    fs::remove_all(dir);
}
BENCHMARK(BM_SfxPlayCached);

// A name with no files of its own, resolved through its alias, and a name that plays nothing.
static void BM_SfxPlaySilentName(benchmark::State& state) {
    SilentAudio out;
    Rng rng(1);
    Sfx sfx(&out, fs::temp_directory_path().string(), &rng);
    sfx.play("no_such_sound");
    for (auto _ : state) sfx.play("no_such_sound");
}
BENCHMARK(BM_SfxPlaySilentName);

static void BM_SynthesiseHit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Sounds::make("hit_slash", 1));
}
BENCHMARK(BM_SynthesiseHit)->Unit(benchmark::kMillisecond);

static void BM_DrawIcon(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Icons::make("map_guardian"));
}
BENCHMARK(BM_DrawIcon)->Unit(benchmark::kMillisecond);

static void BM_PaintBackdrop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Backgrounds::make("battle_5"));
}
BENCHMARK(BM_PaintBackdrop)->Unit(benchmark::kMillisecond);
