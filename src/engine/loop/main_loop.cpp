#include "loop/main_loop.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {
constexpr double TARGET_FRAME = 1.0 / 60.0;  // a display refresh, for landing a present on time
constexpr double MAX_STEP = 0.1;             // a stall (window dragged, debugger) must not jump animations
}  // namespace

MainLoop::MainLoop(SDL_Window* window, SDL_Renderer* renderer, Stage& stage)
    : window_(window), renderer_(renderer), stage_(stage), canvas_(renderer) {
    // What stays the same from frame to frame is drawn once and kept as one picture.
    canvas_.set_retained(true);
    SDL_RendererInfo info;
    bool software = false;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        software = std::string_view(info.name) == "software";
    }
    partial_ = PartialPresent::open(renderer_);
    stage.set_pixels_costly(partial_ || software);
    if (partial_) {
        // Frames are copied into the window as they are done, not swapped in at the refresh.
        canvas_.set_partial(true);
        vsync_ = false;
    }
    if (renderer_)
        SDL_RenderSetLogicalSize(renderer_, static_cast<int>(stage.design_size().x),
                                 static_cast<int>(stage.design_size().y));
}

MainLoop::~MainLoop() {
    for (SDL_Cursor*& c : cursors_)
        if (c) SDL_FreeCursor(c);
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

void MainLoop::set_vsync(bool on) {
    if (partial_) return;  // no refresh to wait for: the loop keeps the pace
#if SDL_VERSION_ATLEAST(2, 0, 18)
    if (renderer_ && SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) {
        vsync_ = on;
        return;
    }
#endif
    SDL_ClearError();
    if (!on) vsync_ = false;
}

void MainLoop::open_controllers(const std::string& mappings) {
    if (!mappings.empty() && SDL_GameControllerAddMappingsFromFile(mappings.c_str()) < 0) SDL_ClearError();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = false;
        for (SDL_GameController* p : pads_)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) open = true;
        if (open) continue;
        if (SDL_GameController* p = SDL_GameControllerOpen(i)) pads_.push_back(p);
    }
}

bool MainLoop::handle_event(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                minimized_ = false;
                _redraw_all();
                break;
            case SDL_WINDOWEVENT_LEAVE: stage_.pointer_left(); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                _redraw_all();
                resized_ = true;
                if (window_changed_) window_changed_();
                break;
            case SDL_WINDOWEVENT_MOVED:
                if (window_changed_) window_changed_();
                break;
            default: break;
        }
        return true;
    }
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // Hot-plugging: a pad plugged in while the game runs works at once.
        open_controllers();
        return true;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (size_t i = 0; i < pads_.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
                SDL_GameControllerClose(pads_[i]);
                pads_.erase(pads_.begin() + static_cast<long>(i));
                break;
            }
        return true;
    }
    InputEvent ev;
    if (input_from_sdl(e, ev) || pad_input_.from_sdl(e, ev)) {
        if (ev.type == InputType::KEY_DOWN && ev.key == SDLK_F3 && !ev.ctrl() && !ev.shift()) {
            stats_ = !stats_;
        } else {
            stage_.input(ev);
        }
        pacer_.wake(static_cast<double>(SDL_GetPerformanceCounter()) /
                    static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    return true;
}

void MainLoop::_redraw_all() {
    // What the window showed may be gone (uncovered, resized): the next frame, even at rest, is
    // drawn and shown whole.
    canvas_.redraw_all();
    pacer_.wake(static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()));
}

void MainLoop::_apply_cursor() {
    Cursor want = stage_.cursor();
    if (want == shown_cursor_) return;
    shown_cursor_ = want;
    int i = static_cast<int>(want);
    if (!cursors_[i]) {
        SDL_SystemCursor sys = want == Cursor::HAND    ? SDL_SYSTEM_CURSOR_HAND
                               : want == Cursor::IBEAM ? SDL_SYSTEM_CURSOR_IBEAM
                                                       : SDL_SYSTEM_CURSOR_ARROW;
        cursors_[i] = SDL_CreateSystemCursor(sys);
    }
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

int MainLoop::run() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto clock = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = clock();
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

        const double now = clock();
        const double dt = std::min(MAX_STEP, now - last);
        last = now;

        if (before_) before_();
        stage_.frame(minimized_ ? 0.0 : dt);
        if (stage_.quit_requested()) return 0;
        if (minimized_) continue;

        const bool draw = pacer_.should_draw(stage_.motion(), stage_.needs_draw() || stats_, now);
        if (draw) {
            SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(clear_.r * 255),
                                   static_cast<uint8_t>(clear_.g * 255), static_cast<uint8_t>(clear_.b * 255), 255);
            // Shown in pieces, a frame starts from the last one's pixels; the canvas clears what
            // it draws whole.
            if (!canvas_.partial()) SDL_RenderClear(renderer_);
            if (partial_ && resized_) {
                // The driver sizes its buffer to the window only when one is swapped in.
                SDL_RenderPresent(renderer_);
                resized_ = false;
            }
            canvas_.begin_frame();
            stage_.draw(canvas_);
            // In the same frame, so that the kept picture beneath is not redrawn for it.
            if (stats_) _draw_stats();
            canvas_.end_frame();
            shown_ = {canvas_.fill_screens(), canvas_.opaque_screens(), canvas_.kept_screens(), canvas_.draw_calls(),
                      canvas_.vertices_submitted()};
            const double spent = clock() - now;
            frame_ms_ += (spent * 1000.0 - frame_ms_) * 0.1;
            if (dt > 0) fps_ += (1.0 / dt - fps_) * 0.1;
            if (partial_) {
                partial_->show(canvas_.changed_all(), canvas_.changed());
                if (!canvas_.changed_all()) {
                    int ow = 0, oh = 0;
                    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
                    double px = 0;
                    for (const SDL_Rect& r : canvas_.changed()) px += static_cast<double>(r.w) * r.h;
                    ++report_.in_part;
                    report_.part_screens += ow > 0 && oh > 0 ? px / (static_cast<double>(ow) * oh) : 0.0;
                }
            } else
                SDL_RenderPresent(renderer_);
            if (window_) _apply_cursor();
            report_.add(clock(), pacer_.interval(), pacer_.full_fps() > 0 ? 1.0 / pacer_.full_fps() : 0.0);
        }

        // Wait for the next frame, waking at once on input. With vsync the present itself waits
        // for the refresh: stop half a refresh early so that it lands on the intended one.
        double wait = pacer_.next_frame_at() - clock();
        if (vsync_ && draw) wait -= TARGET_FRAME * 0.5;
        if (wait > 0.001) {
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000.0))) {
                if (!handle_event(e)) return 0;
            }
        }
    }
}

void MainLoop::FrameReport::add(double at, double interval, double full_interval) {
    const bool at_full = interval > 0 && interval <= full_interval * 1.01 + 1e-5;
    if (first_ < 0) first_ = at;
    if (at_full && last_full_) {
        const double gap = at - last_;
        ++full;
        // Uncapped, a frame is due by the display's refresh at the latest.
        if (gap > std::max(interval, 1.0 / FramePacer::FULL_FPS) * 1.5) ++late;
        worst_ms = std::max(worst_ms, gap * 1000.0);
    }
    ++frames;
    seconds = at - first_;
    last_ = at;
    last_full_ = at_full;
}

void MainLoop::_draw_stats() {
    // The counters of the frame before (this one's are known once it ends), overlay included.
    const double fill = shown_.fill, opaque = shown_.opaque, kept = shown_.kept;
    const int calls = shown_.calls;
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "%.2f ms  %.0f fps%s\nfill %.2f screens (%.2f opaque, %.2f kept)\n%d draw calls, %d vertices\ntextures %.0f MB "
        "GPU, %.0f MB memory",
        frame_ms_, fps_,
        pacer_.interval() == 0                           ? " (at rest)"
        : pacer_.interval() > 1.5 / FramePacer::FULL_FPS ? " (ambient)"
                                                         : "",
        fill, opaque, kept, calls, shown_.vertices, static_cast<double>(Texture::gpu_bytes()) / (1 << 20),
        static_cast<double>(Texture::cpu_bytes()) / (1 << 20));
    TextStyle st;
    st.size = 16;
    st.color = Rgba::white();
    stats_text_.set_text(buf, st);
    const Vec2 s = stats_text_.size();
    // Never kept: its numbers hold still for a frame now and then, and each time they did the set
    // of kept batches would change and the kept picture would never settle while it is shown.
    canvas_.set_floating(true);
    canvas_.push_absolute_transform(Xform::identity());
    canvas_.fill_rect({8, 8, s.x + 16, s.y + 12}, Rgba(0, 0, 0, 0.7f));
    stats_text_.draw_at(canvas_, {16, 14});
    canvas_.pop_transform();
    canvas_.set_floating(false);
}
