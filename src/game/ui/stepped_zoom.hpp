#pragma once
// An image that zooms slowly (the title picture settling), drawn so that the software renderer's
// frames stay the same between visible steps of the zoom.

#include "tree/widgets.hpp"

/// An ImageRect whose picture covers the screen and grows about its pivot. The software renderer
/// draws a scaled picture at whole pixels and whole texels anyway; there the zoom is taken in steps
/// of one texel across the visible width, and only the visible part of the picture is drawn. Between
/// steps the frame's picture is the same, so the canvas can keep what lies over it, and the renderer
/// needs no scratch copy of the overflow. Other renderers draw it as any ImageRect.
class SteppedZoomImage : public ImageRect {
public:
    using ImageRect::ImageRect;

    /// The part of the texture (whole texels) and of the screen the software renderer draws, for
    /// the zoom `scale` under the parent transform `parent`, inside `screen`; false when the picture
    /// is not zoomed in (then it is drawn whole, as any ImageRect draws it).
    bool stepped_parts(const Xform& parent, Vec2 scale, const Rect& screen, Rect& src, Rect& dst) const;

protected:
    void on_draw(Canvas& canvas) override;
};
