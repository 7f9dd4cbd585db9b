#include "assetgen/make_assets.hpp"

#include "art/grain.hpp"
#include "art/png_write.hpp"
#include "assetgen/backgrounds.hpp"
#include "assetgen/icons.hpp"
#include "assetgen/puppets.hpp"
#include "assetgen/sounds.hpp"
#include "assetgen/wav.hpp"
#include "fx/sfx.hpp"
#include "loop/harness.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "ui/ui.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The generator writes into a temporary data folder; each part is made once per process, on the
// first test that needs it, since ctest runs every test in a process of its own.
class MakeAssets : public testing::Test {
protected:
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!root().empty()) fs::remove_all(root(), ec);
    }
    static const fs::path& root() {
        static const fs::path dir = fs::temp_directory_path() / ("gw_assets_" + std::to_string(::getpid()));
        return dir;
    }
    /// Runs the generator for `part` ("sounds", "icons", "backgrounds") unless already done;
    /// its exit status.
    static int make(const std::string& part) {
        static std::map<std::string, int> done;
        auto it = done.find(part);
        if (it != done.end()) return it->second;
        return done[part] = run_make_assets({"--out", root().string(), "--only", part});
    }
};

// Every name the screens look up, as the screens spell them.
const std::vector<std::string>& looked_up_icons() {
    static const std::vector<std::string> names = {
        "map_exit",     "map_fight",  "map_elite",  "map_rest",  "map_event",    "map_shop",  "map_treasure",
        "map_guardian", "sin_wrath",  "sin_lust",   "sin_sloth", "sin_gluttony", "sin_gloom", "sin_pride",
        "sin_envy",     "coin_heads", "coin_tails", "guard",     "evade",        "ego",       "slash",
        "pierce",       "blunt",      "bleed",      "burn",      "rupture",      "sinking",   "poise",
        "haste",        "bind",       "power",      "protection"};
    return names;
}
const std::vector<std::string>& played_sounds() {
    static const std::vector<std::string> names = {
        "hit_slash", "hit_pierce", "hit_blunt", "crit", "clash",  "clash_win", "stagger",
        "panic",     "evade",      "guard",     "heal", "bleed",  "burn",      "ego",
        "die",       "click",      "win",       "lose", "whoosh", "coin",      "fire"};
    return names;
}
const std::vector<std::string> BACKDROPS = {"title",    "map",      "battle",   "battle_1",
                                            "battle_2", "battle_3", "battle_4", "battle_5"};

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};
Decoded decode_png(const fs::path& p) {
    Decoded d;
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s) return d;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return d;
    d.w = c->w;
    d.h = c->h;
    for (int y = 0; y < c->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
        d.rgba.insert(d.rgba.end(), row, row + c->w * 4);
    }
    SDL_FreeSurface(c);
    return d;
}

}  // namespace

TEST_F(MakeAssets, WritesEveryIconAndSoundTheGameLooksUp) {
    ASSERT_EQ(make("sounds"), 0);
    ASSERT_EQ(make("icons"), 0);
    for (const std::string& n : looked_up_icons())
        EXPECT_TRUE(fs::is_regular_file(root() / "art/ui/icons" / (n + ".png"))) << n;
    // A sound is found the way the player finds it: any numbered variant counts.
    RecordingAudio out;
    Sfx sfx(&out, root().string());
    for (const std::string& n : played_sounds()) EXPECT_FALSE(sfx.files(n).empty()) << n;
    // The sounds that repeat often come in several variants.
    for (const char* n : {"hit_slash", "hit_pierce", "hit_blunt", "click", "coin"})
        EXPECT_GE(sfx.files(n).size(), 2u) << n;
}

TEST_F(MakeAssets, EverySoundDecodesShortMonoAndBelowFullScale) {
    ASSERT_EQ(make("sounds"), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root() / "audio/sfx")) {
        ++files;
        const std::string name = entry.path().filename().string();
        auto wav = Wav::load(entry.path().string());
        ASSERT_TRUE(wav) << name;
        EXPECT_EQ(wav->rate, 44100) << name;
        EXPECT_EQ(wav->channels, 1) << name;
        double peak = 0.0;
        for (float s : wav->samples) peak = std::max(peak, double(std::fabs(s)));
        const double peak_db = 20 * std::log10(peak);
        EXPECT_LT(peak_db, 0.0) << name;    // never clips
        EXPECT_GT(peak_db, -15.0) << name;  // and is not near silence
        EXPECT_LT(wav->samples.size(), 44100u * 3) << name;
        // The tail fades to nothing, so that a cut-off voice never clicks.
        EXPECT_LT(std::fabs(wav->samples.back()), 0.01f) << name;
    }
    int expected = 0;
    for (const Sounds::Recipe& r : Sounds::RECIPES()) expected += r.variants;
    EXPECT_EQ(files, expected);
}

TEST_F(MakeAssets, SoundsAreBalancedAndVariantsDiffer) {
    // Loudness is judged on the loudest 50 ms: every sound lands within a few dB of the others.
    double lo = 0, hi = -100;
    for (const Sounds::File& f : Sounds::make_all()) {
        const double r = Synth::window_rms_db(f.samples);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(hi - lo, 6.0);
    for (const char* n : {"hit_slash", "hit_pierce", "hit_blunt", "click", "coin"}) {
        const Buffer a = Sounds::make(n, 0), b = Sounds::make(n, 1);
        EXPECT_NE(a, b) << n;
    }
    EXPECT_TRUE(Sounds::make("no_such_sound").empty());
}

TEST_F(MakeAssets, IconsAreLargeTransparentAndDrawn) {
    ASSERT_EQ(make("icons"), 0);
    for (const std::string& n : looked_up_icons()) {
        const Decoded d = decode_png(root() / "art/ui/icons" / (n + ".png"));
        ASSERT_GE(d.w, 128) << n;
        EXPECT_EQ(d.w, d.h) << n;
        EXPECT_EQ(d.alpha(0, 0), 0) << n;
        EXPECT_EQ(d.alpha(d.w - 1, d.h - 1), 0) << n;
        int opaque = 0;
        for (int y = 0; y < d.h; ++y)
            for (int x = 0; x < d.w; ++x) opaque += d.alpha(x, y) == 255;
        // Enough of a figure to read at 16 pixels, yet not a filled square.
        EXPECT_GT(opaque, d.w * d.h / 6) << n;
        EXPECT_LT(opaque, d.w * d.h * 9 / 10) << n;
    }
}

TEST_F(MakeAssets, WritesEveryBackdropFullSizeOpaqueAndDark) {
    ASSERT_EQ(make("backgrounds"), 0);
    for (const std::string& n : BACKDROPS) {
        ASSERT_TRUE(fs::is_regular_file(root() / "art/bg" / (n + ".png"))) << n;
        const Decoded d = decode_png(root() / "art/bg" / (n + ".png"));
        ASSERT_EQ(d.w, 1920) << n;
        ASSERT_EQ(d.h, 1080) << n;
        double sum = 0;
        size_t count = 0;
        for (int y = 0; y < d.h; y += 7)
            for (int x = 0; x < d.w; x += 7) {
                const uint8_t* p = &d.rgba[(static_cast<size_t>(y) * d.w + x) * 4];
                EXPECT_EQ(p[3], 255);
                sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
                ++count;
            }
        const double mean = sum / double(count);
        EXPECT_GT(mean, 0.03) << n;  // something to see
        EXPECT_LT(mean, 0.3) << n;   // but the interface reads on top
    }
}

TEST_F(MakeAssets, BackdropsAreStoredSmoothAndGetTheirGrainWhenLoaded) {
    ASSERT_EQ(make("backgrounds"), 0);
    std::set<uint32_t> seeds;
    for (const std::string& n : BACKDROPS) {
        SCOPED_TRACE(n);
        const fs::path file = root() / "art/bg" / (n + ".png");
        const std::vector<uint8_t> bytes = read_bytes(file);
        const std::optional<Grain> grain = Grain::find({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(grain.has_value());
        EXPECT_EQ(grain->spread, 893);
        seeds.insert(grain->seed);
        // Painted into the pixels, the grain would make each file about 2.2 MB.
        EXPECT_LT(bytes.size(), size_t{1} << 20);
        // What the game loads is the stored picture with exactly the noted grain on it.
        const Decoded stored = decode_png(file);
        TextureRef loaded = ImageLoader::decode(file.string());
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->pixels().size(), stored.rgba.size());
        size_t off = 0;
        for (int y = 0; y < stored.h; y += 3)
            for (int x = 0; x < stored.w; x += 3) {
                const size_t i = (static_cast<size_t>(y) * stored.w + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    const int want = std::clamp(stored.rgba[i + c] + grain->at(x, y), 0, 255);
                    off += loaded->pixels()[i + c] != want;
                }
                off += loaded->pixels()[i + 3] != 255;
            }
        EXPECT_EQ(off, 0u);
    }
    EXPECT_EQ(seeds.size(), BACKDROPS.size()) << "each backdrop has grain of its own";
}

TEST_F(MakeAssets, SameBuildWritesTheSameBytes) {
    ASSERT_EQ(make("sounds"), 0);
    ASSERT_EQ(make("icons"), 0);
    for (const Sounds::File& f : Sounds::make_all())
        EXPECT_EQ(Wav::encode(f.samples, Synth::RATE), read_bytes(root() / "audio/sfx" / f.file)) << f.file;
    for (const std::string& n : Icons::NAMES())
        EXPECT_EQ(PngWrite::encode(Icons::make(n)), read_bytes(root() / "art/ui/icons" / (n + ".png"))) << n;
    // Backdrops are painted twice at a smaller size: the same pixels both times.
    for (const std::string& n : Backgrounds::NAMES())
        EXPECT_EQ(Backgrounds::make(n, 480, 270), Backgrounds::make(n, 480, 270)) << n;
    ASSERT_EQ(make("puppets"), 0);
    for (const PuppetRig::File& f : Puppets::make_all()) {
        const auto bytes = read_bytes(root() / f.path);
        if (f.is_image)
            EXPECT_EQ(PngWrite::encode(f.image), bytes) << f.path;
        else
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), f.text) << f.path;
    }
}

TEST_F(MakeAssets, RejectsBadArguments) {
    EXPECT_EQ(run_make_assets({}), 2);
    EXPECT_EQ(run_make_assets({"--out"}), 2);
    EXPECT_EQ(run_make_assets({"--out", "x", "--only", "video"}), 2);
    EXPECT_EQ(run_make_assets({"--bogus"}), 2);
    EXPECT_NE(run_make_assets({"--out", "/proc/no/such/place", "--only", "sounds"}), 0);
}

TEST_F(MakeAssets, WithoutTheFolderTheGameFallsBack) {
    ASSERT_EQ(make("sounds"), 0);
    ASSERT_EQ(make("icons"), 0);
    const std::string before = Files::data_dir();
    const fs::path empty = root().string() + "_empty";
    fs::create_directories(empty);
    Harness harness;

    // With the generated folder, the lookups find the icon and the sound.
    Files::set_data_dir(root().string());
    EXPECT_NE(UI::icon("protection"), nullptr);
    {
        RecordingAudio out;
        Sfx sfx(&out, Files::data_dir());
        sfx.play("hit_blunt");
        ASSERT_EQ(out.plays.size(), 1u);
        EXPECT_NE(out.plays[0].path.find("hit_blunt_"), std::string::npos);
    }
    // Without it: no icon (screens draw their own stand-ins) and silence that takes no voice.
    Files::set_data_dir(empty.string());
    EXPECT_EQ(UI::icon("poise"), nullptr);
    {
        RecordingAudio out;
        Sfx sfx(&out, Files::data_dir());
        sfx.play("hit_blunt");
        sfx.play("guard");
        EXPECT_TRUE(out.plays.empty());
        EXPECT_EQ(sfx.next_voice(), 0);
    }
    Files::set_data_dir(before);
    fs::remove_all(empty);
}

TEST_F(MakeAssets, DesktopIconAtEveryThemeSizeOnlyWhenAskedFor) {
    ASSERT_EQ(make("app-icon"), 0);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string px = std::to_string(size) + "x" + std::to_string(size);
        const fs::path file = root() / "icons/hicolor" / px / "apps/gloamwright.png";
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(PngWrite::encode(Icons::make_app(size)), read_bytes(file));
        const Decoded d = decode_png(file);
        ASSERT_EQ(d.w, size);
        ASSERT_EQ(d.h, size);
        // A round badge: clear corners, a solid middle.
        EXPECT_EQ(d.alpha(0, 0), 0);
        EXPECT_EQ(d.alpha(size - 1, size - 1), 0);
        EXPECT_EQ(d.alpha(size / 2, size / 2), 255);
        int opaque = 0;
        for (int y = 0; y < d.h; ++y)
            for (int x = 0; x < d.w; ++x) opaque += d.alpha(x, y) == 255;
        EXPECT_GT(opaque, size * size * 6 / 10);  // a disc covers pi/4 of its square
        EXPECT_LT(opaque, size * size * 85 / 100);
    }
    // Not part of the data folder: the build's own folder holds no theme icons.
    EXPECT_FALSE(fs::exists(fs::path(GW_EXECUTABLE).parent_path() / "assets" / "icons"));
    EXPECT_EQ(run_make_assets({"--out", root().string(), "--only", "desktop"}), 2);
}
