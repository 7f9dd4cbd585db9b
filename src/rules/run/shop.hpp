#pragma once
// A merchant's stock while its room is open. Its JSON form is the shop record: {"items", "mend",
// "mended"}, each item {"price", "sold", "gift"} (tower) or {"price", "sold", "offer"} (builder);
// a closed merchant is the empty record.

#include "combat/record.hpp"

#include <cstdint>
#include <string>
#include <vector>

/// One card for sale.
struct ShopItem {
    int64_t price = 0;
    bool sold = false;
    std::string gift;             ///< tower: the gift key; "" when the item is an offer
    Json offer = Json::object();  ///< builder: the offer record (see `Forge::offers`)

    bool is_gift() const { return !gift.empty(); }
    bool operator==(const ShopItem&) const = default;
};

struct Shop {
    bool open = false;  ///< stocked; false when no merchant room is open
    std::vector<ShopItem> items;
    int64_t mend = 0;  ///< the price of mending
    bool mended = false;

    bool empty() const { return !open; }
    bool operator==(const Shop&) const = default;
};

inline void to_json(Json& j, const ShopItem& it) {
    j = Json{{"price", it.price}, {"sold", it.sold}};
    if (it.is_gift())
        j["gift"] = it.gift;
    else
        j["offer"] = it.offer;
}

/// Keys missing or of the wrong type keep their defaults, so a damaged file never throws.
inline void from_json(const Json& j, ShopItem& it) {
    it = ShopItem{};
    it.price = rec_int(j, "price");
    it.sold = rec_bool(j, "sold");
    it.gift = rec_str(j, "gift");
    it.offer = rec_obj(j, "offer");
}

inline void to_json(Json& j, const Shop& s) {
    if (!s.open) {
        j = Json::object();
        return;
    }
    j = Json{{"items", s.items}, {"mend", s.mend}, {"mended", s.mended}};
}

inline void from_json(const Json& j, Shop& s) {
    s = Shop{};
    if (!j.is_object() || j.empty()) return;
    s.open = true;
    for (const Json& it : rec_arr(j, "items")) s.items.push_back(it.get<ShopItem>());
    s.mend = rec_int(j, "mend");
    s.mended = rec_bool(j, "mended");
}
