// The board of the map screen: rooms placed by column and lane, the path layer under them, and the
// party marker on top.

#include "art/anim.hpp"
#include "art/doll_cache.hpp"
#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "draw/canvas.hpp"
#include "run/game.hpp"
#include "screens/map/map.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Icon tints. Rooms ahead that cannot be entered yet stay clearly lighter than those left behind,
// so the player can still read what lies in front.
const Rgba TINT_VISITED(0.55f, 0.5f, 0.58f, 0.85f);
const Rgba TINT_AHEAD(0.62f, 0.58f, 0.66f, 0.9f);
const Rgba TINT_BEHIND(0.3f, 0.27f, 0.33f, 0.7f);
// Where the party has been reads in a cool teal: every room type's colour is warm or violet, and
// red belongs to elites and guardians.
const Rgba VISITED = Rgba::hex("5cc8c2");
// This and the next constant are computed from `VISITED` at start-up, so they must stay below it:
// constants in one source file are initialised in the order they are written.
const Rgba LINK_WALKED = UI::at_alpha(VISITED, 0.9f);
const Rgba RING_VISITED = UI::at_alpha(VISITED, 0.8f);
const Rgba LINK_OTHER(0.62f, 0.55f, 0.66f, 0.45f);
// Length of a dash and of the space after it, so the pattern repeats every 23 pixels.
constexpr float DASH = 14, GAP = 9;
// How long a refused room shakes, in seconds, and below it how far it swings at most, in pixels.
constexpr double SHAKE_TIME = 0.32;
constexpr float SHAKE_PX = 7;

/// A ring in the visited colour: the legend's sample of the mark on visited rooms.
class RingMark : public Node {
public:
    explicit RingMark(float size) : Node("VisitedMark") {
        set_min_size(Vec2(size, size));
        set_size(Vec2(size, size));
    }

protected:
    void on_draw(Canvas& canvas) override {
        const Vec2 c = size() * 0.5f;
        // The radius is drawn in by the stroke's width to keep the ring inside its box: at size 34
        // it is 17 - 3 = 14.
        canvas.draw_ring(c, size().x * 0.5f - 3, 3, RING_VISITED);
    }
};

/// Draws under the rooms whatever the screen paints there, every frame.
class PathLayer : public Node {
public:
    explicit PathLayer(MapScreen* screen) : Node("Paths"), screen_(screen) {}

protected:
    void on_draw(Canvas& canvas) override { screen_->draw_paths(canvas); }

private:
    // Borrowed, not owned: the layer hangs in the screen's own node tree, under the board.
    MapScreen* screen_;
};

// Draws a line from `a` to `b` in dashes, the last one cut off at the end point. A line of 50
// pixels gets dashes at 0 to 14, 23 to 37 and 46 to 50.
void dashed(Canvas& c, Vec2 a, Vec2 b, Rgba col, float width) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Keeps the division below away from zero when both points coincide.
    if (len < 1) return;
    const Vec2 dir(dx / len, dy / len);
    for (float s = 0; s < len; s += DASH + GAP) {
        const float e = std::min(len, s + DASH);
        c.draw_line(Vec2(a.x + dir.x * s, a.y + dir.y * s), Vec2(a.x + dir.x * e, a.y + dir.y * e), col, width);
    }
}

bool big(const MapNode& node) { return is_guardian_room(node.type); }

/// A room's description in the run's own terms: a tower run wins gifts for a party, a builder run
/// upgrades for one Sinner.
std::string room_desc(RoomType type, const std::string& written, bool solo) {
    // Types not handled here keep the description written in the floor data, in both kinds of run.
    if (type == RoomType::rest) return solo ? "Heal, or train instead." : "Heal, or steel yourselves instead.";
    if (type == RoomType::fight)
        return solo ? "A pack of the tower's creatures.\nCinders, and maybe an upgrade."
                    : "A pack of the tower's creatures.\nCinders, and maybe a gift.";
    if (type == RoomType::elite)
        return solo ? "A tougher, faster pack.\nA strong upgrade." : "A tougher, faster pack.\nA sure gift.";
    if (type == RoomType::shop)
        return solo ? "Trade cinders for upgrades and mending." : "Trade cinders for gifts and mending.";
    return written;
}

}  // namespace

float MapScreen::_room_size(const MapNode& node) const { return big(node) ? BIG_ROOM : ROOM; }

Rgba MapScreen::visited_color() { return VISITED; }

std::unique_ptr<Node> MapScreen::_visited_mark(float size) { return std::make_unique<RingMark>(size); }

void MapScreen::_build_board() {
    board_ = make<Node>("Board");
    // The screen less its margins: in a tower run, a screen of 1600 by 900 leaves a board of 1260
    // by 690.
    board_->set_rect(
        Rect(board_left_, BOARD_TOP, size().x - board_left_ - BOARD_RIGHT, size().y - BOARD_TOP - BOARD_BOTTOM));
    // Added before the rooms so that links and halos are drawn beneath them.
    board_->add(std::make_unique<PathLayer>(this));
    rooms_layer_ = board_->make<Node>("Rooms");
    // Resizing runs in a chain: the screen's handler below sets the board's size, and the board's
    // change then moves the rooms. Before `placed_` is set there is nothing to move.
    board_->resized.connect([this] {
        if (placed_) _place_rooms();
    });
    resized.connect(
        [this] { board_->set_size(Vec2(size().x - board_left_ - BOARD_RIGHT, size().y - BOARD_TOP - BOARD_BOTTOM)); });
}

Vec2 MapScreen::room_center(int id) const {
    const MapNode* found = game().map.node(id);
    // An unknown id is treated as column 0, lane 0 without jitter, so the caller still gets a
    // point on the board.
    const MapNode node = found ? *found : MapNode{0, 0, 0, RoomType::none, {}, 0.0, 0.0};
    const float w = board_->size().x, h = board_->size().y;
    // Five columns have four gaps, with 80 pixels kept free at either side. On a board 1260 wide a
    // gap is 275, so column 0 lies at 80 and column 4 at 1180, before jitter.
    const float cw = (w - 160) / 4;
    const float col = static_cast<float>(node.col), lane = static_cast<float>(node.lane);
    const float jx = static_cast<float>(node.jx), jy = static_cast<float>(node.jy);
    // Lane 1 is the middle and its neighbours lie 32% of the height away: at a height of 690,
    // lanes 0, 1 and 2 fall at about 124, 345 and 566. The node's own `jx` and `jy` then push the
    // room off the grid, in proportion to the column gap and the height, so the layout keeps its
    // shape when resized.
    return Vec2(80 + col * cw + jx * cw * 0.35f, h / 2 + (lane - 1) * h * 0.32f + jy * h * 0.18f);
}

// The marker's top left corner for standing on a room. Its lower edge ends 27.6 below the room's
// centre (0.35 * 96 - 6), so the figure stands on the icon rather than over its middle.
Vec2 MapScreen::_marker_spot(int id) const {
    Vec2 c = room_center(id);
    return Vec2(c.x - MARKER_W / 2, c.y + 0.35f * ROOM - 6 - MARKER_H);
}

Button* MapScreen::room_button(int id) const {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second;
}

std::string MapScreen::_room_tooltip(const MapNode& node) const {
    const Json& info = FloorMap::info(node.type);
    std::string tip =
        rec_str(info, "name") + "\n" + room_desc(node.type, rec_str(info, "desc"), game().mode == Mode::builder);
    // Guardian rooms also name the enemies of this floor, separated by commas. The text is made
    // once, when the button is built.
    if (big(node)) {
        std::string names;
        for (const auto& u : Db::floor_enemies(game().floors(), game().floor_num))
            names += (names.empty() ? "" : ", ") + u->name;
        tip += "\n\nWaiting: " + names;
    }
    return tip;
}

// Builds one button per node of the plan, without a position: `_place_rooms` sets that afterwards.
// The handlers capture `id` by value because the loop's variables are gone by the time they run.
void MapScreen::_make_rooms() {
    for (const MapNode& node : game().map.nodes) {
        const int id = node.id;
        // The type's key, used to look up its colour for the glyph and the caption.
        const std::string type(room_key(node.type));
        const Json& info = FloorMap::info(node.type);
        const float s = _room_size(node);
        auto* b = rooms_layer_->add(std::make_unique<Button>());
        b->set_name("Room" + std::to_string(id));
        b->set_flat(true);
        b->set_all_boxes(StyleBox{});
        b->set_min_size(Vec2(s, s));
        b->set_size(Vec2(s, s));
        // Scaling works around the centre, so the room grows from its middle in the entrance
        // below.
        b->set_pivot(Vec2(s / 2, s / 2));
        b->set_tooltip(_room_tooltip(node));
        auto* icon = b->add(UI::icon_rect(rec_str(info, "icon"), static_cast<int>(s)));
        icon->set_name("Icon");
        if (!icon->texture()) {
            // Without the icon file a room is still a readable, clickable shape.
            auto* glyph = icon->add(UI::heading(rec_str(info, "name").substr(0, 1), static_cast<int>(s * 0.5f),
                                                UI::col(rec_str(FloorMap::COLORS, type))));
            glyph->set_name("Glyph");
            glyph->set_align(HAlign::CENTER, VAlign::CENTER);
            glyph->set_rect(Rect(0, 0, s, s));
        }
        if (big(node)) {
            // Under the icon, outside the button's own box (the button lays out its direct children).
            auto* cap =
                icon->add(UI::heading(UI::upper(rec_str(info, "name")), 20, UI::col(rec_str(FloorMap::COLORS, type))));
            cap->set_name("Caption");
            cap->set_mouse_filter(MouseFilter::IGNORE);
            Vec2 m = cap->minimum_size();
            cap->set_rect(Rect((s - m.x) / 2, s + 2, m.x, m.y));
        }
        b->mouse_entered.connect([this, id] {
            hovered_ = id;
            if (can_enter(id)) play_sound("click", -20, 0.2);
        });
        b->mouse_exited.connect([this, id] {
            // Clears the hover only if it is still this room's. If the pointer has already entered
            // another room, that newer id stays.
            if (hovered_ == id) hovered_ = -1;
        });
        b->pressed.connect([this, id] {
            // Asked at the moment of the press, since the answer changes with every walk and every
            // panel.
            if (can_enter(id))
                walk_to(id);
            else
                _refuse(id);
        });
        // Rooms pop up from nothing, column by column: column 3, lane 2 waits 0.12 + 0.04 = 0.16
        // s.
        b->set_scale(Vec2(0, 0));
        Tween& t = b->create_tween();
        tw::scale(t, b, Vec2(1, 1), 0.25)
            .set_trans(Trans::BACK)
            .set_ease(Ease::OUT)
            .set_delay(0.04 * node.col + 0.02 * node.lane);
        rooms_[id] = b;
    }
    // Needs `rooms_` to be complete, because it styles what is in that map.
    _restyle_rooms();
}

Vec2 MapScreen::_room_spot(int id) const {
    const Vec2 c = room_center(id);
    // `at` throws for an id without a button, so callers pass ids taken from `rooms_` or test the
    // button first.
    const float s = rooms_.at(id)->size().x;
    return Vec2(c.x - s / 2, c.y - s / 2);
}

void MapScreen::_place_rooms() {
    for (auto& [id, b] : rooms_) b->set_position(_room_spot(id));
    // During a walk the tween owns the marker's position; setting it here would pull the marker
    // back to the room it is leaving.
    if (marker_ && !walking_) marker_->set_position(_marker_spot(game().map.cur));
}

void MapScreen::_restyle_rooms() {
    const FloorPlan& map = game().map;
    const std::vector<int> open = map.choices();
    const MapNode* here = map.node(map.cur);
    const int cur_col = here ? here->col : 0;
    // Tint, cursor and focus all follow from the plan's state, so this must run again after each
    // change of the current room.
    for (auto& [id, b] : rooms_) {
        const MapNode* node = map.node(id);
        const bool can = std::find(open.begin(), open.end(), id) != open.end();
        Rgba tint = Rgba::white();
        // Visited is tested first and wins over the rest. A room that can be entered keeps plain
        // white. Of the others, only those in a later column count as ahead; one in the current
        // column is tinted as behind.
        if (map.was_visited(id))
            tint = TINT_VISITED;
        else if (!can)
            tint = (node ? node->col : 0) > cur_col ? TINT_AHEAD : TINT_BEHIND;
        if (auto* icon = b->find_as<ImageRect>("Icon")) {
            icon->set_tint(tint);
            // The fallback letter is a separate node and gets the tint as well, so a room without
            // an icon file shows its state too.
            if (Node* glyph = icon->find("Glyph")) glyph->set_modulate(tint);
        }
        b->set_cursor(can && !map.was_visited(id) ? Cursor::HAND : Cursor::ARROW);
        // The keys and the pad walk the rooms the party can go to, starting at the first of them.
        b->set_keyboard_focus(can);
        // Only the first choice gets the default focus, so there is one clear starting point.
        b->set_default_focus(can && !open.empty() && id == open.front());
    }
}

std::vector<std::pair<int, int>> MapScreen::route_to(int id) const {
    std::vector<std::pair<int, int>> out;
    const FloorPlan& map = game().map;
    const int cur = map.cur;
    if (id == cur || !map.node(id)) return out;
    // Links only lead on to later columns, so two sweeps find every way: the rooms reachable from
    // here, and the rooms that lead to the target.
    std::vector<std::pair<int, int>> links;
    for (const MapNode& node : map.nodes)
        for (const int nb : node.next) links.emplace_back(node.id, nb);
    // Both sets grow until a full pass adds nothing; they cannot outgrow the plan, so the loop
    // ends whatever the order of the links. With links 0-1, 0-2, 1-3 and 2-4, current room 0 and
    // target 3, `from_here` becomes all five rooms and `to_there` becomes 3, 1 and 0.
    std::set<int> from_here{cur}, to_there{id};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [a, b] : links) {
            if (from_here.count(a) && from_here.insert(b).second) grew = true;
            if (to_there.count(b) && to_there.insert(a).second) grew = true;
        }
    }
    if (!from_here.count(id)) return out;
    // A link is on a way when it starts at a room reachable from here and ends at one that leads
    // to the target. In the example above that keeps 0-1 and 1-3 and drops 0-2, as room 2 does not
    // lead to 3.
    for (const auto& l : links)
        if (from_here.count(l.first) && to_there.count(l.second)) out.push_back(l);
    return out;
}

std::string MapScreen::blocked_reason(int id) const {
    const FloorPlan& map = game().map;
    // The empty text stands for two cases: the room can be entered, or there is no such room.
    if (!map.node(id) || can_enter(id)) return "";
    // A walk and an open panel block the whole board, so they are named before any reason that
    // belongs to the single room.
    if (walking_) return "On the way.";
    if (panel_) return "Finish this room first.";
    if (id == map.cur) return "You are here.";
    if (map.was_visited(id)) return "Already visited.";
    // A way exists, but the room is not one of the present choices: it lies further along.
    if (!route_to(id).empty()) return "Not linked from here: follow the lit path.";
    return "Out of reach: the path never leads back.";
}

void MapScreen::_refuse(int id) {
    const std::string why = blocked_reason(id);
    if (why.empty() || !room_button(id)) return;
    // Pressing again during a shake starts it over from zero.
    shake_[id] = 0;
    // At most one hint stays up. The reference is weak because a hint also removes itself when its
    // fade ends.
    if (Node* old = hint_.get()) old->queue_free();
    auto* hint = board_->add(UI::label(why, 20, UI::INK));
    hint->set_name("RoomHint");
    hint->set_mouse_filter(MouseFilter::IGNORE);
    hint->set_outline(3, Rgba(0, 0, 0, 0.85f));
    hint->set_z(8);
    const Vec2 m = hint->minimum_size();
    const Vec2 c = room_center(id);
    const MapNode* node = game().map.node(id);
    // Leaves 6 pixels between hint and room. For a room of 96 centred at y 100 and a hint 24 high,
    // the top is 100 - 48 - 24 - 6 = 22; a negative result is raised to 0 below.
    const float top = c.y - (node ? _room_size(*node) : ROOM) / 2 - m.y - 6;
    // Keeps the hint within the board's width. The inner `max` matters when the text is wider than
    // the board, because `std::clamp` requires an upper bound that is not below the lower one.
    const float x = std::clamp(c.x - m.x / 2, 0.0f, std::max(0.0f, board_->size().x - m.x));
    hint->set_rect(Rect(x, std::max(0.0f, top), m.x, m.y));
    hint_ = hint->weak();
    Tween& t = hint->create_tween();
    t.interval(1.1);
    tw::alpha(t, hint, 0.0f, 0.3);
    NodeRef w = hint->weak();
    t.call([w] {
        if (Node* n = w.get()) n->queue_free();
    });
}

void MapScreen::_shake_rooms(double dt) {
    for (auto it = shake_.begin(); it != shake_.end();) {
        Button* b = room_button(it->first);
        it->second += dt;
        if (!b || it->second >= SHAKE_TIME) {
            // Ends exactly on the room's own place, whatever offset the last frame left.
            if (b && placed_) b->set_position(_room_spot(it->first));
            // Erasing invalidates the iterator, so the loop goes on from the one `erase` returns.
            it = shake_.erase(it);
            continue;
        }
        const double p = it->second / SHAKE_TIME;
        // Three full swings that die away as `p` runs from 0 to 1. At p = 1/12 the sine is at its
        // peak and the offset is 7 * 11/12, about 6.4 pixels.
        const float dx = SHAKE_PX * static_cast<float>((1 - p) * std::sin(p * 6 * 3.14159265358979));
        // The offset is added to the computed place, not to the present position, so it does not
        // add up over the frames.
        if (placed_) b->set_position(_room_spot(it->first) + Vec2(dx, 0));
        ++it;
    }
}

// Builds the figure that stands for the party. `puppet_` is set only if that figure is a puppet
// that can take poses; with a still picture it remains null, and its users test for that.
void MapScreen::_make_marker() {
    Game& g = game();
    marker_ = board_->make<Node>("Marker");
    marker_->set_size(Vec2(MARKER_W, MARKER_H));
    marker_->set_z(5);
    const Vec2 box(MARKER_W, MARKER_H);
    std::unique_ptr<Node> view;
    if (g.mode == Mode::builder) {
        const std::string sinner = g.build.sinner;
        const std::string base = Roster::base_id(sinner);
        const Json look = Puppet::custom_look(sinner, base, g.build.look);
        if (auto p = PuppetRect::make(base, sinner, box, {}, look)) {
            // The pointer is taken before the move, which leaves `p` empty.
            puppet_ = p.get();
            view = std::move(p);
        } else {
            view = UIViews::fit_rect(DollCache::texture(sinner, g.build.look), box);
        }
    } else if (!g.party.empty()) {
        // The first living member leads; if nobody is alive, the first member is shown.
        const Unit* leader = g.party.front().get();
        for (const auto& u : g.party)
            if (u->alive()) {
                leader = u.get();
                break;
            }
        view = UIViews::unit_view(*leader, box);
        puppet_ = dynamic_cast<PuppetRect*>(view.get());
    }
    // Without a figure the marker stays an empty node that can still be placed and walked.
    if (!view) return;
    Node* v = marker_->add(std::move(view));
    Vec2 m = v->size();
    // A view that has no size yet is measured by its minimum size, then centred and set on the
    // marker's lower edge.
    if (m.x <= 0 || m.y <= 0) m = v->minimum_size();
    v->set_position(Vec2((MARKER_W - m.x) / 2, MARKER_H - m.y));
    if (puppet_) Anim::idle(v, "breathe");
}

void MapScreen::draw_paths(Canvas& canvas) {
    const FloorPlan& map = game().map;
    if (!placed_) return;
    const int64_t cur = map.cur;
    // The shared pulse, between -1 and 1 with a period of about 1.57 s; link colour and halos use
    // it and so beat together.
    const float s4 = static_cast<float>(std::sin(4 * t_));
    const Rgba open_col = UI::blended(UI::GOLD, 0.3f + 0.3f * s4, Rgba::white());
    // Worked out once per frame rather than per link, and left empty during a walk, when no way is
    // lit.
    const std::vector<std::pair<int, int>> route =
        hovered_ >= 0 && !walking_ ? route_to(hovered_) : std::vector<std::pair<int, int>>{};
    for (const MapNode& node : map.nodes) {
        const int64_t a = node.id;
        for (const int nb : node.next) {
            const int64_t b = nb;
            const MapNode* found = map.node(b);
            if (!found) continue;
            const MapNode& other = *found;
            Vec2 pa = room_center(static_cast<int>(a)), pb = room_center(static_cast<int>(b));
            const float dx = pb.x - pa.x, dy = pb.y - pa.y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (len < 1) continue;
            const Vec2 dir(dx / len, dy / len);
            const float ra = _room_size(node) / 2, rb = _room_size(other) / 2;
            // Both ends are pulled back to the rooms' edges. Two ordinary rooms 275 apart are 48
            // in radius each, which leaves a line of 179.
            const Vec2 from(pa.x + dir.x * ra, pa.y + dir.y * ra), to(pb.x - dir.x * rb, pb.y - dir.y * rb);
            Rgba col = LINK_OTHER;
            float width = 3;
            // Walked links come first: a link between two visited rooms keeps its teal even when
            // it starts at the current room.
            if (map.was_visited(a) && map.was_visited(b)) {
                col = LINK_WALKED;
                width = 5;
            } else if (a == cur && can_enter(static_cast<int>(b))) {
                col = open_col;
                width = 4;
            }
            const bool lit = std::find(route.begin(), route.end(),
                                       std::make_pair(static_cast<int>(a), static_cast<int>(b))) != route.end();
            if (lit) {
                // The way to the room under the pointer: one unbroken bright line over a gold glow.
                canvas.draw_line(from, to, UI::at_alpha(UI::GOLD, 0.35f), 12);
                canvas.draw_line(from, to, Rgba(0, 0, 0, 0.6f), 8);
                canvas.draw_line(from, to, UI::blended(UI::GOLD, 0.55f, Rgba::white()), 5);
                continue;
            }
            dashed(canvas, from, to, Rgba(0, 0, 0, 0.6f), width + 3);
            dashed(canvas, from, to, col, width);
        }
    }
    for (const MapNode& node : map.nodes) {
        const int id = node.id;
        const Vec2 c = room_center(id);
        if (can_enter(id)) {
            // The halo stays outside the button at every point of the pulse: 49 to 58.6 around an
            // ordinary room with a half width of 48, and 78 to 90 around a guardian's with 75.
            const float r = big(node) ? BIG_ROOM * (0.56f + 0.04f * s4) : ROOM * (0.56f + 0.05f * s4);
            canvas.fill_circle(c, r, UI::at_alpha(UI::GOLD, 0.13f));
            canvas.draw_ring(c, r, 2.5f, UI::at_alpha(UI::GOLD, 0.85f));
        } else if (id != cur && map.was_visited(id)) {
            canvas.draw_ring(c, 48, 3, RING_VISITED);
        }
    }
}
