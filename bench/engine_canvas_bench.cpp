// A stress frame at 1920 x 1080 drawn through Canvas, against the floor: the very same triangles
// handed straight to SDL_RenderGeometry. Both in the software renderer on a surface and in the
// OpenGL renderer of SDL's offscreen driver (skipped when it cannot be had).

#include "draw/canvas.hpp"
#include "draw/font.hpp"
#include "draw/gradient.hpp"
#include "draw/text.hpp"
#include "platform/platform.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The allocation counter of the benchmark executable (bench/alloc_counter.cpp), when it is linked
// in; weak so that this file builds on its own and then reports no count.
uint64_t heap_allocations() __attribute__((weak));

namespace {

constexpr int FW = 1920, FH = 1080;

// The fixed content of the stress frame, built once outside the timed loops so that they measure
// drawing and not setup. The variants all draw this same scene, which makes their figures
// comparable.
struct Scene {
    TextureRef backdrop, sprite;
    std::vector<TextLayout> texts;
    std::vector<Vec2> arcs[50];
    StyleBox box, slab;
    int glyphs = 0;

    Scene() {
        const GradientStop stops[] = {{0, Rgba::hex("3b2c46")}, {1, Rgba::hex("0b0810")}};
        // Painted at a quarter of the frame's size, 480 x 270, and stretched over the whole frame
        // when drawn.
        backdrop = Gradient::radial(FW / 4, FH / 4, stops, {0.5f, 0.45f}, {1.05f, 1.05f});
        std::vector<uint8_t> px(64 * 64 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<uint8_t>(i % 251);
            px[i + 1] = 120;
            px[i + 2] = 200;
            // Columns 0 to 47 are opaque and the last 16 have alpha 90, so the sprite needs real
            // blending. Pixel 50 of the first row, for example, starts at byte 200 and gets red
            // 200 and alpha 90.
            px[i + 3] = static_cast<uint8_t>((i / 4) % 64 < 48 ? 255 : 90);
        }
        sprite = Texture::from_rgba(64, 64, px.data());
        box = StyleBox::flat(Rgba(0.055f, 0.04f, 0.07f, 0.92f), Rgba::hex("4a3757"), 1, 10, 12);
        box.cut_corners = true;
        box.shadow = Rgba(0, 0, 0, 0.45f);
        box.shadow_size = 8;
        slab.bg = Rgba::hex("2a0c16");
        slab.border = Rgba::hex("c0223f");
        slab.border_left = 5;
        slab.border_bottom = 2;
        slab.skew = 0.22f;
        slab.shadow = Rgba(0, 0, 0, 0.5f);
        slab.shadow_size = 5;
        slab.shadow_offset = {3, 4};

        FontRef body = Font::get(FontVariant{0.2f, 1, 0, 0});
        FontRef title = Font::get(FontVariant{1.1f, 0.86f, 0.16f, 1});
        const char* lines[] = {"Koi's Rust Hook will hit unopposed.", "Clash vs GUTTER RAT (Slash, spd 4)",
                               "Speed 6   ·   Heads 55%   ·   HP 41/60", "★★★ Resonance +2 power — ◆ 40 cinders ✦"};
        // Adds lines until at least 2000 glyphs are reached; the line that crosses the mark is
        // kept whole, so the total may end a little above it.
        while (glyphs < 2000) {
            int i = static_cast<int>(texts.size());
            TextStyle st;
            st.font = i % 3 == 0 ? title : body;
            // Sizes run through 14, 18, 22 and 26. The text is picked by the same i % 4, so a
            // given line always has the same size, while font and outline vary on cycles of 3 and
            // 5.
            st.size = 14 + (i % 4) * 4;
            st.color = Rgba::hex("efe7dc");
            st.outline = i % 5 == 0 ? 4 : 0;
            texts.emplace_back();
            texts.back().set_text(lines[i % 4], st);
            // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) and spaces are
            // passed over, so a star of three bytes adds one.
            for (const char* c = lines[i % 4]; *c; ++c) glyphs += (*c & 0xC0) != 0x80 && *c != ' ';
        }
        for (int a = 0; a < 50; ++a) {
            // Start, end and control point of a quadratic Bézier curve; the control point lies 90
            // above the middle of the chord, which lifts the curve by 45 there. Arc 0 runs from
            // (100, 900) to (300, 700) with control (200, 710) and passes through (200, 755).
            Vec2 s{100.0f + a * 30, 900}, e{300.0f + a * 28, 700.0f + (a % 7) * 20}, c = (s + e) * 0.5f - Vec2{0, 90};
            for (int i = 0; i < 25; ++i) {
                // Dividing by 24 makes the 25 points include both ends, t = 0 and t = 1.
                float t = i / 24.0f;
                arcs[a].push_back(s * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + e * (t * t));
            }
        }
    }

    // Draws from back to front: backdrop, boxes, sprites, texts, then arrows. Reordering the steps
    // changes what covers what, and may change how the work falls into batches.
    void draw(Canvas& cv) {
        cv.begin_frame();
        cv.draw_texture(*backdrop, Rect{0, 0, FW, FH}, Rgba(0.55f, 0.52f, 0.6f));
        for (int i = 0; i < 300; ++i) {
            // A grid of 20 columns by 15 rows, with the two styles alternating. The last box, i =
            // 299, starts at (1810, 985) and still ends inside the frame.
            Rect r{static_cast<float>((i % 20) * 95 + 5), static_cast<float>((i / 20) * 70 + 5), 88, 60};
            cv.draw_box(i % 2 ? box : slab, r);
        }
        for (int i = 0; i < 200; ++i)
            cv.draw_texture(*sprite,
                            Rect{static_cast<float>((i % 25) * 76), static_cast<float>(640 + (i / 25) * 50), 48, 48});
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i].draw_at(cv, Vec2{static_cast<float>((i % 5) * 380 + 10), static_cast<float>((i / 5) * 22 + 10)});
        for (auto& arc : arcs) {
            // The dark line is 8 wide and the red one over it 5, which leaves a rim of 1.5 on each
            // side.
            cv.draw_polyline(arc, Rgba(0, 0, 0, 0.55f), 8);
            cv.draw_polyline(arc, Rgba::hex("e0284f"), 5);
            // The tip is the last point of the arc; the other two corners sit diagonally about
            // point 21, three before the end. An arc must therefore keep at least 22 points.
            const Vec2 head[3] = {arc.back(), arc[21] + Vec2{-8, -8}, arc[21] + Vec2{8, 8}};
            cv.fill_polygon(head, Rgba::hex("e0284f"));
        }
        cv.flush();
    }
};

// A renderer to draw into: software on a surface, or OpenGL through the offscreen driver.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    // On failure the renderer stays null instead of an exception being thrown, so callers must
    // check it before drawing.
    explicit Target(bool gl) {
        if (!gl) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, FW, FH, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = SDL_CreateSoftwareRenderer(surface);
        } else {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
            Platform::ask_for_2d_buffers();  // as the game's window
            window = SDL_CreateWindow("bench", 0, 0, FW, FH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            SDL_RendererInfo info{};
            // A software renderer is refused here; otherwise its times would be reported under the
            // OpenGL name.
            if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::string(info.name) == "software") {
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
        Texture::renderer_changed();
    }
    // The renderer goes before the window or surface it draws on.
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        Texture::renderer_changed();
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
    }
    // Waits until the frame is really drawn, the same way for both variants.
    void finish() const {
        // SDL queues draw commands, and reading a pixel back forces them to be carried out. One
        // pixel keeps the copy itself small.
        uint32_t px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    }
};

// The final 0 of setenv keeps a video driver that is already set in the environment.
void prepare_env() {
    // Must be chosen before SDL starts video; the software variant needs no display either.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void canvas_frame(benchmark::State& state, bool gl) {
    prepare_env();
    Target t(gl);
    if (!t.renderer) {
        state.SkipWithError("renderer unavailable");
        return;
    }
    // Declared after the target, so the scene and canvas are destroyed first, while the renderer
    // still exists.
    Scene scene;
    Canvas cv(t.renderer);
    for (int i = 0; i < 3; ++i) {  // warm-up: textures uploaded, buffers grown
        scene.draw(cv);
        t.finish();
    }
    uint64_t allocs = 0;
    // A weak function that was not linked in has a null address, and calling it would crash, so
    // each call depends on this test.
    const bool counting = heap_allocations != nullptr;
    for (auto _ : state) {
        SDL_RenderClear(t.renderer);
        // Only the scene's drawing is counted for allocations; the clear and the readback lie
        // outside the two readings, though they are timed.
        uint64_t a0 = counting ? heap_allocations() : 0;
        scene.draw(cv);
        if (counting) allocs += heap_allocations() - a0;
        t.finish();
    }
    state.counters["draw_calls"] = cv.draw_calls();
    state.counters["vertices"] = cv.vertices_submitted();
    state.counters["glyphs"] = scene.glyphs;
    if (counting)
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// Records the batches Canvas makes for one frame and replays them straight through SDL, leaving
// only the renderer's cost in the loop.
void floor_frame(benchmark::State& state, bool gl) {
    prepare_env();
    Target t(gl);
    if (!t.renderer) {
        state.SkipWithError("renderer unavailable");
        return;
    }
    Scene scene;
    Canvas cv(t.renderer);
    std::vector<Canvas::SubmittedBatch> batches;
    // This first draw is not recorded; the batches come from the second.
    scene.draw(cv);
    cv.record_batches(&batches);
    scene.draw(cv);
    cv.record_batches(nullptr);
    std::vector<SDL_Texture*> tex;
    // Textures are looked up before timing, and tex[i] belongs to batches[i].
    for (auto& b : batches) tex.push_back(b.texture->sdl_texture(t.renderer));
    t.finish();
    for (auto _ : state) {
        SDL_RenderClear(t.renderer);
        for (size_t i = 0; i < batches.size(); ++i) {
            const auto& b = batches[i];
            // The blend mode is a property of the texture, and one texture may serve batches of
            // different modes, so it is set before each submission.
            SDL_SetTextureBlendMode(tex[i], b.blend == Blend::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(t.renderer, tex[i], b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.indices.size()));
        }
        t.finish();
    }
    state.counters["draw_calls"] = static_cast<double>(batches.size());
}

// The canvas' own share: the frame's triangles built and batched, with nothing submitted.
void BM_StressFrameCanvasBuildOnly(benchmark::State& state) {
    // No target is needed, since the canvas gets a null renderer. One draw before the loop keeps
    // first-time costs out of the figures.
    Scene scene;
    Canvas cv(nullptr);
    scene.draw(cv);
    uint64_t allocs = 0;
    const bool counting = heap_allocations != nullptr;
    for (auto _ : state) {
        uint64_t a0 = counting ? heap_allocations() : 0;
        scene.draw(cv);
        if (counting) allocs += heap_allocations() - a0;
    }
    if (counting)
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_StressFrameCanvasSoftware(benchmark::State& s) { canvas_frame(s, false); }
void BM_StressFrameFloorSoftware(benchmark::State& s) { floor_frame(s, false); }
void BM_StressFrameCanvasOpenGL(benchmark::State& s) { canvas_frame(s, true); }
void BM_StressFrameFloorOpenGL(benchmark::State& s) { floor_frame(s, true); }

}  // namespace

BENCHMARK(BM_StressFrameCanvasBuildOnly)->Unit(benchmark::kMillisecond);
// Compare each Canvas figure with the Floor figure of the same renderer: the gap is what building
// and batching add.
BENCHMARK(BM_StressFrameCanvasSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameFloorSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameCanvasOpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameFloorOpenGL)->Unit(benchmark::kMillisecond);
