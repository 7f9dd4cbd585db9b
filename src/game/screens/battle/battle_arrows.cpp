/*
 * Bends each arc it is handed into 25 curve points and paints them in list order, so a later arc
 * covers an earlier one. Both sides share curve and head geometry; only the strokes differ.
 */
#include "screens/battle/battle_arrows.hpp"

#include "draw/canvas.hpp"

BattleArrows::BattleArrows() {}

std::vector<Vec2> BattleArrows::curve(const Arc& a) {
    // Screen y grows downward, so subtracting the bow lifts the curve. Its middle rises by half
    // the bow: 45 for a bow of 90.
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

void BattleArrows::on_draw(Canvas& canvas) {
    for (const Arc& a : arcs_) {
        pts_ = curve(a);
        const float k = a.faded ? 0.3f : 1.0f;
        const float w = a.hot ? a.width + 2.0f : a.width;
        const Rgba col = a.color * Rgba(1, 1, 1, k);
        // The head points along the last three segments together, so it follows the bend near the
        // tip.
        const Vec2 dirv = (pts_[24] - pts_[21]).normalized();
        const Vec2 base = pts_[24] - dirv * 16.0f;
        const Vec2 side = Vec2(-dirv.y, dirv.x) * 9.0f;
        if (a.ally) {
            // Ours: a solid line with a light edge and a filled head, whatever its sin's colour.
            canvas.draw_polyline(pts_, Rgba(0, 0, 0, 0.55f * k), w + 5, false);
            canvas.draw_polyline(pts_, Rgba(1, 1, 1, 0.7f * k), w + 2, false);
            canvas.draw_polyline(pts_, col, w, false);
            const Vec2 tri[3] = {pts_[24], base + side, base - side};
            canvas.fill_polygon(tri, col, true);
        } else {
            // Theirs: dashes and an open chevron, never mistaken for ours even when both are red.
            for (size_t i = 0; i + 1 < pts_.size(); i += 2) {
                // Stepping by two draws segments 0-1 to 22-23, twelve dashes, and leaves 23-24
                // open for the chevron.
                canvas.draw_line(pts_[i], pts_[i + 1], Rgba(0, 0, 0, 0.55f * k), w + 3);
                canvas.draw_line(pts_[i], pts_[i + 1], col, w);
            }
            canvas.draw_line(base + side, pts_[24], col, w + 1);
            canvas.draw_line(base - side, pts_[24], col, w + 1);
        }
    }
}
