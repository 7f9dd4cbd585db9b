#pragma once
// Turns every drawing request (rectangles, style boxes, polygons, lines, circles, images, meshes,
// glyphs) into textured triangles for SDL_RenderGeometry, batched until the texture, the blend
// mode or the clip changes. Carries a transform stack, a clip stack and a colour multiplier stack.
// Untextured shapes use a shared 1 x 1 white texture so that additive blending works on every
// backend. Nothing allocates once the batch buffers have grown to a frame's size.

#include "draw/draw_types.hpp"
#include "draw/layer_cache.hpp"
#include "draw/style_box.hpp"
#include "platform/texture.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/// NONE replaces what lies beneath (opaque layers): no blending work, and drawn as normal
/// blending whenever the colour is not fully opaque. PREMULTIPLIED and PREMULTIPLIED_ADD draw a
/// picture whose colour is already multiplied by its alpha (a cached layer's), over what lies
/// beneath or added to it; only renderers with custom blend modes have them.
enum class Blend { NORMAL, ADD, NONE, PREMULTIPLIED, PREMULTIPLIED_ADD };

class Canvas {
public:
    /// Draws through `renderer`, which must outlive the canvas (or be replaced by `set_renderer`).
    explicit Canvas(SDL_Renderer* renderer);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    /// Flushes and then draws through another renderer (null: draws nothing).
    void set_renderer(SDL_Renderer* renderer);

    /// Starts a frame: empties the stacks (identity transform, no clip, white multiplier, normal
    /// blending). Does not clear the screen.
    void begin_frame();
    /// Submits everything batched so far (gathers it, in a kept frame). Call before presenting or
    /// reading pixels back.
    void flush();
    /// Ends a frame: flushes, and in a kept frame draws what was gathered. The frame must have
    /// been cleared with the renderer's draw colour before `begin_frame`.
    void end_frame();

    /// Kept frames: every batch of a frame is gathered until `end_frame`. Batches that drew the
    /// same in the frame before, and that nothing changing lies under, are drawn once into a
    /// picture of the screen and that picture stands in for them (one opaque copy) for as long
    /// as they stay the same; the rest is drawn over it as usual. The picture looks as the
    /// batches would: it is drawn at the output's own resolution.
    void set_retained(bool on);
    bool retained() const { return retained_; }
    /// Draws that follow (until turned off) are never kept: slow ambient motion, small and faint
    /// (embers), or a readout over everything that changes most frames (the stats overlay). In a
    /// kept frame they never stop what lies over them from being kept, and are drawn over the
    /// picture instead, each vertex faded by what the plain shapes kept above it let through.
    void set_floating(bool on) { floating_ = on; }
    /// Partial frames, for a window whose last frame stays in its buffer and that shows a frame in
    /// pieces: a kept frame over the same picture as the frame before draws again only where the
    /// two differ and tells where (`changed`). Nothing else may draw into the target between
    /// frames, and the frame is not cleared before `begin_frame`: the canvas clears what it draws
    /// whole. Needs kept frames.
    void set_partial(bool on);
    bool partial() const { return partial_ && retained_; }
    /// The next frame is drawn whole (the window lost what it showed: uncovered, resized).
    void redraw_all() { redraw_all_ = true; }
    /// After a partial frame's `end_frame`: false, and the rectangles that changed in the target's
    /// pixels (from the top left of the drawn screen); true when the whole screen was drawn.
    bool changed_all() const { return changed_all_; }
    const std::vector<SDL_Rect>& changed() const { return changed_; }
    /// Of the last frame's fill: what the kept picture stood in for, in screens (0 when none).
    double kept_screens() const { return kept_ / screen_area_; }
    /// Times the kept picture was drawn since the canvas was made (for tests and benchmarks).
    int pictures_made() const { return pictures_made_; }

    // ---- cached layers --------------------------------------------------------------------------
    /// Whether this renderer can draw cached layers: pictures to draw into and the premultiplied
    /// blend modes (the software renderer has no custom blend modes). Asked of each renderer once;
    /// `set_layers_enabled(false)` turns them off here whatever the renderer can do.
    bool layers_supported();
    void set_layers_enabled(bool on) { layers_enabled_ = on; }
    /// Starts a cached layer: what is drawn until `end_layer` is in the layer's own units (the
    /// transform `to_screen` takes them to the screen), from a white multiplier and no clip, and is
    /// gathered instead of drawn. Only when `layers_supported()`; layers do not nest.
    void begin_layer(LayerCache& cache, const Xform& to_screen);
    /// Ends the layer: when what was drawn differs from what the picture shows, draws it into the
    /// picture again (at the layer's scale on the output), then draws the picture as one quad
    /// through `to_screen` in the current multiplier and clip. A drawing that changes every frame
    /// (or will not fit a picture) is drawn straight onto the screen instead.
    void end_layer();
    bool in_layer() const { return layer_ != nullptr; }

    // ---- state ---------------------------------------------------------------------------------
    /// Multiplies `t` onto the current transform (t applies first, to local coordinates).
    void push_transform(const Xform& t);
    /// Replaces the current transform outright until the matching pop.
    void push_absolute_transform(const Xform& t);
    void pop_transform();
    const Xform& transform() const { return xforms_.back(); }

    /// Limits drawing to `r` (in current local coordinates; a rotated rectangle clips to its
    /// bounding box) intersected with the current clip.
    void push_clip(const Rect& r);
    void pop_clip();
    /// The current clip in screen (design-space) pixels, or false when there is none.
    bool clip_rect(Rect& out) const;

    /// Multiplies `c` onto the current colour multiplier.
    void push_modulate(const Rgba& c);
    void pop_modulate();
    const Rgba& modulate() const { return modulates_.back(); }

    /// The blend mode of following draws (not stacked; `begin_frame` resets it to NORMAL).
    void set_blend(Blend b) { blend_ = b; }
    Blend blend() const { return blend_; }

    // ---- shapes (local coordinates, antialiased unless said) ----------------------------------
    /// A filled axis-aligned rectangle (in local space), not antialiased: its edges lie on pixels.
    void fill_rect(const Rect& r, const Rgba& c);
    /// The same with its colour running evenly from `top` along the top edge to `bottom` along the
    /// bottom one.
    void fill_rect_gradient(const Rect& r, const Rgba& top, const Rgba& bottom);
    /// A style box filling `r`: shadow, fill and borders, in that order.
    void draw_box(const StyleBox& s, const Rect& r);
    /// A filled simple polygon (convex or concave, either winding).
    void fill_polygon(std::span<const Vec2> pts, const Rgba& c, bool antialiased = true);
    /// A line through `pts` of `width` pixels with butt ends and mitred joins; `closed` joins the
    /// last point to the first.
    void draw_polyline(std::span<const Vec2> pts, const Rgba& c, float width, bool closed = false,
                       bool antialiased = true);
    void draw_line(Vec2 a, Vec2 b, const Rgba& c, float width, bool antialiased = true);
    void fill_circle(Vec2 center, float radius, const Rgba& c);
    void fill_ellipse(Vec2 center, Vec2 radii, const Rgba& c);
    /// A circle outline of line width `width` centred on `radius`.
    void draw_ring(Vec2 center, float radius, float width, const Rgba& c);
    void draw_ellipse_outline(Vec2 center, Vec2 radii, float width, const Rgba& c);

    // ---- images ----------------------------------------------------------------------------------
    /// The texture (or its sub-rectangle `src`, in texture pixels) stretched over `dst`,
    /// multiplied by `tint`; `flip_h` mirrors it left to right inside `dst`.
    void draw_texture(Texture& tex, const Rect& dst, const Rgba& tint = Rgba::white(), const Rect* src = nullptr,
                      bool flip_h = false);
    /// Triangles of a textured mesh: positions in local space, texture coordinates in texture
    /// pixels, three indices per triangle. `tex` null draws in plain colour. Out-of-range indices
    /// drop their triangle.
    void draw_mesh(Texture* tex, std::span<const Vec2> pos, std::span<const Vec2> uv, std::span<const int> indices,
                   const Rgba& tint = Rgba::white());
    /// Low-level: one quad of `tex` with explicit corners (tl, tr, br, bl) and texture rectangle;
    /// used by text drawing.
    void textured_quad(Texture& tex, const Vec2 corners[4], const Rect& src, const Rgba& c);

    /// The shared white texture standing in for "no texture".
    Texture& white() { return *white_; }

    /// Counters of the last flushed frame, for benchmarks: calls to SDL_RenderGeometry since
    /// `begin_frame`, and vertices submitted.
    int draw_calls() const { return draw_calls_; }
    int vertices_submitted() const { return vertices_submitted_; }
    /// Pixels covered since `begin_frame`, in screens (the renderer's logical size), inside the
    /// clip: what the renderer has to shade. Blended counts normal and additive draws, opaque the
    /// draws with blending off.
    double fill_screens() const { return (fill_blended_ + fill_opaque_) / screen_area_; }
    double blended_screens() const { return fill_blended_ / screen_area_; }
    double opaque_screens() const { return fill_opaque_ / screen_area_; }

    /// One call to SDL_RenderGeometry as the canvas made it.
    struct SubmittedBatch {
        Texture* texture;
        Blend blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    /// Benchmarks only: while set, a copy of every submitted batch is appended to `out`.
    void record_batches(std::vector<SubmittedBatch>* out) { record_ = out; }

private:
    void _use(Texture* tex, Blend blend);
    /// Antialiased edges fade out, so shapes with soft edges never draw with blending off.
    Blend _soft_blend() const { return blend_ == Blend::NONE ? Blend::NORMAL : blend_; }
    uint32_t _vertex(Vec2 local, const SDL_Color& col, float u, float v);
    uint32_t _vertex_screen(Vec2 screen, const SDL_Color& col, float u, float v);
    uint32_t _plain(Vec2 screen, const SDL_Color& col);
    void _tri(uint32_t i0, uint32_t i1, uint32_t i2);
    SDL_Color _color(const Rgba& c, float extra_alpha = 1.0f) const;
    void _apply_clip();
    template <class Fn>
    void _with_overbright(const Rgba& c, Fn&& draw);
    template <class Fn>
    void _with_overbright_pair(const Rgba& a, const Rgba& b, Fn&& draw);
    void _capture();
    /// Draws the captured batches into the layer's picture; false when there is no picture to be had.
    bool _draw_layer_picture(LayerCache& cache, const Rect& pixels);
    /// Draws the captured batches onto the screen through `to_screen`, as if drawn there directly.
    void _draw_layer_direct(const Xform& to_screen, float scale);
    void _fill_convex_screen(std::span<const Vec2> pts, const SDL_Color& col, bool aa);
    void _fill_concave_screen(std::span<const Vec2> pts, const SDL_Color& col, bool aa);
    void _fringe_screen(std::span<const Vec2> pts, const SDL_Color& col, float out, float in);
    void _polyline_screen(std::span<const Vec2> pts, const Rgba& c, float width, bool closed, bool aa);
    void _ring_between(std::span<const Vec2> outer, std::span<const Vec2> inner, const SDL_Color& col);

    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<Texture> white_;

    std::vector<Xform> xforms_;
    std::vector<Rgba> modulates_;
    std::vector<Rect> clips_;  // screen space; empty: no clip
    Blend blend_ = Blend::NORMAL;

    // The open batch.
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    Texture* batch_tex_ = nullptr;
    std::shared_ptr<Texture> batch_keep_;  // a texture released mid-frame lives until its batch is drawn
    Blend batch_blend_ = Blend::NORMAL;
    float inv_tw_ = 1.0f, inv_th_ = 1.0f;
    bool clip_dirty_ = true;

    // Scratch buffers reused by every shape.
    std::vector<Vec2> scratch_a_, scratch_b_, scratch_c_, scratch_d_;
    std::vector<int> scratch_idx_;

    /// Area inside `bounds` covered by the triangles `idx` of `v`.
    static double _area(const SDL_Vertex* v, const int* idx, size_t n, const Rect& bounds);
    void _count_fill(Blend blend);

    // ---- kept frames ----------------------------------------------------------------------------
    struct Gathered {
        Texture* texture;
        std::shared_ptr<Texture> keep;
        Blend blend;
        bool clipped;
        Rect clip;
        size_t v0, vn, i0, in;  // ranges of frame_verts_ / frame_indices_
        uint64_t hash;
        Rect bounds;  // on screen, inside the clip
        double fill;
        bool kept;
        bool floating;
    };
    struct Piece {
        size_t v, i;
        bool floating;
    };
    /// Fades the floating pieces by the kept plain shapes drawn after them.
    void _fade_floating();
    void _gather();
    /// What a pixel of `g` costs to draw, in pixels of the kept picture's copy.
    double _pixel_cost(const Gathered& g) const;
    /// Clears the current target to the frame's clear colour, opaque; the draw colour stays.
    void _clear_opaque();
    /// Fills `changed_` with where this frame differs from the last, at the picture's scale.
    void _find_changes(float sx, float sy);
    void _draw_gathered();
    /// Draws the gathered pieces: the kept ones into the picture, or onto the screen the others
    /// (every piece with `draw_all_`).
    void _submit_pieces(bool into_picture);
    /// Draws run_verts_ / run_indices_ as one batch in the state of `g`.
    void _submit(const Gathered& g, double fill, bool into_picture);
    bool _make_picture(int w, int h);
    void _drop_picture();

    bool retained_ = false;
    SDL_Color clear_{0, 0, 0, 255};
    std::vector<Gathered> frame_, last_;
    std::vector<SDL_Vertex> frame_verts_;
    std::vector<int> frame_indices_;
    std::vector<std::shared_ptr<Texture>> picture_keep_;  // what the picture shows stays itself
    std::vector<uint64_t> kept_list_, last_kept_list_, picture_list_;
    std::vector<uint64_t> prefix_list_, last_prefix_list_;  // the kept batches before the first live one
    std::vector<uint64_t> last_hashes_;                     // sorted
    std::vector<uint8_t> live_cells_;
    std::vector<Piece> pieces_;  // where the open batch's shapes start
    bool floating_ = false;
    std::vector<SDL_Vertex> run_verts_;
    std::vector<int> run_indices_;
    bool draw_all_ = true;
    std::vector<SDL_Vertex> scaled_;
    SDL_Texture* picture_ = nullptr;
    SDL_Renderer* picture_owner_ = nullptr;
    uint64_t picture_epoch_ = 0;
    bool picture_failed_ = false;
    int stable_frames_ = 0;  // frames in a row whose kept batches were the same
    int prefix_stable_ = 0;  // the same of the kept batches before the first live one
    bool partial_ = false;
    bool redraw_all_ = true;
    bool changed_all_ = true;
    bool last_used_picture_ = false;
    std::vector<SDL_Rect> changed_;
    std::vector<uint8_t> change_cells_;
    std::vector<uint64_t> in_picture_;
    int pictures_made_ = 0;
    int picture_w_ = 0, picture_h_ = 0;
    float picture_sx_ = 1.0f, picture_sy_ = 1.0f;  // output pixels per design pixel
    double kept_ = 0;

    // ---- cached layers --------------------------------------------------------------------------
    struct Captured {
        Texture* texture;
        std::shared_ptr<Texture> keep;
        Blend blend;
        bool clipped;
        Rect clip;  // in picture pixels before the picture's offset
        size_t v0, vn, i0, in;
    };
    LayerCache* layer_ = nullptr;
    Xform layer_xf_{};
    float layer_scale_ = 1.0f;    // design pixels per layer unit
    Vec2 layer_frac_{};           // where the layer's origin falls inside an output pixel
    Vec2 layer_out_{1.0f, 1.0f};  // output pixels per design pixel
    std::vector<Rect> layer_saved_clips_;
    Blend layer_saved_blend_ = Blend::NORMAL;
    std::vector<Captured> captured_;
    std::vector<SDL_Vertex> captured_verts_;
    std::vector<int> captured_indices_;
    bool layers_enabled_ = true;
    /// What a renderer can draw, asked once of each (and again once the renderers change).
    struct RendererAnswer {
        SDL_Renderer* asked = nullptr;
        uint64_t epoch = 0;
        bool known = false, yes = false;
        template <class Ask>
        bool of(SDL_Renderer* r, Ask&& ask) {
            if (!known || asked != r || epoch != Texture::renderer_epoch()) {
                asked = r;
                epoch = Texture::renderer_epoch();
                yes = ask();
                known = true;
            }
            return yes;
        }
    };
    RendererAnswer layers_answer_, plain_answer_;
    /// The texture to hand the renderer for a batch of `tex` (its own for `t`): none for plain
    /// colour where the renderer draws untextured triangles correctly, which fills them at a
    /// fraction of a textured pixel's cost there (the software renderer mistreats them).
    SDL_Texture* _geometry_texture(const Texture* tex, SDL_Texture* t);
    bool _plain_untextured();
    /// A small picture of a vertical gradient, for renderers without fast untextured geometry.
    Texture& _gradient(const Rgba& top, const Rgba& bottom);
    struct Made {
        Rgba top, bottom;
        std::shared_ptr<Texture> texture;
    };
    std::vector<Made> gradients_;

    int draw_calls_ = 0;
    int vertices_submitted_ = 0;
    double fill_blended_ = 0, fill_opaque_ = 0;
    double screen_area_ = static_cast<double>(DESIGN_SIZE.x) * DESIGN_SIZE.y;
    Rect screen_{{}, DESIGN_SIZE};
    std::vector<SubmittedBatch>* record_ = nullptr;
};
