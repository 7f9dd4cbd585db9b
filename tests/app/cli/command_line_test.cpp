/*
 * Checks option parsing, the help and manual texts, and the screenshots the game writes. Parsing
 * and text tests call the functions directly in this process, while the screenshot tests start the
 * built executable through the shell and read back the PNG it leaves. The usage text serves as the
 * master list: help_entries pulls the option and command names out of it, and the manual page, the
 * parser and the command dispatch are held against those names.
 */
#include "cli/command_line.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(CommandLine, ParsesOptions) {
    Options o;
    std::string err;
    // The last word is a plain argument with no option before it, and parsing accepts it as well.
    ASSERT_TRUE(parse_options(
        {"--user-dir", "/tmp/x", "--screenshot", "a.png", "--after", "0.5", "res://tests/profile"}, o, err));
    EXPECT_EQ(o.user_dir, "/tmp/x");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(o.after, 0.5);
}

TEST(CommandLine, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> args;
    };
    // The lone --after 1 has a good number and is refused because no --screenshot goes with it.
    // Each case needs at least one word, since the failure message reads args[0].
    for (const Case& c : {Case{{"--bogus"}}, Case{{"--user-dir"}}, Case{{"--screenshot", "a.png", "--after", "x"}},
                          Case{{"--screenshot", "a.png", "--after", "-1"}}, Case{{"--after", "1"}}}) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse_options(c.args, o, err)) << c.args[0];
        EXPECT_FALSE(err.empty());
    }
    EXPECT_EQ(run_command_line({"--no-such-option"}), EXIT_USAGE);
}

TEST(CommandLine, ScreenshotWritesAWholeFrameOfTheAskedSize) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gw_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Shot {
        const char* size;
        int w, h;
    };
    // An empty size leaves --size out of the command, which pins the default frame at 1920 by
    // 1080.
    for (const Shot& shot : {Shot{"", 1920, 1080}, Shot{" --size 1280x720", 1280, 720}}) {
        SCOPED_TRACE(shot.w);
        fs::path png = dir / "out.png";
        std::string cmd = std::string(GW_EXECUTABLE) + " --user-dir " + dir.string() + " --screenshot " + png.string() +
                          " --after 1.5" + shot.size + " > /dev/null 2>&1";
        // std::system returns a raw wait status, which is 0 only when the command exited normally
        // with status 0.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        SDL_Surface* img = IMG_Load(png.string().c_str());
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->w, shot.w);
        EXPECT_EQ(img->h, shot.h);
        // One known pixel layout lets the checks below use fixed shifts: alpha at 24, red at 16,
        // green at 8, blue at 0.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(argb, nullptr);
        // A corner shows the dark backdrop every screen stands on, fully opaque; the middle of the
        // frame is drawn too (the design space fills the smaller frame, not its corner).
        const uint32_t* px = static_cast<uint32_t*>(argb->pixels);
        const uint32_t corner = px[0];
        EXPECT_EQ(corner >> 24, 0xffu);
        for (int shift : {16, 8, 0}) EXPECT_LT((corner >> shift) & 0xff, 0x40u);
        uint64_t lit = 0;
        // A band 80 rows high over the full width: at 1280x720 these are rows 320 to 399.
        for (int y = shot.h / 2 - 40; y < shot.h / 2 + 40; ++y)
            for (int x = 0; x < shot.w; ++x) {
                // pitch counts bytes while px steps in 32-bit pixels, hence the division by 4.
                const uint32_t c = px[y * argb->pitch / 4 + x];
                // One bright channel is enough for a pixel to count, so coloured text or art
                // passes as well as white.
                lit += ((c >> 16) & 0xff) > 0xa0 || ((c >> 8) & 0xff) > 0xa0 || (c & 0xff) > 0xa0;
            }
        EXPECT_GT(lit, 0u);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(img);
    }
    fs::remove_all(dir);
}

namespace {

// The first word of every option and command line of the usage text.
std::vector<std::string> help_entries(const std::string& section) {
    std::vector<std::string> out;
    const std::string text = usage_text();
    size_t at = text.find(section + ":\n");
    // A missing section gives an empty list, which the size checks in the manual page test turn
    // into a failure.
    if (at == std::string::npos) return out;
    // Steps over the heading and its colon and newline, the extra 2, to the start of the first
    // entry.
    size_t line = at + section.size() + 2;
    // A section ends at the first empty line or at the end of the text.
    while (line < text.size() && text[line] != '\n') {
        size_t end = text.find('\n', line);
        const std::string l = text.substr(line, end - line);
        // An entry is indented by exactly two spaces; deeper lines continue the one above and are
        // skipped. In "  --after S" the next space is at 9, so 9 - 2 = 7 characters are taken,
        // giving --after.
        if (l.rfind("  ", 0) == 0 && l.size() > 2 && l[2] != ' ') out.push_back(l.substr(2, l.find(' ', 2) - 2));
        line = end + 1;
    }
    return out;
}

// Gives a word the bold form the manual page uses: --out becomes \fB\-\-out\fR. The dashes are
// escaped because roff may set a bare one as a hyphen.
std::string roff(std::string word) {
    std::string out;
    for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return "\\fB" + out + "\\fR";
}

}  // namespace

TEST(CommandLine, ManualPageListsWhatTheHelpLists) {
    const std::vector<std::string> options = help_entries("Options");
    const std::vector<std::string> commands = help_entries("Commands");
    // Without these lower bounds an empty list would let the loops below pass with nothing
    // checked.
    ASSERT_GE(options.size(), 9u);
    ASSERT_GE(commands.size(), 5u);
    const std::string page = manual_page();
    // rfind with position 0 can match only at the very start, so the title line has to open the
    // page.
    EXPECT_EQ(page.rfind(".TH GLOAMWRIGHT 6 \"\" \"gloamwright " GW_VERSION "\"", 0), 0u);
    for (const auto* list : {&options, &commands})
        for (const std::string& e : *list) EXPECT_NE(page.find(".TP\n" + roff(e)), std::string::npos) << e;
    // Every option the help names is one the parser takes.
    for (const std::string& o : options) {
        if (o.rfind("--", 0) != 0) continue;
        std::vector<std::string> args = {o};
        // An option that takes a value, or goes only with another option, gets what it needs here.
        // A new one of that kind in the help needs a line of its own, or the bare word is refused
        // and the test fails.
        if (o == "--user-dir" || o == "--screenshot") args.push_back("x");
        if (o == "--screen") args.push_back("kit");
        if (o == "--after") args = {"--screenshot", "x", "--after", "1"};
        if (o == "--size") args = {"--screenshot", "x", "--size", "1280x720"};
        if (o == "--floor") args = {"--battle", "--floor", "3"};
        if (o == "--room") args = {"--battle", "--room", "elite"};
        if (o == "--builder") args = {"--battle", "--builder", "koi"};
        Options parsed;
        std::string err;
        EXPECT_TRUE(parse_options(args, parsed, err)) << o << ": " << err;
    }
    // And every command the help names runs (its usage for a bad argument: status 2, not unknown).
    for (const std::string& c : commands) EXPECT_EQ(run_command_line({c, "--no-such-argument"}), EXIT_USAGE) << c;
}

TEST(CommandLine, ManPageCommandWritesThePage) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("gw_man_" + std::to_string(::getpid()) + ".6");
    ASSERT_EQ(run_command_line({"man-page", "--out", file.string()}), 0);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, manual_page());
    fs::remove(file);
    EXPECT_EQ(run_command_line({"man-page", "--out"}), EXIT_USAGE);
    // /proc takes no new folders, so this write fails for root too.
    EXPECT_NE(run_command_line({"man-page", "--out", "/proc/no/such/place.6"}), 0);
}

TEST(CommandLine, HeadlessScreenshotsAreReproducible) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gw_cli_again_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string shots[2];
    // Both runs share one user folder, so the second starts from whatever the first left there and
    // must still draw the same frame.
    for (int i = 0; i < 2; ++i) {
        const fs::path png = dir / ("shot" + std::to_string(i) + ".png");
        std::string cmd = std::string(GW_EXECUTABLE) + " --user-dir " + dir.string() + " --screenshot " + png.string() +
                          " --after 2 > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(png, std::ios::binary);
        // Whole files are compared, so the PNG encoding has to repeat exactly, not just the
        // pixels.
        shots[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Two unreadable files would compare as equal empty strings.
    EXPECT_FALSE(shots[0].empty());
    // EXPECT_TRUE on the comparison keeps the raw PNG bytes out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(shots[0] == shots[1]) << "two screenshots of the same moment differ";
    fs::remove_all(dir);
}
