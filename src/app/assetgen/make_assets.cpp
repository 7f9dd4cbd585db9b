#include "assetgen/make_assets.hpp"

#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/puppets.hpp"
#include "assetgen/sounds.hpp"
#include "assetgen/wav.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr int EXIT_BAD_ARGS = 2;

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
bool write_puppets(const fs::path& out) {
    for (const PuppetRig::File& f : Puppets::make_all()) {
        const fs::path p = out / f.path;
        if (!make_dir(p.parent_path())) return false;
        if (f.is_image) {
            if (!PngWrite::save(f.image, p.string())) return false;
            continue;
        }
        std::ofstream file(p, std::ios::binary | std::ios::trunc);
        file << f.text;
        if (!file) return false;
    }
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
    if (out.empty() || (!only.empty() && only != "sounds" && only != "icons" && only != "backgrounds" && only != "puppets")) {
        std::fprintf(stderr, "usage: make-assets --out DIR [--only sounds|icons|backgrounds|puppets]\n");
        return EXIT_BAD_ARGS;
    }
    const fs::path root(out);
    struct Step {
        const char* name;
        bool (*run)(const fs::path&);
    };
    for (const Step& s : {Step{"sounds", write_sounds}, Step{"icons", write_icons},
                          Step{"backgrounds", write_backgrounds}, Step{"puppets", write_puppets}}) {
        if (!only.empty() && only != s.name) continue;
        if (!s.run(root)) {
            std::fprintf(stderr, "make-assets: cannot write the %s into %s\n", s.name, out.c_str());
            return 1;
        }
    }
    return 0;
}
