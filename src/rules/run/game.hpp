#pragma once
// The one state object that outlives every screen: the player's profile (tokens, collection, custom
// IDs, equipment, statistics, missions), the current run, and the game's random generator. Screens
// read and change it directly; it is the only thing that carries state from one screen to the next.
// The profile is saved whole, synchronously, at fixed moments (see each operation); the run is
// saved on its own file at its stable points (run/run_save.hpp).

#include "combat/battle_logic.hpp"
#include "combat/difficulty.hpp"
#include "combat/exact.hpp"
#include "combat/outcome.hpp"
#include "combat/record.hpp"
#include "combat/rng.hpp"
#include "combat/room_type.hpp"
#include "combat/unit.hpp"
#include "content/build.hpp"
#include "content/floor_plan.hpp"
#include "content/progress.hpp"
#include "run/file_ops.hpp"
#include "run/mode.hpp"
#include "run/profile_store.hpp"
#include "run/run_save.hpp"
#include "run/shop.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What `Game` needs from the platform at start-up.
struct GameSetup {
    std::string user_dir;                 ///< folder of the profile file ("" = current folder)
    std::vector<std::string> args;        ///< command-line arguments; one under "res://tests/" picks the test profile
    std::function<int64_t()> clock;       ///< Unix seconds; the system clock when empty
    FileOps* files = nullptr;             ///< file operations; POSIX when null. Must outlive the game
    std::function<void()> install_theme;  ///< called once, after seeding and before loading
    std::optional<uint64_t> seed;         ///< a fixed seed (tests); unpredictable when empty
};

/// What a treasure chest held.
struct TreasureFind {
    int64_t cinders = 0;   ///< the chest's own cinders, already added
    std::string gift;      ///< tower: the gift gained, or "" (every gift held: 40 cinders were added)
    bool upgrade = false;  ///< builder: the player picks an upgrade next (`room_upgrades`)
};

/// The reward offered after a won battle; both lists empty when none is offered.
struct BattleReward {
    std::vector<std::string> gifts;  ///< tower: up to three gift keys to choose from
    std::vector<Json> offers;        ///< builder: upgrade offers to choose from
};

class Game {
public:
    /// Prefix of paths in the game's data folder.
    static constexpr std::string_view DATA_PREFIX = "res://";
    static constexpr const char* PROFILE_FILE = "profile.json";
    static constexpr const char* TEST_PROFILE_FILE = "test_profile.json";

    // ---- profile (saved) -------------------------------------------------------------------
    int64_t tokens = Progress::START_TOKENS;
    std::vector<std::string> owned;  ///< drawn IDs, first-drawn order, no repeats
    Json custom = Json::object();    ///< custom key -> ID record, in creation order
    Json equipped = Json::object();  ///< Sinner key -> ID key
    Json stats = Json::object();     ///< statistic -> integer
    Json missions = Json::object();  ///< mission id -> {"tier", "start"}

    // ---- not saved -------------------------------------------------------------------------
    std::string save_path;
    Rng rng;

    // ---- the run ---------------------------------------------------------------------------
    Mode mode = Mode::tower;
    /// Chosen when a climb starts; saved with the profile (only when not "Standard", so profiles
    /// of players who never chose stay as they were) and offered again for the next climb.
    Difficulty difficulty = Difficulty::standard;
    std::vector<std::unique_ptr<Unit>> party;  ///< the very units every battle of the run fights with
    int floor_num = 1;
    std::vector<std::string> gifts;
    Outcome last_result = Outcome::none;   ///< of the last battle
    std::map<std::string, int> resources;  ///< sin -> resources carried between battles
    Build build;                           ///< the builder kit; emptied by forge_build
    bool exit_door = false;
    FloorPlan map;                    ///< the current floor's map; empty when no run
    RoomType room = RoomType::fight;  ///< the room being played
    int64_t cinders = 0;
    int level_bonus = 0;
    std::vector<std::string> events_seen;
    Shop shop;  ///< the open merchant's stock; empty when none is open
    int64_t last_cinders = 0;
    int battle_speed = 1;        ///< the playback speed the player last chose this run: 1, 2 or 4
    int start_battle_speed = 1;  ///< the speed every run starts at (the player's setting)

    /// Start-up: chooses the profile path, seeds the generator, installs the theme, loads the profile.
    explicit Game(GameSetup setup = {});
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// The profile file for these arguments inside `user_dir`.
    static std::string profile_path(const std::string& user_dir, const std::vector<std::string>& args);

    // ---- profile file ----------------------------------------------------------------------
    /// Reads the profile (or its backup); fields the file lacks or holds badly keep their defaults.
    void load_profile();
    /// The profile object as written: version, tokens, owned, custom, equipped, stats, missions.
    Json profile_json() const;
    /// Writes the profile safely; false (and the files unchanged) when it could not.
    bool save_profile();

    // ---- ownership and equipment -----------------------------------------------------------
    /// The custom record, else the roster's record, else an empty record. A custom record that
    /// cannot build a unit counts as empty here, so it is never offered, equipped or built.
    const Json& id_data(std::string_view key) const;
    /// True for base keys, drawn keys and custom keys.
    bool owns(std::string_view key) const;
    /// Base key, then owned roster keys in roster order, then usable custom keys in creation order.
    std::vector<std::string> ids_for(std::string_view sinner) const;
    /// The worn key: the equipped one if owned, with data and of this Sinner; else the base key.
    std::string equipped_id(std::string_view sinner) const;
    /// Stores the key for the Sinner and saves.
    void equip(std::string_view sinner, std::string_view key);
    /// Whether a record can be built into a unit (a damaged custom record cannot).
    static bool buildable(const Json& rec);

    // ---- custom IDs ------------------------------------------------------------------------
    /// Turns `build` into a custom ID named `name` ("Unnamed" when blank) wearing `look`; counts
    /// "forged", empties `build`, saves and returns the new key ("" when there is no build).
    std::string forge_build(std::string_view name, const Json& look);
    /// Renames (unless blank) and re-dresses a custom ID, then saves; unknown keys do nothing.
    void update_custom(std::string_view key, std::string_view name, const Json& look);
    /// Removes a custom ID and every equipment entry naming it, then saves.
    void delete_custom(std::string_view key);
    /// "custom_" + Sinner + "_" + Unix seconds, with "x" appended until unused.
    std::string new_custom_key(std::string_view sinner) const;

    // ---- statistics and missions -----------------------------------------------------------
    /// Adds n to a counter; does not save.
    void add_stat(std::string_view name, int64_t n = 1);
    /// A counter's value (0 when never counted).
    int64_t stat(std::string_view name) const;
    /// The mission's state, created as tier 0, start 0 when missing.
    Json& mission_state(const Mission& m);
    int64_t mission_progress(const Mission& m);
    bool can_claim(const Mission& m);
    /// Pays the tier's reward, raises the tier, restarts the count and saves; 0 when unclaimable.
    int64_t claim(const Mission& m);
    /// How many of the ten missions can be claimed now.
    int claimable_count();

    // ---- draws -----------------------------------------------------------------------------
    /// n draws for DRAW_COST each: results {"key", "rarity", "new", "refund"} in draw order, saved
    /// once. Empty, with nothing changed, when the tokens do not cover the cost.
    std::vector<Json> draw(int n);

    // ---- runs ------------------------------------------------------------------------------
    void new_tower_run();
    void new_builder_run(std::string_view sinner);
    /// The floor table of the mode.
    const Json& floors() const;
    int floor_total() const;
    std::string floor_name() const;
    bool is_boss_floor() const { return is_boss_floor(floor_num); }
    bool is_boss_floor(int f) const;
    bool is_final_floor() const;
    /// Generates the current floor's map into `map`.
    void new_map();
    /// Moves onto node `id` and returns its room type (none, and no change, for an unknown node).
    RoomType enter_room(int id);
    bool room_cleared_is_guardian() const;
    /// The enemies of the room being played; the battle screen owns them.
    std::vector<std::unique_ptr<Unit>> current_enemies();
    /// The run modifiers of the held gifts.
    Json mods() const;
    /// Up to n gift keys not held, in random order.
    std::vector<std::string> gift_choices(int n = 3);
    /// Applies an offer to the build and rebuilds the builder unit at its HP ratio (0.25 if fallen).
    void apply_offer(const Json& offer);
    /// Adds levels to every unit of the party, fallen or not, for the rest of the run.
    void add_levels(int n);
    double floor_heal() const;
    double rest_heal() const;
    /// Heals for the stairs, climbs one floor, closes the exit door and makes the new map.
    void advance_floor();
    /// Applies an outcome record in its fixed key order; returns {"text", "gift", "upgrade", "fight"}.
    Json apply_fx(const Json& outcome);
    /// Stocks the merchant into `shop`.
    void make_shop();
    /// Settles a finished battle (won or lost): cinders, tokens, healing, statistics, exit door,
    /// and a save after a win.
    void on_battle_end(Outcome result);
    /// The statistic that counts a run's end by mode, result and difficulty, such as "tower_wins_cruel"
    /// or "builder_losses_gentle".
    std::string run_result_stat(bool won) const;
    /// The unit the builder kit makes, at `hp_ratio` of its max HP.
    std::unique_ptr<Unit> builder_unit(Exact hp_ratio) const;

    // ---- playing the rooms: the one way screens and the simulator change a run --------------
    /// Chance of a gift after a plain fight in a tower run, and of an upgrade in a builder run.
    static constexpr double GIFT_CHANCE = 0.35;
    static constexpr double UPGRADE_CHANCE = 0.6;
    /// Revive fraction of a rest, and the merchant's mending (heal and revive fraction).
    static constexpr double REST_REVIVE = 0.35;
    static constexpr double MEND_HEAL = 0.3;

    /// Candle rest: heals the party by `rest_heal`; the fallen stand up at REST_REVIVE.
    void rest();
    /// Candle rest of a tower run, taken instead of resting: party level +1 for the run.
    void steel();
    /// The upgrade pick of the room being played (builder): at the floor for a rest's training, a
    /// floor higher for a treasure or an event's gift.
    std::vector<Json> room_upgrades();

    /// Picks the room's event and notes it as seen at once, whatever the player then chooses.
    const Json& start_event();
    /// Whether the cinders cover a choice's cost.
    bool can_choose(const Json& choice) const;
    /// Applies an affordable choice's outcome; a fight it starts becomes the room being played.
    /// Returns the outcome report, or an empty object (and no change) when it cannot be paid.
    Json choose(const Json& choice);

    /// Stocks the merchant when it is not stocked yet.
    void open_shop();
    /// Whether shop item i is for sale and affordable.
    bool can_buy(size_t i) const;
    /// Pays for item i and takes it (a gift, or an offer applied to the build); false, with
    /// nothing changed, when it cannot be bought.
    bool buy(size_t i);
    /// The lowest price a merchant of this floor can ask.
    int64_t cheapest_price() const;
    /// Whether the mending is unused and affordable.
    bool can_mend() const;
    /// Pays for the mending and heals the party (MEND_HEAL, the fallen too); false when refused.
    bool mend();
    /// Closes the merchant; its stock is gone.
    void leave_shop();

    /// Opens the chest: 20 + 2 x floor cinders, then a gift (tower) or an upgrade pick (builder).
    TreasureFind open_treasure();

    /// Sets up the battle of the room being played: its own generator seeded from the run's, the
    /// room's enemies, the run modifiers and the sin resources carried by the run.
    void start_battle(BattleLogic& battle);
    /// Counts the player's statistics from a resolved turn's records (`add_stat`, not saved);
    /// returns the statistics counted, in record order.
    std::vector<std::string> count_turn(const std::vector<BattleEvent>& records);
    /// Copies the battle's sin resources into the run, for the next turn and the next battle.
    void carry_resources(const BattleLogic& battle);
    /// Both of the above, after each resolved turn (its records are left in `battle.events`).
    std::vector<std::string> after_turn(const BattleLogic& battle);
    /// Tokens a won guardian of the current floor pays.
    int64_t guardian_tokens() const;
    /// Settles a decided battle: carries the resources and calls `on_battle_end` with its result.
    void finish_battle(const BattleLogic& battle);

    /// Whether the battle just settled ended the run: lost, or the last floor's guardian won.
    bool run_over() const;
    /// The reward after a won battle that did not end the run: always after a guardian or an
    /// elite, else by GIFT_CHANCE (tower) or UPGRADE_CHANCE (builder). One draw, made here.
    BattleReward roll_reward();
    /// Takes a gift the player chose; a gift already held is not taken twice.
    void take_gift(const std::string& key);
    /// After the reward: climbs the stairs after a guardian (`advance_floor`); else stays.
    void move_on();
    /// Ends the run where it stands (abandoned, lost, won or left to forge): the map is emptied and
    /// the saved run removed.
    void end_run();
    /// Closes a rest, event, treasure or upgrade pick: back on the map (saved).
    void leave_room();
    /// The exit door after a guardian's reward waits for the player's answer (saved).
    void wait_at_door();

    // ---- the saved run (run_save.cpp) --------------------------------------------------------
    /// Where the run picks up when it is continued; kept up to date at every stable point.
    RunAt run_at = RunAt::map;
    /// Whether stable points write the run file. Off for tools and for runs made up on the command
    /// line, which must never replace the player's saved climb.
    bool run_saving = true;
    /// Set when a saved run existed but could not be restored (it was moved aside); the main menu
    /// says so once and clears it.
    bool run_not_restored = false;
    /// The run file, beside the profile.
    std::string run_path;
    /// Called at every stable point, after the run is saved (the simulator's resume check stops
    /// runs there).
    std::function<void()> on_stable;

    /// Whether a run is going on (or was restored): the map is not empty.
    bool has_run() const { return !map.empty(); }
    /// Writes the run safely; false (and the files unchanged) when it could not or no run is on.
    bool save_run();
    /// Reads the run file (or its backup) whole into the run fields; false, with nothing changed,
    /// when there is none or it cannot be played (then it is moved aside and run_not_restored set).
    bool load_run();
    /// Removes the run file and its backup.
    void drop_saved_run();

private:
    void _read_profile(const Json& file);
    void _reset_run();
    void _apply_fx(const Json& outcome, Json& report, std::vector<std::string>& messages, int depth);
    /// The run reached a stable point: note where it picks up and save it.
    void _stable(RunAt at);
    /// A won battle is settled: the run waits for its reward (saved), or is over (file removed).
    void _settled();

    std::function<int64_t()> clock_;
    FileOps* files_;
    std::unique_ptr<ProfileStore> store_;
    std::unique_ptr<ProfileStore> run_store_;
};
