/*
 * Lays out the start of a builder run and turns one button press into that run. The constructor
 * places the fixed parts in design coordinates, then calls _build_card for each entry of
 * Roster::ORDER, which reads that sinner's record and hands its button a handler calling climb_as.
 * Cards hold no run state of their own, only whether they are lit, so a press passes nothing on
 * but the sinner's key.
 */
#include "screens/forge_pick.hpp"
#include "screens/pause_menu.hpp"

#include "combat/status.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"
#include "run/game.hpp"
#include "tree/containers.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"
#include "ui/difficulty_picker.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <cstdio>

namespace {

// The stage is 6 taller than the figure inside it and equally wide; the card reserves STAGE_BOX
// for it.
constexpr Vec2 FIGURE_BOX{190, 260};
constexpr Vec2 STAGE_BOX{190, 266};

std::string colored(Rgba c, const std::string& text) { return "[color=" + UI::hex(c) + "]" + text + "[/color]"; }

// Changes only a first byte from a to z, so "blunt" becomes "Blunt"; an empty string or any other
// first byte comes back as it was.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

/// A card lit while the pointer is over it or over its own button (which takes the hover from
/// the card when the pointer moves onto it).
class PickCard : public Panel {
public:
    explicit PickCard(Rgba col) : col_(col) { set_box(UI::card_style(col_)); }
    // The assignment inside the call stores the new button state and passes it on together with
    // the stored card state.
    void set_button_hovered(bool on) { _set_lit(on_card_, on_button_ = on); }

protected:
    void on_mouse_enter() override { _set_lit(on_card_ = true, on_button_); }
    void on_mouse_exit() override { _set_lit(on_card_ = false, on_button_); }

private:
    void _set_lit(bool card, bool button) { set_box(UI::card_style(col_, card || button)); }
    Rgba col_;
    // Kept apart because leaving the card and entering its button are separate events. With a
    // single flag, a card exit arriving after the button's enter would put the light out while the
    // pointer is still on the button.
    bool on_card_ = false, on_button_ = false;
};

}  // namespace

void ForgePickScreen::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<ForgePickScreen>(a); });
}

std::string ForgePickScreen::explanation() {
    char floor[160];
    std::snprintf(floor, sizeof floor, "From floor %d an ", Forge::EXIT_FROM_FLOOR);
    return "Two speed dice and a rough kit. After fights, pick upgrades: a new skill, a sharper skill, a passive, "
           "training or an E.G.O.\n" +
           std::string(floor) + colored(UI::GOLD, "exit door") +
           " may appear: take it to forge the build into a new ID and dress it up. Climb higher for a rarer ID, "
           "but " +
           colored(UI::DANGER, "fall and the build is lost") + ".";
}

ForgePickScreen::ForgePickScreen(App& app) : Screen(app, "ForgePickScreen") {
    PauseMenu::install(this, false);
    set_size(DESIGN_SIZE);

    UI::backdrop(this, "", 0.3f);
    UI::top_bar(this, "Build an ID", "One sinner climbs alone and forges a new ID from what they pick up.");

    auto* text = add(std::make_unique<RichText>());
    text->set_name("Explanation");
    text->set_font_size(20);
    text->set_fit_content(true);
    text->set_rect(Rect(250, 140, 1420, 0));
    text->set_text(explanation());
    text->set_mouse_filter(MouseFilter::IGNORE);

    auto* row = add(std::make_unique<Row>(CARD_GAP));
    row->set_name("Cards");
    // Six cards and five gaps: 300 * 6 + 6 * 5 = 1830, with the rest of the design width split
    // evenly on both sides. The six has to agree with the size of Roster::ORDER, which drives the
    // loop below.
    const float w = CARD_W * 6 + CARD_GAP * 5;
    row->set_rect(Rect((DESIGN_SIZE.x - w) / 2, 240, w, 680));
    for (size_t i = 0; i < Roster::ORDER.size(); ++i) _build_card(row, Roster::ORDER[i], static_cast<int>(i));

    auto* picker = add(std::make_unique<DifficultyPicker>(game()));
    picker->set_rect(Rect((DESIGN_SIZE.x - 640) / 2.0f, 945, 640, 0));

    UI::fade_in(this);
}

void ForgePickScreen::_build_card(Node* row, const std::string& sinner, int i) {
    const Rgba sc = UIViews::sinner_color(sinner);
    const Json& kit = rec_obj(rec_obj(Roster::SINNERS, sinner), "kit");
    auto* card = row->add(std::make_unique<PickCard>(sc));
    card->set_name("Card_" + sinner);
    card->set_mouse_filter(MouseFilter::PASS);
    card->set_min_size(Vec2(CARD_W, 0));
    // Cards start invisible and fade in from left to right: card 0 at once, card 5 after 0.25 s,
    // each taking 0.25 s. The index i serves only this delay.
    card->set_alpha(0.0f);
    {
        Tween& t = card->create_tween();
        t.interval(0.05 * i);
        tw::alpha(t, card, 1.0f, 0.25);
    }

    auto* col = card->make<Column>(8.0f);
    const std::string base = Roster::base_id(sinner);
    auto* slot = col->make<Center>();
    slot->set_min_size(STAGE_BOX);
    slot->add(UIViews::stage(UIViews::id_view(base, game().id_data(base), FIGURE_BOX), STAGE_BOX, rng()));

    auto* name = col->add(UI::heading(UI::upper(Roster::sinner_name(sinner)), 30, UI::lightened(sc, 0.35f)));
    name->set_align(HAlign::CENTER);
    auto* about = col->add(UI::label(rec_str(rec_obj(Roster::SINNERS, sinner), "about"), 20, UI::DIM));
    about->set_wrap(true);
    // A wrapped label measures its height at its present width: give it one before layout.
    about->set_size(Vec2(CARD_W - 28, 0));
    // The size above serves the first measurement; the minimum keeps the same 272 when the column
    // lays the label out.
    about->set_min_size(Vec2(CARD_W - 28, 0));

    auto* sins = col->make<Row>(2.0f);
    sins->set_alignment(Align::CENTER);
    for (const Json& s : rec_arr(kit, "sins"))
        if (s.is_string()) sins->add(UI::sin_chip(s.get<std::string>()));

    auto* dmg = col->make<Row>(6.0f);
    dmg->set_alignment(Align::CENTER);
    const std::string dtype = rec_str(kit, "dtype");
    dmg->add(UI::icon_rect(dtype, 22));
    std::string statuses;
    // Joins the titles with commas. The separator goes in only once something has been written, so
    // a skipped non-string entry leaves no stray comma.
    for (const Json& s : rec_arr(kit, "statuses")) {
        if (!s.is_string()) continue;
        if (!statuses.empty()) statuses += ", ";
        statuses += Status::title(s.get<std::string>());
    }
    auto* kind = dmg->add(UI::label(capitalised(dtype) + " \u00b7 " + statuses, 20, UI::INK));
    kind->set_name("Kind_" + sinner);
    kind->set_wrap(true);
    kind->set_align(HAlign::CENTER);
    // 236 wide: with the 22 icon and the gap of 6 the line comes to 264, inside the 272 given to
    // the text above.
    kind->set_size(Vec2(CARD_W - 64, 0));
    kind->set_min_size(Vec2(CARD_W - 64, 0));
    kind->set_size_flags_v(SIZE_SHRINK_CENTER);

    // The button sits at the bottom of the card whatever the length of the text above.
    auto* spacer = col->make<Node>();
    spacer->set_size_flags_v(SIZE_EXPAND_FILL);
    auto* b = col->add(UI::button("CLIMB AS " + UI::upper(Roster::sinner_name(sinner)), sc, 20));
    b->set_name("Climb_" + sinner);
    b->set_min_size(Vec2(0, 50));
    // The button lives inside the card, so the captured card pointer is valid whenever the button
    // can send these signals.
    b->mouse_entered.connect([card] { card->set_button_hovered(true); });
    b->mouse_exited.connect([card] { card->set_button_hovered(false); });
    // The sinner's key is copied into the handler, which runs long after this call and its
    // reference parameter have ended.
    b->pressed.connect([this, sinner] { climb_as(sinner); });
}

void ForgePickScreen::climb_as(const std::string& sinner) {
    // The run is created before the switch, so the map opens on the new run.
    game().new_builder_run(sinner);
    UI::go(this, ScreenId::Map);
}
