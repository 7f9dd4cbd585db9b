#pragma once
// Opening web links in the system's browser. Only http and https links with a host are opened:
// a link from outside (the update feed) must not be able to start a program or open a local file.

#include <string_view>

class Url {
public:
    /// True for "http://host..." or "https://host..." (scheme in any case) with a non-empty host
    /// and no spaces or control characters anywhere.
    static bool is_web(std::string_view url);
    /// Opens the link with SDL_OpenURL when `is_web`; false when refused or when opening failed.
    static bool open(std::string_view url);
};
