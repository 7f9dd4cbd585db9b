/*
 * Draws each creature and reads the result back pixel by pixel to check size, palette, outline,
 * the fallback square, gear holes and facing. The palette and outline tests loop over
 * Sprites::KEYS, so a new key is picked up by itself but needs an entry in palettes(), where at()
 * throws for a missing one. palettes() and outline_of() together give the colours a creature may
 * use.
 */
#include "art/sprites.hpp"

#include "art/pixel_canvas.hpp"
#include "art_fixture.hpp"
#include "combat/db.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {
std::vector<Color> hexes(std::initializer_list<const char*> list) {
    std::vector<Color> out;
    for (const char* h : list) out.push_back(Color::hex(h));
    return out;
}

// The fixed palette of each creature; anything else on the figure would be a shaded or stray colour.
const std::map<std::string, std::vector<Color>>& palettes() {
    // Built on the first call and kept, so the returned reference stays valid and the hex strings
    // are not parsed again for each key.
    static const std::map<std::string, std::vector<Color>> p = {
        {"rat", hexes({"7c7486", "a59bb0", "d89aa0", "f2b8c0", "ff3a3a", "3a2a2a"})},
        {"hound", hexes({"a0522d", "6e3a22", "6b6f78", "f0e0c0", "ffd040"})},
        {"moth", hexes({"d9873a", "f2c070", "b0602a", "3a1a10", "4a3428", "ffe36b", "ff3a20", "ffffff"})},
        {"wraith", hexes({"1d2340", "39457a", "e8f4ff", "3ec7d6", "0a0c18"})},
        {"bell_warden", hexes({"c79a3a", "f0cc6a", "8a6420", "3b2d4f", "2a2038", "2a1a10", "ff5a3c", "6b6f78"})},
        {"clockmaker", hexes({"4a1f2e", "6e3044", "d4a640", "ece4d0", "2a2a33", "c0303a", "6b6f78", "8a8f98"})},
    };
    return p;
}

Color outline_of(const std::string& key) { return key == "wraith" ? Sprites::WRAITH_OUTLINE : PixelCanvas::OUTLINE; }
}  // namespace

TEST(Sprites, EveryCreatureHasItsSizeAndOnlyItsPalette) {
    for (const std::string& key : Sprites::KEYS) {
        SCOPED_TRACE(key);
        Image img = Sprites::image(key);
        dump(img, "sprite_" + key);
        const int want = (key == "bell_warden" || key == "clockmaker") ? 48 : 32;
        EXPECT_EQ(img.width(), want);
        EXPECT_EQ(img.height(), want);
        // More than a fifth of the canvas must be painted, which by integer division means over
        // 204 pixels at 32 x 32 and over 460 at 48 x 48.
        EXPECT_GT(img.count_opaque(), want * want / 5);
        std::vector<Rgba8> allowed = {outline_of(key).to_rgba8()};
        for (Color c : palettes().at(key)) allowed.push_back(c.to_rgba8());
        // Strays are counted and checked once, so a wrong colour gives one failure with a total
        // and not a message for each pixel.
        int strays = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Rgba8 p = img.at(x, y);
                if (p.a == 0) continue;
                if (std::find(allowed.begin(), allowed.end(), p) == allowed.end()) ++strays;
            }
        EXPECT_EQ(strays, 0) << "colours outside the palette (a shade pass would make these)";
        EXPECT_EQ(img, Sprites::image(key)) << "drawings are deterministic";
    }
}

TEST(Sprites, EveryFigureIsClosedByAOnePixelOutline) {
    for (const std::string& key : Sprites::KEYS) {
        SCOPED_TRACE(key);
        Image img = Sprites::image(key);
        const Rgba8 line = outline_of(key).to_rgba8();
        int outline_px = 0, open_edges = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Rgba8 p = img.at(x, y);
                if (p == line) ++outline_px;
                // Clear and outline pixels may touch anything, so only figure pixels have their
                // neighbours examined. Diagonal contact with a clear pixel is allowed, since just
                // the four side neighbours are looked at.
                if (p.a == 0 || p == line) continue;
                // A figure pixel never touches a clear pixel: the outline lies between.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    // Neighbours beyond the image do not count as open, so a figure may run up to
                    // the border unoutlined, as the hound's muzzle does at x = 0.
                    if (!img.contains(x + dx, y + dy)) continue;
                    if (img.at(x + dx, y + dy).a == 0) ++open_edges;
                }
            }
        EXPECT_EQ(open_edges, 0);
        // A blank image has no open edges either; this minimum keeps it from passing.
        EXPECT_GT(outline_px, 40);
    }
    // The wraith alone has its own outline colour.
    Image w = Sprites::wraith();
    EXPECT_TRUE(pixels_of(w, PixelCanvas::OUTLINE).empty());
    EXPECT_TRUE(pixels_of(Sprites::rat(), Sprites::WRAITH_OUTLINE).empty());
}

TEST(Sprites, UnknownKeysGetTheOutlinedMagentaSquare) {
    // The lookup is exact: a change of case or a space for the underscore misses the existing rat
    // and bell_warden.
    for (const char* key : {"", "slime", "RAT", "bell warden"}) {
        Image img = Sprites::image(key);
        ASSERT_EQ(img.width(), 32);
        ASSERT_EQ(img.height(), 32);
        PixelSet square, ring;
        for (int y = 8; y <= 23; ++y)
            for (int x = 8; x <= 23; ++x) square.insert({x, y});
        // The square covers 8..23 both ways, 16 x 16. The ring adds four sides of 16 pixels at 7
        // and 24 and leaves out its corners, such as (7, 7).
        for (int i = 8; i <= 23; ++i) {
            ring.insert({i, 7});
            ring.insert({i, 24});
            ring.insert({7, i});
            ring.insert({24, i});
        }
        EXPECT_EQ(pixels_of(img, Color(1, 0, 1)), square) << key;
        EXPECT_EQ(pixels_of(img, Color::hex("140d18")), ring) << key;
        // 256 + 64 = 320 opaque pixels, so nothing is painted besides the square and its ring.
        EXPECT_EQ(img.count_opaque(), 16 * 16 + 64) << key;
    }
    EXPECT_FALSE(Sprites::has_drawing("slime"));
    EXPECT_TRUE(Sprites::has_drawing("clockmaker"));
}

TEST(Sprites, EveryEnemyHasItsOwnDrawing) {
    const std::map<std::string, Image (*)()> drawings = {
        {"rat", &Sprites::rat},
        {"hound", &Sprites::hound},
        {"moth", &Sprites::moth},
        {"wraith", &Sprites::wraith},
        {"bell_warden", &Sprites::bell_warden},
        {"clockmaker", &Sprites::clockmaker},
    };
    // A key added to Sprites::KEYS but not to this table fails here.
    EXPECT_EQ(Sprites::KEYS.size(), drawings.size());
    for (const auto& [key, rec] : Db::ENEMIES.items()) {
        SCOPED_TRACE(key);
        const std::string sprite = rec_str(rec, "sprite", key);
        ASSERT_TRUE(Sprites::has_drawing(sprite));
        // Stops the test before drawings.at() below would throw on a sprite name the table lacks.
        ASSERT_TRUE(drawings.count(sprite));
        EXPECT_TRUE(Sprites::image(sprite) == drawings.at(sprite)());
        EXPECT_FALSE(Sprites::image(sprite) == Sprites::placeholder());
    }
}

TEST(Sprites, GearHolesAreClearAndRingedByOutline) {
    Image img = Sprites::clockmaker();
    const Rgba8 line = PixelCanvas::OUTLINE.to_rgba8();
    for (auto [cx, cy] : {std::pair{10, 15}, {39, 23}}) {
        SCOPED_TRACE(cx);
        // The hole is 2 x 2 with (cx, cy) as its lower right pixel: for (10, 15) it spans x 9..10
        // and y 14..15.
        for (auto [x, y] : {std::pair{cx - 1, cy - 1}, {cx, cy - 1}, {cx - 1, cy}, {cx, cy}})
            EXPECT_EQ(img.at(x, y).a, 0) << x << "," << y;
        // Walking out of the hole in each direction, the first painted pixel is the outline.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            // Each walk starts on the hole pixel nearest the side it heads for: from (10, 15),
            // rightward at (10, 14) and downward at (9, 15).
            int x = dx > 0 ? cx : cx - 1, y = dy > 0 ? cy : cy - 1;
            while (img.contains(x, y) && img.at(x, y).a == 0) x += dx, y += dy;
            EXPECT_EQ(img.at(x, y), line) << "direction " << dx << "," << dy;
        }
    }
}

TEST(Sprites, FacingAndStanding) {
    // The rat's nose is its leftmost point; the hound's muzzle reaches the left edge.
    Image rat = Sprites::rat();
    EXPECT_TRUE(is(rat, 1, 22, Color::hex("3a2a2a")));
    Image hound = Sprites::hound();
    int muzzle = 0;
    for (int y = 0; y < 32; ++y) muzzle += hound.at(0, y).a != 0 && hound.at(0, y) != PixelCanvas::OUTLINE.to_rgba8();
    EXPECT_GE(muzzle, 3);
    // The moth faces the viewer, exactly mirror-symmetric.
    Image moth = Sprites::moth();
    // flip_x changes the image in place, so a copy is flipped and the original kept for the
    // comparison.
    Image mirrored = moth;
    mirrored.flip_x();
    EXPECT_EQ(moth, mirrored);
    // The bosses stand on the bottom row in their robes.
    for (const Image& boss : {Sprites::bell_warden(), Sprites::clockmaker()}) {
        int robe = 0;
        // Row 47 is the last of 48. Whatever is painted there in a colour other than the outline
        // counts as robe.
        for (int x = 0; x < 48; ++x) robe += boss.at(x, 47).a != 0 && boss.at(x, 47) != PixelCanvas::OUTLINE.to_rgba8();
        EXPECT_GE(robe, 20);
    }
}
