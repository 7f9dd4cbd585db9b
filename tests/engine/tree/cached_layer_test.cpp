// Cached layers: a subtree drawn into a picture and then as one quad must look as the subtree
// drawn directly, be drawn again only when what it draws changes, and leave renderers without
// pictures (the software one) drawing exactly as before. Plain colour goes to an accelerated
// renderer untextured and must look as the software renderer's textured fills. These need a real
// renderer: OpenGL through SDL's offscreen driver, skipped where it cannot be had.
#include "draw/canvas.hpp"
#include "loop/harness.hpp"
#include "tree/screen_stage.hpp"
#include "tree/widgets.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Translucent shapes, an outline and additive light: what a figure draws.
class Figure : public Node {
public:
    Rgba body{0.9f, 0.3f, 0.2f, 0.6f};

protected:
    void on_draw(Canvas& c) override {
        c.fill_rect({0, 0, 200, 240}, Rgba(0.2f, 0.5f, 0.9f, 0.5f));
        c.fill_circle({100, 90}, 70, body);
        c.draw_ring({100, 90}, 80, 6, Rgba(1, 1, 1, 0.8f));
        c.set_blend(Blend::ADD);
        c.fill_rect({40, 160, 120, 50}, Rgba(0.3f, 0.3f, 0.1f, 0.7f));
        c.set_blend(Blend::NORMAL);
    }
};

struct Scene {
    std::unique_ptr<Node> root = std::make_unique<Node>("root");
    Node* holder = nullptr;
    Figure* figure = nullptr;
    ColorRect* badge = nullptr;

    Scene() {
        root->set_size(DESIGN_SIZE);
        auto* back = root->make<ColorRect>(Rgba(0.25f, 0.45f, 0.2f));
        back->set_rect({0, 0, DESIGN_SIZE.x, DESIGN_SIZE.y});
        holder = root->make<Node>("holder");
        holder->set_rect({300, 200, 240, 280});
        figure = holder->make<Figure>();
        figure->set_rect({20, 20, 200, 240});
        badge = holder->make<ColorRect>(Rgba(1, 0.9f, 0.2f, 0.75f));
        badge->set_rect({150, -10, 60, 40});  // beyond the holder's own rectangle
    }
};

class GlLayers : public ::testing::Test {
protected:
    static constexpr int OW = 960, OH = 540;  // half the design size: the picture follows the output

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the GL driver keeps allocations past the process's end, which the leak check reports";
#endif
        // The test runner puts every test on the dummy driver; this one needs a real renderer.
        const char* was = std::getenv("SDL_VIDEODRIVER");
        const std::string old = was ? was : "";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int video = SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (was)
            setenv("SDL_VIDEODRIVER", old.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        if (video != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        video_ = true;
        window_ = SDL_CreateWindow("layers", 0, 0, OW, OH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) == "software")
            GTEST_SKIP() << "no accelerated renderer";
        Texture::renderer_changed();
        SDL_RenderSetLogicalSize(renderer_, DESIGN_W, DESIGN_H);
        canvas_ = std::make_unique<Canvas>(renderer_);
        if (!canvas_->layers_supported()) GTEST_SKIP() << "renderer without cached layers";
    }

    void TearDown() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        Texture::renderer_changed();
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::vector<uint32_t> frame(Stage& stage, bool layers) {
        canvas_->set_layers_enabled(layers);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        canvas_->begin_frame();
        stage.draw(*canvas_);
        canvas_->end_frame();
        std::vector<uint32_t> px(static_cast<size_t>(OW) * OH);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), OW * 4);
        return px;
    }

    struct Diff {
        int max = 0;
        double mean = 0;
        size_t over = 0;  // pixels off by more than 24 in some channel
    };
    static Diff diff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        Diff d;
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int worst = 0;
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst,
                                 std::abs(static_cast<int>((a[i] >> s) & 255) - static_cast<int>((b[i] >> s) & 255)));
            d.max = std::max(d.max, worst);
            sum += worst;
            if (worst > 24) ++d.over;
        }
        d.mean = sum / static_cast<double>(a.size());
        return d;
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};

struct Pose {
    const char* name;
    Vec2 position;
    Vec2 scale;
    float rotation;
    Rgba modulate;
    int max_diff;     // anywhere
    size_t max_over;  // pixels off by more than 24 (filtered edges of a resampled picture)
};

TEST_F(GlLayers, TheLayerLooksAsTheSubtreeDrawnDirectly) {
    const Pose poses[] = {
        {"still", {300, 200}, {1, 1}, 0, Rgba::white(), 3, 0},
        {"between output pixels", {300.6f, 200.6f}, {1, 1}, 0, Rgba::white(), 3, 0},
        {"translucent and tinted", {300, 200}, {1, 1}, 0, Rgba(1, 0.6f, 0.4f, 0.7f), 6, 0},
        {"moved by part of a pixel", {300.3f, 200.6f}, {1, 1}, 0, Rgba::white(), 160, 1200},
        {"breathing", {300, 200}, {1, 1.018f}, 0, Rgba::white(), 160, 1200},
        {"grown and turned", {300, 200}, {1.3f, 1.3f}, 0.2f, Rgba(0.8f, 1, 1, 0.9f), 160, 1500},
        {"flashing white", {300, 200}, {1, 1}, 0, Rgba(2.5f, 2.5f, 2.5f, 1), 3, 0},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        Stage stage;
        Scene sc;
        Node* holder = sc.holder;
        stage.set_screen(std::move(sc.root));
        stage.frame(1.0 / 60.0);
        holder->set_cached(true);
        holder->set_position(p.position);
        holder->set_pivot({120, 140});
        holder->set_scale(p.scale);
        holder->set_rotation(p.rotation);
        holder->set_modulate(p.modulate);
        stage.frame(1.0 / 60.0);
        const std::vector<uint32_t> direct = frame(stage, false);
        const std::vector<uint32_t> cached = frame(stage, true);
        // A flash brighter than white lights each shape by its own colour: drawn directly.
        ASSERT_EQ(holder->layer_cache()->redraws, p.modulate.overbright() ? 0 : 1);
        const Diff d = diff(direct, cached);
        EXPECT_LE(d.max, p.max_diff);
        EXPECT_LE(d.over, p.max_over);
        EXPECT_LT(d.mean, 0.5);
        // The badge reaching past the holder's rectangle is in the picture too.
        const uint32_t badge = cached[static_cast<size_t>((200 - 5) / 2) * OW + (300 + 180) / 2];
        if (p.scale.x == 1.0f && p.rotation == 0.0f) {
            EXPECT_GT((badge >> 16) & 255, 120u) << std::hex << badge;
        }
    }
}

TEST_F(GlLayers, OnlyAChangeOfWhatIsDrawnDrawsThePictureAgain) {
    Stage stage;
    Scene sc;
    Node* holder = sc.holder;
    Figure* figure = sc.figure;
    stage.set_screen(std::move(sc.root));
    holder->set_cached(true);
    stage.frame(1.0 / 60.0);
    frame(stage, true);
    const LayerCache& cache = *holder->layer_cache();
    EXPECT_EQ(cache.redraws, 1);

    // Moving, breathing, turning a little and fading: the same picture.
    for (int f = 0; f < 12; ++f) {
        holder->set_position({300.0f + f * 0.7f, 200.0f - f * 0.3f});
        holder->set_scale({1.0f, 1.0f + 0.003f * f});
        holder->set_rotation(0.01f * f);
        holder->set_alpha(1.0f - 0.03f * f);
        stage.frame(1.0 / 60.0);
        frame(stage, true);
    }
    EXPECT_EQ(cache.redraws, 1);
    // The picture drawn where the layer stood first, shown where it stands now: resampled edges.
    {
        const std::vector<uint32_t> moved = frame(stage, true);
        const Diff d = diff(frame(stage, false), moved);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LE(d.over, 1500u);
    }

    // A pose beat: the drawing changes once, the picture follows once.
    figure->body = Rgba(0.2f, 0.9f, 0.3f, 0.6f);
    stage.frame(1.0 / 60.0);
    const std::vector<uint32_t> got = frame(stage, true);
    EXPECT_EQ(cache.redraws, 2);
    EXPECT_LT(diff(frame(stage, false), got).mean, 0.5);
    frame(stage, true);
    EXPECT_EQ(cache.redraws, 2);

    // A drawing that changes every frame soon goes straight to the screen, and still looks right.
    for (int f = 0; f < 20; ++f) {
        figure->body = Rgba(0.5f + 0.02f * f, 0.3f, 0.3f, 0.6f);
        stage.frame(1.0 / 60.0);
        const std::vector<uint32_t> cached = frame(stage, true);
        EXPECT_LT(diff(frame(stage, false), cached).mean, 0.5) << "frame " << f;
    }
    EXPECT_LE(cache.redraws, 2 + 3);
    // Once it holds still again it is a picture again.
    const int before = cache.redraws;
    for (int f = 0; f < 5; ++f) {
        stage.frame(1.0 / 60.0);
        frame(stage, true);
    }
    EXPECT_EQ(cache.redraws, before + 1);
}

TEST_F(GlLayers, ALayerDrawsInThePlaceOfItsTopmostElement) {
    // A figure's parts are lifted above its own place: the layer must not sink beneath what they
    // stood over.
    Stage stage;
    auto root = std::make_unique<Node>("root");
    root->set_size(DESIGN_SIZE);
    Node* figure = root->make<Node>("figure");
    figure->set_rect({100, 100, 200, 200});
    auto* part = figure->make<ColorRect>(Rgba(1, 0, 0));
    part->set_rect({0, 0, 200, 200});
    part->set_z(5);
    auto* beside = root->make<ColorRect>(Rgba(0, 1, 0));
    beside->set_rect({200, 200, 200, 200});
    beside->set_z(2);
    stage.set_screen(std::move(root));
    figure->set_cached(true);
    stage.frame(1.0 / 60.0);
    for (bool layers : {false, true}) {
        const std::vector<uint32_t> px = frame(stage, layers);
        const uint32_t overlap = px[static_cast<size_t>(250 / 2) * OW + 250 / 2];
        EXPECT_EQ(overlap & 0xffffff, 0xff0000u) << std::hex << overlap << (layers ? " with layers" : " without");
    }
    EXPECT_EQ(figure->layer_cache()->redraws, 1);
}

TEST_F(GlLayers, KeptFramesKeepWhatLiesBesideALayer) {
    // The retained canvas of the game: the layer's quad is one more batch of the frame.
    canvas_->set_retained(true);
    Stage stage;
    Scene sc;
    Node* holder = sc.holder;
    stage.set_screen(std::move(sc.root));
    holder->set_cached(true);
    for (int f = 0; f < 8; ++f) {
        holder->set_scale({1.0f, 1.0f + 0.004f * f});
        stage.frame(1.0 / 60.0);
        const std::vector<uint32_t> cached = frame(stage, true);
        const std::vector<uint32_t> direct = frame(stage, false);
        EXPECT_LT(diff(direct, cached).mean, 0.5) << "frame " << f;
    }
    EXPECT_EQ(holder->layer_cache()->redraws, 1);
}

// Plain fills in each blend mode, a multiplier brighter than white and a shade running from dark to
// clear, over a coloured ground.
class PlainShapes : public Node {
protected:
    void on_draw(Canvas& c) override {
        c.fill_rect({100, 100, 300, 200}, Rgba(0.9f, 0.2f, 0.1f, 0.5f));
        c.set_blend(Blend::ADD);
        c.fill_rect({500, 100, 300, 200}, Rgba(0.3f, 0.3f, 0.1f, 0.7f));
        c.set_blend(Blend::NONE);
        c.fill_rect({900, 100, 300, 200}, Rgba(0.1f, 0.6f, 0.9f, 1.0f));
        c.set_blend(Blend::NORMAL);
        c.push_modulate(Rgba(2, 2, 2, 1));
        c.fill_rect({1300, 100, 300, 200}, Rgba(0.4f, 0.3f, 0.2f, 1.0f));
        c.pop_modulate();
        c.fill_rect_gradient({100, 400, 1100, 300}, Rgba(0, 0, 0, 0.9f), Rgba(0, 0, 0, 0));
    }
};

std::unique_ptr<Node> plain_scene() {
    auto root = std::make_unique<Node>("root");
    root->set_size(DESIGN_SIZE);
    root->make<ColorRect>(Rgba(0.25f, 0.45f, 0.2f))->set_rect({0, 0, DESIGN_SIZE.x, DESIGN_SIZE.y});
    root->make<PlainShapes>()->set_rect({0, 0, DESIGN_SIZE.x, DESIGN_SIZE.y});
    return root;
}

TEST_F(GlLayers, PlainColourLooksAsTheSoftwareRendererDrawsIt) {
    Stage stage;
    stage.set_screen(plain_scene());
    stage.frame(1.0 / 60.0);
    const std::vector<uint32_t> gl = frame(stage, false);
    Harness soft;
    ASSERT_TRUE(soft.can_draw());
    soft.open(plain_scene());
    soft.render();
    // Inside each shape (design pixels), clear of edges; the shade at five heights.
    const Vec2 at[] = {{250, 200}, {650, 200}, {1050, 200}, {1450, 200}, {650, 420},
                       {650, 480}, {650, 550}, {650, 620},  {650, 680}};
    for (Vec2 p : at) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const uint32_t g = gl[static_cast<size_t>(p.y / 2) * OW + static_cast<size_t>(p.x / 2)];
        const Rgba s = soft.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(static_cast<int>((g >> 16) & 255), std::lround(s.r * 255), 3);
        EXPECT_NEAR(static_cast<int>((g >> 8) & 255), std::lround(s.g * 255), 3);
        EXPECT_NEAR(static_cast<int>(g & 255), std::lround(s.b * 255), 3);
    }
    // The shade darkens evenly: its middle lets through a little over half the ground.
    const Rgba mid = soft.pixel(650, 550);
    EXPECT_NEAR(mid.g, 0.45f * (1.0f - 0.45f), 0.02f);
    EXPECT_NEAR(soft.pixel(650, 402).g, 0.45f * 0.1f, 0.02f);
    EXPECT_NEAR(soft.pixel(650, 698).g, 0.45f, 0.02f);
}

// The software renderer has no custom blend modes: a cached element draws exactly as before.
TEST(SoftwareLayers, ACachedElementDrawsAsBefore) {
    std::vector<Rgba> want, got;
    for (bool cached : {false, true}) {
        Harness h;
        ASSERT_TRUE(h.can_draw());
        EXPECT_FALSE(h.canvas()->layers_supported());
        Scene sc;
        Node* holder = sc.holder;
        holder->set_cached(cached);
        holder->set_scale({1.1f, 1.05f});
        holder->set_modulate(Rgba(1, 0.8f, 0.8f, 0.85f));
        h.open(std::move(sc.root));
        h.render();
        // Every few pixels over the figure and around it.
        for (int y = 150; y < 600; y += 5)
            for (int x = 250; x < 650; x += 5) (cached ? got : want).push_back(h.pixel(x, y));
        if (cached) {
            EXPECT_EQ(holder->layer_cache()->redraws, 0);
        }
    }
    ASSERT_EQ(want.size(), got.size());
    size_t differ = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i].r != got[i].r || want[i].g != got[i].g || want[i].b != got[i].b) ++differ;
    EXPECT_EQ(differ, 0u);
}

}  // namespace
