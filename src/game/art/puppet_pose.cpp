/*
 * Turns a named pose into bone angles and the bone angles into vertex positions. set_pose records
 * a start and an end for each moving node, _apply_targets blends between them, and whatever moves
 * raises dirty_. _skin then runs at most once per change, from on_process or from a mesh about to
 * draw, whichever comes first. Code that turns a bone by another route must raise dirty_ as well,
 * or the meshes stay behind.
 */
#include "art/puppet.hpp"

#include <cmath>

namespace {

constexpr float DEG = 3.14159265358979323846f / 180.0f;

// A key the pose leaves out reads as 0, so that bone goes back to rest instead of keeping its last
// angle.
float deg_at(const Json& pose, const std::string& key) { return static_cast<float>(rec_num(pose, key, 0.0)) * DEG; }

}  // namespace

void Puppet::set_pose(const std::string& name, double time) {
    static const Json rest = Json::object();
    const Json* pose = &rest;
    if (auto ps = rig.find("poses"); ps != rig.end() && ps->is_object())
        if (auto p = ps->find(name); p != ps->end() && p->is_object()) pose = &*p;

    cur_pose = name;
    // Killing sends `ended` but never `finished`, so a replaced transition stays silent.
    if (auto t = transition_.lock()) t->kill();
    transition_.reset();
    // This must precede the loop over weapons below, which uses each holder without a null check.
    std::erase_if(weapons, [](const auto& e) { return !e.second || e.second.get()->is_queued_for_deletion(); });

    targets_.clear();
    for (size_t i = 0; i < bone_list_.size(); ++i) {
        Node* n = bone_list_[i].node;
        // The start is the angle the node has now, so a pose that interrupts another continues
        // smoothly from where that one stopped.
        targets_.push_back({n->weak(), false, n->rotation(), deg_at(*pose, bone_names_[i]), {}, {}});
    }
    for (auto& [key, w] : weapons) {
        PuppetWeapon* h = w.get();
        targets_.push_back({h->weak(), false, h->rotation(), h->rest_rotation + deg_at(*pose, key), {}, {}});
    }
    if (root_) {
        Vec2 off{static_cast<float>(rec_num(*pose, "x", 0.0)), static_cast<float>(rec_num(*pose, "y", 0.0))};
        targets_.push_back({root_->weak(), true, 0, 0, root_->position(), off});
        targets_.push_back({root_->weak(), false, root_->rotation(), deg_at(*pose, "lean"), {}, {}});
    }

    // The immediate path does not emit pose_done.
    if (time <= 0) {
        _apply_targets(1.0);
        targets_.clear();
        dirty_ = true;
        return;
    }
    Tween& t = create_tween();
    t.method([this](double k) { _apply_targets(k); }, 0.0, 1.0, time).set_trans(Trans::QUAD).set_ease(Ease::OUT);
    t.finished.connect([this] {
        // Clearing comes before the signal so that a handler may call set_pose: its new targets
        // would otherwise be wiped.
        targets_.clear();
        dirty_ = true;
        pose_done.emit();
    });
    transition_ = t.shared_from_this();
}

void Puppet::_apply_targets(double k) {
    // Halfway through the time, quadratic ease-out gives k = 0.75, so a turn from 0 to 40 degrees
    // stands at 30.
    const float f = static_cast<float>(k);
    for (const PoseTarget& t : targets_) {
        Node* n = t.node.get();
        if (!n) continue;
        if (t.position)
            n->set_position(t.from_p + (t.to_p - t.from_p) * f);
        else
            n->set_rotation(t.from + (t.to - t.from) * f);
    }
    dirty_ = true;
}

bool Puppet::transition_running() const {
    auto t = transition_.lock();
    return t && t->is_running();
}

void Puppet::on_process(double) {
    if (dirty_) _skin();
}

void Puppet::update_skin() {
    if (dirty_) _skin();
}

void Puppet::_skin() {
    dirty_ = false;
    // Transforms relative to the skeleton root, then the skinning transform that undoes each
    // bone's rest joint, so at rest every one of them is the identity.
    static thread_local std::vector<Xform> global, skin;
    global.resize(bone_list_.size());
    skin.resize(bone_list_.size());
    for (size_t i = 0; i < bone_list_.size(); ++i) {
        const Bone& b = bone_list_[i];
        Xform local = Xform::translate(b.rest_offset) * Xform::rotate(b.node->rotation());
        // The parent's entry is already filled because parents precede their children in the list.
        global[i] = b.parent >= 0 ? global[static_cast<size_t>(b.parent)] * local : local;
        // With a joint at (0, 100) turned by 90 degrees, the vertex (10, 100) becomes (10, 0),
        // then (0, 10), and ends at (0, 110).
        skin[i] = global[i] * Xform::translate(-b.rest_joint);
    }
    for (const auto& ref : mesh_list_) {
        PuppetMesh* m = ref.get();
        if (!m) continue;  // taken off since: nothing to place
        const size_t n = m->rest.size();
        m->pos.resize(n);
        for (size_t v = 0; v < n; ++v) {
            const int p = m->primary[v];
            if (p < 0) {
                m->pos[v] = m->rest[v];
                continue;
            }
            const Vec2 r = m->rest[v];
            const float w = m->weight[v];
            Vec2 a = skin[static_cast<size_t>(p)].apply(r);
            // Above this share the second bone hardly shows, so its transform is skipped; vertices
            // with a single bone, at weight 1, also end here.
            if (w > 0.995f) {
                m->pos[v] = a;
            } else {
                Vec2 b = skin[static_cast<size_t>(m->secondary[v])].apply(r);
                m->pos[v] = a * w + b * (1.0f - w);
            }
        }
    }
}
