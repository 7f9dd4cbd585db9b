/*
 * Plays whole runs with a scripted player and sums their outcomes into a report. play_run starts a
 * run and enters rooms until one ends it; resume first finishes whatever the saved position left
 * pending, then joins the same loop. Room handlers act on the game, log their decisions in moves
 * and add to the RunOutcome, while run_over_ and run_won_ carry the ending up to _finish. The
 * simulator draws its own random choices from a separate generator, so the game's sequence is not
 * disturbed. Battles plan each turn by policy, and exceeding a room or turn cap throws.
 */
#include "sim/run_simulator.hpp"

#include "content/floor_map.hpp"
#include "sim/run_values.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr double HURT = 0.6;         // mean HP ratio below which the player looks for a rest
constexpr double REST_HEALS = 0.75;  // below this a rest heals instead of levelling
// First floor whose exit door the player takes: at floor 6 it goes on, at floor 7 it leaves with
// the run won.
constexpr int EXIT_DOOR_FROM = 7;
constexpr double LOSING_BADLY = 0.25;                    // clash odds below which a guard is better than an attack
constexpr int GREEDY_TRIALS = 100;                       // enough to rank two options; the planning preview uses more
constexpr uint64_t CHOICE_SALT = 0x9e3779b97f4a7c15ULL;  // keeps the choice sequence apart from the game's

}  // namespace

// ---- report ------------------------------------------------------------------------------------

void SimReport::add(const RunOutcome& run) {
    ++runs;
    wins += run.won ? 1 : 0;
    // Both lists grow together, so a floor that was reached can be indexed in either one.
    if (static_cast<int>(reached.size()) < run.floor_reached) {
        reached.resize(run.floor_reached, 0);
        died.resize(run.floor_reached, 0);
    }
    // Reaching floor 3 adds one to entries 0, 1 and 2, so entry f counts the runs that got at
    // least as far as floor f + 1.
    for (int f = 0; f < run.floor_reached; ++f) ++reached[f];
    // A death floor of 0 means that the party did not fall.
    if (run.death_floor > 0) {
        ++died[run.death_floor - 1];
        ++causes["floor " + std::to_string(run.death_floor) + " " + std::string(room_key(run.death_room))];
    }
    for (int t : run.battle_turns) {
        ++battles;
        turns += t;
        max_turns = std::max(max_turns, t);
    }
    cinders += run.cinders_earned;
    tokens += run.tokens_earned;
    wall_ms += run.wall_ms;
    // The pair holds runs first, then wins.
    auto& who = by_sinner[run.sinner];
    ++who.first;
    who.second += run.won ? 1 : 0;
    for (const RunOutcome::BossVisit& v : run.boss_hp) {
        BossSums& b = boss_hp[v.floor];
        ++b.runs;
        b.hp_in += v.hp_in;
        // fight() records -1.0 until the boss is beaten, so a negative value marks a visit without
        // a win. HP left is therefore summed, and later averaged, over wins alone.
        if (v.hp_out >= 0.0) ++b.wins, b.hp_out += v.hp_out;
    }
    if (run.won) {
        for (const std::string& g : run.gifts) ++winner_gifts[g];
        for (const std::string& id : run.ids) ++winner_ids[id];
    }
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
        // The strict comparison leaves a tie with the cause that comes first in the map.
        if (n > top) top = n, top_cause = cause;
    }
    Json out = {{"mode", mode},
                {"policy", policy},
                {"difficulty", difficulty},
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
    Json sinners = Json::object();
    for (const auto& [who, rw] : by_sinner)
        sinners[who.empty() ? "party" : who] =
            Json{{"runs", rw.first}, {"win_rate", rw.first ? static_cast<double>(rw.second) / rw.first : 0.0}};
    out["win_rate_by_sinner"] = sinners;
    Json deaths = Json::array();
    for (size_t f = 0; f < died.size(); ++f) deaths.push_back(died[f]);
    out["death_floor_runs"] = deaths;
    Json bosses = Json::array();
    for (const auto& [floor, b] : boss_hp)
        bosses.push_back(Json{{"floor", floor},
                              {"runs", b.runs},
                              {"hp_in_mean", b.runs ? b.hp_in / b.runs : 0.0},
                              {"wins", b.wins},
                              {"hp_left_mean", b.wins ? b.hp_out / b.wins : 0.0}});
    out["boss_hp"] = bosses;
    out["winner_gifts"] = winner_gifts;
    out["winner_ids"] = winner_ids;
    // Wall time varies between executions of the same seeds; leaving it out lets the record depend
    // on the play alone.
    if (with_times) out["wall_ms_per_run"] = runs ? wall_ms / runs : 0.0;
    return out;
}

std::string SimReport::to_text() const {
    // The means are taken from the JSON form, so the two reports cannot disagree on them.
    const Json j = to_json();
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "%d %s runs (policy %s, %s, seed %llu): %.1f%% won\n", runs,
                  std::string(mode_key(mode)).c_str(), policy.c_str(), difficulty.c_str(),
                  static_cast<unsigned long long>(seed), 100.0 * j["win_rate"].get<double>());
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
    // Skipped when the single entry is the unnamed one, as it is for runs without a Sinner,
    // because it would repeat the overall win rate.
    if (by_sinner.size() > 1 || (by_sinner.size() == 1 && !by_sinner.begin()->first.empty())) {
        out += "won by Sinner:";
        for (const auto& [who, rw] : by_sinner) {
            std::snprintf(line, sizeof line, " %s %.1f%% (%d)", who.empty() ? "party" : who.c_str(),
                          rw.first ? 100.0 * rw.second / rw.first : 0.0, rw.first);
            out += line;
        }
        out += "\n";
    }
    int most = 0;
    for (int n : died) most = std::max(most, n);
    if (most > 0) {
        out += "deaths by floor:\n";
        for (size_t f = 0; f < died.size(); ++f) {
            // Bars are scaled so that the worst floor gets 40 marks, rounded to the nearest: 5
            // deaths against a worst of 7 is 28.57 + 0.5, cut to 29. The check on most keeps the
            // division away from zero.
            std::snprintf(line, sizeof line, "%5zu  %5d  %s\n", f + 1, died[f],
                          std::string(static_cast<size_t>(40.0 * died[f] / most + 0.5), '#').c_str());
            out += line;
        }
    }
    for (const auto& [floor, b] : boss_hp) {
        std::snprintf(line, sizeof line,
                      "boss of floor %d: %d runs arrived with %.1f%% HP on average; %d won it with %.1f%% left\n",
                      floor, b.runs, b.runs ? 100.0 * b.hp_in / b.runs : 0.0, b.wins,
                      b.wins ? 100.0 * b.hp_out / b.wins : 0.0);
        out += line;
    }
    auto held = [&](const char* title, const std::map<std::string, int>& counts) {
        if (counts.empty()) return;
        std::vector<std::pair<int, std::string>> sorted;
        // Negated counts let a plain ascending sort put the largest first and order equal counts
        // by name: a 2, b 5, c 2 comes out as b, a, c. The sign is turned back when printing.
        for (const auto& [k, n] : counts) sorted.emplace_back(-n, k);
        std::sort(sorted.begin(), sorted.end());
        out += title;
        for (const auto& [n, k] : sorted) {
            std::snprintf(line, sizeof line, " %s %d", k.c_str(), -n);
            out += line;
        }
        out += "\n";
    };
    held("winners held gifts:", winner_gifts);
    held("winners' IDs:", winner_ids);
    return out;
}

// ---- runs --------------------------------------------------------------------------------------

RunOutcome RunSimulator::play_run(Mode mode, const std::string& sinner) {
    started_ = std::chrono::steady_clock::now();
    tokens_before_ = game_->tokens;
    RunOutcome out;
    start_run(mode, sinner);
    // play_room does its work inside the loop condition. With a cap of 3, a run that ends in its
    // third room is fine, while one that wants to continue after it throws.
    for (int rooms = 0; play_room(out); ++rooms) {
        if (rooms + 1 >= ROOM_CAP)
            throw SimCapExceeded{"a run entered more than " + std::to_string(ROOM_CAP) + " rooms"};
    }
    return _finish(std::move(out), mode, sinner);
}

RunOutcome RunSimulator::resume(Game& game, RunOutcome out) {
    game_ = &game;
    // A run stopped at its very first save has no choice sequence yet. In any other stop by this
    // simulator the sequence is under way and must not be restarted, or the later picks would
    // differ.
    if (!choices_seeded_) _seed_choices();
    // Each stop goes on exactly as the straight run went on after the save: the rooms and picks
    // whose draws were not made yet are played from their start.
    switch (game_->run_at) {
        case RunAt::map: break;
        case RunAt::room: _play_room(game_->room, out); break;
        case RunAt::upgrade: _upgrade(); break;
        case RunAt::battle: _battle(out); break;
        // The battle is already decided here, so play picks up at its aftermath without fighting
        // again or adding a turn count.
        case RunAt::reward: run_over_ = !_after_battle(out); break;
        case RunAt::door:
            run_over_ = !_at_door();
            // _after_battle normally moves the party on after the door; entering at the door
            // bypasses it, so the step is repeated here.
            if (!run_over_) game_->move_on();
            break;
    }
    for (int rooms = 0; play_room(out); ++rooms) {
        if (rooms + 1 >= ROOM_CAP)
            throw SimCapExceeded{"a run entered more than " + std::to_string(ROOM_CAP) + " rooms"};
    }
    const Mode mode = game_->mode;
    return _finish(std::move(out), mode, mode == Mode::builder ? game_->build.sinner : "");
}

RunOutcome RunSimulator::_finish(RunOutcome out, Mode mode, const std::string& sinner) {
    out.sinner = mode == Mode::builder ? sinner : "";
    out.gifts = game_->gifts;
    // In builder mode the Sinner's name stands in for the unit's id.
    for (const auto& u : game_->party) out.ids.push_back(mode == Mode::builder ? sinner : u->id);
    out.boss_hp = std::move(boss_hp_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly for the next run.
    boss_hp_.clear();
    out.won = run_won_;
    out.tokens_earned = game_->tokens - tokens_before_;
    // The callback must come before end_run so that it still sees the finished run in the game;
    // ResumeChecker compares states taken here. wall_ms is not filled in yet at this point.
    if (at_end) at_end(out);
    game_->end_run();
    out.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    return out;
}

void RunSimulator::start_run(Mode mode, const std::string& sinner) {
    // The run's first save comes before the player's seed is drawn; a run continued from there
    // draws it in `resume`, from the very same state.
    choices_seeded_ = false;
    if (mode == Mode::builder) {
        game_->new_builder_run(sinner);
    } else {
        game_->new_tower_run();
    }
    _seed_choices();
}

void RunSimulator::_seed_choices() {
    // Seeded from a copy, so that the game's own sequence is the one a player's run would see.
    Rng peek = game_->rng;
    choice_rng_.seed_with(peek.next_u64() ^ CHOICE_SALT);
    choices_seeded_ = true;
    // The ending flags and the move log are reset together with the choice sequence, so a
    // simulator can play several runs in turn.
    run_over_ = false;
    run_won_ = false;
    moves.clear();
}

bool RunSimulator::play_room(RunOutcome& out) {
    if (run_over_) return false;
    // Measured on both sides of the room, because clearing it may move the party to another floor,
    // and that floor counts as reached.
    out.floor_reached = std::max(out.floor_reached, game_->floor_num);
    const std::vector<int> choices = game_->map.choices();
    if (choices.empty()) throw SimCapExceeded{"a map left the party with nowhere to go"};
    const int id = _choose_room(choices);
    moves.push_back("room " + std::to_string(id));
    const RoomType type = game_->enter_room(id);
    _play_room(type, out);
    out.floor_reached = std::max(out.floor_reached, game_->floor_num);
    return !run_over_;
}

double RunSimulator::_party_health() const {
    if (game_->party.empty()) return 0.0;
    double sum = 0.0;
    // The fallen add nothing but still count in the divisor: one unit at 0.8 beside a fallen one
    // gives 0.4.
    for (const auto& u : game_->party) sum += u->alive() ? u->hp_ratio() : 0.0;
    return sum / static_cast<double>(game_->party.size());
}

int RunSimulator::_choose_room(const std::vector<int>& choices) {
    auto first_of = [&](RoomType type) -> int {
        for (int id : choices) {
            if (const MapNode* n = game_->map.node(id); n && n->type == type) return id;
        }
        return -1;
    };
    if (policy_ == SimPolicy::search) {
        const RunSituation s = _situation();
        int best = choices.front();
        double best_value = -1e18;
        for (int id : choices) {
            const MapNode* n = game_->map.node(id);
            const double v = RunValues::room(n ? n->type : RoomType::none, s);
            // The strict comparison keeps the earlier room when two are valued alike.
            if (v > best_value) best_value = v, best = id;
        }
        return best;
    }
    std::vector<RoomType> order;
    // Urgent wishes go ahead of the fixed list. At health 0.5 a rest beats a fight; at 0.7 the
    // fight comes first. A type listed twice does no harm, since the search ends at the first
    // match.
    if (_party_health() < HURT) order.push_back(RoomType::rest);
    if (game_->cinders >= game_->cheapest_price()) order.push_back(RoomType::shop);
    for (RoomType t : {RoomType::fight, RoomType::event, RoomType::treasure, RoomType::elite, RoomType::rest,
                       RoomType::shop, RoomType::guardian, RoomType::boss})
        order.push_back(t);
    for (RoomType t : order) {
        if (int id = first_of(t); id >= 0) return id;
    }
    return choices.front();
}

RunSituation RunSimulator::_situation() const {
    RunSituation s;
    s.health = _party_health();
    for (const auto& u : game_->party) s.any_fallen = s.any_fallen || !u->alive();
    s.cinders = game_->cinders;
    s.cheapest_card = game_->cheapest_price();
    s.builder = game_->mode == Mode::builder;
    return s;
}

size_t RunSimulator::_best_gift(const std::vector<std::string>& gifts) const {
    // Policies other than search take the first gift. The index is meaningful only for a non-empty
    // list, which the caller checks.
    if (policy_ != SimPolicy::search) return 0;
    size_t best = 0;
    for (size_t i = 1; i < gifts.size(); ++i)
        if (RunValues::gift(gifts[i], game_->party) > RunValues::gift(gifts[best], game_->party)) best = i;
    return best;
}

size_t RunSimulator::_best_offer(const std::vector<Json>& offers) const {
    if (policy_ != SimPolicy::search) return 0;
    size_t best = 0;
    // As with gifts, an equal value does not displace the earlier offer.
    for (size_t i = 1; i < offers.size(); ++i)
        if (RunValues::offer(offers[i]) > RunValues::offer(offers[best])) best = i;
    return best;
}

void RunSimulator::_gain_cinders(int64_t before, RunOutcome& out) const {
    // Counts a net rise and ignores a fall: going from 100 to 130 adds 30, going from 100 to 80
    // adds nothing.
    if (game_->cinders > before) out.cinders_earned += game_->cinders - before;
}

void RunSimulator::_play_room(RoomType type, RunOutcome& out) {
    if (is_battle_room(type)) {
        _battle(out);
    } else if (type == RoomType::rest) {
        _rest();
    } else if (type == RoomType::event) {
        _event(out);
    } else if (type == RoomType::shop) {
        _shop();
    } else if (type == RoomType::treasure) {
        _treasure(out);
    }
}

void RunSimulator::_battle(RunOutcome& out) {
    // The turns are recorded before the aftermath, so a lost battle is in the statistics too.
    out.battle_turns.push_back(fight());
    run_over_ = !_after_battle(out);
}

bool RunSimulator::_after_battle(RunOutcome& out) {
    // Returns whether the run goes on. It reads the result from the game and not from a battle
    // object, which lets resume enter here after loading a save.
    out.cinders_earned += game_->last_cinders;
    if (game_->last_result != Outcome::win) {
        out.death_floor = game_->floor_num;
        out.death_room = game_->room;
        return false;
    }
    // Tested before any reward is rolled, so the battle that completes the run gives no pick.
    if (game_->run_over()) {
        // Forging is the look editor's business, after the run: the build is ready, the run is won.
        run_won_ = true;
        return false;
    }
    const BattleReward reward = game_->roll_reward();
    // Offers take precedence over gifts, and one item at most is taken.
    if (!reward.offers.empty()) {
        const size_t pick = _best_offer(reward.offers);
        game_->apply_offer(reward.offers[pick]);
        moves.push_back("pick " + std::to_string(pick));
    } else if (!reward.gifts.empty()) {
        const size_t pick = _best_gift(reward.gifts);
        game_->take_gift(reward.gifts[pick]);
        moves.push_back("pick " + std::to_string(pick));
    }
    // Leaving through the door returns before move_on, so the finished run stays on the floor
    // where it was won.
    if (game_->room_cleared_is_guardian() && game_->exit_door && !_at_door()) return false;
    game_->move_on();
    return true;
}

bool RunSimulator::_at_door() {
    // Called before the decision, so the wait takes place whether the player stays or leaves.
    // Returns true when the climb goes on.
    game_->wait_at_door();
    if (game_->floor_num < EXIT_DOOR_FROM) return true;
    moves.push_back("exit door");
    run_won_ = true;
    return false;
}

void RunSimulator::_upgrade() {
    std::vector<Json> offers = game_->room_upgrades();
    if (!offers.empty()) {
        const size_t pick = _best_offer(offers);
        game_->apply_offer(offers[pick]);
        moves.push_back("pick " + std::to_string(pick));
    }
    // The room is left even when there was nothing to pick.
    game_->leave_room();
}

void RunSimulator::_rest() {
    const bool heals =
        policy_ == SimPolicy::search ? RunValues::rest_heals(_situation()) : _party_health() < REST_HEALS;
    // A party that does not need healing uses the stop to grow: a builder run picks an upgrade, a
    // tower run takes steel.
    if (heals) {
        game_->rest();
        moves.push_back("rest");
    } else if (game_->mode == Mode::builder) {
        moves.push_back("train");
        _upgrade();
    } else {
        game_->steel();
        moves.push_back("steel");
    }
}

void RunSimulator::_event(RunOutcome& out) {
    const Json& event = game_->start_event();
    std::vector<size_t> affordable;
    const Json& choices = rec_arr(event, "choices");
    for (size_t i = 0; i < choices.size(); ++i) {
        // Positions in the event's own list are kept, not the choices themselves. If 0 and 2 are
        // affordable and the draw gives 1, the pick is 2, and that number is also what the move
        // log shows.
        if (game_->can_choose(choices[i])) affordable.push_back(i);
    }
    if (affordable.empty()) return;
    size_t pick = 0;
    if (policy_ == SimPolicy::search) {
        const RunSituation s = _situation();
        pick = affordable.front();
        for (size_t i : affordable)
            if (RunValues::outcome(rec_obj(choices[i], "fx"), s) > RunValues::outcome(rec_obj(choices[pick], "fx"), s))
                pick = i;
    } else {
        // Drawn from the simulator's generator, so the pick does not advance the game's own
        // sequence.
        pick = affordable[choice_rng_.pick_index(affordable.size())];
    }
    moves.push_back("choice " + std::to_string(pick));
    const int64_t before = game_->cinders;
    const Json report = game_->choose(choices[pick]);
    // Settled before a fight that may follow, because _after_battle adds the battle's cinders
    // itself and they would otherwise be counted twice.
    _gain_cinders(before, out);
    if (!rec_str(report, "fight").empty()) {
        _battle(out);
    } else if (rec_bool(report, "upgrade")) {
        _upgrade();
    }
}

void RunSimulator::_shop() {
    game_->open_shop();
    // Mending is tried before any card is bought, so purchases cannot use up its price first. A
    // party at 0.75 or above does not ask for it.
    if (_party_health() < REST_HEALS && game_->mend()) moves.push_back("mend");
    const std::vector<ShopItem>& items = game_->shop.items;
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i) order.push_back(i);
    // The search player buys the cards it values most first; the others left to right.
    if (policy_ == SimPolicy::search) {
        std::vector<double> worth;
        // Values are worked out once, before the first purchase; gifts bought along the way do not
        // reorder the rest. The stable sort leaves equal cards left to right.
        for (const ShopItem& item : items)
            worth.push_back(item.is_gift() ? RunValues::gift(item.gift, game_->party) : RunValues::offer(item.offer));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return worth[a] > worth[b]; });
    }
    for (size_t i : order) {
        // A refused purchase does not end the loop, so a cheaper card further on can still be
        // bought.
        if (game_->buy(i)) moves.push_back("buy " + std::to_string(i));
    }
    game_->leave_shop();
}

void RunSimulator::_treasure(RunOutcome& out) {
    const int64_t before = game_->cinders;
    if (game_->open_treasure().upgrade) _upgrade();
    // The gain is measured across both the opening and the upgrade that may follow it.
    _gain_cinders(before, out);
}

// ---- battles -----------------------------------------------------------------------------------

int RunSimulator::fight(const TurnWatcher& watch) {
    BattleLogic battle;
    game_->start_battle(battle);
    // The party's health on arrival, with -1.0 as the mark of a boss not yet beaten.
    if (game_->room == RoomType::boss) boss_hp_.push_back({game_->floor_num, _party_health(), -1.0});
    int turns = 0;
    while (battle.result == Outcome::none) {
        // Checked before a turn begins, so a battle decided on exactly the last permitted turn
        // does not throw.
        if (turns >= TURN_CAP) throw SimCapExceeded{"a battle went past " + std::to_string(TURN_CAP) + " turns"};
        battle.begin_turn();
        if (watch) watch(battle, false);
        // Seeded by the fight's own state (read from a copy), so the plans replay with the fight.
        Rng peek = battle.rng;
        plan_turn(policy_, battle, peek.next_u64(), search_);
        // For the automatic policy plan_turn does nothing, and the whole turn's planning is left
        // to this call.
        battle.auto_assign();
        battle.resolve();
        ++turns;
        game_->after_turn(battle);
        if (watch) watch(battle, true);
    }
    // Read before finish_battle, so the figure is the health the party had as the boss fell.
    if (game_->room == RoomType::boss && battle.result == Outcome::win && !boss_hp_.empty())
        boss_hp_.back().hp_out = _party_health();
    game_->finish_battle(battle);
    return turns;
}

void RunSimulator::plan_turn(SimPolicy policy, BattleLogic& battle, uint64_t seed, const SearchOptions& search) {
    // Shared with PlannerDuel, which passes its own battle. The seed matters to the search alone;
    // greedy planning ignores it.
    if (policy == SimPolicy::greedy) plan_greedy(battle);
    if (policy == SimPolicy::search) SearchPlanner::apply(battle, SearchPlanner::plan(battle, seed, search));
}

void RunSimulator::plan_greedy(BattleLogic& battle) {
    for (Slot* slot : battle.ally_slots()) {
        // A slot that already has a skill keeps it, so earlier assignments are not overwritten.
        if (!slot->unit->can_act() || slot->skill) continue;
        // The enemy die aimed at this one, if any: that is the clash worth winning.
        Slot* threat = nullptr;
        for (Slot* e : battle.enemy_slots()) {
            // If several living enemies aim at this slot, the last one in the list is the one
            // answered.
            if (e->target == slot && e->unit->alive()) threat = e;
        }
        Skill* best = nullptr;
        // Below any real odds, so the first usable option is accepted whatever its chance.
        double best_odds = -1.0;
        for (Skill* option : slot->options) {
            // Each option is really placed in the slot and aimed before its odds are estimated, so
            // the slot holds the last one tried when the loop ends.
            if (!option || !battle.choose_skill(*slot, option)) continue;
            Slot* aim = threat ? threat : battle.best_target_for(*slot);
            battle.set_target(*slot, aim);
            // An option without a target counts as even, 0.5, so it ranks above a clash that is
            // more likely lost than won.
            const double odds = aim ? battle.clash_odds(*slot, *aim, GREEDY_TRIALS) : 0.5;
            if (odds > best_odds) best_odds = odds, best = option;
        }
        Skill* guard = slot->unit->defense();
        // With best odds of 0.2 against a threat the guard is taken, and also when no option was
        // usable, since -1 is below the limit. If the guard is refused, the best attack still gets
        // its turn.
        if (threat && best_odds < LOSING_BADLY && guard && battle.choose_skill(*slot, guard)) continue;
        // The trials left another skill in place, so the winner has to be chosen and aimed again.
        if (best && battle.choose_skill(*slot, best)) {
            battle.set_target(*slot, threat ? threat : battle.best_target_for(*slot));
        }
    }
}
