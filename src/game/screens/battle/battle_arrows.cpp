#include "screens/battle/battle_arrows.hpp"

#include "draw/canvas.hpp"

BattleArrows::BattleArrows() { set_mouse_filter(MouseFilter::IGNORE); }

std::vector<Vec2> BattleArrows::curve(const Arc& a) {
    const Vec2 ctrl = (a.from + a.to) * 0.5f - Vec2(0, a.bow);
    std::vector<Vec2> pts;
    pts.reserve(25);
    for (int i = 0; i < 25; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        const float u = 1.0f - t;
        pts.push_back(a.from * (u * u) + ctrl * (2 * u * t) + a.to * (t * t));
    }
    return pts;
}

void BattleArrows::_draw(Canvas& canvas) {
    for (const Arc& a : arcs_) {
        const std::vector<Vec2> pts = curve(a);
        canvas.draw_polyline(pts, Rgba(0, 0, 0, 0.55f), a.width + 3, false);
        canvas.draw_polyline(pts, a.color, a.width, false);
        const Vec2 dirv = (pts[24] - pts[21]).normalized();
        const Vec2 base = pts[24] - dirv * 15.0f;
        const Vec2 side = Vec2(-dirv.y, dirv.x) * 8.0f;
        const Vec2 tri[3] = {pts[24], base + side, base - side};
        canvas.fill_polygon(tri, a.color, true);
    }
}
