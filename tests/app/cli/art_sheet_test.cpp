/*
 * Calls run_art_sheet inside the test process and checks its return value together with what it
 * leaves on disk: 0 with a set of PNG sheets, 2 for arguments it refuses, 1 when the output folder
 * cannot be made. The sheets are read back through SDL_image into plain RGBA values, so a test can
 * search them for an exact colour. The tests work under paths from temp_dir, which only builds a
 * name and creates nothing.
 */
#include "cli/art_sheet.hpp"

#include "art/doll.hpp"
#include "art/sprites.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
fs::path temp_dir(const std::string& name) {
    // The process id keeps two test runs at the same time out of each other's folders; the name
    // does the same for tests within one run.
    return fs::temp_directory_path() / ("gw_art_sheet_" + name + "_" + std::to_string(::getpid()));
}

// Every pixel of a PNG file as RGBA, or nothing when SDL_image cannot read it.
std::vector<Rgba8> load_pixels(const fs::path& file, int& w, int& h) {
    std::vector<Rgba8> out;
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return out;
    w = rgba->w;
    h = rgba->h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, not by w * 4, because SDL may pad the end of a row.
            // RGBA32 means the bytes lie in memory as R, G, B, A whatever the endianness, so p[0]
            // is red.
            const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            out.push_back({p[0], p[1], p[2], p[3]});
        }
    SDL_FreeSurface(rgba);
    return out;
}
}  // namespace

TEST(ArtSheet, WritesEverySheetAsAReadablePng) {
    // The test creates neither level of this path, so the run has to make the parent as well as
    // nested.
    const fs::path dir = temp_dir("ok") / "nested";
    ASSERT_EQ(run_art_sheet({"--out", dir.string(), "--scale", "1"}), 0);
    for (const char* name : {"creatures.png", "ids.png", "sinners.png", "tops.png", "bottoms.png", "hats.png",
                             "accs.png", "props.png", "hair.png", "colors.png", "ink.png"}) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        std::vector<Rgba8> px = load_pixels(dir / name, w, h);
        ASSERT_FALSE(px.empty()) << IMG_GetError();
        EXPECT_GE(w, Doll::W);
        EXPECT_GE(h, Doll::H);
    }
    // At scale 1 the creatures appear exactly as drawn: the rat's nose and the magenta placeholder.
    int w = 0, h = 0;
    std::vector<Rgba8> sheet = load_pixels(dir / "creatures.png", w, h);
    auto has = [&](Rgba8 c) { return std::find(sheet.begin(), sheet.end(), c) != sheet.end(); };
    EXPECT_TRUE(has(Color::hex("3a2a2a").to_rgba8()));
    EXPECT_TRUE(has(Rgba8{255, 0, 255, 255})) << "the placeholder is on the sheet";
    fs::remove_all(temp_dir("ok"));
}

TEST(ArtSheet, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> args;
    };
    const fs::path dir = temp_dir("bad");
    // The scale cases sit just outside the accepted 1 to 16 on both sides, and 3x is a good number
    // with junk after it.
    const Case cases[] = {
        {{}},
        {{"--out"}},
        {{"--scale", "4"}},
        {{"--out", dir.string(), "--scale", "0"}},
        {{"--out", dir.string(), "--scale", "17"}},
        {{"--out", dir.string(), "--scale", "3x"}},
        {{"--out", dir.string(), "--colour"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run_art_sheet(c.args), 2) << testing::PrintToString(c.args);
    EXPECT_FALSE(fs::exists(dir)) << "nothing is written after a bad argument";
}

TEST(ArtSheet, FailsCleanlyWhenTheFolderCannotBeMade) {
    // A plain file stands where the parent folder should be, so making sub below it fails even for
    // root, whom permission bits would not stop.
    const fs::path file = temp_dir("file");
    { std::ofstream(file.string()) << "x"; }
    EXPECT_EQ(run_art_sheet({"--out", (file / "sub").string()}), 1);
    fs::remove(file);
}
