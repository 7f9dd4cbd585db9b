// The rooms of the map screen that are not fights, each played in a modal panel over the board:
// the candle rest, events, the merchant, treasure, the builder's upgrade pick and abandoning.

#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "content/roster.hpp"
#include "fx/fx.hpp"
#include "run/game.hpp"
#include "screens/map/map.hpp"
#include "screens/pause_menu.hpp"
#include "tree/rich_text.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <cmath>
#include <cstdio>

namespace {

const Rgba GREEN = Rgba::hex("4fd17a");

// The width goes in as a minimum with height 0, so the text gets a line length to wrap at while
// its height is left to the wrapped lines.
std::unique_ptr<Label> wrapped(const std::string& text, int size, Rgba color, float width) {
    auto l = UI::label(text, size, color);
    l->set_wrap(true);
    l->set_min_size(Vec2(width, 0));
    return l;
}

// The string is read as markup, so text from the data tables has to go through UIViews::escape
// before it is joined in. Fitting to the content lets the height follow the text; only the width
// is given.
std::unique_ptr<RichText> rich(const std::string& markup, int size, float width) {
    auto r = std::make_unique<RichText>(markup);
    r->set_font_size(size);
    r->set_fit_content(true);
    r->set_min_size(Vec2(width, 0));
    return r;
}

}  // namespace

// ---- panel furniture --------------------------------------------------------------------------

Column* MapScreen::_panel(const std::string& title, const std::string& icon, Rgba color, float width) {
    // Closing first keeps at most one panel open, so a handler may open the next panel straight
    // from a button in the current one.
    _close_panel();
    auto* holder = make<Node>("PanelLayer");
    holder->set_rect(Rect(Vec2(), size()));
    // The layer covers the whole screen and stops the mouse, so a click beside the panel does not
    // reach the board below.
    holder->set_mouse_filter(MouseFilter::STOP);
    holder->set_z(120);  // over the marker's puppet and the floor banner
    // A room's panel keeps the keys and the pad; Escape still pauses.
    holder->set_focus_scope(true);
    // Returning false hands a key back as not handled here; true is returned just for the pause
    // key, after the menu has been opened.
    holder->set_key_handler([this](const InputEvent& ev) {
        if (!PauseMenu::is_pause_key(ev)) return false;
        PauseMenu::open(this, true);
        return true;
    });
    auto* dim = holder->add(std::make_unique<ColorRect>(Rgba(0, 0, 0, 0)));
    // _build_shop finds this node by the name "Dimmer" and the layer by "PanelLayer", so the names
    // must change in both places together.
    dim->set_name("Dimmer");
    dim->set_anchor(Anchor::FULL_RECT);
    dim->set_mouse_filter(MouseFilter::IGNORE);
    Tween& dt = dim->create_tween();
    tw::prop(dt, dim, &ColorRect::color, &ColorRect::set_color, Rgba(0, 0, 0, 0.7f), 0.2);

    // The panel grows from 92% to full size while it fades in. The pivot at half the screen size
    // makes it grow from the middle instead of from a corner.
    auto* center = holder->make<Center>();
    center->set_anchor(Anchor::FULL_RECT);
    center->set_pivot(size() * 0.5f);
    center->set_scale(Vec2(0.92f, 0.92f));
    center->set_alpha(0);
    Tween& pop = center->create_tween().set_parallel(true);
    tw::scale(pop, center, Vec2(1, 1), 0.2).set_trans(Trans::BACK).set_ease(Ease::OUT);
    tw::alpha(pop, center, 1.0f, 0.15);

    auto* panel = center->add(UI::panel());
    panel->set_name("Panel");
    panel->set_min_size(Vec2(width, 0));
    auto* col = panel->make<Column>(12.0f);
    auto* head = col->make<Row>(16.0f);
    if (!icon.empty()) head->add(UI::icon_rect(icon, 72));
    auto* h = head->add(UI::heading(UI::upper(title), 36, color));
    h->set_name("PanelTitle");
    h->set_size_flags_v(SIZE_SHRINK_CENTER);
    col->add(UI::rule(color, width - 24, 2))->set_name("PanelRule");
    // panel_ is a weak handle to the layer, while panel_col_ is a plain pointer to a column inside
    // it. The pointer is good only as long as the layer lives, which is why _close_panel clears
    // both together.
    panel_ = holder->weak();
    panel_col_ = col;
    return col;
}

// This often runs inside the press handler of a button that belongs to the panel. The layer is
// therefore hidden at once but freed later, so the handler can finish. With no panel open it just
// clears the two members again.
void MapScreen::_close_panel() {
    if (Node* p = panel_.get()) {
        p->hide();
        p->queue_free();
    }
    panel_.reset();
    panel_col_ = nullptr;
}

// Builds a full-width button with a title and a description line, and returns it unconnected. The
// caller attaches what a press does and may disable it.
Button* MapScreen::_choice(Column* col, const std::string& title, const std::string& desc, Rgba color) {
    constexpr float HEIGHT = 76;
    auto made = UI::button("", color, 22);
    // The slab leans out past its box by skew x height / 2 at the top right and the bottom left;
    // inset by that much, the lean ends where the panel's other rows end.
    const float lean = std::ceil(std::abs(made->box(Button::NORMAL).skew) * HEIGHT / 2);
    auto* inset = col->make<Margin>(lean, 0.0f, lean, 0.0f);
    // _result looks for exactly this name to remove the inset along with its button.
    inset->set_name("ChoiceInset");
    inset->set_mouse_filter(MouseFilter::IGNORE);
    auto* b = inset->add(std::move(made));
    b->set_name("Choice:" + title);
    b->set_min_size(Vec2(0, HEIGHT));
    auto* text = b->make<Column>(0.0f);
    text->set_alignment(Align::CENTER);
    auto* t = text->add(UI::label(UI::upper(title), 22));
    t->set_font(UI::title_font());
    t->set_align(HAlign::CENTER);
    auto* d = text->add(UI::label(desc, 20, UI::DIM));
    d->set_align(HAlign::CENTER);
    return b;
}

// The button goes through finish_room, so pressing it both ends the room in the run and closes the
// panel.
Button* MapScreen::_continue(Column* col) {
    auto* b = col->add(UI::button("CONTINUE", UI::ACCENT, 20));
    b->set_name("Continue");
    b->set_size_flags_h(SIZE_SHRINK_CENTER);
    b->set_min_size(Vec2(260, 52));
    b->pressed.connect([this] { finish_room(); });
    return b;
}

// Turns the open panel into its own outcome page: the buttons go, the title and narration stay,
// and the result text and a Continue button are added below. It does nothing if the panel has
// already been closed.
void MapScreen::_result(const std::string& markup) {
    if (!panel_col_) return;
    // Buttons may sit inside rows of cards; every one of them goes, whatever holds it.
    std::vector<Node*> gone;
    // The nodes are collected first and hidden afterwards, so nothing is changed while the tree is
    // being walked. This also covers the button whose handler is running now, which is why it is
    // freed later and not here.
    panel_col_->walk([&gone](Node& n) {
        if (!dynamic_cast<Button*>(&n)) return;
        // A choice goes with its inset, which would otherwise keep a gap in the column.
        Node* p = n.parent();
        gone.push_back(p && p->name() == "ChoiceInset" ? p : &n);
    });
    for (Node* n : gone) {
        n->hide();
        n->queue_free();
    }
    // The text is wrapped in a gold colour tag and parsed as markup. Callers may nest their own
    // colour tags, as the gift line of an event does, but must escape plain data text.
    auto* r = panel_col_->add(rich("[color=" + UI::hex(UI::GOLD) + "]" + markup + "[/color]", 20, 760));
    r->set_name("Result");
    _continue(panel_col_);
    // The choice has already been applied to the run by now, so the party and the chips are
    // redrawn from the new state.
    _refresh_party();
    _refresh_chips();
}

// The whole card is one button, with the title, text and footer laid out inside it. Like _choice,
// it leaves the press handler to the caller.
Button* MapScreen::_card(Node* row, const std::string& title, const std::string& text, Rgba color,
                         const std::string& footer, Vec2 min_size) {
    auto* b = row->add(std::make_unique<Button>());
    // The hover box must be set after set_all_boxes, which would otherwise overwrite it with the
    // plain style.
    b->set_all_boxes(UI::card_style(color));
    b->set_box(Button::HOVER, UI::card_style(color, true));
    b->set_min_size(min_size);
    b->set_name("Card:" + title);
    auto* col = b->make<Column>(8.0f);
    auto* t = col->add(UI::label(UI::upper(title), 22, UI::lightened(color, 0.25f)));
    t->set_font(UI::title_font());
    t->set_wrap(true);
    // The text wraps 30 units short of the card's width, so a card 290 wide gives lines of 260.
    t->set_min_size(Vec2(min_size.x - 30, 0));
    auto* d = col->add(UI::label(text, 20, color));
    d->set_wrap(true);
    d->set_min_size(Vec2(min_size.x - 30, 0));
    // An empty node that takes up the spare height, which pushes the footer to the bottom edge
    // whatever the length of the text.
    auto* gap = col->make<Node>();
    gap->set_size_flags_v(SIZE_EXPAND_FILL);
    auto* f = col->add(UI::label(footer, 20, UI::GOLD));
    f->set_name("Footer");
    f->set_font(UI::title_font());
    return b;
}

// The common way out of a room. The run leaves the room first, because the chips, the party and
// the room styles are then redrawn from the run's state and would show the old one in the reverse
// order.
void MapScreen::finish_room() {
    game().leave_room();
    _close_panel();
    _refresh_chips();
    _refresh_party();
    _restyle_rooms();
}

// ---- candle rest ------------------------------------------------------------------------------

void MapScreen::open_rest() {
    Game& g = game();
    // The percentage is worked out once, before resting, and captured by the handler, so the
    // result text names the same figure as the choice did.
    const int p = Roster::percent(g.rest_heal());
    const bool solo = g.mode == Mode::builder;
    Column* col = _panel("Candle Rest", "map_rest", Rgba::hex("ffb648"));
    col->add(wrapped("The candles here burn low and steady. For a moment nothing in the tower is watching you.", 20,
                     UI::DIM, 780));
    // A lone Sinner has no fallen to raise: falling ends the run.
    auto* rest = _choice(col, "Rest",
                         solo ? fmt("You heal %d%% HP.", p) : fmt("Everyone heals %d%% HP. The fallen get back up.", p),
                         Rgba::hex("ffb648"));
    rest->pressed.connect([this, p, solo] {
        game().rest();
        // The effects layer may be absent; the rest counts either way and only the effect is
        // skipped.
        if (Fx* fx = app().fx_or_null()) fx->play("heal", size() * 0.5f);
        _result(solo ? fmt("You rest by the candles and heal %d%% HP.", p)
                     : fmt("You rest by the candles. Everyone heals %d%% HP.", p));
    });
    if (solo) {
        auto* train = _choice(col, "Train", "Skip the rest. Pick an upgrade for the build.", UI::ACCENT);
        // Training does not end the room here. The upgrade panel replaces this one, and its cards
        // and Skip button call finish_room.
        train->pressed.connect([this] { open_upgrade("Train"); });
    } else {
        auto* steel =
            _choice(col, "Steel yourselves", "Skip the rest. Party level +1 for the rest of the climb.", UI::ACCENT);
        steel->pressed.connect([this] {
            game().steel();
            play_sound("ego", -6, 0.08);
            _result("You sharpen blades and nerves alike. Party level +1.");
        });
    }
}

// ---- events -----------------------------------------------------------------------------------

void MapScreen::open_event() {
    Game& g = game();
    // Starting the event picks the record that the panel shows, so it is called once per opening
    // and not again when a choice is made.
    const Json& ev = g.start_event();
    Column* col = _panel(rec_str(ev, "title"), "map_event", Rgba::hex("b48cff"));
    col->add(wrapped(rec_str(ev, "text"), 20, UI::INK, 780))->set_name("Narration");
    for (const Json& choice : rec_arr(ev, "choices")) {
        const std::string label = rec_str(choice, "label");
        auto* b = _choice(col, label, rec_str(choice, "desc"), Rgba::hex("b48cff"));
        // A choice that cannot be taken stays in the list, dimmed and disabled, so the player
        // still sees that it exists.
        if (!g.can_choose(choice)) b->set_disabled(true);
        if (b->disabled()) b->set_modulate(Rgba(1, 1, 1, 0.45f));
        // The choice and its label are captured by value, because the loop's own names are gone by
        // the time the button is pressed.
        b->pressed.connect([this, choice, label] {
            // The report decides what follows, tested in this order: nothing, a fight, an upgrade,
            // and otherwise a result text. An empty report leaves the panel as it was, so another
            // choice can still be made.
            const Json report = game().choose(choice);
            if (report.empty()) return;
            // A fight goes straight to the battle screen without finish_room, so the room is not
            // left at this point.
            if (!rec_str(report, "fight").empty()) {
                _close_panel();
                UI::go(this, ScreenId::Battle, BATTLE_FADE);
                return;
            }
            if (rec_bool(report, "upgrade")) {
                open_upgrade(label);
                return;
            }
            // _result parses markup, so the report's text and the gift's name and description are
            // escaped here, before the colour tags are put around them.
            std::string text = UIViews::escape(rec_str(report, "text"));
            const std::string gift = rec_str(report, "gift");
            if (!gift.empty()) {
                const Json& gr = rec_obj(Db::GIFTS, gift);
                text += "\n[color=968aa0]" + UIViews::escape(rec_str(gr, "name")) + ": " +
                        UIViews::escape(rec_str(gr, "desc")) + "[/color]";
            }
            _result(text);
        });
    }
}

// ---- merchant ---------------------------------------------------------------------------------

void MapScreen::open_shop() {
    // Kept apart from _build_shop, which runs again after each purchase and must redraw the
    // current stock without opening the shop anew.
    game().open_shop();
    _build_shop();
}

void MapScreen::_build_shop() {
    Game& g = game();
    // Must be read before _panel is called: that call puts a new layer into panel_, so afterwards
    // the test would be true on the first visit as well.
    const bool again = static_cast<bool>(panel_);
    Column* col = _panel("Merchant", "map_shop", UI::GOLD, 980);
    // A rebuild must not pop in again: the player is still at the same counter.
    if (Node* p = again ? panel_.get() : nullptr) {
        // The tweens are killed before the end values are set, or they would go on animating from
        // the start. The walk comes before the wares are added, so it meets only the frame and the
        // title.
        p->walk([](Node& n) {
            n.kill_tweens();
            if (n.name() != "PanelLayer") {
                n.set_scale(Vec2(1, 1));
                n.set_alpha(1);
            }
            // Only the dimmer fades in; the rule under the title is a coloured rect of its own.
            if (n.name() == "Dimmer")
                if (auto* c = dynamic_cast<ColorRect*>(&n)) c->set_color(Rgba(0, 0, 0, 0.7f));
        });
    }
    auto* intro = col->add(rich("[color=" + UI::hex(UI::DIM) +
                                    "]A hunched figure behind a lantern counts cinders with too many hands. You have "
                                    "[/color][color=" +
                                    UI::hex(UI::GOLD) + "]" + fmt("%d cinders", static_cast<int>(g.cinders)) +
                                    "[/color][color=" + UI::hex(UI::DIM) + "].[/color]",
                                20, 940));
    intro->set_name("ShopText");
    auto* row = col->make<Row>(14.0f);
    row->set_alignment(Align::CENTER);
    const std::vector<ShopItem>& items = g.shop.items;
    if (!items.empty()) {
        // The index is the item's identity: can_buy and buy both take it, and the handler captures
        // it instead of a reference into the stock.
        for (size_t i = 0; i < items.size(); ++i) {
            const ShopItem& it = items[i];
            const bool sold = it.sold;
            const int64_t price = it.price;
            std::string title, text;
            Rgba color = UI::ACCENT;
            if (it.is_gift()) {
                const Json& gr = rec_obj(Db::GIFTS, it.gift);
                title = rec_str(gr, "name");
                text = rec_str(gr, "desc");
            } else {
                const Json& offer = it.offer;
                title = rec_str(offer, "title");
                text = rec_str(offer, "text");
                color = UIViews::offer_color(offer);
            }
            const std::string footer = sold ? "SOLD" : fmt("%d cinders", static_cast<int>(price));
            auto* card = it.is_gift() ? UIViews::gift_card(row, it.gift, Vec2(290, 190), footer)
                                      : _card(row, title, text, color, footer, Vec2(290, 190));
            // Replaces the name given by the card builder with one by position, such as ShopCard0,
            // so that gifts and upgrades are named alike.
            card->set_name("ShopCard" + std::to_string(i));
            card->set_disabled(!g.can_buy(i));
            if (card->disabled()) card->set_modulate(Rgba(1, 1, 1, 0.5f));
            card->pressed.connect([this, i] {
                // A refused purchase changes nothing on screen. After a successful one the whole
                // panel is rebuilt, since the cinders left can also decide whether the other cards
                // and the mending may still be pressed.
                if (!game().buy(i)) return;
                play_sound("coin", 0, 0.08);
                _build_shop();
            });
        }
    }
    // Mending follows the pattern of the cards: a price until it is used, then "(used)", and a
    // rebuild after it succeeds.
    const bool mended = g.shop.mended;
    const int64_t mend = g.shop.mend;
    const std::string heal = g.mode == Mode::builder ? fmt("You heal %d%% HP.", Roster::percent(Game::MEND_HEAL))
                                                     : fmt("Everyone heals %d%% HP and the fallen stand up.",
                                                           Roster::percent(Game::MEND_HEAL));
    auto* m =
        _choice(col, "Mending",
                heal + " " + (mended ? std::string("(used)") : fmt("%d cinders.", static_cast<int>(mend))), GREEN);
    m->set_name("Mending");
    m->set_disabled(!g.can_mend());
    if (m->disabled()) m->set_modulate(Rgba(1, 1, 1, 0.45f));
    m->pressed.connect([this] {
        if (!game().mend()) return;
        play_sound("heal", 0, 0.08);
        _build_shop();
    });
    auto* leave = col->add(UI::button("LEAVE", UI::GREY, 20));
    leave->set_name("Leave");
    leave->set_size_flags_h(SIZE_SHRINK_CENTER);
    leave->set_min_size(Vec2(220, 48));
    // The shop is closed in the run before finish_room leaves the room and redraws the map.
    leave->pressed.connect([this] {
        game().leave_shop();
        finish_room();
    });
    _refresh_chips();
    _refresh_party();
}

// ---- treasure ---------------------------------------------------------------------------------

void MapScreen::open_treasure() {
    Game& g = game();
    // The chest is opened in the run before anything is drawn. The panel only reports the find,
    // and the chips at the end are refreshed to the state after it.
    const TreasureFind find = g.open_treasure();
    const int bonus = static_cast<int>(find.cinders);
    play_sound("coin", 0, 0.08);
    Column* col = _panel("Treasure", "map_treasure", UI::GOLD);
    // With an upgrade inside there is no Continue button: the way on is through the upgrade panel,
    // which ends the room itself.
    if (find.upgrade) {
        col->add(wrapped(fmt("The chest creaks open. Inside: %d cinders, and something you can use.", bonus), 20,
                         UI::INK, 780));
        auto* look = _choice(col, "Look inside", "Pick an upgrade for the build.", UI::GOLD);
        look->pressed.connect([this] { open_upgrade("Treasure"); });
    } else {
        std::string text = fmt("The chest creaks open. Inside: %d cinders", bonus);
        const std::string& gift = find.gift;
        if (!gift.empty()) {
            const Json& gr = rec_obj(Db::GIFTS, gift);
            text += " and [color=" + UI::hex(UI::GOLD) + "]" + UIViews::escape(rec_str(gr, "name")) +
                    "[/color] \u2014 " + UIViews::escape(rec_str(gr, "desc"));
        }
        col->add(rich(sentence(text), 20, 780))->set_name("TreasureText");
        if (!gift.empty()) {
            // The gift found, as its card: shown, not pressed.
            Button* card = UIViews::gift_card(col, gift, Vec2(520, 150));
            card->set_name("TreasureGift");
            // Both the mouse and the keyboard focus are turned off, because the card is still a
            // Button and the keys or the pad could otherwise land on it.
            card->set_mouse_filter(MouseFilter::IGNORE);
            card->set_keyboard_focus(false);
            card->set_size_flags_h(SIZE_SHRINK_CENTER);
        }
        _continue(col);
    }
    _refresh_chips();
}

// ---- upgrade pick -----------------------------------------------------------------------------

void MapScreen::open_upgrade(const std::string& title) {
    // The title may be a string held by the handler of the button just pressed, as it is for
    // events. It stays valid while the new panel is built because the old one is freed later.
    Game& g = game();
    Column* col = _panel(title, "", UI::ACCENT, 1040);
    col->add(
        UI::label(fmt("Pick an upgrade for %s's build.", Roster::sinner_name(g.build.sinner).c_str()), 20, UI::DIM));
    auto* row = col->make<Row>(14.0f);
    row->set_mouse_filter(MouseFilter::IGNORE);
    row->set_alignment(Align::CENTER);
    int n = 0;
    // Each handler keeps its own copy of the offer, so a press applies exactly what its card
    // showed. If there are no offers, the row stays empty and Skip remains as the way out.
    for (const Json& offer : g.room_upgrades()) {
        auto* card = _card(row, rec_str(offer, "title"), rec_str(offer, "text"), UIViews::offer_color(offer),
                           UI::upper(rec_str(offer, "kind")), Vec2(320, 190));
        card->set_name("Offer" + std::to_string(n++));
        card->pressed.connect([this, offer] {
            game().apply_offer(offer);
            play_sound("ego", -8, 0.08);
            finish_room();
        });
    }
    auto* skip = col->add(UI::button("SKIP", UI::GREY, 20));
    skip->set_name("Skip");
    skip->set_size_flags_h(SIZE_SHRINK_CENTER);
    skip->set_min_size(Vec2(200, 44));
    // Skipping ends the room just as a pick does, but applies no offer.
    skip->pressed.connect([this] { finish_room(); });
}

// ---- abandoning -------------------------------------------------------------------------------

void MapScreen::open_abandon() {
    // The request is dropped while walking_ is set, so the panel cannot open over a move in
    // progress.
    if (walking_) return;
    Column* col = _panel("Abandon the climb?", "", Rgba::hex("ff6b6b"), 620);
    const Game& g = game();
    const std::string lost = g.mode == Mode::builder
                                 ? fmt("The run ends here and %s's build is lost. Tokens you earned are kept.",
                                       Roster::sinner_name(g.build.sinner).c_str())
                                 : std::string("The run ends here. Tokens you earned are kept.");
    col->add(wrapped(lost, 20, UI::DIM, 580))->set_name("AbandonText");
    auto* quit = _choice(col, "Abandon", "Back to the title screen.", Rgba::hex("ff6b6b"));
    // The run is ended before the change of screen, so the main menu is requested with the run
    // already over.
    quit->pressed.connect([this] {
        game().end_run();
        UI::go(this, ScreenId::MainMenu);
    });
    auto* stay = _choice(col, "Keep climbing", "Close this.", UI::GREY);
    // Staying only closes the panel. finish_room would be wrong here, since it also calls
    // leave_room on the run.
    stay->pressed.connect([this] { _close_panel(); });
}
