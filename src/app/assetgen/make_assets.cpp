#include "assetgen/make_assets.hpp"

#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/ogg_writer.hpp"
#include "assetgen/soundtrack.hpp"
#include "assetgen/sounds.hpp"
#include "assetgen/wav.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int EXIT_BAD_ARGS = 2;
// Vorbis quality of the music (about 80 kbit/s for these pieces): the whole soundtrack stays
// within a few megabytes and the bells keep their shimmer.
constexpr float MUSIC_QUALITY = 0.2f;

bool make_dir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

// Runs job(i) for every i below n on all cores; true when every job succeeded. The jobs share
// nothing but their tables, which are built before the threads start.
bool in_parallel(size_t n, const std::function<bool(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < n; i = next++)
            if (!job(i)) ok = false;
    };
    const size_t threads = std::min<size_t>(n, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return ok;
}

bool write_sounds(const fs::path& out) {
    const fs::path dir = out / "audio" / "sfx";
    if (!make_dir(dir)) return false;
    struct Job {
        std::string name, file;
        int variant;
    };
    std::vector<Job> jobs;
    for (const Sounds::Recipe& r : Sounds::RECIPES()) {
        if (r.variants <= 1) {
            jobs.push_back({r.name, r.name + ".wav", 0});
            continue;
        }
        for (int v = 0; v < r.variants; ++v) jobs.push_back({r.name, r.name + "_" + std::to_string(v + 1) + ".wav", v});
    }
    return in_parallel(jobs.size(), [&](size_t i) {
        return Wav::save(Sounds::make(jobs[i].name, jobs[i].variant), Synth::RATE, (dir / jobs[i].file).string());
    });
}

bool write_music(const fs::path& out) {
    const fs::path dir = out / "audio" / "music";
    if (!make_dir(dir)) return false;
    const std::vector<Soundtrack::Piece>& pieces = Soundtrack::PIECES();
    // Each piece is composed and encoded on its own: a few at once keep the build short.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < pieces.size(); i = next++) {
            const Soundtrack::Piece& p = pieces[i];
            const Tape t = Soundtrack::make(p.name);
            const uint32_t serial = 0x6d750000u + static_cast<uint32_t>(i);
            if (!OggWriter::save(t.left, t.right, Synth::RATE, MUSIC_QUALITY, serial, (dir / (p.name + ".ogg")).string()))
                ok = false;
        }
    };
    const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < n; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    return ok;
}

bool write_icons(const fs::path& out) {
    const fs::path dir = out / "art" / "ui" / "icons";
    if (!make_dir(dir)) return false;
    const std::vector<std::string>& names = Icons::NAMES();
    return in_parallel(names.size(), [&](size_t i) {
        return PngWrite::save(Icons::make(names[i]), (dir / (names[i] + ".png")).string(), PngWrite::Effort::SMALL);
    });
}

// The desktop icon in the layout of the system's icon theme, ready to be installed under share/.
bool write_app_icon(const fs::path& out) {
    const std::vector<int>& sizes = Icons::APP_SIZES();
    return in_parallel(sizes.size(), [&](size_t i) {
        const std::string px = std::to_string(sizes[i]);
        const fs::path dir = out / "icons" / "hicolor" / (px + "x" + px) / "apps";
        return make_dir(dir) &&
               PngWrite::save(Icons::make_app(sizes[i]), (dir / "gloamwright.png").string(), PngWrite::Effort::SMALL);
    });
}

bool write_backgrounds(const fs::path& out) {
    const fs::path dir = out / "art" / "bg";
    if (!make_dir(dir)) return false;
    const std::vector<std::string>& names = Backgrounds::NAMES();
    return in_parallel(names.size(), [&](size_t i) {
        return PngWrite::save(Backgrounds::make(names[i]), (dir / (names[i] + ".png")).string(), PngWrite::Effort::SMALL);
    });
}
}  // namespace

int run_make_assets(const std::vector<std::string>& args) {
    static const char* USAGE = "usage: make-assets --out DIR [--only sounds|music|icons|backgrounds|app-icon]\n";
    std::string out, only;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if ((args[i] == "--out" || args[i] == "--only") && i + 1 < args.size()) {
            (args[i] == "--out" ? out : only) = args[i + 1];
            ++i;
        } else {
            std::fprintf(stderr, "make-assets: unknown argument %s\n", args[i].c_str());
            return EXIT_BAD_ARGS;
        }
    }
    struct Step {
        const char* name;
        bool (*run)(const fs::path&);
        bool in_data_folder;  ///< written when no group is named
    };
    const Step steps[] = {{"sounds", write_sounds, true},
                          {"music", write_music, true},
                          {"icons", write_icons, true},
                          {"backgrounds", write_backgrounds, true},
                          {"app-icon", write_app_icon, false}};
    const bool known = only.empty() || std::any_of(std::begin(steps), std::end(steps),
                                                   [&](const Step& s) { return only == s.name; });
    if (out.empty() || !known) {
        std::fputs(USAGE, stderr);
        return EXIT_BAD_ARGS;
    }
    const fs::path root(out);
    for (const Step& s : steps) {
        if (only.empty() ? !s.in_data_folder : only != s.name) continue;
        if (!s.run(root)) {
            std::fprintf(stderr, "make-assets: cannot write the %s into %s\n", s.name, out.c_str());
            return 1;
        }
    }
    return 0;
}
