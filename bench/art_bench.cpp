#include "art/doll.hpp"
#include "art/ink_canvas.hpp"
#include "art/png_write.hpp"
#include "art/sprites.hpp"
#include "content/roster.hpp"

#include <benchmark/benchmark.h>

using Point = InkCanvas::Point;
using Poly = InkCanvas::Poly;

// Each creature is drawn once per run of the program, on the first battle that shows it.
static void BM_DrawAllCreatures(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& key : Sprites::KEYS) {
            Image img = Sprites::image(key);
            benchmark::DoNotOptimize(img.data());
        }
}
BENCHMARK(BM_DrawAllCreatures);

// The team screen shows every owned ID at once; a changed look is redrawn on its next showing.
static void BM_RenderAllBuiltInDolls(benchmark::State& state) {
    const Json& ids = Roster::ids();
    for (auto _ : state)
        for (const auto& [key, rec] : ids.items()) {
            Image img = Doll::render(rec_str(rec, "sinner"), rec_obj(rec, "look"));
            benchmark::DoNotOptimize(img.data());
        }
}
BENCHMARK(BM_RenderAllBuiltInDolls);

// Every texture lookup of a doll builds its cache key.
static void BM_DollCacheKey(benchmark::State& state) {
    const Json look = rec_obj(Roster::ids()["velvet_exec"], "look");
    for (auto _ : state) {
        std::string key = Doll::cache_key("velvet", look);
        benchmark::DoNotOptimize(key.data());
    }
}
BENCHMARK(BM_DollCacheKey);

// A smooth figure of a dozen outlined, shaded parts at 256 x 256 output pixels.
static void BM_InkFigure(benchmark::State& state) {
    for (auto _ : state) {
        InkCanvas c(256, 256, 8);
        c.ellipse({16, 20}, {9, 8}, Color::hex("6a4a8a"));
        c.ellipse({16, 10}, {6, 6}, Color::hex("f0d2b4"));
        for (int i = 0; i < 6; ++i)
            c.shape(InkCanvas::lock({10.0 + i * 2, 6}, {12.0 + i * 2, 6}, {9.0 + i * 2.5, 14}, {-1, 0}),
                    Color::hex("2a2a3a"));
        c.band({{6, 26}, {10, 22}, {16, 28}, {22, 22}, {26, 26}}, 2, Color::hex("c8a860"));
        c.stroke(InkCanvas::curve({8, 4}, {16, -2}, {24, 4}), 0.6);
        Image out = c.finish();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InkFigure);

// Art tools and screenshots save through the stored-block writer.
static void BM_EncodePng512(benchmark::State& state) {
    Image img(512, 512);
    img.fill({90, 60, 120, 255});
    for (auto _ : state) {
        auto bytes = PngWrite::encode(img);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodePng512);
