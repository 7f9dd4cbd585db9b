#pragma once
// The painter of the puppet's cut-out parts: shapes laid out in rig units (the figure stands on the
// origin, about 1000 units tall, y down) and rendered, ink-outlined and cel-shaded, into an image
// just large enough to hold them. Shared by the body, the item library and the weapons.

#include "art/image.hpp"
#include "assetgen/raster.hpp"

#include <string>
#include <vector>

namespace PuppetArt {

/// Image pixels per rig unit of every generated part: a 1000-unit figure is 500 pixels tall, a
/// little above the largest size a screen shows one (the editor preview, about 370 pixels).
constexpr double PX = 0.5;
/// Width of the ink rim around a figure, in rig units (half of it shows outside the fill).
constexpr double LINE = 11.0;
/// The dark ink of every outline, as on the icons.
const Color INK = Color::hex("140d18");
/// Near-white cloth and hair, tinted by a look; skin is painted pale and tinted by the look's skin.
const Color CLOTH = Color::hex("f4f2f4");
const Color CLOTH_SHADE = Color::hex("c9c4cc");
const Color SKIN = Color::hex("fff1ea");

/// One part's worth of drawing, recorded in rig units and rendered at the end.
class Sheet {
public:
    /// A figure with an ink rim, filled top-lit with a cel shadow on its lower right side.
    void ink(const Shape& s, Color c, double line = LINE);
    void ink(const Path& p, Color c, double line = LINE) { ink(Shape{p}, c, line); }
    /// A plain fill without a rim, for details on top of a figure.
    void fill(const Shape& s, Color c);
    void fill(const Path& p, Color c) { fill(Shape{p}, c); }
    /// An open line of width w.
    void line(const Path& p, double w, Color c = INK);
    /// A soft highlight (white at alpha) over a region.
    void gloss(const Shape& s, double alpha = 0.3);
    void gloss(const Path& p, double alpha = 0.3) { gloss(Shape{p}, alpha); }

    bool empty() const { return ops_.empty(); }

    /// The drawing as an image just large enough to hold it, and the rig-space point of the
    /// image's top-left corner (whole pixels, so equal sheets give equal files).
    Image render(Pt& top_left) const;

private:
    enum class Kind { INK, FILL, GLOSS };
    struct Op {
        Kind kind;
        Shape shape;
        Color color;
        double width;
    };
    std::vector<Op> ops_;
};

// ---- shape builders, in rig units ----------------------------------------------------------

/// A closed smooth contour through the points (Catmull-Rom), `steps` points per span.
Path blob(const std::vector<Pt>& pts, int steps = 8);
/// An open smooth curve through the points.
Path curve(const std::vector<Pt>& pts, int steps = 8);
/// A tapered capsule from a (radius ra) to b (radius rb).
Path limb(Pt a, Pt b, double ra, double rb);
/// The contour mirrored about x = 0 (kept solid).
Path mirror(const Path& p);
Shape mirror(const Shape& s);
/// The parts of a not covered by b, and their overlap.
Shape minus(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape moved(const Shape& s, double dx, double dy);
Path moved(const Path& p, double dx, double dy);
/// Every point turned by `deg` degrees about (cx, cy).
Path turned(const Path& p, double deg, double cx, double cy);
Shape turned(const Shape& s, double deg, double cx, double cy);

}  // namespace PuppetArt
