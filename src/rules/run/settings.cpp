/*
 * Turns the settings record into JSON and back, and volume percentages into decibels. Reading
 * starts from a default record and overwrites a field only when its stored value passes the type
 * and range checks, so a bad field costs no other field its value. Small lambdas handle volumes,
 * flags and listed choices alike: an absent key is passed over in silence, while a present but
 * unusable one is added to the caller's list.
 */
#include "run/settings.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

const char* mode_name(WindowMode m) { return m == WindowMode::FULLSCREEN ? "fullscreen" : "windowed"; }

// An integral number within [lo, hi]; whole-valued reals count (a hand-edited "60.0").
std::optional<int> int_in(const Json& v, long lo, long hi) {
    if (v.is_number_integer()) {
        // An unsigned value is compared with hi before any signed cast, since 2^63 read as int64_t
        // would turn negative. This relies on hi not being negative, or its own cast would become
        // huge.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<int64_t>();
        if (i < lo || i > hi) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // NaN and infinity have to be refused before the cast to int, which is undefined for them.
        // 60.0 equals its floor and passes; 60.5 does not.
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

template <size_t N>
bool one_of(const int (&choices)[N], int v) {
    return std::find(std::begin(choices), std::end(choices), v) != std::end(choices);
}

}  // namespace

double percent_to_db(int percent) {
    if (percent < 1) return -std::numeric_limits<double>::infinity();
    // Amplitude decibels: 50 gives 20 * log10(0.5), about -6.02 dB. Anything above 100 is held at
    // 0 dB, and the early return keeps zero and negatives away from the logarithm.
    return 20.0 * std::log10(std::min(percent, 100) / 100.0);
}

// Adding decibels multiplies amplitudes: 50 % of 50 % is about -12.04 dB, the same as 25 %. One
// volume at 0 makes the sum -inf. The muted flag plays no part here.
double Settings::effects_db() const { return percent_to_db(master_volume) + percent_to_db(effects_volume); }

int Settings::step_choice(const int* choices, int count, int value, int dir) {
    if (count <= 0) return value;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (choices[i] == value) at = i;
    if (at < 0) return choices[0];
    // C++ remainders keep the sign of the left side, so count is added before the second one. With
    // four choices, stepping by -1 from index 0 gives (-1 + 4) % 4 = 3, the last entry.
    return choices[((at + dir) % count + count) % count];
}

Json Settings::to_json() const {
    Json j = Json::object();
    j["master_volume"] = master_volume;
    j["effects_volume"] = effects_volume;
    j["music_volume"] = music_volume;
    j["muted"] = muted;
    j["window_mode"] = mode_name(window_mode);
    // With no remembered window the key is left out, so reading the record back finds it absent
    // rather than spoiled.
    if (window) j["window"] = Json{{"x", window->x}, {"y", window->y}, {"w", window->w}, {"h", window->h}};
    j["vsync"] = vsync;
    j["frame_cap"] = frame_cap;
    j["reduced_effects"] = reduced_effects;
    j["battle_speed"] = battle_speed;
    j["text_size"] = text_size;
    return j;
}

Settings Settings::from_json(const Json& j, std::vector<std::string>* spoiled) {
    Settings s;
    // Anything but an object gives plain defaults and reports no spoiled key.
    if (!j.is_object()) return s;
    auto spoil = [&](const char* key) {
        if (spoiled) spoiled->push_back(key);
    };
    auto volume = [&](const char* key, int& field) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (auto v = int_in(*it, 0, 100))
            field = *v;
        else
            spoil(key);
    };
    auto flag = [&](const char* key, bool& field) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_boolean())
            field = it->get<bool>();
        else
            spoil(key);
    };
    auto choice = [&](const char* key, int& field, auto& choices) {
        auto it = j.find(key);
        if (it == j.end()) return;
        // These wide bounds just bring the number into int; the list of choices decides whether it
        // counts.
        auto v = int_in(*it, -1000000, 1000000);
        if (v && one_of(choices, *v))
            field = *v;
        else
            spoil(key);
    };
    volume("master_volume", s.master_volume);
    volume("effects_volume", s.effects_volume);
    volume("music_volume", s.music_volume);
    flag("muted", s.muted);
    if (auto it = j.find("window_mode"); it != j.end()) {
        if (it->is_string() && *it == "fullscreen")
            s.window_mode = WindowMode::FULLSCREEN;
        else if (it->is_string() && *it == "windowed")
            s.window_mode = WindowMode::WINDOWED;
        else
            spoil("window_mode");
    }
    if (auto it = j.find("window"); it != j.end()) {
        std::optional<int> x, y, w, h;
        if (it->is_object()) {
            auto get = [&](const char* k, long lo, long hi) -> std::optional<int> {
                auto f = it->find(k);
                return f == it->end() ? std::nullopt : int_in(*f, lo, hi);
            };
            x = get("x", -MAX_SIDE * 4, MAX_SIDE * 4);
            y = get("y", -MAX_SIDE * 4, MAX_SIDE * 4);
            w = get("w", MIN_SIDE, MAX_SIDE);
            h = get("h", MIN_SIDE, MAX_SIDE);
        }
        // The rectangle is taken whole or not at all: one bad side drops all four numbers,
        // reported under the single key "window".
        if (x && y && w && h)
            s.window = WindowRect{*x, *y, *w, *h};
        else
            spoil("window");
    }
    flag("vsync", s.vsync);
    choice("frame_cap", s.frame_cap, FRAME_CAPS);
    flag("reduced_effects", s.reduced_effects);
    choice("battle_speed", s.battle_speed, BATTLE_SPEEDS);
    choice("text_size", s.text_size, TEXT_SIZES);
    return s;
}
