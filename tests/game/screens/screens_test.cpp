#include "screens/screens.hpp"
#include "screen_fixture.hpp"

#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <set>
#include <string>

// Every screen opens on a fresh profile, runs a second and draws without falling over.
TEST_F(ScreenTest, EveryScreenOpensAndDraws) {
    for (ScreenId id : all_screens()) {
        const std::string name(screen_name(id));
        ASSERT_TRUE(app().installed(id)) << name;
        ASSERT_TRUE(h().open(id)) << name;
        h().run_for(1.0);
        h().render();
        EXPECT_NE(h().stage().screen(), nullptr) << name;
        EXPECT_EQ(app_of(h().stage().screen()), &app()) << name;
    }
}

// Start-up leaves no id without a factory, and the names the command line takes are one per id.
TEST_F(ScreenTest, EveryIdIsInstalledAndNamedOnce) {
    EXPECT_TRUE(app().missing_screens().empty());
    std::set<std::string> names;
    for (ScreenId id : all_screens()) {
        const std::string name(screen_name(id));
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(screen_named(name), id) << name;
    }
    EXPECT_EQ(names.size(), SCREEN_COUNT);
    for (const char* unknown : {"", "mapp", "Map", "main menu", "settings"})
        EXPECT_EQ(screen_named(unknown), std::nullopt) << unknown;
}

// A screen change every screen makes arrives: the cover lifts on the new screen, never a black
// screen that takes every click.
TEST_F(ScreenTest, ScreenChangesArriveAndTheCoverLifts) {
    for (ScreenId from : {ScreenId::MainMenu, ScreenId::Team, ScreenId::Draw}) {
        for (ScreenId to : all_screens()) {
            game().new_tower_run();
            game().new_map();
            ASSERT_TRUE(h().open(from));
            UI::go(h().stage().screen(), to);
            h().run_for(0.6);
            Node* now = h().stage().screen();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->find("GoCover"), nullptr) << screen_name(from) << " -> " << screen_name(to);
        }
    }
}

// Installing forgets nothing silently: a context missing a screen is caught when it is checked,
// and a request for that screen stops the program with its name instead of fading to black.
TEST(ScreenInstall, AMissingFactoryIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    App app(App::Parts{});
    EXPECT_EQ(app.missing_screens().size(), SCREEN_COUNT);
    for (ScreenId id : all_screens())
        if (id != ScreenId::Editor)
            app.install(id, [](App& a, const ScreenRequest&) { return std::make_unique<Screen>(a, "Stub"); });
    ASSERT_EQ(app.missing_screens(), std::vector<ScreenId>{ScreenId::Editor});
    EXPECT_DEATH(app.require_every_screen(), "screens without a factory: editor");
    EXPECT_DEATH(app.make_screen(ScreenRequest(ScreenId::Editor, "custom_koi_1")), "no screen installed for 'editor'");
    EXPECT_NE(app.make_screen(ScreenId::Map), nullptr);
}
