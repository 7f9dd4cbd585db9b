#pragma once
// The seven sin affinities, the three damage types and the wording of resistance grades.

#include <array>
#include <map>
#include <string>
#include <string_view>

class Sin {
public:
    static inline const std::string WRATH = "wrath";
    static inline const std::string LUST = "lust";
    static inline const std::string SLOTH = "sloth";
    static inline const std::string GLUTTONY = "gluttony";
    static inline const std::string GLOOM = "gloom";
    static inline const std::string PRIDE = "pride";
    static inline const std::string ENVY = "envy";

    static constexpr int COUNT = 7;

    /// The seven sin keys in their fixed order; resources are listed and reset in this order.
    static const std::array<std::string, COUNT> ALL;
    /// Sin key to colour (rrggbb).
    static const std::map<std::string, std::string, std::less<>> COLORS;
    /// "slash", "pierce", "blunt": also the order of every resistance triple.
    static const std::array<std::string, 3> DAMAGE_TYPES;

    /// Position of a sin key in ALL, or -1 when the key is not a sin.
    static int index(std::string_view key);
    /// Position of a damage type in DAMAGE_TYPES, or -1.
    static int dtype_index(std::string_view key);

    /// The sin's colour; grey ("bebebe") for a key that is not a sin.
    static std::string color(std::string_view key);
    /// The key as a title: underscores become spaces, each word capitalised ("wrath" -> "Wrath").
    static std::string title(std::string_view key);
    /// Grade word of a damage multiplier ("FATAL", "Weak", ... "Ineffective").
    static std::string resist_label(double mult);
};
