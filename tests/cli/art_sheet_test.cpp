/*
 * Calls run_art_sheet directly and checks its return code against what is left on disk: 0 with
 * readable PNGs, 2 for bad arguments, 1 when the folder cannot be made. The sheets are loaded
 * again through SDL_image, so the encoded files themselves are tested. Each test works under its
 * own path in the system's temporary folder.
 */
#include "cli/art_sheet.hpp"

#include "art/doll.hpp"
#include "art/sprites.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path temp_dir(const std::string& name) {
    // The process id keeps test runs going on at the same time apart, and the name separates the
    // tests within one run.
    return fs::temp_directory_path() / ("gw_art_sheet_" + name + "_" + std::to_string(::getpid()));
}

// Reads a pixel of a surface loaded from a PNG, as RGBA.
Rgba8 pixel(SDL_Surface* s, int x, int y) {
    // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, so p[0]..p[3] can be
    // read in that order. Rows are stepped by pitch because it may exceed width * 4.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Rgba8 out{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return out;
}
}  // namespace

TEST(ArtSheet, WritesEverySheetAsAReadablePng) {
    // Neither the folder nor its parent is expected to exist, so the command has to create both
    // levels.
    const fs::path dir = temp_dir("ok") / "nested";
    ASSERT_EQ(run_art_sheet({"--out", dir.string(), "--scale", "1"}), 0);
    for (const char* name : {"creatures.png", "ids.png", "sinners.png", "tops.png", "bottoms.png", "hats.png",
                             "accs.png", "props.png", "hair.png", "colors.png"}) {
        SCOPED_TRACE(name);
        SDL_Surface* s = IMG_Load((dir / name).string().c_str());
        // Must stop here on failure, as the size checks read through the pointer.
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_GE(s->w, Doll::W);
        EXPECT_GE(s->h, Doll::H);
        SDL_FreeSurface(s);
    }
    // At scale 1 the first creature cell holds the rat exactly as drawn, standing on the cell's
    // bottom edge: find its nose.
    SDL_Surface* sheet = IMG_Load((dir / "creatures.png").string().c_str());
    ASSERT_NE(sheet, nullptr);
    bool nose = false;
    for (int y = 0; y < sheet->h && !nose; ++y)
        for (int x = 0; x < sheet->w && !nose; ++x) nose = pixel(sheet, x, y) == Color::hex("3a2a2a").to_rgba8();
    EXPECT_TRUE(nose);
    bool magenta = false;
    for (int y = 0; y < sheet->h && !magenta; ++y)
        for (int x = 0; x < sheet->w && !magenta; ++x) magenta = pixel(sheet, x, y) == Rgba8{255, 0, 255, 255};
    EXPECT_TRUE(magenta) << "the placeholder is on the sheet";
    SDL_FreeSurface(sheet);
    fs::remove_all(temp_dir("ok"));
}

TEST(ArtSheet, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> args;
    };
    const fs::path dir = temp_dir("bad");
    // Scales 0 and 17 are refused as out of range, and "3x" must not be taken as 3 with the rest
    // ignored.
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
    // A plain file stands where the parent folder would be, so "sub" cannot be created. Leaving
    // out --scale is accepted, hence the result 1 and not 2.
    const fs::path file = temp_dir("file");
    { std::ofstream(file.string()) << "x"; }
    EXPECT_EQ(run_art_sheet({"--out", (file / "sub").string()}), 1);
    fs::remove(file);
}
