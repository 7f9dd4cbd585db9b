#pragma once
// One die of one unit for one turn. Slots belong to the BattleLogic that rolled them and stay valid
// until its next begin_turn.

#include <array>

class Unit;
class Skill;

struct Slot {
    Unit* unit = nullptr;             ///< owner
    int die = 0;                      ///< index of the die within its unit, from 0
    int speed = 1;                    ///< rolled speed, at least 1
    std::array<Skill*, 2> options{};  ///< ally dice: the two skills drawn this turn
    Skill* skill = nullptr;           ///< ally: the chosen skill; enemy: the drawn skill
    Slot* target = nullptr;           ///< the die it aims at
    Unit* target_unit = nullptr;      ///< the unit it aims at
    int order = 0;                    ///< place in this turn's choice order (0 = never chosen)
    bool done = false;                ///< has acted, or can no longer act, this turn
    Slot* clash_with = nullptr;       ///< clash partner, set at resolution
    int res_bonus = 0;                ///< resonance power bonus, 0..3
};
