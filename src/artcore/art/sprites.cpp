#include "art/sprites.hpp"

#include "art/pixel_canvas.hpp"

#include <cmath>
#include <numbers>

namespace {
constexpr Color hx(std::string_view s) { return Color::hex(s); }
constexpr Color CLEAR = Color::transparent();
}  // namespace

namespace {

// One row per drawing: the sprite key and the function that draws it.
struct SpriteRow {
    const char* key;
    Image (*draw)();
};

const SpriteRow ROWS[] = {
    {.key = "rat", .draw = &Sprites::rat},
    {.key = "hound", .draw = &Sprites::hound},
    {.key = "moth", .draw = &Sprites::moth},
    {.key = "wraith", .draw = &Sprites::wraith},
    {.key = "bell_warden", .draw = &Sprites::bell_warden},
    {.key = "clockmaker", .draw = &Sprites::clockmaker},
};

const SpriteRow* row_of(std::string_view id) {
    for (const SpriteRow& r : ROWS)
        if (id == r.key) return &r;
    return nullptr;
}

}  // namespace

const std::vector<std::string> Sprites::KEYS = [] {
    std::vector<std::string> out;
    for (const SpriteRow& r : ROWS) out.emplace_back(r.key);
    return out;
}();

bool Sprites::has_drawing(std::string_view id) { return row_of(id) != nullptr; }

Image Sprites::image(std::string_view id) {
    const SpriteRow* r = row_of(id);
    return r ? r->draw() : placeholder();
}

Image Sprites::placeholder() {
    PixelCanvas c;
    c.rect(8, 8, 16, 16, Color(1, 0, 1));
    c.outline();
    return c.img;
}

void Sprites::_gear(PixelCanvas& c, double cx, double cy, double r, Color col) {
    c.ellipse(cx, cy, r, r, col);
    for (int i = 0; i < 8; ++i) {
        double a = i * std::numbers::pi / 4;
        c.rect(std::trunc(cx + std::cos(a) * (r + 1)) - 1, std::trunc(cy + std::sin(a) * (r + 1)) - 1, 3, 3, col);
    }
    c.ellipse(cx, cy, 0.4 * r, 0.4 * r, CLEAR);
}

void Sprites::_mirror_left(PixelCanvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w / 2; ++x) c.img.set(c.w - 1 - x, y, c.img.at(x, y));
}

Image Sprites::rat() {
    const Color grey = hx("7c7486"), light = hx("a59bb0"), pink = hx("d89aa0"), ear = hx("f2b8c0"), eye = hx("ff3a3a"),
                nose = hx("3a2a2a");
    PixelCanvas c(32, 32);
    // Tail first, so the body overlaps its root: two parallel lines curling up to the right edge.
    c.line(25, 26, 28, 24, pink);
    c.line(28, 24, 31, 18, pink);
    c.line(25, 27, 28, 25, pink);
    c.line(28, 25, 31, 19, pink);
    c.ellipse(18, 23, 9, 6, grey);
    // A lighter saddle of fur along the spine, ragged at its ends.
    c.ellipse(20.5, 19.5, 5.5, 2, light);
    c.line(13, 19, 15, 19, light);
    c.px(27, 20, light);
    c.px(16, 21, light);
    c.rect(11, 27, 3, 3, pink);
    c.rect(23, 27, 3, 3, pink);
    // Ear behind the head, head, snout.
    c.ellipse(12, 14, 3, 3, pink);
    c.ellipse(12, 14, 1.5, 1.5, ear);
    c.ellipse(9, 20, 4.5, 4.5, grey);
    c.tri(7, 17.5, 7, 24, 1, 22, grey);
    c.tri(9, 21, 9, 24, 3, 23, grey);
    c.px(1, 22, nose);
    c.px(2, 22, nose);
    c.px(6, 19, eye);
    c.px(7, 19, eye);
    // Whiskers, one light stroke either way from the snout.
    c.line(4, 24, 2, 25, light);
    c.outline();
    return c.img;
}

Image Sprites::hound() {
    const Color brown = hx("a0522d"), dark = hx("6e3a22"), metal = hx("6b6f78"), teeth = hx("f0e0c0"),
                eye = hx("ffd040");
    PixelCanvas c(32, 32);
    // Far legs, behind the body.
    c.rect(12, 21, 3, 8, dark);
    c.rect(25, 21, 3, 8, dark);
    // Tail raised toward the upper right.
    c.line(26, 17, 30, 11, brown);
    c.line(27, 17, 31, 11, brown);
    c.line(28, 18, 31, 13, brown);
    // The body is cut on its own layer, so tucking up the belly does not erase the far legs.
    PixelCanvas body(32, 32);
    body.ellipse(18, 20, 11, 6, brown);
    body.ellipse(18.5, 27.5, 6, 3, CLEAR);
    body.ellipse(11, 19, 4, 5, brown);  // deep chest
    c.img.blit(body.img, 0, 0);
    // Studs sit on the line of the back, one row proud of it.
    for (int x = 10; x <= 26; x += 4) {
        double dx = (x + 1 - 18) / 11.0;
        double back = 20 - 6 * std::sqrt(std::max(0.0, 1 - dx * dx));
        c.rect(x, std::floor(back) - 1, 2, 2, metal);
    }
    // Near legs in front, with a belly shadow line between them.
    c.rect(9, 22, 3, 8, brown);
    c.rect(21, 22, 3, 8, brown);
    c.line(20, 22, 23, 18, dark);  // the haunch
    c.rect(8, 29, 2, 1, brown);    // front paws step forward
    c.rect(20, 29, 2, 1, brown);
    // Head, muzzle to the left edge, ear, eye.
    c.ellipse(9, 14, 5, 4.5, brown);
    c.rect(0, 14, 6, 4, brown);
    c.rect(0, 17, 6, 1, teeth);
    c.px(1, 17, dark);
    c.px(3, 17, dark);
    c.px(0, 14, dark);  // the nose
    c.tri(9, 12, 13, 12, 13, 5, dark);
    c.px(6, 12, eye);
    c.px(7, 12, eye);
    // Metal collar band at the throat.
    c.rect(11, 12, 2, 8, metal);
    c.px(11, 16, teeth);
    c.outline();
    return c.img;
}

Image Sprites::moth() {
    const Color wing = hx("d9873a"), wing_light = hx("f2c070"), lower = hx("b0602a"), spot = hx("3a1a10"),
                body = hx("4a3428"), glow = hx("ffe36b"), eyes = hx("ff3a20");
    PixelCanvas c(32, 32);
    // Everything is drawn on both sides and the left half mirrored at the end.
    c.ellipse(11, 22, 5, 5, lower);
    c.ellipse(9, 12, 8, 7, wing);
    c.ellipse(7, 9, 4, 3, wing_light);
    c.ellipse(9, 13, 3, 3, wing_light);
    c.ellipse(9, 13, 1.5, 1.5, spot);
    c.line(11, 24, 13, 22, wing);
    c.line(2, 15, 5, 17, lower);
    c.ellipse(16, 17, 2, 9, body);
    c.ellipse(16, 7, 3, 3, body);
    c.line(15, 4, 11, 0, body);
    c.px(10, 0, body);
    c.ellipse(16, 20, 2, 3, glow);
    c.px(15, 19, Color(1, 1, 1));
    c.px(14, 7, eyes);
    _mirror_left(c);
    c.outline();
    return c.img;
}

Image Sprites::wraith() {
    const Color ink = hx("1d2340"), ink_light = hx("39457a"), white = hx("e8f4ff"), iris = hx("3ec7d6"),
                pupil = hx("0a0c18");
    PixelCanvas c(32, 32);
    // Tendrils reaching out to both sides, behind the cloud.
    c.line(6, 15, 0, 11, ink);
    c.line(5, 19, 1, 23, ink);
    c.line(25, 16, 31, 13, ink);
    c.line(26, 20, 30, 24, ink);
    // The cloud and its drips; two drips end in flat blobs, the middle one runs to the bottom.
    c.ellipse(15.5, 12, 10, 9, ink);
    c.ellipse(9, 17, 6, 6, ink);
    c.ellipse(22, 17, 6, 5.5, ink);
    c.rect(9, 20, 2, 9, ink);
    c.ellipse(10, 29, 2.5, 1.5, ink);
    c.rect(15, 20, 2, 12, ink);
    c.rect(21, 20, 2, 8, ink);
    c.ellipse(22, 28, 2.5, 1.5, ink);
    // Highlights.
    c.ellipse(10, 7, 3, 2, ink_light);
    c.px(7, 11, ink_light);
    c.px(23, 8, ink_light);
    // One eye.
    c.ellipse(15.5, 13, 5, 4, white);
    c.ellipse(15.5, 13, 3, 3, iris);
    c.rect(15, 11, 1, 5, pupil);
    // A grin of six teeth.
    c.rect(9, 21, 13, 2, pupil);
    for (int x = 10; x <= 20; x += 2) c.px(x, 21, white);
    c.outline(WRAITH_OUTLINE);
    return c.img;
}

Image Sprites::bell_warden() {
    const Color brass = hx("c79a3a"), brass_light = hx("f0cc6a"), brass_dark = hx("8a6420"), robe = hx("3b2d4f"),
                fold = hx("2a2038"), clapper = hx("2a1a10"), ember = hx("ff5a3c"), hands = hx("6b6f78");
    PixelCanvas c(48, 48);
    // The robe runs past the canvas bottom so its hem fills the last row.
    c.tri(24, 18, 6, 48, 42, 48, robe);
    c.ellipse(24, 22, 7, 3, robe);  // shoulders
    c.line(21, 26, 15, 47, fold);
    c.line(27, 26, 33, 47, fold);
    // Wide sleeves spreading from the shoulders, grey hands hanging from the cuffs.
    c.tri(19, 21, 22, 26, 5, 33, robe);
    c.tri(22, 26, 5, 33, 10, 37, robe);
    c.tri(29, 21, 26, 26, 43, 33, robe);
    c.tri(26, 26, 43, 33, 38, 37, robe);
    c.line(19, 24, 8, 33, fold);
    c.line(29, 24, 40, 33, fold);
    c.rect(3, 34, 6, 7, hands);
    c.rect(39, 34, 6, 7, hands);
    c.line(5, 38, 5, 40, fold);
    c.line(42, 38, 42, 40, fold);
    // Clapper hanging under the rim, glowing.
    c.ellipse(24, 20, 3, 3, clapper);
    c.ellipse(24, 20, 1.5, 1.5, ember);
    // The bell: dome, body, flared rim, band, shine, handle.
    c.rect(22, 0, 4, 3, brass_dark);
    c.ellipse(24, 9, 9, 7, brass);
    c.rect(15, 9, 18, 7, brass);
    c.tri(15, 8, 15, 16, 13, 16, brass);  // the body flares toward the lip
    c.tri(33, 8, 33, 16, 35, 16, brass);
    c.rect(13, 15, 22, 2, brass_light);
    c.rect(13, 17, 22, 1, brass_dark);
    c.rect(15, 11, 18, 1, brass_dark);
    c.ellipse(19, 6, 2, 3, brass_light);
    c.px(18, 10, brass_light);
    // Two ember slits in the band read as a face under the brass.
    c.rect(19, 12, 2, 1, ember);
    c.rect(27, 12, 2, 1, ember);
    c.outline();
    return c.img;
}

Image Sprites::clockmaker() {
    const Color coat = hx("4a1f2e"), coat_light = hx("6e3044"), gold = hx("d4a640"), face = hx("ece4d0"),
                hands = hx("2a2a33"), red = hx("c0303a"), gear_a = hx("6b6f78"), gear_b = hx("8a8f98");
    PixelCanvas c(48, 48);
    _gear(c, 10, 15, 7, gear_a);
    _gear(c, 39, 23, 6, gear_b);
    // The coat reaches past the canvas bottom so its hem fills the last row.
    c.tri(24.5, 16, 8, 48, 41, 48, coat);
    c.ellipse(24.5, 20, 7, 3.5, coat);  // shoulders
    c.tri(24.5, 20, 19, 48, 30, 48, coat_light);
    c.line(24, 20, 24, 47, gold);
    for (int y = 22; y <= 44; y += 5) {
        c.px(22, y, gold);
        c.px(26, y, gold);
    }
    // Arms: the left hangs at the side, the right reaches to the giant hand.
    for (int d = 0; d < 3; ++d) {
        c.line(21 - d, 19, 13 - d, 33, coat);
        c.line(29, 20 + d, 41, 30 + d, coat);
    }
    c.rect(11, 33, 3, 3, face);
    c.rect(41, 29, 3, 4, face);
    // The giant clock hand, held upright at the right edge.
    c.line(44, 9, 44, 46, hands);
    c.line(45, 9, 45, 46, hands);
    c.tri(41, 11, 47.9, 11, 44.95, 2, red);
    c.rect(43, 42, 4, 2, gold);
    // The clock face for a head.
    c.ellipse(24.5, 10.5, 9, 9, gold);
    c.ellipse(24.5, 10.5, 7.5, 7.5, face);
    for (int k = 0; k < 12; ++k) {
        double a = k * std::numbers::pi / 6;
        c.px(std::trunc(24 + std::cos(a) * 6), std::trunc(10 + std::sin(a) * 6), hands);
    }
    c.line(24, 10, 24, 6, hands);
    c.line(24, 10, 28, 13, red);
    c.px(24, 10, gold);
    c.outline();
    return c.img;
}
