#include "fx/music_cues.hpp"

#include "loop/music_player.hpp"
#include "run/game.hpp"

namespace {

MusicPlayer* g_player = nullptr;

std::string title(const Game*) { return "title"; }
std::string silence(const Game*) { return ""; }
std::string draw(const Game*) { return "draw"; }

std::string map_track(const Game* g) { return g && g->mode == Mode::builder ? "builder_map" : "tower_map"; }

std::string battle_track(const Game* g) {
    if (!g) return "battle";
    if (g->room == RoomType::boss) return "boss";
    if (g->room == RoomType::elite || g->room == RoomType::guardian) return "elite";
    return "battle";
}

// The interlude belongs to the map it returns to, so the map's track carries on through it; the
// end of a run has its own.
std::string interlude_track(const Game* g) {
    if (!g) return map_track(g);
    // After a lost fight the defeat stinger's knell is left to ring out alone.
    if (g->last_result == Outcome::lose) return "";
    if (g->last_result == Outcome::win && g->room_cleared_is_guardian() && g->is_final_floor()) return "run_cleared";
    return map_track(g);
}

}  // namespace

const std::vector<MusicCues::Cue>& MusicCues::TABLE() {
    static const std::vector<Cue> table = {
        {"main_menu", title}, {"team", title},        {"missions", title},          {"forge_pick", title},
        {"editor", title},    {"draw", draw},         {"map", map_track},           {"battle", battle_track},
        {"interlude", interlude_track},               {"kit", silence},
    };
    return table;
}

std::optional<std::string> MusicCues::track_for(const std::string& screen, const Game* game) {
    for (const Cue& c : TABLE())
        if (screen == c.screen) return c.track(game);
    return std::nullopt;
}

void MusicCues::install(MusicPlayer* player) { g_player = player; }

void MusicCues::stinger(const std::string& name) {
    if (g_player) g_player->stinger(name);
}

void MusicCues::duck(bool on) {
    if (g_player) g_player->duck(on);
}

void MusicCues::set_volume(double volume) {
    if (g_player) g_player->set_music_volume(volume);
}

void MusicCues::set_muted(bool muted) {
    if (g_player) g_player->set_muted(muted);
}
