#include "combat/status.hpp"

#include "combat/sin.hpp"

const std::array<std::string, Status::COUNT> Status::KEYS = {
    "bleed", "burn", "rupture", "sinking", "poise", "haste", "bind", "power", "protection",
};

const std::map<std::string, std::string, std::less<>> Status::INFO = {
    {"bleed", "When this unit attacks, take damage equal to Potency per coin. Count -1 each time."},
    {"burn", "At turn end, take damage equal to Potency. Count -1."},
    {"rupture", "When hit, take extra damage equal to Potency. Count -1."},
    {"sinking", "When hit, lose SP equal to Potency (damage instead if SP is at -45). Count -1."},
    {"poise", "When hitting, Potency x5% chance to Critical (x1.2 damage). Count -1 on crit."},
    {"haste", "Next turn, Speed +Potency."},
    {"bind", "Next turn, Speed -Potency."},
    {"power", "This turn, clash power +Potency."},
    {"protection", "This turn, take Potency x10% less damage."},
};

const std::map<std::string, std::string, std::less<>> Status::COLORS = {
    {"bleed", "c0303a"}, {"burn", "ff7a1a"}, {"rupture", "4fd1a5"}, {"sinking", "3a7bd5"}, {"poise", "9fd8ff"},
    {"haste", "ffe066"}, {"bind", "8a8a8a"}, {"power", "ff4d6d"},   {"protection", "c9b38a"},
};

const std::array<std::string, 4> Status::ONE_TURN = {"haste", "bind", "power", "protection"};

int Status::index(std::string_view key) {
    for (int i = 0; i < COUNT; ++i)
        if (KEYS[static_cast<size_t>(i)] == key) return i;
    return -1;
}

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
