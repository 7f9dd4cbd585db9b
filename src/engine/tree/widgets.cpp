/*
 * Sizes and draws the simple widgets. Label setters that can change the text's measure mark a
 * cached layout stale and ask the node for a new minimum size; the layout is rebuilt lazily, the
 * next time measuring or drawing calls layout(). Images derive a destination rectangle from the
 * texture's pixel size and the stretch mode, and bars turn their value into a filled width while
 * drawing. Drawing happens in the node's own coordinates, with the element spanning from the
 * origin to size().
 */
#include "tree/widgets.hpp"

#include "draw/canvas.hpp"
#include "tree/theme.hpp"

#include <algorithm>
#include <cmath>

TextStyle theme_text_style(Rgba color) {
    TextStyle st;
    st.font = theme().font;
    st.size = theme().font_size;
    st.color = color;
    return st;
}

// ---- label -------------------------------------------------------------------------------------

Label::Label(std::string text, int size) : text_(std::move(text)), size_(size) {
    set_mouse_filter(MouseFilter::IGNORE);
}

// Storing a colour here pins it; the constructor without one leaves color_ empty, so color()
// follows the theme.
Label::Label(std::string text, int size, Rgba color) : Label(std::move(text), size) { color_ = color; }

// For changes that can alter the measured size. The flag goes first: if update_min_size() measures
// at once, layout() must already know that its lines are stale.
void Label::_changed() {
    dirty_ = true;
    update_min_size();
}

void Label::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    _changed();
}

// Zero and negative sizes both fall back to the theme.
int Label::font_size() const { return size_ > 0 ? size_ : theme().font_size; }

void Label::set_font_size(int s) {
    if (s == size_) return;
    size_ = s;
    _changed();
}

Rgba Label::color() const { return color_ ? *color_ : theme().label_color; }

// The colour is part of the laid-out style, so the layout is rebuilt, but the text keeps its
// measure and no new minimum size is requested.
void Label::set_color(Rgba c) {
    if (color_ && *color_ == c) return;
    color_ = c;
    dirty_ = true;
}

void Label::set_font(FontRef f) {
    font_ = std::move(f);
    _changed();
}

void Label::set_outline(float width, Rgba color) {
    outline_ = width;
    outline_color_ = color;
    _changed();
}

// Alignment is passed on only at draw time, so the cached layout stays valid.
void Label::set_align(HAlign h, VAlign v) {
    h_ = h;
    v_ = v;
}

void Label::set_wrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    _changed();
}

void Label::set_clip_text(bool on) {
    if (on == clip_) return;
    clip_ = on;
    _changed();
}

void Label::set_line_spacing(float px) {
    line_spacing_ = px;
    _changed();
}

const TextLayout& Label::layout() const {
    float w = size().x;
    // The width matters only to wrapped or clipped text; other labels keep their layout through a
    // resize.
    if (dirty_ || ((wrap_ || clip_) && w != laid_width_)) {
        TextStyle st = theme_text_style(color());
        if (font_) st.font = font_;
        st.size = font_size();
        st.outline = outline_;
        st.outline_color = outline_color_;
        TextParams p;
        p.line_spacing = line_spacing_;
        // At least 1 pixel is passed on, even while the element has no width.
        if (wrap_) p.wrap_width = std::max(1.0f, w);
        if (clip_) {
            p.clip_width = std::max(1.0f, w);
            p.ellipsis = true;
        }
        layout_.set_text(text_, st, p);
        laid_width_ = w;
        dirty_ = false;
    }
    return layout_;
}

Vec2 Label::on_content_min_size() const {
    if (text_.empty()) return {};
    if (!wrap_ && !clip_) return layout().size();
    // Wrapped or clipped text asks for no width, only the height its lines take at the width
    // it was given.
    float h = layout().size().y;
    return {0, h};
}

void Label::on_resized() {
    // Without wrapping, a new width cannot add lines, so the height needs no check.
    if (wrap_) {
        // A new width gives new lines and so perhaps a new height.
        float old = layout_.size().y;
        // The old height was read from layout_ directly, before layout() rebuilds it for the new
        // width. Asking only when the height differs also ends the cycle if the new minimum size
        // resizes the label again.
        if (layout().size().y != old) update_min_size();
    }
}

void Label::on_draw(Canvas& canvas) {
    if (text_.empty()) return;
    layout().draw(canvas, {{}, size()}, h_, v_);
}

// ---- rectangles --------------------------------------------------------------------------------

ColorRect::ColorRect(Rgba color, Vec2 size) : color_(color) {
    set_mouse_filter(MouseFilter::STOP);
    // One positive side is enough; the default size leaves the node's size alone.
    if (size.x > 0 || size.y > 0) set_size(size);
}

void ColorRect::on_draw(Canvas& canvas) {
    if (color_.a > 0) canvas.fill_rect({{}, size()}, color_);
}

BoxRect::BoxRect(const StyleBox& box) : box_(box) { set_mouse_filter(MouseFilter::STOP); }

void BoxRect::on_draw(Canvas& canvas) { canvas.draw_box(box_, {{}, size()}); }

// ---- image -------------------------------------------------------------------------------------

ImageRect::ImageRect(TextureRef tex, Stretch stretch) : tex_(std::move(tex)), stretch_(stretch) {
    set_mouse_filter(MouseFilter::PASS);
}

void ImageRect::set_texture(TextureRef t) {
    tex_ = std::move(t);
    if (size_from_tex_) update_min_size();
}

void ImageRect::set_size_from_texture(bool on) {
    size_from_tex_ = on;
    update_min_size();
}

Vec2 ImageRect::on_content_min_size() const {
    if (!size_from_tex_ || !tex_) return {};
    return {static_cast<float>(tex_->width()), static_cast<float>(tex_->height())};
}

Rect ImageRect::image_rect() const {
    Vec2 s = size();
    if (!tex_) return {{}, s};
    float tw = static_cast<float>(tex_->width()), th = static_cast<float>(tex_->height());
    switch (stretch_) {
        case Stretch::SCALE: return {{}, s};
        // Floored to whole pixels so the image stays on the pixel grid: a 33 pixel texture in a
        // 100 pixel element starts at 33, not 33.5.
        case Stretch::KEEP: return {std::floor((s.x - tw) * 0.5f), std::floor((s.y - th) * 0.5f), tw, th};
        case Stretch::KEEP_CENTERED:
        case Stretch::COVER: {
            // A 50x50 texture in a 200x100 element gives kx 4 and ky 2. COVER takes 4, a 200x200
            // image starting at y -50; KEEP_CENTERED takes 2, a 100x100 image starting at x 50.
            float kx = s.x / tw, ky = s.y / th;
            float k = stretch_ == Stretch::COVER ? std::max(kx, ky) : std::min(kx, ky);
            float w = tw * k, h = th * k;
            return {(s.x - w) * 0.5f, (s.y - h) * 0.5f, w, h};
        }
    }
    return {{}, s};
}

void ImageRect::on_draw(Canvas& canvas) {
    if (!tex_) return;
    // The filter is set on the texture itself, so it also affects other elements that draw the
    // same texture without a filter of their own.
    if (filter_ && tex_->filter() != *filter_) tex_->set_filter(*filter_);
    const Blend was = canvas.blend();
    // A blend mode other than NORMAL, set before this draw, is respected even for opaque images.
    if (opaque_ && was == Blend::NORMAL) canvas.set_blend(Blend::NONE);
    _draw_image(canvas);
    // Restored for whatever is drawn next. The early return in _draw_image() cannot skip this,
    // because it leaves only that function.
    canvas.set_blend(was);
}

void ImageRect::_draw_image(Canvas& canvas) {
    Rect dst = image_rect();
    if (stretch_ == Stretch::COVER) {
        // Crop in texture space so nothing is drawn outside the element.
        Rect inside = dst.intersection({{}, size()});
        if (inside.empty() || dst.empty()) return;
        // Texture pixels per drawn pixel. For the 50x50 texture covering 200x100, both are 0.25
        // and the source becomes y 12.5, height 25, at full width. The empty check above keeps the
        // divisors from being zero.
        float sx = static_cast<float>(tex_->width()) / dst.w, sy = static_cast<float>(tex_->height()) / dst.h;
        Rect src{(inside.x - dst.x) * sx, (inside.y - dst.y) * sy, inside.w * sx, inside.h * sy};
        canvas.draw_texture(*tex_, inside, tint_, &src, flip_h_);
        return;
    }
    canvas.draw_texture(*tex_, dst, tint_, nullptr, flip_h_);
}

// ---- progress bar ------------------------------------------------------------------------------

ProgressBar::ProgressBar() {
    set_mouse_filter(MouseFilter::PASS);  // a bar may carry a tooltip
    bg_ = StyleBox::flat(Rgba(0, 0, 0, 0.6f), Rgba::transparent(), 0, 2, 0);
    fill_ = StyleBox::flat(Rgba(0.3f, 0.8f, 0.4f), Rgba::transparent(), 0, 2, 0);
}

// Stored unclamped, so value, minimum and maximum can be set in any order; ratio() does the
// limiting.
void ProgressBar::set_value(double v) { value_ = v; }
void ProgressBar::set_max(double m) { max_ = m; }
void ProgressBar::set_min(double m) { min_ = m; }

double ProgressBar::ratio() const {
    // An empty or reversed range counts as unfilled and avoids a division by zero. Otherwise, 45
    // between 20 and 120 gives 0.25.
    if (max_ <= min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::on_draw(Canvas& canvas) {
    Rect r{{}, size()};
    canvas.draw_box(bg_, r);
    // Rounded to whole pixels, so a tiny ratio may show nothing: 0.009 of a 50 pixel bar is 0.45,
    // which becomes 0. The custom drawer is not called then either.
    float w = static_cast<float>(std::round(r.w * ratio()));
    if (w <= 0) return;
    Rect f{0, 0, w, r.h};
    if (fill_fn_)
        fill_fn_(canvas, f);
    else
        canvas.draw_box(fill_, f);
}
