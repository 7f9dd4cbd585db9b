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

/// The text as a sentence: a full stop added unless it already ends in one (or in ! or ?).
inline std::string sentence(std::string text) {
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    return text;
}

/// "1 token", "5 tokens": a count with its noun, plural unless the count is one.
inline std::string count_of(long long n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 || n == -1 ? "" : "s");
}
