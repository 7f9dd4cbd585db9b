/*
 * Turns one constant table of sin keys and colours into the public lookup containers, and answers
 * questions about keys by exact, case-sensitive match. The positions found here serve as numeric
 * ids elsewhere: Skill::from_dict stores them and indexes ALL and DAMAGE_TYPES with them, so
 * reordering a table changes what an id means. An unknown key is not an error; it yields -1 or a
 * fallback colour.
 */
#include "combat/sin.hpp"

#include <cctype>
#include <cstddef>
#include <iterator>

namespace {

// One row per sin, in the fixed order of ALL.
struct SinRow {
    const char* key;
    const char* color;
};

constexpr SinRow ROWS[] = {
    {.key = "wrath", .color = "e5383b"},    {.key = "lust", .color = "ff8c2e"},  {.key = "sloth", .color = "f2d03b"},
    {.key = "gluttony", .color = "8bd346"}, {.key = "gloom", .color = "3ec7d6"}, {.key = "pride", .color = "3d6fe0"},
    {.key = "envy", .color = "a050e0"},
};
static_assert(std::size(ROWS) == Sin::COUNT, "every sin has its row");

}  // namespace

const std::array<std::string, Sin::COUNT> Sin::ALL = [] {
    std::array<std::string, COUNT> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = ROWS[i].key;
    return out;
}();

const std::map<std::string, std::string, std::less<>> Sin::COLORS = [] {
    std::map<std::string, std::string, std::less<>> out;
    for (const SinRow& r : ROWS) out.emplace(r.key, r.color);
    return out;
}();

const std::array<std::string, 3> Sin::DAMAGE_TYPES = {"slash", "pierce", "blunt"};

int Sin::index(std::string_view key) {
    for (int i = 0; i < COUNT; ++i)
        if (ALL[static_cast<size_t>(i)] == key) return i;
    return -1;
}

int Sin::dtype_index(std::string_view key) {
    for (int i = 0; i < 3; ++i)
        if (DAMAGE_TYPES[static_cast<size_t>(i)] == key) return i;
    return -1;
}

std::string Sin::color(std::string_view key) {
    auto it = COLORS.find(key);
    return it == COLORS.end() ? std::string("bebebe") : it->second;
}

// Only the first letter of a word is changed, so "heads_hit" becomes "Heads Hit" and capitals
// inside a word survive.
std::string Sin::title(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    bool word_start = true;
    for (char c : key) {
        if (c == '_') {
            out += ' ';
            word_start = true;
            continue;
        }
        if (c == ' ') {
            out += c;
            word_start = true;
            continue;
        }
        // toupper is undefined for negative values, which a plain char can hold.
        unsigned char u = static_cast<unsigned char>(c);
        out += word_start ? static_cast<char>(std::toupper(u)) : c;
        word_start = false;
    }
    return out;
}

// Grades are tested from the highest down and the first match wins: 1.2 is "Vulnerable", exactly
// 1.0 "Normal", 0.75 "Endured" and 0.6 "Resistant".
std::string Sin::resist_label(double mult) {
    if (mult >= 2.0) return "FATAL";
    if (mult >= 1.5) return "Weak";
    if (mult > 1.0) return "Vulnerable";
    if (mult >= 1.0) return "Normal";
    if (mult >= 0.75) return "Endured";
    if (mult >= 0.5) return "Resistant";
    return "Ineffective";
}
