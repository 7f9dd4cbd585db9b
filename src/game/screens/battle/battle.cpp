/*
 * Builds the battle screen and keeps its picture in step with the rules held in logic. The
 * constructor lays out backdrop, world and HUD, starts the battle, places an actor for each unit,
 * and last launches the opening coroutine, which plays the intro and then begins the first turn.
 * That order matters: the log needs the HUD, and the actors need the unit lists that starting the
 * battle fills. Actors, arrows and popups live in the world node, which the camera scales and
 * moves, while the HUD and banners stay fixed on the screen. The refresh methods rewrite the HUD
 * from logic and the run.
 */
#include "screens/battle/battle.hpp"
#include "screens/pause_menu.hpp"

#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "content/roster.hpp"
#include "fx/fx.hpp"
#include "platform/files.hpp"
#include "run/game.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle_arrows.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float W = DESIGN_SIZE.x;
constexpr float H = DESIGN_SIZE.y;
// The planning bar: tall enough for a card whose words are set at the small window's least size.
constexpr float BOTTOM_H = 238.0f;

// Joins names with commas, as in "A, B"; an empty list gives an empty string.
std::string names_of(const std::vector<Unit*>& units) {
    std::string out;
    for (const Unit* u : units) {
        if (!out.empty()) out += ", ";
        out += u->name;
    }
    return out;
}

// "FLOOR GUARDIAN" -> "Floor Guardian"
std::string word_caps(const std::string& s) {
    std::string out = s;
    bool start = true;
    for (char& c : out) {
        if (c == ' ') {
            start = true;
            continue;
        }
        // The cast to unsigned char is required: toupper and tolower are undefined for negative
        // values, which a plain char can hold for bytes outside ASCII.
        c = start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                  : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        start = false;
    }
    return out;
}

}  // namespace

void Battle::install(App& app) {
    // The request is ignored; the screen takes what it needs from the run in game().
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<Battle>(a); });
}

Battle::Battle(App& app) : Screen(app, "Battle") {
    set_size(Vec2(W, H));
    // Escape (Start) pauses while planning; during playback the menu waits for the end of the step.
    set_key_handler([this](const InputEvent& ev) {
        if (!PauseMenu::is_pause_key(ev)) return false;
        // A press during playback is only remembered, and once the battle has an outcome it is not
        // even that. Either way the key counts as handled.
        if (!busy)
            PauseMenu::open(this, true);
        else if (logic.result == Outcome::none)
            pause_wanted = true;
        return true;
    });
    Game& g = game();
    // Opened without a run (straight from a tool or a test), the screen still needs a party.
    if (g.party.empty()) {
        g.new_tower_run();
    }

    // May come back null, so later uses of bg check it first.
    bg = UI::backdrop(this, floor_backdrop(g.floor_num), 0.62f, true);
    if (bg) {
        // Placed once and then moved by the camera only: anchored, every layout of the screen
        // put it back in place for a frame in the middle of a camera move.
        bg->set_anchor(Anchor::NONE);
        bg->set_position(Vec2());
        bg->set_size(Vec2(W, H));
        // Scaling from the middle lets the camera's zoom grow the backdrop evenly on all sides.
        bg->set_pivot(Vec2(W * 0.5f, H * 0.5f));
    }

    // The world inside a stage of its own for shakes to move, apart from the camera's moves.
    auto* shaken = make<Node>(Fx::SHAKEN);
    shaken->set_size(Vec2(W, H));
    auto w = std::make_unique<Node>("World");
    w->set_size(Vec2(W, H));
    world = shaken->add(std::move(w));
    fxw = world->make<Node>("FxLayer");
    fxw->set_size(Vec2(W, H));
    fxw->set_z(90);
    auto ar = std::make_unique<BattleArrows>();
    ar->set_name("Arrows");
    ar->set_size(Vec2(W, H));
    ar->set_z(300);
    arrows = world->add(std::move(ar));

    _build_hud();

    // Must come before the actors and the log line below, which both read the unit lists in logic.
    g.start_battle(logic);
    _place_units();

    // The line is markup, so the enemies' names are escaped to keep them from being read as tags.
    _log(fmt("[color=%s]%s[/color] — %s", UI::hex(UI::GOLD).c_str(), _room_title().c_str(),
             UIViews::escape(names_of(logic.enemies)).c_str()));
    _refresh_header();
    _refresh_res();
    _set_controls(false);
    UI::fade_in(this, 0.4);
    // Started last, when the nodes and actors that the intro moves and names are in place.
    start(_open());
}

Battle::~Battle() = default;

std::string Battle::floor_backdrop(int floor) {
    // The file check is passed in as a function, so background_for makes its choice without
    // touching the disk itself.
    return background_for(
        floor, [](const std::string& name) { return Files::data_exists(std::string(UI::BG_DIR) + name + ".png"); });
}

std::string Battle::background_for(int floor, const std::function<bool(const std::string&)>& exists) {
    // Two floors share a picture: floors 1 and 2 give battle_1, 3 and 4 give battle_2. Without
    // that picture, or without a check to ask, the plain "battle" is used.
    const std::string name = fmt("battle_%d", (floor - 1) / 2 + 1);
    return exists && exists(name) ? name : std::string("battle");
}

std::string Battle::_room_title() const {
    const RoomType room = game().room;
    if (room == RoomType::elite) return "ELITE";
    if (room == RoomType::guardian) return "FLOOR GUARDIAN";
    if (room == RoomType::boss) return "BOSS";
    // Any other kind of room is titled as an ordinary battle.
    return "BATTLE";
}

// ---- field ------------------------------------------------------------------------------------

std::vector<Vec2> Battle::ally_homes(int n, float w, float h) {
    std::vector<Vec2> out;
    const float ground = 0.705f * h;
    // The line spreads by 0.085 of the width per ally until that would pass 0.36 in total. Five
    // allies still use the full step; six shrink it to 0.072, so the last one stays at 0.06 of the
    // width or further in. The inner max avoids dividing by zero for a single ally.
    const float step = std::min(0.085f * w, 0.36f * w / static_cast<float>(std::max(1, n - 1)));
    for (int i = 0; i < n; ++i) {
        // The first ally stands nearest the middle and the rest line up towards the left edge; one
        // alone stands at 0.3 of the width.
        float x = n > 1 ? 0.42f * w - static_cast<float>(i) * step : 0.3f * w;
        // Every second one stands 58 higher, further back in the room, so neighbours overlap less.
        out.push_back({x, i % 2 == 0 ? ground : ground - 58});
    }
    return out;
}

std::vector<Vec2> Battle::enemy_homes(int m, float w, float h) {
    std::vector<Vec2> out;
    const float ground = 0.705f * h;
    // The same rule mirrored: three enemies keep the full 0.11, four shrink it to about 0.107, and
    // the last never goes past 0.92 of the width.
    const float step = std::min(0.11f * w, 0.32f * w / static_cast<float>(std::max(1, m - 1)));
    for (int i = 0; i < m; ++i) {
        float x = m > 1 ? 0.6f * w + static_cast<float>(i) * step : 0.7f * w;
        out.push_back({x, i % 2 == 0 ? ground : ground - 58});
    }
    return out;
}

float Battle::weight_scale(const Unit& u) {
    if (u.is_ally) return 1.0f;
    // A field's ordinary enemies stay near their usual size as their floors add HP; a guardian or
    // a boss, with several times their HP, stands over them, the last boss tallest of all.
    constexpr float USUAL_HP = 150.0f, MAX_SCALE = 2.6f;
    // The square root tames the growth: 600 HP gives 2, not 4. Up to 150 HP the scale stays at 1.
    float s = std::max(1.0f, std::sqrt(static_cast<float>(std::max(1, u.max_hp)) / USUAL_HP));
    // Matches the start of the name only. The bonus is applied before the cap, so an elite cannot
    // exceed it either.
    if (u.name.rfind("Elite ", 0) == 0) s *= 1.12f;
    return std::min(s, MAX_SCALE);
}

Vec2 Battle::box_for(const Unit& u) {
    if (u.is_ally) return {150, 222};
    const float k = weight_scale(u);
    // Small textures, 64 pixels wide or less, use the whole scale, up to 390 square at 2.6. A unit
    // without a texture falls through to the sizes below.
    if (TextureRef tex = UIViews::unit_texture(u); tex && tex->width() <= 64) return Vec2(150, 150) * k;
    // Larger pictures start from a bigger box, so their growth stops at 1.6: a unit with several
    // dice reaches at most 528 square.
    return (u.dice > 1 ? Vec2(330, 330) : Vec2(230, 215)) * std::min(k, 1.6f);
}

void Battle::_place_units() {
    auto place = [&](Unit* u, Vec2 home) {
        auto a = std::make_unique<Actor>();
        Actor* actor = world->add(std::move(a));
        actor->setup(u, box_for(*u));
        actor->set_home(home);
        actor->set_name(std::string(u->is_ally ? "Ally" : "Enemy") + "_" + u->name);
        actor->die_clicked.connect(weak().token(), [this](Slot* d) { press_die(d); });
        actor->die_hovered.connect(weak().token(), [this](Slot* d) {
            hovered = d;
            _refresh_info();
            _draw_arrows();
        });
        actor->die_left.connect(weak().token(), [this](Slot* d) {
            // The pointer may enter the next die before the old one reports that it left; that
            // late report must not clear the new hover.
            if (hovered != d) return;
            hovered = nullptr;
            // Only the arrows are redrawn on leaving; the info panel is not refreshed here.
            _draw_arrows();
        });
        // _actor looks units up in this map, so a unit missing from it has no figure to show
        // popups over.
        actors[u] = actor;
    };
    // The homes come from the size of each side at this moment, in the order of its list, so index
    // i pairs a unit with its place.
    std::vector<Vec2> ah = ally_homes(static_cast<int>(logic.allies.size()), W, H);
    for (size_t i = 0; i < logic.allies.size(); ++i) place(logic.allies[i], ah[i]);
    std::vector<Vec2> eh = enemy_homes(static_cast<int>(logic.enemies.size()), W, H);
    for (size_t i = 0; i < logic.enemies.size(); ++i) place(logic.enemies[i], eh[i]);
}

Actor* Battle::_actor(const Unit* u) const {
    // Gives null for a unit that was not placed; callers have to check.
    auto it = actors.find(u);
    return it == actors.end() ? nullptr : it->second;
}

// ---- HUD --------------------------------------------------------------------------------------

void Battle::_build_hud() {
    // Creates the HUD with empty texts and disabled buttons; the refresh methods fill it in later.
    // It reads the gifts and the kept speed from the run, so the run must exist by now.
    Game& g = game();
    auto top_shade = UI::fade(0.9f, 0.0f);
    top_shade->set_rect(Rect(0, 0, W, 120));
    add(std::move(top_shade));

    auto* top = make<Row>(14.0f);
    top->set_name("TopRow");
    top->set_rect(Rect(22, 10, W - 44, 60));
    auto* titles = top->make<Column>(-4.0f);
    header = titles->add(UI::heading("", 28));
    header->set_name("Header");
    sub_line = titles->add(UI::label("", 20, UI::DIM));
    sub_line->set_name("SubLine");
    auto* spacer = top->make<Node>();
    // The empty node takes up the spare width and pushes the resources, gifts and log button to
    // the right.
    spacer->set_size_flags_h(SIZE_EXPAND_FILL);
    res_row = top->make<Row>(4.0f);
    res_row->set_name("Resources");
    res_row->set_size_flags_v(SIZE_SHRINK_CENTER);

    auto chip = UI::chip("map_treasure", std::to_string(g.gifts.size()), UI::INK, "✦");
    chip->set_name("Gifts");
    chip->set_mouse_filter(MouseFilter::STOP);
    if (g.gifts.empty()) {
        gifts_tooltip_ = "No gifts yet.";
    } else {
        for (const std::string& key : g.gifts) {
            // A key missing from the table yields an empty record, so the tooltip shows the key
            // itself as the name.
            const Json& gift = Db::GIFTS.contains(key) ? Db::GIFTS[key] : Json::object();
            if (!gifts_tooltip_.empty()) gifts_tooltip_ += "\n";
            gifts_tooltip_ += rec_str(gift, "name", key) + " — " + rec_str(gift, "desc");
        }
    }
    chip->set_tooltip(gifts_tooltip_);
    chip->set_size_flags_v(SIZE_SHRINK_CENTER);
    top->add(std::move(chip));

    auto log_btn = UI::button("LOG", UI::GREY, 20);
    log_btn->set_name("LogButton");
    log_btn->set_min_size(Vec2(80, 38));
    log_btn->set_size_flags_v(SIZE_SHRINK_CENTER);
    log_btn->pressed.connect(weak().token(), [this] { log_panel->set_visible(!log_panel->visible()); });
    top->add(std::move(log_btn));

    // The log panel along the right edge, above everything but the numbers and banners.
    auto lp = std::make_unique<Panel>();
    lp->set_box(UI::panel_box(Rgba(0.03f, 0.02f, 0.05f, 0.94f), UI::LINE, 10, 10));
    // Starts just under the top row, which ends at 70, and its right edge falls at W - 22, in line
    // with that row.
    lp->set_rect(Rect(W - 470, 74, 448, 520 - 74));
    lp->set_z(400);
    lp->set_name("LogPanel");
    lp->hide();
    log_panel = add(std::move(lp));
    auto lb = std::make_unique<RichText>();
    lb->set_font_size(20);
    lb->set_fonts(RichFonts{UI::bold_font(), nullptr, nullptr});
    lb->set_scroll_following(true);
    lb->set_name("Log");
    log_box = log_panel->add(std::move(lb));

    auto bottom_shade = UI::fade(0.0f, 0.96f);
    // Taller than the planning bar, so the darkening begins above the cards and is well under way
    // where they start.
    bottom_shade->set_rect(Rect(0, H - 300, W, 300));
    add(std::move(bottom_shade));

    auto* bar = make<Row>(14.0f);
    bar->set_name("Bottom");
    bar->set_rect(Rect(18, H - BOTTOM_H, W - 36, BOTTOM_H - 12));
    bottom = bar;

    auto ip = std::make_unique<Panel>();
    ip->set_box(UI::panel_box(Rgba(0.03f, 0.02f, 0.05f, 0.85f), UI::LINE, 10, 12));
    ip->set_min_size(Vec2(470, 0));
    ip->set_name("InfoPanel");
    info_panel = bar->add(std::move(ip));
    auto it = std::make_unique<RichText>();
    it->set_font_size(20);
    it->set_fonts(RichFonts{UI::title_font(), nullptr, nullptr});
    it->set_name("Info");
    info = info_panel->add(std::move(it));

    cards = bar->make<Row>(10.0f);
    cards->set_name("Cards");
    // The cards take whatever width the info panel and the button column leave.
    cards->set_size_flags_h(SIZE_EXPAND_FILL);
    cards->set_alignment(Align::CENTER);

    auto* buttons = bar->make<Column>(8.0f);
    buttons->set_min_size(Vec2(250, 0));
    auto cb = UI::button("CLASH!", UI::ACCENT, 34);
    cb->set_name("ClashButton");
    cb->set_min_size(Vec2(0, 118));
    cb->set_tooltip("Resolve the turn. (Space)");
    cb->pressed.connect(weak().token(), [this] { press_fight(); });
    clash_button = buttons->add(std::move(cb));
    auto* brow = buttons->make<Row>(8.0f);
    auto ab = UI::button("AUTO", UI::col("8a7a96"), 20);
    ab->set_name("AutoButton");
    ab->set_space_presses(false);  // Space clashes, whatever has the focus
    ab->set_size_flags_h(SIZE_EXPAND_FILL);
    ab->set_tooltip("Fill every empty die with a skill and target. (A)");
    ab->pressed.connect(weak().token(), [this] { press_auto(); });
    auto_button = brow->add(std::move(ab));
    auto hb = UI::button("HINT", UI::col("8a7a96"), 20);
    hb->set_name("HintButton");
    hb->set_size_flags_h(SIZE_EXPAND_FILL);
    hb->set_tooltip("Plan every die as a strong player would; change any of it before the clash. (H)");
    hb->pressed.connect(weak().token(), [this] { _on_hint(); });
    hint_button = brow->add(std::move(hb));
    // The speed the player chose stays for the rest of the run.
    const int kept = game().battle_speed;
    // Only 2 and 4 are accepted from the run; any other value, such as 0 or 3, falls back to
    // normal speed.
    speed_mult = kept == 2 || kept == 4 ? kept : 1;
    auto sb = UI::button(fmt("%dx", static_cast<int>(speed_mult)), UI::col("8a7a96"), 20);
    sb->set_name("SpeedButton");
    sb->set_space_presses(false);
    sb->set_min_size(Vec2(80, 44));
    sb->set_tooltip("Animation speed");
    sb->pressed.connect(weak().token(), [this] { _on_speed(); });
    speed_button = brow->add(std::move(sb));
    // The planning buttons start out disabled, as nothing can be planned before the first turn.
    clash_button->set_disabled(true);
    auto_button->set_disabled(true);
    hint_button->set_disabled(true);
}

void Battle::_refresh_header() {
    Game& g = game();
    header->set_text(UI::upper(fmt("FLOOR %d · %s", g.floor_num, g.floor_name().c_str())));
    std::string mode = "Tower";
    if (g.mode != Mode::tower) mode = "Build-an-ID · " + Roster::sinner_name(g.build.sinner);
    // A guardian room in the tower reads "Floor Guardian  ·  Tower  ·  Turn 1".
    sub_line->set_text(fmt("%s  ·  %s  ·  Turn %d", word_caps(_room_title()).c_str(), mode.c_str(),
                           std::max(1, logic.turn)));  // the intro runs before turn 1 starts
}

void Battle::_clear(Node* n) {
    for (const auto& c : n->children()) {
        // Freeing is deferred, so the children are hidden at once to keep them from showing beside
        // their replacements. The deferral also leaves the list intact while this loop walks it.
        c->hide();
        c->queue_free();
    }
}

void Battle::_refresh_res() {
    // The whole row is rebuilt on each call, so no count can be left over from an earlier state.
    _clear(res_row);
    for (int i = 0; i < Sin::COUNT; ++i) {
        const std::string& sin = Sin::ALL[static_cast<size_t>(i)];
        // What is already reserved counts as gone: with 5 held and 2 reserved the row shows 3.
        const int have = logic.res[static_cast<size_t>(i)] - logic.reserved[static_cast<size_t>(i)];
        const Rgba sc = UI::col(Sin::color(sin));
        auto* item = res_row->make<Row>(3.0f);
        item->set_name("Res_" + sin);
        // The item catches the pointer for its tooltip, and the parts inside it ignore the pointer
        // so that they don't get in the way.
        item->set_mouse_filter(MouseFilter::STOP);
        item->set_tooltip(fmt("%s resource: %d (spent on E.G.O)", Sin::title(sin).c_str(), have));
        if (UI::icon("sin_" + sin)) {
            auto ic = UI::icon_rect("sin_" + sin, 30, have > 0 ? UI::WHITE : Rgba(0.45f, 0.42f, 0.48f));
            ic->set_size_flags_v(SIZE_SHRINK_CENTER);
            item->add(std::move(ic));
        } else {
            // Stands in for a missing icon: a small square in the sin's own colour.
            auto sq = std::make_unique<ColorRect>(sc, Vec2(14, 14));
            sq->set_min_size(Vec2(14, 14));
            sq->set_size_flags_v(SIZE_SHRINK_CENTER);
            sq->set_mouse_filter(MouseFilter::IGNORE);
            item->add(std::move(sq));
        }
        auto n = UI::label(std::to_string(have), 20, have > 0 ? UI::lightened(sc, 0.3f) : UI::DIM);
        n->set_font(UI::title_font());
        n->set_min_size(Vec2(16, 0));
        n->set_name("Count");
        n->set_size_flags_v(SIZE_SHRINK_CENTER);
        n->set_mouse_filter(MouseFilter::IGNORE);
        item->add(std::move(n));
    }
}

void Battle::_log(const std::string& text) {
    log_box->append(text + "\n");
    std::string plain;
    // The panel gets the markup, while the journal gets the bare words with a "log" prefix.
    // Callers must escape any outside text they put in.
    for (const TextSpan& s : parse_rich_markup(text)) plain += s.text;
    journal.push_back("log " + plain);
}

// ---- camera -----------------------------------------------------------------------------------

void Battle::_cam_to(Vec2 focus, float z, double t) {
    // Holds the zoom being aimed at, not the one on screen while the tween runs.
    cam_zoom = z;
    // The point on the screen where the focus ends up: the middle across, a little above the
    // middle down.
    const Vec2 s(0.5f * W, 0.46f * H);
    // A single tween owns the camera; an older one left running would pull the world towards its
    // own target.
    if (auto old = cam_tween_.lock()) old->kill();
    Tween& tw = create_tween();
    tw.set_parallel(true).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    tw::scale(tw, world, Vec2(z, z), t);
    // A world point p is drawn at position + p * z, so this puts the focus exactly on s. With the
    // focus at 0.6 W and a zoom of 1.5, the position is 0.5 W - 0.9 W = -0.4 W, and the focus
    // lands at 0.9 W - 0.4 W = 0.5 W.
    tw::position(tw, world, s - focus * z, t);
    if (_parallax()) {
        // The backdrop takes 35% of the zoom: at 1.4 the world grows by 0.4 and the room by 0.14.
        const float bz = 1.0f + (z - 1.0f) * 0.35f;
        tw::scale(tw, bg, Vec2(bz, bz), t);
        // The shift grows with the zoom and is zero at 1. At 1.35 the backdrop moves 0.12 of the
        // distance from the focus to s, much less than the world does.
        tw::position(tw, bg, (s - focus) * (0.12f * (z - 1.0f) / 0.35f), t);
    }
    cam_tween_ = tw.weak_from_this();
}

void Battle::_cam_frame(Vec2 focus, float z, float top, double t) {
    constexpr float TOP_ROW = 78.0f;
    const float room = 0.46f * H - TOP_ROW;  // from the focal point up to the top row
    // Keeps the world height top below the top row by easing the zoom, though not under 1. With a
    // room of 400, a focus 320 below top and a zoom of 1.5 would need 480, so the zoom drops to
    // 1.25.
    if (focus.y - top > room / z) z = std::max(1.0f, room / (focus.y - top));
    // Where a zoom of 1 is still too much, the focus itself moves up: 500 below top with a room of
    // 400 becomes 400 below. This has to follow the zoom correction, since it divides by the final
    // zoom.
    focus.y = std::min(focus.y, top + room / z);
    _cam_to(focus, z, t);
}

bool Battle::_parallax() const {
    // The room follows the camera a little, for depth; where every pixel costs the processor it
    // holds still, so that a moving camera redraws the figures and not the whole screen.
    return bg && !(stage() && stage()->pixels_costly());
}

void Battle::_cam_reset(double t) {
    cam_zoom = 1.0f;
    // Takes over the same slot as _cam_to, so a reset replaces a camera move in progress.
    if (auto old = cam_tween_.lock()) old->kill();
    Tween& tw = create_tween();
    tw.set_parallel(true).set_trans(Trans::CUBIC).set_ease(Ease::IN_OUT);
    tw::scale(tw, world, Vec2(1, 1), t);
    tw::position(tw, world, Vec2(0, 0), t);
    if (_parallax()) {
        tw::scale(tw, bg, Vec2(1, 1), t);
        // Back to the place and scale the constructor gave the backdrop.
        tw::position(tw, bg, Vec2(0, 0), t);
    }
    cam_tween_ = tw.weak_from_this();
}

// ---- opening ----------------------------------------------------------------------------------

Task Battle::_open() {
    co_await next_frame();
    co_await next_frame();
    TaskRef intro = start(_intro());
    co_await intro;
    // With busy cleared, the pause key opens the menu directly instead of leaving a request for
    // later.
    busy = false;
    _new_turn();
}

Task Battle::_intro() {
    Game& g = game();
    // Starts a little zoomed in and eases out. At 1.12 the world is 0.12 W too wide, and shifting
    // it by 0.06 W on each axis's own scale keeps it centred.
    world->set_scale(Vec2(1.12f, 1.12f));
    world->set_position(Vec2(-0.06f * W, -0.06f * H));
    _cam_reset(scaled(0.9));
    const RoomType room = g.room;
    const bool big = room == RoomType::elite || room == RoomType::guardian || room == RoomType::boss;
    std::string sub = fmt("Floor %d · %s  —  %s", g.floor_num, g.floor_name().c_str(), names_of(logic.enemies).c_str());
    TaskRef banner = start(show_banner(_room_title(), std::move(sub), big ? UI::ACCENT : UI::INK, 1.0));
    // Only the banner is waited for; the camera eases out alongside it.
    co_await banner;
}

// ---- banners and popups -----------------------------------------------------------------------

Task Battle::show_banner(std::string title, std::string sub, Rgba col, double hold, float top_frac) {
    // The texts are taken by value, so they live in the coroutine itself and outlast the caller's
    // strings across the waits.
    journal.push_back("banner " + title);
    auto layer = std::make_unique<Node>("Banner");
    layer->set_size(Vec2(W, H));
    layer->set_z(500);
    layer->set_alpha(0.0f);
    Node* l = add(std::move(layer));
    const float top = top_frac * H;
    auto* strip = l->make<ColorRect>(Rgba(0, 0, 0, 0.72f), Vec2(W, 120));
    strip->set_position(Vec2(0, top));
    strip->set_mouse_filter(MouseFilter::IGNORE);
    auto* line = l->make<ColorRect>(col, Vec2(W, 4));
    line->set_position(Vec2(0, top + 116));
    line->set_mouse_filter(MouseFilter::IGNORE);
    auto* column = l->make<Column>(-6.0f);
    auto t = UI::heading(title, 64, col);
    t->set_align(HAlign::CENTER);
    t->set_name("BannerTitle");
    column->add(std::move(t));
    if (!sub.empty()) {
        auto s = UI::label(sub, 22, UI::INK);
        s->set_align(HAlign::CENTER);
        column->add(std::move(s));
    }
    const Vec2 place(0, top + 6);
    column->set_rect(Rect(place, Vec2(W, 110)));
    // The words enter from 160 to the left, rest at their place, and leave 160 to the right.
    column->set_position(place - Vec2(160, 0));
    Weak<Node> wl = l->weak();
    {
        Tween& tw = l->create_tween();
        tw.set_parallel(true);
        tw::alpha(tw, l, 1.0f, scaled(0.12));
        tw::position(tw, column, place, scaled(0.25)).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
        co_await tw;
    }
    co_await _wait(hold);
    // The layer can be removed during the wait, and its raw pointers with it, so this check has to
    // come before l or column is used again.
    if (!wl) co_return;
    {
        Tween& tw = l->create_tween();
        tw.set_parallel(true);
        tw::alpha(tw, l, 0.0f, scaled(0.25));
        tw::position(tw, column, place + Vec2(160, 0), scaled(0.25));
        co_await tw;
    }
    if (wl) wl->queue_free();
}

// Adds up frame time; popups compare their lane's next free moment with this clock.
void Battle::on_process(double dt) { clock_ += dt; }

void Battle::show_popup(const Unit* u, const std::string& text, Rgba col, int size, bool big, int line) {
    Actor* a = _actor(u);
    if (!a) return;
    journal.push_back("popup " + text);
    // Words over one unit queue up: each waits a beat after the one before and rises a little
    // higher, so a burst of statuses reads as words instead of one smear.
    PopupLane& lane = popup_lanes_[u];
    const bool queued = lane.free_at > clock_;
    // A queued word takes the next of four heights and the fifth returns to the lowest; once the
    // lane is free, the count restarts at 0.
    lane.stack = queued ? (lane.stack + 1) % 4 : 0;
    const double delay = queued ? lane.free_at - clock_ : 0.0;
    // With a gap of 0.16 and three words at clock 10, the lane is free at 10.16, 10.32 and 10.48,
    // so they wait 0, 0.16 and 0.32 s. Lines under a number follow at half that gap.
    lane.free_at = std::max(clock_, lane.free_at) + scaled(line > 0 ? 0.08 : 0.16);

    auto h = UI::heading(text, size, col);
    h->set_outline(static_cast<float>(std::max(6, size / 4)), Rgba(0, 0, 0, 0.85f));
    h->set_z(460);
    h->set_mouse_filter(MouseFilter::IGNORE);
    Label* p = world->add(std::move(h));
    const Vec2 sz = p->minimum_size();
    p->set_size(sz);
    p->set_pivot(sz * 0.5f);
    Rng& vis = rng();
    float r1 = static_cast<float>(vis.randf() * 60.0 - 30.0);
    float r2 = static_cast<float>(vis.randf() * 30.0 - 20.0);
    if (line > 0) {
        // Under the damage number: its place is only known roughly, so keep to the middle.
        r1 = 0;
        r2 = 48.0f + 30.0f * static_cast<float>(line - 1);
    } else if (lane.stack > 0) {
        // Queued words swing right and left in turn while climbing 30 each time: +34 and -30, then
        // -34 and -60.
        r1 = (lane.stack % 2 ? 34.0f : -34.0f);
        r2 = -30.0f * static_cast<float>(lane.stack);
    }
    const float x = r1 + 20.0f * a->dir;
    // Negative is up from the actor's position, so a taller box lifts its words higher. Big words
    // and the lines below them share one base height to stay together.
    const float y = -a->box.y * (big || line > 0 ? 0.75f : 0.6f) + r2;
    p->set_position(a->position() + Vec2(x - sz.x * 0.5f, y));
    const float s0 = big ? 1.9f : 1.4f;
    p->set_scale(Vec2(s0, s0));
    Tween& tw = p->create_tween();
    if (delay > 0) {
        // Hidden while it queues, or the word would already be seen, oversized, before its turn.
        p->set_alpha(0);
        tw.interval(delay);
        tw::alpha(tw, p, 1.0f, 0.01);
    }
    tw::scale(tw, p, Vec2(1, 1), 0.12).set_trans(Trans::BACK).set_ease(Ease::OUT);
    tw.interval(0.25);
    tw::position(tw, p, p->position() - Vec2(0, 46), 0.55).set_trans(Trans::QUAD).set_ease(Ease::OUT);
    tw.parallel();
    // Fades during the rise, not after it: 0.15 s later, ending at 0.6 s, just past the 0.55 s
    // climb. These times don't go through scaled(); only the gaps between words do.
    tw::alpha(tw, p, 0.0f, 0.45).set_delay(0.15);
    // The callback holds a weak reference, since the label may be gone before its tween ends.
    Weak<Node> wp = p->weak();
    tw.call([wp] {
        if (wp) wp->queue_free();
    });
}
