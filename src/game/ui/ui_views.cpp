/*
 * Turns ID records, battle units and gifts into images, animated views, cards and rich text. The
 * view builders try a puppet first and otherwise pass a flat texture to `fit_rect`, which picks
 * size and filter; `stage` then stands the result on a shadow and starts its breathing loop.
 * Records are read through small helpers that answer missing or mistyped values with a default, so
 * incomplete data still yields a picture or a line of text. Gift colour and icon both derive from
 * the gift's first modifier, while ID summaries are assembled line by line from `skill_line` and
 * escaped names.
 */
#include "ui/ui_views.hpp"

#include "art/doll_cache.hpp"
#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "art/sprite_cache.hpp"
#include "combat/db.hpp"
#include "combat/rng.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/status.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "draw/canvas.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A record that is no object and a key that is absent both give the shared null value, so calls
// can be chained without checks between them. The result refers into `rec`, which therefore has to
// outlive it.
const Json& sub(const Json& rec, std::string_view key) {
    static const Json none;
    if (!rec.is_object()) return none;
    auto it = rec.find(key);
    return it == rec.end() ? none : *it;
}

std::string colored(Rgba c, const std::string& text) { return "[color=" + UI::hex(c) + "]" + text + "[/color]"; }

// Changes only an ASCII lower-case first letter; an empty string or any other first character
// comes back as it was.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

TextureRef painted(std::string_view dir, const std::string& name) {
    // The name becomes part of a file path, so it is checked before the path is built. A refused
    // name and an absent file both give null, which callers take as "try the next source".
    if (!Puppet::safe_component(name)) return nullptr;
    std::string rel = std::string(dir) + name + ".png";
    if (!Files::data_exists(rel)) return nullptr;
    return ImageLoader::texture(rel, Filter::LINEAR);
}

int int_at(const Json& arr, size_t i, int def) {
    if (!arr.is_array() || i >= arr.size() || !arr[i].is_number()) return def;
    double d = arr[i].get<double>();
    // NaN and infinities give `def`. The clamp keeps the value inside a 32-bit int before the
    // cast, which drops the fraction: 1.9 becomes 1.
    return std::isfinite(d) ? static_cast<int>(std::clamp(d, -1e9, 1e9)) : def;
}

double num_at(const Json& arr, size_t i, double def) {
    if (!arr.is_array() || i >= arr.size() || !arr[i].is_number()) return def;
    double d = arr[i].get<double>();
    return std::isfinite(d) ? d : def;
}

}  // namespace

// ---- images and views ----------------------------------------------------------------------------

TextureRef UIViews::id_texture(const std::string& key, const Json& d) {
    if (TextureRef t = painted(ID_ART_DIR, key)) return t;
    std::string s = rec_str(d, "sinner");
    // The size test comes first because `key.size() - 5` would wrap around for a shorter key.
    if (key.size() >= 5 && key.compare(key.size() - 5, 5, "_base") == 0)
        if (TextureRef t = painted(SINNER_ART_DIR, s)) return t;
    const Json& look = sub(d, "look");
    return DollCache::texture(s, look.is_object() ? look : Json::object());
}

std::unique_ptr<Node> UIViews::id_view(const std::string& key, const Json& d, Vec2 box) {
    std::string s = rec_str(d, "sinner");
    Json look = Json::object();
    // Only custom IDs pass a look of their own to the puppet; for the others it stays an empty
    // object.
    if (rec_bool(d, "custom")) {
        const Json& saved = sub(d, "look");
        look = Puppet::custom_look(s, key, saved.is_object() ? saved : Json::object());
    }
    if (auto view = PuppetRect::make(key, s, box, {}, look)) return view;
    return fit_rect(id_texture(key, d), box);
}

std::unique_ptr<Node> UIViews::unit_view(const Unit& u, Vec2 box) {
    if (!u.sinner.empty()) {
        // A look without "items" is replaced by an empty object before it reaches the puppet.
        Json look = u.look.is_object() && u.look.contains("items") ? u.look : Json::object();
        if (auto view = PuppetRect::make(u.id, u.sinner, box, {}, look)) return view;
    }
    return fit_rect(unit_texture(u), box);
}

TextureRef UIViews::unit_texture(const Unit& u) {
    if (!u.sinner.empty()) {
        // Wraps the unit in a minimal ID record holding just the two fields `id_texture` reads, so
        // units and roster entries share one order of art sources.
        Json d = {{"sinner", u.sinner}, {"look", u.look.is_object() ? u.look : Json::object()}};
        return id_texture(u.id, d);
    }
    return SpriteCache::texture(u.sprite);
}

std::unique_ptr<ImageRect> UIViews::fit_rect(TextureRef tex, Vec2 box) {
    Vec2 size = box;
    Filter filter = Filter::LINEAR;
    // A null or zero-sized texture skips this branch, which also keeps the divisions below from
    // dividing by zero; the element then keeps the full box.
    if (tex && tex->width() > 0 && tex->height() > 0 && tex->height() <= box.y * 0.5f) {
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        const float fit = std::min(box.x / tw, box.y / th);
        // Art wider than the box cannot be shown whole at 1x; it is fitted smoothly instead, so the
        // element never outgrows its box.
        if (fit >= 1.0f) {
            // Whole steps keep the pixels even. A 64x96 image in a 300x400 box has a fit of about
            // 4.17, so k is 4 and the element becomes 256x384.
            float k = std::max(1.0f, std::floor(fit));
            size = {tw * k, th * k};
            filter = Filter::NEAREST;
        }
    }
    // `tex` is moved from here, so its size has to be read above this line.
    auto img = std::make_unique<ImageRect>(std::move(tex), Stretch::KEEP_CENTERED);
    img->set_name("FitRect");
    img->set_filter(filter);
    img->set_min_size(size);
    img->set_size(size);
    img->set_pivot({size.x * 0.5f, size.y});
    return img;
}

// ---- the stage -----------------------------------------------------------------------------------

StageHolder::StageHolder(Vec2 box) : Node("Stage") {
    set_min_size(box);
    set_size(box);
    set_clip_children(false);
}

void StageHolder::on_layout() {
    Node::on_layout();  // lets the view grow to its minimum size first
    // A holder made without a view has nothing to place and shows just its shadow.
    if (!view) return;
    Vec2 s = size(), vs = view->size();
    // Centres the view and rests its bottom edge 6 pixels above the holder's: a 256x384 view in a
    // 300x400 holder lands at (22, 10). The pivot is renewed with each layout because the view may
    // have grown, and the breath must scale from the feet.
    view->set_position({(s.x - vs.x) * 0.5f, s.y - 6.0f - vs.y});
    view->set_pivot({vs.x * 0.5f, vs.y});
}

void StageHolder::on_draw(Canvas& canvas) {
    Vec2 s = size();
    float rx = s.x * 0.34f;
    // The ellipse is centred 8 pixels above the bottom, so the view's bottom edge falls inside it.
    // A width of 300 gives radii of 102 and 20.4.
    canvas.fill_ellipse({s.x * 0.5f, s.y - 8.0f}, {rx, rx / 5.0f}, Rgba(0, 0, 0, 0.6f));
}

std::unique_ptr<Node> UIViews::stage(std::unique_ptr<Node> view, Vec2 box, Rng& r) {
    auto holder = std::make_unique<StageHolder>(box);
    // Returning before the random draw means an empty stage does not advance the generator.
    if (!view) return holder;
    const double pause = r.randf() * 0.6;
    Node* v = holder->add(std::move(view));
    v->set_mouse_filter(MouseFilter::IGNORE);
    // A plain pointer to a child the holder owns. It has to be set before the layout is run, since
    // `on_layout` does nothing without it.
    holder->view = v;
    holder->queue_layout();
    v->set_cached(true);  // the breath only scales it: drawn once, then moved as one picture
    Tween& t = v->create_tween();
    t.set_loops(0);
    // The pause is part of the looped sequence, so it recurs with each breath; differing pauses
    // keep neighbouring figures from moving in step.
    t.interval(pause);
    tw::scale(t, v, {1.0f, 1.02f}, 1.5).set_trans(Trans::SINE).set_ease(Ease::IN_OUT);
    tw::scale(t, v, {1.0f, 1.0f}, 1.5).set_trans(Trans::SINE).set_ease(Ease::IN_OUT);
    return holder;
}

// ---- colours and text ----------------------------------------------------------------------------

Rgba UIViews::offer_color(const Json& offer) {
    const std::string kind = rec_str(offer, "kind");
    if (kind == "skill") return UI::col(Sin::color(rec_str(rec_obj(offer, "skill"), "sin")), UI::ACCENT);
    if (kind == "ego") return UI::GOLD;
    if (kind == "passive") return UI::ACCENT;
    return Rgba::hex("5a8ae0");
}

namespace {

// What a gift changes: its one modifier's key and, for a keyed modifier ({"bleed": 1}), that key.
std::pair<std::string, std::string> gift_mod(const std::string& key) {
    // An unknown gift gives null at the inner `sub`, and so ends in the empty pair below.
    const Json& mod = sub(sub(Db::GIFTS, key), "mod");
    if (!mod.is_object() || mod.empty()) return {"", ""};
    // Only the first modifier counts. {"speed": 2} gives "speed" with no inner key, while
    // {"status_bonus": {"bleed": 1}} gives "status_bonus" and "bleed".
    const auto it = mod.begin();
    std::string inner;
    if (it.value().is_object() && !it.value().empty()) inner = it.value().begin().key();
    return {it.key(), inner};
}

}  // namespace

std::string UIViews::gift_icon(const std::string& key) {
    const auto [what, inner] = gift_mod(key);
    if (what == "sin_power") return "sin_" + inner;
    if (what == "status_bonus") return inner;
    if (what == "heads") return "coin_heads";
    if (what == "speed") return "haste";
    if (what == "heal_after") return "map_rest";
    if (what == "start_sp") return "guard";
    if (what == "start_poise") return "poise";
    if (what == "start_res") return "ego";
    return "";
}

Rgba UIViews::gift_color(const std::string& key) {
    const auto [what, inner] = gift_mod(key);
    if (what == "sin_power") return UI::col(Sin::color(inner), UI::GOLD);
    if (what == "status_bonus") return UI::col(Status::color(inner), UI::GOLD);
    return UI::GOLD;
}

Button* UIViews::gift_card(Node* parent, const std::string& key, Vec2 min_size, const std::string& footer) {
    const Json& gift = sub(Db::GIFTS, key);
    const Rgba color = gift_color(key);
    auto* b = parent->add(std::make_unique<Button>());
    b->set_all_boxes(UI::card_style(color));
    // Has to follow `set_all_boxes`, which would otherwise overwrite the lit hover box.
    b->set_box(Button::HOVER, UI::card_style(color, true));
    b->set_min_size(min_size);
    b->set_name("Card:" + rec_str(gift, "name", key));
    const bool narrow = min_size.x < 360;
    auto* col = b->make<Column>(6.0f);
    auto* row = col->make<Row>(narrow ? 10.0f : 16.0f);
    row->set_size_flags_v(SIZE_EXPAND_FILL);

    // The icon on a disc of the gift's colour: the card reads at a glance before its words.
    const float DISC = narrow ? 84 : 104;
    auto* disc = row->add(UI::panel(UI::at_alpha(UI::darkened(color, 0.55f), 0.9f), color));
    // Replaces the box `panel` came with. A radius of half the side turns the square into a
    // circle.
    disc->set_box(UI::box(UI::at_alpha(UI::darkened(color, 0.6f), 0.9f), UI::lightened(color, 0.1f), 2, DISC / 2, 0));
    disc->set_name("GiftIcon");
    // The disc and its icon ignore the mouse, so that hovering or clicking them still counts for
    // the card.
    disc->set_mouse_filter(MouseFilter::IGNORE);
    disc->set_min_size(Vec2(DISC, DISC));
    disc->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* centre = disc->make<Center>();
    const std::string icon = gift_icon(key);
    // When the kit has no such icon, a star glyph in the card's colour fills the disc.
    if (UI::icon(icon)) {
        centre->add(UI::icon_rect(icon, narrow ? 58 : 72))->set_mouse_filter(MouseFilter::IGNORE);
    } else {
        auto* mark = centre->add(UI::heading("\u2726", 48, color));
        mark->set_mouse_filter(MouseFilter::IGNORE);
    }

    // What remains beside the disc, the row gap and 30 pixels for the card's padding: a 420-pixel
    // card leaves 420 - 104 - 16 - 30 = 270. The floor of 120 keeps very narrow cards from
    // squeezing the words away.
    const float text_w = std::max(120.0f, min_size.x - DISC - (narrow ? 10 : 16) - 30);
    auto* words = row->make<Column>(6.0f);
    words->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* t = words->add(UI::label(UI::upper(rec_str(gift, "name", key)), 24, UI::lightened(color, 0.3f)));
    t->set_font(UI::title_font());
    t->set_wrap(true);
    t->set_min_size(Vec2(text_w, 0));
    t->set_size(Vec2(text_w, 0));
    auto* d = words->add(UI::label(rec_str(gift, "desc"), 20, UI::INK));
    d->set_name("GiftText");
    d->set_wrap(true);
    d->set_min_size(Vec2(text_w, 0));
    d->set_size(Vec2(text_w, 0));
    if (!footer.empty()) {
        auto* f = col->add(UI::label(footer, 20, UI::GOLD));
        f->set_name("Footer");
        f->set_font(UI::title_font());
        f->set_align(HAlign::RIGHT);
    }
    return b;
}

Rgba UIViews::sinner_color(std::string_view s) {
    auto it = Roster::SINNERS.find(s);
    if (it == Roster::SINNERS.end()) return UI::ACCENT;
    const Json& sins = sub(sub(*it, "kit"), "sins");
    // The type is checked before `get`, which throws on a value that is not a string.
    if (!sins.is_array() || sins.empty() || !sins[0].is_string()) return UI::ACCENT;
    return UI::col(Sin::color(sins[0].get<std::string>()), UI::ACCENT);
}

std::string UIViews::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        out += ch;
        // "[b]" becomes "[[b]". Apply this to plain text before wrapping it in tags, or the tags
        // themselves would be doubled.
        if (ch == '[') out += '[';
    }
    return out;
}

std::string UIViews::skill_line(const std::string& tag, const Json& k) {
    Skill sk = Skill::from_dict("x", k);
    std::string eff = sk.effect_text();
    // Keeps the effect on one line: "a\nb" becomes "a; b". The search resumes two characters on,
    // just past the inserted text.
    for (size_t p = eff.find('\n'); p != std::string::npos; p = eff.find('\n', p + 2)) eff.replace(p, 1, "; ");
    std::string type = sk.is_attack() ? sk.dtype : sk.kind;
    std::string line = colored(UI::col(Sin::color(sk.sin)), escape(tag + " · " + sk.name));
    line += " " + sk.summary() + " " + capitalised(type);
    if (!eff.empty()) line += " — " + escape(eff);
    return line + "\n";
}

UIViews::FieldStats UIViews::field_stats(const Unit& u, const Json& mods) {
    // The modifier is clamped as a 64-bit value, so that narrowing it to int cannot change it.
    const int bonus = u.passive_speed() + static_cast<int>(std::clamp<int64_t>(rec_int(mods, "speed", 0), -1000, 1000));
    // The bonus moves both ends and each is then held at 1 or more: a 3-6 range with a bonus of -4
    // becomes 1-2.
    return {u.max_hp, std::max(1, u.speed_min + bonus), std::max(1, u.speed_max + bonus), u.level};
}

std::string UIViews::id_summary(const Json& d, const FieldStats* field) {
    char buf[160];
    std::string out = "[b]" + escape(rec_str(d, "name")) + "[/b]  " + Roster::stars(Roster::rarity(d)) + "\n";

    const Json& speed = sub(d, "speed");
    // Absent speeds show as 0 and an absent level as 3. The clamps keep 64-bit record values
    // within int for the `%d` fields.
    FieldStats shown{static_cast<int>(std::clamp<int64_t>(rec_int(d, "hp"), -1000000000, 1000000000)),
                     int_at(speed, 0, 0), int_at(speed, 1, 0),
                     static_cast<int>(std::clamp<int64_t>(rec_int(d, "level", 3), -1000000000, 1000000000))};
    // Replaces all four numbers at once; the score on the same line still comes from the record.
    if (field) shown = *field;
    std::snprintf(buf, sizeof buf, "HP %d · Speed %d-%d · Level %d · Score %d", shown.hp, shown.speed_min,
                  shown.speed_max, shown.level, Roster::score(d));
    out += colored(UI::DIM, buf) + "\n";

    static const char* TYPE_NAMES[3] = {"Slash", "Pierce", "Blunt"};
    const Json& res = sub(d, "res");
    std::string resist;
    for (size_t i = 0; i < 3; ++i) {
        if (i) resist += " · ";
        // A missing or non-numeric resistance counts as 1.0, so there are three labels even
        // without a "res" array.
        resist += std::string(TYPE_NAMES[i]) + " " + Sin::resist_label(num_at(res, i, 1.0));
    }
    out += colored(UI::DIM, resist) + "\n";

    // Labels count from 1, so the first entry is "S1". Absent or empty sections add no line.
    if (const Json& skills = sub(d, "skills"); skills.is_array())
        for (size_t i = 0; i < skills.size(); ++i) out += skill_line("S" + std::to_string(i + 1), skills[i]);
    if (const Json& def = sub(d, "defense"); def.is_object() && !def.empty()) out += skill_line("Def", def);
    if (const Json& ego = sub(d, "ego"); ego.is_object() && !ego.empty()) out += skill_line("E.G.O", ego);
    if (const Json& ps = sub(d, "passives"); ps.is_array())
        for (const Json& p : ps)
            out +=
                colored(UI::GOLD, "Passive · " + escape(rec_str(p, "name"))) + ": " + escape(rec_str(p, "desc")) + "\n";
    return out;
}
