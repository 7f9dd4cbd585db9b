#include "screens/screens.hpp"

#include "screens/battle/battle.hpp"
#include "screens/draw.hpp"
#include "screens/editor/editor.hpp"
#include "screens/forge_pick.hpp"
#include "screens/interlude.hpp"
#include "screens/kit_gallery.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/missions.hpp"
#include "screens/team.hpp"

// One line per screen: the registry holds the only path from a name to a screen, so a screen that is
// not installed here cannot be opened.
void install_screens() {
    KitGallery::install();
    MainMenu::install();
    Battle::install();
    MapScreen::install();
    DrawScreen::install();
    MissionsScreen::install();
    Interlude::install();
    TeamScreen::install();
    ForgePickScreen::install();
    EditorScreen::install();
}
