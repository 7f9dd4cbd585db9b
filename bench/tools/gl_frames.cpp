// What a screen's frames cost through the accelerated renderer (on a machine without a graphics
// card, Mesa's llvmpipe), the same frames every run: the screen is opened and stepped as the screen
// benchmarks do and drawn into a hidden OpenGL window of 1600 x 900 without vsync. Prints the
// process's processor time per frame, every thread counted (the rasteriser's too), beside the floor
// of clearing and presenting the same window in the same run.
//
//   DISPLAY=:99 build/rel/gloamwright_gl_frames [--frames N] [--hide NAME]... [screen...]
//
// --hide NAME hides every element of that name while the frames are measured, to see what it costs.
// The rasteriser's thread count is the game's own choice unless LP_NUM_THREADS is set.

#include "../bench_game.hpp"
#include "../screen_openers.hpp"
#include "draw/layer_cache.hpp"
#include "platform/platform.hpp"
#include "platform/raster_threads.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double wall_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double process_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    bool open() {
        Platform::ask_for_2d_buffers();  // as the game's window
        window = SDL_CreateWindow("frames", 0, 0, 1600, 900, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return false;
        Texture::renderer_changed();
        SDL_RenderSetLogicalSize(renderer, DESIGN_W, DESIGN_H);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    ~Window() {
        if (renderer) {
            SDL_DestroyRenderer(renderer);
            Texture::renderer_changed();
        }
        if (window) SDL_DestroyWindow(window);
    }
    void clear() {
        const Rgba c = UI::BG;
        SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                               static_cast<uint8_t>(c.b * 255), 255);
        SDL_RenderClear(renderer);
    }
};

// Milliseconds of processor time per frame of the floor: clear and present.
double floor_ms(Window& w, int frames) {
    for (int i = 0; i < 10; ++i) {
        w.clear();
        SDL_RenderPresent(w.renderer);
    }
    const double t0 = process_ms();
    for (int i = 0; i < frames; ++i) {
        w.clear();
        SDL_RenderPresent(w.renderer);
    }
    return (process_ms() - t0) / frames;
}

void hide_named(Node* n, const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), n->name()) != names.end()) n->set_visible(false);
    for (size_t i = 0; i < n->child_count(); ++i) hide_named(n->child(i), names);
}

int layer_redraws(const Node* n) {
    int sum = n->layer_cache() ? n->layer_cache()->redraws : 0;
    for (size_t i = 0; i < n->child_count(); ++i) sum += layer_redraws(n->child(i));
    return sum;
}

// The same per frame of the screen, and its mean fill.
double screen_ms(Window& w, const bench_screens::Opener& o, int frames, const std::vector<std::string>& hide,
                 double& fill, double& calls, double& vertices, double& wall) {
    Harness h;
    BenchGame g;
    o.open(h, g);
    auto* battle = dynamic_cast<Battle*>(h.stage().screen());
    Canvas canvas(w.renderer);
    canvas.set_retained(true);
    auto frame = [&] {
        if (battle && o.name == "playback") bench_screens::keep_fighting(battle);
        h.step();
        if (!hide.empty()) hide_named(h.stage().screen(), hide);
        w.clear();
        canvas.begin_frame();
        h.stage().draw(canvas);
        canvas.end_frame();
        SDL_RenderPresent(w.renderer);
    };
    for (int i = 0; i < 10; ++i) frame();
    fill = calls = vertices = 0;
    const int redrawn = layer_redraws(h.stage().screen());
    const int pictures = canvas.pictures_made();
    const double w0 = wall_ms();
    const double t0 = process_ms();
    // Frames drawn over the kept picture and frames drawn whole, apart: what each kind costs.
    double kept_ms = 0, whole_ms = 0;
    int kept_n = 0;
    for (int i = 0; i < frames; ++i) {
        const double f0 = process_ms();
        frame();
        const double spent = process_ms() - f0;
        if (canvas.kept_screens() > 0) {
            kept_ms += spent;
            ++kept_n;
        } else {
            whole_ms += spent;
        }
        fill += canvas.fill_screens();
        calls += canvas.draw_calls();
        vertices += canvas.vertices_submitted();
    }
    wall = (wall_ms() - w0) / frames;
    std::printf("  %.2f cached layers and %.3f kept pictures drawn a frame\n",
                static_cast<double>(layer_redraws(h.stage().screen()) - redrawn) / frames,
                static_cast<double>(canvas.pictures_made() - pictures) / frames);
    std::printf("  %d frames over the kept picture, %.2f ms each; %d drawn whole, %.2f ms each\n", kept_n,
                kept_n ? kept_ms / kept_n : 0.0, frames - kept_n, frames > kept_n ? whole_ms / (frames - kept_n) : 0.0);
    fill /= frames;
    calls /= frames;
    vertices /= frames;
    return (process_ms() - t0) / frames;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    std::vector<std::string> wanted, hide;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--hide") == 0 && i + 1 < argc)
            hide.emplace_back(argv[++i]);
        else
            wanted.emplace_back(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl_frames: no video: %s\n", SDL_GetError());
        return 1;
    }
    RasterThreads::choose();
    int status = 0;
    {
        Window w;
        if (!w.open()) {
            std::fprintf(stderr, "gl_frames: no accelerated renderer: %s\n", SDL_GetError());
            status = 1;
        } else {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(w.renderer, &info);
            const char* threads = SDL_getenv(RasterThreads::VARIABLE);
            std::printf("%s, rasteriser threads %s, %d frames each\n", info.name, threads ? threads : "(driver's)",
                        frames);
            const double fl = floor_ms(w, frames);
            std::printf("%-10s %7.2f ms\n", "floor", fl);
            for (const auto& o : bench_screens::all()) {
                if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), o.name) == wanted.end()) continue;
                double fill = 0, calls = 0, vertices = 0, wall = 0;
                const double ms = screen_ms(w, o, frames, hide, fill, calls, vertices, wall);
                std::printf("%-10s %7.2f ms  %4.1f x floor  %5.2f ms wall  fill %.2f  %.0f draw calls  %.0f vertices\n",
                            o.name.c_str(), ms, ms / fl, wall, fill, calls, vertices);
            }
        }
    }
    SDL_Quit();
    return status;
}
