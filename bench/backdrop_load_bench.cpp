// Loading a backdrop as the game ships it (the smooth picture with a note of its grain, which the
// loader lays back on) beside the same backdrop with the grain painted into the file: the smaller
// file inflates faster, and the grain pass should cost less than that saves.

#include "art/grain.hpp"
#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "platform/image_loader.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
struct BackdropFiles {
    std::string noted, painted;
    BackdropFiles() {
        const fs::path dir = fs::temp_directory_path() / ("gw_bench_bg_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const Backgrounds::Painting p = Backgrounds::paint("battle_2");
        noted = (dir / "noted.png").string();
        painted = (dir / "painted.png").string();
        PngWrite::save(p.picture, noted, PngWrite::Effort::SMALL, nullptr, {{Grain::CHUNK, p.grain.chunk_body()}});
        PngWrite::save(Backgrounds::make("battle_2"), painted, PngWrite::Effort::SMALL);
    }
    ~BackdropFiles() {
        std::error_code ec;
        fs::remove_all(fs::path(noted).parent_path(), ec);
    }
};
const BackdropFiles& files() {
    static const BackdropFiles f;
    return f;
}

void decode(benchmark::State& state, const std::string& path) {
    state.counters["file_kb"] = double(fs::file_size(path)) / 1024.0;
    for (auto _ : state) {
        TextureRef t = ImageLoader::decode(path);
        benchmark::DoNotOptimize(t->pixels().data());
    }
}
}  // namespace

static void BM_DecodeBackdropWithGrainNote(benchmark::State& state) { decode(state, files().noted); }
BENCHMARK(BM_DecodeBackdropWithGrainNote)->Unit(benchmark::kMillisecond);

static void BM_DecodeBackdropGrainPaintedIn(benchmark::State& state) { decode(state, files().painted); }
BENCHMARK(BM_DecodeBackdropGrainPaintedIn)->Unit(benchmark::kMillisecond);
// The grain pass alone, over a full backdrop.
static void BM_LayGrainOnBackdrop(benchmark::State& state) {
    Image img(1920, 1080);
    img.fill({50, 50, 50, 255});
    const Grain g{3, 893};
    for (auto _ : state) {
        g.apply(img);
        benchmark::DoNotOptimize(img.data());
    }
}
BENCHMARK(BM_LayGrainOnBackdrop)->Unit(benchmark::kMillisecond);
