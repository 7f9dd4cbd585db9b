#pragma once
// A rich-text box: text with bold, italic and colour spans written in a small markup
// ("[b]bold[/b]", "[i]italic[/i]", "[color=e9b949]gold[/color]"), wrapped at the box's width.
// It scrolls with the wheel or its bar when its text is taller than the box, and can keep itself scrolled
// to the newest line; with fit_content it grows to its text instead.

#include "tree/node.hpp"
#include "draw/text.hpp"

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
    /// Adds markup at the end (a log line: include the "\n" yourself).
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
    float scroll() const { return scroll_; }
    void set_scroll(float y);
    float max_scroll() const;
    /// Height of the laid-out text.
    float content_height() const;

    /// The text without markup (for searching).
    std::string_view visible_text() const override { return plain_; }
    void _draw(Canvas& canvas) override;
    bool _gui_input(const InputEvent& ev) override;

protected:
    Vec2 _content_min_size() const override;
    void _resized() override;

private:
    void _changed();
    const TextLayout& _layout_now() const;
    Rect _bar_rect() const;
    Rect _grabber_rect() const;

    std::string markup_, plain_;
    std::vector<TextSpan> spans_;
    int size_ = 0;
    std::optional<Rgba> color_;
    std::optional<RichFonts> fonts_;
    float line_spacing_ = 0;
    bool fit_ = false, follow_ = false;
    float scroll_ = 0;
    bool dragging_ = false;
    float drag_from_y_ = 0, drag_from_scroll_ = 0;
    mutable bool bar_ = false;
    mutable TextLayout layout_;
    mutable float laid_width_ = -1;
    mutable bool dirty_ = true;
};
