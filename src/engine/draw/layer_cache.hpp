#pragma once
// What a cached layer keeps from frame to frame: the picture its subtree was drawn into and what
// that picture shows. The canvas fills it in (Canvas::begin_layer / end_layer); an element that is
// drawn as a cached layer owns one.

#include "draw/draw_types.hpp"
#include "platform/texture.hpp"

#include <cstdint>
#include <memory>
#include <vector>

struct LayerCache {
    /// The picture (a render target, premultiplied colour), larger than `area` needs by a little
    /// so that small changes of the drawing's extent do not make a new one.
    std::shared_ptr<Texture> picture;
    /// What the picture covers, in the layer's own units (its top-left pixel's corner first).
    Rect area{};
    /// The picture's pixels that `area` covers (from its top-left corner).
    Vec2 pixels{};
    /// Design pixels per layer unit: the layer's drawn scale when the picture was drawn.
    float scale = 0.0f;
    /// Of the draw list the picture shows, and of the last frame's (0: none yet).
    uint64_t hash = 0, last_hash = 0;
    /// Frames in a row whose draw list differed from the frame before.
    int changing = 0;
    /// Times the picture was drawn (for tests and the stats overlay).
    int redraws = 0;
    /// The textures the picture shows live as long as it does, so that a new texture at a freed
    /// one's address cannot pass for it.
    std::vector<std::shared_ptr<Texture>> shows;
};
