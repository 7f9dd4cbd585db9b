// The item library. Clothes and hair are painted near-white and light grey, so that a look's tints
// colour them; every part is laid on the group of the body part it covers, so it bends with it.

#include "assetgen/puppet_rig.hpp"

#include <cmath>
#include <functional>

namespace PuppetRig {

using namespace PuppetArt;

namespace {

const Color C = CLOTH;
const Color C2 = Color::hex("d6d2d8");  // a second, darker cloth tone for bands and linings
const Color C3 = Color::hex("b4aeb8");  // seams and folds
const Color HAIR = Color::hex("f6f4f6");
const Color STRAND = Color::hex("bdb6c0");

// t is not limited, so a value outside 0 to 1 runs past the end points. Sleeves and trouser legs
// cap their reach at 1 before it gets here, which keeps the cloth from passing the wrist or ankle.
Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The right-hand half of a contour mirrored into a whole, symmetric one; `right` runs from the
// top centre down to the bottom centre.
Path symmetric(const std::vector<Pt>& right, int steps = 6) {
    std::vector<Pt> pts = right;
    // Walks back from the bottom to the top, so the mirrored points continue the outline round the
    // other side. Points on the centre line are left out of the copy, since a doubled point would
    // disturb the smooth contour. The shirt collar's 4 points, two of them at x = 0, become 6, and
    // 6 steps per span make 36.
    for (size_t i = right.size(); i-- > 0;)
        if (std::abs(right[i].x) > 0.01) pts.push_back({-right[i].x, right[i].y});
    return blob(pts, steps);
}

// The body's torso grown by g, down to a hem at hem_y flaring out by flare.
Path torso_cloth(double g, double hem_y, double flare = 0, double neck_y = -706) {
    std::vector<Pt> r = {{0, neck_y - g * 0.3},    {60 + g * 0.4, neck_y + 2 - g},
                         {93 + g, -684 - g * 0.4}, {96 + g, -640},
                         {82 + g, -590},           {68 + g, -540}};
    // y grows downwards, so this waist point belongs only to a garment that reaches below -500; on
    // a shorter one it would lie under the hem and fold the outline. The dress bodice, with its
    // hem at -500, goes without it, while the shirt at -436 has it.
    if (hem_y > -500) r.push_back({76 + g + flare * 0.4, -490});
    // The shirt, with g = 7 and no flare, reaches 93 units from the centre here. The next point
    // puts the middle of the hem 6 units lower than its corners.
    r.push_back({86 + g + flare, hem_y});
    r.push_back({0, hem_y + 6});
    return symmetric(r);
}

// A sleeve over one arm: `reach` 0.3 to 1 along the upper arm, above 1 down the forearm (2 is the
// wrist); `wide` flares the end.
Shape sleeve(bool back, double reach, double g = 8, double wide = 0) {
    const Pt sh = side(SHOULDER, back), el = side(ELBOW, back), wr = side(WRIST, back);
    if (reach <= 1) return Shape{limb({sh.x, sh.y - 4}, lerp(sh, el, reach), 27 + g, 22 + g + wide)};
    // A reach of 1.6 ends at 0.6 of the forearm. Both limbs have radius 21 + g at the elbow, so
    // they join without a step, and as two paths of one shape they are inked in a single
    // operation.
    const Pt end = lerp(el, wr, std::min(1.0, reach - 1));
    return Shape{limb({sh.x, sh.y - 4}, el, 27 + g, 21 + g), limb(el, end, 21 + g, 18 + g + wide)};
}

// Runs `draw` at once and keeps only the operations it recorded, not the function. Lambdas passed
// in may therefore capture locals by reference; pixels come about only when the sheet is rendered.
Part part(const std::string& img, const std::string& group, int z, const std::function<void(Sheet&)>& draw) {
    Part p{img, group, z, {}};
    draw(p.sheet);
    return p;
}

// Collects finished items into the caller's list, which it holds by reference, so that list has to
// outlive it. Slot and name form the folder, so each pair has to be unique: top and shirt give
// art/items/top/shirt/item.json. File names such as top.png can then repeat from item to item.
struct Library {
    std::vector<File>& out;
    void add(const std::string& slot, const std::string& name, std::vector<Part> parts) const {
        const std::string folder = "art/items/" + slot + "/" + name + "/";
        Json rec = {{"parts", emit_parts(folder, parts, out)}};
        File f;
        f.path = folder + "item.json";
        f.text = rec.dump(1) + "\n";
        out.push_back(std::move(f));
    }
};

// Both sleeves of a top or an outer garment, each on its own arm.
void sleeves(std::vector<Part>& parts, int z_off, double reach, double g, double wide = 0, Color c = C,
             bool cuff = false) {
    // Each arm gets its own part, so that the sleeves follow their arms. Tops pass a z_off of 1,
    // or 0 for the armour, and outerwear passes 2, which gives a coat's sleeves a higher z than
    // those of the shirt under it.
    for (bool back : {true, false}) {
        parts.push_back(part(back ? "sleeve_b.png" : "sleeve_f.png", back ? "arm_b" : "arm_f",
                             (back ? Z::ARM_B : Z::ARM_F) + z_off, [=](Sheet& s) {
                                 s.ink(sleeve(back, reach, g, wide), c);
                                 // A cuff sits on the forearm, so a reach of 1 or less gets none.
                                 // At 1.95 the sleeve ends at 0.95 of the forearm and the cuff
                                 // runs from 0.83 to 0.97, covering the sleeve's edge. Its radius
                                 // is 1 more than the sleeve's end.
                                 if (cuff && reach > 1) {
                                     const Pt e =
                                         lerp(side(ELBOW, back), side(WRIST, back), std::min(1.0, reach - 1) - 0.12);
                                     const Pt f =
                                         lerp(side(ELBOW, back), side(WRIST, back), std::min(1.0, reach - 1) + 0.02);
                                     s.ink(limb(e, f, 19 + g + wide, 19 + g + wide), C2, 8);
                                 }
                             }));
    }
}

// ---- tops ----------------------------------------------------------------------------------------

void tops(const Library& lib) {
    auto top = [](std::function<void(Sheet&)> draw) { return part("top.png", "torso", Z::TOP, std::move(draw)); };

    {  // a plain shirt with a collar and buttons
        std::vector<Part> p = {top([](Sheet& s) {
            s.ink(torso_cloth(7, -436), C);
            s.ink(symmetric({{0, -690}, {34, -712}, {40, -680}, {0, -652}}), C2, 8);
            // The buttons sit at y = -630, -580, -530 and -480, clear of the hem at -436. Later
            // operations are painted over earlier ones, so the cloth comes first, then the collar,
            // then the details.
            for (int i = 0; i < 4; ++i) s.fill(Raster::circle(0, -630 + 50 * i, 5, 16), C3);
        })};
        sleeves(p, 1, 0.55, 8);
        lib.add("top", "shirt", std::move(p));
    }
    {  // a long hoodie: hood behind the head, drawstrings, a pocket
        std::vector<Part> p = {part("hood.png", "head", Z::HAIR_BACK + 1,
                                    [](Sheet& s) { s.ink(Raster::ellipse(0, -820, 150, 120, 72), C2); }),
                               top([](Sheet& s) {
                                   s.ink(torso_cloth(12, -418, 8), C);
                                   s.ink(symmetric({{0, -660}, {70, -706}, {86, -690}, {0, -640}}), C2, 8);
                                   for (double x : {-22.0, 22.0}) {
                                       s.line({{x, -668}, {x * 1.1, -590}}, 5, C3);
                                       s.fill(Raster::circle(x * 1.1, -588, 7, 16), C3);
                                   }
                                   s.ink(symmetric({{0, -520}, {56, -520}, {70, -456}, {0, -452}}), C2, 8);
                               })};
        sleeves(p, 1, 1.95, 12, 0, C, true);
        lib.add("top", "hoodie", std::move(p));
    }
    {  // a wrapped kimono: V collar, wide sleeves, an obi
        std::vector<Part> p = {top([](Sheet& s) {
            s.ink(torso_cloth(12, -410, 14), C);
            // stroke() turns a line into an area, which lets ink() give it a rim and shading;
            // line() would lay a flat, rimless band. The obi comes after the collar and hides the
            // end of this first strip, which reaches -560 while the obi starts at -580.
            s.ink(Shape{Raster::stroke({{-40, -706}, {22, -560}}, 22)}, C2, 8);
            s.ink(Shape{Raster::stroke({{40, -706}, {-8, -600}}, 22)}, C2, 8);
            s.ink(Raster::rounded(-82, -580, 164, 62, 10), C3);
            s.line({{-80, -550}, {80, -550}}, 4, C2);
        })};
        sleeves(p, 1, 1.6, 14, 34);
        lib.add("top", "kimono", std::move(p));
    }
    {  // a buttoned vest over short shirt sleeves
        std::vector<Part> p = {top([](Sheet& s) {
            // The full torso in the darker tone is the shirt, and the vest is inked over it in the
            // lighter one. The sleeves take C2 as well, so they match the shirt and not the vest.
            s.ink(torso_cloth(8, -430), C2);
            s.ink(symmetric({{0, -706}, {40, -706}, {82, -640}, {78, -440}, {0, -430}}), C);
            s.line({{0, -640}, {0, -440}}, 5, C3);
            s.ink(symmetric({{0, -640}, {26, -700}, {40, -706}, {0, -610}}), C2, 8);
            for (int i = 0; i < 3; ++i) s.fill(Raster::circle(14, -600 + 50 * i, 6, 16), C3);
        })};
        sleeves(p, 1, 0.5, 8, 0, C2);
        lib.add("top", "vest", std::move(p));
    }
    {  // plate armour: breastplate, belt, shoulder plates
        std::vector<Part> p = {top([](Sheet& s) {
            s.ink(torso_cloth(12, -430), C2);
            s.ink(symmetric({{0, -704}, {70, -700}, {90, -640}, {70, -560}, {0, -540}}), C);
            s.line(curve({{-60, -600}, {0, -580}, {60, -600}}), 5, C3);
            s.ink(Raster::rounded(-86, -520, 172, 30, 8), C3);
            s.ink(Raster::rounded(-18, -524, 36, 38, 6), C);
        })};
        // The plates take a z one above their arm, and the armour's sleeves are added with an
        // offset of 0, so plate and sleeve on the same arm don't share a level. d turns the x
        // offsets round for the back arm; the y offsets stay.
        for (bool back : {true, false})
            p.push_back(part(
                back ? "plate_b.png" : "plate_f.png", back ? "arm_b" : "arm_f", (back ? Z::ARM_B : Z::ARM_F) + 1,
                [back](Sheet& s) {
                    const Pt sh = side(SHOULDER, back);
                    const double d = back ? -1 : 1;
                    s.ink(blob({{sh.x - 30 * d, sh.y - 36},
                                {sh.x + 34 * d, sh.y - 30},
                                {sh.x + 52 * d, sh.y + 30},
                                {sh.x + 10 * d, sh.y + 60},
                                {sh.x - 34 * d, sh.y + 30}},
                               6),
                          C);
                    s.line(curve({{sh.x - 20 * d, sh.y + 22}, {sh.x + 14 * d, sh.y + 36}, {sh.x + 40 * d, sh.y + 22}}),
                           4, C3);
                }));
        sleeves(p, 0, 1.9, 6, 0, C2);
        lib.add("top", "armor", std::move(p));
    }
    {  // a dress: bodice with buttons and a skirt to the knee
        std::vector<Part> p = {top([](Sheet& s) {
                                   // With its hem at -500 the bodice ends below the top of the
                                   // skirt part at -548, so the two overlap at the waist although
                                   // they belong to different groups.
                                   s.ink(torso_cloth(7, -500), C);
                                   s.ink(symmetric({{0, -690}, {40, -706}, {50, -690}, {0, -668}}), C2, 8);
                                   for (int i = 0; i < 3; ++i) s.fill(Raster::circle(0, -640 + 42 * i, 6, 16), C3);
                               }),
                               part("skirt.png", "skirt", Z::DRESS_SKIRT, [](Sheet& s) {
                                   s.ink(symmetric({{0, -548}, {72, -548}, {150, -250}, {0, -236}}), C);
                                   for (double x : {-70.0, 0.0, 70.0}) s.line({{x * 0.4, -520}, {x, -260}}, 4, C3);
                               })};
        sleeves(p, 1, 1.9, 8, 10, C, true);
        lib.add("top", "dress", std::move(p));
    }
    {  // an apron over a blouse: bib, ties, a long front
        std::vector<Part> p = {top([](Sheet& s) {
                                   s.ink(torso_cloth(7, -436), C2);
                                   s.ink(symmetric({{0, -668}, {52, -668}, {56, -540}, {0, -540}}), C);
                                   for (double x : {-56.0, 56.0}) s.line({{x, -668}, {x * 0.7, -706}}, 6, C);
                                   s.ink(Raster::rounded(-90, -552, 180, 22, 8), C);
                               }),
                               part("apron.png", "skirt", Z::DRESS_SKIRT, [](Sheet& s) {
                                   s.ink(symmetric({{0, -540}, {80, -540}, {96, -300}, {0, -290}}), C);
                                   s.ink(Raster::rounded(-40, -470, 80, 56, 10), C2, 8);
                               })};
        sleeves(p, 1, 0.55, 8, 6, C2);
        lib.add("top", "apron", std::move(p));
    }
    {  // a sailor uniform: big collar, a tie
        std::vector<Part> p = {top([](Sheet& s) {
            s.ink(torso_cloth(8, -440), C);
            s.ink(symmetric({{0, -600}, {40, -700}, {100, -690}, {96, -640}, {0, -586}}), C2, 8);
            s.line(curve({{-90, -660}, {0, -604}, {90, -660}}), 4, C);
            s.ink(symmetric({{0, -610}, {24, -630}, {18, -600}, {12, -530}, {0, -516}}), C3, 8);
        })};
        sleeves(p, 1, 1.9, 8, 0, C, true);
        lib.add("top", "uniform", std::move(p));
    }
    {  // a close-fitting turtleneck with ribbing
        std::vector<Part> p = {top([](Sheet& s) {
            s.ink(torso_cloth(6, -440), C);
            s.ink(Raster::rounded(-32, -742, 64, 54, 16), C2);
            for (double x : {-14.0, 0.0, 14.0}) s.line({{x, -736}, {x, -696}}, 3, C3);
            s.ink(Raster::rounded(-92, -462, 184, 24, 8), C2);
        })};
        sleeves(p, 1, 1.95, 6, 0, C, true);
        lib.add("top", "turtleneck", std::move(p));
    }
}

// ---- outerwear -----------------------------------------------------------------------------------

// An open front: the garment's torso less a strip down the middle.
Shape open_front(double g, double hem_y, double gap) {
    // The cut is a wedge, `gap` wide at -720 and twice that at its foot: the jacket's 36 becomes
    // 72. It goes 30 units past the hem, which hangs 6 lower in the middle, so that no sliver of
    // cloth is left joining the halves.
    return minus(Shape{torso_cloth(g, hem_y, 10)},
                 Shape{Raster::solid({{-gap * 0.5, -720}, {gap * 0.5, -720}, {gap, hem_y + 30}, {-gap, hem_y + 30}})});
}

// The skirt of a coat, open in front from `split_y` down by `split` at the hem.
Shape tails(double hem_y, double flare, double split, double split_y = -400) {
    // Outlines the left half only. The third point lies midway between waist and hem at any
    // length: for a hem at -80 and a flare of 60 it is at -302, 128 from the centre against 158 at
    // the bottom. The halves meet at x = 0 down to split_y and part from there.
    Path l = Raster::solid({{0, -524},
                            {-88, -524},
                            {-98 - flare * 0.5, (hem_y - 524) / 2},
                            {-98 - flare, hem_y},
                            {-split, hem_y + 6},
                            {0, split_y}});
    return Shape{blob(std::vector<Pt>(l.begin(), l.end()), 3), mirror(blob(std::vector<Pt>(l.begin(), l.end()), 3))};
}

void outer(const Library& lib) {
    auto body = [](std::function<void(Sheet&)> draw) { return part("outer.png", "torso", Z::OUTER, std::move(draw)); };
    {  // an open jacket with lapels
        std::vector<Part> p = {body([](Sheet& s) {
            s.ink(open_front(18, -432, 36), C);
            for (double d : {-1.0, 1.0}) {
                Path lapel = blob({{d * 20, -712}, {d * 60, -700}, {d * 48, -610}, {d * 28, -560}}, 4);
                s.ink(d > 0 ? lapel : lapel, C2, 8);
            }
            s.line({{56, -500}, {86, -500}}, 5, C3);
        })};
        sleeves(p, 2, 1.92, 16, 2, C, true);
        lib.add("outer", "jacket", std::move(p));
    }
    // Both coats share this drawing, and hem_y alone selects the cut. The short one at -260 gets a
    // flare of 26, a split of 20 and an opening from -400; the long one at -80 gets 60, 40 and
    // -330. The seam uses the same test, so that it ends where the tails part.
    auto coat = [&lib, &body](const char* name, double hem_y) {
        std::vector<Part> p = {
            body([](Sheet& s) {
                s.ink(open_front(20, -436, 14), C);
                s.ink(symmetric({{0, -704}, {56, -716}, {110, -680}, {96, -650}, {0, -668}}), C2, 8);
                for (int i = 0; i < 3; ++i)
                    for (double x : {-30.0, 30.0}) s.fill(Raster::circle(x, -620 + 56 * i, 7, 16), C3);
                s.ink(Raster::rounded(-96, -546, 192, 24, 8), C2);
            }),
            part("tails.png", "skirt", Z::OUTER_TAILS, [hem_y](Sheet& s) {
                s.ink(tails(hem_y, hem_y > -200 ? 60 : 26, hem_y > -200 ? 40 : 20, hem_y > -200 ? -330 : -400), C);
                s.line({{0, -430}, {0, hem_y > -200 ? -330.0 : -400.0}}, 4, C3);
            })};
        sleeves(p, 2, 1.95, 18, 4, C, true);
        lib.add("outer", name, std::move(p));
    };
    coat("coat", -260);
    coat("long_coat", -80);
    {  // a haori: open, wide square sleeves, to the thigh
        std::vector<Part> p = {
            body([](Sheet& s) {
                s.ink(open_front(20, -436, 60), C);
                // These strips lie over the cut edges of the opening, which run from 30 beside the
                // centre at -720 to 60 at -406; a different gap or hem needs new strip positions.
                for (double d : {-1.0, 1.0}) s.ink(Shape{Raster::stroke({{d * 32, -712}, {d * 46, -440}}, 24)}, C2, 8);
            }),
            part("tails.png", "skirt", Z::OUTER_TAILS, [](Sheet& s) { s.ink(tails(-320, 30, 48), C); })};
        // A reach of 1.5 ends half-way down the forearm, where the flare of 44 gives a radius of
        // 18 + 20 + 44 = 82.
        sleeves(p, 2, 1.5, 20, 44);
        lib.add("outer", "haori", std::move(p));
    }
    {  // a soft cardigan, open, with buttons down one side
        std::vector<Part> p = {body([](Sheet& s) {
            s.ink(open_front(14, -420, 30), C);
            for (int i = 0; i < 4; ++i) s.fill(Raster::circle(-26, -640 + 52 * i, 7, 16), C3);
            // The hem band comes in two pieces, from 28 to 98 on each side, because a single one
            // would close the open front.
            s.ink(Raster::rounded(-98, -438, 70, 22, 8), C2);
            s.ink(Raster::rounded(28, -438, 70, 22, 8), C2);
        })};
        sleeves(p, 2, 1.95, 14, 2, C, true);
        lib.add("outer", "cardigan", std::move(p));
    }
    {  // a long scarf: a wrap round the neck and one end down the chest
        std::vector<Part> p = {body([](Sheet& s) {
            // The hanging end is two overlapping pieces, the upper one inked over the lower, and
            // the wrap comes after both to cover the place where the end leaves the neck.
            s.ink(blob({{-40, -560}, {-4, -570}, {6, -480}, {-30, -470}, {-50, -480}}, 5), C2);
            s.ink(blob({{-58, -690}, {-30, -704}, {-26, -560}, {-56, -556}}, 5), C2);
            s.ink(Shape{Raster::stroke(curve({{-66, -712}, {0, -686}, {66, -712}}), 50)}, C);
            for (double y : {-496.0, -480.0}) s.line({{-46, y}, {0, y - 6}}, 3, C3);
        })};
        lib.add("outer", "scarf", std::move(p));
    }
}

// ---- bottoms -------------------------------------------------------------------------------------

void legs(std::vector<Part>& p, double reach, double g, Color c = C) {
    for (bool back : {true, false})
        p.push_back(part(
            back ? "leg_b.png" : "leg_f.png", back ? "leg_b" : "leg_f", Z::PANTS_LEG + (back ? 0 : 1), [=](Sheet& s) {
                const Pt th = side(THIGH, back), kn = side(KNEE, back), an = side(ANKLE, back);
                // A reach of 1 or less stays on the thigh: the shorts' 0.5 stops half-way to the
                // knee. The pants' 1.9 covers the thigh and 0.9 of the shin, with equal radii at
                // the knee so that the pieces meet.
                if (reach <= 1) {
                    s.ink(limb({th.x, th.y - 10}, lerp(th, kn, reach), 40 + g, 36 + g), c);
                } else {
                    const Pt end = lerp(kn, an, std::min(1.0, reach - 1));
                    s.ink(Shape{limb({th.x, th.y - 10}, kn, 40 + g, 30 + g), limb(kn, end, 30 + g, 24 + g)}, c);
                    s.line({lerp(th, kn, 0.3), lerp(kn, end, 0.8)}, 3, C3);
                }
            }));
}

Part hips(double hem_y, double g) {
    return part("hips.png", "skirt", Z::BOTTOM, [=](Sheet& s) {
        // The middle of the hem hangs 40 units below its sides, -364 against -404 for the pants,
        // and so reaches down between the tops of the two separate legs.
        s.ink(symmetric({{0, -552}, {70 + g, -552}, {80 + g, -480}, {90 + g, hem_y}, {0, hem_y + 40}}), C);
        s.ink(Raster::rounded(-72 - g, -556, 144 + 2 * g, 22, 8), C2);
    });
}

void bottoms(const Library& lib) {
    {
        std::vector<Part> p = {hips(-404, 10)};
        legs(p, 1.9, 8);
        lib.add("bottom", "pants", std::move(p));
    }
    {
        std::vector<Part> p = {hips(-380, 12)};
        legs(p, 0.5, 10);
        lib.add("bottom", "shorts", std::move(p));
    }
    auto skirt = [&lib](const char* name, double hem_y, double flare, int pleats, bool zigzag) {
        std::vector<Part> p = {part("skirt.png", "skirt", Z::BOTTOM, [=](Sheet& s) {
            std::vector<Pt> r = {{0, -556}, {74, -556}, {82 + flare * 0.3, -470}, {82 + flare, hem_y}};
            // Walks from the side to the centre in sixths, with the odd points 18 units lower. The
            // pleated skirt reaches 122 from the centre at the hem, so these points sit at about
            // 102, 81, 61, 41 and 20, at -342 and -360 in turn. symmetric() repeats them on the
            // other side, and 2 steps instead of 6 keep the teeth crisper.
            if (zigzag)
                for (int i = 1; i < 6; ++i) r.push_back({(82 + flare) * (1 - i / 6.0), hem_y + (i % 2 ? 18 : 0)});
            r.push_back({0, hem_y + (zigzag ? 0 : 10)});
            s.ink(symmetric(r, zigzag ? 2 : 6), C);
            s.ink(Raster::rounded(-76, -560, 152, 22, 8), C2);
            // Draws one line fewer than `pleats`: 4 gives t = -0.5, 0 and 0.5. The outer two start
            // 30 from the centre and, with a flare of 46, end 61 from it, so the folds open with
            // the cloth.
            for (int i = 1; i < pleats; ++i) {
                const double t = -1 + 2.0 * i / pleats;
                s.line({{t * 60, -534}, {t * (76 + flare), hem_y - 4}}, 4, C3);
            }
        })};
        lib.add("bottom", name, std::move(p));
    };
    skirt("skirt", -330, 46, 4, false);
    skirt("long_skirt", -70, 86, 5, false);
    skirt("pleated_skirt", -360, 40, 7, true);
    {  // a hakama: wide pleated trousers to the ankle
        // A single part on the skirt group, with a centre line to suggest two legs. It therefore
        // moves as one piece and does not follow each leg, as the pants do.
        std::vector<Part> p = {part("hakama.png", "skirt", Z::BOTTOM, [](Sheet& s) {
            s.ink(symmetric({{0, -560}, {78, -560}, {110, -300}, {136, -40}, {0, -30}}), C);
            s.line({{0, -500}, {0, -36}}, 6, C3);
            for (double x : {-70.0, 70.0}) s.line({{x * 0.5, -520}, {x * 1.4, -50}}, 4, C3);
            s.ink(Raster::rounded(-80, -566, 160, 30, 8), C2);
        })};
        lib.add("bottom", "hakama", std::move(p));
    }
}

// ---- shoes ---------------------------------------------------------------------------------------

// The foot as the body draws it, grown by g.
Path shoe_shape(bool back, double g, double top = -12) {
    // d reflects the x offsets for the back foot, and y is shared. For the front foot with g = 10,
    // the heel lies 42 behind the ankle and the toe 64 ahead of it.
    const double d = back ? -1 : 1;
    const Pt a = side(ANKLE, back);
    std::vector<Pt> pts = {{a.x - 26 * d - g * d, a.y + top - g}, {a.x + 20 * d, a.y + top - g},
                           {a.x + 46 * d + g * d, a.y + 24},      {a.x + 54 * d + g * d, a.y + 52},
                           {a.x + 38 * d, a.y + 64 + g * 0.4},    {a.x - 20 * d, a.y + 64 + g * 0.4},
                           {a.x - 32 * d - g * d, a.y + 34}};
    // Reflecting one axis turns the direction of the outline round, and reversing the points
    // restores that of the front foot.
    if (back) std::reverse(pts.begin(), pts.end());
    return blob(pts, 6);
}

void shoes(const Library& lib) {
    // Makes both shoes of a pair and, for a shaft above 0, a leg part for each, so that the shaft
    // goes with the leg and the shoe with the foot. A shaft of 0 means a low shoe with only the
    // two foot parts.
    auto pair = [&lib](const char* name, double shaft, const std::function<void(Sheet&, bool)>& draw) {
        std::vector<Part> p;
        for (bool back : {true, false}) {
            if (shaft > 0)
                p.push_back(part(back ? "shaft_b.png" : "shaft_f.png", back ? "leg_b" : "leg_f",
                                 Z::SHOE + (back ? 0 : 1), [=](Sheet& s) {
                                     const Pt kn = side(KNEE, back), an = side(ANKLE, back);
                                     // `shaft` is the share of the way from the ankle up to the
                                     // knee: 0.45 for boots, 0.95 for tall ones. The lower end
                                     // goes 10 units below the ankle joint, into the shoe, so that
                                     // the parts of the two groups overlap.
                                     const Pt top = lerp(an, kn, shaft);
                                     s.ink(limb(top, {an.x, an.y + 10}, 36 - shaft * 4, 30), C);
                                     s.ink(Raster::ellipse(top.x, top.y, 38, 14, 32), C2);
                                 }));
            p.push_back(part(back ? "shoe_b.png" : "shoe_f.png", back ? "foot_b" : "foot_f", Z::SHOE + (back ? 0 : 1),
                             [=](Sheet& s) { draw(s, back); }));
        }
        lib.add("shoes", name, std::move(p));
    };
    pair("boots", 0.45, [](Sheet& s, bool back) {
        s.ink(shoe_shape(back, 10, -30), C);
        s.ink(Raster::rounded(side(ANKLE, back).x - 42, 0, 84 + (back ? -10 : 10), 12, 5), C3, 8);
    });
    pair("tall_boots", 0.95, [](Sheet& s, bool back) {
        s.ink(shoe_shape(back, 10, -30), C);
        s.line(curve({side({30, -40}, back), side({60, -30}, back), side({90, -18}, back)}), 4, C3);
    });
    pair("sneakers", 0, [](Sheet& s, bool back) {
        s.ink(shoe_shape(back, 12, -14), C2);
        const double d = back ? -1 : 1;
        const Pt a = side(ANKLE, back);
        s.ink(Raster::solid({{a.x - 40 * d, a.y + 48},
                             {a.x + 68 * d, a.y + 48},
                             {a.x + 64 * d, a.y + 70},
                             {a.x - 38 * d, a.y + 70}}),
              C, 8);
        for (int i = 0; i < 3; ++i)
            s.line({{a.x - 8 * d, a.y + 4.0 + 12 * i}, {a.x + 22 * d, a.y + 8.0 + 12 * i}}, 4, C3);
    });
    pair("loafers", 0, [](Sheet& s, bool back) {
        // A top of 8 with g = 8 puts the opening level with the ankle joint; the boots' -30 with
        // 10 puts it 40 above, where their shaft covers it.
        s.ink(shoe_shape(back, 8, 8), C);
        const Pt a = side(ANKLE, back);
        s.line({{a.x - 10, a.y + 24}, {a.x + 24 * (back ? -1 : 1), a.y + 28}}, 5, C3);
    });
    pair("sandals", 0, [](Sheet& s, bool back) {
        const double d = back ? -1 : 1;
        const Pt a = side(ANKLE, back);
        // This pair does without shoe_shape(): only a sole and two crossing straps are painted, so
        // the area between them stays open.
        s.ink(Raster::solid({{a.x - 36 * d, a.y + 56},
                             {a.x + 62 * d, a.y + 56},
                             {a.x + 58 * d, a.y + 72},
                             {a.x - 34 * d, a.y + 72}}),
              C, 8);
        s.ink(Shape{Raster::stroke({{a.x - 20 * d, a.y + 8}, {a.x + 30 * d, a.y + 44}}, 14)}, C2, 6);
        s.ink(Shape{Raster::stroke({{a.x + 24 * d, a.y + 8}, {a.x - 4 * d, a.y + 48}}, 14)}, C2, 6);
    });
}

// ---- heads ---------------------------------------------------------------------------------------

const double TOP = -1012;  // the crown of the hair

void heads(const Library& lib) {
    auto head = [&lib](const char* name, std::function<void(Sheet&)> draw) {
        std::vector<Part> p = {part("head.png", "head", Z::HEAD_ITEM, std::move(draw))};
        lib.add("head", name, std::move(p));
    };
    head("cap", [](Sheet& s) {
        s.ink(blob({{-150, -930}, {-120, -1010}, {0, -1046}, {120, -1010}, {150, -930}, {0, -950}}, 6), C);
        s.ink(blob({{60, -950}, {150, -958}, {250, -940}, {240, -916}, {120, -918}}, 5), C2);
        s.fill(Raster::circle(0, -1040, 12, 20), C3);
    });
    head("beret", [](Sheet& s) {
        // Turned about its own centre, so the beret tilts by 8 degrees without shifting.
        s.ink(turned(Raster::ellipse(-20, -1000, 160, 52, 72), -8, -20, -1000), C);
        s.ink(Raster::rounded(-30, -1066, 16, 24, 6), C2);
        s.line(curve({{-150, -968}, {-20, -950}, {110, -990}}), 5, C3);
    });
    head("ribbon", [](Sheet& s) {
        const Pt c{92, -968};
        for (double d : {-1.0, 1.0})
            s.ink(blob({{c.x, c.y}, {c.x + 70 * d, c.y - 50}, {c.x + 78 * d, c.y + 30}}, 6), C);
        // The knot hides the point where both loops start, and the tails begin 12 units below its
        // centre, inside its radius of 20, so that they join it.
        s.ink(Raster::circle(c.x, c.y, 20, 24), C2);
        s.ink(blob({{c.x - 6, c.y + 12}, {c.x - 30, c.y + 80}, {c.x - 8, c.y + 72}}, 4), C2, 8);
        s.ink(blob({{c.x + 6, c.y + 12}, {c.x + 34, c.y + 84}, {c.x + 12, c.y + 74}}, 4), C2, 8);
    });
    head("crown", [](Sheet& s) {
        // Straight edges keep the spikes pointed, where blob() would round them. The small discs
        // at the end sit on the same three tips, so the middle one is 18 units higher.
        Path c =
            Raster::solid({{-80, -990}, {-96, -1090}, {-48, -1030}, {0, -1108}, {48, -1030}, {96, -1090}, {80, -990}});
        s.ink(c, C);
        s.ink(Raster::rounded(-84, -1010, 168, 28, 6), C2);
        s.ink(Raster::circle(0, -1040, 14, 24), C3);
        for (double x : {-96.0, 0.0, 96.0}) s.ink(Raster::circle(x, x == 0 ? -1108 : -1090, 9, 20), C2, 8);
    });
    head("cowboy", [](Sheet& s) {
        s.ink(blob({{-250, -940}, {-180, -980}, {0, -990}, {180, -980}, {250, -940}, {0, -950}}, 6), C2);
        s.ink(blob({{-110, -968}, {-100, -1080}, {-30, -1110}, {0, -1090}, {30, -1110}, {100, -1080}, {110, -968}}, 6),
              C);
        s.ink(Raster::rounded(-110, -1004, 220, 28, 8), C3);
    });
    head("headband", [](Sheet& s) {
        s.ink(Shape{Raster::stroke(curve({{-136, -918}, {0, -952}, {136, -918}}), 30)}, C);
        s.ink(blob({{120, -930}, {190, -900}, {200, -840}, {150, -880}}, 5), C2, 8);
    });
    auto ears = [&head](const char* name, bool pointed) {
        head(name, [pointed](Sheet& s) {
            for (double d : {-1.0, 1.0}) {
                // Pointed ears have their tip at -1116 and the inner triangle's at -1086. Rounded
                // ones replace the outline with a blob that passes through -1080, and the smaller
                // `tip` brings the inner triangle down to -1060, so that it stays below the ear's
                // top.
                const double tip = pointed ? 66 : 40;
                Path outer =
                    Raster::solid({{d * 54, -1000}, {d * (pointed ? 120 : 112), -1000 - tip - 50}, {d * 140, -940}});
                if (!pointed) outer = blob({{d * 54, -1000}, {d * 118, -1080}, {d * 140, -940}}, 5);
                s.ink(outer, C);
                Path inner = Raster::solid({{d * 76, -990}, {d * 116, -1000 - tip - 20}, {d * 126, -960}});
                s.fill(inner, C3.lightened(0.3f));
            }
        });
    };
    ears("wolf_ears", true);
    ears("cat_ears", false);
}

// ---- hair ----------------------------------------------------------------------------------------

// The dome of hair over the skull, everything above `fringe_y`, with side locks to `lock_y`.
Shape skull(double fringe_y, double lock_y, double volume = 14) {
    Path dome = Raster::ellipse(0, -874, HEAD_RX + volume, HEAD_RY + volume + 8, 96);
    // Keeps the part of the dome above fringe_y: the rectangle starts at -1200, so for -900 its
    // height is 300.
    Shape top = intersect(Shape{dome}, Shape{Raster::rect(-400, -1200, 800, 1200 + fringe_y)});
    // The locks are added as further paths of the same shape, so a later ink() treats dome and
    // locks as one figure. Their lowest point is 24 below lock_y.
    for (double d : {-1.0, 1.0})
        top.push_back(blob({{d * 108, -930},
                            {d * (HEAD_RX + volume), -880},
                            {d * (HEAD_RX + volume - 4), lock_y},
                            {d * 112, lock_y + 24},
                            {d * 96, -860}},
                           5));
    return top;
}

void strands(Sheet& s, const std::vector<std::vector<Pt>>& lines) {
    for (const auto& l : lines) s.line(curve(l), 4, STRAND);
}

// A shine band across the top of the hair.
void shine(Sheet& s) {
    // With y pointing down, angles between a half and a three-quarter turn lie at the upper left,
    // on the lit side. The front styles call this last, so the band lies over hair and strands.
    s.fill(Shape{Raster::arc_band(0, -874, 112, 126, 3.14159 * 1.18, 3.14159 * 1.5, 24)}, Color(1, 1, 1, 0.55f));
}

void hair_front(const Library& lib) {
    auto front = [&lib](const char* name, std::function<void(Sheet&)> draw) {
        std::vector<Part> p = {part("hair.png", "head", Z::HAIR_FRONT, std::move(draw))};
        lib.add("hair_front", name, std::move(p));
    };
    auto fringe = [](std::vector<Pt> tips, double base) {
        // A row of locks hanging from the base line to their tips, left to right.
        std::vector<Pt> pts = {{-140, base - 30}};
        for (size_t i = 0; i < tips.size(); ++i) {
            pts.push_back(tips[i]);
            // Between neighbouring tips the outline climbs to a notch 34 above the left one: tips
            // at (-120, -880) and (-60, -872) give (-90, -914). The tips have to run from left to
            // right, or the outline crosses itself. The last tip has no notch after it and leads
            // to the right edge.
            if (i + 1 < tips.size()) pts.push_back({(tips[i].x + tips[i + 1].x) / 2, tips[i].y - 34});
        }
        pts.push_back({140, base - 30});
        pts.push_back({0, base - 90});
        return Raster::solid(pts);
    };
    front("bangs", [&fringe](Sheet& s) {
        Shape h = skull(-900, -800);
        // The dome ends at -900 and the fringe starts higher, so they overlap. One ink() call for
        // the lot gives a single bounding box, hence one colour ramp across dome, locks and
        // fringe.
        h.push_back(fringe({{-120, -880}, {-60, -872}, {0, -876}, {60, -872}, {120, -880}}, -900));
        s.ink(h, HAIR);
        strands(s, {{{-40, -990}, {-50, -900}}, {{40, -990}, {50, -900}}});
        shine(s);
    });
    front("curtain", [](Sheet& s) {
        // One heavy lock swept over the left eye, the right eye left clear.
        Shape h = skull(-930, -770, 18);
        h.push_back(
            blob({{120, -950}, {10, -900}, {-30, -830}, {-90, -790}, {-132, -800}, {-140, -940}, {0, -1000}}, 6));
        s.ink(h, HAIR);
        strands(s, {{{90, -960}, {0, -900}, {-60, -830}}, {{40, -990}, {-40, -910}, {-100, -830}}});
        shine(s);
    });
    front("side_swept", [](Sheet& s) {
        Shape h = skull(-920, -810);
        h.push_back(
            blob({{-130, -940}, {-40, -930}, {40, -890}, {110, -850}, {140, -880}, {120, -980}, {0, -1010}}, 6));
        s.ink(h, HAIR);
        strands(s, {{{-60, -990}, {20, -920}, {90, -870}}});
        shine(s);
    });
    front("spiky", [](Sheet& s) {
        Shape h = skull(-910, -850, 20);
        for (int i = 0; i < 5; ++i) {
            const double x = -100 + 50 * i;
            h.push_back(Raster::solid({{x - 36, -930}, {x + 36, -930}, {x + 10, -866}}));
        }
        for (int i = 0; i < 6; ++i) {
            // Angles run from 1.1 to 1.9 times pi, from the left over the top to the right. The
            // tip lies further out, 200 against 150, and 0.12 radians further round, so the spikes
            // all lean the same way. Scaling b.x by 0.8 sets the foot deeper inside the hair.
            const double a = 3.14159 * (1.1 + 0.16 * i);
            const Pt b{150 * std::cos(a), -884 + 150 * std::sin(a)};
            const Pt t{200 * std::cos(a + 0.12), -884 + 200 * std::sin(a + 0.12)};
            h.push_back(Raster::solid({{b.x * 0.8 - 30, b.y + 10}, t, {b.x * 0.8 + 30, b.y + 16}}));
        }
        s.ink(h, HAIR);
        shine(s);
    });
    front("wild", [](Sheet& s) {
        Shape h = skull(-900, -790, 26);
        for (int i = 0; i < 6; ++i) {
            const double x = -120 + 48 * i;
            // The unevenness comes from remainders of i, not from random numbers, so each run
            // draws the same hair: i = 0 leans 10 to the left and ends at -846, i = 1 leans 14 to
            // the right and ends at -836.
            h.push_back(
                Raster::solid({{x - 30, -930}, {x + 32, -930}, {x + (i % 2 ? 14 : -10), -846.0 + (i % 3) * 10}}));
        }
        for (double d : {-1.0, 1.0}) h.push_back(Raster::solid({{d * 120, -900}, {d * 190, -860}, {d * 136, -820}}));
        for (int i = 0; i < 4; ++i)
            h.push_back(Raster::solid(
                {{-90.0 + 60 * i, -1000}, {-70.0 + 60 * i, -1070.0 + (i % 2) * 20}, {-40.0 + 60 * i, -1000}}));
        s.ink(h, HAIR);
        shine(s);
    });
    front("straight", [](Sheet& s) {
        Shape h = skull(-880, -740, 14);
        h.push_back(Raster::solid({{-136, -960}, {136, -960}, {132, -872}, {-132, -872}}));
        for (double d : {-1.0, 1.0}) h.push_back(Raster::rounded(d > 0 ? 96 : -146, -900, 50, 170, 10));
        s.ink(h, HAIR);
        for (double x : {-70.0, -20.0, 30.0, 80.0}) s.line({{x, -940}, {x, -880}}, 4, STRAND);
        shine(s);
    });
    front("parted", [](Sheet& s) {
        Shape h = skull(-930, -790);
        // The two halves stop 4 to 6 units short of the centre; the dome fills that gap at the
        // top, and the strand line drawn afterwards marks the parting there.
        for (double d : {-1.0, 1.0})
            h.push_back(blob(
                {{d * 6, -1000}, {d * 90, -960}, {d * 136, -850}, {d * 118, -820}, {d * 60, -910}, {d * 4, -940}}, 6));
        s.ink(h, HAIR);
        s.line({{0, -1010}, {0, -950}}, 5, STRAND);
        shine(s);
    });
    front("long_bangs", [](Sheet& s) {
        Shape h = skull(-910, -760, 16);
        h.push_back(blob({{-140, -950}, {-96, -930}, {-84, -860}, {-110, -780}, {-146, -840}}, 5));
        h.push_back(blob({{140, -950}, {96, -930}, {84, -860}, {110, -780}, {146, -840}}, 5));
        h.push_back(Raster::solid({{-90, -950}, {-10, -950}, {-40, -886}}));
        h.push_back(Raster::solid({{-20, -950}, {90, -950}, {30, -880}}));
        s.ink(h, HAIR);
        strands(s, {{{-80, -930}, {-96, -830}}, {{80, -930}, {96, -830}}});
        shine(s);
    });
}

void hair_back(const Library& lib) {
    // Back hair has a group of its own, apart from the head group of the front hair. Every style
    // here darkens the tone a little, which sets it off from the hair in front.
    auto back = [&lib](const char* name, std::function<void(Sheet&)> draw) {
        std::vector<Part> p = {part("hair.png", "hair_back", Z::HAIR_BACK, std::move(draw))};
        lib.add("hair_back", name, std::move(p));
    };
    back("short", [](Sheet& s) { s.ink(Raster::ellipse(0, -874, 146, 150, 72), HAIR.darkened(0.08f)); });
    back("bob", [](Sheet& s) {
        s.ink(blob({{0, -1024},
                    {140, -960},
                    {168, -800},
                    {130, -740},
                    {0, -760},
                    {-130, -740},
                    {-168, -800},
                    {-140, -960}},
                   6),
              HAIR.darkened(0.08f));
    });
    back("long", [](Sheet& s) {
        s.ink(blob({{0, -1024},
                    {150, -950},
                    {170, -700},
                    {160, -520},
                    {100, -480},
                    {0, -500},
                    {-100, -480},
                    {-160, -520},
                    {-170, -700},
                    {-150, -950}},
                   6),
              HAIR.darkened(0.08f));
        strands(s, {{{120, -760}, {130, -540}}, {{-120, -760}, {-130, -540}}});
    });
    back("long_curls", [](Sheet& s) {
        s.ink(Shape{blob({{0, -1024},
                          {150, -950},
                          {174, -700},
                          {150, -520},
                          {0, -540},
                          {-150, -520},
                          {-174, -700},
                          {-150, -950}},
                         6),
                    Raster::circle(-130, -500, 52, 40), Raster::circle(134, -500, 52, 40)},
              HAIR.darkened(0.08f));
        for (double d : {-1.0, 1.0}) s.line(curve({{d * 110, -520}, {d * 130, -474}, {d * 150, -510}}), 4, STRAND);
    });
    back("ponytail", [](Sheet& s) {
        s.ink(Raster::ellipse(0, -874, 146, 150, 72), HAIR.darkened(0.08f));
        s.ink(blob({{120, -980}, {190, -920}, {220, -760}, {200, -600}, {160, -560}, {170, -720}, {120, -880}}, 6),
              HAIR.darkened(0.08f));
        // The tie goes on after the tail, to cover its root.
        s.ink(Raster::ellipse(146, -962, 26, 30, 32), C3);
        s.line(curve({{180, -880}, {200, -740}, {182, -620}}), 4, STRAND);
    });
    back("straight_long", [](Sheet& s) {
        s.ink(blob({{0, -1024},
                    {150, -960},
                    {164, -800},
                    {162, -460},
                    {0, -450},
                    {-162, -460},
                    {-164, -800},
                    {-150, -960}},
                   4),
              HAIR.darkened(0.08f));
        for (double x : {-110.0, 110.0}) s.line({{x, -760}, {x, -480}}, 4, STRAND);
    });
    back("mane", [](Sheet& s) {
        Shape m = {Raster::ellipse(0, -860, 170, 160, 72)};
        for (int i = 0; i < 9; ++i) {
            // With y down, these angles sweep round the lower half, starting and ending slightly
            // above the sides. At i = 4 the angle is half of pi: the foot is centred on (0, -720)
            // and 80 wide, and the tip lies near (-23, -651).
            const double a = 3.14159 * (-0.1 + 1.2 * i / 8.0);
            const Pt b{150 * std::cos(a), -860 + 140 * std::sin(a)};
            const Pt t{235 * std::cos(a + 0.1), -860 + 210 * std::sin(a + 0.1)};
            m.push_back(Raster::solid({{b.x - 40 * std::sin(a), b.y + 40 * std::cos(a)},
                                       t,
                                       {b.x + 40 * std::sin(a), b.y - 40 * std::cos(a)}}));
        }
        s.ink(m, HAIR.darkened(0.08f));
    });
    back("twin_tails", [](Sheet& s) {
        s.ink(Raster::ellipse(0, -874, 146, 150, 72), HAIR.darkened(0.08f));
        for (double d : {-1.0, 1.0}) {
            s.ink(blob({{d * 120, -960},
                        {d * 210, -880},
                        {d * 230, -700},
                        {d * 200, -560},
                        {d * 170, -700},
                        {d * 130, -880}},
                       6),
                  HAIR.darkened(0.08f));
            s.ink(Raster::ellipse(d * 140, -950, 28, 30, 32), C3);
        }
    });
}

// ---- faces ---------------------------------------------------------------------------------------

// Eyes without whites: the iris is painted light so the face's tint gives it the eye colour.
void eyes(Sheet& s, double open = 1.0, double look_y = 0, double brow_tilt = 0, double brow_lift = 0) {
    for (double d : {-1.0, 1.0}) {
        const Pt c{d * EYE_X, EYE_Y + look_y};
        // `open` scales heights only, so a narrowed eye keeps its width: 0.7 gives iris radii of
        // 24 by 21.7. Iris, pupil and highlights go on in that order, each over the one before.
        Path iris = Raster::ellipse(c.x, c.y, 24, 31 * open, 40);
        s.ink(iris, Color::hex("e8e6ea"), 7);
        s.fill(Raster::ellipse(c.x, c.y + 5 * open, 12, 17 * open, 32), Color::hex("4a4650"));
        s.fill(Raster::circle(c.x - 8 * d, c.y - 12 * open, 7, 20), Color(1, 1, 1, 1));
        s.fill(Raster::circle(c.x + 9 * d, c.y + 12 * open, 3.5, 16), Color(1, 1, 1, 0.8f));
        s.line(curve({{c.x - 31, c.y - 20 * open}, {c.x, c.y - 34 * open}, {c.x + 31, c.y - 20 * open}}), 10);
        // The brow is measured from EYE_Y and leaves look_y out, so a lowered gaze moves the eye
        // but not the brow.
        const double by = EYE_Y - 58 - brow_lift;
        // The first point is the inner end. A positive tilt lowers it and raises the outer end, as
        // on the fierce face; the shy face's -8 does the reverse.
        s.line({{c.x - 24 * d, by + brow_tilt}, {c.x + 20 * d, by - brow_tilt}}, 7);
    }
}

void faces(const Library& lib) {
    auto face = [&lib](const char* name, std::function<void(Sheet&)> draw) {
        std::vector<Part> p = {part("face.png", "head", Z::FACE, std::move(draw))};
        lib.add("face", name, std::move(p));
    };
    const Color MOUTH = Color::hex("7a3040");
    face("calm", [](Sheet& s) {
        eyes(s, 0.85);
        s.line(curve({{-14, -786}, {0, -780}, {14, -786}}), 6);
    });
    face("shy", [](Sheet& s) {
        eyes(s, 0.9, 6, -8, 6);
        s.line(curve({{-14, -782}, {-5, -788}, {5, -782}, {14, -788}}), 5);
    });
    face("fierce", [MOUTH](Sheet& s) {
        eyes(s, 0.75, 0, 10);
        s.ink(blob({{-26, -792}, {26, -792}, {18, -774}, {-18, -774}}, 4), MOUTH, 7);
        s.fill(Raster::rect(-16, -792, 32, 7), Color(1, 1, 1, 1));
    });
    face("cheerful", [MOUTH](Sheet& s) {
        eyes(s, 1.05, 0, -4, 6);
        s.ink(blob({{-22, -796}, {22, -796}, {0, -766}}, 5), MOUTH, 7);
        s.fill(Raster::solid({{8, -796}, {18, -796}, {13, -784}}), Color(1, 1, 1, 1));
    });
    face("stern", [](Sheet& s) {
        eyes(s, 0.7, 0, 4);
        s.line({{-16, -784}, {16, -784}}, 6);
    });
    face("glasses", [](Sheet& s) {
        eyes(s, 0.85);
        s.line(curve({{-14, -786}, {0, -780}, {14, -786}}), 6);
        for (double d : {-1.0, 1.0}) {
            s.fill(Raster::ring(d * EYE_X, EYE_Y, 40, 33), Color::hex("2a2a34"));
            s.fill(Raster::ellipse(d * EYE_X - 12, EYE_Y - 14, 10, 6, 20), Color(1, 1, 1, 0.6f));
        }
        s.line({{-12, EYE_Y - 4}, {12, EYE_Y - 4}}, 6, Color::hex("2a2a34"));
    });
    face("masked", [](Sheet& s) {
        eyes(s, 0.8, 0, 4);
        // Covers the place of the mouth, so this face draws none.
        s.ink(blob({{-116, -818}, {116, -818}, {100, -760}, {40, -736}, {-40, -736}, {-100, -760}}, 5),
              Color::hex("d0ccd4"), 8);
        s.line(curve({{-90, -790}, {0, -780}, {90, -790}}), 4, C3);
    });
    face("bandaged", [MOUTH](Sheet& s) {
        eyes(s, 0.75, 0, 10);
        s.line(curve({{-16, -782}, {0, -786}, {16, -780}}), 6);
        // Turned about (75, -794), the centre of this 62 by 24 strip, so it tilts where it lies.
        // Moving the strip means moving that centre too.
        s.ink(turned(Raster::rounded(44, -806, 62, 24, 6), -14, 75, -794), Color::hex("e8e0d4"), 7);
        s.line({{66, -800}, {84, -798}}, 3, C3);
    });
}

// ---- back pieces ---------------------------------------------------------------------------------

void backs(const Library& lib) {
    // Unlike the helpers for hair, heads and faces, this takes whole parts, because the group
    // differs: cape and wings use the cape group, both tails and the bow the tail group.
    auto back = [&lib](const char* name, std::vector<Part> p) { lib.add("back", name, std::move(p)); };
    back("cape", {part("cape.png", "cape", Z::BACK, [](Sheet& s) {
             s.ink(symmetric({{0, -716}, {90, -700}, {200, -80}, {100, -60}, {0, -76}}), C);
             for (double x : {-100.0, 0.0, 100.0}) s.line({{x * 0.3, -680}, {x, -90}}, 5, C3);
         })});
    back(
        "wolf_tail", {part("tail.png", "tail", Z::BACK, [](Sheet& s) {
            Path t = blob({{40, -470}, {150, -520}, {250, -620}, {270, -700}, {220, -640}, {150, -430}, {80, -410}}, 6);
            s.ink(t, C);
            // The tip colour is cut to the tail's own outline, so the circle can reach beyond it
            // without painting the background.
            s.fill(intersect(Shape{t}, Shape{Raster::circle(262, -690, 60, 32)}), Color(1, 1, 1, 0.7f));
        })});
    back("cat_tail", {part("tail.png", "tail", Z::BACK, [](Sheet& s) {
             s.ink(Shape{Raster::stroke(curve({{40, -450}, {170, -440}, {220, -560}, {190, -660}, {230, -720}}), 30)},
                   C);
         })});
    back("wings", {part("wings.png", "cape", Z::BACK, [](Sheet& s) {
             for (double d : {-1.0, 1.0}) {
                 s.ink(blob({{d * 40, -660},
                             {d * 180, -820},
                             {d * 300, -760},
                             {d * 250, -660},
                             {d * 280, -560},
                             {d * 180, -580},
                             {d * 120, -520}},
                            5),
                       C);
                 s.line(curve({{d * 60, -640}, {d * 180, -740}, {d * 260, -700}}), 4, C3);
             }
         })});
    back("bow", {part("bow.png", "tail", Z::BACK, [](Sheet& s) {
             for (double d : {-1.0, 1.0}) {
                 s.ink(blob({{0, -520}, {d * 150, -600}, {d * 170, -470}}, 6), C);
                 s.ink(blob({{d * 10, -500}, {d * 80, -320}, {d * 40, -310}}, 4), C2);
             }
             // Inked last, to cover the point where the loops and the hanging ends meet.
             s.ink(Raster::circle(0, -520, 26, 24), C2);
         })});
}

}  // namespace

// Runs the slots one after another on the same list. None of them looks at what another added, so
// their order here only decides the order of the items in `out`, which stays the same from run to
// run.
void make_items(std::vector<File>& out) {
    Library lib{out};
    faces(lib);
    hair_front(lib);
    hair_back(lib);
    heads(lib);
    backs(lib);
    tops(lib);
    outer(lib);
    bottoms(lib);
    shoes(lib);
}

}  // namespace PuppetRig
