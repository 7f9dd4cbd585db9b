#pragma once
// The program's music: one looping track at a time, asked for by name and cross-faded into the
// next; a stinger that ducks the track while it sounds and lets it come back; a duck while a pause
// menu is open; and the player's music volume and mute. A name without a file is silence.

#include "platform/music_output.hpp"
#include "tree/node.hpp"

#include <string>

class Stage;

class MusicPlayer {
public:
    /// Folder of the music files inside the data folder; a track `name` is `name.ogg` there.
    static constexpr const char* DIR = "audio/music/";
    /// Seconds of a cross-fade between two tracks.
    static constexpr double FADE = 1.0;
    /// How far the track sinks under an open pause menu, and how fast.
    static constexpr double DUCK_DB = -12.0;
    static constexpr double DUCK_SECONDS = 0.3;
    /// How far the track sinks under a stinger, how fast it sinks, and how long it takes to come
    /// back (starting that long before the stinger ends, so the two overlap).
    static constexpr double STINGER_DUCK_DB = -18.0;
    static constexpr double STINGER_IN = 0.15;
    static constexpr double STINGER_RETURN = 1.5;
    /// A stinger whose length the output cannot tell holds the duck this long at most.
    static constexpr double STINGER_MAX = 10.0;
    /// Changes of volume or mute glide over this long, so a slider never clicks.
    static constexpr double VOLUME_SECONDS = 0.05;

    /// Plays through `out` (not owned; null plays nothing) the files under `data_dir` + DIR.
    MusicPlayer(MusicOutput* out, std::string data_dir);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    /// Moves to another output (tests put a recorder in): whatever played on the old one stops and
    /// the wanted track starts on the new one.
    void set_output(MusicOutput* out);

    /// Asks for `track` ("" for silence). The same track as now keeps playing untouched; another
    /// one fades in over FADE while the old one fades out. A track without a file is silence.
    void play(const std::string& track);
    /// Plays `name` once over the track, which ducks by STINGER_DUCK_DB and returns as it ends.
    void stinger(const std::string& name);
    /// Ducks the track by DUCK_DB while `on` (an open pause menu).
    void duck(bool on);
    /// The music volume in 0..1 (clamped; 1 = as mastered, the gain follows the square, so 50 %
    /// is -12 dB). At 0 no decoder runs; raising it again starts the wanted track afresh.
    void set_music_volume(double volume);
    /// Mutes the music (no decoder runs) or lets it play again at its volume.
    void set_muted(bool muted);

    /// Advances the player's clock by `real_dt` seconds: a stinger's end brings the track back.
    void update(double real_dt);
    /// Calls update every frame of `stage` (real time) until the player or the stage goes.
    void attach(Stage& stage);

    /// The track asked for last ("" for silence), whether or not it has a file.
    const std::string& track() const { return wanted_; }
    /// True while a stinger holds the track down.
    bool stinger_ducking() const { return stinger_ducking_; }
    bool ducked() const { return ducked_; }
    double music_volume() const { return volume_; }
    bool muted() const { return muted_; }
    /// The gain the track glides to now: volume, pause duck and stinger duck together.
    double level() const;

    /// The file of a track name, relative to the data folder ("" for a name that is not a plain
    /// file name).
    static std::string file_of(const std::string& name);

private:
    bool _audible() const { return !muted_ && volume_ > 0.0; }
    double _volume_gain() const { return volume_ * volume_; }
    double _stinger_gain() const;
    void _start_wanted(double fade);
    void _silence();
    void _apply(double seconds);
    std::string _path(const std::string& name) const;

    MusicOutput* out_;
    std::string data_dir_;
    std::string wanted_;
    StreamId track_ = -1;
    StreamId stinger_ = -1;
    double track_sent_ = 0.0, stinger_sent_ = 0.0;  ///< the gains last asked of the output
    bool stinger_ducking_ = false;
    double stinger_until_ = 0.0;
    double clock_ = 0.0;
    bool ducked_ = false;
    bool muted_ = false;
    double volume_ = 1.0;
    NodeRef driver_;
};
