/*
 * Holds what screens share, namely pointers to the game's parts and one factory per screen id, and
 * builds screens on request. Factories go in through install, require_every_screen stops the
 * program if an id has none, and open passes a request to make_screen and hands the result to the
 * stage. A Screen keeps a reference to its App, which app_of finds from any node below it.
 */
#include "ui/app.hpp"

#include "fx/sfx.hpp"
#include "tree/screen_stage.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

struct Named {
    ScreenId id;
    std::string_view name;
};

// The one table from the names the command line and the tools use to the ids; one row per id, in
// declaration order (checked below).
constexpr std::array<Named, SCREEN_COUNT> NAMES{{
    {ScreenId::Kit, "kit"},
    {ScreenId::MainMenu, "main_menu"},
    {ScreenId::Battle, "battle"},
    {ScreenId::Map, "map"},
    {ScreenId::Draw, "draw"},
    {ScreenId::Missions, "missions"},
    {ScreenId::Interlude, "interlude"},
    {ScreenId::Team, "team"},
    {ScreenId::ForgePick, "forge_pick"},
    {ScreenId::Editor, "editor"},
}};

// Checks at compile time that a row's index equals its id, which lets screen_name index the table
// directly. A forgotten last row would be zero-filled, and its empty name fails the check.
constexpr bool names_in_order() {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (static_cast<size_t>(NAMES[i].id) != i || NAMES[i].name.empty()) return false;
    return true;
}
static_assert(names_in_order(), "every screen id needs its name, in declaration order");
static_assert(static_cast<size_t>(ScreenId::Editor) + 1 == SCREEN_COUNT, "SCREEN_COUNT counts the ids");

[[noreturn]] void missing(const char* what) {
    // A screen asking for a part its context lacks is a programming error, never a player's.
    std::fprintf(stderr, "gloamwright: a screen asked for the %s, which its context does not have\n", what);
    std::abort();
}

// Turns a null part into a message and an abort at the point of request, so the getters below can
// return references.
template <class T>
T& part(T* p, const char* what) {
    if (!p) missing(what);
    return *p;
}

}  // namespace

std::string_view screen_name(ScreenId id) { return NAMES[static_cast<size_t>(id)].name; }

// The match is exact: "map" gives ScreenId::Map, while "Map" gives nullopt.
std::optional<ScreenId> screen_named(std::string_view name) {
    for (const Named& n : NAMES)
        if (n.name == name) return n.id;
    return std::nullopt;
}

const std::array<ScreenId, SCREEN_COUNT>& all_screens() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<ScreenId, SCREEN_COUNT> ids = [] {
        std::array<ScreenId, SCREEN_COUNT> a{};
        for (size_t i = 0; i < NAMES.size(); ++i) a[i] = NAMES[i].id;
        return a;
    }();
    return ids;
}

App::App(Parts parts) : parts_(parts) {}

Game& App::game() const { return part(parts_.game, "game state"); }
Fx& App::fx() const { return part(parts_.fx, "effects"); }
Sfx& App::sfx() const { return part(parts_.sfx, "sound player"); }
Updater& App::updater() const { return part(parts_.updater, "update check"); }
Prefs& App::prefs() const { return part(parts_.prefs, "settings"); }
MusicCues& App::music() const { return part(parts_.music, "music cues"); }
Rng& App::rng() const { return part(parts_.rng, "interface generator"); }

// A hook replaces the player entirely. With neither present the call is silent, unlike sfx(),
// which aborts.
void App::play_sound(const std::string& name, double db, double jitter) const {
    if (sound_hook)
        sound_hook(name, db, jitter);
    else if (parts_.sfx)
        parts_.sfx->play(name, db, jitter);
}

// Installing an id again replaces its earlier factory.
void App::install(ScreenId id, Factory make) { factories_[static_cast<size_t>(id)] = std::move(make); }

bool App::installed(ScreenId id) const { return static_cast<bool>(factories_[static_cast<size_t>(id)]); }

std::vector<ScreenId> App::missing_screens() const {
    std::vector<ScreenId> out;
    for (ScreenId id : all_screens())
        if (!installed(id)) out.push_back(id);
    return out;
}

// Gathers all the missing names first, so one failed start reports the whole list.
void App::require_every_screen() const {
    const std::vector<ScreenId> gone = missing_screens();
    if (gone.empty()) return;
    std::string names;
    for (ScreenId id : gone) names += " " + std::string(screen_name(id));
    std::fprintf(stderr, "gloamwright: screens without a factory:%s\n", names.c_str());
    std::abort();
}

std::unique_ptr<Node> App::make_screen(const ScreenRequest& request) {
    const Factory& make = factories_[static_cast<size_t>(request.id)];
    if (!make) {
        std::fprintf(stderr, "gloamwright: no screen installed for '%s'\n",
                     std::string(screen_name(request.id)).c_str());
        std::abort();
    }
    std::unique_ptr<Node> screen = make(*this, request);
    // The listener hears of a screen after it has been built, and not at all when the factory
    // returned null.
    if (screen && listener_) listener_(request.id);
    return screen;
}

void App::open(const ScreenRequest& request) {
    // Without a stage the screen is not even built, so the listener stays quiet too.
    if (!stage_) return;
    stage_->set_screen(make_screen(request));
}

Screen::Screen(App& app, std::string name) : Node(std::move(name)), app_(app) {}

// The search begins at n itself, so a Screen finds its own App; a null node or one under no Screen
// gives null.
App* app_of(const Node* n) {
    for (; n; n = n->parent())
        if (auto* s = dynamic_cast<const Screen*>(n)) return &s->app();
    return nullptr;
}
