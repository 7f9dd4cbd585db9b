#pragma once
// Text layout: measuring, word wrap at a width, clipping with an ellipsis, horizontal and vertical
// alignment, and rich text made of spans with bold, italic and colour. A layout is computed once
// and drawn every frame for the price of its glyph quads.

#include "draw/canvas.hpp"
#include "draw/draw_types.hpp"
#include "draw/font.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

/// Every text is laid out at this multiple of its size (the player's interface text size, 1 by
/// default); layouts made before a change follow it the next time they are set.
void set_text_scale(float scale);
float text_scale();

/// The look of plain text, or the base look of rich text.
struct TextStyle {
    FontRef font;  ///< null: the plain default font
    int size = 16;
    Rgba color = Rgba::white();
    /// Outline width in pixels: a stroke this wide centred on the glyphs' contours, so half of it
    /// shows around each glyph; 0 draws none.
    float outline = 0.0f;
    Rgba outline_color = Rgba::black();

    bool operator==(const TextStyle&) const = default;
};

/// A run of rich text. Bold and italic take the fonts of `RichFonts`; `has_color` overrides the
/// base colour.
struct TextSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool has_color = false;
    Rgba color = Rgba::white();

    bool operator==(const TextSpan&) const = default;
};

/// Fonts for the styles of rich text; a null entry falls back to the base style's font (italic
/// then gets a synthetic slant).
struct RichFonts {
    FontRef bold;
    FontRef italic;
    FontRef bold_italic;

    bool operator==(const RichFonts&) const = default;
};

/// How lines are formed.
struct TextParams {
    /// Above 0: lines break at spaces so that none is wider (a single longer word is broken
    /// between characters). 0: lines end only at '\n'.
    float wrap_width = 0.0f;
    /// Above 0 with `ellipsis`: a line wider than this is cut and ends in "…".
    float clip_width = 0.0f;
    bool ellipsis = false;
    /// Extra pixels between lines (may be negative).
    float line_spacing = 0.0f;

    bool operator==(const TextParams&) const = default;
};

class TextLayout {
public:
    /// Lays out plain text. Setting the same text, style and parameters again costs a comparison.
    void set_text(std::string_view text, const TextStyle& style, const TextParams& params = {});
    /// Lays out rich text: the spans in order, on the base style.
    void set_spans(std::span<const TextSpan> spans, const TextStyle& base, const RichFonts& fonts,
                   const TextParams& params = {});

    /// Width of the widest line and height of all lines.
    Vec2 size() const { return size_; }
    int line_count() const { return static_cast<int>(lines_.size()); }
    float line_width(int line) const;
    /// True when an ellipsis cut some text.
    bool truncated() const { return truncated_; }
    bool empty() const { return glyphs_.empty(); }

    /// Draws the lines inside `box`: each line aligned by `h` within the box width, the block by
    /// `v` within its height. `modulate` multiplies every colour.
    void draw(Canvas& canvas, const Rect& box, HAlign h = HAlign::LEFT, VAlign v = VAlign::TOP,
              const Rgba& modulate = Rgba::white()) const;
    /// Draws with the first line's top-left at `pos`.
    void draw_at(Canvas& canvas, Vec2 pos, const Rgba& modulate = Rgba::white()) const {
        draw(canvas, Rect{pos, size_}, HAlign::LEFT, VAlign::TOP, modulate);
    }

    /// One-off measuring without keeping a layout.
    static Vec2 measure(std::string_view text, const TextStyle& style, const TextParams& params = {});

private:
    struct Run {
        const Font* font;
        int size;
        Rgba color;
        float outline;
        Rgba outline_color;
    };
    struct PlacedGlyph {
        const Glyph* fill;
        const Glyph* outline;  // null without outline
        Vec2 pen;              // on the baseline, relative to the line's left end
        uint32_t run;
        uint32_t line;
    };
    struct Line {
        float width = 0;
        float top = 0;
        float baseline = 0;
        uint32_t first = 0, count = 0;
    };
    void on_layout();

    // Inputs, compared to skip work.
    std::vector<TextSpan> spans_;
    TextStyle base_;
    RichFonts fonts_;
    TextParams params_;
    bool valid_ = false;
    uint32_t scale_gen_ = 0;  ///< the text scale the result was made at

    // Result.
    std::vector<Run> runs_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Line> lines_;
    Vec2 size_{};
    bool truncated_ = false;
};
