/*
 * Keeps a sorted map from names to factories and one listener, both reached through accessor
 * functions; make_screen looks up a factory, runs it and then reports the name.
 */
#include "tree/screen_registry.hpp"

#include <map>

namespace {
std::map<std::string, ScreenFactory>& table() {
    // Built on first use, so registering from another file's static initialiser works in whatever
    // order those run.
    static std::map<std::string, ScreenFactory> t;
    return t;
}
std::function<void(const std::string&)>& listener() {
    static std::function<void(const std::string&)> l;
    return l;
}
}  // namespace

void register_screen(const std::string& name, ScreenFactory make) { table()[name] = std::move(make); }

bool has_screen(const std::string& name) { return table().count(name) > 0; }

std::unique_ptr<Node> make_screen(const std::string& name) {
    auto it = table().find(name);
    // An empty factory counts for has_screen but yields null here.
    if (it == table().end() || !it->second) return nullptr;
    std::unique_ptr<Node> screen = it->second();
    if (screen && listener()) listener()(name);
    return screen;
}

void set_screen_listener(std::function<void(const std::string&)> l) { listener() = std::move(l); }

std::vector<std::string> screen_names() {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
}
