/*
 * Loads a figure's JSON description, grows a bone tree from it and dresses that tree with textured
 * meshes and weapon holders. build settles the look first, clears the old state, then adds bones,
 * body, items and weapons in that order, because parts are bound to bones by index and a weapon
 * needs its hand bone. Body and clothes share _add_parts, which cuts an image into a grid of
 * triangles and lets _bind tie the vertices to bones. Unusable records are skipped or read as
 * defaults, so bad data costs a part rather than the whole figure.
 */
#include "art/puppet.hpp"

#include "draw/canvas.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "run/json_reader.hpp"
#include "tree/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr float DEG = 3.14159265358979323846f / 180.0f;

// Anything but an array starting with two finite numbers gives def for both axes, never one read
// value beside one default.
Vec2 vec_of(const Json& v, Vec2 def = {}) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return def;
    double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return def;
    return {static_cast<float>(x), static_cast<float>(y)};
}

Vec2 vec_at(const Json& rec, std::string_view key, Vec2 def = {}) {
    if (!rec.is_object()) return def;
    auto it = rec.find(key);
    return it == rec.end() ? def : vec_of(*it, def);
}

// A missing key or a non-object gives a shared null value, so lookups can be chained without
// checks, as in sub(sub(rig, "groups"), group). A found value is a reference into rec and is valid
// only while rec stays alive and unchanged.
const Json& sub(const Json& rec, std::string_view key) {
    static const Json none;
    if (!rec.is_object()) return none;
    auto it = rec.find(key);
    return it == rec.end() ? none : *it;
}

// An image name inside a part's folder may name sub-folders, but never climbs out of it.
bool safe_image_name(std::string_view name) {
    if (name.empty()) return false;
    size_t i = 0;
    // The bound includes size() so that a trailing slash yields an empty last component, which is
    // refused: for "a/" the second round starts at 2 and tests an empty name.
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string_view::npos) j = name.size();
        if (!Puppet::safe_component(name.substr(i, j - i))) return false;
        i = j + 1;
    }
    return true;
}

// Clamping before the narrowing cast keeps a huge number from wrapping, and leaves room for Z_BASE
// and the small weapon offsets added later.
int z_of(const Json& rec) {
    int64_t z = rec_int(rec, "z", 0);
    return static_cast<int>(std::clamp<int64_t>(z, -100000, 100000));
}

float dist_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.length_squared();
    // A bone record without a tip has its tip on its joint. Measuring to that single point avoids
    // dividing by a squared length of zero.
    if (len2 < 0.001f) return (p - a).length();
    float t = std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}

void warn(const std::string& text) {
    if (Puppet::log_warning)
        Puppet::log_warning(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

// ---- meshes --------------------------------------------------------------------------------------

PuppetMesh::PuppetMesh(Puppet* owner, TextureRef tex) : texture(std::move(tex)), owner_(owner) {}

void PuppetMesh::on_draw(Canvas& canvas) {
    if (!texture || indices.empty()) return;
    // A pose may change after this frame's process step; refreshing here still draws current
    // positions, and costs nothing when the puppet is not dirty.
    if (owner_) owner_->update_skin();
    canvas.draw_mesh(texture.get(), pos, uv, draw_order.size() == indices.size() ? draw_order : indices, tint);
}

// ---- building ------------------------------------------------------------------------------------

Puppet::Puppet() : Node("Puppet") { set_process(true); }

Puppet::~Puppet() = default;

// A linear search that returns the position in the bone order, the same index that bone_list_, the
// skinning transforms and the vertex bindings use.
int Puppet::_bone_index(const std::string& name) const {
    for (size_t i = 0; i < bone_names_.size(); ++i)
        if (bone_names_[i] == name) return static_cast<int>(i);
    return -1;
}

void Puppet::_clear_build() {
    // The transition has to stop before the tree goes, since its callback works through targets_.
    if (auto t = transition_.lock()) t->kill();
    transition_.reset();
    targets_.clear();
    // Timers of an earlier beat belong to this node and stay; everything built hangs below.
    while (child_count() > 0) remove_child(child(child_count() - 1));
    // root_, bones and bone_list_ hold plain pointers into the tree just removed, so they must be
    // emptied together with it.
    root_ = nullptr;
    bones.clear();
    weapons.clear();
    outfit_nodes.clear();
    bone_list_.clear();
    bone_names_.clear();
    mesh_list_.clear();
    dirty_ = true;
}

bool Puppet::build(std::string_view s, const std::vector<std::string>& extra_items, std::string_view id_key,
                   const Json& custom) {
    sinner = std::string(s);
    Json r = load_json(std::string(PUPPET_DIR) + "rig.json");
    const Json& all = sinners();
    if (r.empty() || all.find(s) == all.end()) return false;
    rig = std::move(r);
    look = resolve_look(s, id_key, custom);

    // The look's pose changes, merged key by key over the rig's poses of the same names.
    if (const Json& lp = sub(look, "poses"); lp.is_object()) {
        if (!rig["poses"].is_object()) rig["poses"] = Json::object();
        Json& rp = rig["poses"];
        // Merged whole dictionaries at a time, so that wide poses stay linear to merge.
        Json over = Json::object();
        for (auto it = lp.begin(); it != lp.end(); ++it) {
            auto old = rp.find(it.key());
            // Starting from a copy of the rig's pose keeps the keys the look leaves out: {arm: 10,
            // lean: 2} under a look's {arm: 20} becomes {arm: 20, lean: 2}.
            Json pose = old != rp.end() && old->is_object() ? *old : Json::object();
            JsonReader::lay_over(pose, it.value());
            over.get_ref<Json::object_t&>().emplace_back(it.key(), std::move(pose));
        }
        JsonReader::lay_over(rp, over);
    }

    _clear_build();
    cur_pose = "idle";

    double rig_h = rec_num(rig, "height", 0.0);
    // The negated comparison also catches NaN, so the division below gets a positive height.
    if (!(rig_h > 0)) rig_h = 1000.0;
    double look_h = rec_num(look, "height", 0.0);
    // A look height of 1100 on a rig of 1000 scales the root by 1.1; a look without a height gives
    // 1.
    float k = static_cast<float>((look_h > 0 ? look_h : rig_h) / rig_h);
    root_ = make<Node>("root");
    root_->set_scale({k, k});
    bones["root"] = root_;

    if (const Json& sk = sub(rig, "skeleton"); sk.is_array()) {
        for (const Json& b : sk) {
            if (bone_list_.size() >= MAX_BONES) break;
            std::string name = rec_str(b, "name");
            // The first record of a name wins; later duplicates are dropped, as is a bone called
            // "root", which would displace the skeleton root in the map.
            if (name.empty() || name == "root" || bones.count(name)) continue;
            Bone bone;
            bone.rest_joint = vec_at(b, "pos");
            bone.tip = vec_at(b, "tip", bone.rest_joint);
            // A parent the skeleton does not have yet hangs the bone from the root.
            bone.parent = _bone_index(rec_str(b, "parent"));
            Node* holder_parent = bone.parent >= 0 ? bone_list_[static_cast<size_t>(bone.parent)].node : root_;
            // Joints are given in rig space but a node's position is relative to its parent: a
            // joint at (30, 140) under one at (0, 100) gets the offset (30, 40).
            bone.rest_offset = bone.parent >= 0
                                   ? bone.rest_joint - bone_list_[static_cast<size_t>(bone.parent)].rest_joint
                                   : bone.rest_joint;
            bone.node = holder_parent->make<Node>(name);
            bone.node->set_position(bone.rest_offset);
            bones[name] = bone.node;
            // Both lists grow together so that one index means the same bone in each.
            bone_list_.push_back(bone);
            bone_names_.push_back(name);
        }
    }

    _add_parts(sub(rig, "parts"), std::string(PUPPET_DIR) + "body/", false, Rgba::hex(rec_str(look, "skin", "ffffff")));

    if (const Json& items = sub(look, "items"); items.is_array())
        for (const Json& it : items)
            if (it.is_string()) wear(it.get<std::string>());
    if (const Json& ws = sub(look, "weapons"); ws.is_object()) {
        size_t held = 0;
        for (auto it = ws.begin(); it != ws.end() && held < MAX_ITEMS; ++it)
            if (it.value().is_string()) {
                wield(it.key(), it.value().get<std::string>());
                ++held;
            }
    }
    for (const std::string& item : extra_items) wear(item);

    // A time of 0 turns the bones at once, so the _skin call after it gives the meshes posed
    // positions before the first frame.
    set_pose("idle", 0);
    _skin();
    return true;
}

std::vector<int> Puppet::_group_bones(const std::string& group) const {
    std::vector<int> out;
    const Json& list = sub(sub(rig, "groups"), group);
    if (list.is_array())
        for (const Json& b : list) {
            if (!b.is_string()) continue;
            int i = _bone_index(b.get<std::string>());
            if (i >= 0) out.push_back(i);  // names outside the skeleton are ignored
        }
    return out;
}

// Appends one mesh per usable record. Later calls add to earlier ones, which is how clothing comes
// to lie over the body; the given tint is multiplied with the part's own.
void Puppet::_add_parts(const Json& parts, const std::string& folder, bool outfit, Rgba tint) {
    if (!parts.is_array() || !root_) return;
    double image_scale = rec_num(rig, "image_scale", 1.0);
    if (!(image_scale > 0)) image_scale = 1.0;
    size_t taken = 0;
    for (const Json& p : parts) {
        // Skipped records count towards the limit too, so a long list of bad entries is also cut
        // off.
        if (++taken > MAX_PARTS) break;
        if (!p.is_object()) continue;
        std::string img = rec_str(p, "img");
        if (!safe_image_name(img)) continue;
        std::string path = folder + img;
        if (!Files::data_exists(path)) continue;
        TextureRef tex = ImageLoader::texture(path, Filter::LINEAR);
        if (!tex) continue;

        std::string group = rec_str(p, "bone");
        double scale = rec_num(p, "scale", 1.0);
        Vec2 origin = vec_at(sub(rig, "anchors"), group) + vec_at(p, "offset") * static_cast<float>(scale);
        // Rig units per image pixel: with image_scale 2 and scale 1 this is 0.5, so 100 pixels
        // cover 50 units.
        float px = static_cast<float>(scale / image_scale);

        auto mesh = std::make_unique<PuppetMesh>(this, tex);
        mesh->set_name(img);
        mesh->outfit = outfit;
        const int w = tex->width(), h = tex->height();
        // A 40 by 16 image gets 3 columns and 1 row. Its vertex columns lie at 0, 16, 32 and 40,
        // the last pulled back from 48 to the image edge by the min below.
        const int nx = std::max(1, static_cast<int>(std::ceil(w / GRID)));
        const int ny = std::max(1, static_cast<int>(std::ceil(h / GRID)));
        const int g = static_cast<int>(GRID);
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                Vec2 u{static_cast<float>(std::min(g * i, w)), static_cast<float>(std::min(g * j, h))};
                mesh->uv.push_back(u);
                mesh->rest.push_back(origin + u * px);
            }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Corners are a top left, b top right, c bottom left and d bottom right; both
                // triangles share the diagonal from a to d.
                int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
                mesh->indices.insert(mesh->indices.end(), {a, b, d, a, d, c});
            }
        // Each cell owns six indices. The first pass copies entries 0-2, 6-8 and so on, the second
        // 3-5, 9-11 and so on.
        for (size_t t = 0; t < 2; ++t)
            for (size_t i = t * 3; i < mesh->indices.size(); i += 6)
                mesh->draw_order.insert(mesh->draw_order.end(), mesh->indices.begin() + static_cast<long>(i),
                                        mesh->indices.begin() + static_cast<long>(i + 3));
        mesh->pos = mesh->rest;
        // Binding measures from the rest positions, so it must come after the grid is filled.
        _bind(*mesh, _group_bones(group));
        mesh->tint = Rgba::hex(rec_str(p, "tint", "ffffff")) * tint;
        mesh->set_z(Z_BASE + z_of(p));
        PuppetMesh* raw = root_->add(std::move(mesh));
        // The tree owns the mesh; the puppet keeps weak references, so a freed mesh simply drops
        // out of skinning.
        mesh_list_.push_back(raw->weak_as<PuppetMesh>());
        if (outfit) outfit_nodes.push_back(raw->weak());
    }
    dirty_ = true;
}

// Picks the two nearest bones per vertex by their rest segments, with weight 1 / (d² + 64)². The
// 64 keeps the weight finite on the bone itself and softens the blend close to it. At distances 0
// and 8 the weights are 1/4096 and 1/16384, so the nearer bone's share is 0.8.
void Puppet::_bind(PuppetMesh& mesh, const std::vector<int>& group_bones) const {
    std::vector<int> bl = group_bones;
    // A group that is unknown or names no existing bone follows the first bone of the skeleton.
    if (bl.empty() && !bone_list_.empty()) bl.push_back(0);
    const size_t n = mesh.rest.size();
    mesh.primary.assign(n, -1);
    mesh.secondary.assign(n, -1);
    mesh.weight.assign(n, 1.0f);
    if (bl.empty()) return;  // a skeleton without bones: the mesh stays where it was laid
    for (size_t v = 0; v < n; ++v) {
        double best = -1, second = -1;
        int bi = -1, si = -1;
        for (int b : bl) {
            const Bone& bone = bone_list_[static_cast<size_t>(b)];
            double d = dist_to_segment(mesh.rest[v], bone.rest_joint, bone.tip);
            double q = d * d + 64.0;
            double wgt = 1.0 / (q * q);
            if (wgt > best) {
                second = best;
                si = bi;
                best = wgt;
                bi = b;
            } else if (wgt > second) {
                second = wgt;
                si = b;
            }
        }
        mesh.primary[v] = bi;
        // With a single candidate the secondary repeats the primary, so it is still a valid index.
        if (si < 0) {
            mesh.secondary[v] = bi;
            mesh.weight[v] = 1.0f;
        } else {
            mesh.secondary[v] = si;
            // best is at least as large as second, so the share of the primary bone runs from 0.5
            // to 1.
            mesh.weight[v] = static_cast<float>(best / (best + second));
        }
    }
}

// ---- dressing ------------------------------------------------------------------------------------

void Puppet::wear(const std::string& item) {
    // A name that could reach outside the item folder is as good as missing.
    Json rec = safe_item(item) ? load_json(std::string(ITEMS_DIR) + item + "/item.json") : Json::object();
    if (rec.empty()) {
        warn("Puppet: no item " + item);
        return;
    }
    const Json& tints = sub(look, "tints");
    // Tints are stored per slot, not per item: "hat/red" looks up "hat", and white leaves the
    // image unchanged.
    Rgba tint = Rgba::hex(rec_str(tints, slot_of(item), "ffffff"));
    _add_parts(sub(rec, "parts"), std::string(ITEMS_DIR) + item + "/", true, tint);
}

void Puppet::wield(const std::string& arm, const std::string& weapon) {
    if (!root_ || !safe_component(weapon)) return;
    const std::string folder = std::string(WEAPONS_DIR) + weapon + "/";
    Json w = load_json(folder + "weapon.json");
    if (w.empty()) return;
    std::string hand = rec_str(sub(rig, "hand_bones"), arm);
    int hi = hand.empty() ? -1 : _bone_index(hand);
    if (hi < 0) return;
    const Bone& bone = bone_list_[static_cast<size_t>(hi)];

    // The arm's own part record lends the weapon its z, tint and scale. If several parts name this
    // arm, the last one counts.
    Json arm_part = Json::object();
    if (const Json& parts = sub(rig, "parts"); parts.is_array())
        for (const Json& p : parts)
            if (p.is_object() && rec_str(p, "bone") == arm) arm_part = p;

    const std::string name = "w_" + arm;
    if (auto old = weapons.find(name); old != weapons.end()) {
        if (PuppetWeapon* o = old->second.get()) {
            // Freeing is deferred, so the map entry is erased right away to keep the outgoing
            // holder from being posed again.
            o->queue_free();
        }
        weapons.erase(old);
    }

    auto holder = std::make_unique<PuppetWeapon>(name);
    // The bone node's origin is its joint, so the tip minus the joint is the tip in that node's
    // space.
    holder->set_position(bone.tip - bone.rest_joint);
    holder->rest_rotation = static_cast<float>(rec_num(w, "angle", 0.0)) * DEG;
    // The current pose's angle is added here because the holder is not among the targets of a pose
    // set earlier.
    holder->set_rotation(holder->rest_rotation +
                         static_cast<float>(rec_num(sub(sub(rig, "poses"), cur_pose), name, 0.0)) * DEG);
    const bool over = rec_bool(w, "over");
    // The offset is taken from the arm's z: 3 above it for a weapon marked "over", otherwise 1
    // below.
    holder->set_z(Z_BASE + z_of(arm_part) + (over ? 3 : -1));
    holder->set_modulate(Rgba::hex(rec_str(arm_part, "tint", "ffffff")));

    std::string img = rec_str(w, "img", "weapon.png");
    TextureRef tex = safe_image_name(img) && Files::data_exists(folder + img)
                         ? ImageLoader::texture(folder + img, Filter::LINEAR)
                         : nullptr;
    if (tex) {
        double image_scale = rec_num(w, "image_scale", 1.0);
        if (!(image_scale > 0)) image_scale = 1.0;
        float k = static_cast<float>(rec_num(w, "scale", 1.0) * rec_num(arm_part, "scale", 1.0) / image_scale);
        // The grip is given before image scaling. With image_scale 2, grip (10, 40) is pixel (20,
        // 80); at k = 0.5 the picture moves by (-10, -40), which puts the grip on the holder's
        // origin, the point it turns about.
        Vec2 grip_px = vec_at(w, "grip") * static_cast<float>(image_scale);
        auto pic = std::make_unique<ImageRect>(tex, Stretch::SCALE);
        pic->set_name("Image");
        pic->set_mouse_filter(MouseFilter::IGNORE);
        pic->set_size({static_cast<float>(tex->width()), static_cast<float>(tex->height())});
        pic->set_min_size(pic->size());
        pic->set_scale({k, k});
        pic->set_position(-grip_px * k);
        pic->set_flip_h(rec_bool(w, "flip"));
        holder->add(std::move(pic));
    }

    // A holder without a usable image is still added and registered, so poses and clear_outfits
    // treat it like the others.
    PuppetWeapon* raw = bone.node->add(std::move(holder));
    weapons[name] = raw->weak_as<PuppetWeapon>();
    outfit_nodes.push_back(raw->weak());
}

void Puppet::clear_outfits() {
    for (auto& n : outfit_nodes)
        if (Node* p = n.get()) p->queue_free();
    outfit_nodes.clear();
    weapons.clear();
    // Freed meshes leave the list along with outfit ones, so only living body meshes go on being
    // skinned.
    std::erase_if(mesh_list_, [](const Weak<PuppetMesh>& m) { return !m || m.get()->outfit; });
}
