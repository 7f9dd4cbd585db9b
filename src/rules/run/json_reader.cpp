#include "run/json_reader.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Objects this small are searched key by key; bigger ones get a hash index.
constexpr size_t INDEX_FROM = 16;

// An ordered dictionary is a vector of entries underneath; working on the vector skips the
// dictionary's own linear search on every insertion.
using Entries = Json::object_t::Container;

Entries& entries(Json& obj) { return static_cast<Entries&>(obj.get_ref<Json::object_t&>()); }
const Entries& entries(const Json& obj) { return static_cast<const Entries&>(obj.get_ref<const Json::object_t&>()); }

// Builds the value from the parser's events. nlohmann's own builder inserts each key of an ordered
// object with a linear search, which makes a wide object quadratic. This one collects an object's
// entries in a plain vector and sorts out repeated keys once, when the object closes.
class Builder {
public:
    using string_t = Json::string_t;

    explicit Builder(int max_depth) : max_depth_(max_depth < 1 ? 1 : max_depth) {}

    Json root;

    bool null() { return put(Json()); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const string_t&) { return put(Json(v)); }
    bool string(string_t& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& k) {
        if (skip_ == 0) stack_.back().key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Open {
        Json* value;
        std::string key;                                  // key of the next value (objects)
        std::vector<std::pair<std::string, Json>> items;  // entries so far (objects)
    };

    bool open(Json&& empty) {
        if (skip_ > 0 || static_cast<int>(stack_.size()) >= max_depth_) {
            // Too deep: the value and its key are dropped.
            ++skip_;
            if (skip_ == 1 && !stack_.empty()) stack_.back().key.clear();
            return true;
        }
        Json* at = place(std::move(empty));
        stack_.push_back(Open{at, {}, {}});
        return true;
    }

    bool close() {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (stack_.empty()) return true;
        Open& top = stack_.back();
        if (top.value->is_object()) _finish_object(*top.value, top.items);
        stack_.pop_back();
        return true;
    }

    bool put(Json&& v) {
        if (skip_ == 0) place(std::move(v));
        return true;
    }

    // Puts `v` where the next value goes and returns where it now lives. A container only grows
    // while it is the innermost open one, so the pointer stays valid until the value closes.
    Json* place(Json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& top = stack_.back();
        if (top.value->is_array()) {
            auto& arr = top.value->get_ref<Json::array_t&>();
            arr.push_back(std::move(v));
            return &arr.back();
        }
        top.items.emplace_back(std::move(top.key), std::move(v));
        top.key.clear();
        return &top.items.back().second;
    }

    // A repeated key keeps its first place and takes its last value, as nlohmann's own parser does.
    static void _finish_object(Json& obj, std::vector<std::pair<std::string, Json>>& items) {
        Entries& out = entries(obj);
        out.reserve(items.size());
        if (items.size() <= INDEX_FROM) {
            for (auto& [k, v] : items) {
                auto it = std::find_if(out.begin(), out.end(), [&k = k](const auto& e) { return e.first == k; });
                if (it != out.end())
                    it->second = std::move(v);
                else
                    out.emplace_back(std::move(k), std::move(v));
            }
            return;
        }
        std::unordered_map<std::string_view, size_t> first;
        first.reserve(items.size());
        bool repeats = false;
        for (size_t i = 0; i < items.size(); ++i) repeats |= !first.emplace(items[i].first, i).second;
        if (!repeats) {
            for (auto& [k, v] : items) out.emplace_back(std::move(k), std::move(v));
            return;
        }
        // Rare: move each last value onto its key's first entry, then keep only first entries.
        std::vector<bool> keep(items.size(), false);
        for (auto& [k, at] : first) keep[at] = true;
        for (size_t i = 0; i < items.size(); ++i)
            if (!keep[i]) items[first[items[i].first]].second = std::move(items[i].second);
        first.clear();
        for (size_t i = 0; i < items.size(); ++i)
            if (keep[i]) out.emplace_back(std::move(items[i].first), std::move(items[i].second));
    }

    int max_depth_;
    int skip_ = 0;  // depth inside a value that is being dropped
    std::vector<Open> stack_;
};

}  // namespace

Json JsonReader::parse(std::string_view text, Limits limits) {
    if (text.size() > limits.max_bytes) return Json(Json::value_t::discarded);
    Builder b(limits.max_depth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &b);
    } catch (...) {
        ok = false;  // out of memory; nothing else in the parser throws
    }
    if (!ok) return Json(Json::value_t::discarded);
    return std::move(b.root);
}

Json JsonReader::parse_object(std::string_view text, Limits limits) {
    Json j = parse(text, limits);
    if (j.is_discarded() || !j.is_object()) return Json::object();
    return j;
}

void JsonReader::lay_over(Json& base, const Json& over) {
    if (!base.is_object()) base = Json::object();
    if (!over.is_object() || over.empty() || &base == &over) return;
    Entries& obj = entries(base);
    const Entries& add = entries(over);
    if (obj.size() + add.size() <= INDEX_FROM) {
        for (const auto& entry : add) {
            auto it = std::find_if(obj.begin(), obj.end(), [&](const auto& e) { return e.first == entry.first; });
            if (it != obj.end())
                it->second = entry.second;
            else
                obj.emplace_back(entry.first, entry.second);
        }
        return;
    }
    // Views into the keys stay valid because the room for every addition is reserved first.
    obj.reserve(obj.size() + add.size());
    std::unordered_map<std::string_view, size_t> index;
    index.reserve(obj.size() + add.size());
    for (size_t i = 0; i < obj.size(); ++i) index.emplace(obj[i].first, i);
    for (const auto& [key, value] : add) {
        auto found = index.find(key);
        if (found != index.end()) {
            obj[found->second].second = value;
        } else {
            obj.emplace_back(key, value);
            index.emplace(obj.back().first, obj.size() - 1);
        }
    }
}

void JsonReader::append_new(Json& obj, std::string key, Json value) {
    if (!obj.is_object()) obj = Json::object();
    entries(obj).emplace_back(std::move(key), std::move(value));
}
