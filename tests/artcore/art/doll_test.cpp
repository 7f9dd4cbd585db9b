/*
 * Renders small dressed figures and checks them pixel by pixel. A DollBody (height, skin, hair,
 * eyes) and a DollLook read from a JSON record go into Doll::render, and the image that comes back
 * is probed at positions taken from Doll::geometry, so many checks move with the body height. Many
 * tests also render an empty look, or one with a single key changed, as the control that shows
 * what the option under test adds or hides. Paint on a lower or right rim may have been darkened,
 * so such pixels are compared through is_or_shaded and the rest exactly.
 */
#include "art/doll.hpp"

#include "art/pixel_canvas.hpp"
#include "art_fixture.hpp"

#include <gtest/gtest.h>

namespace {
const Rgba8 LINE = PixelCanvas::OUTLINE.to_rgba8();

// A plain body with short hair, which covers nothing below the head.
DollBody plain_body(int height = 35) {
    DollBody b;
    // The default of 35 gives a wide figure: neck at row 25, hip at row 36 and a torso over
    // columns 11 to 20. Heights up to 31 give the narrow one.
    b.height = height;
    b.skin = Color::hex("f0d2b4");
    b.hair = Color::hex("6b4426");
    b.eyes = Color::hex("4a3a2a");
    b.hair_style = "short";
    return b;
}

DollLook look_of(const Json& rec) { return DollLook::from_record(rec); }

// True when the pixel is c, or c as the shade pass leaves it on a lower or right rim.
bool is_or_shaded(const Image& img, int x, int y, Color c) {
    Rgba8 p = img.at(x, y);
    // The colour goes to 8 bits and back before it is darkened, because the shade pass starts from
    // stored pixels; darkening the unrounded colour could land one level off. The 0.18 has to stay
    // equal to the amount the figure is shaded with.
    return p == c.to_rgba8() || p == Color::from_rgba8(c.to_rgba8()).darkened(0.18f).to_rgba8();
}
}  // namespace

TEST(Doll, GeometryOfTheSixBodies) {
    struct Case {
        const char* sinner;
        int h, top, head_cy, neck, hip;
        bool narrow;
        int leg;
    };
    // The rows follow one scheme: top is 48 - h, head_cy is top + 6, neck is top + 12, and hip +
    // leg is 47. For height 31 that is 17, 23, 29 and 38 + 9. A changed proportion therefore has
    // to be carried through several columns here.
    const Case cases[] = {
        {"melody", 31, 17, 23, 29, 38, true, 9},   {"yaksovic", 37, 11, 17, 23, 35, false, 12},
        {"koi", 40, 8, 14, 20, 33, false, 14},     {"scarlet", 35, 13, 19, 25, 36, false, 11},
        {"nekomata", 29, 19, 25, 31, 39, true, 8}, {"velvet", 35, 13, 19, 25, 36, false, 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sinner);
        EXPECT_EQ(Doll::body_of(k.sinner).height, k.h);
        DollGeometry g = Doll::geometry(k.h);
        EXPECT_EQ(g.top, k.top);
        EXPECT_DOUBLE_EQ(g.head_cy, k.head_cy);
        EXPECT_EQ(g.neck, k.neck);
        EXPECT_EQ(g.hip, k.hip);
        EXPECT_EQ(g.narrow, k.narrow);
        EXPECT_EQ(g.leg, k.leg);
        EXPECT_EQ(g.hand_y, k.hip);
        // A narrow torso loses one column on each side, 12 to 19 instead of 11 to 20, and the
        // sleeve columns lx and rx move inward with it.
        EXPECT_EQ(g.tl, k.narrow ? 12 : 11);
        EXPECT_EQ(g.tr, k.narrow ? 19 : 20);
        EXPECT_EQ(g.rx, k.narrow ? 21 : 22);
        EXPECT_EQ(g.lx, k.narrow ? 10 : 9);
    }
}

TEST(Doll, NarrowStopsAt31AndTheTorsoFollows) {
    // A vest's sleeves are c3, so the c1 torso shows its own columns.
    for (auto [h, first, last] : {std::tuple{31, 12, 19}, {32, 11, 20}}) {
        Json look = {{"top", "vest"}, {"c1", "204080"}, {"c3", "e0e0e0"}};
        Image img = Doll::render(plain_body(h), look_of(look));
        const int row = Doll::geometry(h).neck + 3;
        // The first column lies on the lit left side and must hold the plain colour, while the
        // last may be shaded. The columns just outside are tested with is_or_shaded too, so a
        // torso one column too wide fails even if its edge was darkened.
        EXPECT_TRUE(is(img, first, row, Color::hex("204080"))) << h;
        EXPECT_FALSE(is_or_shaded(img, first - 1, row, Color::hex("204080"))) << h;
        EXPECT_TRUE(is_or_shaded(img, last, row, Color::hex("204080"))) << h;
        EXPECT_FALSE(is_or_shaded(img, last + 1, row, Color::hex("204080"))) << h;
    }
}

TEST(Doll, LegColumnsSplitOnlyOnWideFigures) {
    const Color pants = Color::hex("2a6a3a");
    for (auto [h, narrow] : {std::pair{35, false}, {31, true}}) {
        SCOPED_TRACE(h);
        Image img = Doll::render(plain_body(h), look_of(Json{{"c2", "2a6a3a"}}));
        const int row = Doll::geometry(h).hip + 5;
        // A wide figure has legs on columns 12-15 and 17-20 with column 16 between them; a narrow
        // one has a single block, 13 to 19.
        const int first = narrow ? 13 : 12, last = narrow ? 19 : 20;
        for (int x = first; x <= last; ++x) {
            if (!narrow && x == 16) {
                // The gap is one column wide, so it touches a leg on both sides and the outline
                // fills it completely.
                EXPECT_EQ(img.at(x, row), LINE) << "the gap between the legs is outlined";
                continue;
            }
            EXPECT_TRUE(is_or_shaded(img, x, row, pants)) << x;
        }
        EXPECT_EQ(img.at(first - 1, row), LINE);
        EXPECT_EQ(img.at(last + 1, row), LINE);
    }
}

TEST(Doll, ALookWithoutDollKeysIsTheBareDefault) {
    const DollBody body = plain_body();
    const DollGeometry g = Doll::geometry(body.height);
    // Neither key is one a doll look reads, so the picture must equal that of an empty record. In
    // particular, hair_color does not replace the hair of the body.
    Json puppet_look = {{"items", Json::array({"hat_x", "coat_y"})}, {"hair_color", "ff0000"}};
    Image img = Doll::render(body, look_of(puppet_look));
    EXPECT_EQ(img, Doll::render(body, look_of(Json::object())));
    EXPECT_EQ(img.width(), Doll::W);
    EXPECT_EQ(img.height(), Doll::H);
    EXPECT_TRUE(is(img, g.tl + 1, g.neck + 4, Color::hex("6b6f78")));         // shirt
    EXPECT_TRUE(is(img, 14, g.neck + 1, Color::hex("f0f0f0")));               // collar, under the neck
    EXPECT_TRUE(is(img, g.tl + 1, g.hip + 3, Color::hex("2a2a34")));          // pants
    // The outline takes the row at GROUND, which makes GROUND - 1 the lowest row of shoe paint and
    // so a rim that may be shaded.
    EXPECT_TRUE(is_or_shaded(img, g.tl + 1, Doll::GROUND - 1, Doll::SHOES));  // shoes
    // Bare-headed: nothing but the short hair's cowlick rises above the head.
    for (int y = 0; y < g.top - 4; ++y)
        for (int x = 0; x < Doll::W; ++x) EXPECT_EQ(img.at(x, y).a, 0) << x << "," << y;
    // Empty-handed: nothing to the right of the right sleeve but its outline.
    for (int y = 0; y < Doll::H; ++y)
        for (int x = g.tr + 5; x < Doll::W; ++x) EXPECT_EQ(img.at(x, y).a, 0) << x << "," << y;
}

TEST(Doll, HostileRecordsFallBackToDefaults) {
    const DollBody body = plain_body();
    // Each key is wrong in its own way: a number or an array where a name belongs, a colour that
    // is not hex, a number for a colour, an unknown prop, and null. Comparing whole images shows
    // that not one of them leaves a trace.
    Json bad = {{"top", 5}, {"bottom", Json::array()}, {"c1", "zzzzzz"},
                {"c2", 12}, {"prop", "laser"},         {"hat", nullptr}};
    EXPECT_EQ(Doll::render(body, look_of(bad)), Doll::render(body, look_of(Json::object())));
    EXPECT_EQ(Doll::render(body, look_of(Json("not an object"))), Doll::render(body, look_of(Json::object())));
    // Unknown garments draw nothing of their own, but a top still clothes the torso and a bottom
    // still puts on shoes.
    Image odd = Doll::render(body, look_of(Json{{"top", "toga"}, {"bottom", "kilt"}}));
    const DollGeometry g = Doll::geometry(body.height);
    // The torso takes the default c1, but the collar belongs to the shirt and is missing for an
    // unknown top.
    EXPECT_TRUE(is(odd, g.tl + 1, g.neck + 4, Color::hex("6b6f78")));
    EXPECT_FALSE(is(odd, 14, g.neck + 1, Color::hex("f0f0f0")));
    EXPECT_TRUE(is_or_shaded(odd, g.tl + 1, Doll::GROUND - 1, Doll::SHOES));
    // Under an unknown bottom no leg is painted, so column 12 at row 40 stays clear although the
    // shoes below it are there.
    EXPECT_EQ(odd.at(g.tl + 1, g.hip + 4).a, 0);
    // A body record of the wrong shape and an unknown Sinner still draw a figure.
    DollBody junk = DollBody::from_record(Json{{"height", 9000}, {"skin", "#12"}, {"hair_style", 3}});
    // The height is limited, not refused: 9000 becomes 46, which still leaves room above the head.
    EXPECT_EQ(junk.height, 46);
    // The count of 200 only proves that a figure was drawn; it says nothing about its looks.
    EXPECT_GT(Doll::render(junk, look_of(Json::object())).count_opaque(), 200);
    EXPECT_GT(Doll::render("stranger", Json::object()).count_opaque(), 200);
}

TEST(Doll, CacheKeyIgnoresKeyOrder) {
    Json a = Json::parse(R"({"top":"coat","c1":"112233","prop":"book"})");
    Json b = Json::parse(R"({"prop":"book","top":"coat","c1":"112233"})");
    // Both records hold the same three pairs. If their order reached the key, one look would be
    // cached under several keys.
    EXPECT_EQ(Doll::cache_key("koi", a), Doll::cache_key("koi", b));
    EXPECT_NE(Doll::cache_key("koi", a), Doll::cache_key("velvet", a));
    b["prop"] = "flower";
    EXPECT_NE(Doll::cache_key("koi", a), Doll::cache_key("koi", b));
    // Calling rfind with position 0 tests for a prefix: the key is the name followed directly by
    // the record's opening brace.
    EXPECT_EQ(Doll::cache_key("koi", a).rfind("koi{", 0), 0u);
}

TEST(Doll, CoverHairHidesGlassesButShowsTheRightEye) {
    DollBody body = plain_body(31);
    body.hair_style = "cover";
    body.hair = Color::hex("a9d6f0");
    Image img = Doll::render(body, look_of(Json{{"acc", "glasses"}}));
    // For height 31 head_cy is 23, so the eyes start at row 24.
    const int ey = static_cast<int>(Doll::geometry(31).head_cy) + 1;
    // The whole image is searched for the rim and glint colours, so a single lens pixel left above
    // the fringe fails the test.
    EXPECT_TRUE(pixels_of(img, Color(0.1f, 0.1f, 0.12f)).empty()) << "lens rims show";
    EXPECT_TRUE(pixels_of(img, Color(0.7f, 0.85f, 1.f)).empty()) << "a glint shows";
    EXPECT_TRUE(is(img, 17, ey, Color(1, 1, 1)));
    EXPECT_TRUE(is(img, 18, ey, body.eyes));
    EXPECT_TRUE(is(img, 17, ey + 1, body.eyes));
    EXPECT_FALSE(is(img, 11, ey, Color(1, 1, 1))) << "the left eye stays under the fringe";
    // Without the fringe the glasses are there.
    body.hair_style = "short";
    // This is the control for the two empty sets above, which would also be empty if glasses were
    // never drawn at all.
    EXPECT_FALSE(pixels_of(Doll::render(body, look_of(Json{{"acc", "glasses"}})), Color(0.1f, 0.1f, 0.12f)).empty());
}

TEST(Doll, HoodBackIsDrawnWithAnyTop) {
    const DollBody body = plain_body();
    const DollGeometry g = Doll::geometry(body.height);
    const Color c1 = Color::hex("3a6a9a");
    const int x = 11, y = g.neck - 1;  // beside the neck, below the head
    Image hooded = Doll::render(body, look_of(Json{{"hat", "hood"}, {"top", "shirt"}, {"c1", "3a6a9a"}}));
    // The hood back uses 0.15, not the 0.18 of the shade pass, so a match here means hood paint
    // and not a shaded rim of c1.
    EXPECT_TRUE(is(hooded, x, y, c1.darkened(0.15f)));
    Image bare = Doll::render(body, look_of(Json{{"top", "shirt"}, {"c1", "3a6a9a"}}));
    EXPECT_NE(bare.at(x, y), c1.darkened(0.15f).to_rgba8());
    // A hoodie brings its own hood back, with no hat key in the record.
    Image hoodie = Doll::render(body, look_of(Json{{"top", "hoodie"}, {"c1", "3a6a9a"}}));
    EXPECT_TRUE(is(hoodie, x, y, c1.darkened(0.15f)));
}

TEST(Doll, ScarfLiesOverHairThatReachesTheNeck) {
    DollBody body = plain_body();
    body.hair_style = "long";
    const DollGeometry g = Doll::geometry(body.height);
    Image plain = Doll::render(body, look_of(Json::object()));
    // Hair has to be at this pixel first; otherwise finding the scarf there would not show which
    // of the two lies on top.
    EXPECT_TRUE(is(plain, g.tl - 1, g.neck, body.hair)) << "long hair falls past the shoulder";
    Image scarf = Doll::render(body, look_of(Json{{"acc", "scarf"}, {"c3", "c02020"}}));
    EXPECT_TRUE(is(scarf, g.tl - 1, g.neck, Color::hex("c02020")));
    EXPECT_TRUE(is(scarf, g.tr + 1, g.neck, Color::hex("c02020")));
}

TEST(Doll, PolearmPassesBehindEverythingElseInFront) {
    const DollBody body = plain_body();
    const DollGeometry g = Doll::geometry(body.height);
    Image none = Doll::render(body, look_of(Json::object()));
    Image pole = Doll::render(body, look_of(Json{{"prop", "polearm"}}));
    // None of the shaft shows on the torso or the hands.
    const Color shaft = Color::hex("6a4a2a");
    int shaft_outside = 0;
    for (int y = 0; y < Doll::H; ++y)
        for (int x = 0; x < Doll::W; ++x) {
            if (!is_or_shaded(pole, x, y, shaft)) continue;
            // The figure without a prop serves as the mask. Its outline pixels do not count as
            // body, since a shaft passing behind may take the place of outline beside the figure.
            bool on_body = none.at(x, y).a != 0 && none.at(x, y) != LINE;
            EXPECT_FALSE(on_body) << x << "," << y;
            ++shaft_outside;
        }
    // Without a minimum, the loop above would also pass for a polearm that draws nothing.
    EXPECT_GT(shaft_outside, 10);
    // A prop in front covers the hand it is held in.
    const int hx = g.rx + 1, hy = g.hand_y + 3;
    EXPECT_TRUE(is(none, hx - 1, hy, body.skin));
    Image fists = Doll::render(body, look_of(Json{{"prop", "gauntlets"}}));
    EXPECT_TRUE(is_or_shaded(fists, hx - 1, hy, Color::hex("8a8f98")));
    Image sword = Doll::render(body, look_of(Json{{"prop", "katana"}}));
    int hilt_on_hand = 0;
    // The six pixels on rows hy and hy + 1, columns 21 to 23, are the hand area. One pixel of hilt
    // colour, shaded or not, is enough.
    for (int y = hy; y <= hy + 1; ++y)
        for (int x = g.tr + 1; x <= g.tr + 3; ++x) hilt_on_hand += is_or_shaded(sword, x, y, Color::hex("2a2a3a"));
    EXPECT_GT(hilt_on_hand, 0);
}

TEST(Doll, OnlyAHakamaPaintsTheBottomRow) {
    for (const std::string& bottom : Doll::BOTTOMS) {
        for (const char* prop : {"none", "polearm", "lantern", "broadsword"}) {
            // Height 29 is narrow, 35 and 40 are wide, so both shoe layouts are met.
            for (int h : {29, 35, 40}) {
                SCOPED_TRACE(bottom + " " + prop + " " + std::to_string(h));
                Image img =
                    Doll::render(plain_body(h), look_of(Json{{"bottom", bottom}, {"prop", prop}, {"acc", "cape"}}));
                // Outline and paint are counted apart, because what matters is which of the two
                // reaches the row at GROUND.
                int colour = 0, outline = 0;
                for (int x = 0; x < Doll::W; ++x) {
                    Rgba8 p = img.at(x, Doll::GROUND);
                    if (p == LINE) {
                        ++outline;
                    } else if (p.a != 0) {
                        ++colour;
                    }
                }
                // The shoes cover columns 12-15 and 17-21, or 13-20 on a narrow figure.
                const int shoes = Doll::geometry(h).narrow ? 8 : 9;
                if (bottom == "hakama") {
                    // The count is exact, so neither the cape nor a prop may add paint beside the
                    // shoes.
                    EXPECT_EQ(colour, shoes) << "both shoes, nothing else";
                } else {
                    EXPECT_EQ(colour, 0);
                    // At least the width of the shoes is asked for, not exactly that, since other
                    // parts may bring outline down to this row as well.
                    EXPECT_GE(outline, shoes);
                }
            }
        }
    }
}

TEST(Doll, EveryOptionRendersAndChangesThePicture) {
    const DollBody body = plain_body();
    const Image base = Doll::render(body, look_of(Json::object()));
    struct Layer {
        const char* key;
        const std::vector<std::string>* options;
        const char* plain;
    };
    // The last column names the option that equals leaving the key out, so it must reproduce the
    // base picture while every other option must differ. The lists are Doll's own: an option added
    // there is tested here at once, and fails until something is drawn for it.
    const Layer layers[] = {{"top", &Doll::TOPS, "shirt"},
                            {"bottom", &Doll::BOTTOMS, "pants"},
                            {"hat", &Doll::HATS, "none"},
                            {"acc", &Doll::ACCS, "none"},
                            {"prop", &Doll::PROPS, "none"}};
    for (const Layer& layer : layers)
        for (const std::string& opt : *layer.options) {
            Image img = Doll::render(body, look_of(Json{{layer.key, opt}}));
            dump(img, std::string("doll_") + layer.key + "_" + opt);
            if (opt == layer.plain) {
                EXPECT_EQ(img, base) << layer.key << " " << opt;
            } else {
                EXPECT_NE(img, base) << layer.key << " " << opt;
            }
        }
    for (const std::string& style : Doll::HAIR_STYLES) {
        DollBody b = body;
        b.hair_style = style;
        Image img = Doll::render(b, look_of(Json::object()));
        // Only unshaded hair pixels count, and more than 20 must remain in each style.
        EXPECT_GT(pixels_of(img, b.hair).size(), 20u) << style;
    }
    DollBody bald = body;
    // An unknown hair style gives no hair at all; it does not fall back to a known style.
    bald.hair_style = "mohawk";
    EXPECT_TRUE(pixels_of(Doll::render(bald, look_of(Json::object())), bald.hair).empty());
}
