/*
 * Lays out samples of the interface widgets on the left and a grid of effect cells on the right,
 * then plays each effect over its own cell. names_ and cells_ are parallel lists: the constructor
 * fills names_ first, _build_effects makes one cell per name in the same order, and replay pairs
 * them by index. A timer, the button and the space key all lead to replay, which gets its effects
 * object from _fx.
 */
#include "screens/kit_gallery.hpp"

#include "combat/sin.hpp"
#include "fx/fx.hpp"
#include "platform/files.hpp"
#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"

namespace {

/// A small box of a style with a caption, to show the shape itself.
std::unique_ptr<Node> sample(const StyleBox& style, const std::string& caption, Rgba color = UI::INK) {
    // The caption sits in the middle of a panel of fixed minimum size, so the samples differ only
    // in style and can be compared side by side.
    auto p = std::make_unique<Panel>();
    p->set_box(style);
    p->set_min_size(Vec2(150, 96));
    auto* c = p->make<Center>();
    c->add(UI::label(caption, 14, color));
    return p;
}

/// A caption over a widget, both left-aligned.
template <class T>
T* captioned(Node* row, const std::string& caption, std::unique_ptr<T> widget) {
    // Ownership of the widget goes to the new column; the returned pointer keeps the widget's own
    // type, so a caller can go on setting it up.
    auto* col = row->make<Column>(4.0f);
    col->add(UI::label(caption, 11, UI::DIM));
    return col->add(std::move(widget));
}

Row* row_of(Node* parent, float spacing = 12) {
    auto* r = parent->make<Row>(spacing);
    return r;
}

}  // namespace

void KitGallery::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<KitGallery>(a); });
}

KitGallery::KitGallery(App& app) : Screen(app, "KitGallery") {
    set_size(DESIGN_SIZE);
    // The drawn effects have to come before the recipes, because _build_effects tells the two
    // apart by index alone.
    for (auto n : FxRecipes::DRAWN) names_.emplace_back(n);
    for (const auto& r : FxRecipes::all()) names_.push_back(r.name);

    UI::backdrop(this, "title", 0.55f, true);

    Row* right =
        UI::top_bar(this, "Interface kit", "Every widget, box and effect of the kit  \u00b7  SPACE replays the effects",
                    std::nullopt);
    right->add(UI::chip("coin_heads", "1250", UI::GOLD, "\u25c6"));
    right->add(UI::chip("map_treasure", "3", UI::INK, "\u2726"));
    auto* again = right->add(UI::button("REPLAY", UI::GOLD, 17));
    again->set_name("Replay");
    again->set_tooltip("Plays every effect and recipe again");
    again->pressed.connect([this] { replay(); });

    auto* left = add(UI::panel());
    left->set_name("Widgets");
    // Both panels take the height of their content, so the embers rise in view below them.
    left->set_rect(Rect(40, 100, 1010, 0));
    auto* lcol = left->make<Column>(12.0f);
    _build_widgets(lcol);

    auto* fx_panel = add(UI::panel());
    fx_panel->set_name("Effects");
    fx_panel->set_rect(Rect(1080, 100, 800, 0));
    auto* rcol = fx_panel->make<Column>(10.0f);
    _build_effects(rcol);

    UI::fade_in(this, 0.35);
    // replay reads the size and global position of each cell, which are settled only after layout,
    // so the first play waits instead of running in the constructor.
    after(FIRST_PLAY, [this] { replay(); });
}

KitGallery::~KitGallery() = default;

void KitGallery::_build_widgets(Node* col) {
    col->add(UI::heading("THE TOWER AWAITS", 64));
    auto* heads = row_of(col, 24);
    heads->add(UI::heading("HEADING FORTY", 40));
    auto* h28 = heads->add(UI::heading("Heading 28", 28, UI::GOLD));
    // Holds the smaller heading at the bottom of the row, next to the taller one.
    h28->set_size_flags_v(SIZE_SHRINK_END);

    auto* texts = row_of(col, 24);
    texts->add(UI::label("Body text at sixteen"))->set_size_flags_v(SIZE_SHRINK_END);
    texts->add(UI::label("Dim secondary text", 14, UI::DIM))->set_size_flags_v(SIZE_SHRINK_END);
    texts->add(UI::label("Title font at 24", 24, UI::COLD));
    col->add(UI::rule());

    auto* buttons = row_of(col, 14);
    buttons->add(UI::button("CLASH!"))->set_tooltip("The kit's default button");
    buttons->add(UI::button("CLAIM", UI::GOLD));
    buttons->add(UI::button("SINNERS & IDS", UI::GREY));
    auto* locked = buttons->add(UI::button("LOCKED"));
    locked->set_disabled(true);
    locked->set_name("Locked");

    auto* chips = row_of(col, 10);
    chips->add(UI::chip("coin_heads", "1250 TOKENS", UI::GOLD, "\u25c6"));
    chips->add(UI::chip("kit_no_cinder_icon", "38", UI::GOLD, "\u2726"));
    chips->add(UI::chip("map_treasure", "3", UI::INK, "\u2726"));
    // Passes neither colour nor glyph, so it shows what a chip looks like on its defaults.
    chips->add(UI::chip("kit_no_such_icon", "7"))->set_name("BareChip");
    chips->add(UI::chip("ego", "3", Rgba::hex("ff3d8b"), "E"));
    chips->add(UI::label("NEW!", 14, UI::ACCENT))->set_size_flags_v(SIZE_SHRINK_CENTER);

    auto* bars = row_of(col, 20);
    const struct {
        const char* name;
        Rgba color;
        float h;
        double value;
    } bar_kinds[] = {{"HP", Rgba::hex("6fdc8c"), 12, 70}, {"STAGGER", UI::ACCENT, 18, 35}, {"SP", UI::COLD, 8, 90}};
    // No maximum is set here, so the values count against the one UI::bar provides. The heights of
    // 8, 12 and 18 show the bar at several thicknesses.
    for (const auto& b : bar_kinds) {
        auto bar = UI::bar(b.color, b.h);
        bar->set_value(b.value);
        bar->set_min_size(Vec2(290, b.h));
        captioned(bars, b.name, std::move(bar));
    }

    auto* rules = row_of(col, 16);
    rules->add(UI::rule(UI::GOLD, 120, 2));
    rules->add(UI::rule(UI::COLD, 60, 6));
    rules->add(UI::rule(UI::LINE, 300, 1));

    auto* stats = row_of(col, 10);
    stats->add(UI::stat("HP", "72", Rgba::hex("6fdc8c")));
    stats->add(UI::stat("SPEED", "3-7", UI::COLD));
    stats->add(UI::stat("LEVEL", "3"));
    stats->add(UI::stat("SCORE", "148", UI::GOLD));
    // Set on all the boxes in one pass: each keeps its own height and is centred in the row
    // instead of being stretched.
    for (const auto& c : stats->children()) c->set_size_flags_v(SIZE_SHRINK_CENTER);

    auto* stars = row_of(col, 28);
    // Starts at 0 to show how the widget looks without a star.
    for (int n : {0, 1, 2, 3, 5}) captioned(stars, "stars(" + std::to_string(n) + ")", UI::stars(n, 20));

    auto* sins = row_of(col, 6);
    for (const auto& s : Sin::ALL) sins->add(UI::sin_chip(s));
    // The same chip with a text beside it, to compare with the plain ones before it.
    sins->add(UI::sin_chip("wrath", "x3"));

    auto* boxes = row_of(col, 14);
    boxes->add(sample(UI::card_style(UI::GOLD, true), "HOT CARD", UI::GOLD));
    boxes->add(sample(UI::card_style(UI::COLD), "CARD"));
    boxes->add(sample(UI::panel_box(), "panel box"));
    boxes->add(sample(UI::box(Rgba(0, 0, 0, 0.45f), UI::LINE, 1, 4, 6), "box"));
    boxes->add(
        sample(UI::slab(UI::blended(UI::darkened(UI::ACCENT, 0.78f), 0.35f, Rgba::hex("0d0a12")), UI::ACCENT), "slab"));
}

void KitGallery::_build_effects(Node* col) {
    col->add(UI::heading("EFFECTS AND RECIPES", 28));
    col->add(UI::label("Drawn effects first, then the recipes of game events", 14, UI::DIM));
    auto* grid = col->make<Grid>(5);
    grid->set_spacing(8, 8);
    for (size_t i = 0; i < names_.size(); ++i) {
        // With 10 drawn effects, index 9 would be the last drawn one and index 10 the first
        // recipe. Recipes get a darker fill, another border colour and a gold caption.
        const bool recipe = i >= FxRecipes::DRAWN.size();
        auto* cell = grid->add(std::make_unique<Panel>());
        cell->set_box(UI::box(Rgba(0, 0, 0, recipe ? 0.4f : 0.25f), recipe ? UI::PANEL_L : UI::LINE, 1, 4, 4));
        cell->set_min_size(Vec2(148, 112));
        cell->set_name("Cell_" + names_[i]);
        cell->set_mouse_filter(MouseFilter::IGNORE);
        auto* l = cell->add(UI::label(names_[i], 12, recipe ? UI::GOLD : UI::DIM));
        // The caption keeps to the bottom edge, leaving the middle of the cell free for the
        // effect.
        l->set_size_flags_v(SIZE_SHRINK_END);
        l->set_align(HAlign::CENTER);
        // Kept as a weak reference in step with names_, so a cell that has been destroyed reads as
        // null in replay instead of dangling.
        cells_.push_back(cell->weak());
    }
}

Fx* KitGallery::_fx() {
    // Prefers the program's own effects object. Otherwise a new one is stored in own_fx_,
    // replacing any earlier one, so the returned pointer must not be kept beyond the next call.
    if (app().has_fx()) return &fx();
    // Opened without the program's effects object (a bare harness): bring one along.
    own_fx_ = std::make_unique<Fx>(Files::data_dir());
    // Without a stage there is nothing to attach to, and the object is returned unattached.
    if (Stage* st = stage()) own_fx_->attach(*st);
    return own_fx_.get();
}

void KitGallery::replay() {
    Fx* fx = _fx();
    if (!fx) return;
    ++replays_;
    // Stops at the shorter of the two lists, so neither index can run past its end.
    for (size_t i = 0; i < cells_.size() && i < names_.size(); ++i) {
        Node* cell = cells_[i].get();
        if (!cell) continue;
        // The point is the cell's centre raised by 8, away from the caption: (74, 48) in a cell of
        // 148 by 112, then converted to global coordinates.
        fx->play(names_[i], cell->to_global(cell->size() * 0.5f - Vec2(0, 8)));
    }
}

bool KitGallery::on_unhandled_key(const InputEvent& ev) {
    // Returns true only for the space key going down, which marks it as handled; other input is
    // reported as unhandled.
    if (ev.type != InputType::KEY_DOWN || ev.key != SDLK_SPACE) return false;
    replay();
    return true;
}
