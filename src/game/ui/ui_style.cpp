// Palette operations and the box styles of the kit.
#include "art/image.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace {

// The art layer owns the colour arithmetic; the kit only converts to and from its type.
Color to_color(Rgba c) { return Color(c.r, c.g, c.b, c.a); }
Rgba to_rgba(Color c) { return Rgba(c.r, c.g, c.b, c.a); }

}  // namespace

Rgba UI::darkened(Rgba c, float k) { return to_rgba(to_color(c).darkened(k)); }
Rgba UI::lightened(Rgba c, float k) { return to_rgba(to_color(c).lightened(k)); }
Rgba UI::blended(Rgba c, float f, Rgba d) { return to_rgba(to_color(c).blended(f, to_color(d))); }
Rgba UI::at_alpha(Rgba c, float a) { return c.with_alpha(a); }
std::string UI::hex(Rgba c) { return to_color(c).to_hex(); }
Rgba UI::col(std::string_view rrggbb, Rgba fallback) { return Rgba::hex(rrggbb, fallback); }

// A rank outside the table takes its nearest end: -1 gives DIM and 7 gives GOLD. The clamp has to
// come before the cast, since a negative int turned into size_t would index far past the four
// entries.
Rgba UI::rarity_color(int n) {
    static constexpr std::array<Rgba, 4> COLORS = {DIM, Rgba::hex("b8c4d8"), UI::COLD, GOLD};
    return COLORS[static_cast<size_t>(std::clamp(n, 0, 3))];
}

// Integer division with a floor of 4: sizes up to 39 give 4, while 48 gives 6.
int UI::heading_outline(int size) { return std::max(4, size / 8); }

// The font is looked up on the first call, not at program start, and later calls return that same
// reference. The two functions below work alike.
FontRef UI::title_font() {
    static const FontRef f = Font::get(TITLE_VARIANT);
    return f;
}

FontRef UI::body_font() {
    static const FontRef f = Font::get(BODY_VARIANT);
    return f;
}

FontRef UI::bold_font() {
    static const FontRef f = Font::get(BOLD_VARIANT);
    return f;
}

StyleBox UI::box(Rgba bg, Rgba border, float bw, float radius, float pad) {
    return StyleBox::flat(bg, border, bw, radius, pad);
}

StyleBox UI::panel_box(Rgba bg, Rgba border, float cut, float pad) {
    // `cut` travels in the radius slot of `box`; the flag set next marks those corners as cut
    // instead of rounded.
    StyleBox s = box(bg, border, 1, cut, pad);
    s.cut_corners = true;
    s.shadow = Rgba(0, 0, 0, 0.45f);
    s.shadow_size = 8;
    return s;
}

StyleBox UI::slab(Rgba bg, Rgba edge, float edge_w, float skew) {
    // Starts from a default StyleBox instead of `box`, because the left and bottom borders have
    // different widths; top and right keep the type's defaults.
    StyleBox s;
    s.bg = bg;
    s.border = edge;
    s.border_left = edge_w;
    s.border_bottom = 2;
    s.radius = 0;
    s.skew = skew;
    // The margins do not depend on `edge_w`, so button states with edges of 3 and 8 keep the same
    // text inset.
    s.margin_left = s.margin_right = 20;
    s.margin_top = s.margin_bottom = 6;
    s.shadow = Rgba(0, 0, 0, 0.5f);
    s.shadow_size = 5;
    s.shadow_offset = Vec2(3, 4);
    return s;
}

StyleBox UI::card_style(Rgba col, bool hot) {
    StyleBox s = panel_box(Rgba(0.05f, 0.035f, 0.07f, 0.9f), hot ? col : darkened(col, 0.35f), 12, 12);
    s.set_border_width(hot ? 2 : 1);
    // Has to follow `set_border_width`, which would otherwise replace the thicker top edge.
    s.border_top = 5;
    if (hot) {
        // A lit card glows in its own colour instead of casting the plain shadow.
        s.shadow = at_alpha(col, 0.35f);
        s.shadow_size = 14;
        s.shadow_offset = Vec2();
    }
    return s;
}

UI::ButtonBoxes UI::button_boxes(Rgba c) {
    const Rgba base = blended(darkened(c, 0.78f), 0.35f, Rgba::hex("0d0a12"));
    ButtonBoxes b;
    b.normal = slab(base, darkened(c, 0.15f));
    b.hover = slab(lightened(base, 0.12f), lightened(c, 0.25f), 8);
    b.pressed = slab(darkened(c, 0.35f), WHITE, 8);
    b.disabled = slab(Rgba::hex("17131b"), Rgba::hex("3a3240"), 3);
    b.focus = slab(CLEAR, CLEAR, 0);
    // The focus box is drawn over the state box; its shadow alone would leave a dark mark.
    b.focus.shadow = CLEAR;
    return b;
}

Theme UI::make_theme() {
    Theme t;
    t.font = body_font();
    t.font_size = 16;
    t.label_color = INK;
    t.rich_color = INK;
    t.rich_bold_font = bold_font();

    t.button_font = title_font();
    t.button_font_size = 18;
    // The normal, hover and pressed boxes follow ACCENT; the disabled and focus boxes use fixed
    // colours.
    const ButtonBoxes b = button_boxes(ACCENT);
    t.button_normal = b.normal;
    t.button_hover = b.hover;
    t.button_pressed = b.pressed;
    t.button_disabled = b.disabled;
    t.button_focus = b.focus;
    t.button_text = INK;
    t.button_text_hover = WHITE;
    t.button_text_pressed = WHITE;
    t.button_text_disabled = Rgba::hex("5d5266");

    t.panel = panel_box();

    t.tooltip = box(Rgba(0.04f, 0.03f, 0.06f, 0.96f), darkened(GOLD, 0.3f), 1, 3, 10);
    t.tooltip_text = INK;
    t.tooltip_font_size = 15;

    // Both field boxes share border width and padding and differ in border colour alone, so
    // gaining focus does not shift the text.
    t.field_normal = box(Rgba::hex("0c0910"), LINE, 1, 2, 8);
    t.field_focus = box(Rgba::hex("0c0910"), ACCENT, 1, 2, 8);
    t.field_text = INK;

    t.scroll_grabber = box(LINE, CLEAR, 0, 3, 0);
    t.scroll_grabber_hover = box(darkened(ACCENT, 0.2f), CLEAR, 0, 3, 0);
    // Copies the hover box, so it has to come after that assignment.
    t.scroll_grabber_pressed = t.scroll_grabber_hover;
    t.scroll_track = box(Rgba(0, 0, 0, 0.35f), CLEAR, 0, 3, 0);

    t.row_spacing = 8;
    t.column_spacing = 6;
    return t;
}

// When `app_of` yields no app for the node, the call does nothing, so callers need not check
// first.
void UI::play_sound(const Node* from, const std::string& name, double db, double jitter) {
    if (const App* app = app_of(from)) app->play_sound(name, db, jitter);
}
