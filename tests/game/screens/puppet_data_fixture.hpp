#pragma once
// The game's own puppet data, written by the generator into a temporary data folder of this test
// alone, so that a test may damage or remove files without touching another's.

#include "art/png_write.hpp"
#include "assetgen/puppets.hpp"
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

struct GeneratedPuppets {
    std::filesystem::path root;  ///< holds the data folder and a sibling outside it
    std::filesystem::path dir;   ///< the data folder
    std::string previous;

    GeneratedPuppets() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("gw_gen_puppets_" + std::to_string(::getpid()) + "_" +
                                                         std::to_string(++counter) + "_" + (info ? info->name() : "x"));
        dir = root / "data";
        std::filesystem::remove_all(root);
        for (const PuppetRig::File& f : files()) {
            const auto p = dir / f.path;
            std::filesystem::create_directories(p.parent_path());
            if (f.is_image)
                EXPECT_TRUE(PngWrite::save(f.image, p.string(), PngWrite::Effort::FAST));
            else
                std::ofstream(p, std::ios::binary) << f.text;
        }
        previous = Files::data_dir();
        Files::set_data_dir(dir.string());
    }
    ~GeneratedPuppets() {
        Files::set_data_dir(previous);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    GeneratedPuppets(const GeneratedPuppets&) = delete;
    GeneratedPuppets& operator=(const GeneratedPuppets&) = delete;

    /// The generator's files, made once per process.
    static const std::vector<PuppetRig::File>& files() {
        static const std::vector<PuppetRig::File> f = Puppets::make_all();
        return f;
    }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary | std::ios::trunc) << text;
    }
    /// Removes every puppet file: rig, Sinners file, items and weapons.
    void remove_puppets() const {
        for (const char* p : {"art/puppet", "art/items", "art/weapons", "art/sinners.json"})
            std::filesystem::remove_all(dir / p);
    }
};
