#include "assetgen/make_assets.hpp"

#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/sounds.hpp"
#include "assetgen/wav.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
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

// The desktop icon in the layout of the system's icon theme, ready to be installed under share/.
bool write_app_icon(const fs::path& out) {
    for (int size : Icons::APP_SIZES()) {
        const std::string px = std::to_string(size);
        const fs::path dir = out / "icons" / "hicolor" / (px + "x" + px) / "apps";
        if (!make_dir(dir) || !PngWrite::save(Icons::make_app(size), (dir / "gloamwright.png").string())) return false;
    }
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
    static const char* USAGE = "usage: make-assets --out DIR [--only sounds|icons|backgrounds|app-icon]\n";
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
