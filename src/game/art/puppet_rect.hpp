#pragma once
// A box that holds one puppet standing on its bottom centre, scaled so that a figure of the
// reference height fills 97 % of the box. Made only when rig data exists, so callers can fall
// back to a flat image when `make` returns nothing.

#include "art/puppet.hpp"
#include "tree/node.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PuppetRect : public Node {
public:
    /// The rig height, in rig units, that fills 97 % of the box's height.
    static constexpr double REF_HEIGHT = 1060.0;

    /// The puppet it holds; always built.
    Puppet* puppet = nullptr;

    /// The first of `key` and `sinner` that is not empty and has a rig; "" when neither has.
    static std::string rig_for(std::string_view key, std::string_view sinner);

    /// A view of `box` pixels of the ID `key` of Sinner `sinner`, wearing `outfits` on top of its
    /// look and the layer `custom` over the rest; null when no rig exists or the build fails.
    static std::unique_ptr<PuppetRect> make(const std::string& key, const std::string& sinner, Vec2 box,
                                            const std::vector<std::string>& outfits = {},
                                            const Json& custom = Json::object());

    /// Turns the puppet to a pose over `time` seconds.
    void pose(const std::string& name, double time = 0.1);
    /// Strikes a pose quickly and returns to idle `hold` seconds after the strike began (if the
    /// puppet still exists then).
    void pose_beat(const std::string& name, double hold = 0.25);

private:
    PuppetRect() = default;
};
