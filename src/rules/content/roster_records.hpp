#pragma once
// Builders that the roster's tables share: passive records and their fx lists.

#include "combat/record.hpp"

#include <initializer_list>
#include <string_view>

namespace roster_records {

inline Json passive(std::string_view name, std::string_view desc, Json fx) {
    return {{"name", name}, {"desc", desc}, {"fx", std::move(fx)}};
}

inline Json fx_list(std::initializer_list<Json> items) {
    Json out = Json::array();
    for (const Json& j : items) out.push_back(j);
    return out;
}

}  // namespace roster_records
