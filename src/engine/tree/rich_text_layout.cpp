/*
 * Parses a bracket markup in a single pass, handing each stretch of text with the current Style to
 * append, which builds the span list. plain and escape rest on the same rules, so plain(escape(t))
 * gives t back. The dialect differs from parse_rich_markup, which shows "[lb]" as typed.
 */
#include "tree/rich_text_layout.hpp"

namespace {

struct Style {
    int bold = 0;
    int italic = 0;
    std::vector<Rgba> colors;
};

void append(std::vector<TextSpan>& out, std::string_view text, const Style& st) {
    if (text.empty()) return;
    TextSpan sp;
    sp.bold = st.bold > 0;
    sp.italic = st.italic > 0;
    sp.has_color = !st.colors.empty();
    if (sp.has_color) sp.color = st.colors.back();
    // Extends the last span when the style matches, so a tag pair around nothing, or a bracket
    // kept as text, does not split a run. Colours are compared only when set.
    if (!out.empty()) {
        TextSpan& last = out.back();
        if (last.bold == sp.bold && last.italic == sp.italic && last.has_color == sp.has_color &&
            (!sp.has_color || last.color == sp.color)) {
            last.text.append(text);
            return;
        }
    }
    sp.text.assign(text);
    out.push_back(std::move(sp));
}

}  // namespace

std::vector<TextSpan> RichTextMarkup::parse(std::string_view m) {
    std::vector<TextSpan> out;
    Style st;
    size_t i = 0;
    while (i < m.size()) {
        size_t open = m.find('[', i);
        if (open == std::string_view::npos) {
            append(out, m.substr(i), st);
            break;
        }
        append(out, m.substr(i, open - i), st);
        size_t close = m.find(']', open);
        // No "]" remains, so nothing further can be a tag and the rest is text.
        if (close == std::string_view::npos) {
            append(out, m.substr(open), st);
            break;
        }
        std::string_view tag = m.substr(open + 1, close - open - 1);
        bool known = true;
        if (tag == "b") {
            ++st.bold;
        } else if (tag == "/b") {
            if (st.bold > 0) --st.bold;
        } else if (tag == "i") {
            ++st.italic;
        } else if (tag == "/i") {
            if (st.italic > 0) --st.italic;
        } else if (tag == "lb") {
            append(out, "[", st);
        } else if (tag.substr(0, 6) == "color=") {
            // Negative channels mark an unreadable colour, which white could not do; such a tag
            // stays visible as text and pushes nothing, so a later "[/color]" closes the colour
            // outside it.
            Rgba bad{-1, -1, -1, -1};
            Rgba c = Rgba::hex(tag.substr(6), bad);
            if (c == bad)
                known = false;
            else
                st.colors.push_back(c);
        } else if (tag == "/color") {
            if (!st.colors.empty()) st.colors.pop_back();
        } else {
            known = false;
        }
        if (!known) {
            // Not a tag: the bracket is text and scanning resumes right after it.
            append(out, "[", st);
            i = open + 1;
            continue;
        }
        i = close + 1;
    }
    return out;
}

std::string RichTextMarkup::plain(std::string_view markup) {
    std::string s;
    for (const TextSpan& sp : parse(markup)) s += sp.text;
    return s;
}

std::string RichTextMarkup::escape(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // A lone "]" has no meaning to parse, so only the opening bracket needs replacing.
        if (c == '[')
            s += "[lb]";
        else
            s += c;
    }
    return s;
}
