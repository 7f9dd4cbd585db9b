/*
 * Draws a figure by painting flat shapes onto one pixel canvas from back to front, then shading
 * and outlining the result. Records are first turned into a DollBody and a DollLook, with defaults
 * filling the gaps; geometry() then turns the height into the rows and columns that the layer
 * functions measure from. render() gathers these in a Ctx and calls the layer functions in a fixed
 * order, each of which picks its shapes by comparing names from the look or body. Later layers
 * cover earlier ones, so the order of the calls is part of the picture. Nothing is kept between
 * calls; apart from the canvas, the layers share only constants.
 */
#include "art/doll.hpp"

#include "art/pixel_canvas.hpp"
#include "combat/exact.hpp"
#include "content/roster.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
constexpr Color hx(std::string_view s) { return Color::hex(s); }
constexpr Color STEEL = hx("d8dce8");

// Text that does not parse as a colour gives `def`, so one bad entry leaves the record's other
// colours alone.
Color color_at(const Json& rec, std::string_view key, Color def) {
    auto c = Color::parse_hex(rec_str(rec, key));
    return c ? *c : def;
}

// Both ends still leave a figure: at 16 the head starts on row 32 and the hip lands on row 46, one
// above the ground; at 46 the head starts on row 2.
int clamp_height(int h) { return std::clamp(h, 16, 46); }

// Halves away from zero, as a fraction: 25 x 0.46 is 11.5 exactly, where a real lands just under.
int rounded(const Exact& v) { return static_cast<int>(v.rounded()); }
}  // namespace

// These names must match the strings compared in the drawing functions below, which never consult
// the lists: a name added here without a branch there gets no drawing of its own. The lists are
// built during static initialisation, so static initialisers in other source files must not read
// them.
const std::vector<std::string> Doll::TOPS = {"shirt", "hoodie", "jacket", "coat",  "kimono",
                                             "vest",  "armor",  "dress",  "apron", "uniform"};
const std::vector<std::string> Doll::BOTTOMS = {"pants", "shorts", "skirt", "long_skirt", "hakama"};
const std::vector<std::string> Doll::HATS = {"none",  "cap",     "beret",  "hood",    "ribbon",
                                             "crown", "bandana", "cowboy", "top_hat", "headband"};
const std::vector<std::string> Doll::ACCS = {"none", "scarf", "glasses", "eyepatch", "mask", "cape", "bandage", "sash"};
const std::vector<std::string> Doll::PROPS = {"knife",    "gauntlets", "katana", "pistols", "polearm", "broadsword",
                                              "umbrella", "lantern",   "book",   "flower",  "plush",   "none"};
const std::vector<std::string> Doll::IDLES = {"still", "bob", "breathe", "sway", "float", "jitter", "bounce"};
const std::vector<std::string> Doll::HAIR_STYLES = {"cover", "short", "ponytail", "long", "long_straight", "wolf"};

// Each field passes its own default as the fallback, so the defaults are written once, in the
// struct.
DollBody DollBody::from_record(const Json& body) {
    DollBody b;
    // The value is limited while still 64 bits wide, because narrowing first could turn a huge
    // number into a plausible one: 4294967331 would become 35 as a 32-bit int, but here it becomes
    // 1000 and then 46.
    b.height = clamp_height(static_cast<int>(std::clamp<int64_t>(rec_int(body, "height", b.height), -1000, 1000)));
    b.skin = color_at(body, "skin", b.skin);
    b.hair = color_at(body, "hair", b.hair);
    b.eyes = color_at(body, "eyes", b.eyes);
    b.hair_style = rec_str(body, "hair_style", b.hair_style);
    return b;
}

// Names are not checked against the option lists; an unknown one simply matches no branch when
// drawn.
DollLook DollLook::from_record(const Json& look) {
    DollLook l;
    l.top = rec_str(look, "top", l.top);
    l.bottom = rec_str(look, "bottom", l.bottom);
    l.hat = rec_str(look, "hat", l.hat);
    l.acc = rec_str(look, "acc", l.acc);
    l.prop = rec_str(look, "prop", l.prop);
    l.idle = rec_str(look, "idle", "");
    l.c1 = color_at(look, "c1", l.c1);
    l.c2 = color_at(look, "c2", l.c2);
    l.c3 = color_at(look, "c3", l.c3);
    return l;
}

// The head always takes 12 rows, and only what lies below it stretches with the height. For height
// 35: top 13, head centre 19, neck 25, hip 25 + 11 = 36 (23 x 0.46 is 10.58), and 11 rows of leg.
DollGeometry Doll::geometry(int height) {
    const int h = clamp_height(height);
    DollGeometry g{};
    g.top = GROUND - h + 1;
    g.head_cy = g.top + 6;
    g.neck = g.top + 12;
    g.hip = g.neck + rounded(Exact(h - 12) * Exact(46, 100));
    g.cx = 15.5;
    // The narrow torso loses one column on each side, and the hand centres move in by one with it,
    // so the arms stay attached. The head keeps its size and centre line, which is why the face,
    // hair and hats can use fixed columns.
    g.narrow = h <= 31;
    g.tl = g.narrow ? 12 : 11;
    g.tr = g.narrow ? 19 : 20;
    g.rx = g.narrow ? 21 : 22;
    g.lx = g.narrow ? 10 : 9;
    g.leg = GROUND - g.hip;
    g.hand_y = g.hip;
    return g;
}

// A key without a record gets the default body, so callers need not check the key first.
DollBody Doll::body_of(std::string_view sinner) {
    const Json& rec = rec_obj(Roster::SINNERS, sinner);
    if (rec.empty()) return DollBody{};
    return DollBody::from_record(rec_obj(rec, "body"));
}

Image Doll::render(std::string_view sinner, const Json& look) {
    return render(body_of(sinner), DollLook::from_record(look));
}

// Rebuilding the look in a sorted container removes differences in key order before it becomes
// text.
std::string Doll::cache_key(std::string_view sinner, const Json& look) {
    // nlohmann::json keeps object keys sorted at every depth.
    nlohmann::json sorted = nlohmann::json::parse(look.dump(), nullptr, false);
    // With exceptions switched off, a failed parse gives a discarded value, which still dumps as
    // text instead of throwing.
    return std::string(sinner) + sorted.dump();
}

// Lives for one render call: body and look are references to the caller's objects, so a Ctx must
// not outlive them. It is filled by position in render(), so reordering the fields means
// reordering that list too.
struct Doll::Ctx {
    DollGeometry g;
    const DollBody& body;
    const DollLook& look;
    Color torso, sleeve;
    int ey;      // eye row
    int hx, hy;  // right hand: outer column and top row
};

// The edges are computed as exact fractions and rounded per row. A skirt at height 35 runs from
// 11..21 on row 36 to 9..23 on row 41; on row 38, t is 2/5, the edges are 10.2 and 21.8, and
// columns 10..22 are filled.
void Doll::_trapezoid(PixelCanvas& c, int y0, int l0, int r0, int y1, int l1, int r1, Color col) {
    for (int y = y0; y <= y1; ++y) {
        // A shape one row high would divide by zero, so it takes the upper span; a skirt at height
        // 16 does this, as half of its single leg row truncates to 0. If y1 lies above y0 the loop
        // draws nothing.
        const Exact t = y1 == y0 ? Exact(0) : Exact(y - y0, y1 - y0);
        int l = rounded(Exact(l0) + Exact(l1 - l0) * t), r = rounded(Exact(r0) + Exact(r1 - r0) * t);
        c.rect(l, y, r - l + 1, 1, col);
    }
}

Image Doll::render(const DollBody& body, const DollLook& look) {
    PixelCanvas c(W, H);
    Ctx k{geometry(body.height), body, look, look.c1, look.c1, 0, 0, 0};
    const DollGeometry& g = k.g;
    // Torso and sleeves start as c1 and change only for two tops: a vest shows c3 sleeves, and an
    // apron puts c2 clothes under a c1 bib. This must come before _top, which reads both colours.
    if (look.top == "vest") k.sleeve = look.c3;
    if (look.top == "apron") k.torso = k.sleeve = look.c2;
    k.ey = static_cast<int>(g.head_cy) + 1;
    // The hand is three columns wide and centred on rx, so its outer column is rx + 1; its top row
    // is three below the hip, where _top paints the skin. At height 35 that is column 23, row 39.
    k.hx = g.rx + 1;
    k.hy = g.hand_y + 3;

    // Everything from here to the back of the hood lies behind the body, so it has to be painted
    // before the legs and torso cover its middle.
    if (look.acc == "cape") c.tri(g.cx, g.neck, g.cx - 9, GROUND - 3, g.cx + 9, GROUND - 3, look.c3.darkened(0.2f));
    if (look.prop == "polearm") _polearm(c, k);
    _back_hair(c, k);
    if (look.top == "hoodie" || look.hat == "hood") c.ellipse(g.cx, g.head_cy + 1, 7.5, 7, look.c1.darkened(0.15f));
    _bottom(c, k);
    _top(c, k);
    if (look.top == "coat") _coat_tails(c, k);
    // The head goes over the garments, and the neck patch then joins it to the torso. The patch
    // also covers the first row of a shirt's collar, leaving the second one visible.
    c.ellipse(g.cx, g.head_cy, 6, 6, body.skin);
    c.rect(14, g.neck - 1, 3, 2, body.skin);
    _face(c, k);
    // Face accessories go on before the front hair, so a fringe falls over the glasses or the
    // eyepatch strap.
    if (look.acc == "glasses" || look.acc == "eyepatch" || look.acc == "mask") _face_acc(c, k);
    _front_hair(c, k);
    _hat(c, k);
    _body_acc(c, k);
    // The polearm is already behind the figure; the other props are held in front of clothes, hair
    // and hat.
    if (look.prop != "polearm") _prop(c, k);
    // Both passes work on the finished figure, so a layer added after them would get neither
    // shading nor outline.
    c.shade(0.18);
    c.outline();
    return c.img;
}

// The shaft crosses behind the right hand, from six columns inside it at the feet to six outside
// it above the head. The clamped height keeps at least 16 rows between its ends, so the slope
// never divides by zero.
void Doll::_polearm(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const Color shaft = hx("6a4a2a");
    const int x0 = k.hx - 6, y0 = GROUND - 1, x1 = k.hx + 6, y1 = g.top - 2;
    c.line(x0, y0, x1, y1, shaft);
    // The blade continues the shaft's direction up to 8 rows above the head.
    const double slope = double(x1 - x0) / double(y0 - y1);  // columns per row going up
    // At height 35 the shaft climbs from (17, 46) to (29, 11), a slope of 12/35; the tip is on row
    // 5, six rows further up, so it moves about two columns right to 31.06.
    const double tipy = g.top - 8, tipx = x1 + slope * (y1 - tipy);
    const double bx = x1 + slope, by = y1 - 1;  // blade base, just above the shaft end
    c.tri(bx - 2, by + 0.5, bx + 2.5, by + 0.5, tipx + 0.5, tipy, STEEL);
    c.line(bx, by, tipx, tipy + 1, STEEL.darkened(0.15f));
    // Painted last, so the c3 collar hides the joint between shaft and blade.
    c.rect(x1 - 1, y1, 3, 2, k.look.c3);
}

// Paints the hair that shows behind the body. The short style has no branch because all of it is
// in _front_hair; a style with hair on both sides needs a branch in each function.
void Doll::_back_hair(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const Color hair = k.body.hair;
    const std::string& s = k.body.hair_style;
    const int hcy = static_cast<int>(g.head_cy);
    if (s == "cover") {
        // The row count is last - first + 1: at height 35 the hair fills rows 19 to 33, ending
        // three rows above the hip.
        c.rect(8, hcy, 15, g.hip - 3 - hcy + 1, hair);
    } else if (s == "ponytail") {
        // The tail swings out past the sleeve so it shows in the silhouette.
        c.tri(19, g.head_cy - 3, 26, g.head_cy, 26.5, g.neck + 8, hair);
        c.tri(19, g.head_cy - 3, 26.5, g.neck + 8, 23, g.neck + 6, hair);
        c.ellipse(g.cx + 7, g.head_cy - 2, 2.5, 2, hair);
    } else if (s == "long") {
        c.rect(7, hcy, 17, g.hip + 1 - hcy + 1, hair);
        c.ellipse(g.cx - 7, g.hip, 3, 3, hair);
        c.ellipse(g.cx + 8, g.hip, 3, 3, hair);
    } else if (s == "long_straight") {
        c.rect(8, hcy, 15, g.hip + 3 - hcy + 1, hair);
    } else if (s == "wolf") {
        c.ellipse(g.cx, g.head_cy + 1, 8, 6, hair);
        // The wolf's tail is measured from the torso's edge, so it moves in with a narrow figure.
        // The sleeve painted later hides the part nearest the body.
        c.ellipse(g.tr + 4, g.hip - 1, 4, 2.5, hair);
        c.ellipse(g.tr + 7, g.hip - 2, 2.5, 2, hair.lightened(0.25f));
    }
}

void Doll::_bottom(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const std::string& b = k.look.bottom;
    const Color c2 = k.look.c2, skin = k.body.skin;
    // The legs stop on row 45, leaving row 46 for the shoes. On a wide torso they fill columns
    // 12..15 and 17..20 with a gap at 16; on a narrow one they fill 13..16 and 16..19 and meet.
    const int l1 = g.tl + 1, l2 = g.tr - 3, leg_rows = GROUND - 2 - g.hip + 1;
    auto legs = [&](Color col) {
        c.rect(l1, g.hip, 4, leg_rows, col);
        c.rect(l2, g.hip, 4, leg_rows, col);
    };
    if (b == "pants") {
        legs(c2);
    } else if (b == "shorts") {
        legs(skin);
        int rows = static_cast<int>(g.leg * 0.35);
        c.rect(l1, g.hip, 4, rows, c2);
        c.rect(l2, g.hip, 4, rows, c2);
        // The two-row band closes the gap between the legs. It also keeps a waist on very short
        // figures, where 0.35 of the leg truncates to 0 rows.
        c.rect(l1, g.hip, l2 + 4 - l1, 2, c2);
    } else if (b == "skirt") {
        legs(skin);
        _trapezoid(c, g.hip, g.tl, g.tr + 1, g.hip + static_cast<int>(g.leg * 0.5), g.tl - 2, g.tr + 3, c2);
    } else if (b == "long_skirt") {
        // The skirt painted next covers the upper of these two rows, so one row of skin shows
        // between hem and shoes.
        c.rect(l1, GROUND - 3, 4, 2, skin);
        c.rect(l2, GROUND - 3, 4, 2, skin);
        _trapezoid(c, g.hip, g.tl, g.tr + 1, GROUND - 3, g.tl - 4, g.tr + 5, c2);
    } else if (b == "hakama") {
        _trapezoid(c, g.hip, g.tl, g.tr + 1, GROUND - 1, g.tl - 3, g.tr + 4, c2);
        c.line(15, g.hip + 2, 15, GROUND - 1, c2.darkened(0.3f));
    }
    // A hakama hangs down to row 46, where the shoes normally go, so its shoes move to the ground
    // row to stay visible.
    const int shoe_row = b == "hakama" ? GROUND : GROUND - 1;
    c.rect(l1, shoe_row, 4, 1, SHOES);
    c.rect(l2, shoe_row, 5, 1, SHOES);
}

// Sleeves, hands and torso are painted for every top, even an unknown name; the branches only add
// detail over them.
void Doll::_top(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const std::string& t = k.look.top;
    const Color c2 = k.look.c2, c3 = k.look.c3, skin = k.body.skin, torso = k.torso;
    const int th = g.hip - g.neck + 1, tw = g.tr - g.tl + 1;
    // The kimono's sleeves are one column wider on the outside. The left hand is shifted back by
    // that column, so both hands stay where geometry() and the props expect them.
    const int sw = t == "kimono" ? 4 : 3;
    // th + 1 rows starting one below the neck end at hip + 2, directly above the hands at hip + 3.
    // At height 35 the sleeve fills rows 26..38 and the hand rows 39 and 40.
    c.rect(g.tl - sw, g.neck + 1, sw, th + 1, k.sleeve);
    c.rect(g.tr + 1, g.neck + 1, sw, th + 1, k.sleeve);
    const int left_hand = t == "kimono" ? g.tl - sw + 1 : g.tl - sw;
    c.rect(left_hand, g.hip + 3, 3, 2, skin);
    c.rect(g.tr + 1, g.hip + 3, 3, 2, skin);
    c.rect(g.tl, g.neck, tw, th, torso);

    if (t == "shirt") {
        c.rect(14, g.neck, 3, 2, c3);
    } else if (t == "hoodie") {
        c.line(13, g.neck, 13, g.neck + 4, c3);
        c.line(17, g.neck, 17, g.neck + 4, c3);
        c.rect(g.tl + 2, g.hip - 3, tw - 4, 2, torso.darkened(0.2f));
    } else if (t == "jacket") {
        c.rect(14, g.neck, 3, th, c3);
        Color lapel = torso.lightened(0.2f);
        c.line(13, g.neck, g.tl + 1, g.neck + 4, lapel);
        c.line(17, g.neck, g.tr - 1, g.neck + 4, lapel);
    } else if (t == "coat") {
        c.rect(g.tl, g.neck, tw, 2, torso.lightened(0.15f));
        c.line(15, g.neck + 2, 15, g.hip, c3);
    } else if (t == "kimono") {
        c.line(12, g.neck, 15, g.neck + 4, c3);
        c.line(18, g.neck, 15, g.neck + 4, c3);
        c.rect(g.tl, g.hip - 2, tw, 2, c3);
    } else if (t == "vest") {
        c.rect(13, g.neck, 5, th, c3);
        c.line(15, g.neck, 15, g.hip, torso.darkened(0.3f));
    } else if (t == "armor") {
        Color plate = torso.lightened(0.15f);
        c.rect(g.tl - 2, g.neck, 4, 3, plate);
        c.rect(g.tr - 1, g.neck, 4, 3, plate);
        // A band falls on every third row, at 28, 31 and 34 for height 35. The c3 belt follows the
        // loop so that it wins where a band shares its row.
        for (int y = g.neck + 3; y <= g.hip; y += 3) c.rect(g.tl + 1, y, tw - 2, 1, torso.lightened(0.25f));
        c.rect(g.tl, g.hip - 1, tw, 1, c3);
    } else if (t == "dress") {
        c.rect(13, g.neck, 5, 1, c3);
        for (int y = g.neck + 2; y <= g.hip; y += 2) c.px(15, y, c3);
    } else if (t == "apron") {
        // The bib runs one row past the hip, over the top of the bottom garment, which is already
        // painted.
        c.rect(g.tl + 2, g.neck + 2, tw - 4, g.hip + 1 - (g.neck + 2) + 1, k.look.c1);
        c.px(g.tl + 2, g.neck + 2, c3);
        c.px(g.tr - 3, g.neck + 5, c3);
    } else if (t == "uniform") {
        c.tri(g.tl, g.neck, g.tr + 1, g.neck, 15.5, g.neck + 4, c2);
        c.rect(15, g.neck + 3, 1, 4, c3);
        c.px(14, g.neck + 3, c3);
        c.px(16, g.neck + 3, c3);
    }
}

void Doll::_coat_tails(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const int rows = static_cast<int>(g.leg * 0.6);
    c.rect(g.tl - 1, g.hip, 5, rows, k.look.c1);
    c.rect(g.tr - 3, g.hip, 5, rows, k.look.c1);
}

// Each eye is a 2 x 2 block with a white glint in its upper left pixel, so the glint must follow
// the eye colour.
void Doll::_face(PixelCanvas& c, const Ctx& k) {
    const Color white(1, 1, 1);
    for (int x : {11, 17}) {
        c.rect(x, k.ey, 2, 2, k.body.eyes);
        c.px(x, k.ey, white);
    }
    const Color mouth = k.body.skin.darkened(0.35f);
    c.px(15, k.ey + 3, mouth);
    c.px(16, k.ey + 3, mouth);
}

void Doll::_face_acc(PixelCanvas& c, const Ctx& k) {
    const std::string& a = k.look.acc;
    if (a == "glasses") {
        const Color rim(0.1f, 0.1f, 0.12f), glint(0.7f, 0.85f, 1.f);
        // The frames are solid and cover the eyes completely; the two glint pixels stand in for
        // them.
        c.rect(10, k.ey, 4, 2, rim);
        c.rect(16, k.ey, 4, 2, rim);
        c.rect(14, k.ey, 2, 1, rim);
        c.px(12, k.ey, glint);
        c.px(18, k.ey, glint);
    } else if (a == "eyepatch") {
        const Color patch = hx("15131a");
        c.line(9, k.ey - 1, 21, k.ey - 4, patch);
        c.rect(10, k.ey - 1, 3, 3, patch);
    } else if (a == "mask") {
        // Three rows from ey + 2 hide the mouth, which sits at ey + 3.
        c.rect(10, k.ey + 2, 11, 3, k.look.c3);
    }
}

void Doll::_front_hair(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const Color hair = k.body.hair;
    // The streak has to contrast with the hair: dark hair gets a lighter one, but hair already at
    // brightness 0.8 or above gets a darker one.
    const Color hl = hair.brightness() < 0.8f ? hair.lightened(0.25f) : hair.darkened(0.12f);
    const std::string& s = k.body.hair_style;
    const int top = g.top;
    const double cy = g.head_cy;
    auto highlight = [&] {
        c.line(11, top + 2, 13, top + 1, hl);
        c.line(14, top + 1, 17, top + 1, hl);
    };
    if (s == "cover") {
        c.ellipse(g.cx, cy - 2, 7, 5, hair);
        // This block covers both eyes: at height 35 it fills rows 17..21 and the eyes are on 20
        // and 21. The eye at column 17 is therefore painted again below, and must stay after the
        // hair.
        c.rect(8, cy - 2, 15, 5, hair);
        c.rect(8, cy - 1, 3, 8, hair);
        c.rect(20, cy - 1, 3, 8, hair);
        // Ragged tips under the fringe, clear of the eye that peeks out.
        c.px(10, cy + 3, hair);
        c.px(13, cy + 3, hair);
        c.px(14, cy + 3, hair);
        c.rect(17, k.ey, 2, 2, k.body.eyes);
        c.px(17, k.ey, Color(1, 1, 1));
        c.line(11, top + 1, 15, top + 6, hl);
    } else if (s == "short") {
        c.ellipse(g.cx, cy - 3, 6.5, 4, hair);
        // The four tufts start at columns 9, 12, 15 and 18 and are drawn four wide, so neighbours
        // overlap and leave no gap in the fringe.
        for (int i = 0; i < 4; ++i) {
            int x = 9 + 3 * i;
            c.tri(x, top + 3, x + 4, top + 3, x + 1, top + 6, hair);
        }
        c.tri(14, top + 1, 18, top + 1, 17, top - 3, hair);
        c.rect(9, cy - 2, 1, 4, hair);
        c.rect(21, cy - 2, 1, 4, hair);
        highlight();
    } else if (s == "ponytail") {
        c.ellipse(g.cx, cy - 3, 6.5, 4, hair);
        c.tri(9, top + 2, 17, top + 3, 9, top + 8, hair);
        c.tri(16, top + 2, 22, top + 3, 21.5, top + 7, hair);
        // The red tie sits where _back_hair starts the tail, around column 19 and row top + 3;
        // move the two together.
        c.rect(20, top + 2, 2, 2, hx("c03a4a"));
        highlight();
    } else if (s == "long") {
        c.ellipse(g.cx, cy - 3, 7, 4.5, hair);
        c.tri(8, top + 3, 13, top + 3, 8.5, top + 12, hair);
        c.tri(18, top + 3, 23, top + 3, 22.5, top + 12, hair);
        highlight();
    } else if (s == "long_straight") {
        c.ellipse(g.cx, cy - 3, 6.5, 4, hair);
        c.rect(9, top + 3, 13, 3, hair);
        c.rect(8, top + 4, 2, 9, hair);
        c.rect(21, top + 4, 2, 9, hair);
        highlight();
    } else if (s == "wolf") {
        const Color inner = hx("f2b8c8");
        // The ears come before the cap of hair, which then covers their base.
        c.tri(8, top + 3, 13, top + 1, 9, top - 5, hair);
        c.tri(23, top + 3, 18, top + 1, 22, top - 5, hair);
        c.tri(9.5, top + 1, 12, top + 1, 10, top - 3, inner);
        c.tri(21.5, top + 1, 19, top + 1, 21, top - 3, inner);
        c.ellipse(g.cx, cy - 3, 7, 4.5, hair);
        for (int i = 0; i < 5; ++i) {
            int x = 9 + 3 * i;
            c.tri(x - 1, top + 3, x + 3, top + 3, x + 1, top + 6, hair);
        }
        highlight();
    }
}

// Hats are placed from the top row of the head, so they follow the figure's height. The name none
// matches no branch.
void Doll::_hat(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const std::string& h = k.look.hat;
    const Color c1 = k.look.c1, c3 = k.look.c3;
    const int top = g.top;
    if (h == "cap") {
        c.ellipse(g.cx, top + 1, 6.5, 3, c3);
        c.rect(16, top + 2, 9, 2, c3.darkened(0.2f));
    } else if (h == "beret") {
        c.ellipse(g.cx - 1, top + 1, 7, 2.5, c3);
        c.px(14, top - 2, c3);
    } else if (h == "hood") {
        // The front half of the hood: a brow and two sides that leave the face open. Its back was
        // painted by render(), and both use c1, where most hats use c3.
        c.ellipse(g.cx, top + 2, 7.5, 4.5, c1);
        c.rect(8, top + 3, 2, 9, c1);
        c.rect(21, top + 3, 2, 9, c1);
    } else if (h == "ribbon") {
        c.tri(20, top + 1, 17, top - 2, 17, top + 3, c3);
        c.tri(21, top + 1, 24, top - 2, 24, top + 3, c3);
        c.px(20, top + 1, c3.darkened(0.25f));
    } else if (h == "crown") {
        const Color gold = hx("e0b030");
        c.rect(11, top - 2, 9, 3, gold);
        for (int x : {11, 15, 19}) c.px(x, top - 3, gold);
        c.px(15, top - 1, hx("d02a3a"));
    } else if (h == "bandana") {
        c.rect(8, top + 3, 15, 2, c3);
        c.tri(22, top + 3, 26, top + 7, 23, top + 8, c3);
    } else if (h == "cowboy") {
        const Color felt = hx("7a4a2a");
        c.rect(10, top - 4, 11, 5, felt);
        c.rect(5, top + 1, 21, 2, felt);
        c.rect(10, top, 11, 1, c3);
    } else if (h == "top_hat") {
        const Color silk = hx("1a1a22");
        c.rect(10, top - 7, 11, 8, silk);
        c.rect(7, top + 1, 17, 2, silk);
        c.rect(10, top - 1, 11, 1, c3);
    } else if (h == "headband") {
        c.rect(8, top + 3, 15, 1, c3);
    }
}

// Handles the accessories worn over the finished hair and hat; the cape and the face accessories
// were painted earlier and match nothing here.
void Doll::_body_acc(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const std::string& a = k.look.acc;
    const Color c3 = k.look.c3;
    if (a == "scarf") {
        c.rect(g.tl - 1, g.neck - 1, g.tr - g.tl + 3, 3, c3);
        c.rect(g.tr - 3, g.neck + 2, 3, 6, c3);
    } else if (a == "bandage") {
        const Color cloth = hx("f0ece0");
        c.rect(17, k.ey + 2, 3, 1, cloth);
        c.rect(g.tr + 1, g.neck + 3, 3, 2, cloth);
    } else if (a == "sash") {
        // Two parallel lines one column apart make the sash thicker than a single line.
        c.line(g.tl, g.neck + 1, g.tr - 1, g.hip, c3);
        c.line(g.tl + 1, g.neck + 1, g.tr, g.hip, c3);
    }
}

void Doll::_prop(PixelCanvas& c, const Ctx& k) {
    const DollGeometry& g = k.g;
    const std::string& p = k.look.prop;
    const Color c3 = k.look.c3;
    // The underscore keeps the name free: a local called hx would hide the colour helper used
    // throughout this function.
    const int hx_ = k.hx, hy = k.hy, lx = g.lx;
    if (p == "knife") {
        c.rect(hx_ - 1, hy - 1, 2, 3, hx("4a3a2a"));
        c.line(hx_ - 1, hy - 2, hx_ + 2, hy - 7, STEEL);
        c.line(hx_, hy - 2, hx_ + 3, hy - 7, STEEL.darkened(0.15f));
    } else if (p == "gauntlets") {
        const Color iron = hx("8a8f98");
        // Both starting columns centre a five-column glove on its hand: on a wide torso 20..24
        // around 22, and 7..11 around 9.
        for (int x : {g.tr, lx - 2}) {
            c.rect(x, hy - 1, 5, 5, iron);
            c.rect(x, hy - 1, 5, 1, c3);
            c.px(x + 1, hy + 1, iron.darkened(0.3f));
            c.px(x + 3, hy + 1, iron.darkened(0.3f));
        }
    } else if (p == "katana") {
        c.line(hx_ - 1, hy + 2, hx_, hy - 1, hx("2a2a3a"));
        c.rect(hx_ - 2, hy - 2, 4, 1, hx("c8a860"));
        c.line(hx_, hy - 3, hx_ + 5, g.top, STEEL);
        c.line(hx_ + 1, hy - 3, hx_ + 6, g.top, STEEL.darkened(0.15f));
    } else if (p == "pistols") {
        // Barrels point outward from each hand, grips hang below them.
        c.rect(hx_ - 1, hy, 5, 2, hx("d02a3a"));
        c.rect(hx_ - 1, hy + 2, 2, 2, hx("7a1a2a"));
        c.rect(lx - 4, hy, 5, 2, hx("f0f0f0"));
        c.rect(lx - 1, hy + 2, 2, 2, hx("b8bcc8"));
    } else if (p == "broadsword") {
        const int x = g.rx;
        c.rect(x, hy - 4, 1, 5, hx("3a2a2a"));
        c.rect(x - 1, hy - 5, 3, 1, hx("c8a860"));  // pommel
        c.rect(x - 2, hy + 1, 5, 1, hx("c8a860"));
        // The sword points down and its blade ends at a fixed row, so its length depends on the
        // hand. At height 46 the hand is at row 33 and the blade fills rows 35..43, with the point
        // on 44.
        const int blade_end = GROUND - 4;
        c.rect(x - 1, hy + 2, 3, blade_end - (hy + 2) + 1, STEEL);
        c.line(x - 1, hy + 2, x - 1, blade_end, STEEL.lightened(0.3f));
        c.px(x, GROUND - 3, STEEL);
    } else if (p == "umbrella") {
        c.line(hx_, hy, hx_ + 5, g.top - 1, hx("3a2a2a"));
        c.ellipse(hx_ + 5, g.top - 1, 7, 3, c3);
        // The rim hangs under the dome, scalloped between the ribs.
        c.rect(hx_ - 2, g.top + 1, 15, 2, c3.darkened(0.15f));
        // Writes transparent pixels into the rim's lower row at every third column, so it must
        // follow the rim.
        for (int x = hx_ - 1; x < hx_ + 13; x += 3) c.px(x, g.top + 2, Color::transparent());
        c.px(hx_ + 5, g.top - 5, hx("3a2a2a"));
    } else if (p == "lantern") {
        // Kept clear of the bottom row, which only a hakama reaches.
        const int ly = std::min(hy + 4, GROUND - 6);
        c.line(hx_ - 1, hy + 1, hx_ - 1, ly - 1, hx("3a2a2a"));
        c.rect(hx_ - 3, ly, 5, 5, hx("c8a860"));
        c.rect(hx_ - 2, ly + 1, 3, 3, hx("ffe36b"));
    } else if (p == "book") {
        c.rect(hx_ - 3, hy - 2, 5, 6, c3);
        c.rect(hx_ + 1, hy - 1, 1, 4, hx("f0ece0"));
    } else if (p == "flower") {
        c.line(hx_ - 1, hy, hx_ - 1, hy - 6, hx("3a8a5a"));
        c.ellipse(hx_ - 0.5, hy - 8.5, 2, 2, c3);
        c.px(hx_ - 1, hy - 9, hx("f0c040"));
    } else if (p == "plush") {
        const Color fur = hx("b08050"), dark = hx("3a2a2a");
        // The plush is held in the left hand, so all of it is measured from lx.
        c.ellipse(lx + 0.5, hy + 2, 3, 3, fur);
        c.ellipse(lx + 0.5, hy - 3, 2.5, 2.5, fur);
        c.px(lx - 2, hy - 5, fur);
        c.px(lx + 2, hy - 5, fur);
        // Button eyes and a pale muzzle, so the head reads apart from the body.
        c.px(lx - 1, hy - 3, dark);
        c.px(lx + 1, hy - 3, dark);
        c.px(lx, hy - 2, fur.lightened(0.4f));
        c.rect(lx - 1, hy + 2, 3, 2, fur.lightened(0.25f));
    }
}
