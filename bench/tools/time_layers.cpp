// What each element of a screen costs the software renderer's frame: the processor time of a frame
// with the element shown less that with it hidden, frames stepped as the screen benchmarks step
// them (the quickest of three runs of a few frames; a rough guide on a busy machine, nested as the
// tree is down to elements that cost under a millisecond).
//
//   build/rel/gloamwright_time_layers [screen...]
//
// With --over SECONDS, prints instead each screen's mean frame time over that much play from where
// the benchmarks start, for screens whose frames differ in cost as they play (a slow zoom).

#include "../bench_game.hpp"
#include "../screen_openers.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double frame_ms(Harness& h, Battle* battle, int frames) {
    for (int i = 0; i < 4; ++i) {
        if (battle) bench_screens::keep_fighting(battle);
        h.step();
        h.render();
    }
    // The quickest of a few runs, in processor time: the machine may be shared.
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double t0 = cpu_ms();
        for (int i = 0; i < frames; ++i) {
            if (battle) bench_screens::keep_fighting(battle);
            h.step();
            h.render();
        }
        best = std::min(best, (cpu_ms() - t0) / frames);
    }
    return best;
}

void walk(Harness& h, Battle* battle, Node* n, double total, int depth, int frames) {
    for (const auto& c : n->children()) {
        Node* k = c.get();
        if (!k->visible()) continue;
        k->hide();
        const double without = frame_ms(h, battle, frames);
        k->show();
        const double share = total - without;
        std::printf("%*s%-28s %6.2f ms\n", depth * 2, "", k->name().c_str(), share);
        if (depth < 6 && share > 0.8) walk(h, battle, k, total, depth + 1, frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    double over = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--over" && i + 1 < argc)
            over = std::atof(argv[++i]);
        else
            names.emplace_back(argv[i]);
    }
    for (const auto& o : bench_screens::all()) {
        bool wanted = names.empty();
        for (const std::string& n : names) wanted = wanted || o.name == n;
        if (!wanted) continue;
        Harness h;
        BenchGame g;
        o.open(h, g);
        auto* battle = o.name == "playback" ? dynamic_cast<Battle*>(h.stage().screen()) : nullptr;
        if (over > 0) {
            const int frames = std::max(1, static_cast<int>(over / h.step_seconds()));
            const double t0 = cpu_ms();
            for (int i = 0; i < frames; ++i) {
                if (battle) bench_screens::keep_fighting(battle);
                h.step();
                h.render();
            }
            std::printf("%s: %.2f ms a frame over %d frames\n", o.name.c_str(), (cpu_ms() - t0) / frames, frames);
            continue;
        }
        const int frames = 12;
        const double total = frame_ms(h, battle, frames);
        std::printf("%s: %.2f ms a frame\n", o.name.c_str(), total);
        walk(h, battle, h.stage().screen(), total, 1, frames);
    }
    return 0;
}
