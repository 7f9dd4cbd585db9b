// Two whole games in one process, each with its own context: what one screen does reaches only its
// own game, sound, music and stage.

#include "fx/fx.hpp"
#include "loop/music_player.hpp"
#include "run/game.hpp"
#include "screens/draw.hpp"
#include "start/program.hpp"
#include "support/screen_harness.hpp"
#include "tree/widgets.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// One program started headless on a folder of its own, with its own stage.
struct Instance {
    std::string dir;
    std::unique_ptr<ScreenHarness> harness;
    std::unique_ptr<Program> program;

    explicit Instance(uint64_t seed) {
        char tmpl[] = "/tmp/gw_context_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir = made ? made : "";
        harness = std::make_unique<ScreenHarness>();
        Options opts;
        opts.user_dir = dir;
        program = std::make_unique<Program>(opts, true, seed);
        program->attach(harness->stage());
        harness->use(program->app());
    }
    ~Instance() {
        harness.reset();
        program.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    ScreenHarness& h() { return *harness; }
    Game& game() { return program->game(); }
    App& app() { return program->app(); }
    std::string tokens_shown() { return h().find("TokensChip")->find_as<Label>("Value")->text(); }
};

}  // namespace

TEST(Contexts, TwoGamesInOneProcessShareNoState) {
    Instance a(11), b(22);
    ASSERT_FALSE(a.dir.empty());
    ASSERT_FALSE(b.dir.empty());
    ASSERT_TRUE(a.h().can_draw() && b.h().can_draw());
    EXPECT_NE(&a.app().game(), &b.app().game());
    EXPECT_NE(&a.app().sfx(), &b.app().sfx());
    EXPECT_NE(&a.app().fx(), &b.app().fx());
    EXPECT_NE(&a.app().rng(), &b.app().rng());

    // Each screen reads its own game.
    a.game().tokens = 5;
    b.game().tokens = 700;
    a.h().open(DrawScreen::SCREEN);
    b.h().open(DrawScreen::SCREEN);
    a.h().run_for(0.5);
    b.h().run_for(0.5);
    EXPECT_EQ(app_of(a.h().stage().screen()), &a.app());
    EXPECT_EQ(app_of(b.h().stage().screen()), &b.app());
    EXPECT_EQ(a.tokens_shown(), "5");
    EXPECT_EQ(b.tokens_shown(), "700");

    // A draw in one spends only that game's tokens and plays only that context's sounds.
    KitSounds heard_a(a.app()), heard_b(b.app());
    ASSERT_TRUE(b.h().press("Draw1"));
    b.h().run_for(0.5);
    EXPECT_LT(b.game().tokens, 700);
    EXPECT_EQ(a.game().tokens, 5);
    EXPECT_FALSE(heard_b.calls.empty());
    EXPECT_TRUE(heard_a.calls.empty());
    EXPECT_EQ(a.tokens_shown(), "5");

    // A screen change in one moves only its own stage, and only its own music follows.
    a.h().open(ScreenId::Map);
    a.h().run_for(0.5);
    EXPECT_NE(dynamic_cast<DrawScreen*>(b.h().stage().screen()), nullptr);
    EXPECT_EQ(a.program->music().track(), "tower_map");
    EXPECT_EQ(b.program->music().track(), "draw");

    // Leaving through the kit's own change goes to the stage of the screen that asked.
    UI::go(b.h().stage().screen(), ScreenId::MainMenu);
    b.h().run_for(0.6);
    EXPECT_EQ(b.h().stage().screen()->name(), "MainMenu");
    EXPECT_EQ(a.h().stage().screen()->name(), "MapScreen");
}
