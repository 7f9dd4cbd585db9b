#include "loop/main_loop.hpp"

#include <algorithm>

namespace {
constexpr double TARGET_FRAME = 1.0 / 60.0;
constexpr double MAX_STEP = 0.1;  // a stall (window dragged, debugger) must not jump animations
}  // namespace

MainLoop::MainLoop(SDL_Window* window, SDL_Renderer* renderer, Stage& stage)
    : window_(window), renderer_(renderer), stage_(stage), canvas_(renderer) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (renderer_) SDL_RenderSetLogicalSize(renderer_, static_cast<int>(stage.design_size().x), static_cast<int>(stage.design_size().y));
}

MainLoop::~MainLoop() {
    for (SDL_Cursor*& c : cursors_)
        if (c) SDL_FreeCursor(c);
}

bool MainLoop::handle_event(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED: minimized_ = false; break;
            case SDL_WINDOWEVENT_LEAVE: stage_.pointer_left(); break;
            default: break;
        }
        return true;
    }
    InputEvent ev;
    if (input_from_sdl(e, ev)) stage_.input(ev);
    return true;
}

void MainLoop::_apply_cursor() {
    Cursor want = stage_.cursor();
    if (want == shown_cursor_) return;
    shown_cursor_ = want;
    int i = static_cast<int>(want);
    if (!cursors_[i]) {
        SDL_SystemCursor sys = want == Cursor::HAND ? SDL_SYSTEM_CURSOR_HAND
                               : want == Cursor::IBEAM ? SDL_SYSTEM_CURSOR_IBEAM
                                                       : SDL_SYSTEM_CURSOR_ARROW;
        cursors_[i] = SDL_CreateSystemCursor(sys);
    }
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

int MainLoop::run() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event e;
        if (minimized_) {
            // Nothing to show: wait for the window to come back instead of spinning.
            if (SDL_WaitEventTimeout(&e, 100)) {
                if (!handle_event(e)) return 0;
            }
        }
        while (SDL_PollEvent(&e))
            if (!handle_event(e)) return 0;
        if (stage_.quit_requested()) return 0;

        uint64_t now = SDL_GetPerformanceCounter();
        double dt = std::min(MAX_STEP, static_cast<double>(now - last) / freq);
        last = now;

        if (before_) before_();
        stage_.frame(minimized_ ? 0.0 : dt);
        if (stage_.quit_requested()) return 0;
        if (minimized_) continue;

        SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(clear_.r * 255), static_cast<uint8_t>(clear_.g * 255),
                               static_cast<uint8_t>(clear_.b * 255), 255);
        SDL_RenderClear(renderer_);
        canvas_.begin_frame();
        stage_.draw(canvas_);
        canvas_.flush();
        SDL_RenderPresent(renderer_);
        if (window_) _apply_cursor();

        // Without vsync (or when the driver ignores it) sleep out the rest of the frame.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        if (!vsync_ || spent < TARGET_FRAME * 0.5) {
            double left = TARGET_FRAME - spent;
            if (left > 0.001) SDL_Delay(static_cast<uint32_t>(left * 1000.0));
        }
    }
}
