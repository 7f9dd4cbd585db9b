// Labels, buttons, panels, icons and the small widgets of the kit.
#include "combat/sin.hpp"
#include "content/roster.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "ui/ui.hpp"
#include "ui/word_picture.hpp"

#include <map>

// Builds the small styled elements that screens are put together from. A builder makes one
// element, sets its font, boxes and sizes, and hands it over as a unique_ptr, so the caller owns
// it and can still adjust it. The composite ones, such as chips and stats, nest labels and icons
// from the simpler builders inside a panel and name the text labels that may need finding again.
// Icon textures pass through one table that lasts as long as the program. The upper-casing helper
// changes ASCII letters only, byte by byte, so other UTF-8 characters come out as they went in.
std::string UI::upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::unique_ptr<Label> UI::label(const std::string& text, int size, Rgba color) {
    auto l = std::make_unique<Label>(text, size, color);
    // From size 22 up a label takes the title font; smaller ones keep the font a Label starts
    // with. Builders that want the title font at size 20 set it themselves.
    if (size >= 22) l->set_font(title_font());
    return l;
}

namespace {
const Rgba HEADING_EDGE{0, 0, 0, 0.85f};
}

std::unique_ptr<Label> UI::heading(const std::string& text, int size, Rgba color) {
    auto l = std::make_unique<Label>(text, size, color);
    l->set_font(title_font());
    l->set_outline(static_cast<float>(heading_outline(size)), HEADING_EDGE);
    return l;
}

// Looks like heading() but is drawn as one composed picture. It suits text that stays put: after a
// text change PictureLabel falls back to ordinary drawing, and each distinct look that is drawn
// keeps its picture until the program ends.
std::unique_ptr<Label> UI::picture_heading(const std::string& text, int size, Rgba color) {
    WordLook look;
    look.text = text;
    look.font = title_font();
    look.size = size;
    look.outline = static_cast<float>(heading_outline(size));
    // One copy at no offset, so there is no shadow. At least one is needed, since PictureLabel
    // takes its colour and outline from the last copy.
    look.copies = {WordCopy{Vec2(), color, HEADING_EDGE}};
    return std::make_unique<PictureLabel>(std::move(look));
}

std::unique_ptr<Button> UI::button(const std::string& text, Rgba color, int size) {
    auto b = std::make_unique<Button>(text);
    b->set_font(title_font());
    b->set_font_size(size);
    const ButtonBoxes boxes = button_boxes(color);
    b->set_box(Button::NORMAL, boxes.normal);
    b->set_box(Button::HOVER, boxes.hover);
    b->set_box(Button::PRESSED, boxes.pressed);
    b->set_box(Button::DISABLED, boxes.disabled);
    b->set_box(Button::FOCUS, boxes.focus);
    // Only the height has a floor; the width is left to the text.
    b->set_min_size(Vec2(0, 44));
    b->set_cursor(Cursor::HAND);
    Button* raw = b.get();
    // The button owns both notifications, so the raw pointer never outlives it.
    b->pressed.connect([raw] { play_sound(raw, "click", -4.0, 0.08); });
    // The disabled state is read when the pointer enters, so a button disabled after it was built
    // falls silent too. The sound is far quieter than the press, -22 against -4.
    b->mouse_entered.connect([raw] {
        if (!raw->disabled()) play_sound(raw, "click", -22.0, 0.2);
    });
    return b;
}

std::unique_ptr<Panel> UI::panel(Rgba bg, Rgba border) {
    auto p = std::make_unique<Panel>();
    p->set_box(panel_box(at_alpha(bg, 0.92f), border));
    return p;
}

// Gives null for an empty name or a missing file, so callers test the result before they build a
// rect from it.
TextureRef UI::icon(const std::string& name) {
    // Screens rebuild their rows on every refresh; the table keeps them off the disk.
    static std::map<std::string, TextureRef, std::less<>> table;
    if (auto it = table.find(name); it != table.end()) return it->second;
    TextureRef tex;
    const std::string rel = std::string(ICON_DIR) + name + ".png";
    if (!name.empty() && Files::data_exists(rel)) tex = ImageLoader::texture(rel, Filter::LINEAR);
    // Misses are stored as well: a missing file is looked for once, and one added while the
    // program runs is not noticed.
    table.emplace(name, tex);
    return tex;
}

std::unique_ptr<ImageRect> UI::icon_rect(const std::string& name, int size, Rgba tint) {
    auto r = std::make_unique<ImageRect>(icon(name), Stretch::KEEP_CENTERED);
    const float s = static_cast<float>(size);
    // The minimum size holds the square open in a row whatever the texture's own size.
    r->set_min_size(Vec2(s, s));
    r->set_size(Vec2(s, s));
    r->set_tint(tint);
    r->set_filter(Filter::LINEAR);
    r->set_mouse_filter(MouseFilter::IGNORE);
    return r;
}

std::unique_ptr<Panel> UI::chip(const std::string& icon_name, const std::string& text, Rgba col,
                                const std::string& fallback) {
    auto p = std::make_unique<Panel>();
    p->set_box(box(Rgba(0, 0, 0, 0.55f), darkened(col, 0.4f), 1, 14, 5));
    auto* row = p->make<Row>(6.0f);
    // The icon wins over the fallback text, and with neither the chip holds the value alone. This
    // lookup also fills the table, so icon_rect finds the same texture there.
    if (icon(icon_name)) {
        auto* ic = row->add(icon_rect(icon_name, 22));
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
    } else if (!fallback.empty()) {
        auto* fb = row->add(label(fallback, 20, col));
        fb->set_size_flags_v(SIZE_SHRINK_CENTER);
    }
    auto* value = row->add(label(text, 20, col));
    value->set_font(title_font());
    value->set_name("Value");
    value->set_size_flags_v(SIZE_SHRINK_CENTER);
    return p;
}

std::unique_ptr<ProgressBar> UI::bar(Rgba fill, float h) {
    auto b = std::make_unique<ProgressBar>();
    b->set_min_size(Vec2(0, h));
    b->set_bg_box(box(Rgba(0.02f, 0.01f, 0.03f, 0.85f), Rgba(0, 0, 0, 0.9f), 1, 1, 0));
    // The box is made without a border, then given a colour and a top width only, so the other
    // three sides stay bare.
    StyleBox f = box(fill, CLEAR, 0, 1, 0);
    f.border = lightened(fill, 0.35f);
    f.border_top = 2;  // a highlight line along the top of the filled part
    b->set_fill_box(f);
    return b;
}

std::unique_ptr<ColorRect> UI::rule(Rgba col, float w, float h) {
    auto r = std::make_unique<ColorRect>(col, Vec2(w, h));
    r->set_min_size(Vec2(w, h));
    // The shrink flags keep a container from stretching the rule beyond w by h.
    r->set_size_flags_h(SIZE_SHRINK_BEGIN);
    r->set_size_flags_v(SIZE_SHRINK_CENTER);
    r->set_mouse_filter(MouseFilter::IGNORE);
    return r;
}

std::unique_ptr<Panel> UI::stat(const std::string& name, const std::string& value, Rgba col) {
    auto p = std::make_unique<Panel>();
    p->set_box(box(Rgba(0, 0, 0, 0.45f), LINE, 1, 4, 6));
    p->set_min_size(Vec2(70, 0));
    // The negative gap pulls the value up towards its name.
    auto* column = p->make<Column>(-2.0f);
    auto* n = column->add(label(name, 20, DIM));
    n->set_align(HAlign::CENTER);
    n->set_name("Name");
    auto* v = column->add(label(value, 20, col));
    v->set_font(title_font());
    v->set_align(HAlign::CENTER);
    v->set_name("Value");
    return p;
}

std::unique_ptr<Label> UI::stars(int n, int size) {
    return std::make_unique<Label>(Roster::stars(n), size, rarity_color(n));
}

std::unique_ptr<Panel> UI::sin_chip(const std::string& sin, const std::string& text) {
    const Rgba sc = col(Sin::color(sin));
    auto p = std::make_unique<Panel>();
    p->set_box(box(darkened(sc, 0.6f), sc, 1, 8, 3));
    auto* row = p->make<Row>(3.0f);
    if (icon("sin_" + sin)) {
        auto* ic = row->add(icon_rect("sin_" + sin, 16));
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
    }
    // An empty text shows the sin's own title instead.
    auto* l = row->add(label(text.empty() ? Sin::title(sin) : text, 20));
    l->set_font(title_font());  // condensed, so three chips still share a card's width
    l->set_size_flags_v(SIZE_SHRINK_CENTER);
    return p;
}
