/*
 * Reads the state a battle left in Game, picks one view for it and builds that view into the
 * single column col_. The choice is made once, in the constructor; after that the buttons drive
 * everything. Each path out ends in move_on, forge or back_to_title, which share leaving_ so that
 * only the first of them takes effect. A builder's pick or skip goes through _exit_door_check
 * first, which either leaves or empties the column and refills it with the door choice.
 */
#include "screens/interlude.hpp"
#include "screens/pause_menu.hpp"

#include "art/doll_cache.hpp"
#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "run/game.hpp"
#include "screens/battle/battle.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <cstdio>

namespace {

// Shared by the party's HP bars and the HP line of the build panel, so both show health in one
// colour.
const Rgba GREEN = Rgba::hex("4fd17a");

// Takes the sinner from the build, not from the party, so it belongs in the builder branches,
// where it is used.
std::string sinner_name(const Game& g) { return Roster::sinner_name(g.build.sinner); }

/// Keeps an element's pivot at its centre whatever size layout gives it.
void pivot_centre(Node* n) {
    Node* self = n;
    // The pivot is half the size, so it has to be set again on every resize: a 400 by 170 card
    // gets (200, 85). Without this, scaling would not stay centred once layout changes the size.
    // The handler sits on the node's own signal, so the captured pointer does not outlive the
    // node.
    n->resized.connect([self] { self->set_pivot(self->size() * 0.5f); });
}

}  // namespace

void Interlude::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<Interlude>(a); });
}

Interlude::Interlude(App& app) : Screen(app, "Interlude") {
    PauseMenu::install(this, true);
    set_size(DESIGN_SIZE);
    Game& g = game();
    // Has to come before the reads below, which take the room, floor and result from the run.
    if (g.party.empty()) g.new_tower_run();
    // Read once and kept: the titles, spoils, button text, heal note and door check all use this
    // copy, so they agree with each other even after Game has moved on.
    guardian_ = g.room_cleared_is_guardian();

    // The floor just fought on stays behind the interlude.
    UI::backdrop(this, Battle::floor_backdrop(g.floor_num), 0.3f);
    auto* center = make<Center>();
    center->set_anchor(Anchor::FULL_RECT);
    col_ = center->make<Column>(16.0f);
    col_->set_name("Column");
    col_->set_min_size(Vec2(1120, 0));
    UI::fade_in(this, 0.35);

    const bool builder = g.mode == Mode::builder;
    // The order of the tests matters. A loss is handled first, so it shows as a loss whatever
    // run_over() says. The door is tested before the builder reward, so a run continued there is
    // not offered a second upgrade.
    if (g.last_result == Outcome::lose) {
        if (builder)
            _end_view("THE BUILD IS LOST",
                      fmt("%s fell on floor %d before finding a way out.", sinner_name(g).c_str(), g.floor_num),
                      UI::DANGER);
        else
            _end_view("THE CLIMB ENDS",
                      fmt("Your team fell on floor %d, %s. Tokens earned are yours to keep.", g.floor_num,
                          g.floor_name().c_str()),
                      UI::DANGER);
    } else if (g.run_over()) {
        // A finished build gets no further upgrade: the column shows the build as it stands and
        // one button that forges it.
        if (builder) {
            _title("THE TOP OF THE TOWER", UI::GOLD);
            _line("Every floor cleared. This build is ready to become an ID.", UI::DIM);
            _build_panel();
            auto* b = col_->add(UI::button("FORGE THIS ID", UI::GOLD, 22));
            b->set_name("Forge");
            b->set_size_flags_h(SIZE_SHRINK_CENTER);
            b->set_min_size(Vec2(340, 56));
            b->pressed.connect([this] { forge(); });
        } else {
            _end_view("THE TOWER IS YOURS",
                      fmt("All %d floors cleared. The Gloamwright's clock stops.", g.floor_total()), UI::GOLD);
        }
    } else if (g.run_at == RunAt::door) {
        // The column is still empty on this path, so the _clear() inside the check has nothing to
        // remove.
        _exit_door_check();  // continued at the exit door: the reward was taken before the save
    } else if (builder) {
        _builder_reward();
    } else {
        _tower_reward();
    }
}

Interlude::~Interlude() = default;

// ---- pieces -----------------------------------------------------------------------------------

void Interlude::_title(const std::string& text, Rgba color) {
    // Heading and rule share a holder so that they scale and fade as one piece. It starts
    // invisible at 1.25 times its size; the two tweens run side by side, the fade ending at 0.2 s
    // and the scale at 0.3 s. BACK with OUT carries the scale slightly past its target, so the
    // title dips just under full size before it settles.
    auto* holder = col_->make<Column>(6.0f);
    holder->set_name("TitleBox");
    auto* h = holder->add(UI::heading(text, 52, color));
    h->set_name("Title");
    h->set_align(HAlign::CENTER);
    auto* rule = holder->add(UI::rule(UI::darkened(color, 0.2f), 360, 4));
    rule->set_size_flags_h(SIZE_SHRINK_CENTER);
    pivot_centre(holder);
    holder->set_scale(Vec2(1.25f, 1.25f));
    holder->set_alpha(0);
    Tween& t = holder->create_tween().set_parallel(true);
    tw::scale(t, holder, Vec2(1, 1), 0.3).set_trans(Trans::BACK).set_ease(Ease::OUT);
    tw::alpha(t, holder, 1.0f, 0.2);
}

void Interlude::_line(const std::string& text, Rgba color) {
    auto* l = col_->add(UI::label(text, 20, color));
    l->set_name("Line");
    l->set_wrap(true);
    l->set_align(HAlign::CENTER);
    // Gives the wrapped label a width to break its lines at, a little less than the column's
    // minimum of 1120.
    l->set_min_size(Vec2(1000, 0));
    l->set_size_flags_h(SIZE_SHRINK_CENTER);
}

// Shared by both kinds of loss and by a won tower run. The party and tokens are read while the run
// still exists; it is ended only when the button calls back_to_title.
void Interlude::_end_view(const std::string& title, const std::string& line, Rgba color) {
    _title(title, color);
    _line(line, UI::DIM);
    _party_row();
    auto* tokens = col_->add(UI::label(fmt("Tokens: %d", static_cast<int>(game().tokens)), 20, UI::GOLD));
    tokens->set_name("Tokens");
    tokens->set_align(HAlign::CENTER);
    auto* b = col_->add(UI::button("BACK TO TITLE", UI::ACCENT, 20));
    b->set_name("BackToTitle");
    b->set_default_focus(true);
    b->set_size_flags_h(SIZE_SHRINK_CENTER);
    b->set_min_size(Vec2(320, 52));
    b->pressed.connect([this] { back_to_title(); });
}

void Interlude::_spoils() {
    const Game& g = game();
    // The cast gives %d the int it requires, whatever type the field has. With 40 cinders and 5
    // tokens a guardian room reads "+40 cinders" followed by "+5 tokens"; other rooms show the
    // cinders alone.
    std::string s = fmt("+%d cinders", static_cast<int>(g.last_cinders));
    if (guardian_) s += fmt("  \u00b7  +%d tokens", static_cast<int>(g.guardian_tokens()));
    auto* l = col_->add(UI::label(s, 22, UI::GOLD));
    l->set_name("Spoils");
    l->set_align(HAlign::CENTER);
}

void Interlude::_party_row() {
    const Game& g = game();
    auto* row = col_->make<Row>(18.0f);
    row->set_name("PartyRow");
    row->set_alignment(Align::CENTER);
    // Fallen units keep their place in the row, with the figure faded to 0.35 and the name dimmed,
    // so the row shows the whole party.
    for (const auto& u : g.party) {
        auto* cell = row->make<Column>(4.0f);
        auto* box = cell->make<Node>();
        // The row has the screen's width to itself: the figures stand as tall as six of them allow.
        const Vec2 area(150, 230);
        box->set_min_size(area);
        box->set_size_flags_h(SIZE_SHRINK_CENTER);
        auto view = UIViews::unit_view(*u, area);
        // The box takes ownership of the view; the returned pointer is what the placing below
        // works with.
        Node* v = box->add(std::move(view));
        Vec2 m = v->size();
        // A view that has not been laid out may still have no size, so its minimum size stands in.
        // The view is then centred across and set on the bottom edge: 100 by 200 in this 150 by
        // 230 area lands at (25, 30).
        if (m.x <= 0 || m.y <= 0) m = v->minimum_size();
        v->set_position(Vec2((area.x - m.x) / 2, area.y - m.y));
        if (!u->alive()) box->set_alpha(0.35f);
        auto* name = cell->add(
            UI::label(fmt("%s  %d/%d", u->name.c_str(), u->hp, u->max_hp), 20, u->alive() ? UI::INK : UI::DIM));
        name->set_align(HAlign::CENTER);
        auto bar = UI::bar(GREEN, 6);
        bar->set_max(u->max_hp);
        bar->set_value(u->hp);
        bar->set_min_size(Vec2(150, 8));
        cell->add(std::move(bar));
    }
}

// Shows the build's figure beside its numbers. It is rebuilt from Game on each call, so the door
// view, which comes after the pick, shows the build with the new upgrade applied.
void Interlude::_build_panel() {
    const Game& g = game();
    auto* p = col_->add(UI::panel());
    p->set_name("BuildPanel");
    p->set_size_flags_h(SIZE_SHRINK_CENTER);
    auto* row = p->make<Row>(18.0f);
    auto* box = row->make<Node>();
    const Vec2 area(170, 260);
    box->set_min_size(area);
    box->set_size_flags_v(SIZE_SHRINK_CENTER);
    const std::string sinner = g.build.sinner;
    const std::string base = Roster::base_id(sinner);
    std::unique_ptr<Node> view =
        PuppetRect::make(base, sinner, area, {}, Puppet::custom_look(sinner, base, g.build.look));
    // When no puppet can be made for this sinner, the doll texture in the same look takes its
    // place, so the code below always has a view to position.
    if (!view) view = UIViews::fit_rect(DollCache::texture(sinner, g.build.look), area);
    Node* v = box->add(std::move(view));
    Vec2 m = v->size();
    if (m.x <= 0 || m.y <= 0) m = v->minimum_size();
    v->set_position(Vec2((area.x - m.x) / 2, area.y - m.y));

    // The numbers of the unit that fights, as the map's party panel shows them.
    int hp = 0, max_hp = 0;
    UIViews::FieldStats stats;
    // A builder climbs alone, so the first unit is the build itself. With an empty party the line
    // reads 0/0 and the summary gets a null pointer instead of stats that were never filled in.
    if (!g.party.empty()) {
        const Unit& u = *g.party.front();
        hp = u.hp;
        max_hp = u.max_hp;
        stats = UIViews::field_stats(u, g.mods());
    }
    auto* text = row->make<RichText>("[color=" + UI::hex(GREEN) + "]" + fmt("HP now %d/%d", hp, max_hp) + "[/color]\n" +
                                     UIViews::id_summary(Json(g.build), g.party.empty() ? nullptr : &stats));
    text->set_name("BuildSummary");
    text->set_font_size(20);
    text->set_fit_content(true);
    text->set_min_size(Vec2(620, 0));
}

// Called only after a guardian, when the next step is the stairs. The part about the fallen is
// left out for a builder, whose single unit falling ends the run.
void Interlude::_heal_note() {
    const Game& g = game();
    auto* l = col_->add(UI::label(fmt("Climbing the stairs heals %d%% HP%s.", Roster::percent(g.floor_heal()),
                                      g.mode == Mode::builder ? "" : "; the fallen stand back up"),
                                  20, UI::DIM));
    l->set_name("HealNote");
    l->set_align(HAlign::CENTER);
}

// The way on when no reward was rolled. The wording follows guardian_, but both wordings call
// move_on, and Game decides what that means for the run.
void Interlude::_continue_button() {
    auto* b = col_->add(UI::button(guardian_ ? "CLIMB THE STAIRS" : "BACK TO THE MAP", UI::ACCENT, 20));
    b->set_name("Continue");
    b->set_default_focus(true);
    b->set_size_flags_h(SIZE_SHRINK_CENTER);
    b->set_min_size(Vec2(340, 54));
    b->pressed.connect([this] { move_on(); });
}

// Builds a card for an upgrade or a door choice and returns it without a pressed handler; the
// caller has to connect one.
Button* Interlude::_choice_card(Node* row, const std::string& title, const std::string& desc, Rgba color) {
    auto* b = row->add(std::make_unique<Button>());
    // Sets the style for all states first, then replaces the one for hover. In the other order the
    // hover style would be overwritten.
    b->set_all_boxes(UI::card_style(color));
    b->set_box(Button::HOVER, UI::card_style(color, true));
    b->set_min_size(Vec2(400, 170));
    b->set_name("Card:" + title);
    // The card is already in the row at this point, so a count of 1 means it is the first.
    b->set_default_focus(row->child_count() == 1);  // the keys start at the first reward
    auto* col = b->make<Column>(8.0f);
    auto* t = col->add(UI::label(UI::upper(title), 20, UI::lightened(color, 0.3f)));
    t->set_font(UI::title_font());
    t->set_wrap(true);
    t->set_min_size(Vec2(370, 0));
    auto* d = col->add(UI::label(desc, 20, UI::INK));
    d->set_wrap(true);
    d->set_min_size(Vec2(370, 0));
    _hover_grow(b);
    return b;
}

void Interlude::_hover_grow(Button* b) {
    // At 1.04 a card of 400 by 170 grows to 416 by about 177, which is 8 more on each side and
    // fits in the gap of 18 between cards.
    pivot_centre(b);
    b->mouse_entered.connect([b] {
        Tween& tw = b->create_tween();
        // The local tw does not hide the namespace: a name in front of :: is looked up among
        // namespaces and types only.
        tw::scale(tw, b, Vec2(1.04f, 1.04f), 0.08);
    });
    b->mouse_exited.connect([b] {
        Tween& tw = b->create_tween();
        tw::scale(tw, b, Vec2(1, 1), 0.08);
    });
}

// Returned unconnected because skipping differs by mode: a tower run moves on at once, a builder
// run still has to pass the door check.
Button* Interlude::_skip_button() {
    auto* b = col_->add(UI::button("SKIP", UI::GREY, 20));
    b->set_name("Skip");
    b->set_size_flags_h(SIZE_SHRINK_CENTER);
    b->set_min_size(Vec2(200, 44));
    return b;
}

// ---- rewards ----------------------------------------------------------------------------------

void Interlude::_tower_reward() {
    Game& g = game();
    const bool elite = g.room == RoomType::elite;
    // A guardian's title takes precedence; elite matters only for the other rooms.
    _title(guardian_ ? fmt("FLOOR %d CLEARED", g.floor_num) : elite ? "ELITE DOWN" : "VICTORY", UI::GOLD);
    _spoils();
    _party_row();
    const std::vector<std::string> choices = g.roll_reward().gifts;
    // With nothing to choose, a plain button replaces the cards and the skip button, so the screen
    // still has a way out.
    if (choices.empty()) {
        _continue_button();
        if (guardian_) _heal_note();
        return;
    }
    _line("Choose a gift.", UI::DIM);
    auto* row = col_->make<Row>(18.0f);
    row->set_name("Choices");
    row->set_alignment(Align::CENTER);
    for (const std::string& key : choices) {
        auto* card = UIViews::gift_card(row, key, Vec2(430, 170));
        card->set_default_focus(row->child_count() == 1);
        _hover_grow(card);
        card->pressed.connect([this, key] {
            // move_on has its own guard, but it would come too late here: a second press while the
            // screen is leaving would already have taken another gift.
            if (leaving_) return;
            game().take_gift(key);
            move_on();
        });
    }
    _skip_button()->pressed.connect([this] { move_on(); });
    if (guardian_) _heal_note();
}

void Interlude::_builder_reward() {
    Game& g = game();
    const bool elite = g.room == RoomType::elite;
    _title(guardian_ ? fmt("FLOOR %d CLEARED", g.floor_num) : elite ? "ELITE DOWN" : "VICTORY", UI::GOLD);
    _spoils();
    _build_panel();
    const std::vector<Json> offers = g.roll_reward().offers;
    if (offers.empty()) {
        _continue_button();
        return;
    }
    _line(fmt("Pick an upgrade for %s's build.", sinner_name(g).c_str()), UI::DIM);
    auto* row = col_->make<Row>(18.0f);
    row->set_name("Choices");
    row->set_alignment(Align::CENTER);
    for (const Json& offer : offers) {
        auto* card = _choice_card(row, rec_str(offer, "title"), rec_str(offer, "text"), UIViews::offer_color(offer));
        // The offer is copied into the handler, since the local list ends with this method while
        // the card lives on.
        card->pressed.connect([this, offer] {
            // Keeps a press made while the screen is leaving from applying a second upgrade. The
            // flag is still false when the door choice opens, because the screen has not been left
            // then.
            if (leaving_) return;
            game().apply_offer(offer);
            _exit_door_check();
        });
    }
    _skip_button()->pressed.connect([this] { _exit_door_check(); });
    if (guardian_) _heal_note();
}

void Interlude::_clear() {
    // Runs inside the pressed signal of one of these very buttons, so the nodes are queued for
    // deletion instead of being destroyed at once, which would free the button in the middle of
    // its own signal. Hiding them first takes the old view off the screen until the queue is
    // worked through.
    for (const auto& c : col_->children()) {
        c->hide();
        c->queue_free();
    }
}

void Interlude::_exit_door_check() {
    Game& g = game();
    // Both conditions are needed: a door counts only after a guardian. In any other case the
    // screen leaves for the map without a further question.
    if (!(guardian_ && g.exit_door)) {
        move_on();
        return;
    }
    // Comes after the upgrade was applied or skipped; the door branch of the constructor depends
    // on that order when a run is continued here.
    g.wait_at_door();
    _clear();
    _title("AN EXIT DOOR APPEARED", UI::GOLD);
    _line(fmt("Leave now and forge this build into an ID, or keep climbing for a stronger, rarer one. If %s falls, "
              "the build is lost.",
              sinner_name(g).c_str()),
          UI::DIM);
    _build_panel();
    auto* row = col_->make<Row>(18.0f);
    row->set_name("DoorChoices");
    row->set_alignment(Align::CENTER);
    auto* exit = _choice_card(row, "Take the exit door",
                              fmt("End the run and forge the ID (%s).", Roster::stars(Roster::rarity(g.build)).c_str()),
                              UI::GOLD);
    // Replaces the name that _choice_card made from the title, giving the card a fixed one that
    // does not change with the wording.
    exit->set_name("ExitDoor");
    exit->pressed.connect([this] { forge(); });
    // After floor 4 the card reads "On to floor 5", with "(boss)" added if that floor is a boss
    // floor.
    const int next = g.floor_num + 1;
    auto* climb = _choice_card(row, "Keep climbing",
                               fmt("On to floor %d%s.", next, g.is_boss_floor(next) ? " (boss)" : ""), UI::GREY);
    climb->set_name("KeepClimbing");
    climb->pressed.connect([this] { move_on(); });
}

// ---- ways on ----------------------------------------------------------------------------------

void Interlude::move_on() {
    // leaving_ is never set back, so further presses do nothing while the screen change is under
    // way.
    if (leaving_) return;
    leaving_ = true;
    // The run advances before the switch, so the map opens on the new position.
    game().move_on();
    UI::go(this, ScreenId::Map);
}

void Interlude::forge() {
    // Reached from the button at the top of the tower and from the exit door. The run is ended
    // first, then the editor is asked for.
    if (leaving_) return;
    leaving_ = true;
    game().end_run();
    // The editor opens on the run's build and forges it.
    UI::go(this, ScreenRequest(ScreenId::Editor, ""));
}

void Interlude::back_to_title() {
    if (leaving_) return;
    leaving_ = true;
    game().end_run();
    UI::go(this, ScreenId::MainMenu);
}
