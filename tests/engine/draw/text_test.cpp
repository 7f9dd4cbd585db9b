/*
 * Checks text from font lookup through layout to drawn pixels. Most tests lay out a string with
 * TextLayout and compare its widths and line count against Font::measure, so they hold for
 * whatever face is installed. The tests on outline, alignment, slant and colour then draw to the
 * canvas and search the pixels for lit columns, because those effects show only in the result.
 * Markup parsing and the missing-font case need no canvas and run outside the fixture.
 */
#include "surface_fixture.hpp"

#include "draw/text.hpp"
#include "tree/rich_text_layout.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Columns [first, last] that hold any lit pixel inside the rows [y0, y1); (-1, -1) when none.
std::pair<int, int> ink_columns(SurfaceTest& t, int x0, int x1, int y0, int y1, int min_red = 40,
                                std::function<Px(int, int)> probe = {}) {
    // Columns are scanned left to right and each stops at its first lit row, so first is set once
    // and last ends on the rightmost lit column, inclusive. Either red or green at the threshold
    // counts as ink, so white text and a red outline are both found, but pure blue would not be.
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (probe(x, y).r >= min_red || probe(x, y).g >= min_red) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    (void)t;
    return {first, last};
}

TextStyle style(int size, FontRef font = nullptr) {
    TextStyle s;
    s.size = size;
    s.font = std::move(font);
    return s;
}

}  // namespace

// Fixture for tests that need both a canvas and a usable font. Its ink helper gives the free
// function ink_columns access to the fixture's own pixel reader.
class TextTest : public SurfaceTest {
protected:
    // The base set-up runs first. A failed ASSERT here makes GoogleTest skip the test body, so a
    // machine without fonts reports the reason in err and not a string of pixel mismatches.
    void SetUp() override {
        SurfaceTest::SetUp();
        std::string err;
        ASSERT_TRUE(Font::check_available(&err)) << err;
    }
    std::pair<int, int> ink(int x0, int x1, int y0, int y1, int min_red = 40) {
        return ink_columns(*this, x0, x1, y0, y1, min_red, [this](int x, int y) { return px(x, y); });
    }
};

TEST_F(TextTest, EverySymbolTheGameShowsHasAGlyph) {
    FontRef f = Font::get();
    ASSERT_NE(f, nullptr);
    const std::string symbols = "★‹›—◆✦✎·×→éèàçöüñÉ…";
    // The loop has no increment because utf8_next moves i past the character it decodes. The start
    // is saved in at so that a failure prints the whole multi-byte character.
    for (size_t i = 0; i < symbols.size();) {
        size_t at = i;
        uint32_t cp = utf8_next(symbols, i);
        const Glyph& g = f->glyph(cp, 20);
        EXPECT_NE(g.page, nullptr) << symbols.substr(at, i - at);
        EXPECT_GT(g.advance, 0.0f) << symbols.substr(at, i - at);
    }
}

TEST_F(TextTest, MissingCharactersComeFromAnotherInstalledFace) {
    const std::string primary = Font::default_face_path();
    ASSERT_FALSE(primary.empty());
    EXPECT_EQ(Font::face_path_for('A'), primary);
    // Mathematical bold A: not in the default sans-serif face, but in another installed one.
    const std::string other = Font::face_path_for(0x1D400);
    // Skipping returns from the test, so the private-use checks below run only where a fallback
    // face was found.
    if (other.empty()) GTEST_SKIP() << "no installed face has U+1D400";
    EXPECT_NE(other, primary);
    EXPECT_NE(Font::get()->glyph(0x1D400, 24).page, nullptr);
    // A private-use character no face has: nothing to fall back to, and still no crash.
    EXPECT_EQ(Font::face_path_for(0x10FFFD), "");
    // Even a character without a face must advance the pen, or the text after it would be drawn on
    // top of it.
    EXPECT_GT(Font::get()->glyph(0x10FFFD, 24).advance, 0.0f);
}

TEST_F(TextTest, OutlineSurroundsTheGlyphByHalfItsWidth) {
    TextStyle plain = style(48);
    TextStyle outlined = plain;
    outlined.outline = 8;
    outlined.outline_color = Rgba::bytes(255, 0, 0);
    TextLayout a, b;
    a.set_text("I", plain);
    b.set_text("I", outlined);
    a.draw_at(*canvas_, {40, 40});
    b.draw_at(*canvas_, {160, 40});
    // The two search windows are shifted by the same 120 px as the pens, so a column in one maps
    // to the other by adding 120. If the plain stem starts at column 45, the outlined one should
    // start near 161: 45 + 120 - 161 = 4, half of the outline width 8.
    auto [a0, a1] = ink(20, 140, 40, 110);
    auto [b0, b1] = ink(140, 260, 40, 110);
    ASSERT_GE(a0, 0);
    ASSERT_GE(b0, 0);
    // Same pen positions 120 px apart; the outline adds about 4 px on each side.
    EXPECT_NEAR((a0 + 120) - b0, 4, 1);
    EXPECT_NEAR(b1 - (a1 + 120), 4, 1);
    // The outline is red and the fill is still white on top of it.
    int mid_x = (b0 + b1) / 2;
    EXPECT_GT(px(mid_x, 75).g, 200);
    // One column inside the edge, since the outermost column may be only partly covered and too
    // dark to judge its colour.
    Px rim = px(b0 + 1, 75);
    EXPECT_GT(rim.r, 150);
    EXPECT_LT(rim.g, 60);
}

TEST_F(TextTest, WrappedLinesBreakAtSpacesWithinTheWidth) {
    FontRef f = Font::get();
    const float two_words = f->measure("aaa bbb", 20);
    TextParams p;
    // Two pixels of slack let "aaa bbb" fit despite rounding, yet leave no room for a third word.
    // The widths below are measured without the space at the break, so that space must not count
    // towards the line.
    p.wrap_width = two_words + 2;
    TextLayout t;
    t.set_text("aaa bbb ccc ddd e", style(20), p);
    ASSERT_EQ(t.line_count(), 3);
    EXPECT_FLOAT_EQ(t.line_width(0), two_words);
    EXPECT_FLOAT_EQ(t.line_width(1), f->measure("ccc ddd", 20));
    EXPECT_FLOAT_EQ(t.line_width(2), f->measure("e", 20));
    EXPECT_FLOAT_EQ(t.size().y, 3 * f->line_height(20));
    // Drawn, nothing of the first line reaches past the wrap width.
    t.draw_at(*canvas_, {10, 10});
    auto [x0, x1] = ink(0, W, 10, 10 + static_cast<int>(f->line_height(20)));
    // The last ink column is inclusive and may be blurred by antialiasing, hence the one pixel of
    // tolerance.
    EXPECT_LE(x1, 10 + static_cast<int>(p.wrap_width) + 1);
    EXPECT_GE(x0, 10);
}

TEST_F(TextTest, LineBreakingCases) {
    FontRef f = Font::get();
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    };
    // Room for four letters but not five, so ten letters split into 4, 4 and 2.
    const float four = f->measure("aaaa", 20) + 1;
    const std::vector<Case> cases = {
        {"one\ntwo", 0, {"one", "two"}},
        {"trailing   ", 0, {"trailing"}},
        {"aaaaaaaaaa", four, {"aaaa", "aaaa", "aa"}},  // a word longer than the line breaks anywhere
        {"aa aa aa", f->measure("aa aa", 20) + 1, {"aa aa", "aa"}},
        {"", 0, {""}},
    };
    // The lines' contents are compared through their widths. The line count is an ASSERT because
    // the loop below asks for a line width by index. Empty text still counts as one line.
    for (const Case& c : cases) {
        TextParams p;
        p.wrap_width = c.wrap;
        TextLayout t;
        t.set_text(c.text, style(20), p);
        ASSERT_EQ(t.line_count(), static_cast<int>(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_FLOAT_EQ(t.line_width(static_cast<int>(i)), f->measure(c.lines[i], 20)) << c.text << " line " << i;
    }
}

TEST_F(TextTest, EllipsisCutsTooLongLines) {
    FontRef f = Font::get();
    TextParams p;
    p.clip_width = 90;
    p.ellipsis = true;
    TextLayout t;
    t.set_text("The quick brown fox jumps", style(20), p);
    EXPECT_TRUE(t.truncated());
    EXPECT_LE(t.size().x, 90.0f);
    // The lower bound catches a cut made too early: the room left over must be less than one wide
    // letter plus the ellipsis.
    EXPECT_GT(t.size().x, 90.0f - f->measure("w…", 20));
    TextLayout short_text;
    short_text.set_text("Fox", style(20), p);
    EXPECT_FALSE(short_text.truncated());
    EXPECT_FLOAT_EQ(short_text.size().x, f->measure("Fox", 20));
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
    TextLayout t;
    t.set_text("III", style(30));
    t.draw(*canvas_, Rect{0, 0, 320, 60}, HAlign::CENTER, VAlign::CENTER);
    auto [x0, x1] = ink(0, W, 0, 60);
    EXPECT_NEAR((x0 + x1) / 2.0, 160.0, 3.0);
    clear(0, 0, 0);
    t.draw(*canvas_, Rect{0, 100, 320, 60}, HAlign::RIGHT, VAlign::TOP);
    auto [r0, r1] = ink(0, W, 100, 160);
    // The box covers columns 0 to 319, so ink may reach 319 at most. The slack down to 312 allows
    // for the blank margin at the right of the last glyph.
    EXPECT_GE(r1, 312);
    EXPECT_LE(r1, 319);
    (void)r0;
}

TEST_F(TextTest, TitleVariantIsCondensedAndSlanted) {
    FontRef plain = Font::get(FontVariant{1.1f, 1.0f, 0.0f, 0.0f});
    FontRef title = Font::get(FontVariant{1.1f, 0.86f, 0.16f, 1.0f});
    ASSERT_NE(plain, title);
    // Equal variants must give the same font, while the plain one above must differ.
    EXPECT_EQ(title, Font::get(FontVariant{1.1f, 0.86f, 0.16f, 1.0f}));
    // Condensed to 0.86 of the width, plus one pixel per glyph.
    const float w_plain = plain->measure("MMMM", 40), w_title = title->measure("MMMM", 40);
    // Four glyphs add four pixels: a plain width of 140 should become about 140 * 0.86 + 4 =
    // 124.4.
    EXPECT_NEAR(w_title, w_plain * 0.86f + 4.0f, 2.5f);  // the plain advances are hinted to whole pixels
    // A vertical stem leans right: its top sits right of its bottom by about 0.16 of its height.
    TextLayout t;
    t.set_text("l", style(60, title));
    t.draw_at(*canvas_, {100, 20});
    float asc = title->ascent(60);
    // Both rows are taken within the stem, away from its ends. With an ascent of 55 they are rows
    // 39 and 72, 33 apart, so the stem should shift by about 33 * 0.16 = 5.3 px.
    int top_y = 20 + static_cast<int>(asc * 0.35f), bottom_y = 20 + static_cast<int>(asc * 0.95f);
    // One-row bands with a threshold of 128 ignore faint edge pixels, which would blur the
    // measured slant.
    auto [top0, top1] = ink(80, 200, top_y, top_y + 1, 128);
    auto [bot0, bot1] = ink(80, 200, bottom_y, bottom_y + 1, 128);
    ASSERT_GE(top0, 0);
    ASSERT_GE(bot0, 0);
    EXPECT_NEAR(top0 - bot0, 0.16f * (bottom_y - top_y), 2.0f);
    (void)top1;
    (void)bot1;
}

TEST_F(TextTest, RichSpansTakeTheirColourAndFont) {
    RichFonts fonts;
    fonts.bold = Font::get(FontVariant{0.85f, 1, 0, 0});
    std::vector<TextSpan> spans = RichTextMarkup::parse("II[color=ff0000]II[/color][b]II[/b]");
    ASSERT_EQ(spans.size(), 3u);
    TextLayout t;
    TextStyle base = style(40);
    t.set_spans(spans, base, fonts);
    FontRef plain = Font::get();
    // The coloured pair keeps the plain font, so four letters are measured plain and only the last
    // two bold.
    EXPECT_FLOAT_EQ(t.size().x, plain->measure("IIII", 40) + fonts.bold->measure("II", 40));
    t.draw_at(*canvas_, {10, 10});
    // The middle pair is red, the first pair white.
    const float pair = plain->measure("II", 40);
    auto [w0, w1] = ink(10, 10 + static_cast<int>(pair), 10, 60);
    ASSERT_GE(w0, 0);
    Px first = px(w0 + 1, 40);
    EXPECT_GT(first.g, 150);
    int red_x = -1;
    // Starts after the first pair and stops at the first column with strong red. White would pass
    // this test too, so the green check below is what proves the colour.
    for (int x = 10 + static_cast<int>(pair); x < 10 + static_cast<int>(2 * pair) && red_x < 0; ++x)
        if (px(x, 40).r > 200) red_x = x;
    ASSERT_GE(red_x, 0);
    EXPECT_LT(px(red_x, 40).g, 60);
}

TEST(RichTextMarkup, ParsesTagsAndKeepsUnknownBrackets) {
    struct Case {
        const char* markup;
        std::string plain;
        size_t spans;
    };
    // Each case gives the plain text and the number of spans. In the second, the two spaces
    // between the tags form a span of their own, which makes three. A tag with an invalid colour
    // stays as text while its closer vanishes, and a pair around nothing yields no span.
    const std::vector<Case> cases = {
        {"plain", "plain", 1},
        {"[b]Koi[/b]  [color=968aa0]Rust ID[/color]", "Koi  Rust ID", 3},
        {"[lb]b] is literal", "[b] is literal", 1},
        {"[color=zzzzzz]x[/color]", "[color=zzzzzz]x", 1},
        {"[unknown]x", "[unknown]x", 1},
        {"unclosed [b", "unclosed [b", 1},
        {"[b][/b]", "", 0},
        {"[/b]stray closers[/color]", "stray closers", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichTextMarkup::plain(c.markup), c.plain) << c.markup;
        EXPECT_EQ(RichTextMarkup::parse(c.markup).size(), c.spans) << c.markup;
    }
    // Nested tags add up: a is bold, b is bold and coloured, and c is neither once both are
    // closed.
    auto spans = RichTextMarkup::parse("[b]a[color=e9b949]b[/color][/b]c");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_TRUE(spans[1].bold);
    EXPECT_TRUE(spans[1].has_color);
    EXPECT_EQ(spans[1].color, Rgba::hex("e9b949"));
    EXPECT_FALSE(spans[2].bold);
    EXPECT_EQ(RichTextMarkup::plain(RichTextMarkup::escape("[b]x")), "[b]x");
}

TEST(FontStartup, NoFontAtAllNamesThePackageToInstall) {
    // A fresh process whose fontconfig knows no font folder at all.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the child as a new process, so no font state is inherited and the
    // changed environment stays there. Exit code 3 requires both a failed check and a null font;
    // the error printed to stderr must also match the package name.
    EXPECT_EXIT(
        {
            const std::string conf = ::testing::TempDir() + "gw_empty_fonts.conf";
            FILE* f = std::fopen(conf.c_str(), "w");
            std::fputs("<?xml version=\"1.0\"?><fontconfig></fontconfig>", f);
            std::fclose(f);
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            std::string err;
            bool ok = Font::check_available(&err);
            std::fprintf(stderr, "%s\n", err.c_str());
            std::exit(!ok && Font::get() == nullptr ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "fonts-dejavu-core");
}

TEST_F(TextTest, HostileTextLaysOutWithoutCrashing) {
    // Broken and cut-off UTF-8, a zero byte, a very long word, empty lines and tabs. The explicit
    // lengths matter: without one, the string with the zero byte would end after its first letter.
    const std::vector<std::string> texts = {
        std::string("\xff\xfe\xc3", 3), std::string("a\0b", 3), "\xe2\x82", std::string(5000, 'W'), "\n\n\n", "\t tab"};
    for (const std::string& s : texts) {
        for (int size : {-5, 0, 1, 16, 10000}) {
            TextParams p;
            p.wrap_width = 1;
            p.clip_width = 1;
            p.ellipsis = true;
            TextLayout t;
            TextStyle st = style(size);
            st.outline = 1e6f;
            t.set_text(s, st, p);
            t.draw_at(*canvas_, {0, 0});
            EXPECT_GE(t.line_count(), 1);
        }
    }
    // Flushed within the test, so that drawing the canvas may still hold back is carried out here
    // as well.
    canvas_->flush();
}
