#pragma once
// The interface kit every screen is built from: the palette and its colour operations, the three
// font variants, the window-wide theme, styled boxes, ready-made widgets, screen furniture and the
// two halves of a screen change. Static only; every builder returns a new element that the caller
// places and owns.

#include "engine/draw_types.hpp"
#include "engine/font.hpp"
#include "engine/style_box.hpp"

#include <array>
#include <string>
#include <string_view>

class UI {
public:
    UI() = delete;

    // ---- palette ------------------------------------------------------------------------------
    static constexpr Rgba BG = Rgba::hex("0b0810");       ///< behind the backdrop image
    static constexpr Rgba PANEL = Rgba::hex("140f19");    ///< default fill of `panel`
    static constexpr Rgba PANEL_L = Rgba::hex("3b2c46");  ///< default border of `panel`
    static constexpr Rgba LINE = Rgba::hex("4a3757");     ///< thin borders
    static constexpr Rgba INK = Rgba::hex("efe7dc");      ///< main text
    static constexpr Rgba DIM = Rgba::hex("968aa0");      ///< secondary text, rarity 0
    static constexpr Rgba ACCENT = Rgba::hex("e0284f");   ///< actions
    static constexpr Rgba GOLD = Rgba::hex("e9b949");     ///< rewards and emphasis
    static constexpr Rgba COLD = Rgba::hex("7fd8ff");     ///< cool highlight
    static constexpr Rgba WHITE = Rgba::white();
    static constexpr Rgba CLEAR = Rgba::transparent();

    /// Folder of the kit's icons inside the game's data folder.
    static constexpr std::string_view ICON_DIR = "art/ui/icons/";
    /// Folder of the backdrop images inside the game's data folder.
    static constexpr std::string_view BG_DIR = "art/bg/";

    // ---- colour operations (alpha untouched unless said) --------------------------------------
    /// r, g, b each multiplied by (1 - k).
    static Rgba darkened(Rgba c, float k);
    /// r, g, b each moved the fraction k toward 1.
    static Rgba lightened(Rgba c, float k);
    /// All four channels moved the fraction f toward d.
    static Rgba blended(Rgba c, float f, Rgba d);
    /// The same colour with alpha replaced.
    static Rgba at_alpha(Rgba c, float a);
    /// Six lower-case hex digits rrggbb without alpha, as rich text writes a colour.
    static std::string hex(Rgba c);
    /// A colour from six hex digits; `fallback` for anything malformed.
    static Rgba col(std::string_view rrggbb, Rgba fallback = WHITE);

    /// Colour of the rarity stars for n stars, n clamped to 0..3.
    static Rgba rarity_color(int n);
    /// Outline width of `heading` at a font size: the larger of 4 and size / 8.
    static int heading_outline(int size);

    // ---- fonts: all three come from the platform's default face, built on first request --------
    static constexpr FontVariant TITLE_VARIANT{1.1f, 0.86f, 0.16f, 1.0f};
    static constexpr FontVariant BODY_VARIANT{0.2f, 1.0f, 0.0f, 0.0f};
    static constexpr FontVariant BOLD_VARIANT{0.85f, 1.0f, 0.0f, 0.0f};
    /// Heavy, condensed and slanted: headings, buttons, numbers. Null when no font exists.
    static FontRef title_font();
    /// The default text face.
    static FontRef body_font();
    /// Bold spans of rich text.
    static FontRef bold_font();

    // ---- box styles ---------------------------------------------------------------------------
    /// Flat box: fill, border on all four sides, rounded corners, one content margin.
    static StyleBox box(Rgba bg, Rgba border = CLEAR, float bw = 0, float radius = 4, float pad = 8);
    /// Panel box with straight cut corners of size `cut` and a soft black drop shadow.
    static StyleBox panel_box(Rgba bg = Rgba(0.055f, 0.04f, 0.07f, 0.92f), Rgba border = LINE, float cut = 10,
                              float pad = 12);
    /// The skewed button shape with a thick left edge and a thin bottom edge.
    static StyleBox slab(Rgba bg, Rgba edge, float edge_w = 5, float skew = 0.22f);
    /// The box of every card; a hot card is lit in `col` and glows.
    static StyleBox card_style(Rgba col, bool hot = false);

    /// The five state boxes of a kit button of colour c.
    struct ButtonBoxes {
        StyleBox normal, hover, pressed, disabled, focus;
    };
    static ButtonBoxes _button_boxes(Rgba c);
};
