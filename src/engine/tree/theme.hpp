#pragma once
// The global theme: the defaults of every widget kind, set once at start-up. Elements read it
// when they draw or measure, so a widget made before the theme is set still follows it; each
// widget can override single settings for itself.

#include "draw/draw_types.hpp"
#include "draw/font.hpp"
#include "draw/style_box.hpp"

struct Theme {
    // Everything.
    FontRef font;  ///< null: the plain default font
    int font_size = 16;

    // Text labels.
    Rgba label_color = Rgba::white();

    // Rich-text boxes.
    Rgba rich_color = Rgba::white();
    FontRef rich_bold_font;    ///< null: `font` emboldened by the text layout
    FontRef rich_italic_font;  ///< null: a synthetic slant

    // Buttons.
    FontRef button_font;  ///< null: `font`
    int button_font_size = 16;
    StyleBox button_normal = StyleBox::flat(Rgba(0.2f, 0.2f, 0.25f), Rgba::transparent(), 0, 4, 8);
    StyleBox button_hover = StyleBox::flat(Rgba(0.28f, 0.28f, 0.34f), Rgba::transparent(), 0, 4, 8);
    StyleBox button_pressed = StyleBox::flat(Rgba(0.12f, 0.12f, 0.16f), Rgba::transparent(), 0, 4, 8);
    StyleBox button_disabled = StyleBox::flat(Rgba(0.15f, 0.15f, 0.17f), Rgba::transparent(), 0, 4, 8);
    StyleBox button_focus = StyleBox::flat(Rgba::transparent(), Rgba::transparent(), 0, 4, 8);
    Rgba button_text = Rgba::white();
    Rgba button_text_hover = Rgba::white();
    Rgba button_text_pressed = Rgba::white();
    Rgba button_text_disabled = Rgba(0.5f, 0.5f, 0.5f);
    /// What a disabled button does to everything it holds (titles, costs, icons): one look for all.
    Rgba button_content_disabled = Rgba(0.45f, 0.43f, 0.48f, 0.75f);

    // The ring around the element that has the keyboard or pad focus, `focus_ring_gap` pixels
    // outside it; only its border is meant to show.
    StyleBox focus_ring = StyleBox::flat(Rgba::transparent(), Rgba(1, 0.85f, 0.3f), 3, 6, 0);
    float focus_ring_gap = 5;

    // Panels.
    StyleBox panel = StyleBox::flat(Rgba(0.08f, 0.08f, 0.1f), Rgba::transparent(), 0, 4, 8);

    // Tooltips.
    StyleBox tooltip = StyleBox::flat(Rgba(0.05f, 0.05f, 0.06f, 0.95f), Rgba(0.5f, 0.5f, 0.5f), 1, 3, 8);
    Rgba tooltip_text = Rgba::white();
    int tooltip_font_size = 15;
    double tooltip_delay = 0.5;     ///< seconds of real time over an element before it shows
    float tooltip_max_width = 420;  ///< longer lines wrap

    // Single-line text fields.
    StyleBox field_normal = StyleBox::flat(Rgba(0.05f, 0.05f, 0.06f), Rgba(0.4f, 0.4f, 0.4f), 1, 2, 8);
    StyleBox field_focus = StyleBox::flat(Rgba(0.05f, 0.05f, 0.06f), Rgba(0.9f, 0.3f, 0.3f), 1, 2, 8);
    Rgba field_text = Rgba::white();
    Rgba field_placeholder = Rgba(1, 1, 1, 0.4f);
    Rgba field_caret = Rgba::white();
    Rgba field_selection = Rgba(0.5f, 0.6f, 1.0f, 0.4f);

    // Scroll bars.
    StyleBox scroll_grabber = StyleBox::flat(Rgba(0.3f, 0.3f, 0.35f), Rgba::transparent(), 0, 3, 0);
    StyleBox scroll_grabber_hover = StyleBox::flat(Rgba(0.6f, 0.2f, 0.3f), Rgba::transparent(), 0, 3, 0);
    StyleBox scroll_grabber_pressed = StyleBox::flat(Rgba(0.6f, 0.2f, 0.3f), Rgba::transparent(), 0, 3, 0);
    StyleBox scroll_track = StyleBox::flat(Rgba(0, 0, 0, 0.35f), Rgba::transparent(), 0, 3, 0);
    float scroll_bar_width = 10;
    float scroll_step = 48;  ///< pixels per wheel notch

    // Containers.
    float row_spacing = 8;
    float column_spacing = 6;
    float grid_h_spacing = 4;
    float grid_v_spacing = 4;
};

/// The theme in force (the defaults above until set_theme).
const Theme& theme();
/// Replaces the theme; call once at start-up, before the first screen.
void set_theme(Theme t);
