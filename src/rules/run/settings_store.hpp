#pragma once
// Reads and writes settings.json the way the profile is kept: saves go through a flushed temporary
// file and keep the previous file as a backup; a file that cannot be read, or whose fields are
// partly spoiled, is moved aside and never stops the game.

#include "run/file_ops.hpp"
#include "run/profile_store.hpp"
#include "run/settings.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SettingsStore {
public:
    /// The file's name inside the user data folder.
    static constexpr const char* FILE_NAME = "settings.json";

    /// `path` is the settings file; `files` must outlive the store; `clock` names moved-aside files.
    SettingsStore(std::string path, FileOps& files, std::function<int64_t()> clock);

    /// The stored settings, defaults for whatever is missing or spoiled. A file with spoiled fields
    /// is moved aside as settings.corrupt-<seconds>.json and the cleaned settings are saved in its
    /// place. Never throws.
    Settings load();
    /// Saves the settings safely; false (the files untouched) on failure.
    bool save(const Settings& s);

    /// Keys of the fields the last load found spoiled.
    const std::vector<std::string>& spoiled() const { return spoiled_; }
    const std::string& path() const { return store_.path(); }

private:
    ProfileStore store_;
    FileOps& files_;
    std::function<int64_t()> clock_;
    std::vector<std::string> spoiled_;
};
