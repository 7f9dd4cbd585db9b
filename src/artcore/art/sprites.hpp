#pragma once
// The creatures of the enemy table drawn in code as small outlined pixel art, and the magenta
// placeholder for a key that has no drawing. Textures, their cache and painted image files that
// override a drawing belong to the game layer; it asks `image` for what to upload.

#include "art/image.hpp"

#include <string>
#include <string_view>
#include <vector>

class PixelCanvas;

class Sprites {
public:
    /// The enemy keys that have a drawing, in the order of the enemy table.
    static const std::vector<std::string> KEYS;

    /// True when `id` is one of KEYS.
    static bool has_drawing(std::string_view id);

    /// The finished drawing for enemy key `id`, or the placeholder for any other key. Always a
    /// fresh image; never fails.
    static Image image(std::string_view id);

    // One drawing per creature; each returns a new, finished image. The rat and the hound face
    // left, toward the allies; the others face the viewer.
    static Image rat();          ///< 32 x 32
    static Image hound();        ///< 32 x 32
    static Image moth();         ///< 32 x 32
    static Image wraith();       ///< 32 x 32, outlined in WRAITH_OUTLINE
    static Image bell_warden();  ///< 48 x 48, robe on the bottom row
    static Image clockmaker();   ///< 48 x 48, robe on the bottom row

    /// 32 x 32: a 16 x 16 magenta square at (8, 8), outlined. Magenta marks missing art.
    static Image placeholder();

    static constexpr Color WRAITH_OUTLINE = Color::hex("0a0c18");

private:
    /// A disc with eight square teeth and a hole erased in the middle.
    static void _gear(PixelCanvas& c, double cx, double cy, double r, Color col);
    /// Copies the left half onto the right half, mirrored: symmetric figures stay exactly so even
    /// where a line steps differently in the other direction.
    static void _mirror_left(PixelCanvas& c);
};
