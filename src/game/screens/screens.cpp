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

// One line per screen: the context holds the only path from an id to a screen, and a build that
// forgot a line here stops at start-up instead of showing a player a dead screen.
void install_screens(App& app) {
    KitGallery::install(app);
    MainMenu::install(app);
    Battle::install(app);
    MapScreen::install(app);
    DrawScreen::install(app);
    MissionsScreen::install(app);
    Interlude::install(app);
    TeamScreen::install(app);
    ForgePickScreen::install(app);
    EditorScreen::install(app);
    app.require_every_screen();
}
