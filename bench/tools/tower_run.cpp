// The memory a whole tower run takes through the real screens: the menu, the team and a draw of
// ten, then every floor of a tower climbed room by room, each floor's map shown, each fight
// played out on the battle screen (automatic plans, every turn played back), the interlude after
// each win; the peak resident size of the process at the end. Drawn in the software renderer at
// 1920 x 1080, a frame every half second of play.
//
//   build/rel/gloamwright_tower_run

#include "../bench_game.hpp"
#include "../screen_openers.hpp"
#include "content/floor_map.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int DRAW_EVERY = 30;  // frames of play between drawn frames

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on this system
}

void show(Harness& h, double seconds) {
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        h.step();
        if (i % DRAW_EVERY == 0) h.render();
    }
    h.render();
}

/// Plays the battle screen of the room just entered to its end; the battle's own result.
Outcome fight(Harness& h, BenchGame& g) {
    auto screen = std::make_unique<Battle>(g.app());
    Battle* b = screen.get();
    h.open(std::move(screen));
    for (int i = 0; i < 60 * 60 * 20; ++i) {
        if (h.stage().screen() != b) break;
        bench_screens::keep_fighting(b);
        h.step();
        if (i % DRAW_EVERY == 0) h.render();
        // Over once the screen has handed the result to the run and started leaving.
        if (b->battle().result != Outcome::none && h.find("GoCover")) break;
    }
    show(h, 0.5);
    return b->battle().result;
}

/// The first battle among the rooms open, else the first room.
int pick_room(const FloorPlan& map) {
    const std::vector<int> choices = map.choices();
    if (choices.empty()) return -1;
    for (int id : choices)
        if (is_battle_room(map.node(id)->type)) return id;
    return choices.front();
}

}  // namespace

int main() {
    Harness h;
    BenchGame g;
    std::printf("start: %.1f MB\n", peak_mb());
    for (const auto& o : bench_screens::all()) {
        if (o.name == "map" || o.name == "planning" || o.name == "playback" || o.name == "interlude") continue;
        o.open(h, g);
        show(h, 1.0);
        std::printf("after %s: %.1f MB\n", o.name.c_str(), peak_mb());
    }

    Game& run = *g.game;
    run.new_tower_run();
    // Strong enough to reach the top: the run is here for the screens it shows, not its odds.
    run.add_levels(40);
    int rooms = 0, battles = 0, floor_shown = 0;
    Outcome last = Outcome::win;
    while (rooms < 200) {
        h.open(std::make_unique<MapScreen>(g.app()));
        show(h, 1.5);
        if (run.floor_num != floor_shown) {
            floor_shown = run.floor_num;
            std::printf("floor %d map: %.1f MB\n", floor_shown, peak_mb());
        }
        const int id = pick_room(run.map);
        if (id < 0) break;
        const RoomType type = run.enter_room(id);
        ++rooms;
        if (is_battle_room(type)) {
            ++battles;
            last = fight(h, g);
            // Lost, or the last floor's guardian beaten: the climb is over.
            if (last != Outcome::win || run.run_over()) break;
            h.open(std::make_unique<Interlude>(g.app()));
            show(h, 2.0);
            run.move_on();
        } else if (type == RoomType::rest) {
            run.rest();
        } else if (type == RoomType::treasure) {
            run.open_treasure();
        } else if (type == RoomType::shop) {
            run.open_shop();
            run.leave_shop();
        } else if (type == RoomType::event) {
            const Json& event = run.start_event();
            for (const Json& c : rec_arr(event, "choices")) {
                if (!run.can_choose(c)) continue;
                const Json report = run.choose(c);
                if (!rec_str(report, "fight").empty()) {
                    ++battles;
                    last = fight(h, g);
                    if (last == Outcome::win) run.move_on();
                }
                break;
            }
            if (last != Outcome::win) break;
        }
    }
    h.open(std::make_unique<MainMenu>(g.app()));
    show(h, 1.0);
    std::printf("tower run: floor %d reached, %d rooms, %d battles, last battle %s\n", run.floor_num, rooms, battles,
                std::string(outcome_key(last)).c_str());
    std::printf("peak resident memory: %.1f MB\n", peak_mb());
    return 0;
}
