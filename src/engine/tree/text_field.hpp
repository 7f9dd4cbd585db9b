#pragma once
// A single-line text field: caret, selection, backspace and delete, clipboard copy, cut and
// paste, a maximum length, a placeholder and a focus box. Takes the keyboard focus when pressed.

#include "draw/style_box.hpp"
#include "draw/text.hpp"
#include "tree/node.hpp"

#include <optional>
#include <string>

/// The system clipboard when a video system is running, else a private one (headless runs).
std::string clipboard_get();
void clipboard_set(const std::string& text);

class TextField : public Node {
public:
    explicit TextField(std::string text = "");

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the maximum length); the caret goes to the end.
    void set_text(std::string t);
    /// Characters (not bytes) allowed; 0 means no limit.
    void set_max_length(int n);
    int max_length() const { return max_len_; }
    void set_placeholder(std::string p) { placeholder_ = std::move(p); }
    const std::string& placeholder() const { return placeholder_; }
    void set_font_size(int px);
    int font_size() const;
    void set_editable(bool on) { editable_ = on; }

    /// Caret position in bytes (always on a character boundary).
    size_t caret() const { return caret_; }
    void set_caret(size_t byte_pos);
    bool has_selection() const { return sel_ != caret_; }
    std::string selected_text() const;
    void select_all();

    /// Inserts text at the caret as if typed (replacing the selection).
    void insert(std::string_view t);

    /// Emitted after every change of the text, with the new text.
    Signal<const std::string&> text_changed;
    /// Emitted when Enter is pressed.
    Signal<const std::string&> submitted;

    std::string_view visible_text() const override { return text_; }
    bool focusable() const override { return true; }

protected:
    void on_draw(Canvas& canvas) override;
    bool on_gui_input(const InputEvent& ev) override;
    bool on_focused_input(const InputEvent& ev) override;
    void on_focus_enter() override;
    Vec2 on_content_min_size() const override;

private:
    void _erase_selection();
    void _changed();
    float _x_of(size_t byte_pos) const;
    size_t _byte_at(float x) const;
    TextStyle _style(Rgba color) const;

    std::string text_, placeholder_;
    size_t caret_ = 0, sel_ = 0;
    int max_len_ = 0, size_ = 0;
    bool editable_ = true;
    float scroll_x_ = 0;
    double blink_from_ = 0;
    mutable TextLayout layout_, ph_layout_;
};
