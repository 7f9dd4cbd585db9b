#pragma once
// The battle screen's layer of aiming arrows: bowed curves with a shadow and an arrowhead, one per
// aimed die, in the layer's own coordinates (the battle's world, so arrows follow the camera).

#include "tree/node.hpp"

#include <vector>

class BattleArrows : public Node {
public:
    struct Arc {
        Vec2 from, to;
        Rgba color;
        float width = 2.5f;
        float bow = 50.0f;  ///< how far the curve's control point lies above the midpoint
    };

    BattleArrows();

    /// Replaces the arrows drawn.
    void set_arcs(std::vector<Arc> arcs) { arcs_ = std::move(arcs); }
    const std::vector<Arc>& arcs() const { return arcs_; }

    /// The 25 points of an arc's quadratic curve, t = i / 24.
    static std::vector<Vec2> curve(const Arc& a);

    void _draw(Canvas& canvas) override;

private:
    std::vector<Arc> arcs_;
};
