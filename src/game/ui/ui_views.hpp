#pragma once
// How a character is drawn wherever one is shown, and the rich-text summary of an ID. The best
// art available wins: a puppet when rig data exists, else a painted image from the data folder,
// else art drawn in code (a doll portrait or a creature sprite), so a view is always produced.
// Part of the interface kit; kept beside `UI` because that class is closed to additions.

#include "combat/record.hpp"
#include "draw/draw_types.hpp"
#include "platform/texture.hpp"
#include "tree/node.hpp"
#include "tree/widgets.hpp"

class Button;

#include <memory>
#include <string>
#include <string_view>

class Rng;
class Unit;

class UIViews {
public:
    UIViews() = delete;

    /// Painted portraits of single IDs and of Sinners (the latter for base IDs only).
    static constexpr std::string_view ID_ART_DIR = "art/ids/";
    static constexpr std::string_view SINNER_ART_DIR = "art/sinners/";

    /// The flat image of ID record `d` stored under `key`: its own painting, else (base IDs only)
    /// the Sinner's painting, else the doll portrait. Never null.
    static TextureRef id_texture(const std::string& key, const Json& d);
    /// A view of `box` pixels of the ID: a puppet when one can be made, else the fitted image.
    static std::unique_ptr<Node> id_view(const std::string& key, const Json& d, Vec2 box);
    /// A view of `box` pixels of a battle unit: a puppet for a Sinner when one can be made, else
    /// the fitted flat image.
    static std::unique_ptr<Node> unit_view(const Unit& u, Vec2 box);
    /// The flat image of a unit: its ID's image for a Sinner, its creature for an enemy.
    static TextureRef unit_texture(const Unit& u);
    /// An image element showing `tex` in `box`. Art at most half the box's height is small pixel
    /// art: crisp, enlarged by a whole number, and the box shrinks to it. Larger art is smooth and
    /// keeps the box. Aspect kept, centred; the pivot is the bottom centre.
    static std::unique_ptr<ImageRect> fit_rect(TextureRef tex, Vec2 box);
    /// A holder of minimum size `box` that stands `view` on a floor shadow and lets it breathe
    /// forever. The breath's pause is drawn once from `rng` (the context's visual generator).
    static std::unique_ptr<Node> stage(std::unique_ptr<Node> view, Vec2 box, Rng& rng);
    /// The colour of the first sin of the Sinner's kit, or ACCENT.
    static Rgba sinner_color(std::string_view s);
    /// The colour a builder offer is shown in: a new skill in its sin's, E.G.O gold, a passive the
    /// accent, anything else a steel blue.
    static Rgba offer_color(const Json& offer);
    /// The icon a gift is shown with, from what it does: a sin's emblem for a sin's power, a
    /// status's for its potency, Haste for speed and so on; "" for an unknown gift.
    static std::string gift_icon(const std::string& key);
    /// The colour of a gift's card: its sin's or status's colour, else gold.
    static Rgba gift_color(const std::string& key);
    /// A card button for the gift `key` (a key of the gift table): its icon large in a ring of its
    /// colour beside its name and text, and `footer` (a price, "SOLD") along the bottom when given.
    static Button* gift_card(Node* parent, const std::string& key, Vec2 min_size, const std::string& footer = "");
    /// The numbers a unit in the field has where its record's may differ (a builder's solo HP,
    /// speed from passives and gifts, the run's levels).
    struct FieldStats {
        int hp = 0, speed_min = 0, speed_max = 0, level = 0;
    };
    /// The numbers `u` fights with: its own HP and level, its speed range moved by its speed
    /// passives and by the run's gift modifiers `mods` (read the way a battle reads them).
    static FieldStats field_stats(const Unit& u, const Json& mods);
    /// Rich text describing an ID record, one line per fact, each ending in a line break; with
    /// `field`, its HP, speed and level line shows those numbers instead of the record's.
    static std::string id_summary(const Json& d, const FieldStats* field = nullptr);
    /// One rich-text line describing skill record `k` under `tag` ("S1", "Def", "E.G.O").
    static std::string skill_line(const std::string& tag, const Json& k);

    /// Text with every "[" doubled, so that names and descriptions never open a markup tag.
    static std::string escape(std::string_view text);
};

/// The holder `stage` returns: places its view and draws the floor shadow.
class StageHolder : public Node {
public:
    StageHolder(Vec2 box);
    Node* view = nullptr;

protected:
    void on_draw(Canvas& canvas) override;
    void on_layout() override;
};
