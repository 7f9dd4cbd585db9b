#include "screens/battle/actor.hpp"

#include "art/anim.hpp"
#include "art/puppet_rect.hpp"
#include "combat/record.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/slot.hpp"
#include "combat/status.hpp"
#include "combat/unit.hpp"
#include "draw/canvas.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr Rgba ALLY_HP = Rgba::hex("4fd17a");
constexpr Rgba ENEMY_HP = Rgba::hex("e5383b");
constexpr Rgba TARGET_RING = UI::DANGER;
constexpr Rgba NO_SKILL = UI::GREY;
constexpr Rgba EMPTY_FILL = Rgba::hex("201a26");
constexpr Rgba SP_HIGH = UI::COLD;
constexpr Rgba SP_LOW = UI::DANGER;
constexpr Rgba PERM_POWER = Rgba::hex("ff4d6d");
// The HUD's words and numbers: 20 design pixels is the least the small window still reads.
constexpr int HUD_PX = 20;
constexpr int NAME_PX = 22;

std::string fmt_int(const char* f, int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// The marks are drawn from the unit as it stands, so a crossed mark is gone as soon as the rules
// remove it.
class StaggerMarks : public Node {
public:
    explicit StaggerMarks(const Unit* u) : Node("StaggerMarks"), unit_(u) {}

protected:
    void on_draw(Canvas& canvas) override {
        if (!unit_) return;
        const Vec2 s = size();
        for (double m : unit_->stagger_marks) {
            const float x = std::round(s.x * static_cast<float>(m));
            canvas.draw_line({x, -2}, {x, s.y + 2}, UI::GOLD, 2);
        }
    }

private:
    const Unit* unit_;
};

// A small label with a black outline, as the HUD writes its numbers.
std::unique_ptr<Label> hud_label(const std::string& text, int size, Rgba col, float outline) {
    auto l = UI::label(text, size, col);
    l->set_outline(outline, Rgba::black());
    l->set_mouse_filter(MouseFilter::IGNORE);
    return l;
}

// Freed at the frame's end (a press handler may be running inside it); hidden at once, so that
// layout and tooltips skip it already.
void discard(Node* n) {
    if (!n || n->is_queued_for_deletion()) return;
    n->hide();
    n->set_tooltip("");
    n->queue_free();
}

}  // namespace

Actor::Actor() : Node("Actor") {}
Actor::~Actor() = default;

// ---- building ------------------------------------------------------------------------------------

void Actor::setup(Unit* u, Vec2 b) {
    unit = u;
    box = b;
    if (!unit) return;
    dir = unit->is_ally ? 1.0f : -1.0f;
    set_name(std::string(unit->is_ally ? "Ally " : "Enemy ") + unit->name);

    std::unique_ptr<Node> view = UIViews::unit_view(*unit, box);
    puppet_view = dynamic_cast<PuppetRect*>(view.get());
    body = add(std::move(view));
    body->set_name("Body");
    body->set_mouse_filter(MouseFilter::IGNORE);
    const Vec2 bs = body->minimum_size();
    body->set_size(bs);
    body->set_position({-bs.x * 0.5f, -bs.y});
    body->set_pivot({bs.x * 0.5f, bs.y});
    body_base_ = body->position();
    const std::string preset = unit->is_ally ? rec_str(unit->look, "idle", "breathe") : std::string("bob");
    idle_ = Anim::idle(body, preset.empty() ? "breathe" : preset);
    // Idle motion only moves, scales or turns the body: it is drawn once and moved as one picture.
    body->set_cached(true);

    _build_hud();
    _place_hud();
    refresh();
}

void Actor::_build_hud() {
    hud = make<Column>(2.0f);
    hud->set_name("Hud");
    hud->set_z(100);

    dice_row = hud->make<Row>(4.0f);
    dice_row->set_name("Dice");
    dice_row->set_alignment(Align::CENTER);
    dice_row->set_min_size({0, 40});

    state_label = hud->add(hud_label("", 20, UI::GOLD, 0));
    state_label->set_name("State");
    state_label->set_font(UI::title_font());
    state_label->set_align(HAlign::CENTER);
    state_label->hide();

    // The name has the row to itself, so that it can be read at the small window's size without
    // being cut; allies carry theirs too, six in a line being otherwise told apart only by figure.
    auto* name_row = hud->make<Row>(4.0f);
    name_row->set_name("NameRow");
    name_label = name_row->add(hud_label(UI::upper(unit->name), NAME_PX, UI::INK, 4));
    name_label->set_name("Name");
    name_label->set_font(UI::title_font());
    name_label->set_clip_text(true);
    name_label->set_size_flags_h(SIZE_EXPAND_FILL);

    auto bar = UI::bar(unit->is_ally ? ALLY_HP : ENEMY_HP, 9);
    hp_bar = hud->add(std::move(bar));
    hp_bar->set_name("HpBar");
    hp_bar->set_max(std::max(1, unit->max_hp));
    hp_bar->set_tooltip(describe(*unit));
    auto* marks = hp_bar->make<StaggerMarks>(unit);
    marks->set_anchor(Anchor::FULL_RECT);

    // Under the bar: the HP number, then SP and the statuses.
    auto* numbers = hud->make<Row>(6.0f);
    numbers->set_name("Numbers");
    numbers->set_min_size({0, 26});
    hp_label = numbers->add(hud_label("", HUD_PX, UI::INK, 4));
    hp_label->set_name("Hp");
    hp_label->set_font(UI::title_font());
    hp_label->set_size_flags_v(SIZE_SHRINK_CENTER);
    status_row = numbers->make<Row>(4.0f);
    status_row->set_name("Statuses");
    status_row->set_size_flags_v(SIZE_SHRINK_CENTER);
}

void Actor::_place_hud() {
    if (!hud || !unit) return;
    const float floor_w = unit->is_ally ? 132.0f : 210.0f;
    const float w = std::max(floor_w, 44.0f * static_cast<float>(unit->dice));
    hud_top = -box.y * 0.97f - (unit->is_ally ? 100.0f : 110.0f);
    // A long name steps its font down, never below what the small window still reads, then is cut.
    if (name_label) {
        name_label->set_clip_text(false);
        for (int size = NAME_PX; size > HUD_PX && name_label->minimum_size().x > w; --size)
            name_label->set_font_size(size - 1);
        name_label->set_clip_text(true);
    }
    hud->set_min_size({w, 0});
    hud->set_size({w, hud->minimum_size().y});
    hud->set_position({-w * 0.5f, hud_top});
}

void Actor::set_home(Vec2 p) {
    home = p;
    set_position(p);
    set_z(static_cast<int>(p.y / 10.0f));
}

std::string Actor::describe(const Unit& u) {
    std::string s = u.name;
    if (!u.id_name.empty()) s += " \u2014 " + u.id_name;
    if (u.passives.is_array())
        for (const Json& p : u.passives) s += "\n" + rec_str(p, "name", "") + ": " + rec_str(p, "desc", "");
    return s;
}

// ---- dice ----------------------------------------------------------------------------------------

void Actor::set_dice(const std::vector<Slot*>& ds) {
    if (!dice_row) return;
    for (auto& [slot, button] : dice) discard(button);
    dice.clear();
    dice_order_.clear();
    for (Slot* d : ds) {
        if (!d) continue;
        auto b = std::make_unique<Button>(std::to_string(d->speed));
        b->set_space_presses(false);  // Space clashes, whatever has the focus
        b->set_name("Die" + std::to_string(d->die));
        b->set_font(UI::title_font());
        b->set_font_size(20);
        b->set_min_size({38, 38});
        b->set_size_flags_h(SIZE_SHRINK_CENTER);
        b->set_size_flags_v(SIZE_SHRINK_CENTER);
        b->pressed.connect(weak().token(), [this, d] { die_clicked.emit(d); });
        b->mouse_entered.connect(weak().token(), [this, d] { die_hovered.emit(d); });
        b->mouse_exited.connect(weak().token(), [this, d] { die_left.emit(d); });
        dice[d] = dice_row->add(std::move(b));
        dice_order_.push_back(d);
    }
    style_dice(nullptr, nullptr);
    if (hud) hud->set_size({hud->size().x, hud->minimum_size().y});
}

std::string Actor::die_tooltip(const Slot& d) {
    std::string s = (d.unit ? d.unit->name : std::string()) + " \u2014 Speed " + std::to_string(d.speed);
    if (const Skill* k = d.skill) {
        s += "\n" + k->name + " (" + Sin::title(k->sin) + " " + k->dtype + ")  " + k->summary();
        const std::string fx = k->effect_text();
        if (!fx.empty()) s += "\n" + fx;
    }
    if (d.target_unit) s += "\nTarget: " + d.target_unit->name;
    return s;
}

void Actor::style_dice(const Slot* sel, const Slot* hint) {
    for (auto& [d, b] : dice) {
        const Rgba col = d->skill ? UI::col(Sin::color(d->skill->sin)) : NO_SKILL;
        const bool is_sel = d == sel, is_hint = d == hint;
        const Rgba border = is_sel ? UI::WHITE : is_hint ? UI::GOLD : col;
        const float bw = (is_sel || is_hint) ? 3.0f : 2.0f;
        const bool enemy = d->unit && !d->unit->is_ally;
        const Rgba fill = (d->skill || enemy) ? UI::darkened(col, 0.62f) : EMPTY_FILL;
        StyleBox normal = UI::box(fill, border, bw, 4, 1);
        normal.skew = 0.15f;
        StyleBox hover = UI::box(UI::lightened(fill, 0.2f), UI::lightened(border, 0.3f), bw, 4, 1);
        hover.skew = 0.15f;
        normal.shadow = Rgba(0, 0, 0, 0.6f);
        normal.shadow_size = 3;
        b->set_box(Button::NORMAL, normal);
        b->set_box(Button::PRESSED, normal);
        b->set_box(Button::FOCUS, normal);
        b->set_box(Button::HOVER, hover);
        b->set_tooltip(die_tooltip(*d));
    }
}

void Actor::set_highlight(bool sel, bool tgt) {
    selected = sel;
    targeted = tgt;
}

Vec2 Actor::die_center(const Slot* die) const {
    auto it = dice.find(die);
    if (it == dice.end() || !it->second || !hud || !hud->visible()) return body_center();
    // The row may not have been laid out since the dice changed (same frame as set_dice).
    const_cast<Actor*>(this)->run_layout();
    const Button* b = it->second;
    return b->to_global(b->size() * 0.5f);
}

Vec2 Actor::body_center() const { return to_global({0, -box.y * 0.45f}); }

// ---- refresh -------------------------------------------------------------------------------------

void Actor::set_hp(int v) {
    if (hp_bar) hp_bar->set_value(v);
    if (hp_label) hp_label->set_text(fmt_int("%d", v));
}

std::unique_ptr<Node> Actor::status_chip(const std::string& name, const StatusStack& rec,
                                         const std::string& icon_name) {
    const Rgba sc = UI::col(Status::color(name));
    auto row = std::make_unique<Row>(0.0f);
    row->set_name("Chip " + name);
    row->set_mouse_filter(MouseFilter::PASS);
    const std::string icon = icon_name.empty() ? name : icon_name;
    if (UI::icon(icon)) {
        auto ic = UI::icon_rect(icon, 22);
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
        row->add(std::move(ic));
    } else {
        auto sq = std::make_unique<ColorRect>(sc, Vec2{11, 11});
        sq->set_min_size({11, 11});
        sq->set_size_flags_v(SIZE_SHRINK_CENTER);
        sq->set_mouse_filter(MouseFilter::IGNORE);
        row->add(std::move(sq));
    }
    auto pot = hud_label(std::to_string(rec.pot), HUD_PX, UI::lightened(sc, 0.3f), 3);
    pot->set_font(UI::title_font());
    pot->set_size_flags_v(SIZE_SHRINK_CENTER);
    row->add(std::move(pot));
    const int id = Status::index(name);
    std::string tip = Status::title(name) + " " + std::to_string(rec.pot);
    if (rec.cnt > 0 && !(id >= 0 && Status::is_one_turn(id))) tip += "/" + std::to_string(rec.cnt);
    tip += "\n" + Status::info(name);
    row->set_tooltip(tip);
    return row;
}

void Actor::refresh() {
    if (!unit || !status_row) return;
    set_hp(unit->hp);

    for (auto& c : status_row->children()) discard(c.get());
    if (unit->uses_sp) {
        const Rgba c = unit->sp >= 20 ? SP_HIGH : unit->sp <= -20 ? SP_LOW : UI::DIM;
        auto sp = hud_label(fmt_int("SP%+d", unit->sp), HUD_PX, c, 3);
        sp->set_name("Sp");
        sp->set_size_flags_v(SIZE_SHRINK_CENTER);
        status_row->add(std::move(sp));
    }
    for (int id = 0; id < Status::COUNT; ++id) {
        const StatusStack& st = unit->statuses[static_cast<size_t>(id)];
        if (st.pot > 0 && st.cnt > 0) status_row->add(status_chip(Status::key(id), st));
    }
    if (unit->shield > 0) status_row->add(status_chip("protection", StatusStack{unit->shield, 1}, "guard"));
    if (unit->perm_power > 0) {
        auto pp = hud_label(fmt_int("+%dP", unit->perm_power), HUD_PX, PERM_POWER, 0);
        pp->set_name("PermPower");
        pp->set_size_flags_v(SIZE_SHRINK_CENTER);
        status_row->add(std::move(pp));
    }

    const char* word = !unit->alive() ? "DEFEATED" : unit->staggered() ? "STAGGERED" : unit->panicked ? "PANIC" : "";
    state_label->set_text(word);
    state_label->set_visible(*word != '\0');

    if (hud) hud->set_size({hud->size().x, hud->minimum_size().y});
    if (!unit->alive()) {
        if (auto t = hud_tw_.lock()) t->kill();
        if (hud) hud->set_alpha(0);
        _kill_idle();
    }
}

void Actor::set_hud_visible(bool v, double t) {
    if (!hud) return;
    if (unit && !unit->alive()) v = false;
    if (auto old = hud_tw_.lock()) old->kill();
    Tween& tw = hud->create_tween();
    tw::alpha(tw, hud, v ? 1.0f : 0.0f, t);
    hud_tw_ = tw.shared_from_this();
}

void Actor::set_hud_alpha(float a) {
    if (!hud || (unit && !unit->alive())) return;
    if (auto old = hud_tw_.lock()) old->kill();
    hud->set_alpha(a);
}

// ---- shadow and rings ----------------------------------------------------------------------------

void Actor::on_draw(Canvas& canvas) {
    const float rx = box.x * 0.34f, ry = rx * 0.22f;
    // 32 segments; the closing point is implied, so the outline has no zero-length joint.
    Vec2 pts[32];
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) / 32.0f * 6.2831853f;
        pts[i] = {std::cos(a) * rx, std::sin(a) * ry};
    }
    canvas.fill_polygon(pts, Rgba(0, 0, 0, 0.45f));
    if (selected || targeted) canvas.draw_polyline(pts, selected ? UI::GOLD : TARGET_RING, 3, true, true);
}
