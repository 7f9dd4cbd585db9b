/*
 * The tests write small pictures to a temporary folder, load them through ImageLoader and compare
 * the decoded pixels with what was saved. They cover the cache by path, the grain that a PNG chunk
 * asks for, and textures that drop their pixels after upload and decode them again. The last test
 * checks gradient sampling and the textures drawn from it.
 */
#include "platform/image_loader.hpp"
#include "art/grain.hpp"
#include "art/png_write.hpp"
#include "draw/gradient.hpp"
#include "platform/files.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(ImageLoader, LoadsOncePerPathAndRemembersMisses) {
    fs::path dir = fs::temp_directory_path() / ("gw_img_" + std::to_string(::getpid()));
    fs::create_directories(dir / "art/bg");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "art/bg/title.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The file exists but cannot be decoded, which must give null just as an absent file does.
    std::ofstream(dir / "art/bg/broken.png") << "not a png at all";
    Files::set_data_dir(dir.string());

    TextureRef t = ImageLoader::texture("art/bg/title.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 6);
    EXPECT_EQ(t->height(), 4);
    // Pixels are stored as red, green, blue, alpha; unequal channel values would reveal a swapped
    // order.
    EXPECT_EQ(t->pixels()[0], 10);
    EXPECT_EQ(t->pixels()[2], 30);
    // Both spellings of the path lead to one cache entry.
    EXPECT_EQ(ImageLoader::texture("res://art/bg/title.png"), t);  // same object
    EXPECT_EQ(ImageLoader::texture("art/bg/broken.png"), nullptr);
    EXPECT_EQ(ImageLoader::texture("art/bg/missing.png"), nullptr);
    EXPECT_EQ(ImageLoader::texture("../outside.png"), nullptr);

    // Misses are remembered: a file that appears later is not noticed for that path.
    size_t known = ImageLoader::cached_paths();
    fs::copy_file(dir / "art/bg/title.png", dir / "art/bg/missing.png");
    EXPECT_EQ(ImageLoader::texture("art/bg/missing.png"), nullptr);
    // Asking again for a remembered miss adds no entry.
    EXPECT_EQ(ImageLoader::cached_paths(), known);
    fs::remove_all(dir);
}

TEST(ImageLoader, LaysOnTheGrainThatAPngNotes) {
    const fs::path dir = fs::temp_directory_path() / ("gw_grain_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image smooth(96, 40);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.set(x, y, {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 6), 3, 255});
    const Grain grain{5, 893};
    ASSERT_TRUE(PngWrite::save(smooth, (dir / "grained.png").string(), PngWrite::Effort::SMALL, nullptr,
                               {{Grain::CHUNK, grain.chunk_body()}}));
    ASSERT_TRUE(PngWrite::save(smooth, (dir / "plain.png").string()));
    Image want = smooth;
    grain.apply(want);
    // Guards the test itself: if the grain changed nothing, the comparisons below could not tell
    // whether it was applied.
    ASSERT_NE(want, smooth);

    struct Case {
        const char* file;
        const Image* expected;
    };
    // The plain file has no grain chunk and must come back untouched. Both filters are tried
    // because the choice of filter must not alter the decoded bytes.
    for (const Case& c : {Case{"grained.png", &want}, Case{"plain.png", &smooth}}) {
        for (const Filter f : {Filter::LINEAR, Filter::NEAREST}) {
            TextureRef t = ImageLoader::decode((dir / c.file).string(), f);
            ASSERT_NE(t, nullptr) << c.file;
            // Equal sizes have to be certain before memcmp, which would otherwise read past the
            // shorter buffer.
            ASSERT_EQ(t->pixels().size(), c.expected->byte_size()) << c.file;
            EXPECT_EQ(std::memcmp(t->pixels().data(), c.expected->data(), c.expected->byte_size()), 0) << c.file;
        }
    }

    // A backdrop-sized picture lets its memory copy go once uploaded; the copy decoded again for a
    // later read has its grain as well.
    Image large(512, 512);
    large.fill({90, 60, 120, 255});
    ASSERT_TRUE(PngWrite::save(large, (dir / "large.png").string(), PngWrite::Effort::FAST, nullptr,
                               {{Grain::CHUNK, grain.chunk_body()}}));
    // Applied after saving: the file keeps the smooth picture with its grain note, while large
    // becomes the expected result.
    grain.apply(large);
    TextureRef t = ImageLoader::decode((dir / "large.png").string());
    ASSERT_NE(t, nullptr);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr);
    // A software renderer on a small surface allows a real texture upload without a window.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(t->sdl_texture(r), nullptr);
    EXPECT_FALSE(t->holds_pixels());
    // This read decodes the picture from its file again, so the folder must not be removed before
    // it.
    ASSERT_EQ(t->pixels().size(), large.byte_size());
    EXPECT_EQ(std::memcmp(t->pixels().data(), large.data(), large.byte_size()), 0);
    // The texture goes before its renderer, because SDL_DestroyRenderer also frees the SDL
    // textures made with it.
    t.reset();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    fs::remove_all(dir);
}

TEST(Gradient, StopsInterpolateAndShapesFollowTheirGeometry) {
    const GradientStop stops[] = {
        {0.0f, Rgba(0, 0, 0, 0)}, {0.55f, Rgba(0, 0, 0, 0.08f)}, {1.0f, Rgba(0, 0, 0, 0.85f)}};
    // Positions outside the stops take the value of the nearest end.
    EXPECT_FLOAT_EQ(Gradient::sample(stops, -1).a, 0.0f);
    // 0.275 lies halfway between stops 0 and 0.55, giving half of 0.08. Likewise 0.775 is halfway
    // from 0.55 to 1: (0.08 + 0.85) / 2 = 0.465.
    EXPECT_NEAR(Gradient::sample(stops, 0.275f).a, 0.04f, 1e-6);
    EXPECT_NEAR(Gradient::sample(stops, 0.775f).a, 0.465f, 1e-6);
    EXPECT_FLOAT_EQ(Gradient::sample(stops, 2).a, 0.85f);
    // The vignette: centre (0.5, 0.45), outer edge reached at (1.05, 1.05).
    TextureRef v = Gradient::radial(256, 256, stops, {0.5f, 0.45f}, {1.05f, 1.05f});
    ASSERT_NE(v, nullptr);
    // Index of the alpha byte: rows of 256 pixels, 4 bytes a pixel, alpha last.
    auto alpha = [&](int x, int y) { return v->pixels()[(static_cast<size_t>(y) * 256 + x) * 4 + 3]; };
    // Pixel (128, 115) is the centre in pixels, since 0.5 * 256 = 128 and 0.45 * 256 is about 115.
    EXPECT_EQ(alpha(128, 115), 0);
    EXPECT_GT(alpha(0, 255), alpha(0, 0));  // the centre sits above the middle
    EXPECT_GT(alpha(255, 255), 150);
    const GradientStop shade[] = {{0.0f, Rgba(0, 0, 0, 0.92f)}, {1.0f, Rgba(0, 0, 0, 0)}};
    TextureRef f = Gradient::linear(4, 128, shade);
    // The first row is near the first stop: 0.92 * 255 is about 235. The last row, 127, is near
    // the clear end.
    EXPECT_GT(f->pixels()[3], 230);
    EXPECT_LT(f->pixels()[(127 * 4) * 4 + 3], 5);
}
