// Planning: the player gives each allied die a skill card and an enemy die to aim at.

#include "screens/battle/battle.hpp"
#include "screens/pause_menu.hpp"

#include "combat/search_planner.hpp"
#include "combat/sin.hpp"
#include "combat/status.hpp"
#include "run/game.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle_arrows.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr uint64_t HINT_SEED = 0x48494e54;

// A skill card: every word on it at 20 design pixels, the least the small window still reads.
constexpr float CARD_W = 218.0f, CARD_H = 220.0f;
// Comes to 188. The card's face is inset by 18 and 8 at the sides, which leaves 192, so wrapped
// text has 4 pixels to spare.
constexpr float TEXT_W = CARD_W - 30.0f;
constexpr int CARD_PX = 20;

std::string colored(Rgba c, const std::string& text) { return "[color=" + UI::hex(c) + "]" + text + "[/color]"; }

// For names and texts that go into rich-text markup: colored() inserts its text as it is, so
// anything that could hold a bracket has to pass through here first.
std::string esc(std::string_view s) { return UIViews::escape(s); }

// Cuts the fraction off instead of rounding, so the player is not shown better odds than the logic
// gives: 0.599 reads 59, not 60.
int percent(double p) { return static_cast<int>(std::trunc(p * 100.0)); }

}  // namespace

// Opens planning for the next turn: the logic begins the turn first, then its status records
// become popups and the actors take the turn's dice. It does not touch `busy`, which must already
// be clear when refresh_all() runs here, or _refresh_cards() would leave the card row empty.
void Battle::_new_turn() {
    logic.begin_turn();
    for (const BattleEvent& e : logic.events) {
        if (e.t != EventType::STATUS || !e.unit) continue;
        show_popup(e.unit, fmt("%s %d", Status::title(e.status).c_str(), e.pot), UI::col(Status::color(e.status)), 22);
    }
    for (auto& [unit, actor] : actors) {
        actor->set_dice(logic.slots_of(*unit));
        actor->refresh();
        actor->set_hud_visible(true);
    }
    // Cleared first because _select_next() keeps an existing selection when it finds no unplanned
    // die. From null it falls back to the first allied die.
    selected = nullptr;
    _select_next();
    arrows->show();
    _set_controls(true);
    refresh_all();
    // A pause asked for during playback is honoured here, once the new plan is drawn. The flag is
    // dropped before the menu opens, so one key press opens one menu.
    if (pause_wanted) {
        pause_wanted = false;
        PauseMenu::open(this, true);
    }
}

// Switches the buttons at once and lets the bar fade over 0.2 seconds. This is only the visible
// half of the lock: keys and dice bypass these buttons, so the handlers check `busy` themselves.
// The speed button is left alone, as speed matters during playback too.
void Battle::_set_controls(bool on) {
    clash_button->set_disabled(!on);
    auto_button->set_disabled(!on);
    hint_button->set_disabled(!on);
    Tween& tw = bottom->create_tween();
    tw::alpha(tw, bottom, on ? 1.0f : 0.25f, 0.2);
}

// Takes the first allied die without a skill, in the logic's order. When every die has one, a
// present selection stays and an empty one becomes the first die. Callers can therefore tell that
// the whole plan is filled by the selected die having a skill.
void Battle::_select_next() {
    std::vector<Slot*> mine = logic.ally_slots();
    for (Slot* s : mine) {
        if (!s->skill) {
            selected = s;
            return;
        }
    }
    if (!selected && !mine.empty()) selected = mine.front();
}

// After a target is given, the selection moves on to the next unplanned die, so a turn can be
// planned by clicking enemies in a row. With a guard or evade chosen, pressing an enemy's die
// matches no branch and leaves the plan as it was.
void Battle::press_die(Slot* die) {
    if (busy || !die || !die->unit) return;
    play_sound("click", -8, 0.08);
    if (die->unit->is_ally) {
        selected = die;
    } else if (selected && selected->skill && selected->skill->is_attack()) {
        logic.set_target(*selected, die);
        // Remembered because the fallback of _select_next() is the first die. With dice A, B and C
        // all planned and C just aimed, it would jump to A; the check below returns to C.
        Slot* aimed = selected;
        selected = nullptr;
        _select_next();
        if (selected && selected->skill) selected = aimed;  // every die planned: stay on this one
    } else if (selected && !selected->skill) {
        Slot* aimed = selected;
        // The choice can be refused, and the first option need not be an attack, so the target is
        // set only after both are checked. After a refusal the die still has no skill and stays a
        // candidate for _select_next().
        if (logic.choose_skill(*aimed, aimed->options[0]) && aimed->skill && aimed->skill->is_attack())
            logic.set_target(*aimed, die);
        selected = nullptr;
        _select_next();
        if (selected && selected->skill) selected = aimed;
    }
    refresh_all();
}

void Battle::_on_card(Skill* skill) {
    if (busy || !selected || !skill) return;
    // A refused choice ends here without sound or redraw. After an accepted one the die stays
    // selected, so the player can still aim it by pressing an enemy's die.
    if (!logic.choose_skill(*selected, skill)) return;
    play_sound("click", -6, 0.08);
    // Only a die without a target gets the suggested one, so an aim that is still set is not
    // overwritten.
    if (skill->is_attack() && !selected->target) logic.set_target(*selected, logic.best_target_for(*selected));
    refresh_all();
}

void Battle::press_auto() {
    if (busy) return;
    logic.auto_assign();
    refresh_all();
}

void Battle::_on_hint() {
    if (busy || logic.result != Outcome::none) return;
    // Seeded by the turn alone, so asking twice in one situation gives the same hint.
    const SearchPlan plan = SearchPlanner::plan(logic, HINT_SEED + static_cast<uint64_t>(logic.turn));
    // An empty answer leaves the player's own plan in place.
    if (plan.dice.empty()) return;
    SearchPlanner::apply(logic, plan);
    play_sound("click", -6, 0.08);
    refresh_all();
}

// Steps through 1, 2, 4 and back to 1. It works during playback as well, where waits started
// afterwards use the new speed. The copy in the game object outlives this screen.
void Battle::_on_speed() {
    speed_mult = speed_mult >= 4.0 ? 1.0 : speed_mult * 2.0;
    game().battle_speed = static_cast<int>(speed_mult);
    speed_button->set_text(fmt("%dx", static_cast<int>(speed_mult)));
}

// Returns true for a key that belongs to this screen even when its handler then ignores it, for
// example while planning is shut. Everything else returns false and stays unhandled.
bool Battle::on_unhandled_key(const InputEvent& ev) {
    if (ev.type != InputType::KEY_DOWN) return false;
    if (ev.from_pad()) {
        // The pad's A presses what has the focus; X fills the plan and Y clashes.
        if (ev.pad_button == SDL_CONTROLLER_BUTTON_X)
            press_auto();
        else if (ev.pad_button == SDL_CONTROLLER_BUTTON_Y)
            press_fight();
        else
            return false;
        return true;
    }
    switch (ev.key) {
        case SDLK_SPACE:
        case SDLK_RETURN: press_fight(); return true;
        case SDLK_a: press_auto(); return true;
        case SDLK_h: _on_hint(); return true;
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
        case SDLK_4: {
            // The digit keys have consecutive codes, so 1 gives index 0. With two options and a
            // defense but no E.G.O the list has three entries, and 4 gives index 3, which is
            // ignored.
            const size_t n = static_cast<size_t>(ev.key - SDLK_1);
            std::vector<Skill*> list = card_skills();
            if (n < list.size()) _on_card(list[n]);
            return true;
        }
        default: return false;
    }
}

// The card numbers and the keys 1 to 4 both come from this list, so they agree. An empty option is
// skipped and the cards after it move up by one.
std::vector<Skill*> Battle::card_skills() const {
    std::vector<Skill*> out;
    if (!selected) return out;
    for (Skill* s : selected->options)
        if (s) out.push_back(s);
    if (Skill* d = selected->unit->defense()) out.push_back(d);
    if (Skill* e = selected->unit->ego()) out.push_back(e);
    return out;
}

void Battle::refresh_all() {
    _refresh_header();
    // The die the selected one aims at; it and its unit are marked on the field. Null marks
    // nothing.
    Slot* hint = selected ? selected->target : nullptr;
    for (auto& [unit, actor] : actors) {
        actor->style_dice(selected, hint);
        actor->set_highlight(selected && selected->unit == unit, hint && hint->unit == unit);
    }
    _refresh_res();
    _refresh_cards();
    _refresh_info();
    _draw_arrows();
}

void Battle::_refresh_cards() {
    // A card chosen by keys or the pad keeps the focus on its place in the new row.
    Stage* st = stage();
    std::string focused;
    if (st && st->focus_visible() && st->focus() && st->focus()->parent() == cards) focused = st->focus()->name();
    // The focused card's name has to be read before this, as clearing takes the old buttons out of
    // the row. Clearing also comes before the check below, so that playback starts with an empty
    // row.
    _clear(cards);
    if (!selected || busy) return;
    int number = 1;
    for (Skill* s : card_skills()) {
        Button* b = cards->add(_card(s, number++));
        // Names are places such as Card2, not skills, so the focus stays on the second card when
        // another die is selected. A non-empty name also implies that the stage exists.
        if (!focused.empty() && b->name() == focused) st->focus_by_keys(b);
    }
}

// Builds one card for the selected die, top to bottom: kind and number, name, power, E.G.O cost,
// effect. The effect must come last, because it is cut to the height the rows above leave. The
// caller gets ownership and places the card in the row.
std::unique_ptr<Button> Battle::_card(Skill* skill, int number) {
    const Rgba col = UI::col(Sin::color(skill->sin));
    const bool chosen = selected && selected->skill == skill;
    auto b = std::make_unique<Button>();
    b->set_name(fmt("Card%d", number));
    b->set_default_focus(number == 1);
    b->set_space_presses(false);  // Space clashes, whatever has the focus
    b->set_min_size(Vec2(CARD_W, CARD_H));
    b->set_clip_children(true);
    StyleBox box = UI::box(chosen ? UI::darkened(col, 0.45f) : UI::blended(UI::darkened(col, 0.74f), 0.2f, UI::BG),
                           chosen ? UI::WHITE : UI::darkened(col, 0.1f), chosen ? 3.0f : 2.0f, 6, 8);
    box.border_top = 7;
    box.skew = 0.1f;
    box.shadow = chosen ? UI::at_alpha(col, 0.55f) : Rgba(0, 0, 0, 0.6f);
    box.shadow_size = chosen ? 14.0f : 6.0f;
    StyleBox hot = box;
    hot.bg = UI::lightened(box.bg, 0.1f);
    hot.border = UI::WHITE;
    StyleBox off = UI::box(UI::col("17131b"), UI::col("3a3240"), 2, 6, 8);
    off.skew = 0.1f;
    b->set_box(Button::NORMAL, box);
    b->set_box(Button::FOCUS, box);
    b->set_box(Button::HOVER, hot);
    b->set_box(Button::PRESSED, hot);
    b->set_box(Button::DISABLED, off);

    // A plain holder, so that a long effect text is clipped by the card instead of growing it.
    auto* m = b->make<Node>("Face");
    m->set_anchor(Anchor::FULL_RECT, 18, 12, 8, 6);
    auto* c = m->make<Column>(1.0f);
    c->set_anchor(Anchor::FULL_RECT);

    auto* kind = c->make<Row>(4.0f);
    if (UI::icon("sin_" + skill->sin)) kind->add(UI::icon_rect("sin_" + skill->sin, 24));
    std::string kt = skill->is_guard() ? "GUARD" : skill->is_evade() ? "EVADE" : fmt("SKILL %d", skill->tier);
    // Checked last so that it replaces whatever label the skill's kind gave.
    if (skill->is_ego()) kt = "E.G.O";
    auto kl = UI::label(kt, CARD_PX, UI::lightened(col, 0.35f));
    kl->set_font(UI::title_font());
    kl->set_size_flags_h(SIZE_EXPAND_FILL);
    kl->set_size_flags_v(SIZE_SHRINK_CENTER);
    kind->add(std::move(kl));
    auto nl = UI::label(std::to_string(number), CARD_PX, UI::DIM);
    nl->set_size_flags_v(SIZE_SHRINK_CENTER);
    kind->add(std::move(nl));

    auto name = UI::label(UI::upper(skill->name), CARD_PX, UI::WHITE);
    name->set_font(UI::title_font());
    name->set_wrap(true);
    // The width is fixed here because the height of wrapped text is measured further down, before
    // the card has been laid out.
    name->set_min_size(Vec2(TEXT_W, 0));
    name->set_size(Vec2(TEXT_W, 0));
    c->add(std::move(name));

    auto* pl = c->make<Row>(3.0f);
    auto base = UI::label(std::to_string(skill->base), 30, UI::WHITE);
    base->set_font(UI::title_font());
    pl->add(std::move(base));
    auto cp = UI::label(fmt("%+d", skill->coin), 22, UI::GOLD);
    cp->set_font(UI::title_font());
    cp->set_size_flags_v(SIZE_SHRINK_CENTER);
    pl->add(std::move(cp));
    TextureRef coin_tex = UI::icon("coin_heads");
    if (!coin_tex) coin_tex = Actor::coin_texture();
    // Six coins at most are drawn, which bounds the row's width.
    for (int i = 0; i < std::min(skill->coins, 6); ++i) {
        auto ci = std::make_unique<ImageRect>(coin_tex);
        ci->set_min_size(Vec2(16, 16));
        ci->set_size_flags_v(SIZE_SHRINK_CENTER);
        ci->set_mouse_filter(MouseFilter::IGNORE);
        pl->add(std::move(ci));
    }
    auto* sp = pl->make<Node>();
    sp->set_size_flags_h(SIZE_EXPAND_FILL);
    // An attack shows its damage type, a guard or evade its kind. Without an icon only the attack
    // falls back to text, since the top row already names the other two.
    const std::string kind_icon = skill->is_attack() ? skill->dtype : skill->kind;
    if (UI::icon(kind_icon)) {
        auto ki = UI::icon_rect(kind_icon, 26);
        ki->set_size_flags_v(SIZE_SHRINK_CENTER);
        pl->add(std::move(ki));
    } else if (skill->is_attack()) {
        auto dl = UI::label(Sin::title(skill->dtype), CARD_PX, UI::DIM);
        dl->set_size_flags_v(SIZE_SHRINK_CENTER);
        pl->add(std::move(dl));
    }

    if (skill->is_ego()) {
        std::string cost;
        for (const auto& [sin, amount] : skill->cost) {
            if (!cost.empty()) cost += ", ";
            cost += fmt("%d %s", amount, Sin::title(sin).c_str());
        }
        auto cl = UI::label("Cost: " + cost, CARD_PX, UI::GOLD);
        cl->set_wrap(true);
        cl->set_min_size(Vec2(TEXT_W, 0));
        cl->set_size(Vec2(TEXT_W, 0));
        c->add(std::move(cl));
    }
    const std::string effect = skill->effect_text();
    if (!effect.empty()) {
        auto el = UI::label(effect, CARD_PX, UI::lightened(UI::DIM, 0.2f));
        el->set_name("Effect");
        el->set_wrap(true);
        el->set_min_size(Vec2(TEXT_W, 0));
        el->set_size(Vec2(TEXT_W, 0));
        // What the card cannot hold ends in an ellipsis at a word, never cut through a line; the
        // tooltip has it whole.
        const float room = CARD_H - 18.0f - c->minimum_size().y;
        // The room is the card's 220 less 18 for the insets and less the rows above: rows of 110
        // leave 92. Each pass drops the last word and any punctuation before it, so "Gain 2 power,
        // then heal" shrinks to "Gain 2 power, then…" and then "Gain 2 power…". Text without a
        // space is emptied, so the loop ends.
        std::string shown = effect;
        while (el->minimum_size().y > room && !shown.empty()) {
            const size_t cut = shown.find_last_of(" \n");
            shown.resize(cut == std::string::npos ? 0 : cut);
            while (!shown.empty() && (shown.back() == ',' || shown.back() == ':' || shown.back() == '.'))
                shown.pop_back();
            el->set_text(shown.empty() ? std::string() : shown + "\u2026");
        }
        c->add(std::move(el));
    }
    // Nothing inside the card takes the pointer from it.
    m->walk([](Node& x) { x.set_mouse_filter(MouseFilter::IGNORE); });
    b->set_tooltip(fmt("%s\n%s %s, %s\n%s", skill->name.c_str(), Sin::title(skill->sin).c_str(), skill->dtype.c_str(),
                       skill->summary().c_str(), effect.c_str()));
    // The chosen E.G.O stays enabled even when the resources left free would not pay for it again.
    if (skill->is_ego() && !chosen && !logic.can_afford(*skill)) b->set_disabled(true);

    Button* raw = b.get();
    // Pivoting at the bottom centre makes the card grow upward under the pointer. The pivot is set
    // again on every resize, as the row may give the card another size.
    raw->set_pivot(Vec2(CARD_W * 0.5f, CARD_H));
    raw->resized.connect([raw] { raw->set_pivot(Vec2(raw->size().x * 0.5f, raw->size().y)); });
    raw->mouse_entered.connect([raw] {
        Tween& t = raw->create_tween();
        tw::scale(t, raw, Vec2(1.05f, 1.05f), 0.08);
    });
    raw->mouse_exited.connect([raw] {
        Tween& t = raw->create_tween();
        tw::scale(t, raw, Vec2(1, 1), 0.08);
    });
    // This handler captures the screen, hence the screen's weak token; the ones above capture just
    // the button that holds them. A press rebuilds the row from inside this button's own signal,
    // which works because _clear() keeps old children until the frame's end.
    raw->pressed.connect(weak().token(), [this, skill] { _on_card(skill); });
    return b;
}

void Battle::_refresh_info() {
    if (!selected) {
        info->set_text("");
        return;
    }
    const Slot& s = *selected;
    const Unit& u = *s.unit;
    std::string t = "[b]" + esc(UI::upper(u.name)) + "[/b]  " + colored(UI::DIM, esc(u.id_name)) + "\n";
    t += "Speed [b]" + std::to_string(s.speed) + "[/b]" +
         fmt("   ·   Heads %d%%   ·   HP %d/%d", percent(u.heads_chance(logic.heads_bonus(u))), u.hp, u.max_hp) + "\n";
    if (!s.skill) {
        t += colored(UI::DIM, "Pick a skill card (1-4), then click an enemy die to aim it.");
    } else if (!s.skill->is_attack()) {
        t += colored(UI::col("c9b38a"), esc(s.skill->name + " — " + s.skill->desc));
    } else if (s.target && s.target->unit) {
        const Slot& e = *s.target;
        if (logic.will_clash(s)) {
            const double p = logic.clash_odds(s, e);
            // The colour follows the exact odds, not the printed number: 0.6 and above is good,
            // 0.4 up to 0.6 even, anything lower bad.
            const Rgba oc = p >= 0.6 ? UI::COLD : p >= 0.4 ? UI::GOLD : UI::DANGER;
            t += "Clash vs [b]" + esc(e.unit->name) + "[/b]" +
                 esc(fmt(" (%s, spd %d)", e.skill ? e.skill->name.c_str() : "-", e.speed)) + "\n";
            t += colored(oc, fmt("%s · %d%% to win", BattleLogic::odds_label(p).c_str(), percent(p)));
            // The enemy die aims elsewhere, yet the clash will happen, so this die pulls the
            // attack onto itself.
            if (e.target != &s) t += "  " + colored(UI::DIM, "(faster: redirects it)");
        } else {
            t += "One-sided attack on [b]" + esc(e.unit->name) + "[/b] — it won't clash back.";
        }
    }
    if (s.res_bonus > 0) t += "\n" + colored(UI::GOLD, fmt("Resonance +%d power", s.res_bonus));
    std::vector<std::string> threats;
    for (Slot* es : logic.enemy_slots()) {
        // Compared by unit, not by die, so an attack aimed at any die of the selected unit counts.
        if (es->target_unit != &u || !es->skill || !es->skill->is_attack()) continue;
        // A clash by any allied die stops the threat, including one that belongs to another unit.
        bool met = false;
        for (Slot* as : logic.ally_slots())
            if (as->target == es && logic.will_clash(*as)) met = true;
        if (!met)
            threats.push_back(fmt("%s's %s will hit unopposed.", es->unit->name.c_str(), es->skill->name.c_str()));
    }
    // Threats fill what room the panel has left; when they are more, the last line counts the rest.
    const int count = static_cast<int>(threats.size());
    // Tries the full list first and gives up one line per pass. Three threats become two and "1
    // more", then one and "2 more", then just "3 attacks". The text has to be set before its
    // height can be measured. A panel without a height yet takes the full list.
    for (int shown = count; shown >= 0; --shown) {
        std::string all = t;
        for (int i = 0; i < shown; ++i) all += "\n" + colored(UI::DANGER, esc(threats[static_cast<size_t>(i)]));
        if (const int rest = count - shown; rest > 0)
            all += "\n" + colored(UI::DANGER, shown > 0   ? fmt("...and %d more will hit unopposed.", rest)
                                              : rest == 1 ? std::string("1 attack will hit unopposed.")
                                                          : fmt("%d attacks will hit unopposed.", rest));
        info->set_text(all);
        if (info->size().y <= 0 || info->content_height() <= info->size().y) break;
    }
}

void Battle::_draw_arrows() {
    std::vector<BattleArrows::Arc> arcs;
    for (Slot* s : logic.slots) {
        if (!s->unit || !s->unit->alive() || !s->skill || !s->skill->is_attack() || !s->target_unit) continue;
        Actor* from = _actor(s->unit);
        Actor* to = _actor(s->target_unit);
        if (!from || !to) continue;
        BattleArrows::Arc a;
        a.from = arrows->to_local(from->die_center(s));
        a.ally = s->unit->is_ally;
        // The die being planned stands out; pointing at a die brings out its arrows and those
        // aimed at it, and every other arrow steps back.
        const bool pointed = hovered && (s == hovered || s->target == hovered);
        a.hot = pointed || (!hovered && s == selected);
        a.faded = hovered && !pointed;
        // Without a target die on the actor the arrow ends at the unit's body instead.
        const bool shown = s->target && to->dice.count(s->target) > 0;
        a.to = arrows->to_local(shown ? to->die_center(s->target) : to->body_center());
        if (s->unit->is_ally) {
            a.color = UI::col(Sin::color(s->skill->sin));
            a.width = logic.will_clash(*s) ? 5.0f : 2.5f;
            // Different bows keep two arrows between the same dice apart: their middles rise 45
            // and 25, a gap of 20.
            a.bow = 90;
        } else {
            a.color = Rgba(1, 0.3f, 0.3f, 0.5f);
            a.width = 2.5f;
            a.bow = 50;
        }
        arcs.push_back(a);
    }
    // Hot arrows last, so they lie over the others.
    std::stable_partition(arcs.begin(), arcs.end(), [](const BattleArrows::Arc& a) { return !a.hot; });
    arrows->set_arcs(std::move(arcs));
}
