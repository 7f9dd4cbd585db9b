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
        bool ally = true;   ///< allies draw solid with a light edge and a filled head; enemies dashed with an open head
        bool hot = false;   ///< the arrow of the die in focus: drawn wider
        bool faded = false;  ///< another die is in focus: drawn faint
    };

    BattleArrows();

    /// Replaces the arrows drawn.
    void set_arcs(std::vector<Arc> arcs) { arcs_ = std::move(arcs); }
    const std::vector<Arc>& arcs() const { return arcs_; }

    /// The 25 points of an arc's quadratic curve, t = i / 24.
    static std::vector<Vec2> curve(const Arc& a);

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::vector<Arc> arcs_;
    std::vector<Vec2> pts_;  ///< one curve's points, kept to draw without allocating
};
