/*
 * Turns bracket markup into styled spans and shows them as wrapped text that can scroll. Changes
 * to text or fonts pass through _changed(), which marks the layout dirty; _layout_now() rebuilds
 * it when a height or a drawing is next needed. The scroll limit comes from that layout, so asking
 * for max_scroll() may itself lay out the text.
 */
#include "engine/rich_text.hpp"

#include "engine/canvas.hpp"
#include "engine/theme.hpp"
#include "engine/widgets.hpp"

#include <algorithm>
#include <cmath>

std::vector<TextSpan> parse_rich_markup(std::string_view s) {
    std::vector<TextSpan> out;
    // Counters rather than flags let tags nest: in "[b][b]x[/b]y" the y is still bold. Colours are
    // a stack for the same reason, so closing one returns to the enclosing colour.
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
    // Empty spans are dropped, so adjacent tags such as "[b][i]" leave nothing behind.
    auto flush = [&]() {
        if (!cur.text.empty()) out.push_back(cur);
        cur = style();
    };
    cur = style();
    size_t i = 0;
    while (i < s.size()) {
        char ch = s[i];
        // Tested before tags, so "[[b]" gives the literal text "[b]".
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
                    // An unknown tag falls through and only its "[" is added as text; scanning
                    // resumes at the next character, so a real tag further on is still found.
                    known = false;
                }
                if (known) {
                    // flush() ran before the counters changed and gave cur the old style, so the
                    // style is taken again here.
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

// The dirty mark must come before the calls below, because both the minimum size and the scroll
// limit read the layout.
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
    // Only the new piece is parsed, starting with no tags open, so the cost does not grow with the
    // text already held.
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

// A change of width alone also forces a rebuild, since it moves the line breaks.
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
        // Keeps the wrap width positive while the control has no width yet.
        p.wrap_width = std::max(1.0f, w);
        p.line_spacing = line_spacing_;
        layout_.set_spans(spans_, st, f, p);
        laid_width_ = w;
        dirty_ = false;
    }
    return layout_;
}

float RichText::content_height() const { return spans_.empty() ? 0 : _layout_now().size().y; }

float RichText::max_scroll() const {
    // A control that fits its content has nothing to scroll; returning here also avoids a layout.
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
        // With fit_ on, max_scroll() returned without a layout, so layout_ still holds the height
        // from before the resize. The minimum size is updated only if wrapping changed that
        // height.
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
    // The half-pixel allowance avoids clipping for a mere rounding difference.
    bool clip = !fit_ && l.size().y > r.h + 0.5f;
    if (clip) canvas.push_clip(r);
    l.draw_at(canvas, {0, -std::round(scroll_)});
    if (clip) canvas.pop_clip();
}

bool RichText::_gui_input(const InputEvent& ev) {
    // The wheel is left unhandled when everything already fits.
    if (ev.type == InputType::WHEEL && max_scroll() > 0) {
        set_scroll(scroll_ - ev.wheel * theme().scroll_step);
        return true;
    }
    return false;
}
