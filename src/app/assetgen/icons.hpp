#pragma once
// The game's own interface icons: room medallions, sin emblems, coin faces, skill kinds, damage
// types and status marks, all in one ink-outlined style on a transparent ground; and in the same
// style the desktop icon the system's menus show.

#include "art/image.hpp"

#include <string>
#include <vector>

class Icons {
public:
    /// Pixel size of the generated icons; screens scale them down to 16..96 pixels (the draw
    /// screen's coin shows at 220).
    static constexpr int SIZE = 256;

    /// Every icon name a screen looks up, in a fixed order.
    static const std::vector<std::string>& NAMES();

    /// The icon `name` at size x size pixels; an empty image for an unknown name.
    static Image make(const std::string& name, int size = SIZE);

    /// Sizes of the desktop icon the system's icon theme gets, in pixels.
    static const std::vector<int>& APP_SIZES();
    /// Below this size the desktop icon is drawn with fewer details.
    static constexpr int SMALL_APP_ICON = 48;
    /// The game's own desktop icon at size x size pixels.
    static Image make_app(int size);
};
