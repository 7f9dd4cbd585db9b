#pragma once
// A backdrop with a shade laid over part of it (the dark side behind a menu column), composed into
// the backdrop's one opaque picture instead of blended over it every frame.

#include "draw/gradient.hpp"
#include "tree/widgets.hpp"

#include <string>
#include <vector>

struct BackdropShade {
    Rect area;                        ///< where the shade lies, in the backdrop's pixels
    std::vector<GradientStop> stops;  ///< across the area, left to right, as a 256-texel strip
};

namespace UIBackdrop {

/// UI::backdrop with `shade` composed in: looks as the backdrop with the shade stretched over
/// `shade.area` above it would, and the shade moves with the picture when the picture moves. The
/// picture is a SteppedZoomImage: it may zoom without making every software frame new.
ImageRect* shaded(Node* parent, const std::string& art, float dim, bool embers, const BackdropShade& shade);

}  // namespace UIBackdrop
