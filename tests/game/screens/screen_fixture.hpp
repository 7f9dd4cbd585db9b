#pragma once
// A whole program started headless for screen tests: a temporary user folder (never the player's), a
// fixed seed, silent sound, and a harness stage the screens open on.

#include "fx/fx.hpp"
#include "run/game.hpp"
#include "start/program.hpp"
#include "support/screen_harness.hpp"
#include "tree/screen_stage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gw_screen_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        user_dir_ = made;
        harness_ = std::make_unique<ScreenHarness>(1.0 / 60.0, frame_width(), frame_height());
        ASSERT_TRUE(harness_->can_draw());
        Options opts;
        opts.user_dir = user_dir_;
        program_ = std::make_unique<Program>(opts, true, seed());
        program_->attach(harness_->stage());
        harness_->use(program_->app());
    }

    void TearDown() override {
        // The stage and its screens go first: they may still read the game state while they close.
        harness_.reset();
        program_.reset();
        std::error_code ec;
        std::filesystem::remove_all(user_dir_, ec);
    }

    /// The seed of the game's generator; override for a different replay.
    virtual uint64_t seed() const { return 1234; }
    /// The size of the drawn frame, as a window of that size shows the design space.
    virtual int frame_width() const { return DESIGN_W; }
    virtual int frame_height() const { return DESIGN_H; }

    ScreenHarness& h() { return *harness_; }
    Game& game() { return program_->game(); }
    App& app() { return program_->app(); }
    Program& program() { return *program_; }
    const std::string& user_dir() const { return user_dir_; }

private:
    std::string user_dir_;
    std::unique_ptr<ScreenHarness> harness_;
    std::unique_ptr<Program> program_;
};
