#include "screens/main_menu/main_menu.hpp"
#include "art/puppet_rect.hpp"
#include "content/progress.hpp"
#include "content/roster.hpp"
#include "puppet_fixture.hpp"
#include "screen_fixture.hpp"
#include "ui_fixture.hpp"

#include <set>

namespace {

/// The missions whose statistics are all different, so that raising one makes only it claimable.
std::vector<const Mission*> distinct_missions() {
    std::vector<const Mission*> out;
    std::set<std::string> seen;
    for (const Mission& m : Progress::MISSIONS)
        if (seen.insert(m.stat).second) out.push_back(&m);
    return out;
}

class MainMenuTest : public ScreenTest {
protected:
    MainMenu* open_menu(double settle = 1.5) {
        EXPECT_TRUE(h().open(MainMenu::SCREEN));
        h().run_for(settle);
        return dynamic_cast<MainMenu*>(h().stage().screen());
    }
    std::string text_of(const std::string& item, const std::string& part) {
        Node* row = h().find(item);
        if (!row) return "<no " + item + ">";
        auto* l = row->find_as<Label>(part);
        return l ? l->text() : "<no " + part + ">";
    }
};

}  // namespace

TEST_F(MainMenuTest, MissionsSubLineAndBadgeFollowTheClaimableCount) {
    auto missions = distinct_missions();
    ASSERT_GE(missions.size(), 2u);
    struct Case {
        int n;
        const char* line;
    };
    const Case cases[] = {
        {0, "Goals that pay tokens"}, {1, "1 reward ready to claim"}, {2, "2 rewards ready to claim"}};
    for (const Case& c : cases) {
        // Each case adds one more claimable mission to the one before it.
        if (c.n > 0) {
            const Mission& m = *missions[static_cast<size_t>(c.n - 1)];
            game().add_stat(m.stat, Progress::goal(m, 0));
        }
        ASSERT_EQ(game().claimable_count(), c.n);
        ASSERT_NE(open_menu(0.2), nullptr);
        EXPECT_EQ(text_of("MissionsItem", "Sub"), c.line) << c.n;
        Node* badge = h().find("MissionsBadge");
        if (c.n == 0) {
            EXPECT_EQ(badge, nullptr);
        } else {
            ASSERT_NE(badge, nullptr) << c.n;
            auto* count = badge->find_as<Label>("Count");
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->text(), std::to_string(c.n));
        }
    }
}

TEST_F(MainMenuTest, DrawLineAndChipShowTheTokens) {
    const std::pair<int64_t, std::string> cases[] = {
        {0, "Spend tokens on new IDs"}, {300, "Spend 300 tokens on new IDs"}, {1, "Spend 1 token on new IDs"}};
    for (const auto& [tokens, line] : cases) {
        game().tokens = tokens;
        ASSERT_NE(open_menu(0.2), nullptr);
        EXPECT_EQ(text_of("DrawItem", "Sub"), line);
        // The chip still shows the count, zero included.
        EXPECT_EQ(text_of("TokensChip", "Value"), std::to_string(tokens) + " TOKENS");
    }
    EXPECT_EQ(h().find("TokensChip")->tooltip(), "Tokens buy Coin Draws. Floors and missions pay them.");
}

TEST_F(MainMenuTest, ItemsLeadOnlyToScreensThatExist) {
    ASSERT_NE(open_menu(), nullptr);
    for (const MainMenu::Entry& e : MainMenu::ENTRIES()) {
        auto* b = h().find(e.name)->find_as<Button>("Button");
        ASSERT_NE(b, nullptr) << e.name;
        const bool open = app().installed(e.screen);
        EXPECT_EQ(b->disabled(), !open) << e.name;
        EXPECT_EQ(b->tooltip(), open ? "" : MainMenu::NOT_OPEN) << e.name;
        EXPECT_EQ(text_of(e.name, "Title"), e.title);
        if (*e.sub) {
            EXPECT_EQ(text_of(e.name, "Sub"), e.sub);
        }
        EXPECT_EQ(text_of(e.name, "Number"), e.num);
    }
    // An open item fades to its screen; only the one press changes the screen.
    for (const MainMenu::Entry& e : MainMenu::ENTRIES()) {
        if (!app().installed(e.screen)) continue;
        EXPECT_TRUE(h().press(h().find(e.name)->find("Button")));
        h().run_for(0.6);
        EXPECT_EQ(dynamic_cast<MainMenu*>(h().stage().screen()), nullptr) << e.name;
        break;
    }
}

TEST_F(MainMenuTest, HoverSlidesTheItemAndPlaysTheSoftClick) {
    ASSERT_NE(open_menu(), nullptr);
    Node* item = nullptr;
    for (const MainMenu::Entry& e : MainMenu::ENTRIES())
        if (app().installed(e.screen) && !item) item = h().find(e.name);
    if (!item) GTEST_SKIP() << "no item leads to an existing screen yet";
    Node* face = item->find("Face");
    Node* arrow = item->find("Arrow");
    ASSERT_TRUE(face && arrow);
    EXPECT_FLOAT_EQ(arrow->alpha(), 0.0f);

    KitSounds sounds(app());
    ASSERT_TRUE(h().hover(item->find("Button")));
    h().run_for(0.3);
    EXPECT_NEAR(face->position().x, -26.0f, 0.01f);
    EXPECT_NEAR(arrow->alpha(), 1.0f, 0.01f);
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0], (SoundCall{"click", -22.0, 0.2}));

    // Leaving slides it home again, without a sound.
    h().move_pointer(Vec2(5, 5));
    h().run_for(0.3);
    EXPECT_NEAR(face->position().x, 0.0f, 0.01f);
    EXPECT_NEAR(arrow->alpha(), 0.0f, 0.01f);
    EXPECT_EQ(sounds.calls.size(), 1u);
}

TEST_F(MainMenuTest, StillImageFigureStaysQuietOnHover) {
    KitDataDir empty;  // no rig data, so every figure is a flat image
    ASSERT_NE(open_menu(), nullptr);
    const std::string s = Roster::ORDER[3];
    Node* fig = h().find("Figure_" + s);
    ASSERT_NE(fig, nullptr);
    ASSERT_EQ(fig->find("PuppetRect"), nullptr);
    ASSERT_NE(fig->find("FitRect"), nullptr);
    auto* hit = fig->find_as<Button>("FigureButton_" + s);
    ASSERT_NE(hit, nullptr);
    const Json& d = game().id_data(game().equipped_id(s));
    EXPECT_EQ(hit->tooltip(), Roster::sinner_name(s) + " \u2014 " + rec_str(d, "name"));

    KitSounds sounds(app());
    ASSERT_TRUE(h().hover(hit));
    h().run_for(0.5);
    for (const SoundCall& c : sounds.calls) EXPECT_NE(c.name, "whoosh");
}

TEST_F(MainMenuTest, PuppetFigureStrikesAPoseOnHover) {
    PuppetData data;
    data.standard();
    ASSERT_NE(open_menu(), nullptr);
    Node* fig = h().find("Figure_koi");
    ASSERT_NE(fig, nullptr);
    auto* view = fig->find_as<PuppetRect>("PuppetRect");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->puppet, nullptr);

    KitSounds sounds(app());
    ASSERT_TRUE(h().hover(fig->find("FigureButton_koi")));
    h().run_for(0.15);
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0], (SoundCall{"whoosh", -20.0, 0.1}));
    EXPECT_EQ(view->puppet->cur_pose, "attack");
    h().run_for(0.5);
    EXPECT_EQ(view->puppet->cur_pose, "idle");
}

TEST_F(MainMenuTest, LineupHasSixFiguresInTwoRows) {
    ASSERT_NE(open_menu(), nullptr);
    float back_h = 0, front_h = 0;
    for (size_t i = 0; i < Roster::ORDER.size(); ++i) {
        Node* fig = h().find("Figure_" + Roster::ORDER[i]);
        ASSERT_NE(fig, nullptr) << Roster::ORDER[i];
        (i < 3 ? back_h : front_h) = fig->size().y;
        // The back row is tinted dim violet; the front row is not.
        EXPECT_EQ(fig->modulate().b == 0.74f, i < 3);
    }
    EXPECT_FLOAT_EQ(front_h, 345.0f);
    EXPECT_FLOAT_EQ(back_h, 345.0f * 0.8f);
}

TEST_F(MainMenuTest, IntroBringsEverythingHome) {
    MainMenu* m = open_menu(0.05);
    ASSERT_NE(m, nullptr);
    const Vec2 logo_home(84, 56);
    EXPECT_LT(m->logo->alpha(), 0.05f);
    EXPECT_LT(m->logo->position().y, logo_home.y);
    EXPECT_LT(m->rows.back()->child(0)->alpha(), 0.05f);
    h().run_for(1.6);
    EXPECT_FLOAT_EQ(m->logo->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(m->logo->position().y, logo_home.y);
    EXPECT_FLOAT_EQ(m->lineup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(m->lineup->position().y, 0.0f);
    ASSERT_EQ(m->rows.size(), 6u);
    for (Node* r : m->rows) {
        EXPECT_FLOAT_EQ(r->child(0)->alpha(), 1.0f) << r->name();
        EXPECT_FLOAT_EQ(r->child(0)->position().x, 0.0f) << r->name();
    }
}

TEST_F(MainMenuTest, HelpOverlayOpensAndClosesThreeWays) {
    MainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->help->visible());

    auto open_help = [&] {
        ASSERT_TRUE(h().press("HelpButton"));
        h().run_for(0.05);
        EXPECT_TRUE(m->help->visible());
        EXPECT_LT(m->help->alpha(), 1.0f);  // still fading in
        h().run_for(0.2);
        EXPECT_FLOAT_EQ(m->help->alpha(), 1.0f);
    };
    auto expect_closed = [&](const char* how) {
        EXPECT_TRUE(m->help->visible()) << how << ": hides only after its fade";
        h().run_for(0.25);
        EXPECT_FALSE(m->help->visible()) << how;
        EXPECT_FALSE(m->help_open()) << how;
    };

    open_help();
    h().press_key(SDLK_ESCAPE);
    h().step();
    expect_closed("escape");

    open_help();
    // A corner of the dimmer, well away from the panel; the right button counts too.
    h().click_at(Vec2(60, 1000), BUTTON_RIGHT);
    h().step();
    expect_closed("dimmer");

    open_help();
    // A click on the panel itself leaves it open.
    h().click_at(Vec2(960, 600));
    h().run_for(0.3);
    EXPECT_TRUE(m->help->visible());
    ASSERT_TRUE(h().press("HelpClose"));
    h().step();
    expect_closed("close");

    // Escape with the help closed is not the menu's to take.
    h().press_key(SDLK_ESCAPE);
    h().run_for(0.3);
    EXPECT_FALSE(m->help->visible());
}

TEST_F(MainMenuTest, HelpTextHasItsFourteenHeadingsInOrder) {
    ASSERT_NE(open_menu(), nullptr);
    auto* text = h().find_as<RichText>("HelpText");
    ASSERT_NE(text, nullptr);
    const std::string plain(text->visible_text());
    const char* headings[] = {
        "Speed dice.", "Skills.",    "Targeting.", "Clash.",   "Sanity (SP).", "Resistances.", "Stagger.",
        "Statuses.",   "Resonance.", "E.G.O.",     "The map.", "Tower.",       "Build an ID.", "Missions and draws."};
    size_t at = 0;
    for (const char* hd : headings) {
        size_t p = plain.find(std::string(hd) + " ", at);
        ASSERT_NE(p, std::string::npos) << hd;
        at = p + 1;
    }
    // No markup leaks through as text.
    EXPECT_EQ(plain.find("[b]"), std::string::npos);
    EXPECT_EQ(plain.find("[color"), std::string::npos);
}

TEST_F(MainMenuTest, VersionShownAndNoUpdateWithoutAFeed) {
    MainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(text_of("BottomRight", "Version"), "v0.4.0");
    ASSERT_NE(m->update_button, nullptr);
    EXPECT_FALSE(m->update_button->visible());
}

TEST(MainMenuTexts, SubLinesAndUpdateText) {
    EXPECT_EQ(MainMenu::missions_line(-1), "Goals that pay tokens");
    EXPECT_EQ(MainMenu::missions_line(12), "12 rewards ready to claim");
    EXPECT_EQ(MainMenu::draw_line(-5), "Spend tokens on new IDs");
    EXPECT_EQ(MainMenu::update_text(Json{{"version", "1.2"}}), "UPDATE v1.2 \u2014 DOWNLOAD");
    EXPECT_EQ(MainMenu::update_text(Json::object()), "UPDATE v? \u2014 DOWNLOAD");
    EXPECT_EQ(MainMenu::update_text(Json{{"version", 3}}), "UPDATE v? \u2014 DOWNLOAD");
}
