#pragma once
// A small markup for rich text: "[b]bold[/b]", "[i]italic[/i]", "[color=rrggbb]coloured[/color]",
// nestable; "[lb]" writes a literal "[". Anything else in brackets is kept as plain text, so
// hostile or mistyped markup shows up as typed instead of disappearing.

#include "draw/text.hpp"

#include <string>
#include <string_view>
#include <vector>

class RichTextMarkup {
public:
    /// The spans of `markup`, in order; neighbouring spans of equal style are merged.
    static std::vector<TextSpan> parse(std::string_view markup);
    /// The visible text of `markup` (tags removed), as a reader would see it.
    static std::string plain(std::string_view markup);
    /// `text` with every "[" written as "[lb]", safe to embed in markup.
    static std::string escape(std::string_view text);
};
