#include "sim/run_values.hpp"

#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"

#include <algorithm>

namespace {

constexpr double GIFT_WORTH = 70.0;   // about what a merchant asks for one
constexpr double LEVEL_WORTH = 90.0;  // a level for every ally for the rest of the run
constexpr double HP_WORTH = 300.0;    // the whole party's HP, as a fraction of its max
constexpr int MAX_DEPTH = 8;          // chances inside chances, as deep as an outcome is read

double outcome_at(const Json& fx, const RunSituation& s, int depth) {
    if (!fx.is_object() || depth > MAX_DEPTH) return 0.0;
    double v = 0.0;
    v += static_cast<double>(rec_int(fx, "cinders"));
    v += 0.5 * static_cast<double>(rec_int(fx, "tokens"));
    const double hp = rec_num(fx, "hp");
    // Lost HP hurts more the less there is; healing is worth only what is missing.
    if (hp < 0) v += HP_WORTH * hp * (s.health < 0.5 ? 2.0 : 1.0);
    if (hp > 0) v += HP_WORTH * std::min(hp, 1.0 - s.health);
    v += LEVEL_WORTH * static_cast<double>(rec_int(fx, "level"));
    if (rec_int(fx, "gift") > 0) v += GIFT_WORTH;
    if (!rec_str(fx, "fight").empty()) v += s.health > 0.75 ? 40.0 : -80.0;
    const Json& ch = rec_arr(fx, "chance");
    if (ch.size() == 3 && ch[0].is_number()) {
        const double p = std::clamp(ch[0].get<double>(), 0.0, 1.0);
        v += p * outcome_at(ch[1], s, depth + 1) + (1.0 - p) * outcome_at(ch[2], s, depth + 1);
    }
    return v;
}

}  // namespace

double RunValues::room(RoomType type, const RunSituation& s) {
    if (type == RoomType::rest) return rest_heals(s) ? 60.0 + HP_WORTH * (1.0 - s.health) * 0.35 : LEVEL_WORTH;
    if (type == RoomType::treasure) return 30.0 + GIFT_WORTH;
    if (type == RoomType::shop) return s.cinders >= s.cheapest_card ? GIFT_WORTH : -10.0;
    if (type == RoomType::elite) return s.health > 0.75 && !s.any_fallen ? 80.0 : -60.0;
    if (type == RoomType::event) return 35.0;
    if (type == RoomType::fight) return s.health > 0.4 ? 30.0 : 5.0;
    return 0.0;  // the guardian or the boss: taken when nothing else is left
}

bool RunValues::rest_heals(const RunSituation& s) { return s.health < REST_HEALS_BELOW || s.any_fallen; }

double RunValues::outcome(const Json& fx, const RunSituation& s) { return outcome_at(fx, s, 0); }

double RunValues::gift(const std::string& key, const std::vector<std::unique_ptr<Unit>>& party) {
    const Json& mod = rec_obj(rec_obj(Db::GIFTS, key), "mod");
    // How many deck entries of the party are skills of a sin, or give a status.
    auto skills_with = [&](auto&& test) {
        int n = 0;
        for (const auto& u : party)
            for (const std::string& id : u->deck)
                if (const Skill* sk = u->skill(id); sk && test(*sk)) ++n;
        return n;
    };
    double v = 0.0;
    for (const auto& [entry, value] : mod.items()) {
        if (entry == "heads") v += 900.0 * rec_num(mod, "heads");
        if (entry == "speed") v += 45.0 * static_cast<double>(rec_int(mod, "speed"));
        if (entry == "heal_after") v += 200.0 * rec_num(mod, "heal_after");
        if (entry == "start_sp") v += 2.5 * static_cast<double>(rec_int(mod, "start_sp"));
        if (entry == "start_poise") v += 12.0 * static_cast<double>(rec_int(mod, "start_poise"));
        if (entry == "start_res") v += 25.0 * static_cast<double>(rec_int(mod, "start_res"));
        if (entry == "sin_power" && value.is_object())
            for (const auto& [sin, amount] : value.items()) {
                const int id = Sin::index(sin);
                v += 3.0 * rec_num(value, sin) * skills_with([&](const Skill& sk) { return sk.sin_id == id; });
            }
        if (entry == "status_bonus" && value.is_object())
            for (const auto& item : value.items()) {
                const std::string status = item.key();
                v += 2.0 * rec_num(value, status) * skills_with([&](const Skill& sk) {
                         return std::any_of(sk.effects.begin(), sk.effects.end(),
                                            [&](const SkillEffect& e) { return e.status == status; });
                     });
            }
    }
    return v;
}

double RunValues::offer(const Json& offer) {
    const std::string kind = rec_str(offer, "kind");
    if (kind == "ego") return 60.0;
    if (kind == "passive") return 50.0;
    if (kind == "upgrade") return 40.0;
    if (kind == "stat") return 35.0;
    if (kind == "skill") return 30.0;
    return 0.0;
}
