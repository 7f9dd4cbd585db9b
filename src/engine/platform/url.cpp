/*
 * Checks a link's characters, scheme and host by hand and passes on to the system only what gets
 * through.
 */
#include "platform/url.hpp"

#include <SDL.h>

#include <cctype>
#include <string>

bool Url::is_web(std::string_view url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    auto lower_prefix = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    size_t rest;
    if (lower_prefix("https://"))
        rest = 8;
    else if (lower_prefix("http://"))
        rest = 7;
    else
        return false;
    std::string_view tail = url.substr(rest);
    size_t end = tail.find_first_of("/?#");
    std::string_view authority = tail.substr(0, end);
    // Credentials in the link ("user@host") are a classic way to disguise the real host.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority.substr(
        0, authority.rfind(':') == std::string_view::npos || authority.front() == '[' ? authority.size()
                                                                                      : authority.rfind(':'));
    return !host.empty();
}

bool Url::open(std::string_view url) {
    if (!is_web(url)) return false;
    // SDL wants a terminated C string, which a string_view does not promise.
    std::string u(url);
    return SDL_OpenURL(u.c_str()) == 0;
}
