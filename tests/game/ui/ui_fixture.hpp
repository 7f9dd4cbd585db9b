#pragma once
// Helpers for the interface kit's tests: a temporary data folder that the kit reads its art
// from, and a recorder of the sounds the kit asks for.

#include "art/image.hpp"
#include "art/png_write.hpp"
#include "platform/files.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

/// Points the data folder at a fresh temporary one for the test's lifetime.
struct KitDataDir {
    std::filesystem::path path;
    std::string previous;

    KitDataDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / (std::string("gw_kit_") + std::to_string(::getpid()) + "_" +
                                                         info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        previous = Files::data_dir();
        Files::set_data_dir(path.string());
    }
    ~KitDataDir() {
        Files::set_data_dir(previous);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    /// Writes a small opaque PNG at the data-folder name `rel`.
    void image(const std::string& rel, int w = 8, int h = 8) const {
        std::filesystem::create_directories((path / rel).parent_path());
        Image img(w, h);
        img.fill({200, 180, 160, 255});
        ASSERT_TRUE(PngWrite::save(img, (path / rel).string()));
    }
};

struct SoundCall {
    std::string name;
    double db;
    double jitter;
    bool operator==(const SoundCall&) const = default;
};

/// Records the sounds screens of `app` ask for while it lives.
struct KitSounds {
    App& app;
    std::vector<SoundCall> calls;
    explicit KitSounds(App& a) : app(a) {
        app.sound_hook = [this](const std::string& n, double db, double j) { calls.push_back({n, db, j}); };
    }
    ~KitSounds() { app.sound_hook = nullptr; }
    KitSounds(const KitSounds&) = delete;
    KitSounds& operator=(const KitSounds&) = delete;
};
