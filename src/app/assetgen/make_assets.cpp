/*
 * Writes the game's generated assets into a data folder, as a command with its own arguments. The
 * entry point walks a table of steps in order and stops at the first that fails. A step first
 * makes its folders on the calling thread, then spreads its files over several threads that take
 * the next index from a shared counter. Failures come back as a bool with a reason string, which
 * the entry point prints before it returns 1.
 */
#include "assetgen/make_assets.hpp"

#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/ogg_writer.hpp"
#include "assetgen/puppets.hpp"
#include "assetgen/sounds.hpp"
#include "assetgen/soundtrack.hpp"
#include "assetgen/wav.hpp"
#include "cli/arg_parser.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
const char* MAKE_ASSETS = "make-assets";
// Vorbis quality of the music (about 80 kbit/s for these pieces): the whole soundtrack stays
// within a few megabytes and the bells keep their shimmer.
constexpr float MUSIC_QUALITY = 0.2f;

// Success is judged by whether the folder is there afterwards, so one left by an earlier run
// counts as made. Missing parent folders are created too.
bool make_dir(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir, ec)) return true;
    error = "cannot make the folder " + dir.string() + (ec ? ": " + ec.message() : "");
    return false;
}

// Runs job(i, reason) for every i below n on all cores; true when every job succeeded, else
// `error` is the reason of the first that failed. The jobs share nothing but their tables, which
// are built before the threads start.
bool in_parallel(size_t n, const std::function<bool(size_t, std::string*)>& job, std::string& error) {
    // The counter hands an index to exactly one thread, and that thread alone writes reasons[i],
    // so the strings need no lock. They are read only after the joins.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // Kept apart from `ok`: a job that fails without giving a reason still makes the result false,
    // but then `error` stays as the caller left it.
    std::vector<std::string> reasons(n);
    auto work = [&] {
        // A failure doesn't stop the loop; the remaining jobs still run and their files are still
        // written.
        for (size_t i = next++; i < n; i = next++)
            if (!job(i, &reasons[i])) ok = false;
    };
    // hardware_concurrency() may return 0, hence the floor of 1. With 8 cores and 3 jobs this
    // gives 3 threads; with no jobs it gives 0, and the caller's own work() ends at once with
    // success.
    const size_t threads = std::min<size_t>(n, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread is one of the workers: 3 threads means 2 in the
    // pool plus work() below.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // Scans by index, not by time: if job 5 fails before job 2, the reason of job 2 is the one
    // reported.
    for (const std::string& r : reasons)
        if (!r.empty()) {
            error = r;
            break;
        }
    return ok;
}

bool write_sounds(const fs::path& out, std::string& error) {
    const fs::path dir = out / "audio" / "sfx";
    if (!make_dir(dir, error)) return false;
    struct Job {
        std::string name, file;
        int variant;
    };
    std::vector<Job> jobs;
    for (const Sounds::Recipe& r : Sounds::RECIPES()) {
        // A recipe with one variant keeps its plain name. With 3 variants, a recipe "x" gives
        // x_1.wav to x_3.wav, made from variants 0 to 2: file numbers start at 1, variant numbers
        // at 0.
        if (r.variants <= 1) {
            jobs.push_back({r.name, r.name + ".wav", 0});
            continue;
        }
        for (int v = 0; v < r.variants; ++v) jobs.push_back({r.name, r.name + "_" + std::to_string(v + 1) + ".wav", v});
    }
    return in_parallel(
        jobs.size(),
        [&](size_t i, std::string* reason) {
            return Wav::save(Sounds::make(jobs[i].name, jobs[i].variant), Synth::RATE, (dir / jobs[i].file).string(),
                             reason);
        },
        error);
}

// Follows the same counter and reason scheme as in_parallel, but with its own cap on threads. A
// worker holds one composed tape at a time, so no more than four are in memory together.
bool write_music(const fs::path& out, std::string& error) {
    const fs::path dir = out / "audio" / "music";
    if (!make_dir(dir, error)) return false;
    const std::vector<Soundtrack::Piece>& pieces = Soundtrack::PIECES();
    // Each piece is composed and encoded on its own: a few at once keep the build short.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::string> reasons(pieces.size());
    auto work = [&] {
        for (size_t i = next++; i < pieces.size(); i = next++) {
            const Soundtrack::Piece& p = pieces[i];
            const Tape t = Soundtrack::make(p.name);
            // The serial depends only on the piece's place in the table, not on which thread takes
            // it: index 2 gives 0x6d750002. Reordering the table therefore changes the serials.
            const uint32_t serial = 0x6d750000u + static_cast<uint32_t>(i);
            if (!OggWriter::save(t.left, t.right, Synth::RATE, MUSIC_QUALITY, serial,
                                 (dir / (p.name + ".ogg")).string(), &reasons[i]))
                ok = false;
        }
    };
    // An unknown core count of 0 becomes 1, and 16 becomes 4. The calling thread only waits here,
    // so all n workers are started; one that finds no piece left simply ends.
    const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < n; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    for (const std::string& r : reasons)
        if (!r.empty()) {
            error = r;
            break;
        }
    return ok;
}

bool write_icons(const fs::path& out, std::string& error) {
    const fs::path dir = out / "art" / "ui" / "icons";
    if (!make_dir(dir, error)) return false;
    const std::vector<std::string>& names = Icons::NAMES();
    return in_parallel(
        names.size(),
        [&](size_t i, std::string* reason) {
            // No size is passed, so these icons come out at Icons::SIZE, 256 pixels square. The
            // name is both the lookup key and the file name, so renaming an icon renames its file.
            return PngWrite::save(Icons::make(names[i]), (dir / (names[i] + ".png")).string(), PngWrite::Effort::SMALL,
                                  reason);
        },
        error);
}

// The desktop icon in the layout of the system's icon theme, ready to be installed under share/.
bool write_app_icon(const fs::path& out, std::string& error) {
    const std::vector<int>& sizes = Icons::APP_SIZES();
    // All folders are made before any thread starts. A size of 48 goes to
    // icons/hicolor/48x48/apps/gloamwright.png; the path is built again in the job below, and the
    // two must stay alike.
    for (int size : sizes) {
        const std::string px = std::to_string(size);
        if (!make_dir(out / "icons" / "hicolor" / (px + "x" + px) / "apps", error)) return false;
    }
    return in_parallel(
        sizes.size(),
        [&](size_t i, std::string* reason) {
            const std::string px = std::to_string(sizes[i]);
            const fs::path dir = out / "icons" / "hicolor" / (px + "x" + px) / "apps";
            return PngWrite::save(Icons::make_app(sizes[i]), (dir / "gloamwright.png").string(),
                                  PngWrite::Effort::SMALL, reason);
        },
        error);
}

bool write_backgrounds(const fs::path& out, std::string& error) {
    const fs::path dir = out / "art" / "bg";
    if (!make_dir(dir, error)) return false;
    const std::vector<std::string>& names = Backgrounds::NAMES();
    return in_parallel(
        names.size(),
        [&](size_t i, std::string* reason) {
            // The grain travels as a note beside the smooth picture: painted into the pixels it
            // would make the file several times larger.
            const Backgrounds::Painting p = Backgrounds::paint(names[i]);
            return PngWrite::save(p.picture, (dir / (names[i] + ".png")).string(), PngWrite::Effort::SMALL, reason,
                                  {{Grain::CHUNK, p.grain.chunk_body()}});
        },
        error);
}
bool write_puppets(const fs::path& out, std::string& error) {
    // All puppet files are built in memory on the calling thread first; only the saving runs in
    // parallel. Their paths are relative to `out` and may lie in different folders, so the parent
    // of each is made.
    const std::vector<PuppetRig::File> files = Puppets::make_all();
    for (const PuppetRig::File& f : files)
        if (!make_dir((out / f.path).parent_path(), error)) return false;
    return in_parallel(
        files.size(),
        [&](size_t i, std::string* reason) {
            const PuppetRig::File& f = files[i];
            const fs::path p = out / f.path;
            if (f.is_image) return PngWrite::save(f.image, p.string(), PngWrite::Effort::SMALL, reason);
            // Binary mode writes the text byte for byte, without newline translation, so the file
            // is the same on every platform.
            std::ofstream file(p, std::ios::binary | std::ios::trunc);
            file << f.text;
            // Closing flushes the buffer, so the test must come after it. A failed open, write or
            // flush leaves the stream in a failed state, and this one check catches all three.
            file.close();
            if (!file) *reason = "cannot write " + p.string();
            return static_cast<bool>(file);
        },
        error);
}
}  // namespace

int run_make_assets(const std::vector<std::string>& args) {
    ArgParser a(
        MAKE_ASSETS,
        "Usage: make-assets --out DIR [--only sounds|music|icons|backgrounds|puppets|app-icon]\n"
        "  Writes the game's own sound effects, music, icons, backgrounds and puppets into the data folder DIR.\n",
        {
            ArgSpec::value("--out", ArgKind::path, "DIR", "the data folder to write into (needed)"),
            ArgSpec::one_of("--only", "PART",
                            "only sounds, music, icons, backgrounds, puppets or app-icon (the desktop icon, never "
                            "written otherwise)",
                            {"sounds", "music", "icons", "backgrounds", "puppets", "app-icon"}),
        });
    if (!a.parse(args)) return a.usage_error(a.error());
    if (a.help()) return a.print_help();
    if (!a.has("--out")) return a.usage_error("--out is needed");
    const std::string out = a.text("--out"), only = a.text("--only");
    const fs::path root(out);
    struct Step {
        const char* name;
        bool (*run)(const fs::path&, std::string&);
        bool in_data_folder;  ///< written when no group is named
    };
    // The names must match the choices of --only above: a choice without a step here would be
    // accepted, write nothing and return 0.
    for (const Step& s : {Step{"sounds", write_sounds, true}, Step{"music", write_music, true},
                          Step{"icons", write_icons, true}, Step{"backgrounds", write_backgrounds, true},
                          Step{"puppets", write_puppets, true}, Step{"app-icon", write_app_icon, false}}) {
        // Without --only, the flag decides and app-icon is skipped. With --only, the flag is
        // ignored and just the step of that name runs, so "app-icon" is written although its flag
        // is false.
        if (only.empty() ? !s.in_data_folder : only != s.name) continue;
        std::string error;
        if (!s.run(root, error)) {
            std::fprintf(stderr, "%s: cannot write the %s into %s: %s\n", MAKE_ASSETS, s.name, out.c_str(),
                         error.c_str());
            // Later steps are not run, and files already written stay in place.
            return 1;
        }
    }
    return 0;
}
