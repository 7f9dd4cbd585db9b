// Start-up, the profile file, the collection, custom IDs, statistics, missions and draws.

#include "run/game.hpp"

#include "content/roster.hpp"
#include "run/json_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <unordered_set>

namespace {

// Counters and token totals beyond this are damaged data; clamping keeps every sum far from overflow.
constexpr double NUMBER_LIMIT = 1e15;
// On load a mission's tier is held between 0 and this; claim raises it by one per reward and has
// no cap of its own.
constexpr int64_t TIER_LIMIT = 1000000;

// A tail longer than the text gives false; the size test has to come first because the unsigned
// subtraction would otherwise wrap around.
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty string counts as blank, since all_of is true over nothing. The cast matters for UTF-8
// names: std::isspace is undefined for a negative char.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// A number of the file as a whole integer, clamped; nullopt for anything that is not a number.
std::optional<int64_t> whole(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.is_number_float() ? v.get<double>() : 0.0;
    // Unsigned values go first because is_number_integer() is true for them as well, and 2^64 - 1
    // read as int64_t would become -1 instead of meeting the limit.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(NUMBER_LIMIT) ? static_cast<int64_t>(NUMBER_LIMIT) : static_cast<int64_t>(u);
    }
    if (v.is_number_integer())
        return std::clamp<int64_t>(v.get<int64_t>(), -static_cast<int64_t>(NUMBER_LIMIT),
                                   static_cast<int64_t>(NUMBER_LIMIT));
    // NaN would pass through clamp unchanged, and casting it to an integer is undefined. Fractions
    // are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<int64_t>(std::clamp(d, -NUMBER_LIMIT, NUMBER_LIMIT));
}

// The type test must stay in front, because get<double>() throws on a string or null.
bool finite_number(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

Game::Game(GameSetup setup) {
    // Without a supplied clock, time is the system's in whole seconds. Both stores are handed
    // clock_ and files_, so these are set before either store is made.
    clock_ = setup.clock ? std::move(setup.clock) : [] { return static_cast<int64_t>(std::time(nullptr)); };
    files_ = setup.files ? setup.files : &FileOps::posix();
    save_path = profile_path(setup.user_dir, setup.args);
    store_ = std::make_unique<ProfileStore>(save_path, *files_, clock_);
    if (setup.seed)
        rng.seed_with(*setup.seed);
    else
        rng.randomize();
    if (setup.install_theme) setup.install_theme();
    // The profile is loaded before the run, and run_path is derived from save_path, so the order
    // of these steps matters.
    load_profile();
    run_path = RunSave::path_beside(save_path);
    run_store_ = std::make_unique<ProfileStore>(run_path, *files_, clock_, "run");
    load_run();
}

std::string Game::profile_path(const std::string& user_dir, const std::vector<std::string>& args) {
    // One argument starting with this prefix is enough to switch to the test profile, which keeps
    // such a session away from the player's own file.
    std::string tests_prefix = std::string(DATA_PREFIX) + "tests/";
    bool test =
        std::any_of(args.begin(), args.end(), [&](const std::string& a) { return a.rfind(tests_prefix, 0) == 0; });
    std::string file = test ? TEST_PROFILE_FILE : PROFILE_FILE;
    if (user_dir.empty()) return file;
    // The slash is added only when needed: "data" and "data/" lead to the same path. An empty
    // folder gives the bare file name.
    return user_dir.back() == '/' ? user_dir + file : user_dir + "/" + file;
}

// ---- profile file ----------------------------------------------------------------------------

void Game::load_profile() {
    Json file = store_->load();
    // A file that is not a JSON object changes nothing, so the members keep their initial values.
    if (file.is_object()) _read_profile(file);
}

// Reads field by field, each with its own fallback, so one damaged entry does not cost the player
// the rest. Tokens that are absent or not a number leave the member as it was.
void Game::_read_profile(const Json& file) {
    // A hostile file may hold any number; tokens below zero would show as a debt the game never makes.
    if (auto t = file.contains("tokens") ? whole(file["tokens"]) : std::nullopt) tokens = std::max<int64_t>(*t, 0);

    // Every step below is linear in the file: a long-played or hostile profile may hold a hundred
    // thousand keys, and the reader already gave every dictionary unique keys.
    owned.clear();
    const Json& listed = rec_arr(file, "owned");
    std::unordered_set<std::string_view> seen;  // views into `file`, which outlives the loop
    seen.reserve(listed.size());
    for (const Json& k : listed) {
        if (!k.is_string()) continue;
        const std::string& key = k.get_ref<const std::string&>();
        // A base key is always owned and never listed; a repeat would be drawn as new twice.
        if (ends_with(key, "_base") || !seen.insert(key).second) continue;
        owned.push_back(key);
    }

    // Every custom record is kept as it was (numbers repaired), even one that cannot build a unit:
    // nothing the player forged is ever dropped by a load.
    custom = rec_obj(file, "custom");
    Roster::normalize(custom);

    // Keys are taken over without asking whether they still name a usable ID; equipped_id makes
    // that check each time one is needed.
    equipped = Json::object();
    for (const auto& [sinner, key] : rec_obj(file, "equipped").items())
        if (key.is_string()) JsonReader::append_new(equipped, sinner, key);

    // A counter that is not a number is left out, and stat then reads it as 0.
    stats = Json::object();
    for (const auto& [name, v] : rec_obj(file, "stats").items())
        if (auto n = whole(v)) JsonReader::append_new(stats, name, *n);

    missions = Json::object();
    for (const auto& [id, st] : rec_obj(file, "missions").items()) {
        // value() throws on anything but an object, so other entries are skipped here. A tier of
        // -5 or a text tier becomes 0, and the mission itself stays.
        if (!st.is_object()) continue;
        int64_t tier = std::clamp<int64_t>(whole(st.value("tier", Json(0))).value_or(0), 0, TIER_LIMIT);
        int64_t start = whole(st.value("start", Json(0))).value_or(0);
        JsonReader::append_new(missions, id, Json{{"tier", tier}, {"start", start}});
    }

    // Profiles from before difficulties, and any unknown word, climb on "Standard".
    difficulty = Difficulties::from_key(rec_str(file, "difficulty")).value_or(Difficulty::standard);
}

// Mirrors what _read_profile takes in; a field added to one needs its counterpart in the other.
// The version is written but not consulted by that reader.
Json Game::profile_json() const {
    Json owned_list = Json::array();
    for (const std::string& k : owned) owned_list.push_back(k);
    Json out = Json{{"version", 1},        {"tokens", tokens},     {"owned", std::move(owned_list)},
                    {"custom", custom},    {"equipped", equipped}, {"stats", stats},
                    {"missions", missions}};
    // The standard difficulty is left out of the file, which works because the reader falls back
    // to it when the word is absent.
    if (difficulty != Difficulty::standard) out["difficulty"] = Difficulties::key(difficulty);
    return out;
}

bool Game::save_profile() { return store_->save(profile_json()); }

// ---- ownership and equipment -----------------------------------------------------------------

bool Game::buildable(const Json& rec) {
    if (!rec.is_object()) return false;
    // Presence is tested before each lookup because operator[] on a const object must not be given
    // a missing key.
    const Json* sinner = rec.contains("sinner") ? &rec["sinner"] : nullptr;
    if (!sinner || !sinner->is_string() || !Roster::SINNERS.contains(sinner->get<std::string>())) return false;
    const Json* hp = rec.contains("hp") ? &rec["hp"] : nullptr;
    if (!hp || !finite_number(*hp) || hp->get<double>() < 1 || hp->get<double>() > 1e6) return false;
    // The conditional yields a temporary whose life the reference extends. An absent field becomes
    // null and fails the array test below.
    const Json& speed = rec.contains("speed") ? rec["speed"] : Json();
    if (!speed.is_array() || speed.size() != 2 || !finite_number(speed[0]) || !finite_number(speed[1])) return false;
    // The pair must satisfy 0 <= low <= high <= 1000: [4, 7] passes, [7, 4] does not.
    if (speed[0].get<double>() < 0 || speed[0].get<double>() > speed[1].get<double>() || speed[1].get<double>() > 1000)
        return false;
    const Json& res = rec.contains("res") ? rec["res"] : Json();
    if (!res.is_array() || res.size() != 3) return false;
    for (const Json& r : res)
        if (!finite_number(r) || r.get<double>() < 0 || r.get<double>() > 100) return false;
    const Json& stagger = rec.contains("stagger") ? rec["stagger"] : Json();
    // An empty stagger list is accepted, unlike the skills below, of which there must be 1 to 16.
    // Each threshold is a fraction from 0 to 1.
    if (!stagger.is_array() || stagger.size() > 16) return false;
    for (const Json& m : stagger)
        if (!finite_number(m) || m.get<double>() < 0 || m.get<double>() > 1) return false;
    const Json& skills = rec.contains("skills") ? rec["skills"] : Json();
    if (!skills.is_array() || skills.empty() || skills.size() > 16) return false;
    for (const Json& s : skills)
        if (!s.is_object()) return false;
    return true;
}

// A custom record hides a roster ID of the same key, even when it cannot be built: the result is
// then the empty object, not the roster's entry. A reference to a custom record is good only until
// custom changes.
const Json& Game::id_data(std::string_view key) const {
    static const Json empty = Json::object();
    if (custom.contains(key)) {
        const Json& rec = custom[std::string(key)];
        return buildable(rec) ? rec : empty;
    }
    const Json& ids = Roster::ids();
    if (ids.contains(key)) return ids[std::string(key)];
    return empty;
}

// Base and custom keys count as owned without being in the list. A damaged custom record is owned
// too, so callers that need a unit must also look at id_data.
bool Game::owns(std::string_view key) const {
    if (ends_with(key, "_base") || custom.contains(key)) return true;
    return std::find(owned.begin(), owned.end(), key) != owned.end();
}

std::vector<std::string> Game::ids_for(std::string_view sinner) const {
    // The base ID comes first, so the list is never empty; owned roster IDs follow in roster
    // order, then the buildable custom ones.
    std::vector<std::string> out{Roster::base_id(sinner)};
    for (const auto& [key, rec] : Roster::ids().items())
        if (rec_str(rec, "sinner") == sinner && !ends_with(key, "_base") &&
            std::find(owned.begin(), owned.end(), key) != owned.end())
            out.push_back(key);
    for (const auto& [key, rec] : custom.items())
        if (buildable(rec) && rec_str(rec, "sinner") == sinner) out.push_back(key);
    return out;
}

std::string Game::equipped_id(std::string_view sinner) const {
    std::string key = rec_str(equipped, sinner);
    // A key of another Sinner (a damaged file) would put one Sinner in the party twice.
    if (!key.empty() && owns(key)) {
        // An unbuildable custom record arrives here as an empty object and falls through to the
        // base ID.
        const Json& rec = id_data(key);
        if (!rec.empty() && rec_str(rec, "sinner") == sinner) return key;
    }
    return Roster::base_id(sinner);
}

// Nothing is checked on the way in; a key that does not fit the Sinner is stored and then passed
// over by equipped_id.
void Game::equip(std::string_view sinner, std::string_view key) {
    equipped[std::string(sinner)] = std::string(key);
    save_profile();
}

// ---- custom IDs ------------------------------------------------------------------------------

std::string Game::new_custom_key(std::string_view sinner) const {
    // Two forgings in the same second would collide, so an x is added until the key is free: at
    // clock 500 the endings run _500, _500x, _500xx.
    std::string key = "custom_" + std::string(sinner) + "_" + std::to_string(clock_());
    while (custom.contains(key)) key += "x";
    return key;
}

std::string Game::forge_build(std::string_view name, const Json& look) {
    if (build.empty()) return "";
    // The kit is moved out and replaced by a fresh one, so a second call finds it empty and
    // returns "" instead of forging the same kit twice.
    Build forged = std::move(build);
    build = Build{};
    forged.name = blank(name) ? std::string("Unnamed") : std::string(name);
    forged.look = look;
    std::string key = new_custom_key(forged.sinner);
    custom[key] = forged;
    add_stat("forged");
    save_profile();
    return key;
}

void Game::update_custom(std::string_view key, std::string_view name, const Json& look) {
    // Without this test the lookup below would insert a null entry for an unknown key.
    if (!custom.contains(key)) return;
    Json& rec = custom[std::string(key)];
    if (!rec.is_object()) return;  // a damaged entry stays exactly as it was
    // A blank name keeps the old one, while the look is replaced in either case.
    if (!blank(name)) rec["name"] = std::string(name);
    rec["look"] = look;
    save_profile();
}

void Game::delete_custom(std::string_view key) {
    custom.erase(std::string(key));
    // Every slot that wore the deleted ID is cleared, and its Sinner goes back to the base ID.
    // erase returns the next position, so the iterator advances only in the other branch.
    for (auto it = equipped.begin(); it != equipped.end();) {
        if (it.value() == key)
            it = equipped.erase(it);
        else
            ++it;
    }
    save_profile();
}

// ---- statistics and missions -----------------------------------------------------------------

void Game::add_stat(std::string_view name, int64_t n) { stats[std::string(name)] = stat(name) + n; }

// A counter that was never written reads as 0, which lets add_stat start one from nothing.
// add_stat changes memory only; the caller has to save.
int64_t Game::stat(std::string_view name) const { return rec_int(stats, name, 0); }

// Creates the entry on first use, which is why even the mission queries are not const. It starts
// at 0, so everything counted before then is progress.
Json& Game::mission_state(const Mission& m) {
    Json& st = missions[m.id];
    if (!st.is_object()) st = Json{{"tier", 0}, {"start", 0}};
    return st;
}

// Progress is the counter's rise since the last claim: with the counter at 13 and start at 10 it
// is 3.
int64_t Game::mission_progress(const Mission& m) { return stat(m.stat) - rec_int(mission_state(m), "start"); }

bool Game::can_claim(const Mission& m) {
    return mission_progress(m) >= Progress::goal(m, rec_int(mission_state(m), "tier"));
}

int64_t Game::claim(const Mission& m) {
    if (!can_claim(m)) return 0;
    Json& st = mission_state(m);
    int64_t tier = rec_int(st, "tier");
    int64_t r = Progress::reward(m, tier);
    tokens += r;
    st["tier"] = tier + 1;
    // The new tier starts from the current counter, so surplus is not carried over: with a goal of
    // 10 and a progress of 13, the next progress is 0, not 3.
    st["start"] = stat(m.stat);
    save_profile();
    return r;
}

int Game::claimable_count() {
    int n = 0;
    for (const Mission& m : Progress::MISSIONS)
        if (can_claim(m)) ++n;
    return n;
}

// ---- draws -----------------------------------------------------------------------------------

std::vector<Json> Game::draw(int n) {
    std::vector<Json> results;
    if (n <= 0) return results;
    // Widened before multiplying, so a large n cannot overflow an int. The batch is paid in full
    // or refused with an empty result.
    int64_t cost = static_cast<int64_t>(Progress::DRAW_COST) * n;
    if (tokens < cost) return results;
    tokens -= cost;
    std::map<int, std::vector<std::string>> by_rarity;
    for (const std::string& key : Progress::pool()) by_rarity[Roster::rarity(Roster::ids()[key])].push_back(key);
    for (int i = 0; i < n; ++i) {
        // The two flags tell draw_rarity whether the pool holds anything of rarity 2 and 3.
        int rarity = Progress::draw_rarity(rng.randf(), !by_rarity[2].empty(), !by_rarity[3].empty());
        if (rarity == 0) {
            // Nothing to draw at all: the draw is not taken.
            tokens += Progress::DRAW_COST;
            continue;
        }
        const std::vector<std::string>& list = by_rarity[rarity];
        const std::string& key = list[rng.pick_index(list.size())];
        // Looks at the live list, so a key drawn twice in one batch is new the first time and
        // refunded the second.
        bool fresh = std::find(owned.begin(), owned.end(), key) == owned.end();
        int refund = 0;
        if (fresh)
            owned.push_back(key);
        else {
            refund = Progress::refund(rarity);
            tokens += refund;
        }
        results.push_back(Json{{"key", key}, {"rarity", rarity}, {"new", fresh}, {"refund", refund}});
    }
    // One save covers the price, the new IDs and the refunds together.
    save_profile();
    return results;
}
