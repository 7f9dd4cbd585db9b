/*
 * These tests drive a MusicPlayer against a recorder that logs the calls it receives, and check
 * the log instead of any sound. The usual pattern is to act on the player, drain the log with
 * take() and compare kind, path, gain, fade time and flag; a take() whose result is dropped clears
 * the setup calls before the step under test. Time moves through update() or, in one test, through
 * a stage the player is attached to. The last test checks SilentMusic without a player.
 */
#include "loop/music_player.hpp"

#include "loop/harness.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = RecordingMusic::Kind;

// Turns decibels into a linear gain, so -20 gives 0.1. Adding decibels inside the call equals
// multiplying gains, which the pause menu test uses for two ducks at once.
double db(double d) { return std::pow(10.0, d / 20.0); }

// A player on a recorder, with the data folder at "data".
class MusicPlayerTest : public testing::Test {
protected:
    // Must stay declared before player: members are built in order and destroyed in reverse, so
    // the pointer the player is given stays valid for its whole life.
    RecordingMusic out;
    MusicPlayer player{&out, "data"};

    // Spells the full path the recorder sees: the data folder plus what file_of() gives. The keys
    // of missing and lengths need this same form to match.
    static std::string file(const std::string& name) { return "data/audio/music/" + name + ".ogg"; }
    /// The calls recorded since the last look, then forgets them.
    std::vector<RecordingMusic::Call> take() {
        // Copied before the clear, so a result held by a test does not change while the player
        // records more.
        std::vector<RecordingMusic::Call> c = out.calls;
        out.calls.clear();
        return c;
    }
};

// One flag covers two fields: for a START it is compared with loop, otherwise with then_stop. So
// true means "loops" on a START and "stops once faded" on a FADE.
void expect_call(const RecordingMusic::Call& c, Kind kind, const std::string& path, double gain, double seconds,
                 bool flag) {
    EXPECT_EQ(c.kind, kind) << c.path;
    EXPECT_EQ(c.path, path);
    EXPECT_NEAR(c.gain, gain, 1e-9) << c.path;
    EXPECT_NEAR(c.seconds, seconds, 1e-9) << c.path;
    EXPECT_EQ(kind == Kind::START ? c.loop : c.then_stop, flag) << c.path;
}

}  // namespace

TEST_F(MusicPlayerTest, ANewTrackCrossFadesAndTheSameTrackKeepsPlaying) {
    player.play("title");
    auto c = take();
    // ASSERT rather than EXPECT, since indexing c[0] in an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::START, file("title"), 1.0, MusicPlayer::FADE, true);

    player.play("title");  // the team screen after the menu: the same place
    EXPECT_TRUE(take().empty());

    player.play("tower_map");
    c = take();
    ASSERT_EQ(c.size(), 2u);
    // The old track's fade comes first in the log and lasts as long as the new one's fade-in, so
    // the two overlap.
    expect_call(c[0], Kind::FADE, file("title"), 0.0, MusicPlayer::FADE, true);
    expect_call(c[1], Kind::START, file("tower_map"), 1.0, MusicPlayer::FADE, true);
    // running() no longer counts a stream told to stop after its fade, so this is 1 and not 2.
    EXPECT_EQ(out.running(), 1);

    // An empty name asks for silence: the current track fades out and nothing starts.
    player.play("");
    c = take();
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::FADE, file("tower_map"), 0.0, MusicPlayer::FADE, true);
    EXPECT_EQ(out.running(), 0);
}

TEST_F(MusicPlayerTest, AMissingTrackIsSilenceAndTheNextOneStillPlays) {
    out.missing = {file("boss")};
    player.play("battle");
    player.play("boss");
    // track() reports what was asked for, not what sounds, so it names the track even though its
    // file could not be started.
    EXPECT_EQ(player.track(), "boss");
    EXPECT_EQ(out.running(), 0);
    player.play("battle");
    auto c = take();
    // Three calls and not four: battle starts, battle fades, battle starts again. The failed start
    // of boss leaves no entry.
    ASSERT_EQ(c.size(), 3u);
    expect_call(c[1], Kind::FADE, file("battle"), 0.0, MusicPlayer::FADE, true);
    expect_call(c[2], Kind::START, file("battle"), 1.0, MusicPlayer::FADE, true);
}

TEST_F(MusicPlayerTest, NamesThatCouldLeaveTheMusicFolderFindNothing) {
    for (const char* bad : {"../sfx/click", "a/b", "..", "x\\y"}) {
        EXPECT_EQ(MusicPlayer::file_of(bad), "") << bad;
        player.play(bad);
    }
    for (const auto& c : take()) EXPECT_NE(c.kind, Kind::START) << c.path;
    // The result is relative to the data folder, so it lacks the "data/" that file() puts in
    // front.
    EXPECT_EQ(MusicPlayer::file_of("title"), "audio/music/title.ogg");
}

TEST_F(MusicPlayerTest, AStingerDucksTheTrackAndItComesBackAsTheStingerEnds) {
    // Sets the length the recorder reports for this file; the player times the track's return from
    // it.
    out.lengths[file("victory")] = 7.0;
    player.play("battle");
    take();
    player.stinger("victory");
    auto c = take();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].kind, Kind::START);
    EXPECT_EQ(c[0].path, file("victory"));
    EXPECT_FALSE(c[0].loop);
    // The flag is false here: the ducked track keeps running, so it can be raised again without a
    // restart.
    expect_call(c[1], Kind::FADE, file("battle"), db(MusicPlayer::STINGER_DUCK_DB), MusicPlayer::STINGER_IN, false);
    EXPECT_TRUE(player.stinger_ducking());

    // The track starts back up STINGER_RETURN before the stinger's end, so the two overlap.
    const double back = 7.0 - MusicPlayer::STINGER_RETURN;
    // Stops 0.05 s short of the return point; the next step of 0.1 s lands 0.05 s past it. Staying
    // off the exact point keeps floating-point rounding from deciding the result.
    player.update(back - 0.05);
    EXPECT_TRUE(take().empty());
    player.update(0.1);
    c = take();
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::FADE, file("battle"), 1.0, MusicPlayer::STINGER_RETURN, false);
    EXPECT_FALSE(player.stinger_ducking());
}

TEST_F(MusicPlayerTest, ATrackAskedForUnderAStingerStartsDuckedAndReturnsWithIt) {
    out.lengths[file("victory")] = 5.0;
    player.play("battle");
    player.stinger("victory");
    take();
    player.play("tower_map");  // the interlude opens while the stinger still rings
    auto c = take();
    ASSERT_EQ(c.size(), 2u);
    expect_call(c[1], Kind::START, file("tower_map"), db(MusicPlayer::STINGER_DUCK_DB), MusicPlayer::FADE, true);
    // A single step across the whole 5 s passes the return point and the stinger's end together,
    // and must still give exactly one fade back.
    player.update(5.0);
    c = take();
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::FADE, file("tower_map"), 1.0, MusicPlayer::STINGER_RETURN, false);
}

TEST_F(MusicPlayerTest, AMissingStingerDucksNothing) {
    out.missing = {file("victory")};
    player.play("battle");
    take();
    player.stinger("victory");
    EXPECT_FALSE(player.stinger_ducking());
    EXPECT_TRUE(take().empty());
}

TEST_F(MusicPlayerTest, APauseMenuDucksTheTrackAndTheStingerWithIt) {
    out.lengths[file("defeat")] = 9.0;
    player.play("battle");
    take();
    player.duck(true);
    player.duck(true);  // asked twice, ducked once
    auto c = take();
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::FADE, file("battle"), db(MusicPlayer::DUCK_DB), MusicPlayer::DUCK_SECONDS, false);
    player.stinger("defeat");
    c = take();
    ASSERT_EQ(c.size(), 2u);
    // c[0] is the stinger's own start. It takes the pause duck but not the stinger duck, which is
    // meant for the track beneath it.
    EXPECT_NEAR(c[0].gain, db(MusicPlayer::DUCK_DB), 1e-9);
    expect_call(c[1], Kind::FADE, file("battle"), db(MusicPlayer::DUCK_DB + MusicPlayer::STINGER_DUCK_DB),
                MusicPlayer::STINGER_IN, false);
    player.duck(false);
    c = take();
    // Lifting the pause removes one duck of two: the track rises to the stinger duck level and the
    // stinger to full gain.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].gain, db(MusicPlayer::STINGER_DUCK_DB), 1e-9);
    EXPECT_EQ(c[1].path, file("defeat"));
    EXPECT_NEAR(c[1].gain, 1.0, 1e-9);
}

TEST_F(MusicPlayerTest, VolumeFollowsTheSquareAndAtZeroNoDecoderRuns) {
    player.play("title");
    take();
    player.set_music_volume(0.5);
    auto c = take();
    ASSERT_EQ(c.size(), 1u);
    // Half volume gives 0.5 * 0.5 = 0.25 as gain, and the stream keeps running.
    expect_call(c[0], Kind::FADE, file("title"), 0.25, MusicPlayer::VOLUME_SECONDS, false);

    player.set_music_volume(0.0);
    EXPECT_EQ(out.running(), 0);
    c = take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].then_stop);

    // Screens keep asking while the music is off: nothing starts, the wish is kept.
    player.play("tower_map");
    player.stinger("victory");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(player.track(), "tower_map");

    player.set_music_volume(2.0);  // clamped to 1
    c = take();
    // One call: the wanted track starts anew with the normal fade-in, while the stinger asked for
    // at zero volume is not made up for.
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::START, file("tower_map"), 1.0, MusicPlayer::FADE, true);
    // NaN fails every comparison, so a plain clamp would let it through; the volume must still
    // read 1.
    player.set_music_volume(std::nan(""));
    EXPECT_DOUBLE_EQ(player.music_volume(), 1.0);
}

TEST_F(MusicPlayerTest, MuteStopsTheDecoderAndUnmuteStartsTheWantedTrackAfresh) {
    player.play("draw");
    player.set_muted(true);
    EXPECT_EQ(out.running(), 0);
    EXPECT_DOUBLE_EQ(player.level(), 0.0);
    // Asked for while muted, so unmuting has to start this track and not the one that was stopped.
    player.play("title");
    take();
    player.set_muted(false);
    auto c = take();
    ASSERT_EQ(c.size(), 1u);
    expect_call(c[0], Kind::START, file("title"), 1.0, MusicPlayer::FADE, true);
}

TEST_F(MusicPlayerTest, ANewOutputTakesOverTheWantedTrack) {
    player.play("title");
    RecordingMusic other;
    player.set_output(&other);
    EXPECT_EQ(out.running(), 0);
    ASSERT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(other.calls[0].path, file("title"));
    // The player outlives this local recorder, so the output is detached before the test body
    // ends.
    player.set_output(nullptr);
    player.play("battle");  // no output: nothing, and no crash
    EXPECT_EQ(other.running(), 0);
}

TEST_F(MusicPlayerTest, TheStageDrivesThePlayerInRealTime) {
    Harness h;
    out.lengths[file("victory")] = 2.0;
    player.attach(h.stage());
    player.play("battle");
    player.stinger("victory");
    h.stage().set_time_scale(0.1);  // a hit stop slows game time, never the music
    h.run_for(0.3);
    // Six tenths of a second of real time must pass the return point of the 2 s stinger. At a
    // scale of 0.1, game time would have reached just 0.06 s and the track would still be ducked.
    EXPECT_TRUE(player.stinger_ducking());
    h.run_for(0.3);
    EXPECT_FALSE(player.stinger_ducking());
}

TEST(SilentMusic, StartsOnlyFilesThatExistAndIsNeverActive) {
    SilentMusic m;
    EXPECT_EQ(m.start("/no/such/file.ogg", true, 1.0, 1.0), -1);
    // This file exists on Linux but holds no audio, so a valid id shows that the contents are not
    // decoded.
    const StreamId id = m.start("/proc/self/status", true, 1.0, 1.0);
    EXPECT_GE(id, 0);
    EXPECT_FALSE(m.active(id));
    EXPECT_EQ(m.running(), 0);
    EXPECT_TRUE(m.silent());
}
