#include "sim/run_simulator.hpp"

#include "combat/db.hpp"
#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr double HURT = 0.6;        // mean HP ratio below which the player looks for a rest
constexpr double REST_HEALS = 0.75;  // below this a rest heals instead of levelling
constexpr int EXIT_DOOR_FROM = 7;
constexpr double LOSING_BADLY = 0.25;  // clash odds below which a guard is better than an attack
constexpr int GREEDY_TRIALS = 100;     // enough to rank two options; the planning preview uses more

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// ---- report ------------------------------------------------------------------------------------

void SimReport::add(const RunOutcome& run) {
    ++runs;
    wins += run.won ? 1 : 0;
    if (static_cast<int>(reached.size()) < run.floor_reached) {
        reached.resize(run.floor_reached, 0);
        died.resize(run.floor_reached, 0);
    }
    for (int f = 0; f < run.floor_reached; ++f) ++reached[f];
    if (run.death_floor > 0) {
        ++died[run.death_floor - 1];
        ++causes["floor " + std::to_string(run.death_floor) + " " + run.death_room];
    }
    for (int t : run.battle_turns) {
        ++battles;
        turns += t;
        max_turns = std::max(max_turns, t);
    }
    cinders += run.cinders_earned;
    tokens += run.tokens_earned;
    wall_ms += run.wall_ms;
}

Json SimReport::to_json(bool with_times) const {
    Json floors = Json::array();
    for (size_t f = 0; f < reached.size(); ++f) {
        floors.push_back(Json{{"floor", f + 1},
                              {"reached", runs ? static_cast<double>(reached[f]) / runs : 0.0},
                              {"died", runs ? static_cast<double>(died[f]) / runs : 0.0}});
    }
    std::string top_cause;
    int top = 0;
    for (const auto& [cause, n] : causes) {
        if (n > top) top = n, top_cause = cause;
    }
    Json out = {{"mode", mode},
                {"policy", policy},
                {"seed", seed},
                {"runs", runs},
                {"win_rate", runs ? static_cast<double>(wins) / runs : 0.0},
                {"floors", floors},
                {"battles", battles},
                {"turns_per_battle_mean", battles ? static_cast<double>(turns) / battles : 0.0},
                {"turns_per_battle_max", max_turns},
                {"cinders_per_run", runs ? static_cast<double>(cinders) / runs : 0.0},
                {"tokens_per_run", runs ? static_cast<double>(tokens) / runs : 0.0},
                {"top_loss_cause", top_cause},
                {"top_loss_cause_runs", top}};
    if (with_times) out["wall_ms_per_run"] = runs ? wall_ms / runs : 0.0;
    return out;
}

std::string SimReport::to_text() const {
    const Json j = to_json();
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "%d %s runs (policy %s, seed %llu): %.1f%% won\n", runs, mode.c_str(),
                  policy.c_str(), static_cast<unsigned long long>(seed), 100.0 * j["win_rate"].get<double>());
    out += line;
    out += "floor  reached  died there\n";
    for (const Json& f : j["floors"]) {
        std::snprintf(line, sizeof line, "%5d  %6.1f%%  %9.1f%%\n", f["floor"].get<int>(),
                      100.0 * f["reached"].get<double>(), 100.0 * f["died"].get<double>());
        out += line;
    }
    std::snprintf(line, sizeof line, "turns per battle: mean %.2f, max %d (%lld battles)\n",
                  j["turns_per_battle_mean"].get<double>(), max_turns, static_cast<long long>(battles));
    out += line;
    std::snprintf(line, sizeof line, "per run: %.1f cinders, %.1f tokens, %.2f ms\n",
                  j["cinders_per_run"].get<double>(), j["tokens_per_run"].get<double>(),
                  j["wall_ms_per_run"].get<double>());
    out += line;
    if (!causes.empty()) {
        std::snprintf(line, sizeof line, "most common loss: %s (%d runs)\n",
                      j["top_loss_cause"].get<std::string>().c_str(), j["top_loss_cause_runs"].get<int>());
        out += line;
    }
    return out;
}

// ---- runs --------------------------------------------------------------------------------------

RunOutcome RunSimulator::play_run(const std::string& mode, const std::string& sinner) {
    const auto started = std::chrono::steady_clock::now();
    RunOutcome out;
    const int64_t tokens_before = game_.tokens;
    if (mode == "builder") {
        game_.new_builder_run(sinner);
    } else {
        game_.new_tower_run();
    }
    run_over_ = false;
    run_won_ = false;
    for (int rooms = 0; !run_over_; ++rooms) {
        if (rooms >= ROOM_CAP) throw SimCapExceeded{"a run entered more than " + std::to_string(ROOM_CAP) + " rooms"};
        out.floor_reached = std::max(out.floor_reached, game_.floor_num);
        const std::vector<int> choices = FloorMap::choices(game_.map);
        if (choices.empty()) throw SimCapExceeded{"a map left the party with nowhere to go"};
        const std::string type = game_.enter_room(_choose_room(choices));
        _play_room(type, out);
    }
    game_.map = Json::object();
    out.won = run_won_;
    out.tokens_earned = game_.tokens - tokens_before;
    out.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return out;
}

double RunSimulator::_party_health() const {
    if (game_.party.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& u : game_.party) sum += u->alive() ? u->hp_ratio() : 0.0;
    return sum / static_cast<double>(game_.party.size());
}

int RunSimulator::_choose_room(const std::vector<int>& choices) {
    auto first_of = [&](std::string_view type) -> int {
        for (int id : choices) {
            if (rec_str(FloorMap::node(game_.map, id), "type") == type) return id;
        }
        return -1;
    };
    const int cheapest = game_.mode == "builder" ? 55 + 4 * game_.floor_num : 60 + 3 * game_.floor_num;
    std::vector<std::string> order;
    if (_party_health() < HURT) order.push_back("rest");
    if (game_.cinders >= cheapest) order.push_back("shop");
    for (const char* t : {"fight", "event", "treasure", "elite", "rest", "shop", "guardian", "boss"}) order.push_back(t);
    for (const std::string& t : order) {
        if (int id = first_of(t); id >= 0) return id;
    }
    return choices.front();
}

void RunSimulator::_gain_cinders(int64_t before, RunOutcome& out) const {
    if (game_.cinders > before) out.cinders_earned += game_.cinders - before;
}

void RunSimulator::_play_room(const std::string& type, RunOutcome& out) {
    if (FloorMap::is_battle(type)) {
        out.battle_turns.push_back(fight());
        run_over_ = !_after_battle(out);
    } else if (type == "rest") {
        _rest();
    } else if (type == "event") {
        _event(out);
    } else if (type == "shop") {
        _shop();
    } else if (type == "treasure") {
        _treasure(out);
    }
}

bool RunSimulator::_after_battle(RunOutcome& out) {
    out.cinders_earned += game_.last_cinders;
    if (game_.last_result != "win") {
        out.death_floor = game_.floor_num;
        out.death_room = game_.room;
        return false;
    }
    const bool guardian = game_.room_cleared_is_guardian();
    const bool elite = game_.room == "elite";
    if (guardian && game_.is_final_floor()) {
        // Forging is the look editor's business, after the run: the build is ready, the run is won.
        run_won_ = true;
        return false;
    }
    if (game_.mode == "builder") {
        if (guardian || elite || game_.rng.randf() < 0.6) {
            std::vector<Json> offers = Forge::offers(game_.build, game_.floor_num + (elite ? 2 : 0), game_.rng);
            if (!offers.empty()) game_.apply_offer(offers.front());
        }
        if (guardian && game_.exit_door && game_.floor_num >= EXIT_DOOR_FROM) {
            run_won_ = true;
            return false;
        }
    } else if (guardian || elite || game_.rng.randf() < 0.35) {
        std::vector<std::string> gifts = game_.gift_choices(3);
        if (!gifts.empty()) game_.gifts.push_back(gifts.front());
    }
    if (guardian) game_.advance_floor();
    return true;
}

void RunSimulator::_upgrade(int floor_bonus) {
    std::vector<Json> offers = Forge::offers(game_.build, game_.floor_num + floor_bonus, game_.rng);
    if (!offers.empty()) game_.apply_offer(offers.front());
}

void RunSimulator::_rest() {
    if (_party_health() < REST_HEALS) {
        Db::heal_party(game_.party, game_.rest_heal(), 0.35);
    } else if (game_.mode == "builder") {
        _upgrade(0);
    } else {
        game_.add_levels(1);
    }
}

void RunSimulator::_event(RunOutcome& out) {
    const Json& event = Events::pick(game_.rng, game_.events_seen);
    game_.events_seen.push_back(rec_str(event, "id"));
    std::vector<const Json*> affordable;
    for (const Json& choice : rec_arr(event, "choices")) {
        if (game_.cinders >= rec_int(rec_obj(choice, "fx"), "cost")) affordable.push_back(&choice);
    }
    if (affordable.empty()) return;
    const Json& choice = *affordable[game_.rng.pick_index(affordable.size())];
    const int64_t before = game_.cinders;
    const Json report = game_.apply_fx(rec_obj(choice, "fx"));
    _gain_cinders(before, out);
    if (const std::string fight_room = rec_str(report, "fight"); !fight_room.empty()) {
        game_.room = fight_room;
        out.battle_turns.push_back(fight());
        run_over_ = !_after_battle(out);
    } else if (rec_bool(report, "upgrade")) {
        _upgrade(1);
    }
}

void RunSimulator::_shop() {
    if (game_.shop.empty()) game_.make_shop();
    Json& shop = game_.shop;
    const int64_t mend = rec_int(shop, "mend");
    if (_party_health() < REST_HEALS && !rec_bool(shop, "mended") && game_.cinders >= mend) {
        game_.cinders -= mend;
        shop["mended"] = true;
        Db::heal_party(game_.party, 0.3, 0.3);
    }
    if (shop.contains("items") && shop["items"].is_array()) {
        for (Json& item : shop["items"]) {
            const int64_t price = rec_int(item, "price");
            if (rec_bool(item, "sold") || game_.cinders < price) continue;
            game_.cinders -= price;
            item["sold"] = true;
            if (item.contains("gift")) {
                const std::string gift = rec_str(item, "gift");
                if (!contains(game_.gifts, gift)) game_.gifts.push_back(gift);
            } else {
                game_.apply_offer(rec_obj(item, "offer"));
            }
        }
    }
    game_.shop = Json::object();
}

void RunSimulator::_treasure(RunOutcome& out) {
    const int64_t before = game_.cinders;
    game_.cinders += 20 + 2 * game_.floor_num;
    if (game_.mode == "builder") {
        _upgrade(1);
    } else {
        game_.apply_fx(Json{{"gift", 1}});
    }
    _gain_cinders(before, out);
}

// ---- battles -----------------------------------------------------------------------------------

int RunSimulator::fight(const TurnWatcher& watch) {
    BattleLogic battle;
    std::vector<Unit*> allies;
    for (const auto& u : game_.party) allies.push_back(u.get());
    const int64_t seed = static_cast<int64_t>(game_.rng.next_u64() >> 1);
    battle.setup(allies, game_.current_enemies(), game_.mods(), seed);
    // Sin resources carry over from earlier fights of the run.
    for (size_t i = 0; i < Sin::ALL.size(); ++i) {
        auto it = game_.resources.find(std::string(Sin::ALL[i]));
        if (it != game_.resources.end()) battle.res[i] = std::max(battle.res[i], it->second);
    }
    int turns = 0;
    while (battle.result.empty()) {
        if (turns >= TURN_CAP) throw SimCapExceeded{"a battle went past " + std::to_string(TURN_CAP) + " turns"};
        battle.begin_turn();
        if (watch) watch(battle, false);
        if (policy_ == SimPolicy::greedy) plan_greedy(battle);
        battle.auto_assign();
        battle.resolve();
        ++turns;
        for (size_t i = 0; i < Sin::ALL.size(); ++i) game_.resources[std::string(Sin::ALL[i])] = battle.res[i];
        if (watch) watch(battle, true);
    }
    game_.on_battle_end(battle.result);
    return turns;
}

void RunSimulator::plan_greedy(BattleLogic& battle) {
    for (Slot* slot : battle.ally_slots()) {
        if (!slot->unit->can_act() || slot->skill) continue;
        // The enemy die aimed at this one, if any: that is the clash worth winning.
        Slot* threat = nullptr;
        for (Slot* e : battle.enemy_slots()) {
            if (e->target == slot && e->unit->alive()) threat = e;
        }
        Skill* best = nullptr;
        double best_odds = -1.0;
        for (Skill* option : slot->options) {
            if (!option || !battle.choose_skill(*slot, option)) continue;
            Slot* aim = threat ? threat : battle._best_target_for(*slot);
            battle.set_target(*slot, aim);
            const double odds = aim ? battle.clash_odds(*slot, *aim, GREEDY_TRIALS) : 0.5;
            if (odds > best_odds) best_odds = odds, best = option;
        }
        Skill* guard = slot->unit->defense();
        if (threat && best_odds < LOSING_BADLY && guard && battle.choose_skill(*slot, guard)) continue;
        if (best && battle.choose_skill(*slot, best)) {
            battle.set_target(*slot, threat ? threat : battle._best_target_for(*slot));
        }
    }
}
