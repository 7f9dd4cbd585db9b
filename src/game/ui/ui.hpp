#pragma once
// The interface kit every screen is built from: the palette and its colour operations, the three
// font variants, the window-wide theme, styled boxes, ready-made widgets, screen furniture and the
// two halves of a screen change. Static only; every builder returns a new element that the caller
// places and owns.

#include "draw/draw_types.hpp"
#include "draw/font.hpp"
#include "draw/style_box.hpp"
#include "platform/texture.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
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
    static constexpr Rgba GREY = Rgba::hex("6e6378");     ///< quiet buttons: back, cancel, leave
    static constexpr Rgba DANGER = Rgba::hex("ff6b6b");   ///< losses, warnings, abandoning a run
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
    static ButtonBoxes button_boxes(Rgba c);

    // ---- theme --------------------------------------------------------------------------------
    /// The window-wide theme of the kit; start-up applies it with set_theme before any screen.
    static Theme make_theme();

    // ---- sound and screen changes: through the context of the screen `from` belongs to --------
    /// Plays a kit sound through the context of the screen above `from` (nothing outside a screen).
    static void play_sound(const Node* from, const std::string& name, double db, double jitter);
    /// Replaces the current screen with the requested one at the end of the frame, through the
    /// context of the screen above `from`.
    static void replace_screen(const Node* from, const ScreenRequest& screen);

    // ---- text and buttons ---------------------------------------------------------------------
    /// A text label; from size 22 up it is set in the title font.
    static std::unique_ptr<Label> label(const std::string& text, int size = 16, Rgba color = INK);
    /// A label in the title font with a black outline of heading_outline(size).
    static std::unique_ptr<Label> heading(const std::string& text, int size = 40, Rgba color = INK);
    /// A heading drawn as one picture of its text (a PictureLabel): for a single-line title
    /// whose text and colour stay as made, where its overlapping glyph quads would blend much.
    static std::unique_ptr<Label> picture_heading(const std::string& text, int size = 40, Rgba color = INK);
    /// A kit button: its own five boxes of `color`, at least 44 high. Pressing plays "click" at
    /// -4 dB; the pointer entering it plays "click" at -22 dB, only while it is enabled.
    static std::unique_ptr<Button> button(const std::string& text, Rgba color = ACCENT, int size = 18);
    /// A panel on panel_box(bg at alpha 0.92, border).
    static std::unique_ptr<Panel> panel(Rgba bg = PANEL, Rgba border = PANEL_L);

    // ---- icons --------------------------------------------------------------------------------
    /// The icon ICON_DIR + name + ".png", or null. Each name is looked up once per run; misses
    /// are remembered too.
    static TextureRef icon(const std::string& name);
    /// A size x size image of icon(name) (empty when there is none), aspect kept and centred,
    /// multiplied by tint, smoothly scaled, transparent to the pointer.
    static std::unique_ptr<ImageRect> icon_rect(const std::string& name, int size = 24, Rgba tint = WHITE);

    // ---- small widgets ------------------------------------------------------------------------
    /// A pill of the icon (or the fallback text when the icon is missing) and a value label
    /// named "Value" that screens find to change the number later.
    static std::unique_ptr<Panel> chip(const std::string& icon_name, const std::string& text, Rgba col = INK,
                                       const std::string& fallback = "");
    /// A progress bar without text, at least h high, with a highlight line along its fill.
    static std::unique_ptr<ProgressBar> bar(Rgba fill, float h = 12);
    /// A plain strip of w x h that keeps its width in a row; transparent to the pointer.
    static std::unique_ptr<ColorRect> rule(Rgba col = ACCENT, float w = 220, float h = 3);
    /// A small box of a dim name over a big value, at least 70 wide.
    static std::unique_ptr<Panel> stat(const std::string& name, const std::string& value, Rgba col = INK);
    /// n star characters in the rarity colour of n (clamped to 0..3).
    static std::unique_ptr<Label> stars(int n, int size = 16);
    /// A small pill in a sin's colour: its icon when there is one and the text (the sin's title
    /// when empty).
    static std::unique_ptr<Panel> sin_chip(const std::string& sin, const std::string& text = "");

    // ---- screen furniture ---------------------------------------------------------------------
    /// Adds to parent the BG fill, the backdrop image (art/bg/ + art + ".png", or the battle
    /// image at no more than 0.28 brightness when art is empty) tinted darker and slightly
    /// violet, the vignette and, when asked, the embers. Returns the image element, or null when
    /// the image does not exist.
    static ImageRect* backdrop(Node* parent, const std::string& art = "", float dim = 0.55f, bool embers = true);
    /// The tint backdrop gives an image at brightness dim.
    static Rgba backdrop_tint(float dim);
    /// A full-screen radial darkening towards the edges; transparent to the pointer.
    static std::unique_ptr<ImageRect> vignette(float strength = 0.85f);
    /// A vertical black gradient from top_alpha to bottom_alpha; the caller sizes and places it.
    static std::unique_ptr<Node> fade(float top_alpha = 0, float bottom_alpha = 0.9f);
    /// A full-screen holder of `amount` rising embers, full from the first frame.
    static std::unique_ptr<Node> ember_field(int amount = 40);
    /// Adds the shade and the bar of a screen's title (with a back button unless back is empty)
    /// to parent; returns the right-aligned row for the caller's chips and buttons.
    static Row* top_bar(Node* parent, const std::string& title, const std::string& sub = "",
                        std::optional<ScreenId> back = ScreenId::MainMenu);
    /// A black cover over the screen that fades out over t seconds and then removes itself.
    static ColorRect* fade_in(Node* parent, double t = 0.35);
    /// Leaves the screen: a black cover that takes every click fades in over t seconds, then the
    /// requested screen replaces the current one.
    static ColorRect* go(Node* from, const ScreenRequest& screen, double t = 0.25);

    /// Upper case of the ASCII letters (titles and headings).
    static std::string upper(std::string_view s);
};
