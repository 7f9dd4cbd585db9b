#pragma once
// A temporary data folder holding a small puppet rig, a Sinners look file, a few items and a
// weapon, with part images drawn by code. Every folder is new, so the per-path caches of images
// and look files never carry one test's files into another.

#include "art/image.hpp"
#include "art/png_write.hpp"
#include "art/puppet.hpp"
#include "combat/record.hpp"
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct PuppetData {
    std::filesystem::path dir;
    std::vector<std::string> warnings;

    PuppetData() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("gw_puppet_" + std::to_string(::getpid()) + "_" +
                                                        std::to_string(++counter) + "_" + (info ? info->name() : "x"));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Files::set_data_dir(dir.string());
        Puppet::log_warning = [this](const std::string& w) { warnings.push_back(w); };
    }
    ~PuppetData() {
        Puppet::log_warning = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    PuppetData(const PuppetData&) = delete;
    PuppetData& operator=(const PuppetData&) = delete;

    void write(const std::string& rel, const std::string& text) const {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void write_json(const std::string& rel, const Json& j) const { write(rel, j.dump(1)); }
    /// A w x h PNG filled with one opaque colour.
    void image(const std::string& rel, int w, int h, Rgba8 c = {200, 200, 200, 255}) const {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        Image img(w, h);
        img.fill(c);
        ASSERT_TRUE(PngWrite::save(img, p.string()));
    }

    /// A figure 1000 units tall: hips and chest up the middle, a right arm of two bones hanging
    /// from the chest, one leg. The body is two parts: the torso (group "body") and the arm
    /// (group "right", which is also the arm that holds weapons).
    static Json rig() {
        return Json::parse(R"({
          "height": 1000,
          "skeleton": [
            {"name": "hips",  "parent": "",      "pos": [0, -500], "tip": [0, -700]},
            {"name": "chest", "parent": "hips",  "pos": [0, -700], "tip": [0, -900]},
            {"name": "upper", "parent": "chest", "pos": [60, -880], "tip": [60, -740]},
            {"name": "elbow", "parent": "upper", "pos": [60, -740], "tip": [60, -600]},
            {"name": "leg",   "parent": "hips",  "pos": [0, -500], "tip": [0, 0]}
          ],
          "parts": [
            {"img": "torso.png", "bone": "body",  "offset": [0, 0], "z": 0},
            {"img": "arm.png",   "bone": "right", "offset": [-8, 0], "z": 2, "tint": "ff8080", "scale": 1.0}
          ],
          "anchors": {"body": [-20, -900], "right": [60, -880]},
          "groups": {"body": ["hips", "chest"], "right": ["upper", "elbow"]},
          "image_scale": 1.0,
          "hand_bones": {"right": "elbow"},
          "poses": {
            "idle": {},
            "attack": {"chest": 10, "elbow": 45, "w_right": 15, "x": 5, "y": -2, "lean": 3},
            "dash": {"upper": -30, "lean": -8},
            "hurt": {"chest": -12},
            "bent": {"upper": 90}
          }
        })");
    }

    static Json sinners() {
        return Json::parse(R"({
          "koi": {
            "items": ["top/coat", "head/cap"],
            "weapons": {"right": "sword"},
            "tints": {"top": "ff0000", "head": "00ff00"},
            "skin": "eeddcc",
            "ids": {
              "koi_ronin": {"items": ["top/vest"]},
              "koi_teacher": {"items": ["top/vest"], "remove": ["head"],
                              "weapons": {"right": "", "left": "fan"}, "tints": {"top": "0000ff"},
                              "skin": "112233"}
            }
          },
          "koi_base": {"items": ["shoes/boots"], "skin": "ffffff"}
        })");
    }

    /// Rig, Sinners file, part images, four items and one weapon.
    void standard() const {
        write_json("art/puppet/rig.json", rig());
        write_json("art/sinners.json", sinners());
        image("art/puppet/body/torso.png", 40, 200);
        image("art/puppet/body/arm.png", 16, 280);
        for (const char* item : {"top/coat", "top/vest", "head/cap", "shoes/boots"}) {
            std::string folder = std::string("art/items/") + item + "/";
            write_json(folder + "item.json",
                       {{"parts", Json::array({{{"img", "a.png"}, {"bone", "body"}, {"offset", {0, 10}}, {"z", 1}}})}});
            image(folder + "a.png", 20, 20);
        }
        write_json("art/weapons/sword/weapon.json",
                   Json::parse(R"({"grip": [2, 20], "angle": 90, "image_scale": 2, "scale": 1.5, "over": true})"));
        image("art/weapons/sword/weapon.png", 8, 60);
    }
};
