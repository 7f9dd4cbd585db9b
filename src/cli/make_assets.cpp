/*
 * Runs the make-assets command: it parses the arguments, then runs up to three steps that write
 * sounds, icons and backgrounds below the folder given with --out. Each step makes its own
 * subfolder first, saves its items one by one and stops at the first failure, leaving a message in
 * the error string it was handed. Files written before a failure stay in place, since nothing here
 * removes them.
 */
#include "cli/make_assets.hpp"

#include "art/png_write.hpp"
#include "cli/arg_parser.hpp"
#include "cli/assets/backgrounds.hpp"
#include "cli/assets/icons.hpp"
#include "cli/assets/sounds.hpp"
#include "cli/assets/wav.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* MAKE_ASSETS = "make-assets";

bool make_dir(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Success is judged by whether the folder is there now, because create_directories also
    // returns false when it already existed.
    if (fs::is_directory(dir, ec)) return true;
    error = "cannot make the folder " + dir.string() + (ec ? ": " + ec.message() : "");
    return false;
}

bool write_sounds(const fs::path& out, std::string& error) {
    const fs::path dir = out / "audio" / "sfx";
    if (!make_dir(dir, error)) return false;
    for (const Sounds::File& f : Sounds::make_all())
        if (!Wav::save(f.samples, Synth::RATE, (dir / f.file).string(), &error)) return false;
    return true;
}

bool write_icons(const fs::path& out, std::string& error) {
    const fs::path dir = out / "art" / "ui" / "icons";
    if (!make_dir(dir, error)) return false;
    for (const std::string& name : Icons::NAMES())
        if (!PngWrite::save(Icons::make(name), (dir / (name + ".png")).string(), &error)) return false;
    return true;
}

bool write_backgrounds(const fs::path& out, std::string& error) {
    const fs::path dir = out / "art" / "bg";
    if (!make_dir(dir, error)) return false;
    for (const std::string& name : Backgrounds::NAMES())
        if (!PngWrite::save(Backgrounds::make(name), (dir / (name + ".png")).string(), &error)) return false;
    return true;
}
}  // namespace

int run_make_assets(const std::vector<std::string>& args) {
    ArgParser a(MAKE_ASSETS,
                "Usage: make-assets --out DIR [--only sounds|icons|backgrounds]\n"
                "  Writes the game's own sound effects, icons and backgrounds into the data folder DIR.\n",
                {
                    ArgSpec::value("--out", ArgKind::path, "DIR", "the data folder to write into (needed)"),
                    ArgSpec::one_of("--only", "PART", "only sounds, icons or backgrounds",
                                    {"sounds", "icons", "backgrounds"}),
                });
    if (!a.parse(args)) return a.usage_error(a.error());
    // Help is answered before --out is demanded, so asking for it works without a folder.
    if (a.help()) return a.print_help();
    if (!a.has("--out")) return a.usage_error("--out is needed");
    const std::string out = a.text("--out"), only = a.text("--only");
    const fs::path root(out);
    struct Step {
        const char* name;
        bool (*run)(const fs::path&, std::string&);
    };
    for (const Step& s :
         {Step{"sounds", write_sounds}, Step{"icons", write_icons}, Step{"backgrounds", write_backgrounds}}) {
        // Without --only the string is empty and all steps run, in the order listed. Since only is
        // a std::string, the comparison is by text, not by pointer.
        if (!only.empty() && only != s.name) continue;
        std::string error;
        if (!s.run(root, error)) {
            std::fprintf(stderr, "%s: cannot write the %s into %s: %s\n", MAKE_ASSETS, s.name, out.c_str(),
                         error.c_str());
            // The first failing step ends the run; later ones are not tried.
            return 1;
        }
    }
    return 0;
}
