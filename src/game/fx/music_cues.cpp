#include "fx/music_cues.hpp"

#include "loop/music_player.hpp"
#include "run/game.hpp"

namespace {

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
        {ScreenId::MainMenu, title},  {ScreenId::Team, title},          {ScreenId::Missions, title},
        {ScreenId::ForgePick, title}, {ScreenId::Editor, title},        {ScreenId::Draw, draw},
        {ScreenId::Map, map_track},   {ScreenId::Battle, battle_track}, {ScreenId::Interlude, interlude_track},
        {ScreenId::Kit, silence},
    };
    return table;
}

std::optional<std::string> MusicCues::track_for(ScreenId screen, const Game* game) {
    for (const Cue& c : TABLE())
        if (screen == c.screen) return c.track(game);
    return std::nullopt;
}

void MusicCues::follow(ScreenId screen, const Game* game) {
    if (!player_) return;
    if (auto track = track_for(screen, game)) player_->play(*track);
}

void MusicCues::stinger(const std::string& name) {
    if (player_) player_->stinger(name);
}

void MusicCues::duck(bool on) {
    if (player_) player_->duck(on);
}

void MusicCues::set_volume(double volume) {
    if (player_) player_->set_music_volume(volume);
}

void MusicCues::set_muted(bool muted) {
    if (player_) player_->set_muted(muted);
}
