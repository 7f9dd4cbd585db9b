// The one table from screens to music, read against the game's state, and the screens asking it
// as they open.

#include "fx/music_cues.hpp"
#include "loop/music_player.hpp"
#include "platform/files.hpp"
#include "screen_fixture.hpp"

#include <optional>

namespace {

// These tests ask the cue table directly against game state set by hand, and set a RecordingMusic
// as the player's output to see which calls an opened screen or a cue leads to. The recorder is a
// local of its test, so it is detached with set_output(nullptr) at the end.
class MusicCuesTest : public ScreenTest {};

struct Case {
    ScreenId screen;
    const char* mode;  // "tower" or "builder"
    // A key that room_from_key does not know becomes RoomType::none; it does not fail the row by
    // itself.
    const char* room;
    const char* result;  // last_result
    bool final_floor;
    // An empty string is a value here, not nullopt: rows with "" expect the table to answer with
    // silence.
    std::optional<std::string> track;
};

}  // namespace

TEST_F(MusicCuesTest, EachScreenAndPlaceHasItsTrack) {
    const Case cases[] = {
        {ScreenId::MainMenu, "tower", "fight", "", false, "title"},
        {ScreenId::Team, "tower", "fight", "", false, "title"},
        {ScreenId::Missions, "tower", "fight", "", false, "title"},
        {ScreenId::ForgePick, "tower", "fight", "", false, "title"},
        {ScreenId::Editor, "builder", "fight", "", false, "title"},
        {ScreenId::Draw, "tower", "fight", "", false, "draw"},
        {ScreenId::Map, "tower", "fight", "", false, "tower_map"},
        {ScreenId::Map, "builder", "fight", "", false, "builder_map"},
        {ScreenId::Battle, "tower", "fight", "", false, "battle"},
        {ScreenId::Battle, "tower", "event", "", false, "battle"},
        {ScreenId::Battle, "tower", "elite", "", false, "elite"},
        {ScreenId::Battle, "builder", "guardian", "", false, "elite"},
        {ScreenId::Battle, "tower", "boss", "", true, "boss"},
        // The interlude is the map's place: its track carries on through it.
        {ScreenId::Interlude, "tower", "fight", "win", false, "tower_map"},
        {ScreenId::Interlude, "builder", "guardian", "win", false, "builder_map"},
        {ScreenId::Interlude, "tower", "guardian", "win", true, "run_cleared"},
        {ScreenId::Interlude, "builder", "guardian", "win", true, "run_cleared"},
        {ScreenId::Interlude, "tower", "fight", "win", true, "tower_map"},
        {ScreenId::Interlude, "tower", "boss", "lose", true, ""},
        {ScreenId::Kit, "tower", "fight", "", false, ""},
    };
    // All rows share one game. The run is started first and the fields are set after it, so
    // starting a run cannot undo them.
    for (const Case& c : cases) {
        if (std::string(c.mode) == "builder")
            game().new_builder_run("koi");
        else
            game().new_tower_run();
        game().room = room_from_key(c.room).value_or(RoomType::none);
        game().last_result = Json(c.result).get<Outcome>();
        // Floor 1 stands for any floor before the last, so a guardian won on floor 1 gives the
        // map's track and one won on floor_total() gives "run_cleared".
        game().floor_num = c.final_floor ? game().floor_total() : 1;
        EXPECT_EQ(MusicCues::track_for(c.screen, &game()), c.track)
            << screen_name(c.screen) << " " << c.mode << " " << c.room << " " << c.result;
    }
    // Without a game the map still has an answer, the one for a tower run.
    EXPECT_EQ(MusicCues::track_for(ScreenId::Map, nullptr), "tower_map");
    // Every screen is in the table once, so each one decides its music.
    for (ScreenId id : all_screens()) {
        // Counting catches both mistakes: 0 is a screen left out of the table, 2 a screen listed
        // twice.
        int rows = 0;
        for (const MusicCues::Cue& c : MusicCues::TABLE()) rows += c.screen == id;
        EXPECT_EQ(rows, 1) << screen_name(id);
    }
}

TEST_F(MusicCuesTest, EveryTrackTheTableNamesIsAPieceTheBuildWrites) {
    // Every screen of the table opened once: each names a file that exists, or silence.
    for (const MusicCues::Cue& c : MusicCues::TABLE()) {
        // The track is worked out from the fixture's game as it stands, so each row is checked for
        // this one state.
        const std::string track = c.track(&game());
        if (track.empty()) continue;
        EXPECT_TRUE(Files::data_exists(MusicPlayer::file_of(track))) << screen_name(c.screen) << " -> " << track;
    }
    // The stingers are checked by their own names, since they are played over a track by stinger()
    // and not chosen by screen.
    for (const char* s : {MusicCues::VICTORY, MusicCues::DEFEAT})
        EXPECT_TRUE(Files::data_exists(MusicPlayer::file_of(s))) << s;
}

TEST_F(MusicCuesTest, OpeningAScreenAsksTheTableForItsTrack) {
    RecordingMusic out;
    program().music().set_output(&out);
    ASSERT_TRUE(h().open(ScreenId::Draw));
    EXPECT_EQ(program().music().track(), "draw");
    ASSERT_TRUE(h().open(ScreenId::Kit));
    EXPECT_EQ(program().music().track(), "");
    // Exactly two calls: a start for Draw and, as Kit has no track, a fade that stops the music
    // instead of a second start.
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
    MusicCues& cues = app().music();
    music.play("battle");
    cues.duck(true);
    EXPECT_TRUE(music.ducked());
    cues.duck(false);
    cues.set_volume(0.5);
    EXPECT_DOUBLE_EQ(music.music_volume(), 0.5);
    cues.set_muted(true);
    EXPECT_TRUE(music.muted());
    // Muting must leave nothing sounding, not merely turn the volume down.
    EXPECT_EQ(out.running(), 0);
    cues.set_muted(false);
    cues.stinger(MusicCues::VICTORY);
    EXPECT_TRUE(music.stinger_ducking());
    // The last call concerns the battle track, not the stinger's file: the duck is sent after the
    // stinger has started.
    EXPECT_EQ(out.calls.back().path, Files::data_path(MusicPlayer::file_of("battle")));
    music.set_output(nullptr);

    // Cues without a player (a context without music) do nothing, and touch no other player.
    MusicCues silent(nullptr);
    silent.stinger(MusicCues::DEFEAT);
    silent.duck(true);
    silent.follow(ScreenId::Draw, &game());
    // The real player was unducked above and still holds "battle", so a duck or a follow to Draw
    // that leaked into it would show in these two checks.
    EXPECT_FALSE(music.ducked());
    EXPECT_EQ(music.track(), "battle");
}
