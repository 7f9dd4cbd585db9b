/*
 * Measures and places the children of rows, columns, grids, margins, centres, panels and scroll
 * boxes. Each container works in two steps: on_content_min_size() builds its minimum from the
 * children's minimums, and on_layout() divides the size actually given. Both steps must filter
 * children with the same arranged() test, because the scratch arrays are indexed by arranged
 * children, not by all children. Setters that affect the minimum call update_min_size(). ScrollBox
 * owns the scroll offset, and its ScrollBar reads and moves it through the owner.
 */
#include "tree/containers.hpp"

#include "draw/canvas.hpp"
#include "tree/theme.hpp"

#include <algorithm>
#include <cmath>

void Container::fit_in(Node& c, const Rect& r) { fit_child(c, r); }

// ---- rows and columns --------------------------------------------------------------------------

float BoxContainer::spacing() const {
    // The optional itself is tested, so an explicit spacing of 0 still overrides the theme.
    if (spacing_) return *spacing_;
    return vertical_ ? theme().column_spacing : theme().row_spacing;
}

void BoxContainer::set_spacing(float s) {
    spacing_ = s;
    update_min_size();
}

void BoxContainer::set_alignment(Align a) {
    align_ = a;
    // Alignment moves children but leaves the minimum size alone, so a new layout is enough.
    queue_layout();
}

// Lengths add up along the axis and the largest counts across it: a column of 100x20 and 60x30
// with spacing 4 needs 100x54.
Vec2 BoxContainer::on_content_min_size() const {
    float along = 0, across = 0;
    int n = 0;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        Vec2 m = c->minimum_size();
        along += vertical_ ? m.y : m.x;
        across = std::max(across, vertical_ ? m.x : m.y);
        ++n;
    }
    // The test also keeps an empty container from subtracting one spacing.
    if (n > 1) along += spacing() * static_cast<float>(n - 1);
    return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::on_layout() {
    const float sep = spacing();
    const float avail = vertical_ ? size().y : size().x;
    const float cross = vertical_ ? size().x : size().y;
    // lens_[i]: length along the axis of the i-th arranged child; expanding ones start negative
    // (not yet settled).
    lens_.clear();
    float fixed = 0, ratio_sum = 0;
    bool any_expand = false;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        float m = vertical_ ? c->minimum_size().y : c->minimum_size().x;
        bool ex = ((vertical_ ? c->size_flags_v() : c->size_flags_h()) & SIZE_EXPAND) != 0;
        if (ex) {
            any_expand = true;
            ratio_sum += c->stretch_ratio();
            // The minimum is left out of fixed, because this child's whole length comes out of the
            // shared room.
            lens_.push_back(-1);
        } else {
            fixed += m;
            lens_.push_back(m);
        }
    }
    const size_t n = lens_.size();
    if (n == 0) return;
    // This can be negative when the box is smaller than its children need; shares then fall below
    // the minimums, and the loop hands out the minimums instead.
    float stretch_avail = avail - fixed - sep * static_cast<float>(n - 1);

    // Expanding children share the room by ratio; one whose share is below its minimum keeps
    // its minimum and leaves the sharing, and the rest share again.
    bool changed = true;
    // With 300 to share, equal ratios and minimums 200, 20 and 20, the first share is 100, so the
    // first child keeps 200 and the others get 50 each. Totals change within a pass, so children
    // already looked at are checked again in the next one. Each repeat follows at least one child
    // settling, which ends the loop.
    while (changed && ratio_sum > 0) {
        changed = false;
        size_t i = 0;
        for (auto& c : children()) {
            if (!arranged(*c)) continue;
            if (lens_[i] < 0) {
                float m = vertical_ ? c->minimum_size().y : c->minimum_size().x;
                float share = stretch_avail * c->stretch_ratio() / ratio_sum;
                if (share < m) {
                    lens_[i] = m;
                    stretch_avail -= m;
                    ratio_sum -= c->stretch_ratio();
                    changed = true;
                }
            }
            ++i;
        }
    }
    float used = sep * static_cast<float>(n - 1);
    {
        size_t i = 0;
        for (auto& c : children()) {
            if (!arranged(*c)) continue;
            if (lens_[i] < 0)
                lens_[i] = ratio_sum > 0 ? std::max(0.0f, stretch_avail * c->stretch_ratio() / ratio_sum) : 0;
            used += lens_[i];
            ++i;
        }
    }

    float at = 0;
    // Expanding children take up the spare room, so alignment matters only without them.
    if (!any_expand) {
        if (align_ == Align::CENTER)
            at = std::floor((avail - used) * 0.5f);
        else if (align_ == Align::END)
            at = avail - used;
    }
    size_t i = 0;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        float len = lens_[i++];
        // Both edges are rounded from the unrounded running position, so fractions do not pile up
        // and neighbours stay flush: three lengths of 33.33 without spacing get edges 0, 33, 67
        // and 100, so widths 33, 34 and 33.
        float a0 = std::round(at), a1 = std::round(at + len);
        Rect slot = vertical_ ? Rect{0, a0, cross, a1 - a0} : Rect{a0, 0, a1 - a0, cross};
        fit_in(*c, slot);
        at += len + sep;
    }
}

// ---- grid --------------------------------------------------------------------------------------

void Grid::set_columns(int n) {
    // At least one column is kept because cell positions are found by dividing by columns_.
    columns_ = n < 1 ? 1 : n;
    update_min_size();
}

void Grid::set_spacing(float h, float v) {
    hsep_ = h;
    vsep_ = v;
    update_min_size();
}

float Grid::h_spacing() const { return hsep_ ? *hsep_ : theme().grid_h_spacing; }
float Grid::v_spacing() const { return vsep_ ? *vsep_ : theme().grid_v_spacing; }

// Cells fill row by row in child order: with 3 columns, index 4 lands in column 1, row 1. Hidden
// children take no cell, so later ones move up.
void Grid::_measure(std::vector<float>& col_w, std::vector<float>& row_h) const {
    col_w.assign(static_cast<size_t>(columns_), 0.0f);
    row_h.clear();
    int i = 0;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        size_t col = static_cast<size_t>(i % columns_), row = static_cast<size_t>(i / columns_);
        // The index grows by one each time, so a single new row is enough here.
        if (row >= row_h.size()) row_h.push_back(0);
        Vec2 m = c->minimum_size();
        col_w[col] = std::max(col_w[col], m.x);
        row_h[row] = std::max(row_h[row], m.y);
        ++i;
    }
    // Columns that no child reached are dropped, so they add no spacing: 4 columns with 2 children
    // leave two widths and one gap. With no children the list ends up empty, which on_layout()
    // tests for.
    if (i < columns_) col_w.resize(static_cast<size_t>(std::max(i, 0)));
}

Vec2 Grid::on_content_min_size() const {
    _measure(col_w_, row_h_);
    float w = 0, h = 0;
    for (float x : col_w_) w += x;
    for (float y : row_h_) h += y;
    if (col_w_.size() > 1) w += h_spacing() * static_cast<float>(col_w_.size() - 1);
    if (row_h_.size() > 1) h += v_spacing() * static_cast<float>(row_h_.size() - 1);
    return {w, h};
}

namespace {

// Adds the spare room evenly to the expanding lines.
void spread(std::vector<float>& lens, const std::vector<bool>& expand, float spare) {
    // Without spare room the lines stay at their minimums, even if the grid then overflows.
    if (spare <= 0) return;
    int n = 0;
    for (bool e : expand) n += e ? 1 : 0;
    if (n == 0) return;
    // Equalise like a box container: expanding lines end up the same length where minimums allow.
    float total = spare;
    // The pool is the spare room plus what the expanding lines already have, since the aim is
    // equal final lengths rather than equal additions.
    for (size_t i = 0; i < lens.size(); ++i)
        if (expand[i]) total += lens[i];
    std::vector<bool> left = expand;
    int count = n;
    bool changed = true;
    // For lines of 80, 10 and 10 with 20 spare, the pool is 120 and the share 40. The 80 is
    // longer, so it leaves with its length, and the other two get 20 each.
    while (changed && count > 0) {
        changed = false;
        float share = total / static_cast<float>(count);
        for (size_t i = 0; i < lens.size(); ++i) {
            if (left[i] && lens[i] > share) {
                left[i] = false;
                total -= lens[i];
                --count;
                changed = true;
            }
        }
    }
    // Guards the division below.
    if (count == 0) return;
    float share = total / static_cast<float>(count);
    for (size_t i = 0; i < lens.size(); ++i)
        if (left[i]) lens[i] = share;
}

}  // namespace

void Grid::on_layout() {
    // Measured afresh because spread() stretches these arrays in place, so after a layout they no
    // longer hold minimums.
    _measure(col_w_, row_h_);
    if (col_w_.empty()) return;
    std::vector<bool> col_x(col_w_.size(), false), row_x(row_h_.size(), false);
    int i = 0;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        size_t col = static_cast<size_t>(i % columns_), row = static_cast<size_t>(i / columns_);
        // One expanding child is enough to make its whole column expand, and likewise its row.
        if (c->size_flags_h() & SIZE_EXPAND) col_x[col] = true;
        if (c->size_flags_v() & SIZE_EXPAND) row_x[row] = true;
        ++i;
    }
    float hs = h_spacing(), vs = v_spacing();
    // The early return above guarantees at least one column and one row, so the unsigned
    // subtractions cannot wrap.
    float minw = hs * static_cast<float>(col_w_.size() - 1), minh = vs * static_cast<float>(row_h_.size() - 1);
    for (float x : col_w_) minw += x;
    for (float y : row_h_) minh += y;
    spread(col_w_, col_x, size().x - minw);
    spread(row_h_, row_x, size().y - minh);

    i = 0;
    float y = 0;
    float x = 0;
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        size_t col = static_cast<size_t>(i % columns_), row = static_cast<size_t>(i / columns_);
        // A new row starts at the left edge, below the previous row's height and the gap.
        if (col == 0) {
            x = 0;
            if (row > 0) y += row_h_[row - 1] + vs;
        }
        fit_in(*c, {x, y, col_w_[col], row_h_[row]});
        x += col_w_[col] + hs;
        ++i;
    }
}

// ---- margin, centre, panel -----------------------------------------------------------------

void Margin::set_margins(float l, float t, float r, float b) {
    // The order is left, top, right, bottom; the measuring and layout code relies on these
    // indices.
    m_[0] = l;
    m_[1] = t;
    m_[2] = r;
    m_[3] = b;
    update_min_size();
}

Vec2 Margin::on_content_min_size() const {
    Vec2 m{};
    // Children overlap in the same area, so the largest one decides on each axis.
    for (auto& c : children())
        if (arranged(*c)) {
            Vec2 cm = c->minimum_size();
            m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
        }
    return {m.x + m_[0] + m_[2], m.y + m_[1] + m_[3]};
}

void Margin::on_layout() {
    Rect r{m_[0], m_[1], size().x - m_[0] - m_[2], size().y - m_[1] - m_[3]};
    for (auto& c : children())
        if (arranged(*c)) fit_in(*c, r);
}

Vec2 Center::on_content_min_size() const {
    Vec2 m{};
    for (auto& c : children())
        if (arranged(*c)) {
            Vec2 cm = c->minimum_size();
            m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
        }
    return m;
}

void Center::on_layout() {
    for (auto& c : children()) {
        if (!arranged(*c)) continue;
        Vec2 m = c->minimum_size();
        // The size is set directly, so size flags play no part here. A child larger than the box
        // gets a negative offset and sticks out on both sides.
        c->set_size(m);
        c->set_position({std::floor((size().x - m.x) * 0.5f), std::floor((size().y - m.y) * 0.5f)});
    }
}

Panel::Panel() { set_mouse_filter(MouseFilter::STOP); }

const StyleBox& Panel::box() const { return box_ ? *box_ : theme().panel; }

void Panel::set_box(const StyleBox& b) {
    box_ = b;
    update_min_size();
}

void Panel::clear_box_override() {
    box_.reset();
    update_min_size();
}

void Panel::on_draw(Canvas& canvas) { canvas.draw_box(box(), {{}, size()}); }

Vec2 Panel::on_content_min_size() const {
    Vec2 m{};
    for (auto& c : children())
        if (arranged(*c)) {
            Vec2 cm = c->minimum_size();
            m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
        }
    // The margins added here are those of the same box whose content_rect() places the children,
    // so replacing the box has to update the minimum size.
    return m + box().minimum_size();
}

void Panel::on_layout() {
    Rect r = box().content_rect({{}, size()});
    for (auto& c : children())
        if (arranged(*c)) fit_in(*c, r);
}

// ---- scroll box ----------------------------------------------------------------------------

ScrollBox::ScrollBox() {
    set_mouse_filter(MouseFilter::STOP);
    set_clip_children(true);
    // The bar lives among the ordinary children, so content() has to tell it apart by pointer.
    bar_ = make<ScrollBar>(this);
    bar_->set_name("_scroll_bar");
}

// Looked up on each call, so content that is hidden or queued for deletion stops counting at once
// and the next arranged child takes its place.
Node* ScrollBox::content() const {
    for (auto& c : children())
        if (c.get() != bar_ && arranged(*c)) return c.get();
    return nullptr;
}

// content_h_ is set by on_layout(), so the limit reflects the last layout.
float ScrollBox::max_scroll() const { return std::max(0.0f, content_h_ - size().y); }

void ScrollBox::set_scroll(float y) {
    float v = std::clamp(y, 0.0f, max_scroll());
    if (v == scroll_) return;
    scroll_ = v;
    // Moves the content without a new layout. The position is rounded to whole pixels while
    // scroll_ keeps its fraction, so small steps still add up.
    if (Node* c = content()) c->set_position({c->position().x, -std::round(scroll_)});
}

Vec2 ScrollBox::on_content_min_size() const {
    // Only the width is asked of the parent: the height is what scrolling is for.
    Node* c = content();
    float w = c ? c->minimum_size().x : 0;
    // Room for the bar is asked for even while it is hidden, so its appearance does not change the
    // minimum width.
    return {w + theme().scroll_bar_width, 0};
}

void ScrollBox::on_layout() {
    Node* c = content();
    float bw = theme().scroll_bar_width;
    // Keep the bar last so it draws over the content.
    if (bar_->index_in_parent() != static_cast<int>(child_count()) - 1) move_child(bar_, -1);
    if (!c) {
        content_h_ = 0;
        bar_->hide();
        return;
    }
    float ch = c->minimum_size().y;
    // Half a pixel of tolerance keeps a rounding difference from bringing up the bar.
    bool need_bar = ch > size().y + 0.5f;
    float cw = size().x - (need_bar ? bw : 0);
    // Must be read before content_h_ changes. In a box 200 tall with content of 500, the end is
    // 300; if the content grows to 520, a view at 300 is recognised as being at the end and
    // follows to 320.
    bool at_end = scroll_ >= max_scroll() - 1.0f;
    // Short content is stretched to the height of the box, which also makes max_scroll() zero.
    content_h_ = std::max(ch, size().y);
    c->set_size({cw, content_h_});
    if (follow_end_ && at_end) scroll_ = max_scroll();
    // Pulls the view back when the content has shrunk or the box has grown.
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
    c->set_position({0, -std::round(scroll_)});
    bar_->set_visible(need_bar);
    bar_->set_position({size().x - bw, 0});
    bar_->set_size({bw, size().y});
    // Other children beyond the first are not arranged: they keep their own places.
}

bool ScrollBox::on_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::WHEEL && max_scroll() > 0) {
        set_scroll(scroll_ - ev.wheel * theme().scroll_step);
        return true;
    }
    return false;
}

// The grabber covers the visible fraction of the track, but at least 24 pixels and at most the
// track itself. With a track of 200 and content of 800 it is 50 tall, and at scroll 300 of 600 it
// sits at 150 * 300 / 600 = 75.
Rect ScrollBar::grabber_rect() const {
    float h = size().y;
    float total = std::max(owner_->content_h_, 1.0f);
    float gh = std::max(24.0f, h * h / total);
    gh = std::min(gh, h);
    float range = owner_->max_scroll();
    float y = range > 0 ? (h - gh) * owner_->scroll_ / range : 0;
    return {0, y, size().x, gh};
}

void ScrollBar::on_draw(Canvas& canvas) {
    const Theme& t = theme();
    canvas.draw_box(t.scroll_track, {{}, size()});
    // Dragging is tested first, so the grabber keeps its pressed look when the pointer strays off
    // the bar.
    const StyleBox& g = dragging_ ? t.scroll_grabber_pressed : is_hovered() ? t.scroll_grabber_hover : t.scroll_grabber;
    canvas.draw_box(g, grabber_rect());
}

bool ScrollBar::on_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT) {
        Rect g = grabber_rect();
        if (!g.contains(ev.pos)) {
            // A press on the track jumps the grabber's centre there.
            float h = size().y, gh = g.h;
            float range = owner_->max_scroll();
            // The inverse of grabber_rect(): with a track of 200, a grabber of 50 and a range of
            // 600, a press at 100 scrolls to (100 - 25) / 150 * 600 = 300. A grabber filling the
            // track leaves no travel to divide by.
            if (h > gh) owner_->set_scroll((ev.pos.y - gh * 0.5f) / (h - gh) * range);
        }
        dragging_ = true;
        drag_from_y_ = ev.pos.y;
        // Taken after any jump, so the drag continues from the new offset.
        drag_from_scroll_ = owner_->scroll();
        return true;
    }
    if (ev.type == InputType::POINTER_MOVE && dragging_) {
        float h = size().y, gh = grabber_rect().h;
        // Measured from the start of the drag, not from the last move, so rounding and clamping do
        // not build up, and a pointer that overshoots the end must come back before the view moves
        // again.
        if (h > gh) owner_->set_scroll(drag_from_scroll_ + (ev.pos.y - drag_from_y_) / (h - gh) * owner_->max_scroll());
        return true;
    }
    if (ev.type == InputType::POINTER_UP && ev.button == BUTTON_LEFT) {
        dragging_ = false;
        return true;
    }
    // The bar takes the pointer over its strip, so the wheel is passed on to the owner; being a
    // friend gives access to the protected handler.
    if (ev.type == InputType::WHEEL) return owner_->on_gui_input(ev);
    return false;
}
