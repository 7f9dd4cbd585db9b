/*
 * Shows one card per Sinner above a detail panel and a start button, and reads what they display
 * from Game each time they are filled. The constructor builds the empty elements first, then _fill
 * and show_details put in the data of the equipped IDs. A stepper press goes through step, which
 * equips the neighbouring ID in Game before the card and the panel are read afresh. The start
 * button passes through _climb, which may put a question in between, to _start_climb, which
 * creates the run and opens the map.
 */
#include "screens/team.hpp"
#include "screens/pause_menu.hpp"

#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "content/roster.hpp"
#include "run/game.hpp"
#include "ui/app.hpp"
#include "ui/difficulty_picker.hpp"
#include "ui/format.hpp"
#include "ui/new_climb_question.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>
#include <cstdio>

namespace {

const Rgba EDIT_BLUE = Rgba::hex("3d6fe0");
const Rgba HP_GREEN = Rgba::hex("6fdc8c");

// The figure is 8 units shorter than the stage that holds it, 250 against 258, at the same width.
constexpr Vec2 FIGURE_BOX{180, 250};
constexpr Vec2 STAGE_BOX{180, 258};

// Puts the text between the tags as it stands, so text that comes from a record has to be escaped
// by the caller first.
std::string colored(Rgba c, const std::string& text) { return "[color=" + UI::hex(c) + "]" + text + "[/color]"; }

// Changes a first letter from a to z only, so "slash" becomes "Slash"; an empty string or another
// first character comes back unchanged.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

bool is_custom(const Game& g, const std::string& key) { return g.custom.contains(key); }

/// A card that reports a left press anywhere on it, while its buttons still take their own.
class TeamCard : public Panel {
public:
    std::function<void()> on_press;

protected:
    // Returns false even after calling on_press, so the card reports the press without claiming
    // the event.
    bool on_gui_input(const InputEvent& ev) override {
        if (ev.type == InputType::POINTER_DOWN && ev.button == BUTTON_LEFT && on_press) on_press();
        return false;
    }
};

// The fallback covers a value that is no array, an index past its end and an entry that is no
// number. Clamping comes before the cast because converting a double outside the range of int is
// undefined; a fraction is cut off, so 5.9 gives 5.
int int_at(const Json& a, size_t i, int fallback) {
    if (!a.is_array() || i >= a.size() || !a[i].is_number()) return fallback;
    return static_cast<int>(std::clamp<double>(a[i].get<double>(), -1e9, 1e9));
}

// Follows the same fallback rules as int_at but keeps fractions and does not clamp.
double num_at(const Json& a, size_t i, double fallback) {
    if (!a.is_array() || i >= a.size() || !a[i].is_number()) return fallback;
    return a[i].get<double>();
}

}  // namespace

void TeamScreen::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest& r) {
        auto screen = std::make_unique<TeamScreen>(a);
        // Set after construction, so the constructor cannot see the request's answer; _climb reads
        // it later, when the button is pressed.
        screen->new_climb_agreed_ = r.new_climb_agreed;
        return screen;
    });
}

TeamScreen::TeamScreen(App& app) : Screen(app, "TeamScreen") {
    // Passing false leaves ABANDON RUN out of the pause menu here.
    PauseMenu::install(this, false);
    set_size(DESIGN_SIZE);
    focus_ = Roster::ORDER.front();

    UI::backdrop(this, "", 0.3f);
    Row* right = UI::top_bar(this, "Sinners & IDs", "All six climb the tower. Choose what each one wears.");
    // The count is read once, while the screen is built.
    auto* tokens = right->add(UI::chip("coin_heads", std::to_string(game().tokens), UI::GOLD, "\u25c6"));
    tokens->set_name("Tokens");

    auto* row = add(std::make_unique<Row>(14.0f));
    row->set_name("Columns");
    row->set_rect(Rect(40, 118, 1840, 0));
    // _column hands out pointers into this vector. They stay valid because the vector grows only
    // here, during construction.
    columns_.reserve(Roster::ORDER.size());
    for (const auto& s : Roster::ORDER) _build_column(row, s);

    // The start button's slant leans past its box: the gap and the right margin leave it room.
    auto* bottom = add(std::make_unique<Row>(48.0f));
    bottom->set_rect(Rect(40, 612, 1800, 428));
    _build_details(bottom);
    _build_start(bottom);

    // Filling comes after all building: _fill writes to the nodes of its column, and show_details
    // writes to the labels made by _build_details and restyles every card.
    for (auto& c : columns_) _fill(c);
    show_details(focus_);
    UI::fade_in(this);
}

TeamScreen::~TeamScreen() = default;

// ---- columns --------------------------------------------------------------------------------

void TeamScreen::_build_column(Node* row, const std::string& sinner) {
    const Rgba sc = UIViews::sinner_color(sinner);
    SinnerColumn c;
    c.sinner = sinner;
    auto card = std::make_unique<TeamCard>();
    card->on_press = [this, sinner] { show_details(sinner); };
    card->set_mouse_filter(MouseFilter::PASS);
    card->set_box(UI::card_style(sc));
    card->set_name("Column_" + sinner);
    card->set_size_flags_h(SIZE_EXPAND_FILL);
    c.card = row->add(std::move(card));

    auto* col = c.card->make<::Column>(6.0f);
    c.figure_slot = col->make<Center>();
    c.figure_slot->set_min_size(STAGE_BOX);

    auto* name = col->add(UI::heading(UI::upper(Roster::sinner_name(sinner)), 28, UI::WHITE));
    name->set_align(HAlign::CENTER);
    // The name, stars and index get placeholders here; _fill replaces them from the equipped ID.
    c.id_name = col->add(UI::label("", 20, UI::lightened(sc, 0.35f)));
    c.id_name->set_name("IdName_" + sinner);
    c.id_name->set_align(HAlign::CENTER);
    c.id_name->set_clip_text(true);
    c.stars = col->add(UI::stars(1, 20));
    c.stars->set_name("Stars_" + sinner);
    c.stars->set_align(HAlign::CENTER);

    auto* stepper = col->make<Row>(8.0f);
    stepper->set_alignment(Align::CENTER);
    auto* prev = stepper->add(UI::button("\u2039", UI::GREY, 22));
    prev->set_name("Prev_" + sinner);
    prev->set_min_size(Vec2(48, 38));
    prev->pressed.connect([this, sinner] { step(sinner, -1); });
    c.index = stepper->add(UI::label("1 / 1", 20, UI::INK));
    c.index->set_name("Index_" + sinner);
    c.index->set_align(HAlign::CENTER, VAlign::CENTER);
    c.index->set_min_size(Vec2(70, 38));
    auto* next = stepper->add(UI::button("\u203a", UI::GREY, 22));
    next->set_name("Next_" + sinner);
    next->set_min_size(Vec2(48, 38));
    next->pressed.connect([this, sinner] { step(sinner, +1); });

    // The row keeps its height when the button is hidden, so the cards stay level.
    auto* edit_row = col->make<Center>();
    edit_row->set_min_size(Vec2(0, 44));
    c.edit = edit_row->add(UI::button("EDIT LOOK", EDIT_BLUE, 20));
    c.edit->set_name("EditLook_" + sinner);
    c.edit->pressed.connect([this, sinner] { _edit_look(sinner); });

    columns_.push_back(c);
}

// Gives null for an unknown name, which step and show_details use to turn such a call into a
// no-op.
TeamScreen::SinnerColumn* TeamScreen::_column(const std::string& sinner) {
    for (auto& c : columns_)
        if (c.sinner == sinner) return &c;
    return nullptr;
}

// Brings one card in line with the ID that Game reports as equipped, so any change of equipment
// has to reach Game before this is called.
void TeamScreen::_fill(SinnerColumn& c) {
    Game& g = game();
    const std::string key = g.equipped_id(c.sinner);
    const Json& d = g.id_data(key);
    // The old figure is reached through a weak handle, which is empty on the first fill, when
    // there is nothing to remove.
    if (Node* old = c.figure.get()) old->queue_free();
    auto view = UIViews::id_view(key, d, FIGURE_BOX);
    Node* fig = c.figure_slot->add(UIViews::stage(std::move(view), STAGE_BOX, rng()));
    fig->set_name("Figure_" + c.sinner);
    c.figure = fig->weak();

    const bool custom = is_custom(game(), key);
    c.id_name->set_text(rec_str(d, "name") + (custom ? CUSTOM_MARK : ""));
    const int rarity = Roster::rarity(d);
    c.stars->set_text(Roster::stars(rarity));
    c.stars->set_color(UI::rarity_color(rarity));

    const auto ids = g.ids_for(c.sinner);
    auto it = std::find(ids.begin(), ids.end(), key);
    // Turns the zero-based position into the number shown: the third of five IDs reads "3 / 5". An
    // equipped key that is not in the list is shown as 1.
    const int pos = it == ids.end() ? 1 : static_cast<int>(it - ids.begin()) + 1;
    c.index->set_text(fmt("%d / %d", pos, static_cast<int>(ids.size())));
    // Only a custom ID can be opened in the look editor.
    c.edit->set_visible(custom);
}

void TeamScreen::step(const std::string& sinner, int d) {
    SinnerColumn* c = _column(sinner);
    if (!c) return;
    Game& g = game();
    const auto ids = g.ids_for(sinner);
    // Also keeps the remainder below from dividing by zero.
    if (ids.empty()) return;
    const std::string key = g.equipped_id(sinner);
    auto it = std::find(ids.begin(), ids.end(), key);
    const int n = static_cast<int>(ids.size());
    // An equipped key that is not in the list counts as position 0, so a step of +1 leads to the
    // second entry.
    const int i = it == ids.end() ? 0 : static_cast<int>(it - ids.begin());
    // The remainder of a negative number is negative in C++, hence the added n. With four IDs at
    // position 0, a step of -1 gives (-1 + 4) % 4 = 3, the last one; at position 3, a step of +1
    // gives 0.
    g.equip(sinner, ids[static_cast<size_t>(((i + d) % n + n) % n)]);
    // Both calls read the equipped ID back from Game, so they must come after equip.
    _fill(*c);
    show_details(sinner);
    // This is the figure _fill has just made; it starts invisible and fades in over 0.2 seconds.
    if (Node* fig = c->figure.get()) {
        fig->set_alpha(0.0f);
        tw::alpha(fig->create_tween(), fig, 1.0f, 0.2);
    }
}

void TeamScreen::_edit_look(const std::string& sinner) {
    Game& g = game();
    // The key is looked up at the moment of the press, since stepping may have changed the ID
    // after the button was built. The test for a custom ID is repeated here, so the editor is not
    // opened for another kind even if the call comes from elsewhere.
    const std::string key = g.equipped_id(sinner);
    if (!is_custom(g, key)) return;
    UI::go(this, ScreenRequest(ScreenId::Editor, key));
}

// ---- details ----------------------------------------------------------------------------------

void TeamScreen::_build_details(Node* parent) {
    auto* panel = parent->add(UI::panel());
    panel->set_name("Details");
    panel->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* row = panel->make<Row>(28.0f);

    auto* left = row->make<::Column>(6.0f);
    left->set_min_size(Vec2(470, 0));
    d_name_ = left->add(UI::heading("", 40));
    d_name_->set_name("DetailName");
    d_about_ = left->add(UI::label("", 20, UI::DIM));
    d_about_->set_wrap(true);
    // A wrapped label measures its height at its present width: give it one before any text.
    d_about_->set_min_size(Vec2(470, 0));
    d_about_->set_size(Vec2(470, 0));
    auto* id_row = left->make<Row>(10.0f);
    d_id_name_ = id_row->add(UI::label("", 24, UI::GOLD));
    d_id_name_->set_name("DetailIdName");
    d_stars_ = id_row->make<Row>(0.0f);
    d_stars_->set_size_flags_v(SIZE_SHRINK_CENTER);
    d_stats_ = left->make<Row>(10.0f);
    d_stats_->set_name("DetailStats");

    d_text_ = row->make<RichText>();
    d_text_->set_name("DetailText");
    d_text_->set_font_size(20);
    // Measured at its real width from the start, or its wrapped height runs off the screen.
    d_text_->set_min_size(Vec2(800, 0));
    d_text_->set_size(Vec2(800, 0));
    d_text_->set_size_flags_h(SIZE_EXPAND_FILL);
    d_text_->set_size_flags_v(SIZE_EXPAND_FILL);
}

// A skill with base 4, coin power 3 and two coins reads "4 +3" followed by two dots. Record text
// is escaped before the tags go round it, so brackets in a name are not read as markup.
std::string TeamScreen::skill_rows(const std::string& tag, const Json& k) {
    // One row a skill: its tag and name in its sin's colour, then base power, coin power and a
    // coin drawn for each coin, and its damage type; its effects in words on a line of their own.
    Skill sk = Skill::from_dict("x", k);
    const Rgba sc = UI::col(Sin::color(sk.sin));
    std::string coins;
    // The dots are limited to eight, so ten coins draw eight and a negative count draws none.
    for (int i = 0; i < std::clamp(sk.coins, 0, 8); ++i) coins += "\u25cf";
    std::string line = "[b]" + colored(sc, UIViews::escape(tag + " \u00b7 " + sk.name)) + "[/b]   " +
                       colored(UI::WHITE, fmt("%d %+d", sk.base, sk.coin)) + " " + colored(UI::GOLD, coins) + "  " +
                       colored(UI::DIM, UIViews::escape(capitalised(sk.is_attack() ? sk.dtype : sk.kind))) + "\n";
    std::string eff = sk.effect_text();
    // Joins the effects on one line: "a\nb\nc" becomes "a; b; c". The search goes on at p + 2
    // because the replacement is two characters long.
    for (size_t p = eff.find('\n'); p != std::string::npos; p = eff.find('\n', p + 2)) eff.replace(p, 1, "; ");
    // A skill without effect text gets no second line.
    if (!eff.empty()) line += "      " + colored(UI::INK, UIViews::escape(eff)) + "\n";
    return line;
}

// Builds the text from top to bottom: resistances, numbered skills, defense, E.G.O, passives,
// flavor. Sections that are empty in the record add nothing, while the resistance line is always
// there.
std::string TeamScreen::detail_text(const Json& d) {
    static const char* TYPES[3] = {"SLASH", "PIERCE", "BLUNT"};
    const Json& res = rec_arr(d, "res");
    std::string resist;
    for (size_t i = 0; i < 3; ++i) {
        if (i) resist += "   \u00b7   ";
        // A missing or non-numeric entry counts as 1.0, so a record without resistances still
        // yields three labels.
        resist += std::string(TYPES[i]) + " " + Sin::resist_label(num_at(res, i, 1.0));
    }
    std::string out = colored(UI::DIM, resist) + "\n";
    const Json& skills = rec_arr(d, "skills");
    // Skills are numbered from 1, so the first entry is tagged S1.
    for (size_t i = 0; i < skills.size(); ++i) out += skill_rows(fmt("S%d", static_cast<int>(i + 1)), skills[i]);
    if (const Json& def = rec_obj(d, "defense"); !def.empty()) out += skill_rows("DEF", def);
    if (const Json& ego = rec_obj(d, "ego"); !ego.empty()) out += skill_rows("E.G.O", ego);
    for (const Json& p : rec_arr(d, "passives"))
        out += colored(UI::GOLD, "PASSIVE \u00b7 " + UIViews::escape(rec_str(p, "name"))) + "  " +
               UIViews::escape(rec_str(p, "desc")) + "\n";
    if (const std::string flavor = rec_str(d, "flavor"); !flavor.empty())
        out += "[i]" + colored(UI::DIM, UIViews::escape(flavor)) + "[/i]\n";
    return out;
}

void TeamScreen::show_details(const std::string& sinner) {
    // An unknown name returns before focus_ changes, so the panel and the lit card keep showing
    // the same Sinner.
    if (!_column(sinner)) return;
    focus_ = sinner;
    // Restyles all the cards, which also takes the highlight off the one that had it before.
    for (auto& c : columns_) c.card->set_box(UI::card_style(UIViews::sinner_color(c.sinner), c.sinner == focus_));

    Game& g = game();
    const std::string key = g.equipped_id(sinner);
    const Json& d = g.id_data(key);
    const Rgba sc = UIViews::sinner_color(sinner);
    d_name_->set_text(UI::upper(Roster::sinner_name(sinner)));
    d_name_->set_color(UI::lightened(sc, 0.35f));
    d_about_->set_text(rec_str(rec_obj(Roster::SINNERS, sinner), "about"));
    d_id_name_->set_text(rec_str(d, "name"));
    // The rows are emptied before they are filled, or each call would add another set of stars and
    // figures beside the old ones.
    d_stars_->free_children();
    d_stars_->add(UI::stars(Roster::rarity(d), 22));

    d_stats_->free_children();
    const Json& speed = rec_arr(d, "speed");
    d_stats_->add(UI::stat("HP", std::to_string(rec_int(d, "hp")), HP_GREEN))->set_min_size(Vec2(100, 0));
    // A speed of [3, 6] reads "3-6"; a missing bound is shown as 0.
    d_stats_->add(UI::stat("SPEED", fmt("%d-%d", int_at(speed, 0, 0), int_at(speed, 1, 0)), UI::COLD))
        ->set_min_size(Vec2(100, 0));
    d_stats_->add(UI::stat("LEVEL", std::to_string(rec_int(d, "level", 3))))->set_min_size(Vec2(100, 0));
    d_stats_->add(UI::stat("SCORE", std::to_string(Roster::score(d)), UI::GOLD))->set_min_size(Vec2(100, 0));

    d_text_->set_text(detail_text(d));
}

// ---- start ------------------------------------------------------------------------------------

void TeamScreen::_build_start(Node* parent) {
    auto* start = parent->make<::Column>(10.0f);
    start->set_min_size(Vec2(360, 0));
    start->set_size_flags_v(SIZE_FILL);
    start->add(std::make_unique<DifficultyPicker>(game()));
    auto* b = start->make<Button>();
    b->set_name("Climb");
    b->set_default_focus(true);
    b->set_size_flags_v(SIZE_EXPAND_FILL);
    // The fill is a darkened accent blended with a near-black tone; the hover and pressed slabs
    // are lighter and darker variants of it.
    const Rgba bg = UI::blended(UI::darkened(UI::ACCENT, 0.55f), 0.25f, Rgba::hex("0d0a12"));
    b->set_box(Button::State::NORMAL, UI::slab(bg, UI::ACCENT));
    b->set_box(Button::State::HOVER, UI::slab(UI::lightened(bg, 0.12f), UI::lightened(UI::ACCENT, 0.2f)));
    b->set_box(Button::State::PRESSED, UI::slab(UI::darkened(bg, 0.2f), UI::ACCENT));
    b->set_box(Button::State::DISABLED, UI::slab(bg, UI::DIM));
    b->set_box(Button::State::FOCUS, UI::slab(bg, UI::ACCENT));
    // The button's face is built from child nodes, an icon and two lines of text, centred as one
    // column.
    auto* col = b->make<::Column>(4.0f);
    col->set_alignment(Align::CENTER);
    col->set_size_flags_h(SIZE_SHRINK_CENTER);
    col->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* icon = col->add(UI::icon_rect("map_guardian", 72));
    icon->set_size_flags_h(SIZE_SHRINK_CENTER);
    auto* h = col->add(UI::heading("CLIMB THE TOWER", 34, UI::WHITE));
    h->set_align(HAlign::CENTER);
    auto* line = col->add(UI::label("Start a new run with all six", 20, UI::INK));
    line->set_align(HAlign::CENTER);
    b->pressed.connect([this] {
        play_sound("click", -4, 0.05);
        _climb();
    });
}

void TeamScreen::_climb() {
    // Reached through SINNERS & IDS, no one has asked yet whether the saved climb may go.
    if (!new_climb_agreed_ && game().has_run()) {
        // While a question is still open, further presses do not add another. The new run is
        // started from the callback, not from here.
        if (!question_.get()) question_ = ask_new_climb(this, game(), [this] { _start_climb(); })->weak();
        return;
    }
    _start_climb();
}

void TeamScreen::_start_climb() {
    // The run is created before the map screen is requested, so that the map opens on the new one.
    game().new_tower_run();
    UI::go(this, ScreenId::Map);
}
