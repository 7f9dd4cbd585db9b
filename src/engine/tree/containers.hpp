#pragma once
// Layout containers. A container places its visible children itself (their positions and sizes
// are overwritten) from their minimum sizes and size flags, whenever its size or a child's
// minimum changes; its own minimum size follows its children. Containers ignore the pointer, as
// plain holders do (a panel and a scroll box take it).

#include "draw/style_box.hpp"
#include "tree/node.hpp"

#include <optional>

class Container : public Node {
public:
    Container() = default;
    explicit Container(std::string name) : Container() { set_name(std::move(name)); }

protected:
    bool on_min_follows_children() const override { return true; }
    /// Places `c` inside `r` according to its size flags (FILL stretches, otherwise its minimum
    /// size, at the start, centre or end).
    static void fit_in(Node& c, const Rect& r);
    /// The children this container arranges: visible ones.
    static bool arranged(const Node& c) { return c.visible() && !c.is_queued_for_deletion(); }
};

/// Where packed children sit when nothing expands.
enum class Align { BEGIN, CENTER, END };

/// Children side by side (Row) or stacked (Column), with spacing; expanding children share the
/// spare room by their stretch ratios but never drop below their minimum.
class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical) : vertical_(vertical) {}

    /// Pixels between items (default from the theme; may be negative).
    float spacing() const;
    void set_spacing(float s);
    Align alignment() const { return align_; }
    void set_alignment(Align a);
    bool vertical() const { return vertical_; }

protected:
    Vec2 on_content_min_size() const override;
    void on_layout() override;

private:
    bool vertical_;
    std::optional<float> spacing_;
    std::vector<float> lens_;  // scratch of on_layout, kept to avoid reallocating
    Align align_ = Align::BEGIN;
};

class Row : public BoxContainer {
public:
    Row() : BoxContainer(false) {}
    explicit Row(float spacing) : BoxContainer(false) { set_spacing(spacing); }
};

class Column : public BoxContainer {
public:
    Column() : BoxContainer(true) {}
    explicit Column(float spacing) : BoxContainer(true) { set_spacing(spacing); }
};

/// Children in rows of `columns` cells; a column is as wide as its widest cell and a row as tall
/// as its tallest; columns (rows) with an expanding child share the spare room.
class Grid : public Container {
public:
    explicit Grid(int columns = 1) : columns_(columns < 1 ? 1 : columns) {}
    int columns() const { return columns_; }
    void set_columns(int n);
    void set_spacing(float h, float v);
    float h_spacing() const;
    float v_spacing() const;

protected:
    Vec2 on_content_min_size() const override;
    void on_layout() override;

private:
    void _measure(std::vector<float>& col_w, std::vector<float>& row_h) const;
    int columns_;
    std::optional<float> hsep_, vsep_;
    mutable std::vector<float> col_w_, row_h_;  // scratch, kept to avoid reallocating
};

/// Children fill the area inside four margins.
class Margin : public Container {
public:
    Margin(float left = 0, float top = 0, float right = 0, float bottom = 0) { set_margins(left, top, right, bottom); }
    void set_margins(float left, float top, float right, float bottom);

protected:
    Vec2 on_content_min_size() const override;
    void on_layout() override;

private:
    float m_[4] = {0, 0, 0, 0};
};

/// Children at their minimum size, centred.
class Center : public Container {
protected:
    Vec2 on_content_min_size() const override;
    void on_layout() override;
};

/// A style box behind its children, which fill its content area (inside the box's margins).
class Panel : public Container {
public:
    Panel();
    /// The box drawn; the theme's panel box unless overridden.
    const StyleBox& box() const;
    void set_box(const StyleBox& b);
    void clear_box_override();

protected:
    void on_draw(Canvas& canvas) override;
    Vec2 on_content_min_size() const override;
    void on_layout() override;

private:
    std::optional<StyleBox> box_;
};

class ScrollBar;

/// A vertical scroll area: its first child (the content) is as wide as the box (minus the bar
/// when shown) and as tall as it needs; the wheel and the bar move it. Clips what lies outside.
class ScrollBox : public Container {
public:
    ScrollBox();

    float scroll() const { return scroll_; }
    /// Scrolls to `y` pixels from the top, clamped to the content.
    void set_scroll(float y);
    float max_scroll() const;
    /// Keeps the view at the bottom whenever the content grows (a log).
    void set_follow_end(bool on) { follow_end_ = on; }
    /// The area is at least this tall in its parent's layout when content is taller.
    Node* content() const;

protected:
    bool on_gui_input(const InputEvent& ev) override;
    Vec2 on_content_min_size() const override;
    void on_layout() override;

private:
    friend class ScrollBar;
    ScrollBar* bar_ = nullptr;
    float scroll_ = 0;
    float content_h_ = 0;
    bool follow_end_ = false;
};

/// The grabber and track of a ScrollBox; dragged with the pointer.
class ScrollBar : public Node {
public:
    explicit ScrollBar(ScrollBox* owner) : owner_(owner) { set_mouse_filter(MouseFilter::PASS); }
    Rect grabber_rect() const;

protected:
    void on_draw(Canvas& canvas) override;
    bool on_gui_input(const InputEvent& ev) override;

private:
    ScrollBox* owner_;
    bool dragging_ = false;
    float drag_from_y_ = 0, drag_from_scroll_ = 0;
};
