/*
 * Drives a stage without a window, in fixed time steps, with synthetic input. Pointer, key and
 * text helpers feed events straight to the stage, while pad helpers build SDL events and pass them
 * through the pad translation first. Input and stepping work without a platform; drawing and pixel
 * reads then do nothing or return a fallback. Time advances only through step, so sending input or
 * rendering runs no frame.
 */
#include "loop/harness.hpp"

#include <algorithm>

// A step of zero or less becomes 1/60 s, which also keeps run_for from dividing by zero.
Harness::Harness(double step, int frame_w, int frame_h) : step_(step > 0 ? step : 1.0 / 60.0) {
    platform_ = Platform::open_headless(frame_w, frame_h);
    if (platform_) {
        canvas_ = std::make_unique<Canvas>(platform_->renderer());
        // As the game draws: what stays the same from frame to frame is kept as one picture.
        canvas_->set_retained(true);
    }
    stage_ = std::make_unique<Stage>(DESIGN_SIZE);
}

Harness::~Harness() {
    // The canvas was built on the platform's renderer, so it must go before the platform does.
    stage_.reset();
    canvas_.reset();
    platform_.reset();
}

void Harness::open(std::unique_ptr<Node> screen) {
    stage_->set_screen(std::move(screen));
    step();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) stage_->frame(step_);
}

// Rounds to the nearest frame, so a quotient of 5.9999 still runs 6 frames.
void Harness::run_for(double seconds) { step(static_cast<int>(std::llround(seconds / step_))); }

Node* Harness::find(std::string_view name) {
    if (Node* s = stage_->screen())
        if (Node* n = s->find(name)) return n;
    return stage_->overlay()->find(name);
}

namespace {
Node* search_text(Node* n, std::string_view text, bool exact) {
    // A hidden or dying node rules out its whole subtree.
    if (!n->visible() || n->is_queued_for_deletion()) return nullptr;
    std::string_view t = n->visible_text();
    if (!t.empty() && (exact ? t == text : t.find(text) != std::string_view::npos)) return n;
    for (auto& c : n->children())
        if (Node* f = search_text(c.get(), text, exact)) return f;
    return nullptr;
}
}  // namespace

Node* Harness::find_text(std::string_view text) {
    // The exact pass covers both screen and overlay before partial matches count, so "Play" finds
    // that label ahead of an earlier "Play again".
    for (bool exact : {true, false}) {
        if (Node* s = stage_->screen())
            if (Node* n = search_text(s, text, exact)) return n;
        if (Node* n = search_text(stage_->overlay(), text, exact)) return n;
    }
    return nullptr;
}

bool Harness::hover(Node* n) {
    if (!n) return false;
    Vec2 c = n->to_global(n->size() * 0.5f);
    move_pointer(c);
    // A hit on a descendant counts as reaching `n`; a node covering its centre makes this false.
    for (Node* top = stage_->node_at(c); top; top = top->parent())
        if (top == n) return true;
    return false;
}

bool Harness::press(Node* n) {
    if (!n) return false;
    NodeRef ref = n->weak();
    // The click is sent even when something covers the node; the result tells the caller.
    bool reached = hover(n);
    Vec2 c = stage_->pointer();
    stage_->input(InputEvent::down(c));
    stage_->input(InputEvent::up(c));
    return reached;
}

bool Harness::press(std::string_view name_or_text) {
    Node* n = find(name_or_text);
    if (!n) n = find_text(name_or_text);
    return press(n);
}

void Harness::move_pointer(Vec2 p) { stage_->input(InputEvent::move(p)); }

void Harness::click_at(Vec2 p, int button) {
    move_pointer(p);
    stage_->input(InputEvent::down(p, button));
    stage_->input(InputEvent::up(p, button));
}

void Harness::wheel_at(Vec2 p, float amount) {
    move_pointer(p);
    stage_->input(InputEvent::scroll(p, amount));
}

void Harness::press_key(SDL_Keycode key, uint16_t mods) { stage_->input(InputEvent::key_down(key, mods)); }

void Harness::press_pad(int button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<uint8_t>(button);
    InputEvent ev;
    if (pad_.from_sdl(e, ev)) stage_->input(ev);
}

void Harness::move_stick(int axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<uint8_t>(axis);
    // Clamping keeps the product within 16 bits: 0.5 gives 16383, and -3 gives -32767.
    e.caxis.value = static_cast<int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    InputEvent ev;
    if (pad_.from_sdl(e, ev)) stage_->input(ev);
}

void Harness::type_text(const std::string& text) { stage_->input(InputEvent::text_input(text)); }

void Harness::render() {
    if (!platform_) return;
    SDL_Renderer* r = platform_->renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    canvas_->begin_frame();
    stage_->draw(*canvas_);
    canvas_->end_frame();
    SDL_RenderPresent(r);
}

bool Harness::save_png(const std::string& path) {
    if (!platform_) return false;
    render();
    return platform_->save_png(path);
}

Rgba Harness::pixel(int x, int y) {
    if (!platform_) return Rgba::transparent();
    SDL_Rect rc{x, y, 1, 1};
    uint32_t v = 0;
    if (SDL_RenderReadPixels(platform_->renderer(), &rc, SDL_PIXELFORMAT_ARGB8888, &v, 4) != 0)
        return Rgba::transparent();
    // The packed value has alpha in its top byte: 0xFF102030 reads as red 16, green 32, blue 48,
    // opaque.
    return Rgba::bytes(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                       static_cast<uint8_t>(v >> 24));
}
