// The board of the map screen: rooms placed by column and lane, the path layer under them, and the
// party marker on top.

#include "art/doll_cache.hpp"
#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "draw/canvas.hpp"
#include "art/anim.hpp"
#include "ui/app.hpp"
#include "screens/map/map.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"
#include "run/game.hpp"

#include <algorithm>
#include <cmath>

namespace {

const Rgba TINT_VISITED(0.55f, 0.5f, 0.58f, 0.85f);
const Rgba TINT_AHEAD(0.62f, 0.58f, 0.66f, 0.9f);
const Rgba TINT_BEHIND(0.3f, 0.27f, 0.33f, 0.7f);
const Rgba LINK_WALKED(0.88f, 0.16f, 0.3f, 0.9f);
const Rgba LINK_OTHER(0.62f, 0.55f, 0.66f, 0.45f);
const Rgba RING_VISITED(0.88f, 0.16f, 0.3f, 0.8f);
constexpr float DASH = 14, GAP = 9;

/// Draws under the rooms whatever the screen paints there, every frame.
class PathLayer : public Node {
public:
    explicit PathLayer(MapScreen* screen) : Node("Paths"), screen_(screen) { set_mouse_filter(MouseFilter::IGNORE); }
    void on_draw(Canvas& canvas) override { screen_->_draw_paths(canvas); }

private:
    MapScreen* screen_;
};

void dashed(Canvas& c, Vec2 a, Vec2 b, Rgba col, float width) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1) return;
    const Vec2 dir(dx / len, dy / len);
    for (float s = 0; s < len; s += DASH + GAP) {
        const float e = std::min(len, s + DASH);
        c.draw_line(Vec2(a.x + dir.x * s, a.y + dir.y * s), Vec2(a.x + dir.x * e, a.y + dir.y * e), col, width);
    }
}

bool big(const MapNode& node) { return is_guardian_room(node.type); }

}  // namespace

float MapScreen::_room_size(const MapNode& node) const { return big(node) ? BIG_ROOM : ROOM; }

void MapScreen::_build_board() {
    board_ = make<Node>("Board");
    board_->set_mouse_filter(MouseFilter::IGNORE);
    board_->set_rect(Rect(BOARD_LEFT, BOARD_TOP, size().x - BOARD_LEFT - BOARD_RIGHT,
                          size().y - BOARD_TOP - BOARD_BOTTOM));
    board_->add(std::make_unique<PathLayer>(this));
    rooms_layer_ = board_->make<Node>("Rooms");
    rooms_layer_->set_mouse_filter(MouseFilter::IGNORE);
    board_->resized.connect([this] {
        if (placed_) _place_rooms();
    });
    resized.connect([this] {
        board_->set_size(Vec2(size().x - BOARD_LEFT - BOARD_RIGHT, size().y - BOARD_TOP - BOARD_BOTTOM));
    });
}

Vec2 MapScreen::room_center(int id) const {
    const MapNode* found = game().map.node(id);
    const MapNode node = found ? *found : MapNode{0, 0, 0, RoomType::none, {}, 0.0, 0.0};
    const float w = board_->size().x, h = board_->size().y;
    const float cw = (w - 160) / 4;
    const float col = static_cast<float>(node.col), lane = static_cast<float>(node.lane);
    const float jx = static_cast<float>(node.jx), jy = static_cast<float>(node.jy);
    return Vec2(80 + col * cw + jx * cw * 0.35f, h / 2 + (lane - 1) * h * 0.32f + jy * h * 0.18f);
}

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
    std::string tip = rec_str(info, "name") + "\n" + rec_str(info, "desc");
    if (big(node)) {
        std::string names;
        for (const auto& u : Db::floor_enemies(game().floors(), game().floor_num))
            names += (names.empty() ? "" : ", ") + u->name;
        tip += "\n\nWaiting: " + names;
    }
    return tip;
}

void MapScreen::_make_rooms() {
    for (const MapNode& node : game().map.nodes) {
        const int id = node.id;
        const std::string type(room_key(node.type));
        const Json& info = FloorMap::info(node.type);
        const float s = _room_size(node);
        auto* b = rooms_layer_->add(std::make_unique<Button>());
        b->set_name("Room" + std::to_string(id));
        b->set_flat(true);
        b->set_all_boxes(StyleBox{});
        b->set_min_size(Vec2(s, s));
        b->set_size(Vec2(s, s));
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
            auto* cap = icon->add(UI::heading(UI::upper(rec_str(info, "name")), 18,
                                           UI::col(rec_str(FloorMap::COLORS, type))));
            cap->set_name("Caption");
            cap->set_mouse_filter(MouseFilter::IGNORE);
            Vec2 m = cap->minimum_size();
            cap->set_rect(Rect((s - m.x) / 2, s + 2, m.x, m.y));
        }
        b->mouse_entered.connect([this, id] {
            if (can_enter(id)) UI::play_sound("click", -20, 0.2);
        });
        b->pressed.connect([this, id] { walk_to(id); });
        b->set_scale(Vec2(0, 0));
        Tween& t = b->create_tween();
        tw::scale(t, b, Vec2(1, 1), 0.25)
            .set_trans(Trans::BACK)
            .set_ease(Ease::OUT)
            .set_delay(0.04 * node.col + 0.02 * node.lane);
        rooms_[id] = b;
    }
    _restyle_rooms();
}

void MapScreen::_place_rooms() {
    for (auto& [id, b] : rooms_) {
        Vec2 c = room_center(id);
        const float s = b->size().x;
        b->set_position(Vec2(c.x - s / 2, c.y - s / 2));
    }
    if (marker_ && !walking_) marker_->set_position(_marker_spot(game().map.cur));
}

void MapScreen::_restyle_rooms() {
    const FloorPlan& map = game().map;
    const std::vector<int> open = map.choices();
    const MapNode* here = map.node(map.cur);
    const int cur_col = here ? here->col : 0;
    for (auto& [id, b] : rooms_) {
        const MapNode* node = map.node(id);
        const bool can = std::find(open.begin(), open.end(), id) != open.end();
        Rgba tint = Rgba::white();
        if (map.was_visited(id)) tint = TINT_VISITED;
        else if (!can) tint = (node ? node->col : 0) > cur_col ? TINT_AHEAD : TINT_BEHIND;
        if (auto* icon = b->find_as<ImageRect>("Icon")) {
            icon->set_tint(tint);
            if (Node* glyph = icon->find("Glyph")) glyph->set_modulate(tint);
        }
        b->set_cursor(can && !map.was_visited(id) ? Cursor::HAND : Cursor::ARROW);
        // The keys and the pad walk the rooms the party can go to, starting at the first of them.
        b->set_keyboard_focus(can);
        b->set_default_focus(can && !open.empty() && id == open.front());
    }
}

void MapScreen::_make_marker() {
    Game& g = game();
    marker_ = board_->make<Node>("Marker");
    marker_->set_mouse_filter(MouseFilter::IGNORE);
    marker_->set_size(Vec2(MARKER_W, MARKER_H));
    marker_->set_z(5);
    const Vec2 box(MARKER_W, MARKER_H);
    std::unique_ptr<Node> view;
    if (g.mode == Mode::builder) {
        const std::string sinner = rec_str(g.build, "sinner");
        const std::string base = Roster::base_id(sinner);
        const Json look = Puppet::custom_look(sinner, base, rec_obj(g.build, "look"));
        if (auto p = PuppetRect::make(base, sinner, box, {}, look)) {
            puppet_ = p.get();
            view = std::move(p);
        } else {
            view = UIViews::fit_rect(DollCache::texture(sinner, rec_obj(g.build, "look")), box);
        }
    } else if (!g.party.empty()) {
        const Unit* leader = g.party.front().get();
        for (const auto& u : g.party)
            if (u->alive()) {
                leader = u.get();
                break;
            }
        view = UIViews::unit_view(*leader, box);
        puppet_ = dynamic_cast<PuppetRect*>(view.get());
    }
    if (!view) return;
    view->set_mouse_filter(MouseFilter::IGNORE);
    Node* v = marker_->add(std::move(view));
    Vec2 m = v->size();
    if (m.x <= 0 || m.y <= 0) m = v->minimum_size();
    v->set_position(Vec2((MARKER_W - m.x) / 2, MARKER_H - m.y));
    if (puppet_) Anim::idle(v, "breathe");
}

void MapScreen::_draw_paths(Canvas& canvas) {
    const FloorPlan& map = game().map;
    if (!placed_) return;
    const int64_t cur = map.cur;
    const float s4 = static_cast<float>(std::sin(4 * t_));
    const Rgba open_col = UI::blended(UI::GOLD, 0.3f + 0.3f * s4, Rgba::white());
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
            const Vec2 from(pa.x + dir.x * ra, pa.y + dir.y * ra), to(pb.x - dir.x * rb, pb.y - dir.y * rb);
            Rgba col = LINK_OTHER;
            float width = 3;
            if (map.was_visited(a) && map.was_visited(b)) {
                col = LINK_WALKED;
                width = 5;
            } else if (a == cur && can_enter(static_cast<int>(b))) {
                col = open_col;
                width = 4;
            }
            dashed(canvas, from, to, Rgba(0, 0, 0, 0.6f), width + 3);
            dashed(canvas, from, to, col, width);
        }
    }
    for (const MapNode& node : map.nodes) {
        const int id = node.id;
        const Vec2 c = room_center(id);
        if (can_enter(id)) {
            const float r = big(node) ? BIG_ROOM * (0.56f + 0.04f * s4) : ROOM * (0.56f + 0.05f * s4);
            canvas.fill_circle(c, r, UI::at_alpha(UI::GOLD, 0.13f));
            canvas.draw_ring(c, r, 2.5f, UI::at_alpha(UI::GOLD, 0.85f));
        } else if (id != cur && map.was_visited(id)) {
            canvas.draw_ring(c, 48, 3, RING_VISITED);
        }
    }
}
