#include "tree/rich_text.hpp"

#include "draw/canvas.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"

#include <algorithm>
#include <cmath>

std::vector<TextSpan> parse_rich_markup(std::string_view s) {
    std::vector<TextSpan> out;
    int bold = 0, italic = 0;
    std::vector<Rgba> colors;
    TextSpan cur;
    auto style = [&]() {
        TextSpan sp;
        sp.bold = bold > 0;
        sp.italic = italic > 0;
        sp.has_color = !colors.empty();
        if (sp.has_color) sp.color = colors.back();
        return sp;
    };
    auto flush = [&]() {
        if (!cur.text.empty()) out.push_back(cur);
        cur = style();
    };
    cur = style();
    size_t i = 0;
    while (i < s.size()) {
        char ch = s[i];
        if (ch == '[' && i + 1 < s.size() && s[i + 1] == '[') {
            cur.text += '[';
            i += 2;
            continue;
        }
        if (ch == '[') {
            size_t close = s.find(']', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") { flush(); ++bold; }
                else if (tag == "/b") { flush(); bold = std::max(0, bold - 1); }
                else if (tag == "i") { flush(); ++italic; }
                else if (tag == "/i") { flush(); italic = std::max(0, italic - 1); }
                else if (tag.rfind("color=", 0) == 0) {
                    flush();
                    colors.push_back(Rgba::hex(tag.substr(6), Rgba::white()));
                } else if (tag == "/color") {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    cur = style();
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.text += ch;
        ++i;
    }
    if (!cur.text.empty()) out.push_back(cur);
    return out;
}

RichText::RichText(std::string markup) {
    set_mouse_filter(MouseFilter::STOP);
    set_text(std::move(markup));
}

void RichText::_changed() {
    plain_.clear();
    for (auto& sp : spans_) plain_ += sp.text;
    dirty_ = true;
    if (fit_) update_min_size();
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
}

void RichText::set_text(std::string markup) {
    if (markup == markup_ && !spans_.empty()) return;
    markup_ = std::move(markup);
    spans_ = parse_rich_markup(markup_);
    _changed();
}

void RichText::append(std::string_view markup) {
    // Scrolled to the end before the new line? Then follow it.
    bool at_end = scroll_ >= max_scroll() - 1.0f;
    markup_ += markup;
    for (auto& sp : parse_rich_markup(markup)) spans_.push_back(std::move(sp));
    _changed();
    if (follow_ && at_end) scroll_ = max_scroll();
}

void RichText::clear() {
    markup_.clear();
    spans_.clear();
    scroll_ = 0;
    _changed();
}

void RichText::set_font_size(int px) {
    size_ = px;
    _changed();
}

int RichText::font_size() const { return size_ > 0 ? size_ : theme().font_size; }

void RichText::set_color(Rgba c) {
    color_ = c;
    dirty_ = true;
}

void RichText::set_fonts(const RichFonts& fonts) {
    fonts_ = fonts;
    _changed();
}

void RichText::set_line_spacing(float px) {
    line_spacing_ = px;
    _changed();
}

void RichText::set_fit_content(bool on) {
    fit_ = on;
    update_min_size();
}

const TextLayout& RichText::_layout_now() const {
    float w = size().x;
    if (dirty_ || w != laid_width_) {
        const Theme& t = theme();
        TextStyle st = theme_text_style(color_ ? *color_ : t.rich_color);
        st.size = font_size();
        RichFonts f;
        if (fonts_) {
            f = *fonts_;
        } else {
            f.bold = t.rich_bold_font;
            f.italic = t.rich_italic_font;
        }
        TextParams p;
        p.wrap_width = std::max(1.0f, w);
        p.line_spacing = line_spacing_;
        layout_.set_spans(spans_, st, f, p);
        bar_ = false;
        if (!fit_ && layout_.size().y > size().y + 0.5f && w > 2 * t.scroll_bar_width) {
            // Taller than the box: lines make room for the scroll bar.
            bar_ = true;
            p.wrap_width = w - t.scroll_bar_width - 2;
            layout_.set_spans(spans_, st, f, p);
        }
        laid_width_ = w;
        dirty_ = false;
    }
    return layout_;
}

Rect RichText::_bar_rect() const {
    float bw = theme().scroll_bar_width;
    return {size().x - bw, 0, bw, size().y};
}

Rect RichText::_grabber_rect() const {
    Rect bar = _bar_rect();
    float total = std::max(content_height(), 1.0f);
    float gh = std::min(bar.h, std::max(24.0f, bar.h * bar.h / total));
    float range = max_scroll();
    float y = range > 0 ? (bar.h - gh) * scroll_ / range : 0;
    return {bar.x, y, bar.w, gh};
}

float RichText::content_height() const { return spans_.empty() ? 0 : _layout_now().size().y; }

float RichText::max_scroll() const {
    if (fit_) return 0;
    return std::max(0.0f, content_height() - size().y);
}

void RichText::set_scroll(float y) { scroll_ = std::clamp(y, 0.0f, max_scroll()); }

Vec2 RichText::_content_min_size() const {
    if (!fit_) return {};
    return {0, content_height()};
}

void RichText::_resized() {
    bool at_end = scroll_ >= max_scroll() - 1.0f;
    if (fit_) {
        float old = layout_.size().y;
        if (_layout_now().size().y != old) update_min_size();
    }
    if (follow_ && at_end) scroll_ = max_scroll();
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
}

void RichText::_draw(Canvas& canvas) {
    if (spans_.empty()) return;
    const TextLayout& l = _layout_now();
    Rect r{{}, size()};
    bool clip = !fit_ && l.size().y > r.h + 0.5f;
    if (clip) canvas.push_clip(r);
    l.draw_at(canvas, {0, -std::round(scroll_)});
    if (clip) canvas.pop_clip();
    if (bar_ && max_scroll() > 0) {
        const Theme& t = theme();
        canvas.draw_box(t.scroll_track, _bar_rect());
        canvas.draw_box(dragging_ ? t.scroll_grabber_pressed : t.scroll_grabber, _grabber_rect());
    }
}

bool RichText::_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::WHEEL && max_scroll() > 0) {
        set_scroll(scroll_ - ev.wheel * theme().scroll_step);
        return true;
    }
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT && bar_ && max_scroll() > 0 &&
        _bar_rect().contains(ev.pos)) {
        Rect g = _grabber_rect();
        if (!g.contains(ev.pos) && size().y > g.h) set_scroll((ev.pos.y - g.h * 0.5f) / (size().y - g.h) * max_scroll());
        dragging_ = true;
        drag_from_y_ = ev.pos.y;
        drag_from_scroll_ = scroll_;
        return true;
    }
    if (ev.type == InputType::POINTER_MOVE && dragging_) {
        float gh = _grabber_rect().h;
        if (size().y > gh) set_scroll(drag_from_scroll_ + (ev.pos.y - drag_from_y_) / (size().y - gh) * max_scroll());
        return true;
    }
    if (ev.type == InputType::POINTER_UP && dragging_) {
        dragging_ = false;
        return true;
    }
    return false;
}
