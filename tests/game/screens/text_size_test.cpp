// Every text a player reads stays legible in the smallest supported window: walked over the visible
// elements of each screen and state, a text must be set at 20 design pixels or more, which puts its
// capitals about 14 pixels tall at 1920 x 1080 and about 10 at 1280 x 720 (two thirds of the design).

#include "combat/db.hpp"
#include "content/forge.hpp"
#include "content/progress.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/battle.hpp"
#include "screens/draw.hpp"
#include "screens/map/map.hpp"
#include "screens/pause_menu.hpp"
#include "tree/button.hpp"
#include "tree/rich_text.hpp"
#include "tree/text_field.hpp"
#include "tree/widgets.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float SMALL_WINDOW = 720.0f / 1080.0f;
constexpr float MIN_DESIGN_PX = 20.0f;

struct Small {
    std::string text;
    float px;
};

// Capital height as a share of the pixel size, from the growth of a capital H between two large
// sizes (so the bitmap's antialiased rim cancels out).
float cap_ratio() {
    FontRef f = UI::body_font();
    if (!f) return 0;
    return (f->glyph('H', 120).uv.h - f->glyph('H', 60).uv.h) / 60.0f;
}

int size_of(const Node& n) {
    if (auto* l = dynamic_cast<const Label*>(&n)) return l->font_size();
    if (auto* b = dynamic_cast<const Button*>(&n)) return b->font_size();
    if (auto* r = dynamic_cast<const RichText*>(&n)) return r->font_size();
    if (auto* t = dynamic_cast<const TextField*>(&n)) return t->font_size();
    return 0;
}

bool has_letters(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void walk(const Node& n, std::vector<Small>& out) {
    if (!n.visible() || n.modulate().a < 0.05f) return;
    const std::string_view text = n.visible_text();
    if (has_letters(text)) {
        const Xform x = n.global_xform();
        const float scale = std::sqrt(std::fabs(x.determinant()));
        // A hover or reveal tween may still hold the element a few percent small.
        const float px = size_of(n) * scale;
        if (px < MIN_DESIGN_PX * 0.97f) out.push_back({std::string(text.substr(0, 40)), px});
    }
    for (const auto& c : n.children()) walk(*c, out);
}

}  // namespace

class TextSizeTest : public ScreenTest {
protected:
    // The texts on screen (and overlay) whose capitals fall below the floor, named for the report.
    // Only `within` when given (a menu over a screen tested on its own).
    void expect_legible(const std::string& state, Node* within = nullptr) {
        h().step();
        std::vector<Small> small;
        if (within)
            walk(*within, small);
        else {
            if (Node* s = h().stage().screen()) walk(*s, small);
            walk(*h().stage().overlay(), small);
        }
        if (const char* dir = std::getenv("GW_SHOT_DIR")) {
            std::string file = state;
            for (char& c : file)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            h().save_png(std::string(dir) + "/text_" + file + ".png");
        }
        for (const Small& s : small)
            ADD_FAILURE() << state << ": \"" << s.text << "\" set at " << s.px << " px, capitals "
                          << s.px * cap_ratio() * SMALL_WINDOW << " px tall at 1280 x 720";
        ++states_;
    }
    int states_ = 0;
};

TEST_F(TextSizeTest, EveryScreenReadsAtTheSmallestWindow) {
    // The floor of 20 is what gives capitals of about 10 pixels in the small window.
    EXPECT_GE(MIN_DESIGN_PX * cap_ratio() * SMALL_WINDOW, 9.0f);
    EXPECT_LE(MIN_DESIGN_PX * cap_ratio() * SMALL_WINDOW, 11.0f);
    for (ScreenId id : {ScreenId::MainMenu, ScreenId::Team, ScreenId::Draw, ScreenId::Missions, ScreenId::ForgePick}) {
        ASSERT_TRUE(h().open(id)) << screen_name(id);
        h().run_for(1.5);
        expect_legible(std::string(screen_name(id)));
    }
    game().tokens = 5000;
    ASSERT_TRUE(h().open(DrawScreen::SCREEN));
    h().run_for(0.5);
    ASSERT_TRUE(h().press("Draw10"));
    h().run_for(6.0);
    expect_legible("draw, ten cards shown");
    ASSERT_TRUE(h().press("Draw1"));
    h().run_for(2.0);
    expect_legible("draw, one card shown");

    game().new_tower_run();
    game().new_map();
    game().floor_num = 2;
    game().room = RoomType::elite;
    game().last_result = Outcome::win;
    ASSERT_TRUE(h().open(ScreenId::Interlude));
    h().run_for(1.5);
    expect_legible("interlude, gift pick");

    game().new_builder_run("koi");
    game().new_map();
    game().floor_num = 4;
    game().room = RoomType::fight;
    game().last_result = Outcome::win;
    ASSERT_TRUE(h().open(ScreenId::Interlude));
    h().run_for(1.5);
    expect_legible("interlude, builder upgrade pick");

    // The map in both modes, with the party panel, and each of its panels over it.
    struct Panel {
        const char* name;
        std::function<void(MapScreen*)> open;
    };
    const Panel panels[] = {{"party panel", [](MapScreen*) {}},
                            {"rest", [](MapScreen* m) { m->open_rest(); }},
                            {"event", [](MapScreen* m) { m->open_event(); }},
                            {"merchant", [](MapScreen* m) { m->open_shop(); }},
                            {"treasure", [](MapScreen* m) { m->open_treasure(); }},
                            {"upgrade pick", [](MapScreen* m) { m->open_upgrade("Train"); }},
                            {"abandon", [](MapScreen* m) { m->open_abandon(); }}};
    for (const bool builder : {false, true}) {
        for (const Panel& p : panels) {
            if (!builder && std::string(p.name) == "upgrade pick") continue;
            if (builder)
                game().new_builder_run("koi");
            else
                game().new_tower_run();
            game().level_bonus = 1;
            ASSERT_TRUE(h().open(ScreenId::Map));
            h().run_for(1.5);
            auto* m = h().find_as<MapScreen>("MapScreen");
            ASSERT_NE(m, nullptr);
            p.open(m);
            h().run_for(0.5);
            expect_legible(std::string(builder ? "builder map, " : "tower map, ") + p.name);
        }
    }

    // The look editor, forging the run's build and editing a forged ID.
    game().new_builder_run("koi");
    game().end_run();
    ASSERT_TRUE(h().open(ScreenRequest(ScreenId::Editor, "")));
    h().run_for(1.0);
    expect_legible("look editor, forging");
    const std::string key = game().forge_build("Test", Json::object());
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(h().open(ScreenRequest(ScreenId::Editor, key)));
    h().run_for(1.0);
    expect_legible("look editor, editing");

    game().new_builder_run("koi");
    ASSERT_TRUE(h().open(ScreenId::Map));
    h().run_for(1.5);
    h().press_key(SDLK_ESCAPE);
    h().run_for(0.5);
    PauseMenu* pause = PauseMenu::find_open(h().stage().screen());
    ASSERT_NE(pause, nullptr);
    expect_legible("pause menu", pause);
    ASSERT_TRUE(h().press("PauseSettings"));
    h().run_for(0.5);
    ASSERT_NE(h().find("SettingsPanel"), nullptr);
    expect_legible("settings", h().find("SettingsPanel"));
    EXPECT_EQ(states_, 11 + 13 + 2);
}

TEST_F(TextSizeTest, BattleReadsAtTheSmallestWindow) {
    game().new_tower_run();
    game().floor_num = 5;
    game().room = RoomType::boss;
    ASSERT_TRUE(h().open(ScreenId::Battle));
    auto* b = h().find_as<Battle>("Battle");
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 900 && !b->planning_open(); ++i) h().step();
    ASSERT_TRUE(b->planning_open());
    ASSERT_NE(b->selected_die(), nullptr);
    // The first die planned: its cards, the clash odds in the info panel and the arrows.
    ASSERT_TRUE(h().press("Card1"));
    for (Slot* es : b->battle().enemy_slots())
        if (b->selected_die() && b->selected_die()->skill && b->selected_die()->skill->is_attack()) {
            b->logic_for_setup().set_target(*b->selected_die(), es);
            b->refresh_all();
            break;
        }
    h().run_for(0.3);
    expect_legible("battle, planning");
    ASSERT_TRUE(h().press("AutoButton"));
    h().run_for(0.3);
    expect_legible("battle, planned");
    // The turn played out with the log open, looked at every few tenths of a second.
    ASSERT_TRUE(h().press("LogButton"));
    ASSERT_TRUE(h().press("ClashButton"));
    for (int i = 0; i < 24 && !b->planning_open(); ++i) {
        h().run_for(0.35);
        expect_legible("battle, playback " + std::to_string(i));
    }
    EXPECT_GE(states_, 8);
}
