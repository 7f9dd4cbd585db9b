#pragma once
// The game's own puppet data: a rig with its body-part images, an item library for every slot of
// the look editor, a weapon library and the Sinners look file, all drawn by code in the ink style
// of the icons. The same bytes every run.

#include "assetgen/puppet_rig.hpp"

#include <vector>

class Puppets {
public:
    /// Every file of the puppet data, by its path in the data folder, in a fixed order.
    static std::vector<PuppetRig::File> make_all();
};
