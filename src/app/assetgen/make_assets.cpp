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

bool write_sounds(const fs::path& out) {
    const fs::path dir = out / "audio" / "sfx";
    if (!make_dir(dir)) return false;
    for (const Sounds::File& f : Sounds::make_all())
        if (!Wav::save(f.samples, Synth::RATE, (dir / f.file).string())) return false;
    return true;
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
    for (const std::string& name : Icons::NAMES())
        if (!PngWrite::save(Icons::make(name), (dir / (name + ".png")).string())) return false;
    return true;
}

bool write_backgrounds(const fs::path& out) {
    const fs::path dir = out / "art" / "bg";
    if (!make_dir(dir)) return false;
    for (const std::string& name : Backgrounds::NAMES())
        if (!PngWrite::save(Backgrounds::make(name), (dir / (name + ".png")).string())) return false;
    return true;
}
}  // namespace

int run_make_assets(const std::vector<std::string>& args) {
    std::string out, only;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--out" || args[i] == "--only") && i + 1 < args.size()) {
            (args[i] == "--out" ? out : only) = args[i + 1];
            ++i;
        } else {
            std::fprintf(stderr, "make-assets: unknown argument %s\n", args[i].c_str());
            return EXIT_BAD_ARGS;
        }
    }
    if (out.empty() || (!only.empty() && only != "sounds" && only != "music" && only != "icons" &&
                          only != "backgrounds")) {
        std::fprintf(stderr, "usage: make-assets --out DIR [--only sounds|music|icons|backgrounds]\n");
        return EXIT_BAD_ARGS;
    }
    const fs::path root(out);
    struct Step {
        const char* name;
        bool (*run)(const fs::path&);
    };
    for (const Step& s : {Step{"sounds", write_sounds}, Step{"music", write_music}, Step{"icons", write_icons},
                          Step{"backgrounds", write_backgrounds}}) {
        if (!only.empty() && only != s.name) continue;
        if (!s.run(root)) {
            std::fprintf(stderr, "make-assets: cannot write the %s into %s\n", s.name, out.c_str());
            return 1;
        }
    }
    return 0;
}
