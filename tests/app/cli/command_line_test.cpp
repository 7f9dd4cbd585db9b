#include "cli/command_line.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(CommandLine, ParsesOptions) {
    Options o;
    std::string err;
    ASSERT_TRUE(parse_options({"--user-dir", "/tmp/x", "--screenshot", "a.png", "--after", "0.5",
                               "res://tests/profile"},
                              o, err));
    EXPECT_EQ(o.user_dir, "/tmp/x");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(o.after, 0.5);
}

TEST(CommandLine, RejectsBadArguments) {
    struct Case { std::vector<std::string> args; };
    for (const Case& c : {Case{{"--bogus"}}, Case{{"--user-dir"}}, Case{{"--screenshot", "a.png", "--after", "x"}},
                          Case{{"--screenshot", "a.png", "--after", "-1"}}, Case{{"--after", "1"}}}) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse_options(c.args, o, err)) << c.args[0];
        EXPECT_FALSE(err.empty());
    }
    EXPECT_EQ(run_command_line({"--no-such-option"}), EXIT_USAGE);
}

TEST(CommandLine, ScreenshotWritesAFullDesignFrame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gw_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / "out.png";
    std::string cmd = std::string(GW_EXECUTABLE) + " --user-dir " + dir.string() + " --screenshot " +
                      png.string() + " --after 0.1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* img = IMG_Load(png.string().c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 1920);
    EXPECT_EQ(img->h, 1080);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    // A corner shows the dark backdrop every screen stands on, fully opaque.
    const uint32_t corner = static_cast<uint32_t*>(argb->pixels)[0];
    EXPECT_EQ(corner >> 24, 0xffu);
    for (int shift : {16, 8, 0}) EXPECT_LT((corner >> shift) & 0xff, 0x40u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(img);
    fs::remove_all(dir);
}
