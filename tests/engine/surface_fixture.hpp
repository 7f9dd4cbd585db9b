#pragma once
// A software renderer over an in-memory surface, with pixel probes: the exact drawing path of
// headless runs, read back without any display.

#include "draw/canvas.hpp"
#include "platform/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

struct Px {
    int r, g, b, a;
};

class SurfaceTest : public ::testing::Test {
protected:
    static constexpr int W = 320;
    static constexpr int H = 240;

    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        Texture::renderer_changed();
        canvas_ = std::make_unique<Canvas>(renderer_);
        clear(0, 0, 0);
    }

    void TearDown() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        Texture::renderer_changed();
        if (surface_) SDL_FreeSurface(surface_);
    }

    void clear(int r, int g, int b) {
        canvas_->flush();
        SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                               255);
        SDL_RenderClear(renderer_);
        canvas_->begin_frame();
    }

    /// The colour of one pixel after everything drawn so far.
    Px px(int x, int y) {
        canvas_->flush();
        SDL_RenderFlush(renderer_);
        if (x < 0 || y < 0 || x >= W || y >= H) return {-1, -1, -1, -1};
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
        uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255),
                static_cast<int>(v >> 24)};
    }

    /// Red channel along a row or column, for measuring edges.
    int red(int x, int y) { return px(x, y).r; }

    /// Saves the surface, for looking at a failing case.
    void save(const std::string& path) {
        canvas_->flush();
        SDL_RenderFlush(renderer_);
        IMG_SavePNG(surface_, path.c_str());
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};
