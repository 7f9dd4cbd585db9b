// What the music costs: decoding a second of a track in the audio thread (against copying a
// second of samples, the floor), opening a track when a screen asks for it (against reading the
// head of the file), and composing a piece (what live synthesis would pay for every second).

#include "assetgen/soundtrack.hpp"
#include "platform/ogg_stream.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The data folder the build filled beside the benchmark.
std::string track_file(const char* name) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / "assets" / "audio" / "music" / (std::string(name) + ".ogg")).string();
}

// Percent of one core: time spent over `audio_seconds` of music per iteration.
benchmark::Counter core_percent(double audio_seconds) {
    return benchmark::Counter(audio_seconds / 100.0,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

static void BM_MusicDecodeSecond(benchmark::State& state) {
    auto s = OggStream::open(track_file("boss"));
    if (!s) {
        state.SkipWithError("no boss.ogg in the data folder; build the data_folder target");
        return;
    }
    std::vector<float> buf(2 * 44100);
    for (auto _ : state) benchmark::DoNotOptimize(s->read_stereo(buf.data(), 44100, true));
    state.counters["core_%"] = core_percent(1.0);
}
BENCHMARK(BM_MusicDecodeSecond)->Unit(benchmark::kMillisecond);

static void BM_MusicCopySecondFloor(benchmark::State& state) {
    std::vector<float> a(2 * 44100, 0.25f), b(2 * 44100);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(float));
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["core_%"] = core_percent(1.0);
}
BENCHMARK(BM_MusicCopySecondFloor)->Unit(benchmark::kMillisecond);

static void BM_MusicOpenTrack(benchmark::State& state) {
    const std::string path = track_file("title");
    std::vector<float> buf(2 * 1024);
    for (auto _ : state) {
        auto s = OggStream::open(path);
        if (!s) {
            state.SkipWithError("no title.ogg in the data folder");
            return;
        }
        benchmark::DoNotOptimize(s->read_stereo(buf.data(), 1024, true));
    }
}
BENCHMARK(BM_MusicOpenTrack)->Unit(benchmark::kMicrosecond);

static void BM_MusicReadFileHeadFloor(benchmark::State& state) {
    const std::string path = track_file("title");
    std::vector<char> head(4096);
    for (auto _ : state) {
        std::ifstream f(path, std::ios::binary);
        f.read(head.data(), static_cast<std::streamsize>(head.size()));
        benchmark::DoNotOptimize(head.data());
    }
}
BENCHMARK(BM_MusicReadFileHeadFloor)->Unit(benchmark::kMicrosecond);

static void BM_MusicComposePiece(benchmark::State& state, const char* name) {
    double seconds = 0;
    for (auto _ : state) {
        Tape t = Soundtrack::make(name);
        seconds = t.seconds();
        benchmark::DoNotOptimize(t.left.data());
    }
    state.counters["core_%"] = core_percent(seconds);
}
BENCHMARK_CAPTURE(BM_MusicComposePiece, title, "title")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_MusicComposePiece, battle, "battle")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_MusicComposePiece, boss, "boss")->Unit(benchmark::kMillisecond)->Iterations(2);
