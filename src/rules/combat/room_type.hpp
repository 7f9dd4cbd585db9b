#pragma once
// The kinds of room on a floor map, which are also the kinds of room being played. The battle rooms
// (fight, elite, guardian, boss) choose a fight's enemies and pay. Their JSON form is the room key
// ("fight", "shop", ...); `none` is "", the type of no room at all.

#include "combat/record.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class RoomType {
    none,
    start,
    fight,
    elite,
    rest,
    event,
    shop,
    treasure,
    guardian,
    boss,
};

namespace room_detail {
inline constexpr std::array<std::string_view, 10> KEYS = {"",      "start", "fight",    "elite",    "rest",
                                                          "event", "shop",  "treasure", "guardian", "boss"};
static_assert(KEYS.size() == static_cast<size_t>(RoomType::boss) + 1, "a key for every room type");
}  // namespace room_detail

/// The room's key: "fight", "shop", ...; "" for none.
constexpr std::string_view room_key(RoomType t) { return room_detail::KEYS[static_cast<size_t>(t)]; }

/// The room type of a key; nothing for an unknown key (and for "").
constexpr std::optional<RoomType> room_from_key(std::string_view key) {
    for (size_t i = 1; i < room_detail::KEYS.size(); ++i)
        if (room_detail::KEYS[i] == key) return static_cast<RoomType>(i);
    return std::nullopt;
}

/// Whether the room is fought on the battle screen.
constexpr bool is_battle_room(RoomType t) {
    return t == RoomType::fight || t == RoomType::elite || t == RoomType::guardian || t == RoomType::boss;
}

inline void to_json(Json& j, RoomType t) { j = std::string(room_key(t)); }

/// An unknown key, or a value that is not a string, reads as none.
inline void from_json(const Json& j, RoomType& t) {
    t = j.is_string() ? room_from_key(j.get<std::string>()).value_or(RoomType::none) : RoomType::none;
}

/// A floor guardian or a boss: the fight that ends a floor.
constexpr bool is_guardian_room(RoomType t) { return t == RoomType::guardian || t == RoomType::boss; }
