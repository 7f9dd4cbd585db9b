/*
 * Checks that settings survive a trip through their JSON file and that damaged input costs only
 * the fields it spoils. The tests that touch a file build a SettingsStore over their own TempDir,
 * with FaultyFiles for the disk and a FakeClock for the time. They save, or plant raw bytes with
 * spit, then load and compare whole Settings values. spoiled() is read after load(), because it
 * reports what that load rejected. The last test needs no file: it checks the decibel conversion
 * and the stepping through offered choices.
 */
#include "state_fixture.hpp"

#include "run/settings.hpp"
#include "run/settings_store.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every field away from its default, so that a field that is not written or read back shows.
Settings changed() {
    Settings s;
    s.master_volume = 35;
    // Zero is a legal volume and has to come back as 0, not be taken for a missing value and
    // turned into the default 100.
    s.effects_volume = 0;
    s.music_volume = 12;
    s.muted = true;
    s.window_mode = WindowMode::FULLSCREEN;
    // The negative x is deliberate: a window's position may be below zero, and the sign has to
    // survive the file.
    s.window = WindowRect{-40, 25, 1280, 720};
    s.vsync = false;
    s.frame_cap = 0;
    s.reduced_effects = true;
    s.battle_speed = 4;
    s.text_size = 130;
    return s;
}

}  // namespace

TEST(Settings, EveryFieldSurvivesTheFile) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    const Settings s = changed();
    // If changed() equalled the defaults, a store that lost everything would still pass the
    // comparison below.
    ASSERT_NE(s, Settings{});
    {
        // The first store lives in its own block, so the value read later can only come from the
        // file and not from the memory of the store that saved it.
        SettingsStore store(dir.file("settings.json"), files, clock.fn());
        ASSERT_TRUE(store.save(s));
    }
    SettingsStore again(dir.file("settings.json"), files, clock.fn());
    EXPECT_EQ(again.load(), s);
    EXPECT_TRUE(again.spoiled().empty());
    // A second save keeps the first as the backup, as the profile does.
    Settings t = s;
    t.text_size = 115;
    ASSERT_TRUE(again.save(t));
    // The backup is parsed directly, without a store, so the check does not depend on load()
    // choosing the right file.
    EXPECT_EQ(Settings::from_json(Json::parse(slurp(dir.file("settings.json.bak")))), s);
    EXPECT_EQ(again.load(), t);
}

TEST(Settings, NoFileGivesTheDefaults) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    SettingsStore store(dir.file("settings.json"), files, clock.fn());
    EXPECT_EQ(store.load(), Settings{});
    // The window is optional: empty means that no placement is known, which differs from a
    // rectangle of zeros.
    EXPECT_FALSE(Settings{}.window.has_value());
    EXPECT_TRUE(dir.names().empty());  // reading writes nothing
}

// A damaged or hostile file: each spoiled field takes its default, the others are kept, the file is
// moved aside and the cleaned settings replace it. Nothing throws.
TEST(Settings, HostileFilesGiveDefaultsForWhatTheySpoil) {
    // An empty spoiled list has two meanings here: either the file as a whole could not be used,
    // so no single key is to blame, or nothing was wrong with it.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> spoiled;  // expected keys, in reading order
        std::function<void(const Settings&)> check;
    };
    const std::vector<Case> cases = {
        {"zero bytes", "", {}, [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"not an object", "[100, true]", {}, [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"truncated", R"({"master_volume":40,"mut)", {}, [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"deep nesting",
         std::string(100000, '[') + std::string(100000, ']'),
         {},
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"volume as text",
         R"({"master_volume":"loud","effects_volume":30})",
         {"master_volume"},
         [](const Settings& s) {
             EXPECT_EQ(s.master_volume, 100);
             EXPECT_EQ(s.effects_volume, 30);
         }},
        {"volume out of range",
         R"({"master_volume":101,"effects_volume":-1,"music_volume":1e300})",
         {"master_volume", "effects_volume", "music_volume"},
         [](const Settings& s) {
             // A volume out of range goes back to the default and is not clamped: -1 gives 100,
             // not 0.
             EXPECT_EQ(s.master_volume, 100);
             EXPECT_EQ(s.effects_volume, 100);
             EXPECT_EQ(s.music_volume, 100);
         }},
        {"huge unsigned",
         R"({"effects_volume":18446744073709551615})",
         {"effects_volume"},
         [](const Settings& s) { EXPECT_EQ(s.effects_volume, 100); }},
        {"fractional volume",
         R"({"master_volume":50.5,"effects_volume":60.0})",
         {"master_volume"},
         [](const Settings& s) {
             // A number must be whole, however it is written: 50.5 is refused, while 60.0 is
             // accepted as 60.
             EXPECT_EQ(s.master_volume, 100);
             EXPECT_EQ(s.effects_volume, 60);
         }},
        {"flag as number",
         R"({"muted":1,"vsync":"no","reduced_effects":true})",
         {"muted", "vsync"},
         [](const Settings& s) {
             // Flags are not converted from other types, so 1 does not count as true and "no" does
             // not count as false.
             EXPECT_FALSE(s.muted);
             EXPECT_TRUE(s.vsync);
             EXPECT_TRUE(s.reduced_effects);
         }},
        {"unknown window mode",
         R"({"window_mode":"exclusive"})",
         {"window_mode"},
         [](const Settings& s) { EXPECT_EQ(s.window_mode, WindowMode::WINDOWED); }},
        {"frame cap not offered",
         R"({"frame_cap":45,"battle_speed":3,"text_size":200})",
         {"frame_cap", "battle_speed", "text_size"},
         [](const Settings& s) {
             EXPECT_EQ(s.frame_cap, 60);
             EXPECT_EQ(s.battle_speed, 1);
             EXPECT_EQ(s.text_size, 100);
         }},
        {"window too small",
         R"({"window":{"x":0,"y":0,"w":10,"h":720}})",
         {"window"},
         [](const Settings& s) { EXPECT_FALSE(s.window.has_value()); }},
        {"window too large",
         R"({"window":{"x":0,"y":0,"w":1280,"h":99999999}})",
         {"window"},
         [](const Settings& s) { EXPECT_FALSE(s.window.has_value()); }},
        {"window partial",
         R"({"window":{"x":5,"w":1280,"h":720}})",
         {"window"},
         [](const Settings& s) { EXPECT_FALSE(s.window.has_value()); }},
        {"window a list",
         R"({"window":[1,2,3,4],"text_size":115})",
         {"window"},
         [](const Settings& s) {
             // A window of the wrong shape is dropped alone; the text size after it in the same
             // object is still read.
             EXPECT_FALSE(s.window.has_value());
             EXPECT_EQ(s.text_size, 115);
         }},
        {"invalid UTF-8 and control bytes",
         "{\"window_mode\":\"full\xff\x01\",\"muted\":true}",
         {"window_mode"},
         [](const Settings& s) {
             EXPECT_EQ(s.window_mode, WindowMode::WINDOWED);
             EXPECT_TRUE(s.muted);
         }},
        {"unknown keys ignored",
         R"({"future":{"a":[1]},"battle_speed":2})",
         {},
         [](const Settings& s) { EXPECT_EQ(s.battle_speed, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        spit(dir.file("settings.json"), c.bytes);
        SettingsStore store(dir.file("settings.json"), files, clock.fn());
        Settings s = store.load();
        EXPECT_EQ(store.spoiled(), c.spoiled);
        c.check(s);
        // The list alone cannot tell a ruined file from a good one, so the one healthy case is
        // singled out by name. The std::string makes this compare text; two plain char pointers
        // would compare addresses.
        const bool damaged = !c.spoiled.empty() || c.name != std::string("unknown keys ignored");
        if (damaged) {
            // The original bytes are kept aside, untouched.
            EXPECT_EQ(slurp(dir.file("settings.corrupt-1767000000.json")), c.bytes);
        }
        if (!c.spoiled.empty()) {
            // The cleaned settings replace the file and read back the same, without complaint.
            SettingsStore again(dir.file("settings.json"), files, clock.fn());
            // Equality with s also proves that the good fields were written back: in the case with
            // volume as text, effects_volume must still be 30 here.
            EXPECT_EQ(again.load(), s);
            EXPECT_TRUE(again.spoiled().empty());
        }
    }
}

TEST(Settings, AFailedSaveLeavesTheFileAsItWas) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    SettingsStore store(dir.file("settings.json"), files, clock.fn());
    ASSERT_TRUE(store.save(changed()));
    const std::string before = slurp(dir.file("settings.json"));
    // The fault is set only now because the same FaultyFiles serves both saves, and the first one
    // has to succeed to give a file worth protecting.
    files.fault = FaultyFiles::Fault::fsync;
    EXPECT_FALSE(store.save(Settings{}));
    EXPECT_EQ(slurp(dir.file("settings.json")), before);
}

TEST(Settings, VolumesAndChoices) {
    EXPECT_DOUBLE_EQ(percent_to_db(100), 0.0);
    // Decibels follow 20 * log10(percent / 100), so half volume is 20 * log10(0.5), about -6.02.
    EXPECT_NEAR(percent_to_db(50), -6.0206, 1e-3);
    EXPECT_TRUE(std::isinf(percent_to_db(0)));
    Settings s;
    s.master_volume = 50;
    s.effects_volume = 50;
    // The master and effects volumes multiply, so their decibels add: 0.5 * 0.5 = 0.25, which is
    // -6.02 - 6.02 = -12.04.
    EXPECT_NEAR(s.effects_db(), -12.041, 1e-3);
    EXPECT_TRUE(s.audible());
    s.muted = true;
    // Muting silences everything without touching the volumes, which are both still 50 here.
    EXPECT_FALSE(s.audible());

    // The four caps run 30, 60, 120, 0, as the steps below show, so 0 is the last entry and not
    // the smallest.
    const int* caps = Settings::FRAME_CAPS;
    EXPECT_EQ(Settings::step_choice(caps, 4, 60, 1), 120);
    EXPECT_EQ(Settings::step_choice(caps, 4, 0, 1), 30);   // wraps forward
    EXPECT_EQ(Settings::step_choice(caps, 4, 30, -1), 0);  // and back
    EXPECT_EQ(Settings::step_choice(caps, 4, 45, 1), 30);  // a value not offered starts over
}
