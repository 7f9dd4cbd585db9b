/*
 * Checks how a profile is loaded, repaired, backed up and saved by Game and ProfileStore. A
 * typical test writes raw bytes into a temporary folder, starts a game on it, looks at the fields
 * that were loaded, then saves and compares the files byte for byte or loads them again in a
 * second game. Three names matter throughout: profile.json, its backup profile.json.bak, and
 * profile.corrupt-<time>.json for damaged files moved aside. The fake clock supplies that time,
 * which is why tests can work out the name, and FaultyFiles stands between the code and the disk
 * to make a chosen file operation fail.
 */
#include "state_fixture.hpp"

#include "run/profile_store.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace {

// A profile as a previous session would have left it.
const char* GOOD = R"({"version":1,"tokens":420,"owned":["koi_teacher"],"custom":{},)"
                   R"("equipped":{"koi":"koi_teacher"},"stats":{"kills":7},"missions":{}})";

// nested(200000) is valid JSON of 400,000 bytes, so what it strains is the depth handling and not
// the syntax.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(ProfileFile, ChoosesTheTestProfileFromTheArguments) {
    EXPECT_EQ(Game::profile_path("/u", {}), "/u/profile.json");
    // A trailing slash on the folder is not doubled, and unrelated arguments change nothing.
    EXPECT_EQ(Game::profile_path("/u/", {"--fast"}), "/u/profile.json");
    EXPECT_EQ(Game::profile_path("/u", {"x", "res://tests/battle.json"}), "/u/test_profile.json");
    EXPECT_EQ(Game::profile_path("/u", {"res://test/x"}), "/u/profile.json");
    EXPECT_EQ(Game::profile_path("/u", {"tests/res://tests/"}), "/u/profile.json");
    // An empty folder gives a relative name; joining with a slash would point at the root folder
    // instead.
    EXPECT_EQ(Game::profile_path("", {}), "profile.json");

    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    spit(dir.file("profile.json"), GOOD);
    auto g = make_game(dir, files, clock, 1, {"res://tests/run"});
    // 300 is what a new profile starts with, against 420 in GOOD, so the number tells which source
    // was loaded.
    EXPECT_EQ(g->tokens, 300);  // profile.json is never read
    // equip saves the profile by itself, which is why the file exists afterwards without a call to
    // save_profile.
    g->equip("koi", "koi_base");
    EXPECT_TRUE(file_exists(dir.file("test_profile.json")));
    EXPECT_EQ(slurp(dir.file("profile.json")), GOOD);
}

TEST(ProfileFile, RoundTripsEveryFieldAndRepairsNumbers) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    // The fields are out of the usual order, whole numbers are written as reals and the version is
    // 9, so the checks below can tell repair from plain copying.
    spit(dir.file("profile.json"),
         R"({"stats":{"kills":12.0,"ego":3},"tokens":55.0,"owned":["melody_ghost"],"version":9,)"
         R"("custom":{"custom_koi_5":{"sinner":"koi","hp":60.0,"stagger":[0.75,0.25],"speed":[3.0,6.0]}},)"
         R"("missions":{"kills":{"tier":2.0,"start":4.0}},"equipped":{"melody":"melody_ghost"}})");
    auto g = make_game(dir, files, clock);
    EXPECT_EQ(g->tokens, 55);
    // The type is checked apart from the value because 12.0 and 12 compare equal in Json.
    EXPECT_TRUE(g->stats["kills"].is_number_integer());
    EXPECT_EQ(g->stats["kills"], 12);
    const Json& c = g->custom["custom_koi_5"];
    EXPECT_TRUE(c["hp"].is_number_integer());
    EXPECT_EQ(c["hp"], 60);
    // The fractions in stagger must stay real; turning 0.75 into an integer would lose the value.
    EXPECT_TRUE(c["stagger"][0].is_number_float());
    EXPECT_EQ(g->mission_state(*Progress::mission("kills"))["tier"], 2);
    EXPECT_EQ(g->equipped_id("melody"), "melody_ghost");

    ASSERT_TRUE(g->save_profile());
    std::string text = slurp(dir.file("profile.json"));
    EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
    // rfind with position 0 tests for a prefix. The saved text has its own field order and writes
    // version 1 although the file said 9.
    EXPECT_EQ(text.rfind(R"({"version":1,"tokens":55,"owned":["melody_ghost"],"custom":)", 0), 0u);
    auto again = make_game(dir, files, clock);
    EXPECT_EQ(again->profile_json(), g->profile_json());
}

// Damaged and hostile files. A file that cannot be read at all is moved aside untouched and the
// backup (the previous good profile) is loaded; a readable one keeps what it can and defaults the rest.
TEST(ProfileFile, DamagedOrHostileFilesNeverLoseTheGoodProfile) {
    struct Case {
        const char* name;
        // Bytes that include a zero are built with an explicit length, since a plain literal would
        // end at the first zero.
        std::string bytes;
        // True when the file is refused as a whole. That includes valid JSON whose top level is
        // not a dictionary, and a dictionary with 24 MiB of padding.
        bool falls_back;
        // Called only when falls_back is false, so those rows must supply one: calling an empty
        // std::function throws.
        std::function<void(Game&)> check;
    };
    std::string good(GOOD);
    // Rows that do not fall back show repair field by field. In the owned list, for example, the
    // first "melody_ghost" is kept while 5, null, the repeat, "koi_base" and the nested list are
    // dropped.
    const std::vector<Case> cases = {
        {"zero bytes", "", true, nullptr},
        {"only spaces", "  \n\t ", true, nullptr},
        {"truncated", good.substr(0, good.size() / 2), true, nullptr},
        {"top-level array", "[1,2,3]", true, nullptr},
        {"null token", "null", true, nullptr},
        {"a string", "\"profile\"", true, nullptr},
        {"deep nesting", nested(200000), true, nullptr},
        {"tens of megabytes", "{\"tokens\":5,\"pad\":\"" + std::string(24u << 20, 'a') + "\"}", true, nullptr},
        {"binary garbage", std::string("\x00\xff\xfe{\x01", 5), true, nullptr},
        {"wrong types everywhere",
         R"({"tokens":"lots","owned":{"a":1},"custom":[1],"equipped":[],"stats":"x","missions":5})", false,
         [](Game& g) {
             // Each field of the wrong type falls back to its own default; one bad field does not
             // condemn the file.
             EXPECT_EQ(g.tokens, 300);
             EXPECT_TRUE(g.owned.empty());
             EXPECT_TRUE(g.custom.empty());
             EXPECT_TRUE(g.equipped.empty());
             EXPECT_TRUE(g.stats.empty());
             EXPECT_TRUE(g.missions.empty());
         }},
        {"null and huge numbers",
         R"({"tokens":null,"stats":{"kills":18446744073709551616,"floors":-5,"ego":1e400,"x":null,"y":"3"}})", false,
         [](Game& g) {
             EXPECT_EQ(g.tokens, 300);
             // 18446744073709551616 is 2^64, too large for any 64-bit integer, and is brought down
             // to the limit of 10^15.
             EXPECT_EQ(g.stat("kills"), 1000000000000000);
             // Stats may be negative, unlike tokens, which are raised to 0.
             EXPECT_EQ(g.stat("floors"), -5);
             // 1e400 does not fit a double, so it counts as no number at all and the key is
             // dropped, as are null and the string "3". Nothing is converted from text.
             EXPECT_FALSE(g.stats.contains("ego"));
             EXPECT_FALSE(g.stats.contains("x"));
             EXPECT_FALSE(g.stats.contains("y"));
         }},
        {"overflowing tokens", R"({"tokens":1e400})", false, [](Game& g) { EXPECT_EQ(g.tokens, 300); }},
        // Tokens are never below zero, however the file puts it.
        {"hugely negative tokens", R"({"tokens":-99999999999999999999999})", false,
         [](Game& g) { EXPECT_EQ(g.tokens, 0); }},
        {"negative tokens", R"({"tokens":-1000000000000000})", false, [](Game& g) { EXPECT_EQ(g.tokens, 0); }},
        {"negative real tokens", R"({"tokens":-0.5})", false, [](Game& g) { EXPECT_EQ(g.tokens, 0); }},
        {"huge tokens", R"({"tokens":99999999999999999999999})", false,
         [](Game& g) { EXPECT_EQ(g.tokens, 1000000000000000); }},
        {"bad list elements", R"({"owned":["melody_ghost",5,null,"melody_ghost","koi_base",["x"]]})", false,
         [](Game& g) { EXPECT_EQ(g.owned, std::vector<std::string>{"melody_ghost"}); }},
        {"bad mission states", R"({"missions":{"kills":{"tier":-3,"start":"x"},"clash":7,"ego":{"tier":1e300}}})",
         false,
         [](Game& g) {
             // A mission state that is a dictionary is kept and mended inside: tier -3 is raised
             // to 0 and the text in start becomes 0. The bare 7 for "clash" is dropped with its
             // key.
             EXPECT_EQ(g.missions["kills"], Json::parse(R"({"tier":0,"start":0})"));
             EXPECT_FALSE(g.missions.contains("clash"));
             // A tier has its own upper limit, so 1e300 becomes 1000000.
             EXPECT_EQ(g.missions["ego"]["tier"], 1000000);
         }},
        {"deep value inside a field", R"({"tokens":77,"stats":{"kills":3,"junk":)" + nested(5000) + "}}", false,
         [](Game& g) {
             EXPECT_EQ(g.tokens, 77);
             // The deep value costs only its own key; its neighbour in the same field is kept.
             EXPECT_EQ(g.stat("kills"), 3);
             EXPECT_FALSE(g.stats.contains("junk"));
         }},
        {"invalid UTF-8 in a name",
         "{\"tokens\":9,\"custom\":{\"custom_koi_1\":{\"sinner\":\"koi\",\"name\":\"K\xff\xc3(i\x01\"}}}", false,
         [](Game& g) {
             EXPECT_EQ(g.tokens, 9);
             // Each bad byte becomes one U+FFFD, which is EF BF BD in UTF-8. \xff can never start
             // a character, \xc3 lacks its second byte because "(" follows, and \x01 is a control
             // character that JSON strings may not hold raw. The "(" itself survives.
             EXPECT_EQ(g.custom["custom_koi_1"]["name"], "K\xEF\xBF\xBD\xEF\xBF\xBD(i\xEF\xBF\xBD");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        spit(dir.file("profile.json.bak"), GOOD);
        spit(dir.file("profile.json"), c.bytes);
        auto g = make_game(dir, files, clock);
        if (c.falls_back) {
            EXPECT_EQ(g->tokens, 420);
            EXPECT_EQ(g->owned, std::vector<std::string>{"koi_teacher"});
            std::string aside = dir.file("profile.corrupt-" + std::to_string(clock.now) + ".json");
            ASSERT_TRUE(file_exists(aside));
            // Compared with == inside EXPECT_TRUE so that a mismatch does not print tens of
            // megabytes.
            EXPECT_TRUE(slurp(aside) == c.bytes);
            // The damaged file was moved, not copied, so no profile.json exists until the next
            // save.
            EXPECT_FALSE(file_exists(dir.file("profile.json")));
        } else {
            c.check(*g);
            EXPECT_TRUE(file_exists(dir.file("profile.json")));
        }
        // Whatever was loaded saves and loads back the same, and the good backup is kept until then.
        EXPECT_EQ(slurp(dir.file("profile.json.bak")), GOOD);
        ASSERT_TRUE(g->save_profile());
        auto again = make_game(dir, files, clock);
        EXPECT_EQ(again->profile_json(), g->profile_json());
    }
}

TEST(ProfileFile, BothFilesDamagedGiveANewProfileAndAsideNamesNeverCollide) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    spit(dir.file("profile.json"), "{bad");
    spit(dir.file("profile.json.bak"), "[also bad");
    // Takes the first name the game would choose, so the damaged files have to find others.
    spit(dir.file("profile.corrupt-" + std::to_string(clock.now) + ".json"), "older");
    auto g = make_game(dir, files, clock);
    EXPECT_EQ(g->tokens, 300);
    std::string stem = "profile.corrupt-" + std::to_string(clock.now);
    // One "x" is added until a name is free: the profile gets "x" and the backup "xx". The exact
    // list also shows that loading wrote no new profile.json.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{stem + ".json", stem + "x.json", stem + "xx.json"}));
    EXPECT_EQ(slurp(dir.file(stem + ".json")), "older");
    EXPECT_EQ(slurp(dir.file(stem + "x.json")), "{bad");
    EXPECT_EQ(slurp(dir.file(stem + "xx.json")), "[also bad");
}

TEST(ProfileFile, MissingProfileWithABackupLoadsTheBackup) {
    // A crash between the two renames of a save without hard links leaves only the backup.
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    spit(dir.file("profile.json.bak"), GOOD);
    auto g = make_game(dir, files, clock);
    EXPECT_EQ(g->tokens, 420);
    g->equip("koi", "koi_base");
    EXPECT_TRUE(file_exists(dir.file("profile.json")));
    // There was no profile.json to turn into a backup, so this save must leave the old backup
    // alone.
    EXPECT_EQ(slurp(dir.file("profile.json.bak")), GOOD);
}

// Injected save faults: a failed save reports false, leaves the profile and its backup as they were
// and leaves no temporary file; the next save, with the fault gone, writes the new state.
TEST(ProfileFile, InjectedSaveFaultsLeaveThePreviousProfile) {
    using F = FaultyFiles::Fault;
    struct Case {
        const char* name;
        F fault;
        // Where the write fails, for the write_at rows; the other rows leave it at 0.
        size_t byte_k;
        // Some faults are tolerated: with a failed link, short writes, a failed folder sync or a
        // failed backup rename, the new profile is still written and the save reports true.
        bool saves;
        bool backup_kept;  // the old backup survives the failure too
    };
    const Case cases[] = {
        {"open", F::open, 0, false, true},
        {"disk full at once", F::write_at, 0, false, true},
        {"disk full at byte 1", F::write_at, 1, false, true},
        {"disk full at byte 40", F::write_at, 40, false, true},
        {"write of zero bytes", F::write_zero, 0, false, true},
        {"fsync", F::fsync, 0, false, true},
        {"close", F::close, 0, false, true},
        {"rename into place", F::rename_into_place, 0, false, true},
        {"no hard links and no backup rename", F::link, 0, true, true},
        {"short writes", F::short_writes, 0, true, true},
        {"folder sync", F::fsync_dir, 0, true, true},
        {"backup rename after placing", F::rename_backup, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        auto g = make_game(dir, files, clock);
        // Two good saves come first, so profile.json holds 222 and the backup 111. With a
        // different number for each save, the one loaded later names the file it came from.
        g->tokens = 111;
        ASSERT_TRUE(g->save_profile());
        g->tokens = 222;
        ASSERT_TRUE(g->save_profile());
        const std::string before = slurp(dir.file("profile.json"));
        const std::string backup = slurp(dir.file("profile.json.bak"));

        g->tokens = 333;
        // The fault is set after both good saves so that it hits the third one alone.
        files.fault = c.fault;
        files.byte_k = c.byte_k;
        EXPECT_EQ(g->save_profile(), c.saves);
        EXPECT_FALSE(temp_files_left(dir.path));
        EXPECT_FALSE(file_exists(dir.file("profile.json.bak.new")));
        // The fault is still on here, so loading has to work under it as well.
        auto loaded = make_game(dir, files, clock);
        if (c.saves) {
            EXPECT_EQ(loaded->tokens, 333);
        } else {
            EXPECT_EQ(slurp(dir.file("profile.json")), before);
            EXPECT_EQ(loaded->tokens, 222);
            if (c.backup_kept) {
                EXPECT_EQ(slurp(dir.file("profile.json.bak")), backup);
            }
            // The same game still holds 333 in memory; a failed save must not stop a later one
            // from working.
            files.fault = F::none;
            EXPECT_TRUE(g->save_profile());
            EXPECT_EQ(make_game(dir, files, clock)->tokens, 333);
        }
    }
}

// Without links the profile is first renamed to the backup and then the new file to profile.json.
// When the second rename fails, the first has to be undone, or no profile.json would be left.
TEST(ProfileFile, WithoutHardLinksAFailedPlacementPutsTheProfileBack) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock);
    g->tokens = 111;
    ASSERT_TRUE(g->save_profile());
    g->tokens = 222;
    ASSERT_TRUE(g->save_profile());
    const std::string before = slurp(dir.file("profile.json"));
    // Link fails, so the rename sequence runs; its second rename fails.
    struct Both : FaultyFiles {
        bool link(const std::string&, const std::string&) override { return false; }
    } both;
    // FaultyFiles holds one fault at a time, so the link failure is an override and the field is
    // free for the rename.
    both.fault = FaultyFiles::Fault::rename_into_place;
    GameSetup setup;
    setup.user_dir = dir.path;
    setup.clock = clock.fn();
    // The setup keeps a pointer, so both must outlive g2; it is declared earlier and therefore
    // destroyed later.
    setup.files = &both;
    setup.seed = 1;
    Game g2(std::move(setup));
    g2.tokens = 999;
    EXPECT_FALSE(g2.save_profile());
    EXPECT_EQ(slurp(dir.file("profile.json")), before);
    EXPECT_FALSE(temp_files_left(dir.path));
}

TEST(ProfileFile, RepairKeepsValidTextAndFixesTheRest) {
    struct Case {
        std::string in, out;
    };
    // Replacement goes byte by byte: the two-byte overlong form gives two U+FFFD, the three-byte
    // surrogate three, and the character cut after two bytes two. Numbers beyond a double become
    // null, but 1e308 fits, and "1e400" inside a string is text and stays.
    const Case cases[] = {
        {R"({"a":"h\u00e9 \"q\"","b":[1,-2.5e3]})", R"({"a":"h\u00e9 \"q\"","b":[1,-2.5e3]})"},
        {"\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"\"\xc0\xaf\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
        {"\"\xed\xa0\x80\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
        {"\"\xe2\x82\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // cut short
        {"[1e400,-1e999,1e308]", "[null,null,1e308]"},
        {"\"1e400\"", "\"1e400\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileStore::repair_text(c.in), c.out);
    // Five levels more than the cap, so exactly the innermost five must disappear.
    Json deep = ProfileStore::parse(nested(ProfileStore::MAX_DEPTH + 5));
    int depth = 0;
    for (const Json* j = &deep; j->is_array(); j = &(*j)[0]) {
        ++depth;
        // The innermost list is counted first, then the loop stops, because the step expression
        // would index into an empty list.
        if (j->empty()) break;
    }
    EXPECT_EQ(depth, ProfileStore::MAX_DEPTH);
    EXPECT_EQ(ProfileStore::parse(R"({"a":)" + nested(10) + "}")["a"].dump(), nested(10));
}

TEST(ProfileFile, ADamagedProfileThatCannotBeMovedIsNeverOverwritten) {
    struct NoAside : FaultyFiles {
        // While false, each rename to a .corrupt- name fails and other renames go through, so just
        // the moving aside is blocked.
        bool allow = false;
        bool rename(const std::string& from, const std::string& to) override {
            if (!allow && to.find(".corrupt-") != std::string::npos) return false;
            return FaultyFiles::rename(from, to);
        }
    } files;
    TempDir dir;
    FakeClock clock;
    spit(dir.file("profile.json"), "{\"tokens\":");
    spit(dir.file("profile.json.bak"), GOOD);
    GameSetup setup;
    setup.user_dir = dir.path;
    setup.clock = clock.fn();
    setup.files = &files;
    setup.seed = 1;
    Game g(std::move(setup));
    // The backup is loaded even though the damaged profile is still in its place.
    EXPECT_EQ(g.tokens, 420);
    g.tokens = 500;
    // Saving now would replace the only copy of the damaged bytes, so the save is refused and both
    // files stay as they were.
    EXPECT_FALSE(g.save_profile());
    EXPECT_EQ(slurp(dir.file("profile.json")), "{\"tokens\":");
    EXPECT_EQ(slurp(dir.file("profile.json.bak")), GOOD);
    files.allow = true;
    // Once the rename works, the save itself moves the damaged file aside and then writes the new
    // profile.
    EXPECT_TRUE(g.save_profile());
    EXPECT_EQ(slurp(dir.file("profile.corrupt-" + std::to_string(clock.now) + ".json")), "{\"tokens\":");
    EXPECT_EQ(slurp(dir.file("profile.json.bak")), GOOD);  // no damaged file ever becomes the backup
    EXPECT_EQ(make_game(dir, files, clock)->tokens, 500);
}

// A profile with a hundred thousand keys in each field loads whole, in the file's order, with
// repeats dropped: the reader and the profile's fields are linear in the file's size (the
// benchmark measures it), so such a file no longer takes minutes.
TEST(ProfileFile, AHundredThousandKeysLoadInOrder) {
    struct Case {
        const char* field;
        // Gives the text of one element without a comma: a string for the list, a "key":value pair
        // for a dictionary.
        std::function<std::string(int)> entry;
        std::function<void(Game&)> check;
    };
    constexpr int N = 100000;
    const Case cases[] = {
        {"owned", [](int i) { return "\"id_" + std::to_string(i % (N - 10)) + "\""; },
         [](Game& g) {
             // The index wraps at N - 10, so the last ten entries repeat id_0 to id_9. That leaves
             // 99990 names, the last of them id_99989.
             ASSERT_EQ(g.owned.size(), static_cast<size_t>(N - 10));
             EXPECT_EQ(g.owned.front(), "id_0");
             EXPECT_EQ(g.owned.back(), "id_" + std::to_string(N - 11));
         }},
        {"stats", [](int i) { return "\"s" + std::to_string(i) + "\":" + std::to_string(i); },
         [](Game& g) {
             ASSERT_EQ(g.stats.size(), static_cast<size_t>(N));
             EXPECT_EQ(g.stat("s77"), 77);
             // The last key in its place shows that the order of the file was kept.
             EXPECT_EQ(std::next(g.stats.begin(), N - 1).key(), "s" + std::to_string(N - 1));
         }},
        {"equipped", [](int i) { return "\"x" + std::to_string(i) + "\":\"k\""; },
         [](Game& g) { EXPECT_EQ(g.equipped.size(), static_cast<size_t>(N)); }},
        {"missions", [](int i) { return "\"m" + std::to_string(i) + "\":{\"tier\":1}"; },
         [](Game& g) {
             ASSERT_EQ(g.missions.size(), static_cast<size_t>(N));
             EXPECT_EQ(g.missions["m5"]["tier"], 1);
         }},
        {"unused", [](int i) { return "\"u" + std::to_string(i) + "\":0"; }, [](Game& g) { EXPECT_EQ(g.tokens, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const bool list = std::string(c.field) == "owned";
        // owned is the one field written as a list, so the opening and closing brackets depend on
        // it.
        std::string text = std::string(R"({"tokens":12,")") + c.field + "\":" + (list ? "[" : "{");
        // The comma goes before each entry but the first, since JSON allows none after the last.
        for (int i = 0; i < N; ++i) text += (i ? "," : "") + c.entry(i);
        text += list ? "]}" : "}}";
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        spit(dir.file("profile.json"), text);
        auto g = make_game(dir, files, clock);
        EXPECT_EQ(g->tokens, 12);
        c.check(*g);
        ASSERT_TRUE(g->save_profile());
        EXPECT_EQ(make_game(dir, files, clock)->profile_json(), g->profile_json());
    }
}

// A good profile beside a damaged backup: the save that turns the profile into the backup must not
// destroy the damaged file, which is kept aside at load like any other unreadable profile.
TEST(ProfileFile, ADamagedBackupBesideAGoodProfileIsKeptAside) {
    struct Case {
        const char* what;
        std::optional<std::string> backup;  // nullopt: no backup
        // A backup that is valid JSON but holds a list counts as damaged too.
        bool aside;
    };
    const Case cases[] = {
        {"truncated backup", std::string(GOOD).substr(0, 30), true},
        {"binary backup", std::string("\x00\xff{", 3), true},
        {"backup holding a list", "[1,2]", true},
        {"good backup", std::string(R"({"tokens":1})"), false},
        {"no backup", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        spit(dir.file("profile.json"), GOOD);
        if (c.backup) spit(dir.file("profile.json.bak"), *c.backup);
        auto g = make_game(dir, files, clock);
        EXPECT_EQ(g->tokens, 420);
        const std::string aside = dir.file("profile.corrupt-" + std::to_string(clock.now) + ".json");
        // Checked before any save: the damaged backup is moved while loading, even though the good
        // profile made the backup unnecessary.
        EXPECT_EQ(file_exists(aside), c.aside);
        if (c.aside) {
            EXPECT_EQ(slurp(aside), *c.backup);
        }
        g->tokens = 5;
        ASSERT_TRUE(g->save_profile());
        // The save made GOOD the backup. A readable older backup is simply replaced by it.
        EXPECT_EQ(slurp(dir.file("profile.json.bak")), GOOD);
        if (c.aside) {
            // Checked again because the save has just written to the name this file used to have.
            EXPECT_EQ(slurp(aside), *c.backup);
        }
    }
}

// Without hard links a save moves the profile to the backup before the new file takes its place, so
// after every save the backup holds exactly the profile the save replaced.
TEST(ProfileFile, WithoutHardLinksTheBackupHoldsTheReplacedProfile) {
    TempDir dir;
    FaultyFiles files;
    files.fault = FaultyFiles::Fault::link;
    FakeClock clock;
    // The store is used without a Game, so the saved text is exactly the dump of the given value,
    // with no fields added.
    ProfileStore store(dir.file("profile.json"), files, clock.fn());
    const Json saves[] = {Json{{"tokens", 111}}, Json{{"tokens", 222}, {"owned", {"koi_teacher"}}},
                          Json{{"tokens", 333}}};
    std::string previous;
    for (const Json& profile : saves) {
        SCOPED_TRACE(profile.dump());
        ASSERT_TRUE(store.save(profile));
        EXPECT_EQ(slurp(dir.file("profile.json")), profile.dump());
        // An empty previous marks the first save, when there was no profile to move and so no
        // backup may appear.
        if (previous.empty()) {
            EXPECT_FALSE(file_exists(dir.file("profile.json.bak")));
        } else {
            EXPECT_EQ(slurp(dir.file("profile.json.bak")), previous);
        }
        EXPECT_EQ(dir.names().size(), previous.empty() ? 1u : 2u);  // no temporary file left behind
        previous = profile.dump();
    }
    // Three saves count as three placements, so moving the old profile to the backup is not
    // counted.
    EXPECT_EQ(files.placed, 3);
    // A second store reads the result, so nothing remembered by the first can help it.
    ProfileStore reader(dir.file("profile.json"), files, clock.fn());
    EXPECT_EQ(reader.load(), saves[2]);
    EXPECT_EQ(reader.loaded_from(), dir.file("profile.json"));
}
