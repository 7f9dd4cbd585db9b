#pragma once
// The nine status effects: keys, rule texts and colours. A unit holds them in a fixed array indexed
// by `Status::Id`, so the hot paths of a fight never look a status up by its name.

#include <array>
#include <map>
#include <string>
#include <string_view>

class Status {
public:
    enum Id : int { BLEED, BURN, RUPTURE, SINKING, POISE, HASTE, BIND, POWER, PROTECTION, COUNT };

    /// Status keys in `Id` order ("bleed" ... "protection").
    static const std::array<std::string, COUNT> KEYS;
    /// Status key to the rule text shown in status tooltips.
    static const std::map<std::string, std::string, std::less<>> INFO;
    /// Status key to colour (rrggbb).
    static const std::map<std::string, std::string, std::less<>> COLORS;
    /// "haste", "bind", "power", "protection": always count 1, removed by a fixed step of the turn.
    static const std::array<std::string, 4> ONE_TURN;

    /// The Id of a status key, or -1 when the key is not a status.
    static int index(std::string_view key);
    /// Whether the status is one of ONE_TURN.
    static bool is_one_turn(int id);
    /// The key of an Id ("" when out of range).
    static const std::string& key(int id);

    /// The key as a title ("sinking" -> "Sinking").
    static std::string title(std::string_view key);
    /// The status colour; white ("ffffff") for a key that is not a status.
    static std::string color(std::string_view key);
    /// The rule text; "" for a key that is not a status.
    static std::string info(std::string_view key);
};
