#include "combat/difficulty.hpp"

namespace {

// Chosen from the balance report of the search player (simulate --table): it clears the tower on
// "Gentle" about half the time and on "Cruel" rarely.
constexpr DifficultyMods GENTLE{0.8, -1, 0, 125};
constexpr DifficultyMods STANDARD{};
constexpr DifficultyMods CRUEL{1.2, 1, 0, 80};

}  // namespace

const DifficultyMods& Difficulties::mods(Difficulty d) {
    switch (d) {
        case Difficulty::gentle:
            return GENTLE;
        case Difficulty::cruel:
            return CRUEL;
        case Difficulty::standard:
            break;
    }
    return STANDARD;
}

std::string_view Difficulties::key(Difficulty d) {
    switch (d) {
        case Difficulty::gentle:
            return "gentle";
        case Difficulty::cruel:
            return "cruel";
        case Difficulty::standard:
            break;
    }
    return "standard";
}

std::string_view Difficulties::name(Difficulty d) {
    switch (d) {
        case Difficulty::gentle:
            return "Gentle";
        case Difficulty::cruel:
            return "Cruel";
        case Difficulty::standard:
            break;
    }
    return "Standard";
}

std::string_view Difficulties::blurb(Difficulty d) {
    switch (d) {
        case Difficulty::gentle:
            return "Enemies have 20% less HP and one level less; rooms pay 25% more cinders.";
        case Difficulty::cruel:
            return "Enemies have 20% more HP and one level more; rooms pay 20% fewer cinders.";
        case Difficulty::standard:
            break;
    }
    return "The tower as it was built.";
}

std::optional<Difficulty> Difficulties::from_key(std::string_view key) {
    for (Difficulty d : ALL)
        if (Difficulties::key(d) == key) return d;
    return std::nullopt;
}
