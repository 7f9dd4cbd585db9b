#pragma once
// Texts shown to the player come from fixed printf-style format strings ("%d", "%s", "%+d", "%%").
// One helper for every screen; text longer than the stack buffer is formatted again at full length.

#include <cstdio>
#include <string>

template <class... A>
std::string fmt(const char* format, A... args) {
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}
