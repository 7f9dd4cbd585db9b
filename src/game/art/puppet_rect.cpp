/*
 * Wraps a built puppet in a fixed-size box and forwards poses to it, giving null instead of an
 * empty box when there is nothing to build.
 */
#include "art/puppet_rect.hpp"

std::string PuppetRect::rig_for(std::string_view key, std::string_view sinner) {
    for (std::string_view k : {key, sinner})
        if (!k.empty() && Puppet::has_rig(k)) return std::string(k);
    return "";
}

std::unique_ptr<PuppetRect> PuppetRect::make(const std::string& key, const std::string& sinner, Vec2 box,
                                             const std::vector<std::string>& outfits, const Json& custom) {
    std::string rk = rig_for(key, sinner);
    if (rk.empty()) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<PuppetRect> view(new PuppetRect());
    view->set_name("PuppetRect");
    view->set_min_size(box);
    view->set_size(box);
    view->set_pivot({box.x * 0.5f, box.y});
    Puppet* p = view->add(std::make_unique<Puppet>());
    // rk picks the Sinners-file entry, key the ID layer inside it.
    if (!p->build(rk, outfits, key, custom)) return nullptr;
    // A box 300 high gives about 0.2745, which makes a figure of 1060 units 291 pixels tall.
    float k = static_cast<float>(box.y * 0.97 / REF_HEIGHT);
    p->set_scale({k, k});
    p->set_position({box.x * 0.5f, box.y});
    view->puppet = p;
    return view;
}

void PuppetRect::pose(const std::string& name, double time) {
    if (puppet) puppet->set_pose(name, time);
}

void PuppetRect::pose_beat(const std::string& name, double hold) {
    if (!puppet) return;
    puppet->set_pose(name, 0.08);
    // The timer belongs to the puppet, so a beat that outlives it ends quietly.
    Weak<Puppet> w = puppet->weak_as<Puppet>();
    // The delay counts from the strike: a hold of 0.25 leaves 0.17 seconds in the full pose after
    // the 0.08 turn.
    puppet->after(hold, [w] {
        if (Puppet* p = w.get()) p->set_pose("idle", 0.18);
    });
}
