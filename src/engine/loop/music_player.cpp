/*
 * Turns requests for tracks, stingers, ducking, volume and mute into start and fade calls on a
 * MusicOutput. The wanted name is kept apart from the stream now playing, so music silenced by
 * mute or zero volume can start again later. Gains are worked out afresh from the current flags,
 * and _apply sends a stream a new one only when it differs from the last sent. Time moves only
 * through update(), which a node on the stage's overlay calls once attach() has run.
 */
#include "loop/music_player.hpp"

#include "tree/node.hpp"
#include "tree/screen_stage.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Amplitude gain, not power: -12 dB gives about 0.25 and -18 dB about 0.126.
double db_gain(double db) { return std::pow(10.0, db / 20.0); }

// Ticks the player once a frame from the stage's overlay, in real time, so a hit stop does not
// hold a stinger's duck longer.
class MusicDriver : public Node {
public:
    MusicDriver(MusicPlayer& player, Stage& stage) : Node("MusicDriver"), player_(&player), stage_(&stage) {
        set_process(true);
        // Starting from the stage's present time keeps the first tick from counting all the time
        // before attaching.
        last_ = stage.real_time();
    }
    // The node can outlive the player, so its pointer is cleared before the player goes or
    // attaches elsewhere.
    void detach() { player_ = nullptr; }

protected:
    void on_process(double) override {
        const double now = stage_->real_time();
        if (player_) player_->update(std::max(0.0, now - last_));
        last_ = now;
    }

private:
    MusicPlayer* player_;
    Stage* stage_;
    double last_ = 0.0;
};

}  // namespace

MusicPlayer::MusicPlayer(MusicOutput* out, std::string data_dir) : out_(out), data_dir_(std::move(data_dir)) {}

MusicPlayer::~MusicPlayer() {
    if (auto* d = static_cast<MusicDriver*>(driver_.get())) d->detach();
    _silence();
}

std::string MusicPlayer::file_of(const std::string& name) {
    // A name is a plain file name; anything that could leave the music folder finds nothing.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return "";
    return std::string(DIR) + name + ".ogg";
}

std::string MusicPlayer::_path(const std::string& name) const {
    const std::string rel = file_of(name);
    if (rel.empty()) return "";
    if (data_dir_.empty()) return rel;
    return data_dir_.back() == '/' ? data_dir_ + rel : data_dir_ + "/" + rel;
}

double MusicPlayer::level() const {
    if (!_audible()) return 0.0;
    // Ducks multiply: at volume 0.5 under a pause menu the gain is 0.25 * 0.25, about 0.063.
    double g = _volume_gain();
    if (ducked_) g *= db_gain(DUCK_DB);
    if (stinger_ducking_) g *= db_gain(STINGER_DUCK_DB);
    return g;
}

void MusicPlayer::set_output(MusicOutput* out) {
    _silence();
    out_ = out;
    _start_wanted(FADE);
}

void MusicPlayer::play(const std::string& track) {
    if (track == wanted_) return;
    wanted_ = track;
    if (out_ && track_ >= 0) out_->fade(track_, 0.0, FADE, true);
    // Clearing the id is what lets _start_wanted pass its guard against starting a second stream.
    track_ = -1;
    _start_wanted(FADE);
}

void MusicPlayer::_start_wanted(double fade) {
    if (!out_ || !_audible() || wanted_.empty() || track_ >= 0) return;
    const std::string path = _path(wanted_);
    if (path.empty()) return;
    track_sent_ = level();
    track_ = out_->start(path, true, track_sent_, fade);
}

void MusicPlayer::stinger(const std::string& name) {
    if (!out_ || !_audible()) return;
    const std::string path = _path(name);
    if (path.empty()) return;
    if (stinger_ >= 0) out_->fade(stinger_, 0.0, STINGER_IN, true);
    // A few milliseconds of rise keep the first sample from clicking.
    stinger_sent_ = _stinger_gain();
    stinger_ = out_->start(path, false, stinger_sent_, 0.01);
    // The previous stinger is already fading out, so any duck it held is released here.
    if (stinger_ < 0) {
        if (stinger_ducking_) {
            stinger_ducking_ = false;
            _apply(STINGER_RETURN);
        }
        return;
    }
    const double len = out_->length(stinger_);
    // A 4 s stinger starts the track's return at 2.5 s; a 1 s one at 0.15 s, once the sink is
    // complete. Known lengths are capped too, so the return starts after 8.5 s at the latest.
    const double hold = len > 0 ? std::min(len, STINGER_MAX) : STINGER_MAX;
    stinger_until_ = clock_ + std::max(STINGER_IN, hold - STINGER_RETURN);
    stinger_ducking_ = true;
    _apply(STINGER_IN);
}

void MusicPlayer::duck(bool on) {
    if (ducked_ == on) return;
    ducked_ = on;
    _apply(DUCK_SECONDS);
}

void MusicPlayer::set_music_volume(double volume) {
    // Clamping would let NaN through, and NaN would then count as a change on each call.
    if (!std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == volume_) return;
    const bool was = _audible();
    volume_ = volume;
    if (!_audible())
        _silence();
    else if (!was)
        _start_wanted(FADE);
    else
        _apply(VOLUME_SECONDS);
}

void MusicPlayer::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    if (muted_)
        _silence();
    else
        _start_wanted(FADE);
}

void MusicPlayer::update(double real_dt) {
    if (!(real_dt > 0) || !std::isfinite(real_dt)) return;
    clock_ += real_dt;
    if (stinger_ducking_ && (clock_ >= stinger_until_ || !out_ || !out_->active(stinger_))) {
        stinger_ducking_ = false;
        _apply(STINGER_RETURN);
    }
    // The id outlasts the duck, because volume and pause changes must still reach the stinger
    // during its tail.
    if (stinger_ >= 0 && !stinger_ducking_ && (!out_ || !out_->active(stinger_))) stinger_ = -1;
}

void MusicPlayer::attach(Stage& stage) {
    if (auto* d = static_cast<MusicDriver*>(driver_.get())) {
        d->detach();
        d->queue_free();
    }
    driver_ = NodeRef();
    Node* overlay = stage.overlay();
    if (!overlay) return;
    driver_ = overlay->add(std::make_unique<MusicDriver>(*this, stage))->weak();
}

// Leaves wanted_ alone, so _start_wanted can bring the track back.
void MusicPlayer::_silence() {
    // A short glide rather than a cut, so stopping never clicks; the decoders close after it.
    if (out_) {
        if (track_ >= 0) out_->fade(track_, 0.0, VOLUME_SECONDS, true);
        if (stinger_ >= 0) out_->fade(stinger_, 0.0, VOLUME_SECONDS, true);
    }
    track_ = -1;
    stinger_ = -1;
    stinger_ducking_ = false;
}

// Leaves out the stinger duck, which is meant for the track beneath.
double MusicPlayer::_stinger_gain() const {
    if (!_audible()) return 0.0;
    return _volume_gain() * (ducked_ ? db_gain(DUCK_DB) : 1.0);
}

void MusicPlayer::_apply(double seconds) {
    if (!out_) return;
    if (track_ >= 0 && level() != track_sent_) {
        track_sent_ = level();
        out_->fade(track_, track_sent_, seconds, false);
    }
    if (stinger_ >= 0 && out_->active(stinger_) && _stinger_gain() != stinger_sent_) {
        stinger_sent_ = _stinger_gain();
        out_->fade(stinger_, stinger_sent_, seconds, false);
    }
}
