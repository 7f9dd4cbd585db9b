#include "scenes/screens.hpp"

#include "scenes/battle.hpp"
#include "scenes/draw.hpp"
#include "scenes/editor.hpp"
#include "scenes/forge_pick.hpp"
#include "scenes/interlude.hpp"
#include "scenes/kit_gallery.hpp"
#include "scenes/main_menu.hpp"
#include "scenes/map.hpp"
#include "scenes/missions.hpp"
#include "scenes/team.hpp"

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
