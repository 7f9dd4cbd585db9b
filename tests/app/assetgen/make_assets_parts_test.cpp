#include "assetgen/raster.hpp"
#include "assetgen/synth.hpp"
#include "assetgen/wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {
double total(const std::vector<float>& cov) { return std::accumulate(cov.begin(), cov.end(), 0.0); }
}  // namespace

TEST(AssetRaster, CoverageIsExactAcrossAndAreaTrueOverall) {
    Image img(32, 32);
    Raster r(img);
    const std::vector<float> cov = r.coverage({Raster::rect(10.25, 10, 10.5, 10)});
    EXPECT_FLOAT_EQ(cov[15 * 32 + 15], 1.f);
    EXPECT_NEAR(cov[15 * 32 + 10], 0.75f, 1e-5);
    EXPECT_NEAR(cov[15 * 32 + 20], 0.75f, 1e-5);
    EXPECT_EQ(cov[15 * 32 + 21], 0.f);
    EXPECT_EQ(cov[9 * 32 + 15], 0.f);
    EXPECT_NEAR(total(cov), 105.0, 1e-3);

    const double pi = 3.14159265358979;
    EXPECT_NEAR(total(r.coverage({Raster::circle(16, 16, 10, 256)})), pi * 100, pi);
    // Shapes reaching past the image are clipped, not wrapped.
    EXPECT_NEAR(total(r.coverage({Raster::rect(-10, -10, 20, 20)})), 100.0, 1e-3);
}

TEST(AssetRaster, SolidsUniteAndHolesCutOnlyWhereTheyOverlap) {
    Image img(40, 40);
    Raster r(img);
    // Two overlapping squares count once.
    EXPECT_NEAR(total(r.coverage({Raster::rect(0, 0, 20, 20), Raster::rect(10, 0, 20, 20)})), 600.0, 1e-3);
    // A hole in the middle of a ring, and a hole hanging over the edge of a square.
    const std::vector<float> ring = r.coverage(Raster::ring(20, 20, 15, 8));
    EXPECT_EQ(ring[20 * 40 + 20], 0.f);
    EXPECT_FLOAT_EQ(ring[20 * 40 + 31], 1.f);
    const std::vector<float> bite = r.coverage({Raster::rect(0, 0, 20, 20), Raster::hole(Raster::rect(15, 5, 10, 10))});
    EXPECT_EQ(bite[10 * 40 + 17], 0.f);  // bitten away
    EXPECT_EQ(bite[10 * 40 + 22], 0.f);  // outside both: the hole adds nothing
    EXPECT_NEAR(total(bite), 400.0 - 50.0, 1e-3);
}

TEST(AssetRaster, OffsetGrowsWithRoundCornersAndInkRimsTheOutside) {
    const Shape grown = Raster::offset({Raster::rect(10, 10, 10, 10)}, 2);
    Image img(32, 32);
    Raster r(img);
    const double pi = 3.14159265358979;
    EXPECT_NEAR(total(r.coverage(grown)), 100 + 4 * 20 + pi * 4, 0.5);

    r.ink({Raster::rect(10, 10, 10, 10)}, Color(1, 0, 0), Color(0, 0, 0), 4);
    EXPECT_EQ(img.at(15, 15), (Rgba8{255, 0, 0, 255}));  // the fill
    EXPECT_EQ(img.at(8, 15), (Rgba8{0, 0, 0, 255}));     // the rim, outside the figure
    EXPECT_EQ(img.at(5, 15).a, 0);                       // nothing beyond it
}

TEST(AssetWav, RoundTripsAndRejectsWhatIsNotPcm) {
    std::vector<float> s = {0.f, 0.5f, -0.5f, 0.999f, -1.f, 1.7f};
    const std::vector<uint8_t> bytes = Wav::encode(s, 44100);
    EXPECT_EQ(bytes.size(), 44u + 2 * s.size());
    auto back = Wav::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, 44100);
    EXPECT_EQ(back->channels, 1);
    ASSERT_EQ(back->samples.size(), s.size());
    for (size_t i = 0; i + 1 < s.size(); ++i) EXPECT_NEAR(back->samples[i], s[i], 2.0 / 32768) << i;
    EXPECT_NEAR(back->samples.back(), 1.0, 2.0 / 32768);  // clamped, not wrapped round

    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 30);
    EXPECT_FALSE(Wav::decode(cut));
    std::vector<uint8_t> lying = bytes;
    lying[40] = 0xFF;  // the data chunk claims more than the file holds
    lying[41] = 0xFF;
    EXPECT_FALSE(Wav::decode(lying));
    EXPECT_FALSE(Wav::decode({'R', 'I', 'F', 'F'}));
}

TEST(AssetSynth, FiltersPassAndStopWhereTheySay) {
    Synth s(1);
    auto level_after = [&](double freq, bool low) {
        Buffer b = s.osc(Synth::Wave::SINE, 0.5, freq, freq);
        if (low)
            Synth::lowpass(b, 500, 500);
        else
            Synth::highpass(b, 2000, 2000);
        return Synth::rms_db(Buffer(b.begin() + 4410, b.end())) -
               Synth::rms_db(s.osc(Synth::Wave::SINE, 0.5, freq, freq));
    };
    EXPECT_GT(level_after(100, true), -1.0);
    EXPECT_LT(level_after(8000, true), -30.0);
    EXPECT_GT(level_after(9000, false), -1.0);
    EXPECT_LT(level_after(200, false), -30.0);
}

TEST(AssetSynth, NormaliseCapsPeakAndDenseLoudness) {
    Synth s(2);
    Buffer click(4410, 0.f);
    click[100] = 0.2f;
    Synth::normalize(click, -1.0, -12.0);
    EXPECT_NEAR(Synth::peak_db(click), -1.0, 1e-3);  // a lone spike is held by its peak

    Buffer roar = s.noise(1.0);
    Synth::normalize(roar, -1.0, -12.0);
    EXPECT_NEAR(Synth::window_rms_db(roar), -12.0, 1e-3);  // dense noise by its loudness
    EXPECT_LT(Synth::peak_db(roar), -1.0);

    // The same seed gives the same noise; another seed does not.
    EXPECT_EQ(Synth(7).noise(0.01), Synth(7).noise(0.01));
    EXPECT_NE(Synth(7).noise(0.01), Synth(8).noise(0.01));
}
