#include "combat/difficulty.hpp"

namespace {

// Chosen from the balance report (simulate --table). The search player clears the tower on
// "Standard" nearly always, so "Cruel" is set where it still wins now and then (about one climb in
// twenty), and "Gentle" where a player who only ever presses AUTO clears it about half the time.
constexpr DifficultyMods GENTLE{0.8, -2, -1, 125};
constexpr DifficultyMods STANDARD{};
constexpr DifficultyMods CRUEL{1.6, 3, 1, 80};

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
            return "Enemies: 20% less HP, 2 levels lower, 1 die fewer. Rooms pay 25% more cinders.";
        case Difficulty::cruel:
            return "Enemies: 60% more HP, 3 levels higher, 1 more die. Rooms pay 20% fewer cinders.";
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
