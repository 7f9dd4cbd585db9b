/*
 * The tests cover three sides of audio playback: the decibel to gain conversion, the backend that
 * AudioBackend::open() returns, and the recorder used in its place. Test tones are written as WAV
 * files into a folder named after the process id, and SDL's driver is picked through environment
 * variables before a backend is opened. The dummy driver suffices for voice state, while the disk
 * driver captures the mixed output so that its length can be measured. Tests that need a device
 * skip when none opens.
 */
#include "platform/audio.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of a 440 Hz tone.
void write_wav(const fs::path& p, int rate, double seconds) {
    // The sample count is cut to a whole number: 22050 Hz for 0.5 s gives 11025 samples.
    int n = static_cast<int>(rate * seconds);
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // Writes the value's bytes as they lie in memory, which matches WAV's little-endian order on a
    // little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(p, std::ios::binary);
    // Two bytes a sample: 11025 samples make 22050 data bytes, and the RIFF size is 36 more for
    // the header fields after it, 22086.
    uint32_t data = static_cast<uint32_t>(n * 2);
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, plain PCM, one channel, then the sample rate, bytes per
    // second, bytes per frame and bits per sample. With one 16-bit channel the byte rate is twice
    // the sample rate.
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, static_cast<uint32_t>(rate));
    u32(o, static_cast<uint32_t>(rate * 2));
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    o.write(reinterpret_cast<const char*>(s.data()), data);
}

}  // namespace

TEST(Audio, DecibelsBecomeClampedGains) {
    EXPECT_DOUBLE_EQ(AudioBackend::gain(0), 1.0);
    // 20 * log10(0.5) is about -6.0206, so this is half amplitude.
    EXPECT_NEAR(AudioBackend::gain(-6.0206), 0.5, 1e-4);
    EXPECT_NEAR(AudioBackend::gain(-22), 0.07943, 1e-4);
    EXPECT_DOUBLE_EQ(AudioBackend::gain(6), 1.0);
    EXPECT_DOUBLE_EQ(AudioBackend::gain(-std::numeric_limits<double>::infinity()), 0.0);
    // NaN has to end as silence, since it would otherwise spread into the mix.
    EXPECT_DOUBLE_EQ(AudioBackend::gain(std::nan("")), 0.0);
}

TEST(Audio, MixerBackendDecodesOncePlaysAtAnyRateAndIgnoresBadCalls) {
    // Set before open(), because SDL reads the driver name when its audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = fs::temp_directory_path() / ("gw_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write_wav(dir / "click.wav", 22050, 0.5);
    // Starts with the real Ogg marker, so the loader has to fail on the contents and not just on
    // the first bytes.
    std::ofstream(dir / "broken.ogg") << "OggS but not really";
    {
        auto audio = AudioBackend::open();
        ASSERT_NE(audio, nullptr);
        SampleId click = audio->load((dir / "click.wav").string());
        EXPECT_EQ(audio->load((dir / "missing.wav").string()), -1);
        EXPECT_EQ(audio->load((dir / "broken.ogg").string()), -1);
        // The two failed loads above must give -1 even from a silent backend; the checks from here
        // on need a working device.
        if (audio->silent()) GTEST_SKIP() << "no audio device, even the dummy one";
        ASSERT_GE(click, 0);
        // Loading the same path again returns the same id, so one decoded sample serves both
        // requests.
        EXPECT_EQ(audio->load((dir / "click.wav").string()), click);
        audio->play(0, click, -4, 1.0);
        audio->play(1, click, -22, 1.2);  // resampled copy
        audio->play(2, click, 0, 0.8);
        EXPECT_TRUE(audio->playing(0));
        EXPECT_TRUE(audio->playing(1));
        EXPECT_TRUE(audio->playing(2));
        // Zero or negative rates, unknown samples and voices out of range play nothing.
        audio->play(3, click, 0, 0.0);
        audio->play(4, click, 0, -1.0);
        audio->play(5, 999, 0, 1.0);
        audio->play(12, click, 0, 1.0);
        audio->play(-1, click, 0, 1.0);
        EXPECT_FALSE(audio->playing(3));
        EXPECT_FALSE(audio->playing(4));
        EXPECT_FALSE(audio->playing(5));
        // Replaying a voice cuts it off and starts again.
        audio->play(1, click, 0, 1.1);
        EXPECT_TRUE(audio->playing(1));
        audio->stop(1);
        EXPECT_FALSE(audio->playing(1));
    }
    fs::remove_all(dir);
}

TEST(Audio, RecordingBackendLogsPlays) {
    RecordingAudio rec;
    rec.missing = {"audio/sfx/none.ogg"};
    SampleId a = rec.load("audio/sfx/click.ogg");
    EXPECT_EQ(rec.load("audio/sfx/none.ogg"), -1);
    EXPECT_EQ(rec.load("audio/sfx/click.ogg"), a);
    rec.play(3, a, -6, 1.05);
    // -1 is what a failed load returns; playing it adds nothing to the log.
    rec.play(3, -1, 0, 1);
    ASSERT_EQ(rec.plays.size(), 1u);
    EXPECT_EQ(rec.plays[0].voice, 3);
    EXPECT_EQ(rec.plays[0].path, "audio/sfx/click.ogg");
    EXPECT_DOUBLE_EQ(rec.plays[0].volume_db, -6);
    EXPECT_DOUBLE_EQ(rec.plays[0].rate, 1.05);
}

TEST(Audio, PlaybackRateChangesTheLengthOfWhatIsHeard) {
    // The disk driver writes the real mixed output to a file, in real time.
    fs::path dir = fs::temp_directory_path() / ("gw_audio_disk_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write_wav(dir / "tone.wav", 44100, 0.4);
    // Plays the tone once at the given rate and measures what reached the file. Returns -1 when no
    // device opened or nothing loud was found.
    auto heard_seconds = [&](double rate) {
        const fs::path out = dir / ("out_" + std::to_string(rate) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        double seconds = -1;
        {
            auto audio = AudioBackend::open();
            if (audio->silent()) return seconds;
            SampleId s = audio->load((dir / "tone.wav").string());
            audio->play(0, s, 0, rate);
            // Waits for the voice to end, but for about 1.5 s at most, so a stuck voice cannot
            // hang the test. The further 100 ms let the last mixed buffers reach the file before
            // the backend closes.
            for (int i = 0; i < 150 && audio->playing(0); ++i) SDL_Delay(10);
            SDL_Delay(100);
        }
        // 44.1 kHz stereo 16-bit: count the frames between the first and last loud sample.
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* smp = reinterpret_cast<const int16_t*>(bytes.data());
        // first starts past the end and last at 0, so without a loud sample first < last is false
        // and the result stays -1.
        size_t n = bytes.size() / 2, first = n, last = 0;
        for (size_t i = 0; i < n; ++i)
            if (std::abs(smp[i]) > 1000) {
                first = std::min(first, i);
                last = i;
            }
        // Indices count single samples, so halving gives stereo frames. A 0.4 s tone spans about
        // 35280 samples, 17640 frames, and 17640 / 44100 is 0.4.
        if (first < last) seconds = static_cast<double>(last - first) / 2.0 / 44100.0;
        return seconds;
    };
    double normal = heard_seconds(1.0), fast = heard_seconds(2.0);
    // Puts the dummy driver back so that later tests in this process do not write to disk.
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove_all(dir);
    if (normal < 0 || fast < 0) GTEST_SKIP() << "the disk audio driver is not available";
    EXPECT_NEAR(normal, 0.4, 0.03);
    EXPECT_NEAR(fast, 0.2, 0.03);
}
