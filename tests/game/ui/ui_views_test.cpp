/*
 * Checks how an ID, a unit or a gift becomes something to show: which picture is picked, how it is
 * scaled and staged, and what text describes it. Some tests put images or rig data in place
 * through PuppetData, call a UIViews function and inspect the texture, node or string that comes
 * back. Rig data from standard() turns a fitted image into a puppet, so where both are tested the
 * flat case runs first. The doll and sprite caches are reached through static calls, so their
 * counters are compared with a reading taken beforehand. Pixel checks draw through Surface and
 * read the result back from memory.
 */
#include "ui/ui_views.hpp"

#include "art/doll_cache.hpp"
#include "art/puppet_rect.hpp"
#include "art/sprite_cache.hpp"
#include "combat/db.hpp"
#include "combat/rng.hpp"
#include "combat/sin.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "draw/canvas.hpp"
#include "puppet_fixture.hpp"
#include "tree/button.hpp"
#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// getline drops the newline and adds no empty entry after a final one, so "a\nb\n" gives two
// lines. The summary tests rely on that when they count lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The look uses doll keys (top, c1) and has no items list, which is how the puppet tests tell a
// doll look from a puppet layer.
Json koi_record(const std::string& sinner = "koi") {
    return {{"sinner", sinner}, {"name", "Test"}, {"look", {{"top", "coat"}, {"c1", "aa3344"}}}};
}

// A software renderer on a small surface: enough to let elements draw and read pixels back.
struct Surface {
    // Declaration order matters: the renderer is made from the surface, so the surface must be
    // initialised first. red() depends on the ARGB8888 format chosen here.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::unique_ptr<Canvas> canvas;
    // renderer_changed() runs before the new canvas exists and again in the destructor once the
    // renderer is gone, so textures hear of both ends of this renderer's life. The white clear
    // gives the shadow test a known ground of 255.
    Surface() {
        Texture::renderer_changed();
        canvas = std::make_unique<Canvas>(renderer);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        canvas->begin_frame();
    }
    // Teardown runs opposite to construction: the canvas draws through the renderer and the
    // renderer writes into the surface, so each goes before the thing it depends on.
    ~Surface() {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        Texture::renderer_changed();
        if (surface) SDL_FreeSurface(surface);
    }
    // Both flushes come before the read, since drawing may still be queued in the canvas or in
    // SDL. Rows are found through pitch, which counts bytes and may exceed 320 x 4. Red sits in
    // bits 16 to 23 of an ARGB8888 pixel. x must stay within 0 to 319 and y within 0 to 239.
    int red(int x, int y) {
        canvas->flush();
        SDL_RenderFlush(renderer);
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        return static_cast<int>((reinterpret_cast<const uint32_t*>(row)[x] >> 16) & 255);
    }
};

// Opaque white, as all four bytes of a pixel are 255. The width is widened first so that the whole
// byte count is worked out as size_t.
TextureRef square(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return Texture::from_rgba(w, h, px.data());
}

}  // namespace

// ---- images --------------------------------------------------------------------------------------

TEST(UIViews, IdTextureFallsBackFromIdArtToSinnerArtToTheDoll) {
    PuppetData data;
    data.image("art/sinners/koi.png", 50, 70);
    Json d = koi_record();
    TextureRef base = UIViews::id_texture("koi_base", d);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->height(), 70);  // the Sinner's painting serves the base ID

    TextureRef other = UIViews::id_texture("koi_ronin", d);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->width(), 32);  // any other ID: the doll, even with a Sinner painting present
    EXPECT_EQ(other->height(), 48);
    // Comparing pointers, not sizes, shows that the fallback goes through the shared doll cache.
    EXPECT_EQ(other, DollCache::texture("koi", d["look"]));

    data.image("art/ids/koi_ronin.png", 64, 90);
    // The doll was served for this very key a moment ago, so the earlier answer must not stick
    // once the ID has a painting of its own.
    EXPECT_EQ(UIViews::id_texture("koi_ronin", d)->height(), 90);
    // A key that could name another place is never looked up.
    data.image("art/koi_ronin.png", 10, 10);
    // Joined to art/ids/, this key would lead to the 10 x 10 image just added. A height of 48
    // shows that the doll was used instead.
    EXPECT_EQ(UIViews::id_texture("../koi_ronin", d)->height(), 48);
    // A base ID without the Sinner's painting shows the doll.
    EXPECT_EQ(UIViews::id_texture("melody_base", koi_record("melody"))->height(), 48);
}

// Key order in the look must not matter, while the sinner must. Velvet with a renders, velvet with
// b is a hit and koi with a renders, hence + 2. The sum holds only if both dolls miss the cache on
// their first request here.
TEST(UIViews, DollTexturesAreSharedByEqualLooks) {
    size_t before = DollCache::rendered_count();
    Json a = Json::parse(R"({"top": "vest", "c1": "123456", "hat": "crown"})");
    Json b = Json::parse(R"({"hat": "crown", "top": "vest", "c1": "123456"})");
    TextureRef ta = DollCache::texture("velvet", a);
    EXPECT_EQ(DollCache::texture("velvet", b), ta);
    EXPECT_NE(DollCache::texture("koi", a), ta);
    EXPECT_EQ(DollCache::rendered_count(), before + 2);
}

TEST(UIViews, SpritesAreCachedAndPaintedImagesWin) {
    PuppetData data;
    data.image("art/enemies/rat.png", 40, 30);
    // Read before the first lookup, so that the painted rat must leave the count alone and two
    // moth lookups must raise it by one in total.
    size_t drawn = SpriteCache::drawn_count();
    TextureRef rat = SpriteCache::texture("rat");
    EXPECT_EQ(rat->width(), 40);
    EXPECT_EQ(SpriteCache::texture("rat"), rat);
    EXPECT_EQ(SpriteCache::drawn_count(), drawn);  // the rat was never drawn

    TextureRef moth = SpriteCache::texture("moth");
    EXPECT_EQ(SpriteCache::texture("moth"), moth);
    EXPECT_EQ(SpriteCache::drawn_count(), drawn + 1);
    EXPECT_EQ(moth->width(), 32);

    // Behind art/enemies/ this name would step out of the folder, so it is treated as unknown.
    // Callers still get a drawable picture and not null.
    TextureRef unknown = SpriteCache::texture("../rat");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->width(), 32);
    const auto& px = unknown->pixels();
    // Byte offset of pixel (16, 16) in a 32-wide RGBA image: (16 x 32 + 16) x 4 = 2112. Full red
    // and blue without green make magenta, which is easy to spot on screen.
    const size_t centre = (16u * 32u + 16u) * 4u;
    EXPECT_EQ(px[centre], 255);
    EXPECT_EQ(px[centre + 1], 0);
    EXPECT_EQ(px[centre + 2], 255);
}

TEST(UIViews, FitRectScalesSmallArtByWholeNumbers) {
    struct Case {
        int tw, th;
        Vec2 box, size;
        Filter filter;
    };
    const std::vector<Case> cases = {
        {64, 64, {230, 215}, {192, 192}, Filter::NEAREST}, {64, 64, {150, 150}, {128, 128}, Filter::NEAREST},
        {64, 75, {150, 150}, {128, 150}, Filter::NEAREST},  // exactly half the height is still small
        {64, 76, {150, 150}, {150, 150}, Filter::LINEAR},   // taller than half: smooth, full box
        {200, 40, {150, 150}, {150, 150}, Filter::LINEAR},  // too wide even at 1x: fitted smoothly
    };
    Surface s;
    for (const Case& c : cases) {
        TextureRef t = square(c.tw, c.th);
        // Starting from the opposite filter means the check after the draw cannot pass by default.
        t->set_filter(c.filter == Filter::NEAREST ? Filter::LINEAR : Filter::NEAREST);
        auto img = UIViews::fit_rect(t, c.box);
        EXPECT_EQ(img->size(), c.size) << c.tw << "x" << c.th;
        EXPECT_EQ(img->custom_min_size(), c.size);
        // The pivot is the bottom centre, (96, 192) in the first case, so scaling the image later
        // keeps its lower edge in place.
        EXPECT_EQ(img->pivot(), Vec2(c.size.x / 2, c.size.y));
        EXPECT_EQ(img->stretch(), Stretch::KEEP_CENTERED);
        Stage::draw_one(*img, *s.canvas);
        EXPECT_EQ(t->filter(), c.filter) << c.tw << "x" << c.th;
    }
}

// ---- views ---------------------------------------------------------------------------------------

TEST(UIViews, IdViewIsAPuppetWhenARigExistsElseTheFittedImage) {
    PuppetData data;
    Json d = koi_record();
    auto flat = UIViews::id_view("koi_base", d, {230, 215});
    auto* img = dynamic_cast<ImageRect*>(flat.get());
    ASSERT_NE(img, nullptr);
    // The ratios are 230 / 32 = 7.19 and 215 / 48 = 4.48; the smaller one, cut to 4, sets the
    // size.
    EXPECT_EQ(img->size(), Vec2(128, 192));  // the 32 x 48 doll at 4x
    EXPECT_EQ(img->texture()->height(), 48);

    // From here on rig data exists, so the same record yields a puppet. The vest and cap come from
    // that data, as the record's own doll look names a coat.
    data.standard();
    auto puppet = UIViews::id_view("koi_ronin", d, {140, 210});
    auto* pr = dynamic_cast<PuppetRect*>(puppet.get());
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->puppet->look["items"], Json::parse(R"(["top/vest", "head/cap"])"));
}

TEST(UIViews, ForgedIdsWearTheirOwnLookOrTheirInheritedOne) {
    PuppetData data;
    data.standard();
    Json forged = koi_record();
    forged["custom"] = true;
    // replace_items makes this list the whole outfit, so boots alone must remain with nothing
    // inherited.
    forged["look"] = Json::parse(R"({"items": ["shoes/boots"], "replace_items": true, "skin": "010203"})");
    auto v = UIViews::id_view("custom_1", forged, {140, 210});
    auto* pr = dynamic_cast<PuppetRect*>(v.get());
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->puppet->look["items"], Json::parse(R"(["shoes/boots"])"));
    EXPECT_EQ(pr->puppet->look["skin"], "010203");

    // A forged ID still dressed as a doll keeps what its Sinner wears.
    forged["look"] = Json::parse(R"({"top": "coat"})");
    auto w = UIViews::id_view("custom_1", forged, {140, 210});
    pr = dynamic_cast<PuppetRect*>(w.get());
    ASSERT_NE(pr, nullptr);
    // The doll look names only a top, yet a cap is worn too, so the outfit was inherited and not
    // read from the record.
    EXPECT_EQ(pr->puppet->look["items"], Json::parse(R"(["top/coat", "head/cap"])"));
}

TEST(UIViews, UnitViewsAndTextures) {
    PuppetData data;
    Json rec = Roster::ids()["koi_base"];
    // Built by hand: only the fields the views read.
    auto ally = std::make_unique<Unit>();
    // The ally gets a sinner and a look, the enemy below a sprite. With just these, unit_texture
    // picks the doll cache for one and the sprite cache for the other.
    ally->id = "koi_base";
    ally->sinner = "koi";
    ally->look = rec["look"];
    EXPECT_EQ(UIViews::unit_texture(*ally), DollCache::texture("koi", rec["look"]));
    // 150 / 48 is about 3.1, so the factor is 3: 32 x 3 = 96 and 48 x 3 = 144.
    auto flat = UIViews::unit_view(*ally, {150, 150});
    ASSERT_NE(dynamic_cast<ImageRect*>(flat.get()), nullptr);
    EXPECT_EQ(flat->size(), Vec2(96, 144));  // 32 x 48 doubled

    auto enemy = std::make_unique<Unit>();
    enemy->id = "rat";
    enemy->sprite = "rat";
    EXPECT_EQ(UIViews::unit_texture(*enemy), SpriteCache::texture("rat"));
    auto ev = UIViews::unit_view(*enemy, {230, 215});
    EXPECT_EQ(ev->size(), Vec2(192, 192));

    data.standard();
    ally->look = Json::parse(R"({"items": ["head/cap"], "replace_items": true})");
    auto pv = UIViews::unit_view(*ally, {140, 210});
    auto* pr = dynamic_cast<PuppetRect*>(pv.get());
    ASSERT_NE(pr, nullptr);
    // The puppet is looked up by the unit's id, koi_base, and not by its sinner, koi.
    EXPECT_EQ(pr->puppet->sinner, "koi_base");
    EXPECT_EQ(pr->puppet->look["items"], Json::parse(R"(["head/cap"])"));
    // A doll look is not a puppet layer: the entry's own items stay.
    ally->look = rec["look"];
    // Assigning to pv destroys the former view, so the old pr must not be used again until it is
    // cast afresh.
    pv = UIViews::unit_view(*ally, {140, 210});
    pr = dynamic_cast<PuppetRect*>(pv.get());
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->puppet->look["items"], Json::parse(R"(["shoes/boots"])"));
    // An enemy never gets a puppet, even with rig data around.
    EXPECT_NE(dynamic_cast<ImageRect*>(UIViews::unit_view(*enemy, {100, 100}).get()), nullptr);
}

TEST(UIViews, StageStandsTheViewOnItsShadowAndBreathes) {
    // Two generators share one seed, so b foretells what stage() draws from a. This holds only
    // while randf() x 0.6 is the first draw in stage(); another draw ahead of it would shift all
    // the times below.
    Rng a(99), b(99);
    const double pause = b.randf() * 0.6;
    auto view = std::make_unique<Node>("View");
    view->set_size({100, 120});
    auto holder = UIViews::stage(std::move(view), {200, 150}, a);
    auto* st = dynamic_cast<StageHolder*>(holder.get());
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->custom_min_size(), Vec2(200, 150));
    EXPECT_EQ(st->mouse_filter(), MouseFilter::IGNORE);
    EXPECT_FALSE(st->clip_children());
    st->run_layout();
    // Ownership of the view went to the holder, so the node can only be reached through it from
    // here on.
    Node* v = st->view;
    ASSERT_NE(v, nullptr);
    // x = (200 - 100) / 2 = 50 and y = 150 - 6 - 120 = 24. After the resize the same sums give 100
    // and 200 - 6 - 120 = 74.
    EXPECT_EQ(v->position(), Vec2(50, 24));  // centred, bottom 6 above the holder's bottom
    EXPECT_EQ(v->pivot(), Vec2(50, 120));
    EXPECT_EQ(v->mouse_filter(), MouseFilter::IGNORE);
    // No frame loop runs here, so layout has to be asked for by hand after a size change.
    st->set_size({300, 200});
    st->run_layout();
    EXPECT_EQ(v->position(), Vec2(100, 74));

    // The pause, then 1.5 s up to (1, 1.02) and 1.5 s back, forever.
    double now = 0;
    // Plays the tree forward to time t in 1 ms steps and returns the scale there. The clock is
    // kept between calls and cannot go back, so calls must come in rising order of t. The 1e-9
    // stops rounding in the running sum from adding one step too many.
    auto at = [&](double t) {
        while (now + 1e-9 < t) {
            st->process_tree(0.001, 0.001);
            now += 0.001;
        }
        return v->scale();
    };
    EXPECT_EQ(at(pause * 0.9).y, 1.0f);
    EXPECT_NEAR(at(pause + 1.5).y, 1.02f, 1e-4);
    EXPECT_NEAR(at(pause + 3.0).y, 1.0f, 1e-4);
    EXPECT_NEAR(at(pause + 3.0 + pause * 0.99).y, 1.0f, 1e-4);  // the same pause every cycle
    // A cycle lasts pause + 3 s, so the second peak comes at (pause + 3) + (pause + 1.5).
    EXPECT_NEAR(at(2 * pause + 4.5).y, 1.02f, 1e-4);
    EXPECT_FLOAT_EQ(v->scale().x, 1.0f);
}

TEST(UIViews, StageShadowIsAFlatEllipseNearTheBottom) {
    Surface s;
    StageHolder st({200, 150});
    Stage::draw_one(st, *s.canvas);
    // Centre (100, 142), radii 68 x 13.6, black at 0.6 over white.
    EXPECT_NEAR(s.red(100, 142), 102, 3);
    EXPECT_NEAR(s.red(160, 142), 102, 3);
    EXPECT_NEAR(s.red(100, 132), 102, 3);
    EXPECT_EQ(s.red(175, 142), 255);
    EXPECT_EQ(s.red(100, 125), 255);
    EXPECT_EQ(s.red(100, 157), 255);
}

// ---- colours and summaries -----------------------------------------------------------------------

TEST(UIViews, SinnerColourIsTheirFirstSin) {
    EXPECT_EQ(UIViews::sinner_color("koi"), UI::col(Sin::color("sloth")));
    EXPECT_EQ(UIViews::sinner_color("yaksovic"), UI::col(Sin::color("wrath")));
    // An unknown sinner has no first sin, so the accent colour is the fallback.
    EXPECT_EQ(UIViews::sinner_color("nobody"), UI::ACCENT);
}

TEST(UIViews, SkillLineNamesTheSkillAndAddsEffectsOnlyWhenThereAreAny) {
    Json plain = Roster::sk("Cut", "gloom", "slash", 4, 3, 2);
    const std::string gloom = UI::hex(UI::col(Sin::color("gloom")));
    EXPECT_EQ(UIViews::skill_line("S1", plain), "[color=" + gloom + "]S1 · Cut[/color] 4 +3 x2 Slash\n");

    // A negative coin value brings its own sign: the text reads "3 -2", not "3 +-2". Two effects
    // are given so that the joining of lines gets tested.
    Json two = Roster::sk("Jab", "wrath", "blunt", 3, -2, 3,
                          Json::array({Roster::hit("bleed", 2), Roster::use_self("power", 1)}));
    std::string line = UIViews::skill_line("S2", two);
    EXPECT_NE(line.find("]S2 · Jab[/color] 3 -2 x3 Blunt — "), std::string::npos) << line;
    std::string eff = Skill::from_dict("x", two).effect_text();
    // Without a newline in the effect text the joining below would prove nothing, so the test
    // stops here.
    ASSERT_NE(eff.find('\n'), std::string::npos);
    std::string joined = eff;
    for (size_t p = joined.find('\n'); p != std::string::npos; p = joined.find('\n')) joined.replace(p, 1, "; ");
    // The separator is 5 bytes long, not 3: two spaces and a dash that takes three bytes in UTF-8.
    EXPECT_EQ(line.substr(line.find(" — ") + 5), joined + "\n");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);

    // Defence skills show Guard or Evade where an attack shows its damage type.
    EXPECT_NE(UIViews::skill_line("Def", Roster::guard("Hold", "sloth", 5, 2)).find(" Guard — Guard: gain"),
              std::string::npos);
    EXPECT_NE(UIViews::skill_line("Def", Roster::evade("Step", "lust", 5, 2)).find(" Evade — "), std::string::npos);
    // Names cannot open markup of their own.
    EXPECT_NE(UIViews::skill_line("S1", Roster::sk("[b]Bold", "gloom", "slash", 4, 3, 2)).find("S1 · [[b]Bold"),
              std::string::npos);
}

TEST(UIViews, IdSummaryOfABareRecordHasThreeLinesAndItsSkills) {
    // The record has no level, defense, ego or passives. The summary must cope with that and show
    // level 3.
    Json d = Json::parse(R"({"sinner": "koi", "name": "Bare", "hp": 70, "speed": [3, 6], "res": [1.0, 1.5, 0.5]})");
    d["skills"] =
        Json::array({Roster::sk("A", "sloth", "slash", 4, 3, 2), Roster::sk("B", "pride", "pierce", 5, 2, 2)});
    std::string text = UIViews::id_summary(d);
    auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(lines[0], "[b]Bare[/b]  " + Roster::stars(Roster::rarity(d)));
    const std::string dim = UI::hex(UI::DIM);
    char buf[128];
    std::snprintf(buf, sizeof buf, "HP 70 · Speed 3-6 · Level 3 · Score %d", Roster::score(d));
    EXPECT_EQ(lines[1], "[color=" + dim + "]" + buf + "[/color]");
    // The three res numbers stand for slash, pierce and blunt in that order: 1.0 reads Normal, 1.5
    // Weak and 0.5 Resistant.
    EXPECT_EQ(lines[2], "[color=" + dim + "]Slash Normal · Pierce Weak · Blunt Resistant[/color]");
    EXPECT_NE(lines[3].find("]S1 · A[/color]"), std::string::npos);
    EXPECT_EQ(text.find("Def"), std::string::npos);

    d["skills"].push_back(Roster::sk("C", "lust", "blunt", 6, 1, 3));
    d["defense"] = Json::object();  // empty records add no line
    d["ego"] = Json::object();
    // Three heading lines plus three skills; an empty object counts the same as a missing one.
    EXPECT_EQ(lines_of(UIViews::id_summary(d)).size(), 6u);
}

TEST(UIViews, IdSummaryOfABuiltInIdListsDefenseEgoAndPassives) {
    const Json& d = Roster::ids()["melody_base"];
    auto lines = lines_of(UIViews::id_summary(d));
    const size_t skills = d["skills"].size(), passives = d["passives"].size();
    // The order is fixed: three heading lines, the skills, defense, E.G.O, then one line per
    // passive. With three skills, Def would be at index 6 and the first passive at index 8.
    ASSERT_EQ(lines.size(), 3 + skills + 2 + passives);
    EXPECT_NE(lines[3 + skills].find("]Def · "), std::string::npos);
    EXPECT_NE(lines[4 + skills].find("]E.G.O · "), std::string::npos);
    // The entry needs at least one passive, since the first is read by index.
    const Json& p = d["passives"][0];
    EXPECT_EQ(lines[5 + skills], "[color=" + UI::hex(UI::GOLD) + "]Passive · " + p["name"].get<std::string>() +
                                     "[/color]: " + p["desc"].get<std::string>());
    char buf[64];
    std::snprintf(buf, sizeof buf, "Level %d", static_cast<int>(d.value("level", 3)));
    EXPECT_NE(lines[1].find(buf), std::string::npos);
}

// Every gift has an icon of what it does, and a sin's or a status's gift wears that colour; its card
// holds the icon, its name and its text.
TEST(UiViewsGifts, EveryGiftHasAnIconAndACardThatShowsIt) {
    struct Case {
        const char* key;
        const char* icon;
    };
    const Case cases[] = {{"rain_jar", "sin_gloom"},     {"rusty_nail", "bleed"},    {"spare_gears", "haste"},
                          {"lucky_penny", "coin_heads"}, {"steady_breath", "poise"}, {"bottled_sin", "ego"}};
    for (const Case& c : cases) EXPECT_EQ(UIViews::gift_icon(c.key), c.icon) << c.key;
    EXPECT_EQ(UIViews::gift_color("rain_jar"), UI::col(Sin::color("gloom")));
    EXPECT_EQ(UIViews::gift_color("field_rations"), UI::GOLD);
    // An empty string means no icon, which is what the loop below tests for with real gifts.
    EXPECT_EQ(UIViews::gift_icon("no_such_gift"), "");

    std::set<std::string> icons;
    for (auto it = Db::GIFTS.begin(); it != Db::GIFTS.end(); ++it) {
        const std::string icon = UIViews::gift_icon(it.key());
        EXPECT_FALSE(icon.empty()) << it.key();
        icons.insert(icon);
        // A new row for each gift; card is used only while this row is alive.
        Node row;
        Button* card = UIViews::gift_card(&row, it.key(), Vec2(430, 170), "63 cinders");
        ASSERT_NE(card, nullptr);
        EXPECT_NE(card->find("GiftIcon"), nullptr);
        auto* text = dynamic_cast<Label*>(card->find("GiftText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), it.value()["desc"].get<std::string>());
        EXPECT_EQ(dynamic_cast<Label*>(card->find("Footer"))->text(), "63 cinders");
    }
    // The set drops repeats, so its size matches the number of gifts only if no icon was used
    // twice.
    EXPECT_EQ(icons.size(), Db::GIFTS.size());  // no two gifts look alike
}
