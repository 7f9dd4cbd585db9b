// Image and sound files whose headers claim more than any real one: refused before decoding, so the
// game falls back as for a missing file instead of allocating gigabytes.

#include "platform/media_limits.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Most significant byte first, the order PNG uses for its lengths and sides: 13 becomes 00 00 00
// 0d.
void put_be32(std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
}
// Least significant byte first, as RIFF stores numbers. Only the low `bytes` bytes are written, so
// 16 in two bytes becomes 10 00 and higher bits are dropped.
void put_le(std::string& s, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
}

// Just the signature and an IHDR chunk claiming w x h: 33 bytes, then junk up to 69 bytes.
std::string png_header(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    put_be32(s, 13);
    s += "IHDR";
    put_be32(s, w);
    put_be32(s, h);
    // The explicit length keeps the zero bytes: built from the bare literal, the string would end
    // after 08 06 and the header would come out three bytes short.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    put_be32(s, 0);  // crc, never checked before the size
    s += std::string(36, '\0');
    return s;
}

// A PCM WAV: `rate` Hz, `channels`, 16 bits, claiming `claimed` data bytes and holding `held`.
std::string wav(uint32_t rate, uint16_t channels, uint32_t claimed, uint32_t held) {
    std::string s = "RIFF";
    // RIFF counts what follows its first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the
    // head of the data chunk, then the samples. It is worked out from `held`, so a false claim
    // stands in the data chunk alone.
    put_le(s, 36 + held, 4);
    s += "WAVEfmt ";
    put_le(s, 16, 4);
    put_le(s, 1, 2);
    put_le(s, channels, 2);
    put_le(s, rate, 4);
    put_le(s, rate * channels * 2, 4);
    put_le(s, channels * 2, 2);
    put_le(s, 16, 2);
    s += "data";
    put_le(s, claimed, 4);
    s += std::string(held, '\0');
    return s;
}

// A data directory for one test, named by process and test so that runs side by side do not share
// files. It has to be made inside a running test, because current_test_info() is null outside one.
struct DataDir {
    fs::path dir = fs::temp_directory_path() / ("gw_media_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DataDir() {
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        Files::set_data_dir(dir.string());
    }
    ~DataDir() { fs::remove_all(dir); }
    std::string write(const std::string& rel, const std::string& bytes) const {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
        return (dir / rel).string();
    }
};

std::string real_png(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    std::string path = (fs::temp_directory_path() / ("gw_real_" + std::to_string(::getpid()) + ".png")).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

}  // namespace

TEST(MediaLimits, ImagesAreMeasuredFromTheirHeaderFirst) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;  // by the header check
        bool loads;     // as a texture
    };
    const int side = MediaLimits::MAX_IMAGE_SIDE;
    // The claims also try the arithmetic: 60,000 x 60,000 at 4 bytes a pixel is 14.4 billion
    // bytes, more than 32 bits hold. The largest size cut short tells the two checks apart: its
    // header is acceptable, yet there is no picture to decode.
    const Case cases[] = {
        {"a real 6 x 4 image", real_png(6, 4), true, true},
        {"69 bytes claiming 30,000 x 30,000", png_header(30000, 30000), false, false},
        {"69 bytes claiming 60,000 x 60,000", png_header(60000, 60000), false, false},
        {"one pixel too wide", png_header(side + 1, 1), false, false},
        {"one pixel too tall", png_header(1, side + 1), false, false},
        {"a claimed side of 4 billion", png_header(0xffffffffu, 2), false, false},
        {"no width", png_header(0, 5), false, false},
        {"the largest size, cut short", png_header(side, side), true, false},
        {"not a PNG at all", "BM" + std::string(200, 'x'), false, false},
        {"too short for a header", png_header(4, 4).substr(0, 20), false, false},
    };
    DataDir data;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MediaLimits::image_acceptable(c.bytes), c.accepted);
        const std::string rel = "art/case" + std::to_string(n++) + ".png";
        data.write(rel, c.bytes);
        EXPECT_EQ(ImageLoader::texture(rel) != nullptr, c.loads);
    }
    // Not a regular file: never waited on.
    ASSERT_EQ(::mkfifo((data.dir / "art/fifo.png").c_str(), 0644), 0);
    EXPECT_EQ(ImageLoader::texture("art/fifo.png"), nullptr);
}

TEST(MediaLimits, SoundsClaimingMoreThanTheyHoldAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    const uint32_t second = 8000 * 2;  // bytes of one second at 8 kHz, mono, 16 bits
    // 0xfffffff0 plus a 44-byte header wraps to 28 in 32 bits, so that claim would catch a sum
    // done too narrowly. Cutting at 36 bytes leaves the RIFF head and the format chunk without any
    // data chunk. The longest sound is 60 seconds, 960,000 bytes here, and one second more is
    // refused.
    const Case cases[] = {
        {"a quarter second", wav(8000, 1, second / 4, second / 4), true},
        {"exactly the longest sound", wav(8000, 1, 60 * second, 60 * second), true},
        {"claiming 4 GB of samples", wav(44100, 2, 0xfffffff0u, 64), false},
        {"claiming more than it holds", wav(8000, 1, 1000, 999), false},
        {"longer than the longest sound", wav(8000, 1, 61 * second, 61 * second), false},
        {"a rate of zero", wav(0, 1, 16, 16), false},
        {"no channels", wav(8000, 0, 16, 16), false},
        {"no sample data", wav(8000, 1, 0, 0).substr(0, 36), false},
        {"an ogg file", "OggS" + std::string(100, 'x'), true},
        {"a file over the size cap", "OggS" + std::string(MediaLimits::MAX_SOUND_BYTES, 'x'), false},
    };
    DataDir data;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MediaLimits::sound_acceptable(c.bytes), c.accepted);
        const std::string path = data.write("art/s" + std::to_string(n++) + ".wav", c.bytes);
        SilentAudio silent;
        EXPECT_EQ(silent.load(path) >= 0, c.accepted);
    }
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does: a loader that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((data.dir / "art/fifo.wav").c_str(), 0644), 0);
    SilentAudio silent;
    EXPECT_EQ(silent.load((data.dir / "art/fifo.wav").string()), -1);
}
