#pragma once
// Screens by name, so that the command line (--screen NAME) and the harness can open any of
// them. The game layer registers its screens at start-up; the engine knows none itself.

#include "tree/node.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ScreenFactory = std::function<std::unique_ptr<Node>()>;

/// Adds (or replaces) the factory of a screen.
void register_screen(const std::string& name, ScreenFactory make);
bool has_screen(const std::string& name);
/// A new screen of that name, or null when no such screen is registered.
std::unique_ptr<Node> make_screen(const std::string& name);
/// Called with the name of every screen make_screen builds, once it is built: how the game follows
/// screen changes (its music, for one). One listener; null removes it.
void set_screen_listener(std::function<void(const std::string&)> listener);
/// The registered names, sorted.
std::vector<std::string> screen_names();
