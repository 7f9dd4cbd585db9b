/*
 * Loads character records and works out what a figure wears. resolve_look() takes a character's
 * record, lays the chosen id's entries and then the caller's extra ones over it, and returns one
 * flat look; custom_look() turns such a result into a layer that can be saved and edited. Missing
 * or malformed data becomes an empty object, so callers can look up keys without separate error
 * handling. Names that become folder names are checked before a path is built from them.
 */
#include "art/puppet.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <utility>

namespace {

// Keyed by the file's full path, so a change of data folder (tools, tests) never serves the
// file of another folder.
std::map<std::string, Json>& sinners_cache() {
    static std::map<std::string, Json> c;
    return c;
}

// Static, so that functions returning a reference have something lasting to return on failure.
const Json& empty_object() {
    static const Json e = Json::object();
    return e;
}

// The result may point into `rec`, so it must not be kept longer than `rec` lives.
const Json& obj_at(const Json& rec, std::string_view key) {
    if (!rec.is_object()) return empty_object();
    auto it = rec.find(key);
    if (it == rec.end() || !it->is_object()) return empty_object();
    return *it;
}

// `base` with the entries of `over` laid on top (over wins on equal keys).
Json merged(const Json& base, const Json& over) {
    // The merge is one level deep: a nested object in `over` replaces the one in `base` whole.
    Json out = base.is_object() ? base : Json::object();
    if (over.is_object())
        for (auto it = over.begin(); it != over.end(); ++it) out[it.key()] = it.value();
    return out;
}

}  // namespace

const Json& Puppet::sinners() {
    std::string path = Files::data_path(SINNERS);
    auto& cache = sinners_cache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto text = Files::read_data(SINNERS);
    // Failures are not cached, so a later call tries the file again.
    if (!text) return empty_object();
    // With exceptions turned off, bad text yields a discarded value, which is checked below.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return empty_object();
    // Map entries stay in place when others are added, so references returned earlier remain
    // valid.
    return cache.emplace(path, std::move(j)).first->second;
}

// The rig file is common to all characters, so the name is checked only against the records.
bool Puppet::has_rig(std::string_view s) {
    const Json& all = sinners();
    if (all.find(s) == all.end()) return false;
    return Files::data_exists(std::string(PUPPET_DIR) + "rig.json");
}

Json Puppet::load_json(std::string_view path) {
    auto text = Files::read_data(path);
    if (!text) return Json::object();
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Json::object();
    return j;
}

// Accepts a name only if it forms a single path level.
bool Puppet::safe_component(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0') return false;
    return true;
}

bool Puppet::safe_item(std::string_view item) {
    size_t slash = item.find('/');
    if (slash == std::string_view::npos) return false;
    // Splits at the first slash; a second one fails the check of the remainder. "hat/red" passes,
    // while "hat", "hat/red/x" and "hat/.." do not.
    return safe_component(item.substr(0, slash)) && safe_component(item.substr(slash + 1));
}

std::vector<std::string> Puppet::catalog(std::string_view slot) {
    if (slot == "weapon") return Files::list_data_dirs(std::string(WEAPONS_DIR));
    if (!safe_component(slot)) return {};
    return Files::list_data_dirs(std::string(ITEMS_DIR) + std::string(slot));
}

std::string Puppet::slot_of(std::string_view item) {
    size_t slash = item.find('/');
    // Without a slash, the whole string is the slot.
    return std::string(slash == std::string_view::npos ? item : item.substr(0, slash));
}

Json Puppet::resolve_look(std::string_view s, std::string_view id_key, const Json& extra) {
    Json d = Json::object();
    {
        const Json& all = sinners();
        auto it = all.find(s);
        if (it != all.end() && it->is_object()) d = *it;
    }
    std::vector<const Json*> layers;
    // A copy, because "ids" is erased from `d` below and a reference into it would dangle.
    Json id_layer = obj_at(obj_at(d, "ids"), id_key);
    layers.push_back(&id_layer);
    // Comes last, so the caller's entries win over those of the id.
    layers.push_back(extra.is_object() ? &extra : &empty_object());
    d.erase("ids");

    // Slot -> item, in the order the slots first entered.
    std::vector<std::pair<std::string, std::string>> worn;
    auto put = [&worn](const std::string& item) {
        std::string slot = slot_of(item);
        for (auto& [sl, it] : worn)
            if (sl == slot) {
                // Replaced in place: the slot keeps its position in the order and holds one item
                // at most.
                it = item;
                return;
            }
        worn.emplace_back(std::move(slot), item);
    };
    auto put_all = [&put](const Json& rec) {
        auto it = rec.find("items");
        if (it == rec.end() || !it->is_array()) return;
        for (const Json& item : *it)
            if (item.is_string()) put(item.get<std::string>());
    };
    put_all(d);

    for (const Json* layer_ptr : layers) {
        const Json& layer = *layer_ptr;
        // Within a layer the order is clear, add, remove, so "remove" also takes out items the
        // same layer has just added. With hat/a and coat/b worn, a layer adding hat/c and removing
        // coat leaves only hat/c.
        if (rec_bool(layer, "replace_items")) worn.clear();
        put_all(layer);
        if (auto rm = layer.find("remove"); rm != layer.end() && rm->is_array())
            for (const Json& slot : *rm) {
                if (!slot.is_string()) continue;
                std::string sl = slot.get<std::string>();
                std::erase_if(worn, [&sl](const auto& e) { return e.first == sl; });
            }
        // These two merge entry by entry, so a layer can change one tint and keep the others.
        for (const char* key : {"weapons", "tints"})
            if (layer.contains(key) || d.contains(key)) d[key] = merged(obj_at(d, key), obj_at(layer, key));
        // These are replaced whole by the last layer that has them.
        for (const char* key : {"skin", "height", "poses"})
            if (auto it = layer.find(key); it != layer.end()) d[key] = *it;
    }

    Json items = Json::array();
    for (auto& e : worn) items.push_back(e.second);
    d["items"] = std::move(items);
    return d;
}

Json Puppet::custom_look(std::string_view s, std::string_view id_key, const Json& saved) {
    // A saved look that already lists its items is returned unchanged.
    if (saved.is_object() && saved.contains("items")) return saved;
    Json r = resolve_look(s, id_key);
    Json out = Json::object();
    // Makes resolve_look() drop the record's own items when this look is passed as `extra`;
    // otherwise a slot emptied here would fill again.
    out["replace_items"] = true;
    auto items = r.find("items");
    out["items"] = items != r.end() && items->is_array() ? *items : Json::array();
    out["weapons"] = obj_at(r, "weapons");
    out["tints"] = obj_at(r, "tints");
    auto skin = r.find("skin");
    out["skin"] = skin != r.end() && skin->is_string() ? *skin : Json("ffffff");
    return out;
}

// The look's height comes before the rig's; missing, zero and negative heights fall through,
// finally to 1000.
double Puppet::figure_height() const {
    double h = rec_num(look, "height", 0.0);
    if (h > 0) return h;
    h = rec_num(rig, "height", 0.0);
    if (h > 0) return h;
    return 1000.0;
}

std::vector<PuppetMesh*> Puppet::meshes() const {
    std::vector<PuppetMesh*> out;
    for (const auto& m : mesh_list_)
        if (PuppetMesh* p = m.get(); p && !p->is_queued_for_deletion()) out.push_back(p);
    return out;
}
