#pragma once
// The window and renderer the game draws into, or an off-screen surface for headless runs.

#include "draw/draw_types.hpp"

#include <SDL.h>

#include <memory>
#include <string>

/// DESIGN_SIZE in whole pixels, as the renderer takes it.
inline constexpr int DESIGN_W = static_cast<int>(DESIGN_SIZE.x);
inline constexpr int DESIGN_H = static_cast<int>(DESIGN_SIZE.y);

class Platform {
public:
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Opens a resizable window with an accelerated renderer, or the software one when no
    /// accelerated renderer can be had. Returns null (with SDL's message on stderr) on failure.
    static std::unique_ptr<Platform> open_window(const std::string& title, int width, int height);
    /// The same at a place on the desktop, with vsync on or off.
    static std::unique_ptr<Platform> open_window(const std::string& title, const SDL_Rect& place, bool vsync);
    /// Asks for the OpenGL buffers a 2D renderer draws with (colour only), for windows made next.
    static void ask_for_2d_buffers();

    /// A software renderer over an in-memory surface of `width` x `height` pixels, the design space
    /// scaled onto it as a window of that size shows it; needs no display.
    static std::unique_ptr<Platform> open_headless(int width = DESIGN_W, int height = DESIGN_H);

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool headless() const { return surface_ != nullptr; }

    /// Start-up checks before the first screen: chooses the data and user folders (`user_dir`
    /// overrides the per-user folder) and makes sure a font exists. False with a message for the
    /// player (naming the package to install) when the game cannot run.
    static bool prepare(const std::string& user_dir, std::string& message);

    /// Reads back the current frame and writes it as PNG (atomically, every byte checked); false on
    /// any failure, with the reason in SDL_GetError().
    bool save_png(const std::string& path) const;

private:
    Platform() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
