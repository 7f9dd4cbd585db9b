// Runs: starting them, rooms, the builder unit, healing, floors, outcomes, the merchant and the end
// of a battle.

#include "run/game.hpp"

#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Chance records nest; a hand-written table never goes deep, so deeper nesting is ignored.
constexpr int MAX_FX_DEPTH = 8;

// HP taken from a fraction of max HP is truncated; the nudge keeps 0.29 x 100 from becoming 28.
int hp_part(double fraction, int max_hp) { return static_cast<int>(std::trunc(fraction * max_hp + 1e-9)); }

std::string fmt_signed(const char* plus_format, const char* format, int64_t n) {
    std::string num = std::to_string(n);
    std::string f = n > 0 ? plus_format : format;
    size_t at = f.find("%d");
    return f.replace(at, 2, num);
}

}  // namespace

void Game::_reset_run() {
    floor_num = 1;
    gifts.clear();
    last_result.clear();
    resources.clear();
    exit_door = false;
    cinders = 0;
    level_bonus = 0;
    events_seen.clear();
    shop = Json::object();
    room = "fight";
    battle_speed = 1;
    party.clear();
}

void Game::new_tower_run() {
    _reset_run();
    mode = "tower";
    for (const std::string& sinner : Roster::ORDER) {
        std::string key = equipped_id(sinner);
        party.push_back(Unit::from_id(key, id_data(key), Roster::sinner_name(sinner)));
    }
    new_map();
}

void Game::new_builder_run(std::string_view sinner) {
    _reset_run();
    mode = "builder";
    build = Forge::starting_kit(sinner, rng);
    party.push_back(builder_unit(1.0));
    new_map();
}

std::unique_ptr<Unit> Game::builder_unit(double hp_ratio) const {
    auto u = Unit::from_id("build", build, Roster::sinner_name(rec_str(build, "sinner")));
    u->dice = Forge::BUILD_DICE;
    u->max_hp = static_cast<int>(std::round(u->max_hp * Forge::SOLO_HP_MULT));
    u->hp = std::max(1, static_cast<int>(std::round(u->max_hp * hp_ratio)));
    u->level += level_bonus;
    return u;
}

const Json& Game::floors() const { return mode == "builder" ? Db::BUILDER_FLOORS : Db::FLOORS; }

int Game::floor_total() const { return static_cast<int>(floors().size()); }

std::string Game::floor_name() const { return FloorMap::floor_name(floor_num); }

bool Game::is_boss_floor(int f) const { return Db::is_boss(floors(), f); }

bool Game::is_final_floor() const { return floor_num >= floor_total(); }

void Game::new_map() { map = FloorMap::generate(floor_num, is_boss_floor(), rng); }

std::string Game::enter_room(int id) {
    const Json& node = FloorMap::node(map, id);
    if (node.empty()) return "";
    map["cur"] = id;
    if (!map.contains("visited") || !map["visited"].is_array()) map["visited"] = Json::array();
    map["visited"].push_back(id);
    room = rec_str(node, "type");
    return room;
}

bool Game::room_cleared_is_guardian() const { return room == "guardian" || room == "boss"; }

std::vector<std::unique_ptr<Unit>> Game::current_enemies() {
    return Db::encounter(floors(), floor_num, room, mode == "builder", rng);
}

Json Game::mods() const { return Db::merge_mods(gifts); }

std::vector<std::string> Game::gift_choices(int n) {
    std::vector<std::string> free;
    for (const auto& [key, gift] : Db::GIFTS.items()) {
        (void)gift;
        if (std::find(gifts.begin(), gifts.end(), key) == gifts.end()) free.push_back(key);
    }
    rng.shuffle(free);
    if (n < 0) n = 0;
    if (free.size() > static_cast<size_t>(n)) free.resize(static_cast<size_t>(n));
    return free;
}

void Game::apply_offer(const Json& offer) {
    double ratio = 0.25;
    if (!party.empty() && party.front()->alive()) ratio = party.front()->hp_ratio();
    Forge::apply(build, offer);
    party.clear();
    party.push_back(builder_unit(ratio));
}

void Game::add_levels(int n) {
    level_bonus += n;
    for (auto& u : party) u->level += n;
}

double Game::floor_heal() const {
    if (is_boss_floor()) return 1.0;
    return 0.2 + rec_num(mods(), "heal_after") + (mode == "builder" ? Forge::SOLO_HEAL_BONUS : 0.0);
}

double Game::rest_heal() const {
    return 0.35 + rec_num(mods(), "heal_after") + (mode == "builder" ? Forge::SOLO_HEAL_BONUS : 0.0);
}

void Game::advance_floor() {
    // Both boss tests look at the floor being left.
    bool boss = is_boss_floor();
    Db::heal_party(party, floor_heal(), boss ? 1.0 : 0.3);
    floor_num += 1;
    exit_door = false;
    new_map();
}

Json Game::apply_fx(const Json& outcome) {
    Json report{{"text", ""}, {"gift", ""}, {"upgrade", false}, {"fight", ""}};
    std::vector<std::string> messages;
    _apply_fx(outcome, report, messages, 0);
    std::string text;
    for (const std::string& m : messages) text += (text.empty() ? "" : " ") + m;
    report["text"] = text.empty() ? "Nothing happens." : text;
    return report;
}

void Game::_apply_fx(const Json& outcome, Json& report, std::vector<std::string>& messages, int depth) {
    if (!outcome.is_object() || depth > MAX_FX_DEPTH) return;
    if (outcome.contains("cinders")) {
        int64_t n = rec_int(outcome, "cinders");
        cinders = std::max<int64_t>(0, cinders + n);
        messages.push_back(fmt_signed("+%d cinders.", "%d cinders.", n));
    }
    if (outcome.contains("tokens")) {
        int64_t n = rec_int(outcome, "tokens");
        tokens += n;
        save_profile();
        messages.push_back("+" + std::to_string(n) + " tokens.");
    }
    if (outcome.contains("hp")) {
        double p = rec_num(outcome, "hp");
        for (auto& u : party) {
            if (!u->alive()) continue;  // an event never raises and never kills
            if (p > 0) u->heal(hp_part(p, u->max_hp));
            else u->hp = std::max(1, u->hp - hp_part(-p, u->max_hp));
        }
        std::string pct = std::to_string(Roster::percent(std::fabs(p)));
        messages.push_back(p > 0 ? "Everyone heals " + pct + "% HP." : "Everyone loses " + pct + "% HP.");
    }
    if (outcome.contains("level")) {
        int n = static_cast<int>(rec_int(outcome, "level"));
        add_levels(n);
        messages.push_back("Party level +" + std::to_string(n) + ".");
    }
    if (outcome.contains("gift")) {
        if (mode == "builder") {
            report["upgrade"] = true;
            messages.push_back("An upgrade awaits.");
        } else {
            std::vector<std::string> pick = gift_choices(1);
            if (!pick.empty()) {
                gifts.push_back(pick.front());
                report["gift"] = pick.front();
                messages.push_back("Gained " + rec_str(rec_obj(Db::GIFTS, pick.front()), "name") + ".");
            } else {
                cinders += 40;
                messages.push_back("No gifts left: +40 cinders.");
            }
        }
    }
    if (outcome.contains("fight")) {
        report["fight"] = rec_str(outcome, "fight");
        messages.push_back("Steel yourselves!");
    }
    if (outcome.contains("chance")) {
        const Json& c = outcome["chance"];
        if (c.is_array() && c.size() == 3 && c[0].is_number()) {
            bool lucky = rng.randf() < c[0].get<double>();
            messages.push_back(lucky ? "Lucky!" : "Unlucky.");
            _apply_fx(lucky ? c[1] : c[2], report, messages, depth + 1);
        }
    }
}

void Game::make_shop() {
    Json items = Json::array();
    if (mode == "builder") {
        for (Json& offer : Forge::offers(build, floor_num + 1, rng)) {
            int64_t price = 55 + 4 * floor_num + rng.randi_range(0, 15);
            items.push_back(Json{{"price", price}, {"sold", false}, {"offer", std::move(offer)}});
        }
    } else {
        for (const std::string& gift : gift_choices(3)) {
            int64_t price = 60 + 3 * floor_num + rng.randi_range(0, 20);
            items.push_back(Json{{"price", price}, {"sold", false}, {"gift", gift}});
        }
    }
    shop = Json{{"items", std::move(items)}, {"mend", 40 + 2 * floor_num}, {"mended", false}};
}

void Game::on_battle_end(std::string_view result) {
    last_result = std::string(result);
    last_cinders = 0;
    if (result != "win") return;
    last_cinders = Db::cinders_for(room, floor_num, rng);
    cinders += last_cinders;
    Db::after_fight(party, mode == "builder" ? Forge::SOLO_AFTER_FIGHT : 0.05);
    if (!room_cleared_is_guardian()) {
        tokens += room == "fight" ? 3 : 6;
        save_profile();
        return;
    }
    tokens += Progress::FLOOR_TOKENS;
    add_stat("floors");
    if (is_boss_floor()) {
        tokens += Progress::BOSS_TOKENS;
        add_stat("bosses");
    }
    if (mode == "tower" && is_final_floor()) add_stat("tower_clears");
    if (mode == "builder" && floor_num >= Forge::EXIT_FROM_FLOOR && !is_final_floor())
        exit_door = rng.randf() < Forge::EXIT_CHANCE;
    save_profile();
}
