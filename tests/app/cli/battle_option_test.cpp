/*
 * Checks the options that open the game straight in a battle, first as parsed values and then as
 * the state a Program sets up from them. parse_options fills an Options, or returns false and
 * leaves a message in err. An accepted Options goes to Program, whose game has the asked mode,
 * floor, room and party as soon as it is constructed.
 */
#include "cli/command_line.hpp"
#include "run/game.hpp"
#include "start/program.hpp"
#include "ui/app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(BattleOption, ParsesFloorRoomAndBuilder) {
    Options o;
    std::string err;
    ASSERT_TRUE(parse_options({"--battle", "--floor", "7", "--room", "elite", "--builder", "koi"}, o, err)) << err;
    EXPECT_TRUE(o.battle);
    EXPECT_EQ(o.battle_floor, 7);
    EXPECT_EQ(o.battle_room, RoomType::elite);
    EXPECT_EQ(o.battle_builder, "koi");
    EXPECT_EQ(Program::first_screen(o), ScreenId::Battle);

    // The same Options goes in again, still holding floor 7, elite and koi, so this also shows
    // that a parse resets earlier values to the defaults.
    ASSERT_TRUE(parse_options({"--battle"}, o, err));
    EXPECT_EQ(o.battle_floor, 1);
    EXPECT_EQ(o.battle_room, RoomType::fight);
    EXPECT_TRUE(o.battle_builder.empty());
}

TEST(BattleOption, RejectsBadValues) {
    // Floors run from 1 to 10, so 0 and 11 are the nearest refused numbers. --floor 3 and --room
    // boss have good values and fail because --battle is absent.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--battle", "--floor", "0"},
                                               {"--battle", "--floor", "11"},
                                               {"--battle", "--floor", "2x"},
                                               {"--battle", "--room", "shop"},
                                               {"--battle", "--builder", "nobody"},
                                               {"--floor", "3"},
                                               {"--room", "boss"},
                                               {"--battle", "--room"}}) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse_options(args, o, err)) << args.back();
        EXPECT_FALSE(err.empty());
    }
}

TEST(BattleOption, StartsTheAskedRunBeforeTheFirstScreen) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real folder name and can be passed to --user-dir.
    char tmpl[] = "/tmp/gw_battle_opt_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    Options o;
    std::string err;
    ASSERT_TRUE(parse_options({"--battle", "--floor", "5", "--room", "boss", "--user-dir", tmpl}, o, err)) << err;
    {
        // The block ends this Program before the next one is built on the same user folder.
        Program p(o, true, 7);
        EXPECT_EQ(p.game().mode, Mode::tower);
        EXPECT_EQ(p.game().floor_num, 5);
        EXPECT_EQ(p.game().room, RoomType::boss);
        EXPECT_EQ(p.game().party.size(), 6u);
    }
    ASSERT_TRUE(parse_options({"--battle", "--builder", "koi", "--user-dir", tmpl}, o, err)) << err;
    {
        Program p(o, true, 7);
        // Naming a builder changes the mode as well as the party: one member here, against six in
        // the tower run above.
        EXPECT_EQ(p.game().mode, Mode::builder);
        EXPECT_EQ(p.game().party.size(), 1u);
        EXPECT_EQ(p.game().room, RoomType::fight);
    }
    // With an error_code a failed cleanup is reported in ec instead of thrown, so it cannot fail
    // the test.
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}
