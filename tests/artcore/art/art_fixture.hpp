#pragma once
// Small helpers shared by the art tests: pixel sets and colour comparisons.

#include "art/image.hpp"
#include "art/png_write.hpp"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

using PixelSet = std::set<std::pair<int, int>>;

/// Every (x, y) whose alpha is not 0.
inline PixelSet opaque_pixels(const Image& img) {
    PixelSet s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.at(x, y).a != 0) s.insert({x, y});
    return s;
}

/// Every (x, y) holding exactly colour c.
inline PixelSet pixels_of(const Image& img, Color c) {
    Rgba8 p = c.to_rgba8();
    PixelSet s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.at(x, y) == p) s.insert({x, y});
    return s;
}

inline bool is(const Image& img, int x, int y, Color c) { return img.at(x, y) == c.to_rgba8(); }

/// Saves the image as a PNG under $GW_ART_DUMP when that is set, so a failing case can be looked at.
inline void dump(const Image& img, const std::string& name, int scale = 8) {
    const char* dir = std::getenv("GW_ART_DUMP");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    PngWrite::save(img.scaled(scale), std::string(dir) + "/" + name + ".png");
}
