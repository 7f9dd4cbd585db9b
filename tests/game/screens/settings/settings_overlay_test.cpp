// The settings overlay as a player uses it: opened from the main menu's SETTINGS, every row changed by
// keys alone, the file written, and a fresh start of the program applying all of it.

#include "draw/text.hpp"
#include "fx/fx.hpp"
#include "fx/sfx.hpp"
#include "loop/music_player.hpp"
#include "run/game.hpp"
#include "run/settings_store.hpp"
#include "screen_fixture.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "tree/screen_stage.hpp"
#include "ui/prefs.hpp"
#include "ui/setting_row.hpp"
#include "ui/settings_panel.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SettingsOverlayTest : public ScreenTest {
protected:
    void TearDown() override {
        // The text size is the whole program's: leave it as the next test expects it.
        set_text_scale(1.0f);
        ScreenTest::TearDown();
    }

    SettingsPanel* open_from_menu() {
        if (!h().open(ScreenId::MainMenu)) return nullptr;
        h().run_for(1.5);
        // Keys only: Tab round to SETTINGS, then Enter.
        Node* target = h().find("SettingsButton");
        for (int i = 0; i < 40 && h().stage().focus() != target; ++i) h().press_key(SDLK_TAB);
        if (h().stage().focus() != target) return nullptr;
        h().press_key(SDLK_RETURN);
        h().step();
        return h().find_as<SettingsPanel>("SettingsPanel");
    }

    std::string save_shot(const char* name) {
        const char* dir = std::getenv("GW_SHOT_DIR");
        if (!dir) return "";
        std::string path = std::string(dir) + "/" + name;
        h().save_png(path);
        return path;
    }
};

}  // namespace

TEST_F(SettingsOverlayTest, EverySettingGoesFromTheOverlayToTheFileAndBackAfterARestart) {
    SettingsPanel* panel = open_from_menu();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 10u);
    EXPECT_EQ(h().stage().focus(), panel->rows()[0]);
    EXPECT_TRUE(h().stage().focus_visible());
    h().render();
    save_shot("settings_overlay.png");

    // Down the rows by key, changing each one: Left lowers a slider by 5, Enter flips a toggle or
    // steps a choice, Right steps a choice forward.
    struct Step {
        std::vector<SDL_Keycode> keys;
    };
    const std::vector<Step> steps = {
        {{SDLK_LEFT, SDLK_LEFT}},    // master 100 -> 90
        {{SDLK_LEFT}},               // effects 100 -> 95
        {{SDLK_LEFT, SDLK_LEFT}},    // music 100 -> 90
        {{SDLK_RETURN}},             // mute on
        {{SDLK_RIGHT}},              // fullscreen
        {{SDLK_SPACE}},              // vsync off
        {{SDLK_RIGHT, SDLK_RIGHT}},  // frame cap 60 -> 120 -> unlimited
        {{SDLK_RETURN}},             // reduced effects on
        {{SDLK_RIGHT, SDLK_RIGHT}},  // battle speed 1x -> 2x -> 4x
        {{SDLK_LEFT}},               // text size 100% -> 130% (wraps back)
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(h().stage().focus(), panel->rows()[i]) << i;
        for (SDL_Keycode k : steps[i].keys) h().press_key(k);
        h().press_key(SDLK_DOWN);
    }
    h().step();
    Settings want;
    want.master_volume = 90;
    want.effects_volume = 95;
    want.music_volume = 90;
    want.muted = true;
    want.window_mode = WindowMode::FULLSCREEN;
    want.vsync = false;
    want.frame_cap = 0;
    want.reduced_effects = true;
    want.battle_speed = 4;
    want.text_size = 130;
    EXPECT_EQ(program().prefs().get(), want);
    // Applied live.
    EXPECT_TRUE(program().sfx().muted);
    EXPECT_TRUE(program().music().muted());
    EXPECT_TRUE(program().fx().reduced);
    EXPECT_FLOAT_EQ(text_scale(), 1.3f);
    EXPECT_EQ(game().start_battle_speed, 4);
    EXPECT_EQ(panel->rows()[4]->value_text(), "FULLSCREEN");
    EXPECT_EQ(panel->rows()[6]->value_text(), "UNLIMITED");

    // In the file.
    const std::string path = user_dir() + "/settings.json";
    const Json stored = Json::parse(read_file(path), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(Settings::from_json(stored), want);

    // Escape closes the overlay and gives the focus back to SETTINGS.
    h().press_key(SDLK_ESCAPE);
    h().step();
    EXPECT_EQ(h().find("SettingsPanel"), nullptr);
    EXPECT_EQ(h().stage().focus(), h().find("SettingsButton"));

    // A restart: a new program on the same folder reads and applies everything.
    set_text_scale(1.0f);
    Options opts;
    opts.user_dir = user_dir();
    Harness again;
    Program restarted(opts, true, 99);
    Settings shown;
    restarted.prefs().on_display = [&](const Settings& s) { shown = s; };
    restarted.attach(again.stage());
    EXPECT_EQ(restarted.prefs().get(), want);
    EXPECT_TRUE(restarted.sfx().muted);
    EXPECT_TRUE(restarted.music().muted());
    EXPECT_NEAR(restarted.music().music_volume(), 0.9 * 0.9, 1e-9);  // master times music
    EXPECT_TRUE(restarted.fx().reduced);
    EXPECT_FLOAT_EQ(text_scale(), 1.3f);
    EXPECT_EQ(restarted.game().start_battle_speed, 4);
    restarted.game().new_tower_run();
    EXPECT_EQ(restarted.game().battle_speed, 4);
    // attach() applied the display settings before this test set its hook; apply again to see them.
    restarted.prefs().apply();
    EXPECT_EQ(shown.window_mode, WindowMode::FULLSCREEN);
    EXPECT_FALSE(shown.vsync);
    EXPECT_EQ(shown.frame_cap, 0);
}

TEST_F(SettingsOverlayTest, VolumesReachTheSoundPlayerAndMAnywhereMutes) {
    Prefs& prefs = program().prefs();
    prefs.change([](Settings& s) {
        s.master_volume = 50;
        s.effects_volume = 50;
    });
    EXPECT_NEAR(program().sfx().volume_db, -12.04, 0.01);
    EXPECT_FALSE(program().sfx().muted);
    prefs.change([](Settings& s) { s.effects_volume = 0; });
    EXPECT_TRUE(program().sfx().muted);  // 0 % is silence, not a very quiet sound

    ASSERT_TRUE(h().open(ScreenId::MainMenu));
    h().press_key(SDLK_m);
    EXPECT_TRUE(prefs.get().muted);
    h().press_key(SDLK_m);
    EXPECT_FALSE(prefs.get().muted);
    // The pad has no M; F11 and Alt+Enter switch the window.
    h().press_key(SDLK_F11);
    EXPECT_EQ(prefs.get().window_mode, WindowMode::FULLSCREEN);
    h().press_key(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(prefs.get().window_mode, WindowMode::WINDOWED);
}

TEST_F(SettingsOverlayTest, CommandLineOverridesLastOneRunAndNeverReachTheFile) {
    {
        SettingsStore store(user_dir() + "/settings.json", FileOps::posix(), [] { return int64_t{1}; });
        Settings s;
        s.master_volume = 40;
        ASSERT_TRUE(store.save(s));
    }
    Options opts;
    opts.user_dir = user_dir();
    opts.fullscreen = true;
    opts.mute = true;
    Program p(opts, true, 5);
    EXPECT_EQ(p.prefs().get().window_mode, WindowMode::FULLSCREEN);
    EXPECT_TRUE(p.prefs().get().muted);
    EXPECT_EQ(p.prefs().get().master_volume, 40);
    // A change made during the run is kept; the overridden fields stay as stored.
    p.prefs().change([](Settings& s) { s.text_size = 115; });
    const Settings stored = Settings::from_json(Json::parse(read_file(user_dir() + "/settings.json")));
    EXPECT_EQ(stored.window_mode, WindowMode::WINDOWED);
    EXPECT_FALSE(stored.muted);
    EXPECT_EQ(stored.text_size, 115);
    EXPECT_EQ(stored.master_volume, 40);
}

TEST_F(SettingsOverlayTest, ThePointerDragsSlidersFlipsTogglesAndStepsChoices) {
    SettingsPanel* panel = open_from_menu();
    ASSERT_NE(panel, nullptr);
    SettingRow* master = panel->rows()[0];
    const Rect r = master->global_rect();
    // The slider's track starts VALUE_W from the right edge (less its padding).
    const float track_x = r.x + r.w - 16 - SettingRow::VALUE_W;
    h().click_at({track_x + 1, r.y + r.h / 2});
    EXPECT_EQ(program().prefs().get().master_volume, 0);
    SettingRow* mute = panel->rows()[3];
    h().press(mute);
    EXPECT_TRUE(program().prefs().get().muted);
    SettingRow* cap = panel->rows()[6];
    const Rect c = cap->global_rect();
    h().click_at({c.x + c.w - 30, c.y + c.h / 2});  // the right arrow
    EXPECT_EQ(program().prefs().get().frame_cap, 120);
    h().click_at({c.x + c.w - 16 - SettingRow::VALUE_W + 10, c.y + c.h / 2});  // the left arrow
    EXPECT_EQ(program().prefs().get().frame_cap, 60);
    ASSERT_TRUE(h().press("SettingsBack"));
    h().step();
    EXPECT_EQ(h().find("SettingsPanel"), nullptr);
}
