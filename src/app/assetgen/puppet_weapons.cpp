// The weapon library: each drawn with its grip on the origin and its business end up (toward -y),
// so that one set of pose angles swings every weapon the same way.

#include "assetgen/puppet_rig.hpp"

#include <cmath>
#include <functional>

namespace PuppetRig {

using namespace PuppetArt;

namespace {

const Color STEEL = Color::hex("d8dce8");
const Color GOLD = Color::hex("c8a860");
const Color WOOD = Color::hex("7a5232");
const Color DARK = Color::hex("2a2a3a");

// A blade rising from y0 to its point at y1 (< y0), w wide, with a bright edge line.
void blade(Sheet& s, double y0, double y1, double w, double curve_x = 0, Color c = STEEL) {
    const double h = y0 - y1;
    Path b = blob({{-w / 2, y0},
                   {-w / 2 + curve_x * 0.4, y0 - h * 0.5},
                   {curve_x - w * 0.1, y1 + h * 0.08},
                   {curve_x + w * 0.1, y1},
                   {w / 2 + curve_x * 0.7, y0 - h * 0.5},
                   {w / 2, y0}},
                  6);
    s.ink(b, c);
    // The shine follows the same bend but stops 12% of the length short of the tip, so it does not
    // poke out where the blade narrows. It has to be drawn after the steel to be seen.
    s.line(curve({{-w * 0.12, y0 - 6}, {curve_x * 0.45 - w * 0.1, y0 - h * 0.5}, {curve_x, y1 + h * 0.12}}), 3,
           Color(1, 1, 1, 0.7f));
}

// Handle, guard, blade, in that order: the guard covers the top of the handle, and the blade
// starts at y = -26, exactly the guard's upper edge. The other hilted weapons overlap their parts
// in a similar way.
void knife(Sheet& s) {
    s.ink(Raster::rounded(-13, -14, 26, 62, 9), Color::hex("4a3a2a"));
    s.ink(Raster::rounded(-24, -26, 48, 14, 6), Color::hex("9aa0ae"));
    blade(s, -26, -170, 34, 10);
}

void cleaver(Sheet& s) {
    s.ink(Raster::rounded(-13, -16, 26, 66, 9), Color::hex("3a2a22"));
    s.ink(blob({{-22, -20}, {48, -26}, {56, -170}, {40, -186}, {-24, -178}}, 4), STEEL);
    // The hole is a dark disc painted on the steel, not an opening in the outline, so nothing
    // behind the cleaver shows through it.
    s.fill(Raster::circle(-4, -160, 7, 20), Color::hex("2a2a34"));
    s.line({{48, -40}, {50, -170}}, 4, Color(1, 1, 1, 0.75f));
}

void katana(Sheet& s) {
    s.ink(Raster::rounded(-14, -40, 28, 104, 10), DARK);
    // Four slanted wraps, 24 apart: the first runs from y = 52 to 40 and the last from -20 to -32,
    // all within the handle, which spans -40 to 64.
    for (int i = 0; i < 4; ++i) s.line({{-10, 52.0 - 24 * i}, {10, 40.0 - 24 * i}}, 4, Color::hex("6a6a88"));
    s.ink(Raster::ellipse(0, -46, 34, 10, 32), GOLD);
    blade(s, -52, -520, 26, 30);
}

void spear(Sheet& s) {
    // The shaft runs from y = -520 to 380, so the hand at the origin holds it part-way along, with
    // wood on both sides. The collar and the butt cap are drawn later to cover its two ends.
    s.ink(Raster::rounded(-11, -520, 22, 900, 10), Color::hex("6a4a2a"));
    s.ink(Raster::rounded(-20, -560, 40, 46, 8), Color::hex("c03a4a"));
    s.ink(blob({{0, -760}, {34, -640}, {20, -570}, {-20, -570}, {-34, -640}}, 6), STEEL);
    s.line({{0, -740}, {0, -585}}, 4, STEEL.darkened(0.3f));
    s.ink(Raster::rounded(-16, 360, 32, 26, 8), STEEL.darkened(0.2f));
}

void broadsword(Sheet& s) {
    s.ink(Raster::rounded(-16, -30, 32, 92, 10), Color::hex("3a2a2a"));
    s.ink(Raster::circle(0, 70, 20, 32), GOLD);
    s.ink(Raster::rounded(-70, -50, 140, 26, 10), GOLD);
    // The blade's base lies just above the guard's top edge at y = -50. The point is a separate
    // vertex at -470, which gives straight sides as far as -400 and then a short taper.
    s.ink(blob({{-34, -52}, {-32, -400}, {0, -470}, {32, -400}, {34, -52}}, 4), STEEL);
    s.line({{0, -70}, {0, -430}}, 5, STEEL.darkened(0.3f));
    s.line({{-18, -70}, {-17, -390}}, 4, Color(1, 1, 1, 0.7f));
}

// A pistol held up: the grip runs down from the hand, the barrel points along the weapon's axis.
void pistol(Sheet& s, Color body, Color grip, double dir) {
    s.ink(blob({{-18 * dir, -24}, {14 * dir, -30}, {30 * dir, 40}, {4 * dir, 50}}, 4), grip);
    s.ink(Shape{Raster::ring(-24 * dir, -46, 18, 10)}, body.darkened(0.35f), 8);
    s.ink(Raster::rounded(-20, -190, 40, 170, 10), body.darkened(0.12f));
    // The two start positions mirror the slide by hand: 26 wide, it spans -14 to 12 for one
    // direction and -12 to 14 for the other.
    s.ink(Raster::rounded(dir > 0 ? -14 : -12, -214, 26, 150, 8), body);
    s.fill(Raster::rect(-10, -206, 20, 6), Color::hex("1a1a22"));
    s.line({{-6 * dir, -200}, {-6 * dir, -80}}, 4, Color(1, 1, 1, 0.55f));
}

void gauntlet(Sheet& s) {
    s.ink(Raster::rounded(-34, -74, 68, 30, 10), Color::hex("d8d0c0"));
    s.ink(blob({{-38, -48}, {36, -50}, {44, 4}, {34, 40}, {-30, 42}, {-44, 2}}, 5), Color::hex("8a8f98"));
    // Three lines at x = -28, -8 and 12 split the lower edge into fingers. They come after the
    // metal plate, which would otherwise hide them.
    for (int i = 0; i < 3; ++i) s.line({{-28.0 + 20 * i, 10}, {-26.0 + 20 * i, 36}}, 4, INK);
    s.fill(Raster::circle(-10, -24, 9, 20), Color(1, 1, 1, 0.4f));
}

void leash(Sheet& s) {
    s.ink(Raster::rounded(-16, -20, 32, 44, 10), Color::hex("3a2a2a"));
    for (int i = 0; i < 9; ++i) {
        // Link centres are 30 apart, but each link is 34 tall, so neighbours overlap by 4 and read
        // as a chain. The sine sways them by at most 6 to either side. Wide even links and narrow
        // odd ones look like links turned a quarter against each other.
        const double y = 30 + 30 * i, x = 6 * std::sin(i * 0.8);
        if (i % 2 == 0)
            s.ink(Raster::ellipse(x, y, 10, 17, 24), Color::hex("a8acb8"), 8);
        else
            s.ink(Raster::ellipse(x, y, 5, 17, 24), Color::hex("8a8e9a"), 8);
    }
    s.ink(Shape{Raster::ring(6, 330, 32, 20)}, GOLD, 8);
}

void bat(Sheet& s) {
    s.ink(limb({0, 40}, {0, -360}, 12, 30), Color::hex("c89a62"));
    s.ink(Raster::rounded(-16, 0, 32, 50, 8), Color::hex("2a2a34"));
    // The shine slants outward from x = -14 to -24 because the bat widens from a radius of 12 at
    // the grip to 30 at its end.
    s.line({{-14, -60}, {-24, -330}}, 5, Color(1, 1, 1, 0.4f));
}

void umbrella(Sheet& s) {
    s.ink(Raster::rounded(-8, -420, 16, 440, 6), Color::hex("3a2a2a"));
    s.ink(Shape{Raster::stroke(curve({{0, 20}, {-4, 50}, {-26, 58}, {-34, 40}}), 14)}, Color::hex("3a2a2a"), 6);
    // The points run over the dome from left to right and return along the lower edge, where the
    // raised points at x = 90 and -90 make the scallops.
    Path canopy =
        blob({{-180, -350}, {-120, -440}, {0, -480}, {120, -440}, {180, -350}, {90, -372}, {0, -360}, {-90, -372}}, 6);
    s.ink(canopy, Color::hex("8a3a5a"));
    // The ribs fan out from just below the top to points near the lower edge. The knob follows
    // them and hides the spot where they meet.
    for (double x : {-90.0, 0.0, 90.0}) s.line(curve({{0, -478}, {x * 0.6, -420}, {x, -368}}), 4, INK);
    s.ink(Raster::circle(0, -486, 10, 20), GOLD);
}

// Unlike the bladed weapons, the lantern hangs below the hand, towards +y. The lower cap is inked
// last, over the bottom ends of the glass and bars.
void lantern(Sheet& s) {
    s.ink(Shape{Raster::ring(0, -6, 20, 12)}, Color::hex("3a2a2a"), 8);
    s.line({{0, 14}, {0, 48}}, 6, Color::hex("3a2a2a"));
    s.ink(Raster::rounded(-42, 46, 84, 20, 6), GOLD);
    s.ink(Raster::rounded(-36, 64, 72, 96, 12), Color::hex("ffe36b"));
    s.fill(Raster::circle(0, 112, 22, 24), Color(1, 1, 1, 0.6f));
    for (double x : {-18.0, 18.0}) s.line({{x, 66}, {x, 158}}, 5, GOLD.darkened(0.3f));
    s.ink(Raster::rounded(-42, 158, 84, 20, 6), GOLD);
}

// One row of the library. The name is both the folder and the word dress() puts into a Sinner's
// weapons, so renaming one means changing both.
struct Weapon {
    const char* name;
    double angle;
    // Reaches the JSON only when true; here that is the gauntlet alone.
    bool over;
    // A std::function lets plain drawing functions and the two lambdas, which fix the pistol's
    // colours and direction, share one table.
    std::function<void(Sheet&)> draw;
};

}  // namespace

// Appends two files per weapon, the image and then its record, in table order.
void make_weapons(std::vector<File>& out) {
    const std::vector<Weapon> all = {
        {"bat", 24, false, bat},
        {"broadsword", 24, false, broadsword},
        {"cleaver", 28, false, cleaver},
        {"gauntlet", 0, true, gauntlet},
        {"katana", 26, false, katana},
        {"knife", 30, false, knife},
        {"lantern", 0, false, lantern},
        {"leash", 0, false, leash},
        {"pistol_red", 22, false, [](Sheet& s) { pistol(s, Color::hex("d02a3a"), Color::hex("7a1a2a"), 1); }},
        {"pistol_white", -22, false, [](Sheet& s) { pistol(s, Color::hex("f0f0f0"), Color::hex("b8bcc8"), -1); }},
        {"spear", 8, false, spear},
        {"umbrella", 12, false, umbrella},
    };
    for (const Weapon& w : all) {
        Sheet s;
        w.draw(s);
        Pt tl;
        File img;
        img.path = std::string("art/weapons/") + w.name + "/weapon.png";
        img.image = s.render(tl);
        img.is_image = true;
        Json rec = {{"img", "weapon.png"},
                    {"grip", Json::array({-tl.x, -tl.y})},
                    {"angle", w.angle},
                    {"image_scale", PX},
                    {"scale", 1.0}};
        if (w.over) rec["over"] = true;
        File j;
        j.path = std::string("art/weapons/") + w.name + "/weapon.json";
        j.text = rec.dump(1) + "\n";
        out.push_back(std::move(img));
        out.push_back(std::move(j));
    }
}

}  // namespace PuppetRig
