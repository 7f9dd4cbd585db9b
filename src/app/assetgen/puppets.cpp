/*
 * Builds the complete set of puppet files in memory, and itself draws the bare body and writes the
 * rig that everything else hangs on. Body parts are drawn in one shared coordinate space, with the
 * back side obtained by mirroring the front through side(). make_rig() draws each part onto its
 * own sheet, and emit_parts() turns the sheets into images and records whose offsets are relative
 * to a group's anchor. GROUPS() ties these together, since it supplies both the anchors used for
 * the offsets and the bone lists written to the rig. make_all() runs the four generators one after
 * another on a single output list.
 */
#include "assetgen/puppets.hpp"

#include "art/png_write.hpp"

#include <cmath>

namespace PuppetRig {

using namespace PuppetArt;

namespace {

// Rounds to two decimals, so 12.3456 is written as 12.35 and the JSON stays short and free of
// floating-point tails.
Json pt_json(Pt p) { return Json::array({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100}); }

// Both positions are absolute coordinates of the standing figure, not offsets from the parent. An
// empty parent marks the root.
Json bone(const std::string& name, const std::string& parent, Pt pos, Pt tip) {
    return {{"name", name}, {"parent", parent}, {"pos", pt_json(pos)}, {"tip", pt_json(tip)}};
}

// ---- the body ------------------------------------------------------------------------------------

void torso(Sheet& s) {
    // Only the right half is listed, from top to bottom. The code below adds the centre points and
    // walks the same list backwards with x negated, which gives one closed, symmetrical outline
    // with no crossing.
    const std::vector<Pt> right = {{62, -702}, {90, -682}, {93, -640}, {79, -590},
                                   {64, -540}, {72, -490}, {84, -446}, {72, -410}};
    std::vector<Pt> pts = {{0, -706}};
    pts.insert(pts.end(), right.begin(), right.end());
    pts.push_back({0, -396});
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back({-it->x, it->y});
    s.ink(blob(pts, 6), SKIN);
    s.line(curve({{-26, -672}, {0, -662}, {26, -672}}), 4, SKIN.darkened(0.18f));
    s.fill(Raster::ellipse(0, -520, 4, 7, 16), SKIN.darkened(0.2f));
}

void neck(Sheet& s) {
    s.ink(limb({0, -748}, {0, -690}, 25, 27), SKIN);
    // A darker band at the top of the neck, in the place just beneath the chin. It is a fill, so
    // it gets no outline of its own.
    s.fill(Raster::rect(-24, -748, 48, 22), SKIN.darkened(0.16f));
}

void head(Sheet& s) {
    using namespace PuppetRig;
    // The ears go first: they are centred 4 inside the head's half-width, so the head inked
    // afterwards covers their inner parts.
    for (bool back : {false, true}) {
        const Pt e = side({HEAD_RX - 4, -842}, back);
        s.ink(Raster::ellipse(e.x, e.y, 18, 27, 32), SKIN);
    }
    // Mirrored in the same way as the torso, with single points at the top (-996) and the chin
    // (-727).
    const std::vector<Pt> right = {{70, -985}, {118, -940}, {131, -870}, {124, -808}, {98, -764}, {52, -737}};
    std::vector<Pt> pts = {{0, -996}};
    pts.insert(pts.end(), right.begin(), right.end());
    pts.push_back({0, -727});
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back({-it->x, it->y});
    s.ink(blob(pts, 6), SKIN);
    for (bool back : {false, true}) {
        const Pt c = side({72, -800}, back);
        s.fill(Raster::ellipse(c.x, c.y, 22, 11, 32), Color::hex("ff9d9d").at_alpha(0.35f));
    }
}

// Joint positions are defined for the front arm, and side() gives the matching ones for the back.
// Both segments have radius 21 at the elbow, so the outline has no step there, and they are inked
// as one shape.
void arm(Sheet& s, bool back) {
    const Pt sh = side(SHOULDER, back), el = side(ELBOW, back), wr = side(WRIST, back);
    s.ink(Shape{limb(sh, el, 27, 21), limb(el, wr, 21, 17)}, SKIN);
}

void hand(Sheet& s, bool back) {
    const Pt fi = side(FIST, back);
    // Turns every x offset from the fist's centre around for the back hand, so one set of numbers
    // draws both hands.
    const double dir = back ? -1 : 1;
    s.ink(Shape{blob({{fi.x - 24 * dir, fi.y - 30},
                      {fi.x + 20 * dir, fi.y - 32},
                      {fi.x + 27 * dir, fi.y - 4},
                      {fi.x + 18 * dir, fi.y + 26},
                      {fi.x - 14 * dir, fi.y + 28},
                      {fi.x - 27 * dir, fi.y}})},
          SKIN);
    s.line(curve({{fi.x - 12 * dir, fi.y - 6}, {fi.x + 4 * dir, fi.y - 2}, {fi.x + 14 * dir, fi.y + 8}}), 4,
           SKIN.darkened(0.25f));
}

void leg(Sheet& s, bool back) {
    const Pt th = side(THIGH, back), kn = side(KNEE, back), an = side(ANKLE, back);
    s.ink(Shape{limb(th, kn, 40, 30), limb(kn, an, 30, 21)}, SKIN);
    s.line(curve({{kn.x - 12, kn.y + 4}, {kn.x, kn.y + 10}, {kn.x + 12, kn.y + 4}}), 4, SKIN.darkened(0.2f));
}

// A foot seen from the front, turned a little outward.
Path foot_shape(bool back, double grow = 0) {
    const double d = back ? -1 : 1;
    const Pt a = side(ANKLE, back);
    std::vector<Pt> pts = {{a.x - 24 * d, a.y - 12 - grow},       {a.x + 18 * d, a.y - 12 - grow},
                           {a.x + 44 * d + grow * d, a.y + 26},   {a.x + 50 * d + grow * d, a.y + 52},
                           {a.x + 34 * d, a.y + 62 + grow * 0.3}, {a.x - 18 * d, a.y + 62 + grow * 0.3},
                           {a.x - 30 * d - grow * d, a.y + 34}};
    // Mirroring turns the order of the points around, so the back foot's list is reversed to run
    // the same way round as the front one.
    if (back) std::reverse(pts.begin(), pts.end());
    return blob(pts, 6);
}

void foot(Sheet& s, bool back) { s.ink(foot_shape(back), SKIN); }

// The keys for body parts have to match the bone names created in make_rig(). A pose lists just
// what it moves; idle, for instance, sets nothing but the arms. The text is parsed when the
// program runs, so a syntax slip in it is not caught by the compiler.
Json poses() {
    return Json::parse(R"({
      "idle":   {"upperarm_f": -4, "forearm_f": -8, "upperarm_b": 4, "forearm_b": 8},
      "attack": {"x": 55, "y": 8, "lean": 7, "spine": 5, "chest": 4, "head": -6,
                 "upperarm_f": -82, "forearm_f": -10, "hand_f": -6, "w_arm_f": 160,
                 "upperarm_b": 34, "forearm_b": 30, "w_arm_b": 20,
                 "thigh_f": -30, "shin_f": 24, "foot_f": 6, "thigh_b": 24, "shin_b": 14},
      "dash":   {"x": 35, "y": -14, "lean": 15, "spine": 4, "head": -10,
                 "upperarm_f": 38, "forearm_f": -42, "w_arm_f": -80,
                 "upperarm_b": 44, "forearm_b": 34,
                 "thigh_f": -52, "shin_f": 58, "foot_f": -10, "thigh_b": 38, "shin_b": 42, "foot_b": 20},
      "hurt":   {"x": -45, "y": 6, "lean": -11, "spine": -7, "chest": -5, "head": 15,
                 "upperarm_f": -34, "forearm_f": -38, "w_arm_f": 50,
                 "upperarm_b": 32, "forearm_b": 36, "w_arm_b": 20,
                 "thigh_f": -12, "shin_f": 18, "thigh_b": 14, "shin_b": 12}
    })");
}

}  // namespace

// Maps each part group to the bones that move it and the point its images are placed from. Groups
// may share bones: the back hair is separate from the head yet follows the same bone, and the
// skirt follows the hips and both thighs. The static table is built once, on the first call.
const std::vector<Group>& GROUPS() {
    static const std::vector<Group> g = {
        {"torso", {"hips", "spine", "chest"}, WAIST},
        {"neck", {"neck"}, NECK},
        {"head", {"head"}, HEAD},
        {"hair_back", {"head"}, HEAD},
        {"arm_f", {"upperarm_f", "forearm_f", "hand_f"}, SHOULDER},
        {"arm_b", {"upperarm_b", "forearm_b", "hand_b"}, side(SHOULDER, true)},
        {"leg_f", {"thigh_f", "shin_f"}, THIGH},
        {"leg_b", {"thigh_b", "shin_b"}, side(THIGH, true)},
        {"foot_f", {"foot_f"}, ANKLE},
        {"foot_b", {"foot_b"}, side(ANKLE, true)},
        {"skirt", {"hips", "thigh_f", "thigh_b"}, HIP},
        {"tail", {"hips"}, HIP},
        {"cape", {"chest", "spine", "hips"}, NECK},
    };
    return g;
}

// A name not in GROUPS() gives the origin and raises no error, so a misspelt group shows up only
// as parts with wrong offsets.
Pt anchor(const std::string& group) {
    for (const Group& g : GROUPS())
        if (group == g.name) return g.anchor;
    return {0, 0};
}

// Renders each sheet, appends its image to out and returns the matching records. A part with
// nothing drawn on it leaves neither a file nor a record.
Json emit_parts(const std::string& folder, std::vector<Part>& parts, std::vector<File>& out) {
    Json recs = Json::array();
    for (Part& p : parts) {
        if (p.sheet.empty()) continue;
        Pt tl;
        Image img = p.sheet.render(tl);
        const Pt a = anchor(p.group);
        // The offset runs from the anchor to the image's top left corner: a corner at (-95, -708)
        // with an anchor at (0, -560) gives (-95, -148). The "bone" field holds a group name,
        // which the rig's "groups" table resolves to real bones.
        recs.push_back({{"img", p.img}, {"bone", p.group}, {"offset", pt_json({tl.x - a.x, tl.y - a.y})}, {"z", p.z}});
        File f;
        f.path = folder + p.img;
        f.image = std::move(img);
        f.is_image = true;
        out.push_back(std::move(f));
    }
    return recs;
}

void make_rig(std::vector<File>& out) {
    // Bones are added parent first, from the hips outwards, so a reader going through the list in
    // order has met a bone's parent before the bone itself.
    Json skeleton = Json::array();
    skeleton.push_back(bone("hips", "", HIP, WAIST));
    skeleton.push_back(bone("spine", "hips", WAIST, CHEST));
    skeleton.push_back(bone("chest", "spine", CHEST, NECK));
    skeleton.push_back(bone("neck", "chest", NECK, HEAD));
    skeleton.push_back(bone("head", "neck", HEAD, CROWN));
    // One pass for each side; the suffix goes on the bone and its parent alike, so the arm chains
    // stay separate until they meet at the chest.
    for (bool back : {false, true}) {
        const std::string s = back ? "_b" : "_f";
        const std::string up = "upperarm" + s, fore = "forearm" + s, hand = "hand" + s;
        skeleton.push_back(bone(up, "chest", side(SHOULDER, back), side(ELBOW, back)));
        skeleton.push_back(bone(fore, up, side(ELBOW, back), side(WRIST, back)));
        skeleton.push_back(bone(hand, fore, side(WRIST, back), side(FIST, back)));
    }
    for (bool back : {false, true}) {
        const std::string s = back ? "_b" : "_f";
        const std::string th = "thigh" + s, sh = "shin" + s, ft = "foot" + s;
        skeleton.push_back(bone(th, "hips", side(THIGH, back), side(KNEE, back)));
        skeleton.push_back(bone(sh, th, side(KNEE, back), side(ANKLE, back)));
        skeleton.push_back(bone(ft, sh, side(ANKLE, back), side(TOE, back)));
    }

    std::vector<Part> parts;
    // The draw function runs at once, on the new part's own sheet. The auto parameter accepts
    // plain functions such as torso as well as lambdas that fix the side.
    auto add = [&parts](const char* img, const char* group, int z, auto draw) {
        Part p{img, group, z, {}};
        draw(p.sheet);
        parts.push_back(std::move(p));
    };
    // The front leg and foot get a z one higher than the back ones, which settles the order where
    // the two overlap.
    add("leg_b.png", "leg_b", Z::LEG, [](Sheet& s) { leg(s, true); });
    add("leg_f.png", "leg_f", Z::LEG + 1, [](Sheet& s) { leg(s, false); });
    add("foot_b.png", "foot_b", Z::FOOT, [](Sheet& s) { foot(s, true); });
    add("foot_f.png", "foot_f", Z::FOOT + 1, [](Sheet& s) { foot(s, false); });
    add("neck.png", "neck", Z::NECK, neck);
    add("torso.png", "torso", Z::TORSO, torso);
    add("head.png", "head", Z::HEAD, head);
    add("arm_b.png", "arm_b", Z::ARM_B, [](Sheet& s) { arm(s, true); });
    add("arm_f.png", "arm_f", Z::ARM_F, [](Sheet& s) { arm(s, false); });
    // The hands come last, so that each is the part its weapon takes its draw order from.
    add("hand_b.png", "arm_b", Z::ARM_B + Z::HAND, [](Sheet& s) { hand(s, true); });
    // Z::HAND is added to the arm's level, so a hand keeps its place relative to its arm if the
    // arm's level changes. It shares the arm's group and therefore its anchor.
    add("hand_f.png", "arm_f", Z::ARM_F + Z::HAND, [](Sheet& s) { hand(s, false); });

    Json rig = Json::object();
    rig["height"] = HEIGHT;
    rig["image_scale"] = PX;
    rig["skeleton"] = std::move(skeleton);
    // This call also appends the body images to out, so they come before rig.json in the file
    // list.
    rig["parts"] = emit_parts("art/puppet/body/", parts, out);
    Json anchors = Json::object(), groups = Json::object();
    // Writes the same table that emit_parts() took its anchors from, so the offsets and the
    // anchors in the file agree.
    for (const Group& g : GROUPS()) {
        anchors[g.name] = pt_json(g.anchor);
        Json list = Json::array();
        for (const char* b : g.bones) list.push_back(b);
        groups[g.name] = std::move(list);
    }
    rig["anchors"] = std::move(anchors);
    rig["groups"] = std::move(groups);
    rig["hand_bones"] = {{"arm_f", "hand_f"}, {"arm_b", "hand_b"}};
    rig["poses"] = poses();
    File f;
    f.path = "art/puppet/rig.json";
    f.text = rig.dump(1) + "\n";
    out.push_back(std::move(f));
}

}  // namespace PuppetRig

// Each generator appends to the same list, so the order of these calls is the order of the files
// returned.
std::vector<PuppetRig::File> Puppets::make_all() {
    std::vector<PuppetRig::File> out;
    PuppetRig::make_rig(out);
    PuppetRig::make_items(out);
    PuppetRig::make_weapons(out);
    PuppetRig::make_sinners(out);
    return out;
}
