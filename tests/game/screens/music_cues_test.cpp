// The one table from screens to music, read against the game's state, and the screens asking it
// as they open.

#include "platform/files.hpp"
#include "loop/music_player.hpp"
#include "tree/screen_registry.hpp"
#include "fx/music_cues.hpp"
#include "screen_fixture.hpp"

#include <optional>

namespace {

class MusicCuesTest : public ScreenTest {};

struct Case {
    const char* screen;
    const char* mode;    // "tower" or "builder"
    const char* room;
    const char* result;  // last_result
    bool final_floor;
    std::optional<std::string> track;
};

}  // namespace

TEST_F(MusicCuesTest, EachScreenAndPlaceHasItsTrack) {
    const Case cases[] = {
        {"main_menu", "tower", "fight", "", false, "title"},
        {"team", "tower", "fight", "", false, "title"},
        {"missions", "tower", "fight", "", false, "title"},
        {"forge_pick", "tower", "fight", "", false, "title"},
        {"editor", "builder", "fight", "", false, "title"},
        {"draw", "tower", "fight", "", false, "draw"},
        {"map", "tower", "fight", "", false, "tower_map"},
        {"map", "builder", "fight", "", false, "builder_map"},
        {"battle", "tower", "fight", "", false, "battle"},
        {"battle", "tower", "event", "", false, "battle"},
        {"battle", "tower", "elite", "", false, "elite"},
        {"battle", "builder", "guardian", "", false, "elite"},
        {"battle", "tower", "boss", "", true, "boss"},
        // The interlude is the map's place: its track carries on through it.
        {"interlude", "tower", "fight", "win", false, "tower_map"},
        {"interlude", "builder", "guardian", "win", false, "builder_map"},
        {"interlude", "tower", "guardian", "win", true, "run_cleared"},
        {"interlude", "builder", "guardian", "win", true, "run_cleared"},
        {"interlude", "tower", "fight", "win", true, "tower_map"},
        {"interlude", "tower", "boss", "lose", true, ""},
        {"kit", "tower", "fight", "", false, ""},
        {"settings", "tower", "fight", "", false, std::nullopt},  // unknown: the music is left alone
    };
    for (const Case& c : cases) {
        if (std::string(c.mode) == "builder")
            game().new_builder_run("koi");
        else
            game().new_tower_run();
        game().room = room_from_key(c.room).value_or(RoomType::none);
        game().last_result = Json(c.result).get<Outcome>();
        game().floor_num = c.final_floor ? game().floor_total() : 1;
        EXPECT_EQ(MusicCues::track_for(c.screen, &game()), c.track)
            << c.screen << " " << c.mode << " " << c.room << " " << c.result;
    }
    EXPECT_EQ(MusicCues::track_for("map", nullptr), "tower_map");
}

TEST_F(MusicCuesTest, EveryTrackTheTableNamesIsAPieceTheBuildWrites) {
    // Every screen of the table opened once: each names a file that exists, or silence.
    for (const MusicCues::Cue& c : MusicCues::TABLE()) {
        const std::string track = c.track(&game());
        if (track.empty()) continue;
        EXPECT_TRUE(Files::data_exists(MusicPlayer::file_of(track))) << c.screen << " -> " << track;
    }
    for (const char* s : {MusicCues::VICTORY, MusicCues::DEFEAT})
        EXPECT_TRUE(Files::data_exists(MusicPlayer::file_of(s))) << s;
}

TEST_F(MusicCuesTest, OpeningAScreenAsksTheTableForItsTrack) {
    RecordingMusic out;
    program().music().set_output(&out);
    ASSERT_TRUE(h().open("draw"));
    EXPECT_EQ(program().music().track(), "draw");
    ASSERT_TRUE(h().open("kit"));
    EXPECT_EQ(program().music().track(), "");
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0].path, Files::data_path(MusicPlayer::file_of("draw")));
    EXPECT_EQ(out.calls[1].kind, RecordingMusic::Kind::FADE);
    EXPECT_TRUE(out.calls[1].then_stop);
    program().music().set_output(nullptr);
}

TEST_F(MusicCuesTest, ScreensReachThePlayerForStingersDucksVolumeAndMute) {
    RecordingMusic out;
    MusicPlayer& music = program().music();
    music.set_output(&out);
    music.play("battle");
    MusicCues::duck(true);
    EXPECT_TRUE(music.ducked());
    MusicCues::duck(false);
    MusicCues::set_volume(0.5);
    EXPECT_DOUBLE_EQ(music.music_volume(), 0.5);
    MusicCues::set_muted(true);
    EXPECT_TRUE(music.muted());
    EXPECT_EQ(out.running(), 0);
    MusicCues::set_muted(false);
    MusicCues::stinger(MusicCues::VICTORY);
    EXPECT_TRUE(music.stinger_ducking());
    EXPECT_EQ(out.calls.back().path, Files::data_path(MusicPlayer::file_of("battle")));
    music.set_output(nullptr);

    // Without a player (before start-up, after the program ends) the calls do nothing.
    MusicCues::install(nullptr);
    MusicCues::stinger(MusicCues::DEFEAT);
    MusicCues::duck(true);
    EXPECT_FALSE(music.ducked());
    MusicCues::install(&music);
}
