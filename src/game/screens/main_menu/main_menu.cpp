/*
 * Builds the title screen in one go in the constructor and leaves the rest to tweens and button
 * signals. Backdrop, line-up, logo, menu column, corners and help are added in that order, and the
 * intro then animates what the builders left in logo, lineup and rows. Each entry of rows is a
 * holder whose first child is the part that slides in, so anything pushed there must have that
 * shape. Counts and texts are read from the game while building; the update button gets its text
 * once the updater has a feed. Delayed callbacks go through weak handles and do nothing once their
 * node is gone.
 */
#include "screens/main_menu/main_menu.hpp"

#include "art/puppet_rect.hpp"
#include "combat/rng.hpp"
#include "content/roster.hpp"
#include "draw/gradient.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "run/game.hpp"
#include "run/updater.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/backdrop_shade.hpp"
#include "ui/format.hpp"
#include "ui/prefs.hpp"
#include "ui/settings_panel.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"
#include "ui/word_picture.hpp"

#include <algorithm>
#include <cstdio>

namespace {

constexpr Vec2 SCREEN_SIZE = DESIGN_SIZE;
constexpr float MENU_X = 1150, MENU_Y = 318, MENU_W = 700;
constexpr float ITEM_H = 88, PRIMARY_H = 118;
constexpr float HOVER_SLIDE = 26;
constexpr double HOVER_TIME = 0.14;
constexpr Vec2 FIGURE_BOX{230, 345};
// A back-row figure gets a box of 184 by 276 instead of 230 by 345.
constexpr float BACK_SCALE = 0.8f;
constexpr Rgba BACK_TINT{0.68f, 0.64f, 0.74f, 1.0f};
constexpr float SETTLE_FROM = 1.06f;  // the title picture's zoom as the menu opens
constexpr double SETTLE_SECONDS = 14.0;

/// A plain holder that keeps every child at its own size, so that the children can be moved
/// freely (hover slides, the intro) without a container putting them back.
class FillHolder : public Node {
public:
    explicit FillHolder(std::string name) : Node(std::move(name)) {}

protected:
    void on_resized() override {
        // Sets the size and leaves the position alone, so an offset made by a hover slide or the
        // intro survives a new layout.
        for (const auto& c : children()) c->set_size(size());
    }
};

/// The round gold count on the missions item.
class Badge : public Center {
public:
    explicit Badge(int n) {
        set_name("MissionsBadge");
        set_min_size(Vec2(38, 38));
        set_size_flags_v(SIZE_SHRINK_CENTER);
        auto* l = add(UI::label(std::to_string(n), 20, Rgba::hex("1a1008")));
        l->set_font(UI::title_font());
        l->set_name("Count");
    }

protected:
    void on_draw(Canvas& canvas) override {
        const Vec2 s = size();
        // Half the shorter side keeps the badge round in a box that is not square. At the minimum
        // of 38 by 38 the disc has radius 19 and the ring is drawn at 17, inside its edge.
        const float r = std::min(s.x, s.y) * 0.5f;
        // The shadow goes first and 2 pixels lower, so the gold disc covers all but its lower rim.
        canvas.fill_circle({s.x * 0.5f, s.y * 0.5f + 2}, r, Rgba(0, 0, 0, 0.45f));
        canvas.fill_circle({s.x * 0.5f, s.y * 0.5f}, r, UI::GOLD);
        canvas.draw_ring({s.x * 0.5f, s.y * 0.5f}, r - 2, 2, UI::lightened(UI::GOLD, 0.45f));
    }
};

/// The horizontal shade behind the menu column, over the right half of the picture.
BackdropShade menu_shade() {
    // The shade starts fully transparent at the middle of the screen, so its left edge shows no
    // seam against the bare half of the picture.
    return {Rect(SCREEN_SIZE.x * 0.5f, 0, SCREEN_SIZE.x * 0.5f, SCREEN_SIZE.y),
            {{0.0f, Rgba(0, 0, 0, 0)}, {0.45f, Rgba(0, 0, 0, 0.35f)}, {1.0f, Rgba(0.02f, 0.01f, 0.03f, 0.9f)}}};
}

// Mixes an item's box from its accent: the accent is darkened, blended with the near-black ground
// and made slightly see-through. Primary items use smaller darkening and blending amounts and a
// higher alpha than the rest. A hot box differs in colours, border and glow, but not in margins.
StyleBox item_box(Rgba acc, bool primary, bool hot) {
    const Rgba ground = Rgba::hex("0d0a12");
    Rgba bg = UI::blended(UI::darkened(acc, primary ? 0.62f : 0.8f), primary ? 0.25f : 0.4f, ground);
    bg = UI::at_alpha(bg, primary ? 0.94f : 0.86f);
    StyleBox s =
        UI::slab(hot ? UI::lightened(bg, 0.1f) : bg, hot ? UI::lightened(acc, 0.2f) : acc, hot ? 10.0f : 6.0f, 0.12f);
    // The same margins serve the hot, the cold and the disabled box, so swapping boxes on hover
    // does not shift the row inside.
    s.margin_left = 28;
    s.margin_right = 22;
    if (hot) {
        s.shadow = UI::at_alpha(acc, primary ? 0.55f : 0.42f);
        s.shadow_size = 20;
        // With no offset the shadow spreads evenly to all sides and reads as a glow in the accent
        // colour.
        s.shadow_offset = Vec2();
    }
    return s;
}

StyleBox disabled_box() {
    StyleBox s = UI::slab(Rgba(0.09f, 0.075f, 0.105f, 0.8f), Rgba::hex("3a3240"), 4, 0.12f);
    s.margin_left = 28;
    s.margin_right = 22;
    return s;
}

}  // namespace

// ---- texts ---------------------------------------------------------------------------------------

const std::vector<MainMenu::Entry>& MainMenu::ENTRIES() {
    // Built once, on the first call, and kept for the whole run. The entries therefore keep their
    // addresses, which _build_item compares to recognise the first two. The empty sub-lines of
    // MISSIONS and COIN DRAW are filled in there as well.
    static const std::vector<Entry> e = {
        {"01", "CLIMB THE TOWER", "All six sinners \u00b7 ten floors \u00b7 bosses on 5 and 10", "map_guardian",
         ScreenId::Team, "e0284f", "ClimbItem"},
        {"02", "BUILD AN ID", "One sinner climbs alone, then forges a new ID", "ego", ScreenId::ForgePick, "b46cff",
         "BuildItem"},
        {"03", "SINNERS & IDS", "Equip IDs, read kits, dress custom IDs", "guard", ScreenId::Team, "7fd8ff",
         "SinnersItem"},
        {"04", "MISSIONS", "", "map_treasure", ScreenId::Missions, "e9b949", "MissionsItem"},
        {"05", "COIN DRAW", "", "coin_heads", ScreenId::Draw, "ff8c2e", "DrawItem"},
    };
    return e;
}

// Zero and negative counts give the general line. Otherwise 1 reads "1 reward ready to claim" and
// 3 reads "3 rewards ready to claim".
std::string MainMenu::missions_line(int n) {
    if (n <= 0) return "Goals that pay tokens";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d reward%s ready to claim", n, n == 1 ? "" : "s");
    return buf;
}

// _build_item passes 0 when there is no game, so that case shows the line without a number, as an
// empty purse does.
std::string MainMenu::draw_line(int64_t tokens) {
    if (tokens <= 0) return "Spend tokens on new IDs";
    return "Spend " + count_of(static_cast<long long>(tokens), "token") + " on new IDs";
}

std::string MainMenu::update_text(const Json& feed) {
    std::string v = rec_str(feed, "version", "?");
    return "UPDATE v" + v + " \u2014 DOWNLOAD";
}

// ---- the screen ----------------------------------------------------------------------------------

void MainMenu::install(App& app) {
    // Each request gets a newly built menu; the request's own details are not used.
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<MainMenu>(a); });
}

MainMenu::MainMenu(App& app) : Screen(app, "MainMenu") {
    set_size(SCREEN_SIZE);

    // The shade is part of the picture: it settles with it, a few pixels at most.
    backdrop_image = UIBackdrop::shaded(this, "title", 0.62f, true, menu_shade());
    if (backdrop_image) {
        // The title picture settles as the menu opens, about a point right of centre where the
        // picture's subject stands, and then rests: a picture moving for good would have the whole
        // screen drawn again every frame, and an idle menu would keep the machine busy.
        backdrop_image->set_pivot(Vec2(SCREEN_SIZE.x * 0.62f, SCREEN_SIZE.y * 0.40f));
        backdrop_image->set_scale(Vec2(SETTLE_FROM, SETTLE_FROM));
        Tween& t = backdrop_image->create_tween();
        t.set_ambient();
        tw::scale(t, backdrop_image, Vec2(1.0f, 1.0f), SETTLE_SECONDS).set_trans(Trans::SINE).set_ease(Ease::OUT);
    }
    // The help overlay comes last and has a raised z, so it lies over everything built before it.
    _build_lineup();
    _build_logo();
    _build_menu();
    _build_corners();
    _build_help();

    UI::fade_in(this, 0.5);
    // Started after all the builders, because the intro reads logo, lineup and rows and takes
    // their current positions as the places to end at.
    start(_intro());
}

// A handle of 0 means that nothing was subscribed, which is the case without an updater or when
// the update was already known while building. Otherwise the subscription ends with the screen.
MainMenu::~MainMenu() {
    // The context's update check outlives its screens.
    if (updater_ && update_handle_) updater_->unsubscribe(update_handle_);
}

void MainMenu::_build_lineup() {
    lineup = make<Node>("Lineup");
    lineup->set_rect(Rect(Vec2(), SCREEN_SIZE));

    // With the team screen not installed the figures still react to hovering, but a press has no
    // handler.
    const bool team_open = app().installed(ScreenId::Team);
    // Back row first, so the front row stands over it; the back row fills the gaps between.
    const float back_cx[3] = {330, 610, 890};
    // Figures in a row stand 280 apart and the two rows are offset by 140, so the back figure at
    // 330 falls midway between the front ones at 190 and 470.
    const float front_cx[3] = {190, 470, 750};
    const float back_floor = 900, front_floor = 1050;
    Rng& r = rng();
    Game* g = app().has_game() ? &game() : nullptr;

    // The limit of 6 matches the two arrays of three: indexes 0 to 2 take back_cx, 3 to 5 take
    // front_cx. For i = 4 the centre is 470 and the floor 1050, so the full-size box starts at x
    // 355, y 705. For i = 1 the scaled box is centred on 610 with its floor at 900 and starts at x
    // 518, y 624.
    for (size_t i = 0; i < Roster::ORDER.size() && i < 6; ++i) {
        const std::string& s = Roster::ORDER[i];
        const bool back = i < 3;
        const float k = back ? BACK_SCALE : 1.0f;
        const Vec2 box{FIGURE_BOX.x * k, FIGURE_BOX.y * k};
        const float cx = back ? back_cx[i] : front_cx[i - 3];
        const float floor_y = back ? back_floor : front_floor;

        // Without a game there is no equipped ID to ask for, so the figure shows the sinner's base
        // ID.
        const std::string key = g ? g->equipped_id(s) : Roster::base_id(s);
        // Static, so that the reference below has a lasting object to bind to when the roster has
        // no entry for the key.
        static const Json none = Json::object();
        const Json& d = g ? g->id_data(key) : (Roster::ids().contains(key) ? Roster::ids().at(key) : none);

        auto* fig = lineup->make<Node>("Figure_" + s);
        fig->set_rect(Rect(cx - box.x * 0.5f, floor_y - box.y, box.x, box.y));
        if (back) fig->set_modulate(BACK_TINT);

        std::unique_ptr<Node> view = UIViews::id_view(key, d, box);
        // Taken before the view is moved into the holder, because the unique_ptr is empty
        // afterwards and the code below still needs the node.
        Node* raw_view = view.get();
        auto* puppet = dynamic_cast<PuppetRect*>(raw_view);
        auto holder = std::make_unique<StageHolder>(box);
        holder->view = holder->add(std::move(view));
        // The view lets the pointer through; hovering and pressing belong to the button laid over
        // the whole figure box.
        holder->view->set_mouse_filter(MouseFilter::IGNORE);
        holder->queue_layout();
        fig->add(std::move(holder));

        // Breathing: one random pause, then a stretch and a settle of random lengths, forever.
        const double pause = r.randf() * 0.8;
        // Each figure draws its own pause and lengths, so the six drift out of step instead of
        // breathing together.
        const double up = 1.4 + r.randf() * 0.4, down = 1.4 + r.randf() * 0.4;
        // The breath only scales the figure: it is drawn once and then moved as one picture.
        raw_view->set_cached(true);
        // The callback runs after the pause, when the screen may already be closed; the weak
        // handle then yields null and no tween is made.
        Weak<Node> wv = raw_view->weak();
        raw_view->after(pause, [wv, up, down] {
            Node* v = wv.get();
            if (!v) return;
            Tween& t = v->create_tween();
            t.set_loops(0);
            // On a front figure 345 high, a stretch of 1.8 percent is about 6 pixels. The width
            // stays at 1.
            tw::scale(t, v, Vec2(1.0f, 1.018f), up).set_trans(Trans::SINE).set_ease(Ease::IN_OUT);
            tw::scale(t, v, Vec2(1.0f, 1.0f), down).set_trans(Trans::SINE).set_ease(Ease::IN_OUT);
        });

        auto* hit = fig->make<Button>();
        hit->set_name("FigureButton_" + s);
        hit->set_flat(true);
        hit->set_rect(Rect(Vec2(), box));
        hit->set_cursor(Cursor::HAND);
        hit->set_tooltip(Roster::sinner_name(s) + " \u2014 " + rec_str(d, "name", key));
        // For a view that is not a puppet the handle stays empty, so hovering plays neither the
        // pose nor the sound.
        Weak<PuppetRect> wp = puppet ? puppet->weak_as<PuppetRect>() : Weak<PuppetRect>();
        hit->mouse_entered.connect([this, wp] {
            // Only a puppet can strike a pose; a still portrait stays quiet.
            PuppetRect* p = wp.get();
            if (!p) return;
            play_sound("whoosh", -20.0, 0.1);
            p->pose_beat("attack", 0.35);
        });
        if (team_open) hit->pressed.connect([this] { UI::go(this, ScreenId::Team); });
    }
}

void MainMenu::_build_logo() {
    logo = make<Node>("Logo");
    logo->set_position(Vec2(84, 56));
    logo->set_cached(true);  // over the moving backdrop: one picture instead of its letters

    const std::string logo_file = "art/ui/logo.png";
    // A missing file and a picture that fails to load both fall through to the drawn logo below.
    if (Files::data_exists(logo_file)) {
        if (TextureRef tex = ImageLoader::texture(logo_file, Filter::LINEAR)) {
            const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
            // Shrinks a wide picture and leaves a narrow one as it is: 1200 by 300 gives a factor
            // of 0.75 and a size of 900 by 225, while 600 by 200 stays the same.
            const float k = w > 900 ? 900 / w : 1.0f;
            auto* img = logo->make<ImageRect>(tex, Stretch::KEEP_CENTERED);
            img->set_name("LogoImage");
            img->set_mouse_filter(MouseFilter::IGNORE);
            img->set_min_size(Vec2(w * k, h * k));
            img->set_size(Vec2(w * k, h * k));
            return;
        }
    }

    auto* col = logo->make<Column>(0.0f);
    col->set_name("DrawnLogo");
    auto* small = col->add(UI::picture_heading("RUDAZ OF THE", 40, UI::INK));
    small->set_name("LogoSmall");

    // The big word over its own dark red copy, set a little down and right: the drop shadow. One
    // picture: the four layers of large glyph quads blended a fifth of a screen.
    WordLook look;
    look.text = "GLOAMWRIGHT";
    look.font = UI::title_font();
    look.size = 132;
    look.outline = 16;
    look.copies = {WordCopy{Vec2(7, 9), Rgba::hex("5c0a18"), Rgba::hex("3a0610")},
                   WordCopy{Vec2(), UI::ACCENT, Rgba::hex("14040a")}};
    col->add(std::make_unique<PictureLabel>(look))->set_name("LogoBig");

    col->make<Node>("LogoGap")->set_min_size(Vec2(0, 14));
    auto* tag_row = col->make<Row>(16.0f);
    tag_row->make<Node>("LogoIndent")->set_min_size(Vec2(6, 0));
    tag_row->add(UI::rule(UI::ACCENT, 84, 4));
    auto* tag = tag_row->add(UI::label("FLIP COINS \u00b7 WIN CLASHES \u00b7 CLIMB THE TOWER", 21, UI::DIM));
    tag->set_font(UI::title_font());
    tag->set_name("LogoTag");
    tag->set_size_flags_v(SIZE_SHRINK_CENTER);
}

// Nests three levels because three things move an item. The column places the outer holder, the
// intro slides the "Intro" holder inside it, and hovering slides the face inside that. Were two of
// these to share a node, one would overwrite the other's position. The outer holder is returned
// for rows, where _intro takes its first child.
Node* MainMenu::_build_item(Node* column, const Entry& e, bool primary) {
    const Rgba acc = UI::col(e.accent, UI::ACCENT);
    const bool open = app().installed(e.screen);
    const float h = primary ? PRIMARY_H : ITEM_H;

    auto* holder = column->add(std::make_unique<FillHolder>(e.name));
    holder->set_min_size(Vec2(MENU_W, h));
    auto* intro = holder->add(std::make_unique<FillHolder>("Intro"));

    // The face slides on hover; the invisible button above it stays put, so the pointer never
    // slips off an item because the item moved away from it.
    auto* face = intro->make<Panel>();
    face->set_name("Face");
    face->set_mouse_filter(MouseFilter::IGNORE);
    face->set_box(open ? item_box(acc, primary, false) : disabled_box());
    auto* row = face->make<Row>(18.0f);

    const Rgba num_col = open ? acc : Rgba::hex("5d5266");
    auto* num = row->add(UI::label(e.num, primary ? 34 : 28, num_col));
    num->set_font(UI::title_font());
    num->set_name("Number");
    num->set_size_flags_v(SIZE_SHRINK_CENTER);
    // An icon that cannot be found adds nothing to the row, so the texts move up to the number.
    if (UI::icon(e.icon)) {
        auto* ic = row->add(UI::icon_rect(e.icon, primary ? 52 : 42, open ? UI::WHITE : Rgba(0.5f, 0.47f, 0.55f, 1)));
        ic->set_name("Icon");
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
    }
    auto* texts = row->make<Column>(-2.0f);
    texts->set_size_flags_v(SIZE_SHRINK_CENTER);
    texts->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* title =
        texts->add(UI::picture_heading(e.title, primary ? 42 : 31, open ? (primary ? UI::WHITE : UI::INK) : UI::DIM));
    title->set_name("Title");
    std::string sub_text = e.sub;
    // Copied for the press handler, since e may be gone by then: the entry for CONTINUE CLIMB is a
    // local of _build_continue.
    const ScreenId screen = e.screen;
    // Stays 0 for every item but the missions one, so no other item can get a badge.
    int claimable = 0;
    if (screen == ScreenId::Missions) {
        claimable = app().has_game() ? game().claimable_count() : 0;
        sub_text = missions_line(claimable);
    } else if (screen == ScreenId::Draw) {
        sub_text = draw_line(app().has_game() ? game().tokens : 0);
    }
    auto* sub = texts->add(
        UI::label(sub_text, 20, open ? (primary ? UI::lightened(UI::DIM, 0.35f) : UI::DIM) : Rgba::hex("5d5266")));
    sub->set_name("Sub");
    if (claimable > 0) row->add(std::make_unique<Badge>(claimable));
    auto* arrow = row->add(UI::label("\u203a", primary ? 54 : 46, acc));
    arrow->set_name("Arrow");
    arrow->set_size_flags_v(SIZE_SHRINK_CENTER);
    // The arrow sits in the row from the start and is merely invisible, so fading it in on hover
    // does not push the texts aside.
    arrow->set_alpha(0.0f);

    // Added after the face and therefore above it. The face ignores the mouse, so this button
    // takes the pointer for the whole item.
    auto* hit = intro->make<Button>();
    hit->set_name("Button");
    hit->set_flat(true);
    if (!open) {
        // A closed item returns here, before any hover or press handler is connected, and explains
        // itself by its tooltip.
        hit->set_disabled(true);
        hit->set_tooltip(NOT_OPEN);
        return holder;
    }
    hit->set_cursor(Cursor::HAND);
    // One item per menu is primary, CONTINUE CLIMB if it is there and the first entry otherwise,
    // so there is one default focus.
    hit->set_default_focus(primary);
    Weak<Panel> wf = face->weak_as<Panel>();
    Weak<Node> wa = arrow->weak();
    auto slide = [wf, wa, acc, primary](bool in) {
        Panel* f = wf.get();
        Node* a = wa.get();
        if (!f || !a) return;
        // Running tweens are dropped first. Without this, a pointer that enters and leaves within
        // 0.14 seconds would leave two tweens pulling the face in opposite directions.
        f->kill_tweens();
        a->kill_tweens();
        // The box changes at once, while the position and the arrow ease over to their new values.
        f->set_box(item_box(acc, primary, in));
        Tween& t = f->create_tween();
        tw::position(t, f, Vec2(in ? -HOVER_SLIDE : 0.0f, 0), HOVER_TIME).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
        Tween& ta = a->create_tween();
        tw::alpha(ta, a, in ? 1.0f : 0.0f, HOVER_TIME).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    };
    hit->mouse_entered.connect([this, slide] {
        play_sound("click", -22.0, 0.2);
        slide(true);
    });
    hit->mouse_exited.connect([slide] { slide(false); });
    // The first two items start a new climb, which would replace a kept one.
    const bool starts_run = &e == &ENTRIES()[0] || &e == &ENTRIES()[1];
    hit->pressed.connect([this, screen, starts_run] {
        play_sound("click", -4.0, 0.08);
        if (starts_run && app().has_game() && game().has_run()) {
            confirm_new_climb(screen);
            return;
        }
        UI::go(this, screen);
    });
    return holder;
}

void MainMenu::_build_menu() {
    auto* column = make<Column>(12.0f);
    column->set_name("Menu");
    column->set_cached(true);  // redrawn on hover only
    // At their minimum heights the items end at the same line with or without CONTINUE CLIMB.
    // Without it: 118 + 4 × 88 + 52 plus five gaps of 12 is 582, from 318 down to 900. With it the
    // column starts 100 higher, at 218, and holds one more 88 and one more gap, 682 in all, again
    // down to 900.
    column->set_rect(Rect(MENU_X, MENU_Y, MENU_W, 0));
    // Must follow set_rect, because it raises the column from its current position, and precede
    // the loop, so that its item stands on top.
    _build_continue(column);

    // Rows already hold CONTINUE CLIMB when a run can be continued; that item is then the primary
    // one and the five entries all get the normal height.
    bool first = rows.empty();
    for (const Entry& e : ENTRIES()) {
        rows.push_back(_build_item(column, e, first));
        first = false;
    }

    // Wrapped in the same two holders as an item, so the intro can slide this row like the others.
    auto* holder = column->add(std::make_unique<FillHolder>("SmallButtons"));
    holder->set_min_size(Vec2(MENU_W, 52));
    auto* intro = holder->add(std::make_unique<FillHolder>("Intro"));
    auto* small = intro->make<Row>(12.0f);
    small->make<Node>("Indent")->set_min_size(Vec2(14, 0));
    auto* how = small->add(UI::button("HOW TO PLAY", UI::COLD, 20));
    how->set_name("HelpButton");
    how->set_min_size(Vec2(210, 48));
    how->pressed.connect([this] { show_help(); });
    auto* settings = small->add(UI::button("SETTINGS", UI::GOLD, 20));
    settings->set_name("SettingsButton");
    settings->set_min_size(Vec2(180, 48));
    settings->pressed.connect([this] { open_settings(); });
    auto* quit = small->add(UI::button("QUIT", UI::GREY, 20));
    quit->set_name("QuitButton");
    quit->set_min_size(Vec2(140, 48));
    quit->pressed.connect([quit] {
        if (Stage* s = quit->stage()) s->request_quit();
    });
    rows.push_back(holder);
}

void MainMenu::_build_corners() {
    auto* top = make<Row>(10.0f);
    top->set_name("TopRight");
    top->set_alignment(Align::END);
    // Both corner rows end 40 pixels from the right edge: 640 less a width of 600 here, 940 less
    // 900 below.
    top->set_rect(Rect(SCREEN_SIZE.x - 640, 30, 600, 48));
    const int64_t tokens = app().has_game() ? game().tokens : 0;
    auto* chip = top->add(UI::chip("coin_heads", std::to_string(tokens) + " TOKENS", UI::GOLD, "\u25c6"));
    chip->set_name("TokensChip");
    chip->set_size_flags_v(SIZE_SHRINK_CENTER);
    chip->set_tooltip("Tokens buy Coin Draws. Floors and missions pay them.");

    auto* bottom = make<Row>(16.0f);
    bottom->set_name("BottomRight");
    bottom->set_alignment(Align::END);
    bottom->set_rect(Rect(SCREEN_SIZE.x - 940, SCREEN_SIZE.y - 78, 900, 50));
    update_button = bottom->add(UI::button("", UI::GOLD, 20));
    update_button->set_name("UpdateButton");
    update_button->set_size_flags_v(SIZE_SHRINK_CENTER);
    // Stays in the row unseen until _show_update gives it a text.
    update_button->hide();
    updater_ = app().has_updater() ? &updater() : nullptr;
    Updater* u = updater_;
    update_button->pressed.connect([u] {
        if (u) u->open_download();
    });
    auto* version = bottom->add(UI::label("v" + std::string(Updater::VERSION), 20, UI::DIM));
    version->set_name("Version");
    version->set_size_flags_v(SIZE_SHRINK_CENTER);

    if (!updater_) return;
    // An update found earlier is shown at once and needs no subscription; otherwise the button
    // waits for the updater's call. The handle is kept for the destructor.
    if (updater_->has_update()) {
        _show_update(updater_->latest());
    } else {
        Weak<MainMenu> self = weak_as<MainMenu>();
        update_handle_ = updater_->subscribe([self](const Json& feed) {
            if (MainMenu* m = self.get()) m->_show_update(feed);
        });
    }
}

// Runs either during building or later from the subscription. Notes that are a string become the
// tooltip as they are, other values are shown as JSON text, and missing or null notes leave the
// tooltip empty.
void MainMenu::_show_update(const Json& feed) {
    if (!update_button) return;
    update_button->set_text(update_text(feed));
    const Json* notes = feed.is_object() && feed.contains("notes") ? &feed["notes"] : nullptr;
    std::string tip;
    if (notes && notes->is_string())
        tip = notes->get<std::string>();
    else if (notes && !notes->is_null())
        tip = notes->dump();
    update_button->set_tooltip(tip);
    update_button->show();
}

Task MainMenu::_intro() {
    // The logo drops in and the line-up rises at once; the rows follow when they have their places.
    if (logo) {
        // The built position is read before the node is moved away, so the tween ends exactly
        // where the builder put it.
        const Vec2 home = logo->position();
        logo->set_alpha(0.0f);
        logo->set_position(home - Vec2(0, 30));
        Tween& t = logo->create_tween();
        // Makes the fade and the move run side by side; otherwise they would play one after the
        // other.
        t.set_parallel();
        tw::alpha(t, logo, 1.0f, 0.6).set_delay(0.15).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
        tw::position(t, logo, home, 0.7).set_delay(0.15).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    }
    if (lineup) {
        const Vec2 home = lineup->position();
        lineup->set_alpha(0.0f);
        lineup->set_position(home + Vec2(0, 40));
        Tween& t = lineup->create_tween();
        t.set_parallel();
        tw::alpha(t, lineup, 1.0f, 0.7).set_delay(0.3).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
        tw::position(t, lineup, home, 0.8).set_delay(0.3).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    }
    std::vector<Node*> slides;
    for (Node* r : rows) {
        // The part inside the row is moved, not the row itself, whose position belongs to the
        // column.
        Node* s = r->child(0);
        slides.push_back(s);
        // Hidden before the wait below, so the rows do not flash up at their final places for a
        // frame.
        if (s) s->set_alpha(0.0f);
    }
    co_await next_frame();
    for (size_t i = 0; i < slides.size(); ++i) {
        Node* s = slides[i];
        if (!s) continue;
        // Rows start 0.07 seconds apart: the first at 0.25, the sixth at 0.60, which comes to rest
        // at 1.05.
        const double delay = 0.25 + 0.07 * static_cast<double>(i);
        s->set_position(Vec2(220, 0));
        Tween& t = s->create_tween();
        t.set_parallel();
        tw::alpha(t, s, 1.0f, 0.3).set_delay(delay).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
        tw::position(t, s, Vec2(0, 0), 0.45).set_delay(delay).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    }
}

void MainMenu::open_settings() {
    Prefs* prefs = app().has_prefs() ? &this->prefs() : nullptr;
    // One panel at a time. The weak handle empties itself when the panel is gone, so the settings
    // can be opened again without any reset here.
    if (!prefs || settings_.get()) return;
    Weak<Node> back = find("SettingsButton") ? find("SettingsButton")->weak() : Weak<Node>();
    settings_ = SettingsPanel::open(this, *prefs, [back] {
                    // The focus returns to where the player was.
                    if (Stage* st = back ? back->stage() : nullptr) st->focus_by_keys(back.get());
                })->weak();
}

// The overlay has its own Escape handler; this one catches an Escape that reaches the screen
// unhandled. During the fade-out the overlay is still visible, so the key is consumed although
// hide_help has nothing left to do.
bool MainMenu::on_unhandled_key(const InputEvent& ev) {
    if (ev.type != InputType::KEY_DOWN) return false;
    if (ev.key == SDLK_ESCAPE && help && help->visible()) {
        hide_help();
        return true;
    }
    return false;
}
