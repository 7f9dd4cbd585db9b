#pragma once
// The ten vignettes of "Unknown" rooms, each with two or three choices whose outcome records the run
// applies, and the rule that picks one for a room.

#include "combat/record.hpp"
#include "combat/rng.hpp"

#include <string>
#include <vector>

class Events {
public:
    /// Event records {"id", "title", "text", "choices": [{"label", "desc", "fx"}]}, in table order,
    /// worded for a party.
    static const Json LIST;
    /// The same events in the same order, worded for a single Sinner (a gift there is an upgrade).
    static const Json SOLO_LIST;
    /// SOLO_LIST when `solo`, else LIST.
    static const Json& list(bool solo);

    /// One event not yet in `seen`, uniformly; any of the ten once all have been seen. `solo` picks
    /// the same event in a single Sinner's words.
    static const Json& pick(Rng& rng, const std::vector<std::string>& seen, bool solo = false);

private:
    /// The table as written: party texts, with "solo_text", "solo_desc" and "solo_label" beside them.
    static const Json WRITTEN;
};
