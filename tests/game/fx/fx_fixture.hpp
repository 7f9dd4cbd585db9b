/*
 * Drives an Fx object by hand. The constructor points its sound, time-scale and screen hooks at
 * the rig's members, step() plays the part of the frame loop, and the counting helpers read what
 * is left on the layer. TempDataDir supplies a folder whose path can be handed to the rig.
 */
#pragma once
// An effects object wired to recorders: sounds, time-scale changes and a stand-in screen root,
// stepped frame by frame without a stage.

#include "fx/fx.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct FxRig {
    Rng rng{7};
    std::string data_dir;
    std::unique_ptr<Fx> fx;
    std::unique_ptr<Node> screen = std::make_unique<Node>("Screen");
    std::vector<std::string> sounds;
    std::vector<double> scales;

    // The hooks capture this, so a rig must stay at its address. They look up screen when called,
    // which lets a test swap or reset it midway.
    explicit FxRig(std::string dir = "") : data_dir(std::move(dir)) {
        fx = std::make_unique<Fx>(data_dir, &rng);
        fx->play_sound = [this](const std::string& name, double, double) { sounds.push_back(name); };
        fx->set_time_scale = [this](double s) { scales.push_back(s); };
        fx->screen_root = [this] { return screen.get(); };
    }

    /// One frame of `dt` game seconds and `real` real seconds.
    void step(double dt = 1.0 / 60, double real = -1) {
        if (real < 0) real = dt;
        fx->layer().process_tree(dt, real);
        fx->flash_rect().process_tree(dt, real);
        fx->layer().free_queued();
        fx->flash_rect().free_queued();
        // Runs last, so nodes that update() adds get their first tick in the next step.
        fx->update(dt, real);
    }
    void run(double seconds, double dt = 1.0 / 60) {
        // Adding a half rounds to the nearest frame; plain truncation could lose one when the
        // quotient lands just below a whole number.
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) step(dt);
    }

    size_t shapes() const { return count<FxShape>(); }
    size_t sprites() const { return count<FxSprite>(); }

    template <class T>
    size_t count() const {
        size_t n = 0;
        for (const auto& c : fx->layer().children())
            if (dynamic_cast<T*>(c.get()) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
};

/// A temporary data folder removed when the test ends.
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        // current_test_info() is null outside a running test, so create this inside one.
        path = std::filesystem::temp_directory_path() /
               ("gw_fx_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
