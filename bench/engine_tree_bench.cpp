// Cost of one frame of the element tree for a screen of about 1,000 elements (rows of labels,
// buttons and boxes): unchanged, with every element moved, and with every row resized (layout).
// Counters: layout work and heap allocations per frame.

#include "alloc_counter.hpp"

#include "loop/harness.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/widgets.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// 60 rows of 8 items (labels, buttons and boxes holding a label; a small square after each label
// and button), with the rows, the column and the root: 60 × 17 + 2 = 1,022 elements.
struct TreeScreen {
    Harness h;
    std::vector<Node*> items;
    std::vector<Row*> rows;

    TreeScreen() {
        auto screen = std::make_unique<Node>();
        Column* col = screen->make<Column>();
        col->set_position({20, 20});
        for (int r = 0; r < 60; ++r) {
            Row* row = col->make<Row>();
            rows.push_back(row);
            for (int i = 0; i < 8; ++i) {
                Node* it = nullptr;
                switch (i % 3) {
                    case 0: it = row->make<Label>("Label " + std::to_string(r * 8 + i), 14); break;
                    case 1: it = row->make<Button>("Press " + std::to_string(i)); break;
                    default: {
                        Panel* p = row->make<Panel>();
                        p->make<Label>("Box", 12);
                        it = p;
                    }
                }
                if (i % 3 != 2) row->make<ColorRect>(Rgba(0.2f, 0.2f, 0.3f), Vec2{6, 6});
                items.push_back(it);
            }
        }
        h.open(std::move(screen));
        h.step(2);
    }
};

void report(benchmark::State& state, uint64_t allocs, int64_t layouts, int64_t frames) {
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["laid_out/frame"] = static_cast<double>(layouts) / static_cast<double>(frames);
}

void BM_TreeFrameUnchanged(benchmark::State& state) {
    TreeScreen s;
    uint64_t a0 = heap_allocations();
    int64_t layouts = 0, frames = 0;
    for (auto _ : state) {
        s.h.stage().frame(1.0 / 60.0);
        layouts += s.h.stage().last_layout_count();
        ++frames;
    }
    report(state, heap_allocations() - a0, layouts, frames);
}
BENCHMARK(BM_TreeFrameUnchanged);

void BM_TreeFrameEveryElementMoved(benchmark::State& state) {
    TreeScreen s;
    uint64_t a0 = heap_allocations();
    int64_t layouts = 0, frames = 0;
    float d = 0;
    for (auto _ : state) {
        d = d > 10 ? 0 : d + 1;
        for (Node* n : s.items) n->set_position(n->position() + Vec2{d - 5, 0});
        s.h.stage().frame(1.0 / 60.0);
        layouts += s.h.stage().last_layout_count();
        ++frames;
    }
    report(state, heap_allocations() - a0, layouts, frames);
}
BENCHMARK(BM_TreeFrameEveryElementMoved);

void BM_TreeFrameEveryRowRelaidOut(benchmark::State& state) {
    TreeScreen s;
    uint64_t a0 = heap_allocations();
    int64_t layouts = 0, frames = 0;
    float w = 0;
    for (auto _ : state) {
        w = w > 20 ? 0 : w + 1;
        for (Row* r : s.rows) r->child(1)->set_min_size({6 + w, 6});
        s.h.stage().frame(1.0 / 60.0);
        layouts += s.h.stage().last_layout_count();
        ++frames;
    }
    report(state, heap_allocations() - a0, layouts, frames);
}
BENCHMARK(BM_TreeFrameEveryRowRelaidOut);

// The same unchanged screen, drawn as well (software renderer, 1920 × 1080).
void BM_TreeFrameAndDrawUnchanged(benchmark::State& state) {
    TreeScreen s;
    if (!s.h.can_draw()) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    s.h.render();
    uint64_t a0 = heap_allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        s.h.stage().frame(1.0 / 60.0);
        s.h.render();
        ++frames;
    }
    report(state, heap_allocations() - a0, 0, frames);
    state.counters["drawn"] = s.h.stage().last_draw_count();
}
BENCHMARK(BM_TreeFrameAndDrawUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
