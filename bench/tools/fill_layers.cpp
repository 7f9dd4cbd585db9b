// Where each screen's fill comes from: every element that covers at least a fiftieth of a screen,
// with the fill (in screens) its frame loses when that element is hidden, nested as the tree is.
// The frame is the software renderer's at 1920 x 1080, as the screen benchmarks draw it.
//
//   build/rel/gloamwright_fill_layers [screen...]
//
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

}  // namespace

int main(int argc, char** argv) {
    std::string compare;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc)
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
        walk(h, h.stage().screen(), total, 1);
        if (Node* ov = h.stage().overlay()) walk(h, ov, total, 1);
    }
    return 0;
}
