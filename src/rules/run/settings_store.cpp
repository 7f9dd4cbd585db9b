/*
 * Loads the settings through a ProfileStore and, when some fields were unusable, renames the file
 * and saves the repaired record under the old name.
 */
#include "run/settings_store.hpp"

#include <iostream>

SettingsStore::SettingsStore(std::string path, FileOps& files, std::function<int64_t()> clock)
    : store_(std::move(path), files, clock), files_(files), clock_(std::move(clock)) {}

Settings SettingsStore::load() {
    spoiled_.clear();
    Json j = store_.load();
    Settings s = Settings::from_json(j, &spoiled_);
    // Fields spoiled in a file loaded from elsewhere say nothing about the one at the main path,
    // so that one stays put.
    if (!spoiled_.empty() && store_.loaded_from() == store_.path()) {
        // Keep the player's file for a look, then write the usable part back so the next start is clean.
        std::string stem = store_.path();
        if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
        // Without a clock the number is 0; a taken name grows by one "x" at a time.
        std::string name = stem + ".corrupt-" + std::to_string(clock_ ? clock_() : 0);
        while (files_.exists(name + ".json")) name += "x";
        if (files_.rename(store_.path(), name + ".json"))
            save(s);
        else
            std::cerr << "settings: could not move a damaged file aside: " << store_.path() << "\n";
    }
    return s;
}

bool SettingsStore::save(const Settings& s) { return store_.save(s.to_json()); }
