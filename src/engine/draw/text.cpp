/*
 * Turns spans of text into positioned glyphs and draws them from that stored result. Both setters
 * keep their inputs and run on_layout unless nothing differs from the last call. on_layout chooses
 * a font run per span, places glyphs and breaks lines in one pass, then trims trailing spaces,
 * cuts over-wide lines and stacks the lines, in that order because the cut and the block size rely
 * on trimmed widths. Lines are index ranges into one flat glyph array, so removing glyphs must
 * keep the ranges in step. draw applies alignment itself, so a box can move without a new layout.
 */
#include "draw/text.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t ELLIPSIS = 0x2026;
// Added to a font's shear: a glyph 20 pixels high leans 4 pixels to the right at its top.
constexpr float SYNTHETIC_ITALIC = 0.2f;

bool is_space(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

namespace {
float g_text_scale = 1.0f;
// Goes up with each accepted scale change. A layout remembers the value it was made at, so equal
// inputs still lead to a new layout after the scale has changed.
uint32_t g_scale_gen = 0;
}  // namespace

void set_text_scale(float scale) {
    // Written as a negated range test so that NaN is refused too; both limits are exclusive. An
    // unchanged scale returns early and leaves existing layouts valid.
    if (!(scale > 0.25f && scale < 4.0f) || scale == g_text_scale) return;
    g_text_scale = scale;
    ++g_scale_gen;
}

float text_scale() { return g_text_scale; }

void TextLayout::set_text(std::string_view text, const TextStyle& style, const TextParams& params) {
    // Matching text is not enough to skip the work: set_spans may have left a single bold or
    // coloured span with the same string, or rich fonts, so the stored state must also be that of
    // plain text.
    if (valid_ && scale_gen_ == g_scale_gen && spans_.size() == 1 && spans_[0].text == text && !spans_[0].bold &&
        !spans_[0].italic && !spans_[0].has_color && base_ == style && params_ == params && fonts_ == RichFonts{})
        return;
    spans_.resize(1);
    spans_[0].text.assign(text);
    spans_[0].bold = spans_[0].italic = spans_[0].has_color = false;
    base_ = style;
    fonts_ = RichFonts{};
    params_ = params;
    on_layout();
}

void TextLayout::set_spans(std::span<const TextSpan> spans, const TextStyle& base, const RichFonts& fonts,
                           const TextParams& params) {
    if (valid_ && scale_gen_ == g_scale_gen && base_ == base && fonts_ == fonts && params_ == params &&
        spans_.size() == spans.size() && std::equal(spans.begin(), spans.end(), spans_.begin()))
        return;
    spans_.assign(spans.begin(), spans.end());
    base_ = base;
    fonts_ = fonts;
    params_ = params;
    on_layout();
}

float TextLayout::line_width(int line) const {
    if (line < 0 || line >= line_count()) return 0.0f;
    return lines_[static_cast<size_t>(line)].width;
}

void TextLayout::on_layout() {
    valid_ = true;
    runs_.clear();
    glyphs_.clear();
    lines_.clear();
    size_ = {};
    truncated_ = false;
    FontRef base_font = base_.font ? base_.font : Font::get();
    if (!base_font) return;

    // Adds the slant to the font's own variant, so a bold font stays bold and an already sheared
    // one leans further.
    auto italic_of = [](const FontRef& f) {
        FontVariant v = f->variant();
        v.shear += SYNTHETIC_ITALIC;
        return Font::get(v);
    };
    scale_gen_ = g_scale_gen;
    // Only the font size is scaled: size 15 at scale 1.5 gives 22.5, rounded to 23. Wrap width,
    // clip width, outline and line spacing stay in unscaled pixels.
    const int size = g_text_scale == 1.0f ? base_.size : static_cast<int>(std::lround(base_.size * g_text_scale));
    // Line metrics come from the base font, so a bold or italic span does not change the distance
    // between lines.
    const float ascent = base_font->ascent(size), line_h = base_font->line_height(size);

    for (const TextSpan& sp : spans_) {
        FontRef f = base_font;
        if (sp.bold && sp.italic)
            f = fonts_.bold_italic ? fonts_.bold_italic : italic_of(fonts_.bold ? fonts_.bold : base_font);
        else if (sp.bold)
            f = fonts_.bold ? fonts_.bold : base_font;
        else if (sp.italic)
            f = fonts_.italic ? fonts_.italic : italic_of(base_font);
        // One run is added per span, even for an empty one, so a span's index is also its run's
        // index.
        runs_.push_back(Run{f.get(), size, sp.has_color ? sp.color : base_.color, base_.outline, base_.outline_color});
    }

    // Lines form greedily; a line that overflows the wrap width breaks after its last space, or
    // between characters when a single word is wider than the whole line.
    const float wrap = params_.wrap_width;
    uint32_t line_no = 0;
    float x = 0;
    size_t line_first = 0;
    size_t break_at = SIZE_MAX;  // index of the glyph after the last space of the line
    // Closes the line at glyph `end` and starts the next at `next_first`. Glyphs already placed
    // beyond the break move back to the left edge: with a word starting at pen 80 and x at 110,
    // the word restarts at 0 and x becomes 30.
    auto end_line = [&](size_t end, size_t next_first) {
        size_t e = end;
        Line ln;
        ln.first = static_cast<uint32_t>(line_first);
        ln.count = static_cast<uint32_t>(e - line_first);
        float w = 0;
        for (size_t k = line_first; k < e; ++k) w = std::max(w, glyphs_[k].pen.x + glyphs_[k].fill->advance);
        // Still includes trailing spaces; the trimming pass below replaces it.
        ln.width = w;
        lines_.push_back(ln);
        // Re-base the glyphs that move to the next line.
        ++line_no;
        if (next_first < glyphs_.size()) {
            float shift = glyphs_[next_first].pen.x;
            for (size_t k = next_first; k < glyphs_.size(); ++k) {
                glyphs_[k].pen.x -= shift;
                glyphs_[k].line = line_no;
            }
            x -= shift;
        } else {
            x = 0;
        }
        line_first = next_first;
        break_at = SIZE_MAX;
    };

    std::vector<uint32_t> cps;  // code points parallel to glyphs_, for break decisions
    for (size_t r = 0; r < spans_.size(); ++r) {
        const std::string& text = spans_[r].text;
        const Run& run = runs_[r];
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = utf8_next(text, i);
            // Dropped without a glyph, so "\r\n" ends one line, not two.
            if (cp == '\r') continue;
            if (cp == '\n') {
                end_line(glyphs_.size(), glyphs_.size());
                continue;
            }
            if (cp == '\t') cp = ' ';
            const Glyph& g = run.font->glyph(cp, run.size);
            // Spaces may run past the wrap width, since they are trimmed later. The last condition
            // demands a glyph on the line already, so a glyph wider than the wrap width is placed
            // alone instead of producing empty lines without end.
            if (wrap > 0 && !is_space(cp) && x + g.advance > wrap && glyphs_.size() > line_first) {
                if (break_at != SIZE_MAX && break_at > line_first) {
                    // Drop the spaces at the break; the rest of the word moves down.
                    size_t keep = break_at;
                    while (keep > line_first && is_space(cps[keep - 1])) --keep;
                    size_t next = break_at;
                    glyphs_.erase(glyphs_.begin() + static_cast<long>(keep), glyphs_.begin() + static_cast<long>(next));
                    // Erased together with the glyphs: later steps look up a glyph's character by
                    // the same index.
                    cps.erase(cps.begin() + static_cast<long>(keep), cps.begin() + static_cast<long>(next));
                    end_line(keep, keep);
                } else {
                    end_line(glyphs_.size(), glyphs_.size());
                }
            }
            PlacedGlyph pg{&g, run.outline > 0 ? &run.font->glyph(cp, run.size, run.outline) : nullptr, Vec2{x, 0},
                           static_cast<uint32_t>(r), line_no};
            glyphs_.push_back(pg);
            cps.push_back(cp);
            x += g.advance;
            // Set after the push, so it points at the glyph that would start the next line.
            if (is_space(cp)) break_at = glyphs_.size();
        }
    }
    // Runs unconditionally, so empty text still has one line of full height, and text ending in
    // '\n' has an empty last line.
    end_line(glyphs_.size(), glyphs_.size());

    // Trailing spaces of each line take no width (so centred lines stay centred).
    for (Line& ln : lines_) {
        uint32_t e = ln.first + ln.count;
        while (e > ln.first && is_space(cps[e - 1])) --e;
        float w = 0;
        for (uint32_t k = ln.first; k < e; ++k) w = std::max(w, glyphs_[k].pen.x + glyphs_[k].fill->advance);
        ln.width = w;
    }

    // Ellipsis: cut each line that is too wide and end it in "…" in the style of its last glyph.
    if (params_.ellipsis && params_.clip_width > 0) {
        for (size_t li = 0; li < lines_.size(); ++li) {
            Line& ln = lines_[li];
            // The small tolerance keeps rounding error from cutting a line that just fits.
            if (ln.width <= params_.clip_width + 0.01f || ln.count == 0) continue;
            truncated_ = true;
            uint32_t run = glyphs_[ln.first].run;
            const Font* f = runs_[run].font;
            const Glyph& dots = f->glyph(ELLIPSIS, size);
            uint32_t keep = ln.count;
            // Walks back until the ellipsis fits and does not follow a space. With clip width 50
            // and an ellipsis of 8, a glyph ending at 46 is dropped (54) and one ending at 38
            // stays (46). If none fits, keep reaches 0 and the ellipsis stands alone at the line's
            // start.
            while (keep > 0) {
                const PlacedGlyph& last = glyphs_[ln.first + keep - 1];
                if (last.pen.x + last.fill->advance + dots.advance <= params_.clip_width &&
                    !is_space(cps[ln.first + keep - 1]))
                    break;
                --keep;
            }
            float px =
                keep > 0 ? glyphs_[ln.first + keep - 1].pen.x + glyphs_[ln.first + keep - 1].fill->advance : 0.0f;
            if (keep > 0) run = glyphs_[ln.first + keep - 1].run;
            const Run& rr = runs_[run];
            PlacedGlyph pg{&rr.font->glyph(ELLIPSIS, rr.size),
                           rr.outline > 0 ? &rr.font->glyph(ELLIPSIS, rr.size, rr.outline) : nullptr, Vec2{px, 0}, run,
                           static_cast<uint32_t>(li)};
            // Overwrite in place: the glyph after the kept ones becomes the ellipsis, the rest go.
            size_t at = ln.first + keep;
            glyphs_[at] = pg;
            cps[at] = ELLIPSIS;
            // For a line of 10 glyphs with keep = 6, index 6 becomes the ellipsis, 3 glyphs go and
            // the count becomes 7.
            size_t drop_from = at + 1, drop_to = ln.first + ln.count;
            glyphs_.erase(glyphs_.begin() + static_cast<long>(drop_from), glyphs_.begin() + static_cast<long>(drop_to));
            cps.erase(cps.begin() + static_cast<long>(drop_from), cps.begin() + static_cast<long>(drop_to));
            uint32_t removed = static_cast<uint32_t>(drop_to - drop_from);
            ln.count = keep + 1;
            ln.width = px + pg.fill->advance;
            // Later lines start that many glyphs earlier in the shared array; without this they
            // would show the wrong characters.
            for (size_t lj = li + 1; lj < lines_.size(); ++lj) lines_[lj].first -= removed;
        }
    }

    float y = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& ln = lines_[li];
        ln.top = y;
        ln.baseline = y + ascent;
        // Spacing goes between lines but not after the last: three lines of 20 with spacing 4 make
        // 68.
        y += line_h + (li + 1 < lines_.size() ? params_.line_spacing : 0.0f);
        size_.x = std::max(size_.x, ln.width);
    }
    size_.y = y;
}

void TextLayout::draw(Canvas& canvas, const Rect& box, HAlign h, VAlign v, const Rgba& modulate) const {
    if (glyphs_.empty() || !(modulate.a > 0)) return;
    float block_y = box.y;
    // A block taller than the box gives a negative offset and overhangs equally above and below.
    if (v == VAlign::CENTER) block_y += (box.h - size_.y) * 0.5f;
    if (v == VAlign::BOTTOM) block_y += box.h - size_.y;
    const Xform& xf = canvas.transform();
    // Under scaling or rotation, rounding would make the glyphs jitter against each other, so they
    // keep their exact positions.
    const bool snap = xf.is_translation();
    auto place = [&](Vec2 p) {
        if (!snap) return p;
        // Whole screen pixels keep glyphs sharp.
        return Vec2{std::round(p.x + xf.tx) - xf.tx, std::round(p.y + xf.ty) - xf.ty};
    };
    auto quad = [&](const Glyph& g, Vec2 pen, const Rgba& c) {
        if (!g.page) return;
        Vec2 p = place(pen + g.offset);
        // The quad is as large as the glyph's area on the page, one texel per unit.
        Vec2 corners[4] = {p, {p.x + g.uv.w, p.y}, {p.x + g.uv.w, p.y + g.uv.h}, {p.x, p.y + g.uv.h}};
        canvas.textured_quad(*g.page, corners, g.uv, c);
    };
    auto line_x = [&](const Line& ln) {
        float x = box.x;
        if (h == HAlign::CENTER) x += (box.w - ln.width) * 0.5f;
        if (h == HAlign::RIGHT) x += box.w - ln.width;
        return x;
    };
    // Outlines first, so that no outline covers a neighbouring glyph's fill.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Line& ln : lines_) {
            float lx = line_x(ln);
            Vec2 origin = place(Vec2{lx, block_y + ln.baseline});
            for (uint32_t k = ln.first; k < ln.first + ln.count; ++k) {
                const PlacedGlyph& pg = glyphs_[k];
                const Run& run = runs_[pg.run];
                if (pass == 0) {
                    if (pg.outline) quad(*pg.outline, origin + pg.pen, run.outline_color * modulate);
                } else {
                    quad(*pg.fill, origin + pg.pen, run.color * modulate);
                }
            }
        }
    }
}

Vec2 TextLayout::measure(std::string_view text, const TextStyle& style, const TextParams& params) {
    TextLayout l;
    l.set_text(text, style, params);
    return l.size();
}
