/*
 * Keeps the data of all statuses in one constant table and derives the public containers from it
 * at start-up. Lookups by id index the table or KEYS directly after a range check; lookups by key
 * scan the rows or search a map. Compile-time checks tie the table to the Id enum and to the size
 * of ONE_TURN, so a new status needs its enum value and its row in the same place. The effects
 * themselves are not carried out here.
 */
#include "combat/status.hpp"

#include "combat/sin.hpp"

#include <cstddef>
#include <iterator>

namespace {

// One row per status, in Id order: everything the game says about a status sits in one place.
struct StatusRow {
    Status::Id id;
    const char* key;
    const char* color;
    // Read by is_one_turn, through which Unit::add_status holds the count at 1 instead of adding
    // to it.
    bool one_turn;
    const char* info;
};

// The info strings are display text and drive no rule. Protection's 10% per potency, for example,
// is computed in Unit::take_damage, so the wording and the code have to be changed together.
constexpr StatusRow ROWS[] = {
    {.id = Status::BLEED,
     .key = "bleed",
     .color = "c0303a",
     .one_turn = false,
     .info = "When this unit attacks, take damage equal to Potency per coin. Count -1 each time."},
    {.id = Status::BURN,
     .key = "burn",
     .color = "ff7a1a",
     .one_turn = false,
     .info = "At turn end, take damage equal to Potency. Count -1."},
    {.id = Status::RUPTURE,
     .key = "rupture",
     .color = "4fd1a5",
     .one_turn = false,
     .info = "When hit, take extra damage equal to Potency. Count -1."},
    {.id = Status::SINKING,
     .key = "sinking",
     .color = "3a7bd5",
     .one_turn = false,
     .info = "When hit, lose SP equal to Potency (damage instead if SP is at -45). Count -1."},
    {.id = Status::POISE,
     .key = "poise",
     .color = "9fd8ff",
     .one_turn = false,
     .info = "When hitting, Potency x5% chance to Critical (x1.2 damage). Count -1 on crit."},
    {.id = Status::HASTE, .key = "haste", .color = "ffe066", .one_turn = true, .info = "Next turn, Speed +Potency."},
    {.id = Status::BIND, .key = "bind", .color = "8a8a8a", .one_turn = true, .info = "Next turn, Speed -Potency."},
    {.id = Status::POWER,
     .key = "power",
     .color = "ff4d6d",
     .one_turn = true,
     .info = "This turn, clash power +Potency."},
    {.id = Status::PROTECTION,
     .key = "protection",
     .color = "c9b38a",
     .one_turn = true,
     .info = "This turn, take Potency x10% less damage."},
};

// KEYS and is_one_turn use an id as a row number, so a misplaced row would silently swap two
// statuses.
constexpr bool rows_follow_ids() {
    for (size_t i = 0; i < std::size(ROWS); ++i)
        if (ROWS[i].id != static_cast<int>(i)) return false;
    return true;
}
static_assert(std::size(ROWS) == Status::COUNT, "every status has its row");
static_assert(rows_follow_ids(), "status rows are in Id order");

constexpr size_t one_turn_count() {
    size_t n = 0;
    for (const StatusRow& r : ROWS) n += r.one_turn ? 1 : 0;
    return n;
}
// The loop that fills ONE_TURN writes without a bounds check; this equality is what keeps it
// inside the array.
static_assert(one_turn_count() == std::tuple_size_v<decltype(Status::ONE_TURN)>,
              "ONE_TURN lists every one-turn status");

// Takes a pointer to the wanted column, so that INFO and COLORS share one loop.
std::map<std::string, std::string, std::less<>> by_key(const char* StatusRow::*field) {
    std::map<std::string, std::string, std::less<>> out;
    for (const StatusRow& r : ROWS) out.emplace(r.key, r.*field);
    return out;
}

}  // namespace

const std::array<std::string, Status::COUNT> Status::KEYS = [] {
    std::array<std::string, COUNT> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = ROWS[i].key;
    return out;
}();

const std::map<std::string, std::string, std::less<>> Status::INFO = by_key(&StatusRow::info);

const std::map<std::string, std::string, std::less<>> Status::COLORS = by_key(&StatusRow::color);

// Flagged rows are copied in table order, which gives haste, bind, power, protection.
const std::array<std::string, 4> Status::ONE_TURN = [] {
    std::array<std::string, 4> out;
    size_t n = 0;
    for (const StatusRow& r : ROWS)
        if (r.one_turn) out[n++] = r.key;
    return out;
}();

// The range test runs first, so the -1 that index() returns for an unknown key gives false rather
// than a bad access.
bool Status::is_one_turn(int id) { return id >= 0 && id < COUNT && ROWS[static_cast<size_t>(id)].one_turn; }

int Status::index(std::string_view key) {
    for (const StatusRow& r : ROWS)
        if (key == r.key) return r.id;
    return -1;
}

// A reference is returned, so the out-of-range case needs an empty string that outlives the call.
const std::string& Status::key(int id) {
    static const std::string none;
    return (id >= 0 && id < COUNT) ? KEYS[static_cast<size_t>(id)] : none;
}

std::string Status::title(std::string_view key) { return Sin::title(key); }

std::string Status::color(std::string_view key) {
    auto it = COLORS.find(key);
    return it == COLORS.end() ? std::string("ffffff") : it->second;
}

std::string Status::info(std::string_view key) {
    auto it = INFO.find(key);
    return it == INFO.end() ? std::string() : it->second;
}
