// The game's own music: the Ogg files the build writes into the data folder, the encoder and the
// streaming decoder they pass through, and the mixer output that plays them.

#include "assetgen/ogg_writer.hpp"
#include "assetgen/soundtrack.hpp"
#include "assetgen/wav.hpp"
#include "platform/audio.hpp"
#include "platform/music_output.hpp"
#include "platform/ogg_stream.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.14159265358979323846;

// The data folder the build filled beside the game.
fs::path data_dir() { return fs::path(GW_EXECUTABLE).parent_path() / "assets"; }
fs::path music_file(const std::string& name) { return data_dir() / "audio" / "music" / (name + ".ogg"); }

struct Decoded {
    int rate = 0, channels = 0;
    std::vector<float> left, right;
};

Decoded decode(const fs::path& p) {
    Decoded d;
    auto s = OggStream::open(p.string());
    if (!s) return d;
    d.rate = s->rate();
    d.channels = s->channels();
    std::vector<float> buf(2 * 4096);
    for (size_t got; (got = s->read_stereo(buf.data(), 4096, false)) > 0;) {
        for (size_t i = 0; i < got; ++i) {
            d.left.push_back(buf[2 * i]);
            d.right.push_back(buf[2 * i + 1]);
        }
    }
    return d;
}

// How far the step across a loop's join stands out from the steps around it: a click is one
// step much larger than its neighbours. `x` is what plays across the join, `join` the index of
// the first sample of the next time round.
double join_jump(const std::vector<float>& x, size_t join) {
    const size_t w = 441;  // 10 ms either side
    double around = 1e-9;
    for (size_t i = join - w; i < join + w; ++i)
        if (i != join) around = std::max(around, double(std::fabs(x[i] - x[i - 1])));
    return std::fabs(x[join] - x[join - 1]) / around;
}

// What the decoder plays over the join of a loop: the last and first `w` frames, read through
// the looping path the game uses.
std::vector<float> across_join(OggStream& s, int channel, size_t w) {
    const size_t n = static_cast<size_t>(s.frames());
    std::vector<float> buf(2 * (n + w));
    EXPECT_EQ(s.read_stereo(buf.data(), n + w, true), n + w);
    std::vector<float> out;
    for (size_t i = n - w; i < n + w; ++i) out.push_back(buf[2 * i + static_cast<size_t>(channel)]);
    return out;
}

double rms_db(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (float v : a) sum += double(v) * v;
    for (float v : b) sum += double(v) * v;
    return 10.0 * std::log10(sum / double(a.size() + b.size()));
}

fs::path temp_dir() {
    fs::path d = fs::temp_directory_path() / ("gw_music_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// Two seconds of 440 Hz on the left and 660 Hz on the right, written as Ogg.
fs::path tone_file(double seconds = 2.0) {
    const size_t n = static_cast<size_t>(seconds * 44100);
    std::vector<float> l(n), r(n);
    for (size_t i = 0; i < n; ++i) {
        l[i] = static_cast<float>(0.4 * std::sin(2 * PI * 440 * double(i) / 44100));
        r[i] = static_cast<float>(0.4 * std::sin(2 * PI * 660 * double(i) / 44100));
    }
    const fs::path p = temp_dir() / "tone.ogg";
    EXPECT_TRUE(OggWriter::save(l, r, 44100, 0.2f, 7, p.string()));
    return p;
}

// How much of `hz` is in x (amplitude of its Fourier coefficient).
double amplitude_at(const std::vector<float>& x, double hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        re += x[i] * std::cos(2 * PI * hz * double(i) / 44100);
        im += x[i] * std::sin(2 * PI * hz * double(i) / 44100);
    }
    return 2.0 * std::hypot(re, im) / double(x.size());
}

}  // namespace

// Test names and failures show a piece by its name.
void PrintTo(const Soundtrack::Piece& p, std::ostream* os) { *os << p.name; }

TEST(OggMusic, EncodesAndStreamsBackBothChannelsToTheSample) {
    const Decoded d = decode(tone_file());
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    ASSERT_EQ(d.left.size(), 88200u);
    EXPECT_NEAR(amplitude_at(d.left, 440), 0.4, 0.02);
    EXPECT_LT(amplitude_at(d.left, 660), 0.01);
    EXPECT_NEAR(amplitude_at(d.right, 660), 0.4, 0.02);
    EXPECT_LT(amplitude_at(d.right, 440), 0.01);
    // The same samples always give the same bytes.
    std::vector<float> l(1000, 0.1f), r(1000, -0.1f);
    EXPECT_EQ(OggWriter::encode(l, r, 44100, 0.2f, 3), OggWriter::encode(l, r, 44100, 0.2f, 3));
    EXPECT_TRUE(OggWriter::encode(l, {}, 44100, 0.2f, 3).empty());
}

TEST(OggMusic, ALoopingStreamWrapsAndAOneShotEnds) {
    auto s = OggStream::open(tone_file(1.0).string());
    ASSERT_TRUE(s);
    std::vector<float> buf(2 * 100000);
    EXPECT_EQ(s->read_stereo(buf.data(), 100000, true), 100000u);  // more than one pass
    EXPECT_FALSE(s->ended());
    s->rewind();
    EXPECT_EQ(s->read_stereo(buf.data(), 100000, false), 44100u);
    EXPECT_TRUE(s->ended());
    EXPECT_EQ(s->read_stereo(buf.data(), 10, false), 0u);
}

TEST(OggMusic, MissingOrDamagedFilesGiveNoStream) {
    EXPECT_FALSE(OggStream::open("/no/such/music.ogg"));
    const fs::path bad = temp_dir() / "bad.ogg";
    std::ofstream(bad) << "OggS but not really";
    EXPECT_FALSE(OggStream::open(bad.string()));
    EXPECT_FALSE(OggStream::open(temp_dir().string()));
}

// The test of the join itself: a tone that ends in the middle of a cycle clicks when looped, one
// that ends on a whole cycle does not.
TEST(OggMusic, TheJoinCheckFindsAClick) {
    for (const double cycles : {100.0, 100.37}) {
        const size_t n = 44100;
        std::vector<float> x(2 * n);
        for (size_t i = 0; i < 2 * n; ++i)
            x[i] = static_cast<float>(0.3 * std::sin(2 * PI * cycles * double(i % n) / double(n)));
        const double jump = join_jump(x, n);
        if (cycles == 100.0)
            EXPECT_LT(jump, 1.5);
        else
            EXPECT_GT(jump, 5.0);
    }
}

class Soundtrack_ : public testing::TestWithParam<Soundtrack::Piece> {};

TEST_P(Soundtrack_, IsAStereoFileMasteredToTheCommonLoudness) {
    const Soundtrack::Piece& p = GetParam();
    const Decoded d = decode(music_file(p.name));
    ASSERT_EQ(d.channels, 2) << music_file(p.name);
    EXPECT_EQ(d.rate, Synth::RATE);
    const double seconds = double(d.left.size()) / d.rate;
    if (p.loop)
        EXPECT_GE(seconds, 60.0);
    else
        EXPECT_LE(seconds, 12.0);
    // Stereo, not a mono copy: the two sides differ.
    double diff = 0;
    for (size_t i = 0; i < d.left.size(); ++i) diff += std::fabs(d.left[i] - d.right[i]);
    EXPECT_GT(diff / double(d.left.size()), 1e-3);

    Tape t(0, p.loop);
    t.left = d.left;
    t.right = d.right;
    EXPECT_NEAR(t.loudness(), Soundtrack::LUFS, 1.0);
    float peak = 0;
    for (float v : d.left) peak = std::max(peak, std::fabs(v));
    for (float v : d.right) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(20 * std::log10(peak), Soundtrack::CEILING_DB + 0.5);
}

TEST_P(Soundtrack_, LoopsJoinWithoutAJump) {
    const Soundtrack::Piece& p = GetParam();
    if (!p.loop) GTEST_SKIP() << "a stinger plays once";
    for (int ch = 0; ch < 2; ++ch) {
        auto s = OggStream::open(music_file(p.name).string());
        ASSERT_TRUE(s);
        const std::vector<float> x = across_join(*s, ch, 2048);
        EXPECT_LT(join_jump(x, 2048), 2.0) << p.name << " channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, Soundtrack_, testing::ValuesIn(Soundtrack::PIECES()),
                         [](const auto& info) { return info.param.name; });

TEST(SoundtrackFiles, TheSamePieceIsComposedToTheSameSamples) {
    const Tape a = Soundtrack::make("defeat"), b = Soundtrack::make("defeat");
    ASSERT_GT(a.size(), 0u);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(Soundtrack::make("no_such_piece").size(), 0u);
}

TEST(SoundtrackFiles, SitBelowTheEffectsAndWithinTheirBudget) {
    double quietest_effect = 0;
    for (const auto& e : fs::directory_iterator(data_dir() / "audio" / "sfx")) {
        auto w = Wav::load(e.path().string());
        ASSERT_TRUE(w) << e.path();
        quietest_effect = std::min(quietest_effect, rms_db(w->samples, {}));
    }
    uintmax_t bytes = 0;
    for (const Soundtrack::Piece& p : Soundtrack::PIECES()) {
        const Decoded d = decode(music_file(p.name));
        ASSERT_FALSE(d.left.empty()) << p.name;
        EXPECT_LT(rms_db(d.left, d.right) + 3.0, quietest_effect) << p.name;
        bytes += fs::file_size(music_file(p.name));
    }
    EXPECT_LT(bytes, 8u << 20);
}

TEST(MixerMusic, StreamsFadesOutAndClosesItsDecoders) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path tone = tone_file();
    {
        auto audio = AudioBackend::open();
        if (audio->silent()) GTEST_SKIP() << "no audio device, not even the dummy";
        auto music = MusicOutput::open(*audio);
        ASSERT_FALSE(music->silent());
        EXPECT_EQ(music->start("/no/such/music.ogg", true, 1.0, 1.0), -1);
        const StreamId a = music->start(tone.string(), true, 0.5, 0.2);
        const StreamId b = music->start(tone.string(), false, 0.5, 0.0);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_NE(a, b);
        EXPECT_NEAR(music->length(a), 2.0, 1e-9);
        EXPECT_EQ(music->running(), 2);
        music->fade(a, 0.0, 0.05, true);
        music->stop(b);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (music->running() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(music->running(), 0);
        EXPECT_FALSE(music->active(a));
        music->fade(a, 1.0, 1.0, false);  // a finished stream is forgotten, not revived
        EXPECT_FALSE(music->active(a));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
