/*
 * Holds one shared theme, built on first use and overwritten in place.
 */
#include "tree/theme.hpp"

namespace {
Theme& current() {
    static Theme t;
    return t;
}
}  // namespace

const Theme& theme() { return current(); }
void set_theme(Theme t) { current() = std::move(t); }
