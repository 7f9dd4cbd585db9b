#pragma once
// The generated puppet's skeleton in rig units (feet on the origin, y down, 1000 units tall) and
// the shared steps that turn drawn parts into files: body, items and weapons all fit these joints.

#include "assetgen/puppet_art.hpp"
#include "combat/record.hpp"

#include <string>
#include <vector>

namespace PuppetRig {

constexpr double HEIGHT = 1000.0;

// Joints of the right-hand side of the image ("_f", the weapon arm); the "_b" side mirrors them.
constexpr Pt HIP{0, -440}, WAIST{0, -520}, CHEST{0, -620}, NECK{0, -700}, HEAD{0, -735}, CROWN{0, -990};
constexpr Pt SHOULDER{92, -678}, ELBOW{108, -545}, WRIST{118, -425}, FIST{120, -392};
constexpr Pt THIGH{44, -440}, KNEE{48, -245}, ANKLE{50, -60}, TOE{72, -18};
/// Centre and radii of the head.
constexpr Pt HEAD_C{0, -862};
constexpr double HEAD_RX = 128, HEAD_RY = 132;
/// The eye line and the eyes' distance from the centre line.
constexpr double EYE_Y = -842, EYE_X = 50;

/// The point mirrored to the other side of the figure when `back` is true.
constexpr Pt side(Pt p, bool back) { return back ? Pt{-p.x, p.y} : p; }

/// Draw order of the layers, relative to the puppet.
namespace Z {
constexpr int BACK = -24, HAIR_BACK = -20;  // the puppet draws at Z_BASE (25) + z: never below 0
constexpr int LEG = 0, FOOT = 2, PANTS_LEG = 4, SHOE = 6;
constexpr int NECK = 8, TORSO = 9, BOTTOM = 10, DRESS_SKIRT = 13, TOP = 12, OUTER = 14, OUTER_TAILS = 15;
/// Each arm: +1 sleeve, +2 outer sleeve, +4 the hand, so a held weapon (one below the hand) lies
/// over the sleeves and under the fingers.
constexpr int ARM_B = 16, ARM_F = 24, HAND = 4;
constexpr int HEAD = 40, FACE = 41, HAIR_FRONT = 43, HEAD_ITEM = 45;
}  // namespace Z

/// The rig's groups: which bones bend the parts laid on each, and the group's anchor.
struct Group {
    const char* name;
    std::vector<const char*> bones;
    Pt anchor;
};
const std::vector<Group>& GROUPS();
/// The anchor of a group ([0, 0] for a name outside the table).
Pt anchor(const std::string& group);

/// One generated file of the puppet data: an image or a JSON text, by its path in the data folder.
struct File {
    std::string path;
    Image image;
    std::string text;
    bool is_image = false;
};

/// One part to draw: its drawing, the group it is laid on and its draw order.
struct Part {
    std::string img;
    std::string group;
    int z = 0;
    PuppetArt::Sheet sheet;
};

/// Renders every part into `folder` (a data-folder path ending in "/") and returns their part
/// records, each image placed by its own top-left corner relative to its group's anchor.
Json emit_parts(const std::string& folder, std::vector<Part>& parts, std::vector<File>& out);

/// The rig file and the body-part images.
void make_rig(std::vector<File>& out);
/// The item library: every slot's items under art/items/.
void make_items(std::vector<File>& out);
/// The weapon library under art/weapons/.
void make_weapons(std::vector<File>& out);
/// The Sinners look file.
void make_sinners(std::vector<File>& out);

}  // namespace PuppetRig
