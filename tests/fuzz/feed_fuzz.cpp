// Feeds arbitrary bytes to the update check as the site's reply. Nothing may crash or throw; a feed
// that offers an update must survive what the menu does with it: copying, comparing and writing
// its "notes" out, and forming the download link.

#include "run/json_reader.hpp"
#include "run/updater.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string opened;
    Updater updater(
        "https://site.test", [](const std::string&, double, auto) {},
        [&opened](const std::string& url) {
            opened = url;
            return true;
        },
        [] { return int64_t{1767000000}; });
    int told = 0;
    updater.subscribe([&told](const Json&) { ++told; });
    updater.on_reply(true, 200, body);
    if (updater.has_update() != (told == 1)) std::abort();
    if (!updater.has_update()) return 0;
    const Json copy = updater.latest();
    if (copy != updater.latest()) std::abort();
    const Json* notes = copy.contains("notes") ? &copy["notes"] : nullptr;
    if (notes && !notes->is_string()) (void)notes->dump(-1, ' ', false, Json::error_handler_t::replace);
    if (updater.apk_url().empty()) std::abort();
    updater.open_download();
    return 0;
}
