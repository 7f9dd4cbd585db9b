#pragma once
// A rich-text box: text with bold, italic and colour spans written in a small markup
// ("[b]bold[/b]", "[i]italic[/i]", "[color=e9b949]gold[/color]"), wrapped at the box's width.
// It scrolls with the wheel or its bar when its text is taller than the box, and can keep itself scrolled
// to the newest line; with fit_content it grows to its text instead. The text is laid out line by line
// (from one "\n" to the next), only when drawn or measured: adding a line to a long log lays out that
// line alone, a hidden box lays out nothing, and only the lines in view are drawn.

#include "draw/text.hpp"
#include "tree/node.hpp"

#include <optional>
#include <string>
#include <vector>

/// Parses the markup into spans; unknown tags are kept as plain text, "[[" is a literal "[".
std::vector<TextSpan> parse_rich_markup(std::string_view markup);

class RichText : public Node {
public:
    explicit RichText(std::string markup = "");

    /// Replaces the whole text.
    void set_text(std::string markup);
    const std::string& text() const { return markup_; }
    /// Adds markup at the end (a log line: include the "\n" yourself); costs the same however long
    /// the text already is.
    void append(std::string_view markup);
    void clear();

    void set_font_size(int px);
    int font_size() const;
    void set_color(Rgba c);
    void set_fonts(const RichFonts& fonts);
    void set_line_spacing(float px);
    /// Grows to the text's height instead of scrolling.
    void set_fit_content(bool on);
    /// Keeps the newest line in view whenever text is added (while scrolled to the end).
    void set_scroll_following(bool on) { follow_ = on; }
    float scroll() const;
    void set_scroll(float y);
    float max_scroll() const;
    /// Height of the laid-out text.
    float content_height() const;
    /// Lines (from one "\n" to the next) laid out since the box was made, and lines the last draw
    /// drew: what text changes and scrolling cost.
    int layouts_done() const { return layouts_done_; }
    int lines_drawn() const { return lines_drawn_; }

    /// The text without markup (for searching).
    std::string_view visible_text() const override { return plain_; }

protected:
    void on_draw(Canvas& canvas) override;
    bool on_gui_input(const InputEvent& ev) override;
    Vec2 on_content_min_size() const override;
    void on_resized() override;

private:
    /// One line of the markup (up to a "\n"), laid out on its own.
    struct Para {
        std::vector<TextSpan> spans;
        TextLayout layout;
        float top = 0;
        bool laid = false;
    };
    void _changed();
    void _add_spans(std::vector<TextSpan> spans);
    void _relayout_all() const;
    const RichText& _layout_now() const;
    float _height_now() const;
    Rect _bar_rect() const;
    Rect _grabber_rect() const;

    std::string markup_, plain_;
    mutable std::vector<Para> paras_;
    int size_ = 0;
    std::optional<Rgba> color_;
    std::optional<RichFonts> fonts_;
    float line_spacing_ = 0;
    bool fit_ = false, follow_ = false;
    mutable float scroll_ = 0;
    mutable bool stick_ = false;  // scroll to the end at the next layout
    bool dragging_ = false;
    float drag_from_y_ = 0, drag_from_scroll_ = 0;
    mutable bool bar_ = false;
    mutable float laid_width_ = -1;
    mutable float height_ = 0;        // of the lines laid so far
    mutable size_t first_dirty_ = 0;  // lines from here on need laying out or placing
    mutable int layouts_done_ = 0;
    int lines_drawn_ = 0;
};
