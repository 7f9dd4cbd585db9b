#pragma once
// Simple widgets: text label, colour rectangle, style-box rectangle, image rectangle and
// progress bar. Settings left unset follow the global theme.

#include "draw/style_box.hpp"
#include "draw/text.hpp"
#include "platform/texture.hpp"
#include "tree/node.hpp"

#include <optional>
#include <string>

/// The base text style of the theme (font and size) with `color`.
TextStyle theme_text_style(Rgba color);

/// One or more lines of plain text. Its minimum size is the text's size; with word wrap the
/// lines break at the element's width and only the height is asked for.
class Label : public Node {
public:
    explicit Label(std::string text = "", int size = 0);
    Label(std::string text, int size, Rgba color);

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    /// Font size in pixels; 0 uses the theme's.
    int font_size() const;
    void set_font_size(int s);
    Rgba color() const;
    void set_color(Rgba c);
    void set_font(FontRef f);
    /// An outline of `width` pixels around every glyph (0: none).
    void set_outline(float width, Rgba color = Rgba::black());
    void set_align(HAlign h, VAlign v = VAlign::TOP);
    HAlign h_align() const { return h_; }
    /// Breaks lines at the element's width.
    void set_wrap(bool on);
    /// Cuts a line too wide for the element with an ellipsis; the label then asks for no width.
    void set_clip_text(bool on);
    void set_line_spacing(float px);

    /// The laid-out text (for measuring).
    const TextLayout& layout() const;
    std::string_view visible_text() const override { return text_; }

protected:
    void on_draw(Canvas& canvas) override;
    Vec2 on_content_min_size() const override;
    void on_resized() override;

private:
    void _changed();
    std::string text_;
    int size_ = 0;
    std::optional<Rgba> color_;
    FontRef font_;
    float outline_ = 0;
    Rgba outline_color_ = Rgba::black();
    HAlign h_ = HAlign::LEFT;
    VAlign v_ = VAlign::TOP;
    bool wrap_ = false, clip_ = false;
    float line_spacing_ = 0;
    mutable TextLayout layout_;
    mutable float laid_width_ = -1;
    mutable bool dirty_ = true;
};

/// A plain filled rectangle.
class ColorRect : public Node {
public:
    explicit ColorRect(Rgba color = Rgba::white(), Vec2 size = {});
    Rgba color() const { return color_; }
    void set_color(Rgba c) { color_ = c; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    Rgba color_;
};

/// A style box drawn over the element's rectangle; children keep their own places.
class BoxRect : public Node {
public:
    explicit BoxRect(const StyleBox& box = {});
    const StyleBox& box() const { return box_; }
    void set_box(const StyleBox& b) { box_ = b; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    StyleBox box_;
};

/// How an image fills its element.
enum class Stretch {
    SCALE,          ///< stretched over the whole rectangle
    KEEP_CENTERED,  ///< as large as fits with its aspect kept, centred
    COVER,          ///< covers the rectangle with its aspect kept, the overflow cropped
    KEEP            ///< at its own pixel size, centred
};

/// An image. Without a texture it draws nothing.
class ImageRect : public Node {
public:
    explicit ImageRect(TextureRef tex = nullptr, Stretch stretch = Stretch::KEEP_CENTERED);
    const TextureRef& texture() const { return tex_; }
    void set_texture(TextureRef t);
    Stretch stretch() const { return stretch_; }
    void set_stretch(Stretch s) { stretch_ = s; }
    /// Nearest (crisp pixels) or linear (smooth) sampling; applied to the texture when drawn.
    void set_filter(Filter f) { filter_ = f; }
    Rgba tint() const { return tint_; }
    void set_tint(Rgba c) { tint_ = c; }
    void set_flip_h(bool on) { flip_h_ = on; }
    /// The texture has no transparent pixel: it replaces what lies beneath with blending off,
    /// the cheapest draw there is (fully transparent moments still blend).
    void set_opaque(bool on) { opaque_ = on; }
    bool opaque() const { return opaque_; }
    /// When on, the image's pixel size is its minimum size (off by default).
    void set_size_from_texture(bool on);
    /// The rectangle the image covers inside the element (may overflow with COVER).
    Rect image_rect() const;

protected:
    void on_draw(Canvas& canvas) override;
    Vec2 on_content_min_size() const override;

private:
    void _draw_image(Canvas& canvas);

    TextureRef tex_;
    Stretch stretch_;
    std::optional<Filter> filter_;
    Rgba tint_ = Rgba::white();
    bool flip_h_ = false;
    bool size_from_tex_ = false;
    bool opaque_ = false;
};

/// A horizontal bar filled to value / max over a background box. The fill box is drawn over the
/// filled part only; `set_fill_drawer` replaces it with custom drawing.
class ProgressBar : public Node {
public:
    ProgressBar();
    double value() const { return value_; }
    void set_value(double v);
    double max_value() const { return max_; }
    void set_max(double m);
    double min_value() const { return min_; }
    void set_min(double m);
    /// Filled fraction 0..1.
    double ratio() const;
    void set_bg_box(const StyleBox& b) { bg_ = b; }
    void set_fill_box(const StyleBox& b) { fill_ = b; }
    const StyleBox& fill_box() const { return fill_; }
    /// Custom fill: called with the canvas and the filled rectangle instead of the fill box.
    void set_fill_drawer(std::function<void(Canvas&, const Rect&)> fn) { fill_fn_ = std::move(fn); }

protected:
    void on_draw(Canvas& canvas) override;

private:
    double value_ = 0, min_ = 0, max_ = 100;
    StyleBox bg_, fill_;
    std::function<void(Canvas&, const Rect&)> fill_fn_;
};
