/*
 * Builds a screen on which tokens are spent on one or ten random IDs, and reveals the results card
 * by card. The constructor sets up the token chip, the altar with its coin, the results grid and
 * the two buttons, then refresh() fills in the figures. A press goes to draw(), which takes the
 * results from the game, clears the old cards and starts the _reveal() coroutine. revealing_ locks
 * the buttons from then until _reveal() clears it and refreshes. The altar flies off on the first
 * successful draw and stays away for the life of the screen.
 */
#include "screens/draw.hpp"
#include "screens/pause_menu.hpp"

#include "content/progress.hpp"
#include "content/roster.hpp"
#include "draw/canvas.hpp"
#include "draw/gradient.hpp"
#include "fx/fx.hpp"
#include "run/game.hpp"
#include "screens/battle/actor.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <cstdio>

namespace {

/// A warm light brightest in the middle, fading smoothly to nothing (stacked discs showed rings).
class AltarGlow : public Node {
public:
    static constexpr float RADIUS = 200.0f;
    explicit AltarGlow(Vec2 centre) : Node("Glow"), centre_(centre) {
        // The last stop has no opacity, so the light has no visible rim where the gradient ends.
        const GradientStop stops[] = {{0.0f, Rgba(0.9f, 0.7f, 0.3f, 0.24f)},
                                      {0.35f, Rgba(0.9f, 0.7f, 0.3f, 0.13f)},
                                      {0.7f, Rgba(0.9f, 0.7f, 0.3f, 0.04f)},
                                      {1.0f, Rgba(0.9f, 0.7f, 0.3f, 0.0f)}};
        // Built once at 256 by 256 and stretched to 400 by 400 when drawn, which a soft gradient
        // can bear.
        light_ = Gradient::radial(256, 256, stops);
    }

protected:
    void on_draw(Canvas& canvas) override {
        if (light_) canvas.draw_texture(*light_, Rect(centre_.x - RADIUS, centre_.y - RADIUS, 2 * RADIUS, 2 * RADIUS));
    }

private:
    Vec2 centre_;
    TextureRef light_;
};

/// Takes a node out of sight at once; it is freed at the end of the frame.
void discard(Node* n) {
    n->hide();
    n->queue_free();
}

}  // namespace

void DrawScreen::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<DrawScreen>(a); });
}

DrawScreen::DrawScreen(App& app) : Screen(app, "DrawScreen") {
    PauseMenu::install(this, false);
    set_size(DESIGN_SIZE);

    UI::backdrop(this, "title", 0.4f, true);
    Row* right = UI::top_bar(this, "Coin Draw", "Spend tokens on new IDs. Rarity comes from each ID's score.");
    auto* chip = right->add(UI::chip("coin_heads", "", UI::GOLD, "\u25c6"));
    // The chip's label was found by name and may be null, hence the check; the cast matches the
    // %lld format on every platform.
    chip->set_name("TokensChip");
    chip->set_size_flags_v(SIZE_SHRINK_CENTER);
    tokens_value = chip->find_as<Label>("Value");

    info = make<Label>("", 20, UI::DIM);
    info->set_name("Info");
    info->set_align(HAlign::CENTER);
    info->set_mouse_filter(MouseFilter::IGNORE);
    info->set_rect(Rect(0, 92, DESIGN_SIZE.x, 22));

    _build_altar();

    grid = make<Grid>(GRID_COLUMNS);
    grid->set_name("Results");
    grid->set_spacing(14, 14);
    grid->set_rect(Rect(ALTAR_X - GRID_WIDE / 2, GRID_TOP, GRID_WIDE, GRID_BOTTOM - GRID_TOP));

    _build_buttons();
    // Has to follow _build_buttons(), because refresh() writes to the info line and to both
    // buttons without checking them.
    refresh();
    UI::fade_in(this);
}

DrawScreen::~DrawScreen() = default;

void DrawScreen::_build_altar() {
    altar = make<Node>("Altar");
    altar->set_position(Vec2(ALTAR_X, ALTAR_Y));
    altar->make<AltarGlow>(Vec2(0, -COIN_RISE));

    // The drawn coin stands in whenever the coin icon is missing.
    coin = altar->add(Actor::coin_rect("coin_heads", COIN_SIZE));
    coin->set_name("AltarCoin");
    // Centres the coin on the same point as the glow, COIN_RISE above the altar's origin.
    coin->set_position(Vec2(-COIN_SIZE / 2, -COIN_RISE - COIN_SIZE / 2));

    // Flipping the width through zero to its mirror shows both faces of the coin.
    Tween& spin = coin->create_tween();
    spin.set_loops().set_trans(Trans::SINE);
    tw::scale(spin, coin, Vec2(-1, 1), 1.6);
    tw::scale(spin, coin, Vec2(1, 1), 1.6);

    Tween& bob = coin->create_tween();
    bob.set_loops().set_trans(Trans::SINE);
    // The two relative moves cancel out, -12 and then +12, so the coin doesn't drift from loop to
    // loop. The bob has a tween of its own so that _fly_off() can stop it while the spin goes on.
    tw::position(bob, coin, Vec2(0, -12), 1.2).as_relative();
    tw::position(bob, coin, Vec2(0, 12), 1.2).as_relative();
    bob_ = bob.weak_from_this();
}

std::unique_ptr<Button> DrawScreen::_draw_button(const std::string& title, int cost, Rgba col) const {
    // The button's own text stays empty, as the title and the price are laid out in a column
    // inside it. The labels ignore the mouse so that presses reach the button.
    auto b = UI::button("", col, 20);
    b->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* column = b->make<Column>(-2.0f);
    column->set_size_flags_h(SIZE_SHRINK_CENTER);
    column->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* head = column->add(UI::heading(title, 32, UI::WHITE));
    head->set_align(HAlign::CENTER);
    head->set_mouse_filter(MouseFilter::IGNORE);
    auto* price = column->make<Row>(6.0f);
    price->set_size_flags_h(SIZE_SHRINK_CENTER);
    if (UI::icon("coin_heads")) {
        auto* ic = price->add(UI::icon_rect("coin_heads", 20));
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
    }
    auto* amount = price->add(UI::label(std::to_string(cost), 20, UI::GOLD));
    amount->set_name("Cost");
    amount->set_mouse_filter(MouseFilter::IGNORE);
    amount->set_size_flags_v(SIZE_SHRINK_CENTER);
    return b;
}

void DrawScreen::_build_buttons() {
    auto* row = make<Row>(20.0f);
    row->set_name("DrawButtons");
    row->set_rect(Rect(ALTAR_X - 360, DESIGN_SIZE.y - 124, 720, 94));

    draw_one = row->add(_draw_button("DRAW \u00d71", Progress::DRAW_COST, UI::ACCENT));
    draw_one->set_name("Draw1");
    draw_one->set_default_focus(true);
    draw_one->pressed.connect([this] { draw(1); });
    // Ten draws cost exactly ten single ones. refresh() tests against the same product, so the two
    // must change together.
    draw_ten = row->add(_draw_button("DRAW \u00d710", Progress::DRAW_COST * 10, UI::GOLD));
    draw_ten->set_name("Draw10");
    draw_ten->pressed.connect([this] { draw(10); });
}

std::string DrawScreen::info_text() const {
    const Game& g = game();
    const std::vector<std::string> pool = Progress::pool();
    int owned = 0, rare = 0;
    // owned counts the IDs of the pool that the player has; rare counts all three-star IDs in the
    // pool, owned or not.
    for (const std::string& key : pool) {
        if (g.owns(key)) ++owned;
        if (Roster::rarity(rec_obj(Roster::ids(), key)) == 3) ++rare;
    }
    const std::string three = Roster::stars(3);
    return fmt(
        "%s %d%%   \u00b7   %s %d%%   \u00b7   duplicates refund tokens   \u00b7   collected %d / %d   (%d are %s)",
        three.c_str(), Roster::percent(Progress::RATES.at(3)), Roster::stars(2).c_str(),
        Roster::percent(Progress::RATES.at(2)), owned, static_cast<int>(pool.size()), rare, three.c_str());
}

void DrawScreen::refresh() {
    const int64_t tokens = game().tokens;
    if (tokens_value) tokens_value->set_text(fmt("%lld", static_cast<long long>(tokens)));
    info->set_text(info_text());
    // Cards still being revealed keep both buttons shut, whatever the balance.
    draw_one->set_disabled(revealing_ || tokens < Progress::DRAW_COST);
    draw_ten->set_disabled(revealing_ || tokens < Progress::DRAW_COST * 10);
}

void DrawScreen::draw(int n) {
    if (revealing_) return;
    std::vector<Json> results = game().draw(n);
    // An empty result leaves the screen as it was. This has to come before revealing_ is set,
    // because only _reveal() clears that flag and it wouldn't be started.
    if (results.empty()) return;

    revealing_ = true;
    cards_shown_ = 0;
    draw_one->set_disabled(true);
    draw_ten->set_disabled(true);
    // The balance already holds every refund of the batch, before the first card shows.
    if (tokens_value) tokens_value->set_text(fmt("%lld", static_cast<long long>(game().tokens)));
    // discard() only queues the cards for release, so the list of children isn't changed while the
    // loop walks it.
    for (const auto& c : grid->children()) discard(c.get());

    // Read before _fly_off() sets the flag, since _reveal() needs to know whether the altar is
    // leaving during this very draw.
    const bool first = !altar_gone_;
    if (first) _fly_off();

    // Goes by the number of results received, not by n. A single card gets one narrow column, and
    // both widths are centred on ALTAR_X.
    const bool single = results.size() == 1;
    const float w = single ? GRID_NARROW : GRID_WIDE;
    grid->set_columns(single ? 1 : GRID_COLUMNS);
    grid->set_rect(Rect(ALTAR_X - w / 2, GRID_TOP, w, GRID_BOTTOM - GRID_TOP));

    start(_reveal(std::move(results), first));
}

void DrawScreen::_fly_off() {
    altar_gone_ = true;
    if (auto b = bob_.lock()) b->kill();  // the flight takes over the coin's height
    Tween& t = altar->create_tween();
    t.set_parallel();
    tw::position(t, coin, Vec2(coin->position().x, -320), 0.25).set_trans(Trans::QUAD).set_ease(Ease::OUT);
    tw::alpha(t, altar, 0.0f, 0.3);
    // The flight and the fade run side by side; chain() makes the callback wait for the longer of
    // them.
    t.chain();
    NodeRef w = altar->weak(), cw = coin->weak();
    t.call([w, cw] {
        if (Node* c = cw.get()) c->kill_tweens();  // nobody sees the coin spin any more
        if (Node* a = w.get()) a->hide();
    });
    play_sound("coin", -4.0, 0.08);
}

Task DrawScreen::_reveal(std::vector<Json> results, bool after_altar) {
    // The cards rise where the altar stood, so they wait for it to be gone.
    if (after_altar) co_await wait(0.3);
    for (size_t i = 0; i < results.size(); ++i) {
        const Json& r = results[i];
        const int rarity = static_cast<int>(rec_int(r, "rarity"));
        auto made = _card(r, results.size() == 1);
        made->set_name(fmt("Card%d", static_cast<int>(i)));
        // The grid hasn't sized the card yet, so its minimum size gives the centre. The card then
        // opens from a sliver about its middle, like one being turned over.
        made->set_pivot(made->custom_min_size() * 0.5f);
        made->set_scale(Vec2(0.01f, 1));
        // Three-star cards start at three times their brightness and fade to normal over 0.4; for
        // the others the same tween changes nothing.
        if (rarity == 3) made->set_modulate(Rgba(3, 3, 3, 1));
        Panel* card = grid->add(std::move(made));
        ++cards_shown_;

        Tween& t = card->create_tween();
        t.set_parallel();
        tw::scale(t, card, Vec2(1, 1), 0.16).set_trans(Trans::BACK).set_ease(Ease::OUT);
        tw::modulate(t, card, UI::WHITE, 0.4);

        const bool last = i + 1 == results.size();
        if (rarity == 3) {
            play_sound("win", -10.0, 0.08);
            // One frame later the grid has placed the card, so its centre is known.
            co_await next_frame();
            if (Fx* fx = app().fx_or_null())
                fx->play("clash_win", grid->to_global(card->position() + card->size() * 0.5f));
            // The gap falls only between cards. After the last one the buttons open again without
            // a further wait.
            if (!last) co_await wait(REVEAL_GAP_RARE);
        } else {
            play_sound("click", -10.0, 0.1);
            if (!last) co_await wait(REVEAL_GAP);
        }
    }
    // Must be cleared before refresh(), which would otherwise keep both buttons disabled.
    revealing_ = false;
    refresh();
}

std::unique_ptr<Panel> DrawScreen::_card(const Json& result, bool single) const {
    const std::string key = rec_str(result, "key");
    const Json& d = game().id_data(key);
    const int rarity = static_cast<int>(rec_int(result, "rarity"));

    auto p = std::make_unique<Panel>();
    StyleBox box = UI::card_style(UI::rarity_color(rarity), rarity == 3);
    if (rarity == 3) box.bg = UI::col("261a0c");
    p->set_box(box);
    // The figure takes what the grid leaves: a lone card has the column to itself.
    const Vec2 figure = single ? Vec2(300, 430) : Vec2(180, 250);
    // 120 is left below the figure for the text: 250 + 120 = 370 for a card in the grid, 430 + 120
    // = 550 for a single one.
    p->set_min_size(Vec2(single ? GRID_NARROW - 20 : 260, figure.y + 120));
    p->set_size_flags_h(SIZE_EXPAND | SIZE_SHRINK_CENTER);
    // A name on two lines makes its card taller; the others of its row stretch to match.
    p->set_size_flags_v(SIZE_FILL);
    p->set_mouse_filter(MouseFilter::IGNORE);

    auto* col = p->make<Column>(0.0f);
    auto* st = col->add(UIViews::stage(UIViews::id_view(key, d, figure), figure + Vec2(0, 6), rng()));
    st->set_size_flags_h(SIZE_SHRINK_CENTER);

    // Hands the label over to the column and returns a plain pointer to it, so that callers can go
    // on setting it up.
    auto centred = [col](std::unique_ptr<Label> l, const char* name) {
        l->set_align(HAlign::CENTER);
        l->set_name(name);
        l->set_mouse_filter(MouseFilter::IGNORE);
        return col->add(std::move(l));
    };
    centred(UI::stars(rarity, 20), "Stars");
    // An ID without a name in its data shows its key instead.
    centred(UI::heading(UI::upper(rec_str(d, "name", key)), 20, UI::WHITE), "Name")->set_wrap(true);
    centred(UI::label(Roster::sinner_name(rec_str(d, "sinner")), 20, UI::DIM), "Sinner");
    if (rec_bool(result, "new")) {
        auto* tag = centred(UI::label("NEW!", 20, UI::ACCENT), "Tag");
        tag->set_font(UI::title_font());
    } else {
        centred(UI::label(fmt("Duplicate  +%d tokens", static_cast<int>(rec_int(result, "refund"))), 20, UI::DIM),
                "Tag");
    }
    return p;
}
