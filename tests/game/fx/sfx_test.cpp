/*
 * Checks how a sound name is resolved to sample files and played, using real files in a temporary
 * folder and an output that records plays. A test sets up the folder and the recorder before the
 * Sfx that points at them, so the Sfx is destroyed first. It then calls play() by name and reads
 * the result from the recorder's list and from next_voice(). The random generators have fixed
 * seeds, which keeps the picks and jitters repeatable.
 */
#include "fx/sfx.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Played {
    int voice;
    std::string file;
    double volume_db;
    double speed;
};

// The engine's recorder, with the plays given by file name.
class RecordingOutput : public RecordingAudio {
public:
    std::vector<Played> played;
    std::set<std::string> broken;  ///< file names that fail to decode

    // A broken file is matched by bare name, because the folder differs from test to test. Its
    // path goes into `missing` before the base load runs, so the base class already treats it as
    // absent and does not add it to `loaded`.
    SampleId load(const std::string& path) override {
        if (broken.count(fs::path(path).filename().string())) missing.push_back(path);
        return RecordingAudio::load(path);
    }
    void play(int voice, SampleId sample, double volume_db, double speed) override {
        RecordingAudio::play(voice, sample, volume_db, speed);
        // The sample id is an index into `loaded`. at() throws on an id out of range, and a
        // negative id becomes a huge size_t, so playing a failed sample fails the test.
        played.push_back(
            {voice, fs::path(loaded.at(static_cast<size_t>(sample))).filename().string(), volume_db, speed});
    }
};

// A temporary data folder holding the given (empty) sample files.
class SoundFolder {
public:
    explicit SoundFolder(const std::vector<std::string>& files) {
        static int counter = 0;
        // The process id separates test processes running at once, and the counter separates
        // folders within one process.
        root = fs::temp_directory_path() / ("gw_sfx_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(root / Sfx::DIR);
        for (const std::string& f : files) std::ofstream(root / Sfx::DIR / f) << "x";
    }
    ~SoundFolder() {
        std::error_code ec;
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        fs::remove_all(root, ec);
    }
    std::string dir() const { return root.string(); }
    fs::path root;
};

std::vector<std::string> names(const std::vector<std::string>& rel) {
    std::vector<std::string> out;
    for (const std::string& r : rel) out.push_back(fs::path(r).filename().string());
    return out;
}

}  // namespace

TEST(Sfx, LooksUpExtensionsInOrderWithNumberedVariantsAndGaps) {
    // Extension ranks before number: both .ogg files come before the .wav, and the .mp3 is last.
    // Number 9 is found although 3 to 8 are absent, while number 10 and .flac are not picked up.
    SoundFolder folder({"hit_slash.ogg", "hit_slash_2.ogg", "hit_slash.wav", "hit_slash_9.mp3", "hit_slash_10.ogg",
                        "hit_slash.flac", "coin_3.wav", "coin_1.wav"});
    RecordingOutput out;
    Rng rng(7);
    Sfx sfx(&out, folder.dir(), &rng);
    EXPECT_EQ(names(sfx.files("hit_slash")),
              (std::vector<std::string>{"hit_slash.ogg", "hit_slash_2.ogg", "hit_slash.wav", "hit_slash_9.mp3"}));
    EXPECT_EQ(names(sfx.files("coin")), (std::vector<std::string>{"coin_1.wav", "coin_3.wav"}));
    EXPECT_TRUE(sfx.files("clash").empty());
    // Paths are relative to the data folder, not the absolute temporary path.
    EXPECT_EQ(sfx.files("hit_slash").front(), "audio/sfx/hit_slash.ogg");
}

TEST(Sfx, PicksEachSampleOfANameWithEqualChance) {
    SoundFolder folder({"hit_slash.ogg", "hit_slash_2.ogg", "hit_slash.wav"});
    RecordingOutput out;
    Rng rng(11);
    Sfx sfx(&out, folder.dir(), &rng);
    std::map<std::string, int> count;
    const int n = 3000;
    for (int i = 0; i < n; ++i) sfx.play("hit_slash");
    for (const Played& p : out.played) ++count[p.file];
    // A sample that was never picked has no entry in the map, so the loop below would miss it
    // without this count.
    ASSERT_EQ(count.size(), 3u);
    // With three samples, 3000 plays give 1000 expected each, and the tolerance is 120 either way.
    for (const auto& [file, c] : count) EXPECT_NEAR(c, n / 3, n / 3 * 0.12) << file;
}

TEST(Sfx, AliasesReachOneLevelAndOwnFilesWin) {
    struct Case {
        std::vector<std::string> files;
        std::string name;
        std::string expect;  ///< file played, empty for silence
    };
    // The first two rows use the same file: clash_win reaches coin, but button does not. The evade
    // rows show that its own file is preferred and whoosh is used when that is absent.
    const std::vector<Case> cases = {
        {{"coin.ogg"}, "clash_win", "coin.ogg"},
        {{"coin.ogg"}, "button", ""},
        {{"click_2.wav"}, "button", "click_2.wav"},
        {{"evade.ogg", "whoosh.ogg"}, "evade", "evade.ogg"},
        {{"whoosh.ogg"}, "evade", "whoosh.ogg"},
        {{"fire.wav"}, "burn", "fire.wav"},
        {{"hit_pierce_1.wav"}, "bleed", "hit_pierce_1.wav"},
        {{"hit_blunt.ogg"}, "guard", "hit_blunt.ogg"},
        {{}, "die", ""},
        {{"stagger.ogg"}, "nothing_here", ""},
    };
    for (const Case& c : cases) {
        SoundFolder folder(c.files);
        RecordingOutput out;
        Rng rng(3);
        Sfx sfx(&out, folder.dir(), &rng);
        sfx.play(c.name);
        if (c.expect.empty()) {
            EXPECT_TRUE(out.played.empty()) << c.name;
        } else {
            ASSERT_EQ(out.played.size(), 1u) << c.name;
            EXPECT_EQ(out.played[0].file, c.expect) << c.name;
        }
    }
}

TEST(Sfx, VoicesAreUsedInTurnAndSilentCallsUseNone) {
    SoundFolder folder({"click.wav"});
    RecordingOutput out;
    Rng rng(5);
    Sfx sfx(&out, folder.dir(), &rng);
    for (int i = 0; i < 12; ++i) {
        sfx.play("click");
        sfx.play("no_such_sound");  // finds nothing, takes no voice
    }
    EXPECT_EQ(sfx.next_voice(), 0);
    sfx.play("click");
    ASSERT_EQ(out.played.size(), 13u);
    // If the silent calls took a voice, these would read 0, 2, 4 and so on.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out.played[static_cast<size_t>(i)].voice, i);
    EXPECT_EQ(out.played[12].voice, 0);  // the thirteenth cuts the first off
    EXPECT_EQ(sfx.next_voice(), 1);
}

TEST(Sfx, MutedPlaysNothingAndKeepsTheVoice) {
    SoundFolder folder({"click.wav"});
    RecordingOutput out;
    Rng rng(5);
    Sfx sfx(&out, folder.dir(), &rng);
    sfx.play("click");
    sfx.muted = true;
    for (int i = 0; i < 5; ++i) sfx.play("click");
    EXPECT_EQ(out.played.size(), 1u);
    // The first play moved the turn from 0 to 1, and the five muted calls must leave it there.
    EXPECT_EQ(sfx.next_voice(), 1);
    sfx.muted = false;
    sfx.play("click");
    ASSERT_EQ(out.played.size(), 2u);
    EXPECT_EQ(out.played[1].voice, 1);
}

TEST(Sfx, VolumeAndPitchJitter) {
    SoundFolder folder({"coin.ogg"});
    RecordingOutput out;
    Rng rng(9);
    Sfx sfx(&out, folder.dir(), &rng);
    sfx.volume_db = -3.0;
    // The call's volume is added to the general one: -4 + -3 = -7 dB. Zero jitter gives exactly
    // 1.0, hence the exact comparison.
    for (int i = 0; i < 50; ++i) sfx.play("coin", -4.0, 0.0);
    for (const Played& p : out.played) {
        EXPECT_EQ(p.speed, 1.0);
        EXPECT_DOUBLE_EQ(p.volume_db, -7.0);
    }
    out.played.clear();
    // Each starts beyond the opposite end of the range, so the first play replaces both.
    double lo = 2.0, hi = 0.0;
    for (int i = 0; i < 400; ++i) sfx.play("coin", 0.0, 0.2);
    for (const Played& p : out.played) {
        lo = std::min(lo, p.speed);
        hi = std::max(hi, p.speed);
    }
    EXPECT_GE(lo, 0.8);
    EXPECT_LE(hi, 1.2);
    EXPECT_LT(lo, 0.85);  // the whole range is used, not just a sliver of it
    EXPECT_GT(hi, 1.15);

    // Jitters too large to play are held to a speed that still sounds.
    out.played.clear();
    for (int i = 0; i < 200; ++i) sfx.play("coin", 0.0, i % 2 ? 3.0 : -3.0);
    ASSERT_EQ(out.played.size(), 200u);
    for (const Played& p : out.played) {
        EXPECT_GE(p.speed, 1.0 - Sfx::MAX_JITTER);
        EXPECT_LE(p.speed, 1.0 + Sfx::MAX_JITTER);
    }
}

TEST(Sfx, LooksUpOnceAndSkipsFilesThatDoNotDecode) {
    SoundFolder folder({"heal.ogg", "heal_1.ogg"});
    RecordingOutput out;
    // Set before the first play, because the samples loaded for a name are kept from then on.
    out.broken = {"heal.ogg"};
    Rng rng(1);
    Sfx sfx(&out, folder.dir(), &rng);
    for (int i = 0; i < 10; ++i) sfx.play("heal");
    ASSERT_EQ(out.played.size(), 10u);
    for (const Played& p : out.played) EXPECT_EQ(p.file, "heal_1.ogg");
    EXPECT_EQ(out.loaded.size(), 1u);

    // A file added later is not noticed for a name already looked up.
    std::ofstream(folder.root / Sfx::DIR / "heal_2.ogg") << "x";
    sfx.play("heal");
    // The list still holds heal.ogg, which does not decode, and heal_1.ogg. Noticing heal_2.ogg
    // would make it three.
    EXPECT_EQ(sfx.files("heal").size(), 2u);
    EXPECT_EQ(out.loaded.size(), 1u);
}

TEST(Sfx, NamesThatLeaveTheSoundFolderFindNothing) {
    SoundFolder folder({"click.wav"});
    // The file really exists one level above the sample folder, so silence must come from refusing
    // the name and not from an absent file.
    std::ofstream(folder.root / "audio" / "secret.wav") << "x";
    RecordingOutput out;
    Sfx sfx(&out, folder.dir());
    sfx.play("../secret");
    sfx.play("");
    EXPECT_TRUE(out.played.empty());
    EXPECT_EQ(sfx.next_voice(), 0);
}
