// Runs: starting them, rooms, the builder unit, healing, floors, outcomes, the merchant, treasure,
// battles and their rewards. Every rule of a run lives here; the screens and the simulator only
// choose which of these operations to call.

#include "run/game.hpp"

#include "combat/db.hpp"
#include "content/events.hpp"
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

// Merchant prices: a base, a rise per floor and a random spread on top.
constexpr int64_t GIFT_PRICE = 60, GIFT_PRICE_PER_FLOOR = 3, GIFT_PRICE_SPREAD = 20;
// cheapest_price adds up the same base and rise without the spread, so a change to how prices are
// formed must reach both places.
constexpr int64_t OFFER_PRICE = 55, OFFER_PRICE_PER_FLOOR = 4, OFFER_PRICE_SPREAD = 15;
constexpr int64_t MEND_PRICE = 40, MEND_PRICE_PER_FLOOR = 2;
constexpr int64_t TREASURE_CINDERS = 20, TREASURE_PER_FLOOR = 2;
// Upgrade picks are made as if this many floors higher.
constexpr int ROOM_UPGRADE_BONUS = 1;   // a treasure's or an event's gift
// Only builder runs use this; a tower elite gives gifts, which have no floor.
constexpr int ELITE_UPGRADE_BONUS = 2;  // the reward after an elite
// Shared by the merchant's gift stock and the gift reward after a battle.
constexpr int REWARD_CHOICES = 3;

// The chosen format must contain %d, since replace throws when find comes back empty-handed. Zero
// takes the plain format, and a negative number brings its own minus sign.
std::string fmt_signed(const char* plus_format, const char* format, int64_t n) {
    std::string num = std::to_string(n);
    std::string f = n > 0 ? plus_format : format;
    size_t at = f.find("%d");
    return f.replace(at, 2, num);
}

}  // namespace

// Clears what one run could leak into the next. The two starters call it first, because it empties
// the party and returns to floor 1, which new_map then reads.
void Game::_reset_run() {
    floor_num = 1;
    gifts.clear();
    last_result = Outcome::none;
    resources.clear();
    exit_door = false;
    cinders = 0;
    level_bonus = 0;
    events_seen.clear();
    shop = Shop{};
    room = RoomType::fight;
    // Speeds 2 and 4 are the accepted presets; any other setting starts at 1.
    battle_speed = start_battle_speed == 2 || start_battle_speed == 4 ? start_battle_speed : 1;
    party.clear();
}

void Game::new_tower_run() {
    _reset_run();
    mode = Mode::tower;
    for (const std::string& sinner : Roster::ORDER) {
        // equipped_id falls back to the base ID, so a damaged or deleted choice still puts each
        // Sinner into the party.
        std::string key = equipped_id(sinner);
        party.push_back(Unit::from_id(key, id_data(key), Roster::sinner_name(sinner)));
    }
    new_map();
    // Recorded last, once party and map both exist, so that a continued run finds them complete.
    _stable(RunAt::map);
}

void Game::new_builder_run(std::string_view sinner) {
    _reset_run();
    mode = Mode::builder;
    // The kit must be rolled before builder_unit, which reads build.
    build = Forge::starting_kit(sinner, rng);
    party.push_back(builder_unit(Exact(1)));
    new_map();
    _stable(RunAt::map);
}

// Makes the unit afresh from the kit each time, so anything that should outlast a rebuild has to
// come from the kit, level_bonus or the given ratio.
std::unique_ptr<Unit> Game::builder_unit(Exact hp_ratio) const {
    // The unit reads the kit in its record form, as it reads every ID.
    auto u = Unit::from_id("build", Json(build), Roster::sinner_name(build.sinner));
    u->dice = Forge::BUILD_DICE;
    // As fractions, so that a product landing on a half (55 HP at 6/44 is 7.5) rounds up, not down.
    const Exact max_hp = Exact(u->max_hp) * Exact::decimal(Forge::SOLO_HP_MULT);
    // Should the fraction not be representable, ok() is false and plain floating point takes over.
    // HP below uses the same fallback and is at least 1, even for a ratio of 0.
    u->max_hp = max_hp.ok() ? static_cast<int>(max_hp.rounded())
                            : static_cast<int>(std::round(u->max_hp * Forge::SOLO_HP_MULT));
    const Exact hp = Exact(u->max_hp) * hp_ratio;
    u->hp = std::max(
        1, hp.ok() ? static_cast<int>(hp.rounded()) : static_cast<int>(std::round(u->max_hp * hp_ratio.value())));
    // Earned levels live in level_bonus as well as on the unit; without this line a rebuild after
    // an upgrade would lose them.
    u->level += level_bonus;
    return u;
}

const Json& Game::floors() const { return mode == Mode::builder ? Db::BUILDER_FLOORS : Db::FLOORS; }

int Game::floor_total() const { return static_cast<int>(floors().size()); }

std::string Game::floor_name() const { return FloorMap::floor_name(floor_num); }

bool Game::is_boss_floor(int f) const { return Db::is_boss(floors(), f); }

// Uses >= so that a floor number past the end of the table also counts as final.
bool Game::is_final_floor() const { return floor_num >= floor_total(); }

void Game::new_map() { map = FloorMap::generate(floor_num, is_boss_floor(), rng); }

RoomType Game::enter_room(int id) {
    const MapNode* node = map.node(id);
    // An unknown id changes nothing and saves nothing.
    if (!node) return RoomType::none;
    map.cur = id;
    map.visited.push_back(id);
    // Set before the save, which chooses its point by it. It stays after the fight too, where
    // rewards, tokens and move_on depend on it.
    room = node->type;
    // Saved before anything of the room is drawn: a room left by quitting opens again as it was.
    _stable(is_battle_room(room) ? RunAt::battle : RunAt::room);
    return room;
}

bool Game::room_cleared_is_guardian() const { return is_guardian_room(room); }

// Joins mode, result and difficulty into one counter name, so wins and losses are kept apart for
// each pairing of the two.
std::string Game::run_result_stat(bool won) const {
    return std::string(mode_key(mode)) + (won ? "_wins_" : "_losses_") + std::string(Difficulties::key(difficulty));
}

// Draws from the run's generator, so each call moves the random sequence on; start_battle asks
// once per fight.
std::vector<std::unique_ptr<Unit>> Game::current_enemies() {
    return Db::encounter(floors(), floor_num, room, mode == Mode::builder, rng, difficulty);
}

Json Game::mods() const { return Db::merge_mods(gifts); }

// Picks without repeats by shuffling the gifts not yet held and cutting the list. With two left
// and n of 3, both come back; with none left the list is empty.
std::vector<std::string> Game::gift_choices(int n) {
    std::vector<std::string> free;
    for (const auto& [key, gift] : Db::GIFTS.items()) {
        (void)gift;
        if (std::find(gifts.begin(), gifts.end(), key) == gifts.end()) free.push_back(key);
    }
    rng.shuffle(free);
    // A negative n would turn into a huge size_t in the comparison and let the whole list through.
    if (n < 0) n = 0;
    if (free.size() > static_cast<size_t>(n)) free.resize(static_cast<size_t>(n));
    return free;
}

void Game::apply_offer(const Json& offer) {
    // Share of HP carried into the rebuilt unit, one quarter if there is no living one. It is read
    // before the kit changes: 30 of 60 HP becomes 40 if the new maximum is 80.
    Exact ratio(1, 4);
    if (!party.empty() && party.front()->alive()) ratio = Exact(party.front()->hp, party.front()->max_hp);
    Forge::apply(build, offer);
    party.clear();
    party.push_back(builder_unit(ratio));
}

void Game::add_levels(int n) {
    // Both places are needed: the bonus for units rebuilt later, the loop for those already in the
    // party.
    level_bonus += n;
    for (auto& u : party) u->level += n;
}

double Game::floor_heal() const {
    // A boss floor heals in full and ignores the modifiers. Otherwise a heal_after of 0.1 makes
    // 0.3 in the tower, and builder runs add their own bonus.
    if (is_boss_floor()) return 1.0;
    return 0.2 + rec_num(mods(), "heal_after") + (mode == Mode::builder ? Forge::SOLO_HEAL_BONUS : 0.0);
}

double Game::rest_heal() const {
    return 0.35 + rec_num(mods(), "heal_after") + (mode == Mode::builder ? Forge::SOLO_HEAL_BONUS : 0.0);
}

void Game::advance_floor() {
    // Both boss tests look at the floor being left.
    bool boss = is_boss_floor();
    Db::heal_party(party, floor_heal(), boss ? 1.0 : 0.3);
    // Raised before new_map, which generates for the current floor number.
    floor_num += 1;
    exit_door = false;
    new_map();
}

// Applies an outcome and reports what the caller still has to act on: the gift gained, a pending
// upgrade or the room of a fight. Messages are joined by spaces in the order the effects were
// applied.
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
    // The outermost outcome has depth 0, so eight nested chances still apply and a ninth does
    // nothing.
    if (!outcome.is_object() || depth > MAX_FX_DEPTH) return;
    if (outcome.contains("cinders")) {
        int64_t n = rec_int(outcome, "cinders");
        // Cinders stop at zero: with 10 in hand, an outcome of -30 leaves 0.
        cinders = std::max<int64_t>(0, cinders + n);
        messages.push_back(fmt_signed("+%d cinders.", "%d cinders.", n));
    }
    if (outcome.contains("tokens")) {
        int64_t n = rec_int(outcome, "tokens");
        tokens += n;
        // Tokens belong to the profile rather than the run, so they are written at once.
        save_profile();
        messages.push_back("+" + std::to_string(n) + " tokens.");
    }
    if (outcome.contains("hp")) {
        double p = rec_num(outcome, "hp");
        for (auto& u : party) {
            if (!u->alive()) continue;  // an event never raises and never kills
            if (p > 0)
                u->heal(hp_part(p, u->max_hp));
            else
                u->hp = std::max(1, u->hp - hp_part(-p, u->max_hp));
        }
        std::string pct = std::to_string(Roster::percent(std::fabs(p)));
        const bool solo = mode == Mode::builder;
        messages.push_back(p > 0 ? (solo ? "You heal " : "Everyone heals ") + pct + "% HP."
                                 : (solo ? "You lose " : "Everyone loses ") + pct + "% HP.");
    }
    if (outcome.contains("level")) {
        int n = static_cast<int>(rec_int(outcome, "level"));
        add_levels(n);
        messages.push_back((mode == Mode::builder ? "Level +" : "Party level +") + std::to_string(n) + ".");
    }
    if (outcome.contains("gift")) {
        if (mode == Mode::builder) {
            // Builders get a flag instead of a gift; choose turns it into the upgrade step.
            report["upgrade"] = true;
            messages.push_back("An upgrade awaits.");
        } else {
            std::vector<std::string> pick = gift_choices(1);
            if (!pick.empty()) {
                gifts.push_back(pick.front());
                report["gift"] = pick.front();
                messages.push_back("Gained " + rec_str(rec_obj(Db::GIFTS, pick.front()), "name") + ".");
            } else {
                // Cinders stand in once every gift is held, and the report's gift then stays
                // empty.
                cinders += 40;
                messages.push_back("No gifts left: +40 cinders.");
            }
        }
    }
    if (outcome.contains("fight")) {
        report["fight"] = rec_str(outcome, "fight");
        messages.push_back(mode == Mode::builder ? "Steel yourself!" : "Steel yourselves!");
    }
    if (outcome.contains("chance")) {
        const Json& c = outcome["chance"];
        // The record is [probability, lucky outcome, unlucky outcome]. A roll of 0.2 against 0.25
        // is lucky, one of 0.3 is not; any other shape is skipped without a roll.
        if (c.is_array() && c.size() == 3 && c[0].is_number()) {
            bool lucky = rng.randf() < c[0].get<double>();
            messages.push_back(lucky ? "Lucky!" : "Unlucky.");
            _apply_fx(lucky ? c[1] : c[2], report, messages, depth + 1);
        }
    }
}

void Game::make_shop() {
    Shop stock;
    stock.open = true;
    if (mode == Mode::builder) {
        for (Json& offer : Forge::offers(build, floor_num + ROOM_UPGRADE_BONUS, rng)) {
            ShopItem item;
            // On floor 3 the fixed part is 55 + 4 * 3 = 67, with the random spread on top. The
            // price is rolled once and stored, so it holds while the shop is open.
            item.price = OFFER_PRICE + OFFER_PRICE_PER_FLOOR * floor_num + rng.randi_range(0, OFFER_PRICE_SPREAD);
            item.offer = std::move(offer);
            stock.items.push_back(std::move(item));
        }
    } else {
        for (const std::string& gift : gift_choices(REWARD_CHOICES)) {
            ShopItem item;
            item.price = GIFT_PRICE + GIFT_PRICE_PER_FLOOR * floor_num + rng.randi_range(0, GIFT_PRICE_SPREAD);
            item.gift = gift;
            stock.items.push_back(std::move(item));
        }
    }
    stock.mend = MEND_PRICE + MEND_PRICE_PER_FLOOR * floor_num;
    shop = std::move(stock);
}

void Game::on_battle_end(Outcome result) {
    // Set before anything else, because run_over, reached through _settled, decides by it.
    last_result = result;
    last_cinders = 0;
    if (result != Outcome::win) {
        // Counted now, written with the next save, like every counter of a lost battle.
        add_stat(run_result_stat(false));
        // A lost run cannot be continued. No cinders or tokens are paid on this path.
        drop_saved_run();
        return;
    }
    last_cinders = Db::cinders_for(room, floor_num, rng, difficulty);
    cinders += last_cinders;
    Db::after_fight(party, mode == Mode::builder ? Forge::SOLO_AFTER_FIGHT : 0.05);
    if (!room_cleared_is_guardian()) {
        // A plain fight pays 3 tokens, and any other room short of a guardian pays 6.
        tokens += room == RoomType::fight ? 3 : 6;
        _settled();
        save_profile();
        return;
    }
    tokens += guardian_tokens();
    // Counters are raised before the save below, so the guardian's tokens and its statistics reach
    // the file together.
    add_stat("floors");
    if (is_boss_floor()) add_stat("bosses");
    if (mode == Mode::tower && is_final_floor()) add_stat("tower_clears");
    if (is_final_floor()) add_stat(run_result_stat(true));
    // The exit is rolled before _settled records the run, so a continued run does not roll it
    // again. The last floor has no such roll, since the run ends there.
    if (mode == Mode::builder && floor_num >= Forge::EXIT_FROM_FLOOR && !is_final_floor())
        exit_door = rng.randf() < Forge::EXIT_CHANCE;
    _settled();
    save_profile();
}

// ---- playing the rooms -------------------------------------------------------------------------

void Game::rest() {
    Db::heal_party(party, rest_heal(), REST_REVIVE);
    _stable(RunAt::map);
}

void Game::steel() {
    // One level for the whole party, kept in level_bonus too, so a builder's later upgrades do not
    // undo it.
    add_levels(1);
    _stable(RunAt::map);
}

std::vector<Json> Game::room_upgrades() {
    // Saved before the offers are drawn, so a continued run offers the same ones.
    _stable(RunAt::upgrade);
    // A rest offers upgrades of the current floor, other rooms one floor higher: on floor 4 that
    // is 4 or 5.
    return Forge::offers(build, floor_num + (room == RoomType::rest ? 0 : ROOM_UPGRADE_BONUS), rng);
}

const Json& Game::start_event() {
    const Json& event = Events::pick(rng, events_seen, mode == Mode::builder);
    // Remembered right after the pick, so that the next pick is given this event among those seen.
    events_seen.push_back(rec_str(event, "id"));
    return event;
}

// The cost is only a threshold. _apply_fx does not read it, so cinders leave through the outcome's
// own cinders entry.
bool Game::can_choose(const Json& choice) const { return cinders >= rec_int(rec_obj(choice, "fx"), "cost"); }

Json Game::choose(const Json& choice) {
    // An empty object marks a refused choice; an accepted one returns a report with a text in it.
    if (!can_choose(choice)) return Json::object();
    Json report = apply_fx(rec_obj(choice, "fx"));
    // An event's fight names its room; one this game does not know is fought as a plain fight.
    if (const std::string fight = rec_str(report, "fight"); !fight.empty())
        room = room_from_key(fight).value_or(RoomType::fight);
    // A fight takes precedence over an upgrade when an outcome holds both.
    _stable(!rec_str(report, "fight").empty() ? RunAt::battle
            : rec_bool(report, "upgrade")     ? RunAt::upgrade
                                              : RunAt::map);
    return report;
}

void Game::open_shop() {
    // Stock is made only for an empty shop, so opening it again neither rerolls the goods nor
    // brings back sold ones.
    if (shop.empty()) make_shop();
}

bool Game::can_buy(size_t i) const {
    // An index past the end counts as not for sale, which lets buy rely on this one check.
    if (i >= shop.items.size()) return false;
    return !shop.items[i].sold && cinders >= shop.items[i].price;
}

bool Game::buy(size_t i) {
    if (!can_buy(i)) return false;
    ShopItem& item = shop.items[i];
    cinders -= item.price;
    // Payment, sold mark and goods are all in place before the save, so a continued run cannot
    // hold one without the others.
    item.sold = true;
    if (item.is_gift())
        take_gift(item.gift);
    else
        apply_offer(item.offer);
    _stable(RunAt::room);
    return true;
}

int64_t Game::cheapest_price() const {
    return mode == Mode::builder ? OFFER_PRICE + OFFER_PRICE_PER_FLOOR * floor_num
                                 : GIFT_PRICE + GIFT_PRICE_PER_FLOOR * floor_num;
}

// One mend per shop: the flag lasts until leave_shop replaces the shop.
bool Game::can_mend() const { return !shop.empty() && !shop.mended && cinders >= shop.mend; }

bool Game::mend() {
    if (!can_mend()) return false;
    cinders -= shop.mend;
    shop.mended = true;
    Db::heal_party(party, MEND_HEAL, MEND_HEAL);
    _stable(RunAt::room);
    return true;
}

void Game::leave_shop() {
    shop = Shop{};
    _stable(RunAt::map);
}

TreasureFind Game::open_treasure() {
    TreasureFind find;
    // On floor 3 this is 20 + 2 * 3 = 26.
    find.cinders = TREASURE_CINDERS + TREASURE_PER_FLOOR * floor_num;
    cinders += find.cinders;
    if (mode == Mode::builder) {
        find.upgrade = true;
    } else {
        // Goes through apply_fx to share its rule for an exhausted gift list: 40 more cinders are
        // added to the run and find.gift is empty.
        find.gift = rec_str(apply_fx(Json{{"gift", 1}}), "gift");
    }
    _stable(find.upgrade ? RunAt::upgrade : RunAt::map);
    return find;
}

void Game::start_battle(BattleLogic& battle) {
    std::vector<Unit*> allies;
    // The battle gets plain pointers while the party keeps ownership, so the party must not be
    // cleared or rebuilt until the fight is over.
    for (const auto& u : party) allies.push_back(u.get());
    // The battle's own generator comes from the run's, so a seeded run replays its fights too.
    const int64_t seed = static_cast<int64_t>(rng.next_u64() >> 1);
    battle.setup(allies, current_enemies(), mods(), seed);
    for (size_t i = 0; i < Sin::ALL.size(); ++i) {
        auto it = resources.find(Sin::ALL[i]);
        // Carried resources can only raise what setup gave: 3 carried against 1 gives 3, and 1
        // against 3 stays 3.
        if (it != resources.end()) battle.res[i] = std::max(battle.res[i], it->second);
    }
}

// Returns one name per counted event, repeats included: two enemies dying gives "kills" twice. The
// counters change in memory only, and passing the same records again counts them again.
std::vector<std::string> Game::count_turn(const std::vector<BattleEvent>& records) {
    std::vector<std::string> counted;
    auto add = [&](const char* name) {
        add_stat(name);
        counted.emplace_back(name);
    };
    for (const BattleEvent& e : records) {
        switch (e.t) {
            case EventType::CLASH:
                // The pointers are tested first because a record may come without a winner, unit
                // or source.
                if (e.winner && e.winner->is_ally) add("clash_wins");
                break;
            case EventType::STAGGER:
                if (e.unit && !e.unit->is_ally) add("staggers");
                break;
            case EventType::DIE:
                if (e.unit && !e.unit->is_ally) add("kills");
                break;
            case EventType::STATUS:
                if (e.src && e.src->is_ally && e.unit && !e.unit->is_ally) add("statuses");
                break;
            case EventType::EGO: add("ego"); break;
            case EventType::RESONANCE: add("resonance"); break;
            default: break;
        }
    }
    return counted;
}

void Game::carry_resources(const BattleLogic& battle) {
    // Overwrites rather than adds, so resources spent in the battle are gone from the run as well.
    for (size_t i = 0; i < Sin::ALL.size(); ++i) resources[Sin::ALL[i]] = battle.res[i];
}

std::vector<std::string> Game::after_turn(const BattleLogic& battle) {
    std::vector<std::string> counted = count_turn(battle.events);
    carry_resources(battle);
    return counted;
}

void Game::finish_battle(const BattleLogic& battle) {
    // Resources are copied before on_battle_end, which records the run. Events are not counted
    // here; that happens through after_turn, the last turn's included.
    carry_resources(battle);
    on_battle_end(battle.result);
}

int64_t Game::guardian_tokens() const { return Progress::FLOOR_TOKENS + (is_boss_floor() ? Progress::BOSS_TOKENS : 0); }

// A win ends the run only against the guardian of the final floor; any other result ends it at
// once.
bool Game::run_over() const { return last_result != Outcome::win || (room_cleared_is_guardian() && is_final_floor()); }

BattleReward Game::roll_reward() {
    BattleReward reward;
    const bool elite = room == RoomType::elite;
    // Elites and guardians skip the roll entirely, so they also leave the random sequence
    // untouched. Elsewhere a failed roll returns an empty reward.
    const bool sure = room_cleared_is_guardian() || elite;
    if (mode == Mode::builder) {
        if (sure || rng.randf() < UPGRADE_CHANCE)
            reward.offers = Forge::offers(build, floor_num + (elite ? ELITE_UPGRADE_BONUS : 0), rng);
    } else if (sure || rng.randf() < GIFT_CHANCE) {
        reward.gifts = gift_choices(REWARD_CHOICES);
    }
    return reward;
}

void Game::take_gift(const std::string& key) {
    // Keeps each gift single, which matters because mods merges whatever the list holds.
    if (std::find(gifts.begin(), gifts.end(), key) == gifts.end()) gifts.push_back(key);
}

void Game::move_on() {
    // Still looks at the room just cleared. The new floor and its map must exist before the save,
    // or a continued run would stand on the old one.
    if (room_cleared_is_guardian()) advance_floor();
    _stable(RunAt::map);
}

void Game::end_run() {
    // Only the map and the saved run are dropped here; party, gifts and cinders stay until
    // _reset_run clears them for the next run.
    map = FloorPlan{};
    drop_saved_run();
}

void Game::_settled() {
    // Written before the profile's save that pays the battle: a crash between the two may cost the
    // battle's tokens, but never pays them twice by fighting the won battle again.
    if (run_over())
        drop_saved_run();
    else
        _stable(RunAt::reward);
}
