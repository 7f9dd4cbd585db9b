#pragma once
// The ten vignettes of "Unknown" rooms, each with two or three choices whose outcome records the run
// applies, and the rule that picks one for a room.

#include "combat/record.hpp"
#include "combat/rng.hpp"

#include <string>
#include <vector>

class Events {
public:
    /// Event records {"id", "title", "text", "choices": [{"label", "desc", "fx"}]}, in table order.
    static const Json LIST;

    /// One event not yet in `seen`, uniformly; any of the ten once all have been seen.
    static const Json& pick(Rng& rng, const std::vector<std::string>& seen);
};
