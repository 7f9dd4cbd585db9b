/*
 * Turns a kit into its JSON record and back. Writing is direct, while reading starts from a
 * default kit and overwrites it field by field, so an unusable value costs only that field or list
 * entry. The two list helpers give the fixed-size arrays this fallback per element.
 */
#include "content/build.hpp"

#include <cmath>

namespace {

// Integer at index i of a list, truncated as `rec_int` truncates; `def` for anything else.
int64_t int_at(const Json& list, size_t i, int64_t def) {
    if (i >= list.size()) return def;
    const Json& v = list[i];
    if (v.is_number_integer()) {
        // A value above INT64_MAX would wrap to a negative number in the signed read below.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return def;
        return v.get<int64_t>();
    }
    if (!v.is_number_float()) return def;
    const double d = v.get<double>();
    // Casting a double outside the int64_t range is undefined; 9.2e18 lies just inside the limit
    // of about 9.22e18.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return def;
    return static_cast<int64_t>(d);
}

double num_at(const Json& list, size_t i, double def) {
    if (i >= list.size() || !list[i].is_number()) return def;
    const double d = list[i].get<double>();
    return std::isfinite(d) ? d : def;
}

}  // namespace

// With no Sinner the other fields are not written, so they don't survive a round trip.
void to_json(Json& j, const Build& b) {
    if (b.empty()) {
        j = Json::object();
        return;
    }
    j = Json{
        {"sinner", b.sinner},   {"name", b.name},         {"hp", b.hp},
        {"speed", b.speed},     {"level", b.level},       {"res", b.res},
        {"stagger", b.stagger}, {"skills", b.skills},     {"defense", b.defense},
        {"ego", b.ego},         {"passives", b.passives}, {"look", b.look},
        {"flavor", b.flavor},   {"custom", b.custom},
    };
}

void from_json(const Json& j, Build& b) {
    b = Build{};
    const std::string sinner = rec_str(j, "sinner");
    if (sinner.empty()) return;
    b.sinner = sinner;
    b.name = rec_str(j, "name", b.name);
    b.hp = rec_int(j, "hp", b.hp);
    const Json& speed = rec_arr(j, "speed");
    // A short list is filled from the defaults: [5] reads as 5 and 6.
    for (size_t i = 0; i < b.speed.size(); ++i) b.speed[i] = int_at(speed, i, b.speed[i]);
    b.level = rec_int(j, "level", b.level);
    const Json& res = rec_arr(j, "res");
    for (size_t i = 0; i < b.res.size(); ++i) b.res[i] = num_at(res, i, b.res[i]);
    // Unlike the fixed arrays, a list here replaces the default marks entirely: [] leaves none,
    // and [0.7, "x"] leaves just 0.7.
    if (j.contains("stagger") && j["stagger"].is_array()) {
        b.stagger.clear();
        const Json& marks = j["stagger"];
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i].is_number() && std::isfinite(marks[i].get<double>()))
                b.stagger.push_back(marks[i].get<double>());
    }
    const Json& skills = rec_arr(j, "skills");
    b.skills.assign(skills.begin(), skills.end());
    b.defense = rec_obj(j, "defense");
    b.ego = rec_obj(j, "ego");
    const Json& passives = rec_arr(j, "passives");
    b.passives.assign(passives.begin(), passives.end());
    b.look = rec_obj(j, "look");
    b.flavor = rec_str(j, "flavor", b.flavor);
    b.custom = rec_bool(j, "custom", b.custom);
}
