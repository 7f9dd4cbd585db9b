// Where each screen's fill comes from: every element that covers at least a fiftieth of a screen,
// with the fill (in screens) its frame loses when that element is hidden, nested as the tree is.
// The frame is the software renderer's at 1920 x 1080, as the screen benchmarks draw it.
//
//   build/rel/gloamwright_fill_layers [screen...]
//
// With --gl, each screen is also drawn through OpenGL (SDL's offscreen driver, llvmpipe without a
// GPU) as the game draws it, cached layers and kept frames on: the draw calls and vertices of a
// steady frame, after a few frames have let the layers settle. GW_LAYER_DEBUG=1 also lists each
// cached layer with its redraws and picture size.
// GW_FILL_MIN (screens, 0.02 unless set) is the least share an element must have to be listed.
//
// With --compare DIR, each screen is played twice from the same start, once with kept frames and
// once drawn in full; both last frames are saved to DIR and the pixels that differ are counted.

#include "../bench_game.hpp"
#include "../screen_openers.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double frame_fill(Harness& h) {
    h.stage().frame(0.0);  // what is drawn is gathered here; no time passes
    h.render();
    return h.canvas()->fill_screens();
}

const double least = std::getenv("GW_FILL_MIN") ? std::atof(std::getenv("GW_FILL_MIN")) : 0.02;

void walk(Harness& h, Node* n, double total, int depth) {
    for (const auto& c : n->children()) {
        Node* k = c.get();
        if (!k->visible()) continue;
        k->hide();
        const double without = frame_fill(h);
        k->show();
        const double share = total - without;
        if (share < least) continue;
        std::printf("%*s%-28s %6.3f\n", depth * 2, "", k->name().c_str(), share);
        if (depth < 9) walk(h, k, total, depth + 1);
    }
}

/// The screen opened from a fixed start (a new game state of the same seed) and ten frames drawn;
/// the last one saved.
std::vector<uint32_t> played(const bench_screens::Opener& o, bool kept, const std::string& png) {
    Harness h;
    BenchGame g;
    h.canvas()->set_retained(kept);
    o.open(h, g);
    for (int i = 0; i < 9; ++i) {
        h.step();
        h.render();
    }
    h.step();
    h.save_png(png);  // draws the tenth
    if (kept)
        std::printf("  kept frame: %.2f screens drawn, the picture standing in for %.2f\n", h.canvas()->fill_screens(),
                    h.canvas()->kept_screens());
    std::vector<uint32_t> px(1920 * 1080);
    SDL_RenderReadPixels(h.canvas()->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 1920 * 4);
    return px;
}

/// Draw calls and vertices of the screen's frames through OpenGL, with and without cached layers.
void gl_counts(const bench_screens::Opener& o) {
    static SDL_Window* window = nullptr;
    static SDL_Renderer* renderer = nullptr;
    if (!renderer) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("fill", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) return;
        SDL_RenderSetLogicalSize(renderer, 1920, 1080);
    }
    for (bool layers : {false, true}) {
        // Each from the same start, so that both see the same moments of the screen.
        Harness h;
        BenchGame g;
        o.open(h, g);
        Canvas cv(renderer);
        cv.set_retained(true);
        cv.set_layers_enabled(layers);
        // Means over the frames after the layers and the kept picture have settled.
        constexpr int SETTLE = 8, FRAMES = 40;
        double calls = 0, verts = 0, fill = 0, kept = 0;
        for (int i = 0; i < SETTLE + FRAMES; ++i) {
            h.step();
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            cv.begin_frame();
            h.stage().draw(cv);
            cv.end_frame();
            SDL_RenderPresent(renderer);
            if (i < SETTLE) continue;
            calls += cv.draw_calls();
            verts += cv.vertices_submitted();
            fill += cv.fill_screens();
            kept += cv.kept_screens();
        }
        std::printf("  gl, layers %s: %.0f draw calls, %.0f vertices, %.2f screens (kept %.2f), mean of %d frames\n",
                    layers ? "on " : "off", calls / FRAMES, verts / FRAMES, fill / FRAMES, kept / FRAMES, FRAMES);
        if (layers && std::getenv("GW_LAYER_DEBUG"))
            h.stage().screen()->walk([](Node& n) {
                if (const LayerCache* c = n.layer_cache())
                    std::printf("    layer %-24s redrawn %d, changing %d frames, %gx%g\n", n.name().c_str(), c->redraws,
                                c->changing, c->pixels.x, c->pixels.y);
            });
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string compare;
    std::vector<std::string> names;
    bool gl = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gl") == 0)
            gl = true;
        else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc)
            compare = argv[++i];
        else
            names.emplace_back(argv[i]);
    }
    for (const auto& o : bench_screens::all()) {
        bool wanted = names.empty();
        for (const std::string& n : names) wanted = wanted || o.name == n;
        if (!wanted) continue;
        if (!compare.empty()) {
            const auto a = played(o, true, compare + "/" + o.name + "_kept.png");
            const auto b = played(o, false, compare + "/" + o.name + "_full.png");
            size_t differ = 0;
            int worst = 0;
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                ++differ;
                for (int k = 0; k < 24; k += 8)
                    worst = std::max(
                        worst, std::abs(static_cast<int>((a[i] >> k) & 255) - static_cast<int>((b[i] >> k) & 255)));
            }
            std::printf("%s: %zu pixels differ (largest difference %d of 255)\n", o.name.c_str(), differ, worst);
            continue;
        }
        Harness h;
        BenchGame g;
        h.canvas()->set_retained(false);  // each element's own share, not what a kept frame spares
        o.open(h, g);
        const double total = frame_fill(h);
        const Canvas& cv = *h.canvas();
        std::printf("%s: %.3f screens (%.3f blended, %.3f opaque), %d draw calls, %d vertices\n", o.name.c_str(), total,
                    cv.blended_screens(), cv.opaque_screens(), cv.draw_calls(), cv.vertices_submitted());
        if (gl) gl_counts(o);
        walk(h, h.stage().screen(), total, 1);
        if (Node* ov = h.stage().overlay()) walk(h, ov, total, 1);
    }
    return 0;
}
