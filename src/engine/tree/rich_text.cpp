/*
 * Turns markup into styled spans, splits them at newlines into paragraphs, and lays those out
 * lazily. Changes to the text or style only mark paragraphs as stale through first_dirty_ and each
 * laid flag; _layout_now does the work when a draw, a measure or a scroll query needs it. That is
 * why the layout state is mutable and why const getters may move scroll_. Code that reads height_,
 * bar_ or scroll_ for exact geometry has to go through _layout_now first.
 */
#include "tree/rich_text.hpp"

#include "draw/canvas.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"

#include <algorithm>
#include <cmath>

// Bold and italic are nesting counters and colours a stack, so tags may overlap: in "[b][i]x[/b]y"
// the y is still italic. Closing tags with no opener are dropped without effect.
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
    // Must run before a tag changes the counters, so that the text gathered so far keeps its old
    // style.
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
                if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b") {
                    flush();
                    bold = std::max(0, bold - 1);
                } else if (tag == "i") {
                    flush();
                    ++italic;
                } else if (tag == "/i") {
                    flush();
                    italic = std::max(0, italic - 1);
                } else if (tag.rfind("color=", 0) == 0) {
                    flush();
                    // An unreadable colour falls back to white but is still pushed, so its
                    // "[/color]" pops the right entry.
                    colors.push_back(Rgba::hex(tag.substr(6), Rgba::white()));
                } else if (tag == "/color") {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // flush took the style from before the tag, so it is taken again now that the
                    // counters have changed.
                    cur = style();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the bracket of an unknown tag is consumed here, so a real tag behind it still
        // counts: "[x[b]y" shows "[x" and then a bold y.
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
    if (fit_) update_min_size();
}

// Continues the last paragraph instead of starting a new one, so that paragraph is always laid out
// again. Text ending in "\n" leaves an empty paragraph behind, which the next append fills.
void RichText::_add_spans(std::vector<TextSpan> spans) {
    if (paras_.empty()) paras_.emplace_back();
    first_dirty_ = std::min(first_dirty_, paras_.size() - 1);
    paras_.back().laid = false;
    for (TextSpan& sp : spans) {
        plain_ += sp.text;
        size_t from = 0;
        for (;;) {
            size_t nl = sp.text.find('\n', from);
            TextSpan piece = sp;
            piece.text = sp.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            if (!piece.text.empty()) paras_.back().spans.push_back(std::move(piece));
            if (nl == std::string::npos) break;
            paras_.emplace_back();
            from = nl + 1;
        }
    }
}

// Also drops the scroll bar, so the next layout first tries the full width again.
void RichText::_relayout_all() const {
    for (Para& p : paras_) p.laid = false;
    first_dirty_ = 0;
    bar_ = false;
}

void RichText::set_text(std::string markup) {
    if (markup == markup_ && !paras_.empty()) return;
    markup_ = std::move(markup);
    paras_.clear();
    plain_.clear();
    _relayout_all();
    height_ = 0;
    _add_spans(parse_rich_markup(markup_));
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, height_ - size().y));
    _changed();
}

void RichText::append(std::string_view markup) {
    // Scrolled to the end before the new line? Then follow it. The heights known so far decide:
    // lines added since the last layout can only have moved the end further down.
    const bool at_end = stick_ || scroll_ >= std::max(0.0f, height_ - size().y) - 1.0f;
    markup_ += markup;
    // Each call is parsed on its own: a tag left open here does not style the next append.
    _add_spans(parse_rich_markup(markup));
    // The new height is unknown until the next layout, so only a request is recorded; _layout_now
    // turns it into a position.
    if (follow_ && at_end) stick_ = true;
    _changed();
}

void RichText::clear() {
    markup_.clear();
    plain_.clear();
    paras_.clear();
    _relayout_all();
    height_ = 0;
    scroll_ = 0;
    stick_ = false;
    _changed();
}

void RichText::set_font_size(int px) {
    size_ = px;
    _relayout_all();
    _changed();
}

int RichText::font_size() const { return size_ > 0 ? size_ : theme().font_size; }

void RichText::set_color(Rgba c) {
    color_ = c;
    // The colour is part of the style given to each layout, so they are rebuilt, but sizes do not
    // change and no new minimum size is needed.
    _relayout_all();
}

void RichText::set_fonts(const RichFonts& fonts) {
    fonts_ = fonts;
    _relayout_all();
    _changed();
}

void RichText::set_line_spacing(float px) {
    line_spacing_ = px;
    _relayout_all();
    _changed();
}

void RichText::set_fit_content(bool on) {
    fit_ = on;
    _relayout_all();
    update_min_size();
}

const RichText& RichText::_layout_now() const {
    const float w = size().x;
    if (w != laid_width_) _relayout_all();
    if (first_dirty_ >= paras_.size()) return *this;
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
    // The first pass tries the full width; if the text is too tall, the second wraps everything
    // again beside the bar. With a 300 px box and a 12 px bar, that is 300 and then 286. Once
    // shown, the bar stays until _relayout_all, so appending to a long log takes one pass.
    for (int pass = 0; pass < 2; ++pass) {
        TextParams p;
        // Taller than the box: lines make room for the scroll bar.
        p.wrap_width = bar_ ? w - t.scroll_bar_width - 2 : std::max(1.0f, w);
        p.line_spacing = line_spacing_;
        for (size_t i = first_dirty_; i < paras_.size(); ++i) {
            Para& para = paras_[i];
            if (!para.laid) {
                para.layout.set_spans(para.spans, st, f, p);
                para.laid = true;
                ++layouts_done_;
            }
            // Each top builds on the paragraph above, so placing has to run in order from the
            // first stale one.
            para.top = i == 0 ? 0.0f : paras_[i - 1].top + paras_[i - 1].layout.size().y + line_spacing_;
        }
        const Para& last = paras_.back();
        height_ = last.top + last.layout.size().y;
        first_dirty_ = paras_.size();
        if (bar_ || fit_ || height_ <= size().y + 0.5f || w <= 2 * t.scroll_bar_width) break;
        _relayout_all();
        // Has to follow _relayout_all, which clears bar_.
        bar_ = true;
    }
    laid_width_ = w;
    const float most = fit_ ? 0.0f : std::max(0.0f, height_ - size().y);
    if (stick_) scroll_ = most;
    stick_ = false;
    scroll_ = std::clamp(scroll_, 0.0f, most);
    return *this;
}

float RichText::_height_now() const {
    _layout_now();
    return height_;
}

float RichText::scroll() const {
    if (stick_) _layout_now();
    return scroll_;
}

Rect RichText::_bar_rect() const {
    float bw = theme().scroll_bar_width;
    return {size().x - bw, 0, bw, size().y};
}

Rect RichText::_grabber_rect() const {
    Rect bar = _bar_rect();
    // Measured before scroll_ is read below, as a pending layout may move it. A 200 px box with
    // 1000 px of text gets a 40 px grabber; at scroll 400 of 800 it sits at y = 80.
    float total = std::max(content_height(), 1.0f);
    float gh = std::min(bar.h, std::max(24.0f, bar.h * bar.h / total));
    float range = max_scroll();
    float y = range > 0 ? (bar.h - gh) * scroll_ / range : 0;
    return {bar.x, y, bar.w, gh};
}

float RichText::content_height() const { return plain_.empty() ? 0 : _height_now(); }

float RichText::max_scroll() const {
    if (fit_) return 0;
    return std::max(0.0f, content_height() - size().y);
}

void RichText::set_scroll(float y) {
    // Cancels a pending jump to the end, which could otherwise override y at a later layout.
    stick_ = false;
    scroll_ = std::clamp(y, 0.0f, max_scroll());
}

Vec2 RichText::on_content_min_size() const {
    if (!fit_) return {};
    return {0, content_height()};
}

void RichText::on_resized() {
    // Lazily: the next draw or measure lays the lines out at the new width.
    if (follow_ && (stick_ || scroll_ >= std::max(0.0f, height_ - size().y) - 1.0f)) stick_ = true;
    if (fit_) update_min_size();
}

void RichText::on_draw(Canvas& canvas) {
    lines_drawn_ = 0;
    if (plain_.empty()) return;
    _layout_now();
    Rect r{{}, size()};
    const bool clip = !fit_ && height_ > r.h + 0.5f;
    if (clip) canvas.push_clip(r);
    // The search below relies on paragraph bottoms never decreasing down the list.
    const float sy = std::round(scroll_);
    // The first line that reaches into view, then lines until one starts below the box.
    auto first = std::partition_point(paras_.begin(), paras_.end(),
                                      [&](const Para& p) { return p.top + p.layout.size().y < sy; });
    for (auto it = first; it != paras_.end(); ++it) {
        if (clip && it->top - sy > r.h) break;
        it->layout.draw_at(canvas, {0, it->top - sy});
        ++lines_drawn_;
    }
    if (clip) canvas.pop_clip();
    if (bar_ && max_scroll() > 0) {
        const Theme& t = theme();
        canvas.draw_box(t.scroll_track, _bar_rect());
        canvas.draw_box(dragging_ ? t.scroll_grabber_pressed : t.scroll_grabber, _grabber_rect());
    }
}

bool RichText::on_gui_input(const InputEvent& ev) {
    // With nothing to scroll the event is refused, so Stage can offer the wheel to an ancestor.
    if (ev.type == InputType::WHEEL && max_scroll() > 0) {
        set_scroll(scroll_ - ev.wheel * theme().scroll_step);
        return true;
    }
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT && bar_ && max_scroll() > 0 &&
        _bar_rect().contains(ev.pos)) {
        // A press beside the grabber centres it on the pointer, and the drag then starts from
        // there. With the 40 px grabber in a 200 px bar, y = 100 gives 80 / 160 * 800 = 400.
        // Accepting the press makes Stage capture the pointer, so moves outside the box still
        // arrive.
        Rect g = _grabber_rect();
        if (!g.contains(ev.pos) && size().y > g.h)
            set_scroll((ev.pos.y - g.h * 0.5f) / (size().y - g.h) * max_scroll());
        dragging_ = true;
        drag_from_y_ = ev.pos.y;
        drag_from_scroll_ = scroll_;
        return true;
    }
    if (ev.type == InputType::POINTER_MOVE && dragging_) {
        float gh = _grabber_rect().h;
        // Measured from where the drag began, not from the last move, so overshooting an end and
        // coming back keeps the grabber under the pointer.
        if (size().y > gh) set_scroll(drag_from_scroll_ + (ev.pos.y - drag_from_y_) / (size().y - gh) * max_scroll());
        return true;
    }
    if (ev.type == InputType::POINTER_UP && dragging_) {
        dragging_ = false;
        return true;
    }
    return false;
}
