#pragma once
// The stage: one screen root at a time plus an overlay layer above every screen, the clocks and
// the global time scale, pointer and keyboard dispatch, hover, focus, tooltips and drawing in
// drawing order. One frame = process (timers, tweens, tasks), deferred frees, a pending screen
// change, layout, then drawing; tree changes are applied at those fixed points.

#include "draw/text.hpp"
#include "tree/node.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;

class Stage {
public:
    /// A stage for a design space of `design` pixels. Stages share nothing: each has its own
    /// trees, clocks, frame count, focus and queue of nodes to free.
    explicit Stage(Vec2 design = DESIGN_SIZE);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Vec2 design_size() const { return design_; }

    // ---- screens -----------------------------------------------------------------------------
    /// Replaces the screen at the end of the current frame (at once when there is none yet).
    /// The old screen, with its tweens and tasks, is destroyed then.
    void set_screen(std::unique_ptr<Node> root);
    Node* screen() const { return screen_.get(); }
    /// True while a replacement waits for the end of the frame.
    bool screen_change_pending() const { return pending_ != nullptr; }
    /// The layer above every screen (effects, flashes); it survives screen changes. Its children
    /// draw after the screen, and take the pointer first.
    Node* overlay() const { return overlay_.get(); }

    // ---- time --------------------------------------------------------------------------------
    /// Game time runs at this fraction of real time (1 normally; a hit stop lowers it).
    double time_scale() const { return time_scale_; }
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    double game_time() const { return game_time_; }
    /// While paused game time stands still (tweens, game timers, tasks, effects); real time and
    /// the pointer go on, so a pause menu works.
    void set_paused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }
    double real_time() const { return real_time_; }
    /// Frames begun so far; a node's waits for "the next frame" count these.
    uint64_t frames() const { return frames_; }
    /// Counts up whenever nodes of this stage's trees are removed or reordered; dispatch code that
    /// walks saved pointers stops when it moves.
    uint64_t tree_version() const { return tree_version_; }

    // ---- the frame ---------------------------------------------------------------------------
    /// Advances everything by `real_dt` seconds of real time (game time: × time scale), applies
    /// queued frees and a pending screen change, and lays out what changed.
    void frame(double real_dt);
    /// Draws the screen, the overlay and the tooltip.
    void draw(Canvas& canvas);
    /// Draws one element by itself, without its children, in the canvas's current transform (to
    /// look at a single widget away from any tree).
    static void draw_one(Node& node, Canvas& canvas);
    /// Measures and lays out every element again (after the text scale changed).
    void refresh_text();
    /// Elements laid out by the last frame (0 when nothing changed).
    int last_layout_count() const { return last_layout_; }
    /// Elements drawn by the last draw.
    int last_draw_count() const { return last_drawn_; }
    /// The most any element moved in the last frame (see `Motion`).
    Motion motion() const { return motion_; }
    /// Whether the picture may differ from the last draw: input, layout, elements added, removed,
    /// moved, scaled, recoloured or shown, a screen change, a tooltip. Cleared by `draw`.
    bool needs_draw() const { return changed_; }
    /// Whether pixels cost the processor (a software renderer, no graphics card): screens then
    /// spare motion that only adorns and redraws the whole screen every frame it runs.
    bool pixels_costly() const { return pixels_costly_; }
    void set_pixels_costly(bool on) { pixels_costly_ = on; }

    // ---- input -------------------------------------------------------------------------------
    /// Dispatches one event: pointer events to the topmost elements under the pointer by drawing
    /// order (STOP ends the search, PASS lets those beneath have it unless accepted, IGNORE is
    /// skipped); keys and text to the focused element, then keys to the screen root.
    void input(const InputEvent& ev);
    /// The pointer left the window: nothing is hovered any more.
    void pointer_left();
    Vec2 pointer() const { return pointer_; }

    /// The topmost element under p that stops the pointer, else the topmost one that lets it
    /// pass, else null.
    Node* node_at(Vec2 p);
    /// The cursor shape for the element under the pointer.
    Cursor cursor() const { return cursor_; }

    void set_focus(Node* n);
    Node* focus() const { return focus_.get(); }
    /// Whether the focus ring shows: after the focus moved by keys or the pad, until the next
    /// pointer press.
    bool focus_visible() const { return focus_visible_ && focus_.get() != nullptr; }
    /// Moves the focus as the keys and the pad do and shows the ring.
    void focus_by_keys(Node* n);
    /// The topmost visible focus scope (null: the screen root).
    Node* focus_scope();
    /// The focusable, visible elements of the active scope, in drawing order.
    void focus_candidates(std::vector<Node*>& out);
    /// Moves the focus to the nearest candidate in a direction (dx, dy each -1, 0 or 1); the first
    /// candidate when nothing is focused. False when there is nowhere to go.
    bool move_focus(int dx, int dy);
    /// Moves the focus to the next (or previous) candidate in tree order, wrapping.
    bool focus_next(bool backwards);

    // ---- tooltips ----------------------------------------------------------------------------
    bool tooltip_visible() const { return tip_shown_; }
    const std::string& tooltip_text() const { return tip_text_; }
    /// Where the tooltip box is drawn (kept on screen).
    Rect tooltip_rect() const { return tip_rect_; }

    /// Sees every key press first (keys that work everywhere: mute, fullscreen); true keeps it
    /// from the elements.
    std::function<bool(const InputEvent&)> key_filter;
    /// A key press no element took (after the screen root had its chance).
    Signal<const InputEvent&> unhandled_key;

    /// Set by whoever wants the program to end (a "QUIT" button); the main loop stops.
    void request_quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

private:
    friend class Node;
    void _tree_changed() { ++tree_version_; }
    /// Takes a root into this stage: its nodes reach the stage from then on, and while it is
    /// destroyed.
    void _adopt(Node* root) {
        if (root) root->stage_ = this;
    }
    void _free_queued();

    struct Item {
        Node* node;
        Xform xf;
        Rgba mod;
        Rect clip;
        int z;
        uint32_t order;
        bool clipped;
        int layer = -1;           // the cached layer it is drawn in, if any
        bool layer_here = false;  // the layer's last element in drawing order: the layer draws here
    };
    /// A cached layer of this frame: where its picture goes, and its elements in its own space.
    struct Layer {
        Node* node = nullptr;
        Xform xf;
        Rgba mod;
        Rect clip;
        bool clipped = false;
        std::vector<Item> items;
    };
    /// Where an element lies inside the cached layer being collected.
    struct InLayer {
        int layer;
        Xform xf;
        Rgba mod;
        int z;
        Rect clip;
        bool clipped;
    };
    void _collect();
    void _collect_from(std::vector<Item>& out, Node* n, const Xform& parent, const Rgba& mod, int z, const Rect& clip,
                       bool clipped, uint32_t& order, const InLayer* in = nullptr);
    void _draw_layer(Canvas& canvas, const Layer& layer);
    /// Marks where each layer draws among `items`: in the place of its topmost element, which is
    /// where most of what it holds drew before (a figure's parts are lifted above its own place).
    void _place_layers(std::vector<Item>& items);
    void _pick(Vec2 p, std::vector<NodeRef>& out);
    bool _hit(const Item& it, Vec2 p) const;
    void _update_hover();
    void _pointer_event(const InputEvent& ev);
    void _key_event(const InputEvent& ev);
    void _update_tooltip(double real_dt);
    bool _navigate(const InputEvent& ev);
    /// Where the focus starts among candidates: the default one, else the first (last backwards).
    Node* _first_focus(const std::vector<Node*>& c, bool backwards);
    void _draw_items(Canvas& canvas, const std::vector<Item>& items);
    /// One element with its clip, transform (the screen's when `absolute`, else the enclosing
    /// one's) and tint around its own drawing.
    void _draw_item(Canvas& canvas, const Item& it, bool absolute);

    Vec2 design_;
    std::unique_ptr<Node> screen_, pending_, overlay_;
    double time_scale_ = 1.0, game_time_ = 0, real_time_ = 0;
    bool paused_ = false;
    uint64_t frames_ = 0;
    uint64_t tree_version_ = 0;
    int last_layout_ = 0, last_drawn_ = 0;
    Motion motion_ = Motion::ACTIVE;
    bool changed_ = true;
    uint64_t signature_ = 0;
    uint64_t items_version_seen_ = ~0ull;  // of what the items place where, to notice changes
    static Motion _motion_of(const Node* n);
    bool quit_ = false;
    bool pixels_costly_ = false;

    std::vector<Item> items_, overlay_items_;
    std::vector<Layer> layers_;  // the first layer_count_ are this frame's; the rest keep their room
    size_t layer_count_ = 0;
    std::vector<size_t> layer_last_;
    uint64_t items_version_ = ~0ull;
    bool items_valid_ = false;

    Vec2 pointer_{-1e6f, -1e6f};
    bool pointer_inside_ = false;
    std::vector<NodeRef> hits_, hovered_, scratch_;
    NodeRef captured_;
    NodeRef focus_;
    bool focus_visible_ = false;
    Cursor cursor_ = Cursor::ARROW;

    NodeRef tip_node_;
    double tip_wait_ = 0;
    bool tip_shown_ = false;
    std::string tip_text_;
    Rect tip_rect_{};
    TextLayout tip_layout_;
};
