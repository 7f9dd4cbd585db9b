#pragma once
// A line of outlined text composed once into one picture: the renderer blends one quad over the
// bounds of the ink instead of a layer of outline quads and a layer of fill quads per copy, whose
// glyph quads overlap each other and mostly hold clear pixels.

#include "draw/font.hpp"
#include "platform/texture.hpp"
#include "tree/widgets.hpp"

#include <string>
#include <vector>

/// One copy of the text: its offset from the first and its colours.
struct WordCopy {
    Vec2 offset;
    Rgba fill = Rgba::white();
    Rgba edge = Rgba::black();  ///< the outline's colour
};

/// The text, its font and the copies drawn one over another in order (a drop shadow is a dark
/// copy set down and right, listed first).
struct WordLook {
    std::string text;
    FontRef font;  ///< null: the plain default font
    int size = 16;
    float outline = 0;  ///< outline width, as a Label's; 0: none
    std::vector<WordCopy> copies;
};

namespace WordPicture {

/// The picture of `look` at the current text size: every copy as an outlined single-line Label
/// at its offset would draw it (outlines of a copy beneath its fills), blended in order, colour
/// not premultiplied, cut to the inked pixels. The picture fills the top-left `size` of the
/// texture; `offset` receives where its top-left corner lies from the pen origin on the first
/// copy's baseline. Made on the first ask and kept for the program's life; null when there is
/// no font or no ink.
TextureRef compose(const WordLook& look, Vec2& offset, Vec2& size);

/// The height above the baseline of the first line of `look`'s text at the current text size.
float ascent(const WordLook& look);

}  // namespace WordPicture

/// An outlined single-line Label drawn as one picture of its copies (the top one last, a shadow
/// copy beneath it): it measures, lays out and answers as the Label of its top copy, and asks for
/// the room its copies take at their offsets. Text set after it is made, or another alignment
/// than left and top, draws as a plain Label of the new text.
class PictureLabel : public Label {
public:
    /// A label of `look`'s text in its font, size, outline and top copy's colours.
    explicit PictureLabel(WordLook look);
    const WordLook& look() const { return look_; }

protected:
    void on_draw(Canvas& canvas) override;
    Vec2 on_content_min_size() const override;

private:
    WordLook look_;
};

/// Draws `look`'s picture with the pen origin of its first line's left end at `origin` (element
/// pixels), on whole screen pixels as a Label snaps its glyphs.
void draw_word_picture(Canvas& canvas, const WordLook& look, Vec2 origin);
