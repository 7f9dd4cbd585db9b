/*
 * Turns picker, swatch, randomize and reset actions into changes of look_, the working layer that
 * the preview and save read. Clothing is kept as "slot/name" strings in "items", weapons as plain
 * names under "weapons", and colours under "tints" and "skin". The setters change only look_,
 * while step, randomize and reset end with a refresh. Changes to clothing or hair pass through the
 * fur rule, which keeps the tints of ears and tails in line with the hair.
 */
#include "art/puppet.hpp"
#include "content/roster.hpp"
#include "screens/editor/editor.hpp"

#include <algorithm>

namespace {

/// The name part of a stored item: after the first "/" and up to the next one.
std::string name_part(std::string_view item) {
    // For example "top/coat/red" gives "coat" and "top/coat" gives "coat" too; text without a
    // slash gives an empty name.
    size_t a = item.find('/');
    if (a == std::string_view::npos) return "";
    std::string_view rest = item.substr(a + 1);
    return std::string(rest.substr(0, rest.find('/')));
}

// Returns a reference into look, so callers write straight to it. A missing field or one of
// another type is replaced by an empty object first.
Json& obj_field(Json& look, const char* key) {
    if (!look.contains(key) || !look[key].is_object()) look[key] = Json::object();
    return look[key];
}

Json& arr_field(Json& look, const char* key) {
    if (!look.contains(key) || !look[key].is_array()) look[key] = Json::array();
    return look[key];
}

}  // namespace

bool EditorScreen::is_weapon_slot(std::string_view slot) {
    return std::any_of(WEAPON_SLOTS.begin(), WEAPON_SLOTS.end(), [&](const SlotLabel& s) { return slot == s.first; });
}

bool EditorScreen::is_optional(std::string_view slot) {
    return std::any_of(OPTIONAL.begin(), OPTIONAL.end(), [&](const char* s) { return slot == s; });
}

std::vector<std::string> EditorScreen::options(std::string_view slot) const {
    auto it = catalogs_.find(is_weapon_slot(slot) ? std::string_view("weapon") : slot);
    std::vector<std::string> out;
    if (it != catalogs_.end()) out = it->second;
    // The result is thus never empty, which step needs for its modulo and randomize for its index.
    // The insertion goes into a copy, so the catalog stays as it was read.
    if (is_optional(slot) || out.empty()) out.insert(out.begin(), "");
    return out;
}

std::string EditorScreen::current(std::string_view slot) const {
    if (is_weapon_slot(slot)) return rec_str(rec_obj(look_, "weapons"), slot);
    // The first item of the slot wins if a stored look holds several; set_slot later removes them
    // all.
    for (const Json& item : rec_arr(look_, "items"))
        if (item.is_string() && Puppet::slot_of(item.get<std::string>()) == slot)
            return name_part(item.get<std::string>());
    return "";
}

void EditorScreen::set_slot(std::string_view slot, const std::string& v) {
    // Names come from folder listings; one that could step outside its folder is never stored.
    const std::string value = v.empty() || Puppet::safe_component(v) ? v : std::string();
    if (is_weapon_slot(slot)) {
        // Returns without the fur rule, which looks only at the "head" and "back" slots.
        obj_field(look_, "weapons")[std::string(slot)] = value;
        return;
    }
    Json& items = arr_field(look_, "items");
    // Rebuilds the list without the slot's old items and puts the new one last. Setting "top" to
    // "c" in ["top/a", "shoes/b"] gives ["shoes/b", "top/c"].
    Json kept = Json::array();
    for (const Json& item : items)
        if (!(item.is_string() && Puppet::slot_of(item.get<std::string>()) == slot)) kept.push_back(item);
    if (!value.empty()) kept.push_back(std::string(slot) + "/" + value);
    items = std::move(kept);
    _apply_fur_rule();
}

void EditorScreen::step(std::string_view slot, int d) {
    const auto opts = options(slot);
    const int n = static_cast<int>(opts.size());
    auto it = std::find(opts.begin(), opts.end(), current(slot));
    const int i = it == opts.end() ? -1 : static_cast<int>(it - opts.begin());
    // Adding n covers the negative remainder C++ gives for a step below zero. With n = 4, going
    // back from 0 gives (-1 + 4) % 4 = 3, and going on from 3 gives 0. A value missing from the
    // list counts as -1, so a step forward lands on the first option.
    set_slot(slot, opts[static_cast<size_t>(((i + d) % n + n) % n)]);
    refresh();
}

std::string EditorScreen::hair() const {
    const Json& tints = rec_obj(look_, "tints");
    std::string h = rec_str(tints, "hair_front");
    if (h.empty()) h = rec_str(tints, "hair_back");
    return h.empty() ? "ffffff" : h;
}

void EditorScreen::set_hair(const std::string& hex) {
    Json& tints = obj_field(look_, "tints");
    tints["hair_front"] = hex;
    tints["hair_back"] = hex;
    // Must follow both tint writes, because the rule reads the colour back through hair().
    _apply_fur_rule();
}

std::string EditorScreen::skin() const { return rec_str(look_, "skin", "ffffff"); }

void EditorScreen::set_skin(const std::string& hex) { look_["skin"] = hex; }

void EditorScreen::_apply_fur_rule() {
    // Animal ears and tails are part of the hair, so they always take its colour.
    const std::string h = hair();
    Json& tints = obj_field(look_, "tints");
    for (const char* slot : {"head", "back"}) {
        const std::string v = current(slot);
        if (v.find("ears") != std::string::npos || v.find("tail") != std::string::npos)
            tints[slot] = h;
        else
            tints.erase(slot);
    }
}

void EditorScreen::randomize() {
    auto pick = [this](const std::string& slot) {
        const auto opts = options(slot);
        std::string v = opts[static_cast<size_t>(rng_.pick_index(opts.size()))];
        if (is_optional(slot) && rng_.randf() < 0.5) v.clear();
        set_slot(slot, v);
    };
    for (const auto& [slot, label] : SLOTS) pick(slot);
    for (const auto& [slot, label] : WEAPON_SLOTS) pick(slot);
    // Comes after the slots, so the fur rule runs once more with the final items and the new
    // colour.
    set_hair(HAIR[static_cast<size_t>(rng_.pick_index(HAIR.size()))]);
    set_skin(SKIN[static_cast<size_t>(rng_.pick_index(SKIN.size()))]);
    refresh();
}

void EditorScreen::reset() {
    // Starts from the base ID with no overrides, not from the stored look. The stored ID itself
    // changes only on save.
    look_ = Puppet::custom_look(sinner_, Roster::base_id(sinner_), Json::object());
    look_["replace_items"] = true;
    _clean_look();
    refresh();
}

void EditorScreen::_clean_look() {
    // A stored look may have been edited by hand: items and weapons that could name a path outside
    // the art folders are dropped before anything is drawn or saved.
    if (!look_.is_object()) look_ = Json::object();
    Json items = Json::array();
    for (const Json& item : rec_arr(look_, "items"))
        if (item.is_string() && Puppet::safe_item(item.get<std::string>())) items.push_back(item);
    // Always leaves an array here, even when nothing was kept, whereas "weapons" is rewritten only
    // if the look has it.
    look_["items"] = std::move(items);
    if (look_.contains("weapons")) {
        Json weapons = Json::object();
        for (const auto& [arm, w] : rec_obj(look_, "weapons").items())
            if (w.is_string() && (w.get<std::string>().empty() || Puppet::safe_component(w.get<std::string>())))
                weapons[arm] = w;
        look_["weapons"] = std::move(weapons);
    }
}

std::string EditorScreen::value_text(std::string_view v) {
    if (v.empty()) return "\u2014";
    std::string out;
    bool start = true;
    for (char c : v) {
        if (c == '_' || c == ' ') {
            out += ' ';
            start = true;
            continue;
        }
        // Letters after the first in a word are lowered, so "LONG_coat" becomes "Long Coat". Only
        // ASCII letters change; other characters are copied as they are.
        if (c >= 'a' && c <= 'z' && start)
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z' && !start)
            c = static_cast<char>(c - 'A' + 'a');
        out += c;
        start = false;
    }
    return out;
}
