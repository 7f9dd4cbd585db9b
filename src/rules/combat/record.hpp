#pragma once
// Records that are stored or read from files are JSON values. These readers apply a default when a
// key is missing or holds the wrong type, so damaged or hostile data never throws.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace record_detail {
inline const Json* find(const Json& rec, std::string_view key) {
    if (!rec.is_object()) return nullptr;
    auto it = rec.find(key);
    return it == rec.end() ? nullptr : &*it;
}
}  // namespace record_detail

/// Integer at `key`; numbers with a fraction are truncated, out-of-range and non-numbers give `def`.
inline int64_t rec_int(const Json& rec, std::string_view key, int64_t def = 0) {
    const Json* v = record_detail::find(rec, key);
    if (!v) return def;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return def;
        return v->get<int64_t>();
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return def;
        return static_cast<int64_t>(d);
    }
    return def;
}

/// Real number at `key`; non-finite values and non-numbers give `def`.
inline double rec_num(const Json& rec, std::string_view key, double def = 0.0) {
    const Json* v = record_detail::find(rec, key);
    if (!v || !v->is_number()) return def;
    double d = v->get<double>();
    return std::isfinite(d) ? d : def;
}

/// String at `key`, or `def`.
inline std::string rec_str(const Json& rec, std::string_view key, std::string_view def = "") {
    const Json* v = record_detail::find(rec, key);
    if (!v || !v->is_string()) return std::string(def);
    return v->get<std::string>();
}

/// Boolean at `key`, or `def`.
inline bool rec_bool(const Json& rec, std::string_view key, bool def = false) {
    const Json* v = record_detail::find(rec, key);
    if (!v || !v->is_boolean()) return def;
    return v->get<bool>();
}

/// Array at `key`, or an empty array (a static, so the reference stays valid).
inline const Json& rec_arr(const Json& rec, std::string_view key) {
    static const Json empty = Json::array();
    const Json* v = record_detail::find(rec, key);
    return (v && v->is_array()) ? *v : empty;
}

/// Object at `key`, or an empty object.
inline const Json& rec_obj(const Json& rec, std::string_view key) {
    static const Json empty = Json::object();
    const Json* v = record_detail::find(rec, key);
    return (v && v->is_object()) ? *v : empty;
}
