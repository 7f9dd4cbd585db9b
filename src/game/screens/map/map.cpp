/*
 * Puts the current run on screen and turns a pressed room into a fight or a panel. The constructor
 * builds the top bar, party panel, board and legend at once, while rooms and marker wait for the
 * first layout because their positions come from the board's size. From then on `can_enter`
 * decides every walk, and `walk_to` moves the marker first and changes the run only when the tween
 * ends. The refresh methods rewrite chips and party panel from `Game`, so they can be called after
 * any change to the run. Pointers to those elements are borrowed from the node tree, and callbacks
 * that may outlive their element hold a weak reference instead.
 */
#include "screens/map/map.hpp"
#include "screens/pause_menu.hpp"

#include "art/puppet_rect.hpp"
#include "combat/db.hpp"
#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "platform/files.hpp"
#include "run/game.hpp"
#include "tree/rich_text.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {}  // namespace

void MapScreen::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<MapScreen>(a); });
}

MapScreen::MapScreen(App& app) : Screen(app, "MapScreen") {
    // The callback turns false while the marker walks, as the run enters the room only when that
    // walk ends.
    PauseMenu::install(this, true, [this] { return !walking_; });
    set_size(DESIGN_SIZE);
    Game& g = game();
    // Two separate tests, so a run that has a party but no floor plan keeps its party and gets
    // just a plan.
    if (g.party.empty()) g.new_tower_run();
    if (g.map.empty()) g.new_map();

    if (Files::data_exists(std::string(UI::BG_DIR) + "map.png"))
        UI::backdrop(this, "map", 0.75f);
    else
        UI::backdrop(this, "battle", 0.35f);

    // Both widths must be settled before anything is built, since the panel, the board and the
    // legend read them. The panel starts at x 24, so a builder run ends it at 454 with the board
    // at 480, and a tower run ends it at 274 with the board at 300: a gap of 26 either way.
    if (g.mode == Mode::builder) {
        board_left_ = SOLO_BOARD_LEFT;
        party_w_ = SOLO_PARTY_W;
    }
    _build_top_bar();
    party_col_ = add(UI::panel());
    party_col_->set_name("PartyPanel");
    // The zero height is only a start: `_refresh_party` sets the real one right after, from the
    // content.
    party_col_->set_rect(Rect(24, BOARD_TOP, party_w_, 0));
    _refresh_party();
    _build_board();
    _build_legend();
    set_process(true);
    // The board has its size only after the first layout.
    after(0.0, [this] { _after_first_frame(); });
}

MapScreen::~MapScreen() = default;

// Rooms and marker must exist before `_place_rooms`, which positions both. `placed_` goes up after
// that, because `can_enter`, the path drawing and the board's resize handler take it as the sign
// that the rooms have their places.
void MapScreen::_after_first_frame() {
    _make_rooms();
    _make_marker();
    _place_rooms();
    placed_ = true;
    UI::fade_in(this, 0.35);
    // The test is on the run, not on this screen: the banner shows again whenever the screen is
    // built while just one room counts as visited, and no more after that.
    if (game().map.visited.size() == 1) _show_banner();
    _reopen_room();
}

void MapScreen::_reopen_room() {
    // A continued run that was saved inside a room opens it again, before anything of it was drawn.
    Game& g = game();
    if (g.run_at == RunAt::room) {
        open_room(g.room);
    } else if (g.run_at == RunAt::upgrade) {
        // The title is worked out again from the room type. For an event, the last id in
        // `events_seen` is looked up in the event list; if none matches, "Upgrade" stays.
        std::string title = g.room == RoomType::rest ? "Train" : g.room == RoomType::treasure ? "Treasure" : "Upgrade";
        for (const Json& e : Events::LIST)
            if (g.room == RoomType::event && !g.events_seen.empty() && rec_str(e, "id") == g.events_seen.back())
                title = rec_str(e, "title");
        open_upgrade(title);
    }
}

void MapScreen::on_process(double dt) {
    t_ += dt;
    // Wrapped text settles its height a frame late, and the panel is free-standing: it follows its
    // content both ways here, never through a zero height that no layout pass would undo.
    const float want = party_col_->minimum_size().y;
    // The half-pixel tolerance keeps rounding differences from setting the size again on every
    // frame.
    if (std::abs(party_col_->size().y - want) > 0.5f) party_col_->set_size(Vec2(party_w_, want));
    _shake_rooms(dt);
}

// ---- top bar ----------------------------------------------------------------------------------

void MapScreen::_build_top_bar() {
    Game& g = game();
    std::string mode_text = g.mode == Mode::builder ? "Build-an-ID \u00b7 " + Roster::sinner_name(g.build.sinner)
                                                    : std::string("Tower climb");
    std::string title = fmt("Floor %d \u00b7 %s", g.floor_num, g.floor_name().c_str());
    std::string sub =
        fmt("%s  \u00b7  floor %d of %d  \u00b7  choose your path", mode_text.c_str(), g.floor_num, g.floor_total());
    Row* right = UI::top_bar(this, title, sub, std::nullopt);
    top_right_ = right;

    auto* cinders = right->add(UI::chip("coin_heads", std::to_string(g.cinders), UI::GOLD, "\u25c6"));
    cinders->set_name("CindersChip");
    cinders->set_tooltip("Cinders: spend them at merchants and in events. They last for this run.");
    cinders->set_size_flags_v(SIZE_SHRINK_CENTER);
    // The label is found by its name inside the chip, so `_refresh_chips` can change the number
    // without rebuilding the bar.
    cinders_value_ = cinders->find_as<Label>("Value");

    // Starts without a value; `_refresh_chips` below fills in the number and the tooltip once both
    // pointers are set.
    auto* gifts = right->add(UI::chip("map_treasure", "", UI::INK, "\u2726"));
    gifts->set_name("GiftsChip");
    gifts->set_size_flags_v(SIZE_SHRINK_CENTER);
    gifts_chip_ = gifts;
    gifts_value_ = gifts->find_as<Label>("Value");
    _refresh_chips();

    auto* abandon = right->add(UI::button("ABANDON", UI::GREY, 20));
    abandon->set_name("Abandon");
    abandon->set_size_flags_v(SIZE_SHRINK_CENTER);
    abandon->pressed.connect([this] { open_abandon(); });
}

// The tooltip of the second chip. A builder run gets its build score there and returns early, so
// the gift list is put together for a tower run only.
std::string MapScreen::_gift_text() const {
    const Game& g = game();
    if (g.mode == Mode::builder) {
        int score = Roster::score(g.build);
        return fmt("Build score %d (%s). Higher scores forge rarer IDs.", score,
                   Roster::stars(Roster::rarity_of_score(score)).c_str());
    }
    if (g.gifts.empty()) return "No gifts yet. Win elites, open chests and visit merchants.";
    std::string out;
    // `g.gifts` holds keys, and name and description come from the database. The line break goes
    // before each entry but the first, so the text has no empty last line.
    for (const std::string& k : g.gifts) {
        const Json& gift = rec_obj(Db::GIFTS, k);
        if (!out.empty()) out += "\n";
        out += rec_str(gift, "name") + " \u2014 " + rec_str(gift, "desc");
    }
    return out;
}

void MapScreen::_refresh_chips() {
    const Game& g = game();
    if (cinders_value_) cinders_value_->set_text(std::to_string(g.cinders));
    // A gift bought or won in a panel, or an offer that changes the build's rarity, shows at once.
    if (gifts_value_)
        gifts_value_->set_text(g.mode == Mode::builder ? fmt("%d\u2605", Roster::rarity(g.build))
                                                       : std::to_string(g.gifts.size()));
    if (gifts_chip_) gifts_chip_->set_tooltip(_gift_text());
}

UIViews::FieldStats MapScreen::field_stats(const Unit& u) const { return UIViews::field_stats(u, game().mods()); }

// ---- party panel ------------------------------------------------------------------------------

void MapScreen::_refresh_party() {
    // Rebuilds the whole panel instead of editing its lines. The old children are hidden at once
    // and only queued for removal, since the loop is still walking the list that holds them.
    Game& g = game();
    for (const auto& c : party_col_->children()) {
        c->hide();
        c->queue_free();
    }
    const bool solo = g.mode == Mode::builder;
    // The width left for content, 226 in a tower run and 406 in a builder run. Wrapped text is
    // given it explicitly, because its height depends on it.
    const float inner = party_w_ - 24;
    auto* col = party_col_->make<Column>(6.0f);
    // One Sinner walks a builder run: the panel is the build's, not a party's.
    col->add(UI::heading(solo ? "BUILD" : "PARTY", 24, UI::DIM))->set_name("PartyHeading");
    if (g.level_bonus > 0) col->add(UI::label(fmt("Level +%d this climb", g.level_bonus), 20, UI::GOLD));
    for (size_t i = 0; i < g.party.size(); ++i) {
        const Unit& u = *g.party[i];
        // Each Sinner's lines stay together, its ID under its name and its bar under both.
        auto* unit = col->make<Column>(1.0f);
        auto* line = unit->make<Row>(8.0f);
        auto* name = line->add(UI::label(u.name, 20, u.alive() ? UI::INK : UI::DIM));
        name->set_size_flags_h(SIZE_EXPAND_FILL);
        auto* hp = line->add(UI::label(fmt("%d/%d", u.hp, u.max_hp), 20, u.alive() ? UI::INK : UI::DIM));
        hp->set_name("PartyHp" + std::to_string(i));
        if (!u.id_name.empty() && !solo) {
            auto* id = unit->add(UI::label(u.id_name, 20, UI::DIM));
            id->set_wrap(true);
            id->set_min_size(Vec2(inner, 0));
            id->set_size(Vec2(inner, 0));
        }
        // Green above 35% health, red at or below it: 40 of 100 is green, 30 of 100 is red.
        auto bar = UI::bar(u.hp_ratio() > 0.35 ? Rgba::hex("4fd17a") : Rgba::hex("e5383b"), 8);
        bar->set_max(u.max_hp);
        bar->set_value(u.hp);
        unit->add(std::move(bar));
        // A small gap between two Sinners, none after the last.
        if (i + 1 < g.party.size()) unit->make<Node>()->set_min_size(Vec2(0, 4));
    }
    if (solo) {
        col->add(UI::rule(UI::LINE, inner, 2));
        // The numbers of the unit that walks the map, so they agree with the lines above.
        UIViews::FieldStats stats;
        // An empty party leaves `stats` at its defaults, and the summary below then gets a null
        // pointer rather than those defaults.
        if (!g.party.empty()) stats = field_stats(*g.party.front());
        auto* sum = col->make<RichText>(UIViews::id_summary(Json(g.build), g.party.empty() ? nullptr : &stats));
        sum->set_name("BuildSummary");
        sum->set_font_size(20);
        sum->set_fit_content(true);
        sum->set_min_size(Vec2(inner, 0));
        // Measured at its final width from the start: at width 0 it would wrap every word and
        // stretch the panel down the screen for a frame.
        sum->set_size(Vec2(inner, 0));
    }
    // Fits the panel to its content now; `on_process` corrects the height if wrapped lines settle
    // differently later.
    party_col_->set_size(Vec2(party_w_, party_col_->minimum_size().y));
}

// ---- legend and banner ------------------------------------------------------------------------

void MapScreen::_build_legend() {
    auto* row = add(std::make_unique<Row>(22.0f));
    row->set_name("Legend");
    for (RoomType type : {RoomType::fight, RoomType::elite, RoomType::event, RoomType::rest, RoomType::shop,
                          RoomType::treasure, RoomType::guardian}) {
        const Json& info = FloorMap::info(type);
        auto* item = row->make<Row>(6.0f);
        item->add(UI::icon_rect(rec_str(info, "icon"), 34));
        auto* l = item->add(UI::label(rec_str(info, "name"), 20, UI::DIM));
        l->set_size_flags_v(SIZE_SHRINK_CENTER);
        l->set_mouse_filter(MouseFilter::IGNORE);
    }
    // The ring visited rooms wear, so it is never taken for a room type.
    auto* item = row->make<Row>(6.0f);
    item->set_name("LegendVisited");
    item->add(_visited_mark(34));
    auto* l = item->add(UI::label("Visited", 20, UI::DIM));
    l->set_size_flags_v(SIZE_SHRINK_CENTER);
    l->set_mouse_filter(MouseFilter::IGNORE);
    // Centred along the bottom of the board once its width is known.
    NodeRef w = row->weak();
    // Runs later, when the row may already be gone, hence the weak reference. On a board 1000
    // wide, a legend of 600 starts 200 to the right of the board's left edge; its top lies 62
    // above the bottom of the screen.
    after(0.0, [this, w] {
        Node* r = w.get();
        if (!r) return;
        Vec2 m = r->minimum_size();
        float bw = size().x - board_left_ - BOARD_RIGHT;
        r->set_rect(Rect(board_left_ + (bw - m.x) / 2, size().y - BOARD_BOTTOM + 28, m.x, m.y));
    });
}

void MapScreen::_show_banner() {
    Game& g = game();
    auto* band = add(std::make_unique<ColorRect>(Rgba(0, 0, 0, 0.75f)));
    band->set_name("FloorBanner");
    // The band covers the middle of the board, so it must let the pointer through to the rooms
    // beneath.
    band->set_mouse_filter(MouseFilter::IGNORE);
    band->set_rect(Rect(0, size().y / 2 - 80, size().x, 160));
    // Above the board and the marker's puppet (whose parts stack from Puppet::Z_BASE up), under any panel.
    band->set_z(100);
    band->set_alpha(0);
    auto* text = band->make<Column>(-2.0f);
    auto* top = text->add(UI::heading(fmt("FLOOR %d", g.floor_num), 30, UI::ACCENT));
    top->set_align(HAlign::CENTER);
    auto* name = text->add(UI::heading(UI::upper(g.floor_name()), 64));
    name->set_align(HAlign::CENTER);
    Vec2 m = text->minimum_size();
    const float x = (size().x - m.x) / 2;
    // Starts 120 to the left of its centred place; the slide below brings it to `x`.
    text->set_rect(Rect(x - 120, (160 - m.y) / 2, m.x, m.y));

    Tween& fade = band->create_tween();
    tw::alpha(fade, band, 1.0f, 0.25);
    fade.interval(1.3);
    tw::alpha(fade, band, 0.0f, 0.4);
    NodeRef bw = band->weak();
    // Comes after 0.25 s of fading in, 1.3 s of standing and 0.4 s of fading out, so the band goes
    // after 1.95 s.
    fade.call([bw] {
        if (Node* b = bw.get()) b->queue_free();
    });
    Tween& slide = text->create_tween();
    tw::position(slide, text, Vec2(x, text->position().y), 0.35).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
}

// ---- walking ----------------------------------------------------------------------------------

bool MapScreen::can_enter(int id) const {
    // These three block every room alike. An unknown id needs no test of its own, because it is
    // not among the plan's choices.
    if (walking_ || panel_ || !placed_) return false;
    for (int c : game().map.choices())
        if (c == id) return true;
    return false;
}

void MapScreen::walk_to(int id) {
    if (!can_enter(id)) return;
    // Raised before the tween starts, so a second press during the walk fails `can_enter`.
    // `marker_` needs no null test here: `placed_` is set only after the marker was made.
    // `puppet_` does, since the marker may show a still picture.
    walking_ = true;
    play_sound("whoosh", -6, 0.08);
    if (puppet_) puppet_->pose("dash", 0.1);
    Tween& t = marker_->create_tween();
    tw::position(t, marker_, _marker_spot(id), WALK_TIME).set_trans(Trans::QUAD).set_ease(Ease::IN_OUT);
    t.call([this, id] {
        if (puppet_) puppet_->pose("idle", 0.15);
        // The order matters: `enter_room` changes the run, `_restyle_rooms` then reads the new
        // state, and the walking flag falls before a panel or the battle screen takes over.
        const RoomType type = game().enter_room(id);
        _restyle_rooms();
        walking_ = false;
        if (is_battle_room(type)) {
            play_sound("clash", -6, 0.08);
            UI::go(this, ScreenId::Battle, BATTLE_FADE);
        } else {
            open_room(type);
        }
    });
}

// A type without a panel falls through and opens nothing.
void MapScreen::open_room(RoomType type) {
    if (type == RoomType::rest)
        open_rest();
    else if (type == RoomType::event)
        open_event();
    else if (type == RoomType::shop)
        open_shop();
    else if (type == RoomType::treasure)
        open_treasure();
}
