/*
 * Asks the site once for its feed and keeps the feed when its build number is higher than this
 * program's. The request goes out through the injected fetch function, whose reply comes back to
 * on_reply; that stores the record and then tells the subscribers. The download address is worked
 * out from the stored record when it is asked for.
 */
#include "run/updater.hpp"

#include "run/json_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Schemes are case-insensitive: "HTTP://" is as absolute as "http://".
bool starts_with_http(std::string_view s) {
    if (s.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != "http"[i]) return false;
    return true;
}

bool is_web_address(std::string_view url) {
    auto lower_prefix = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return lower_prefix("http://") || lower_prefix("https://");
}

}  // namespace

Updater::Updater(std::string site, Fetch fetch, OpenUrl open_url, std::function<int64_t()> clock)
    : site_(std::move(site)), fetch_(std::move(fetch)), open_url_(std::move(open_url)), clock_(std::move(clock)) {
    while (!site_.empty() && site_.back() == '/') site_.pop_back();
}

Updater::~Updater() = default;

std::string Updater::site_from_environment() {
    const char* env = std::getenv(SITE_VARIABLE);
    return (env && *env) ? std::string(env) : std::string(DEFAULT_SITE);
}

void Updater::check(double timeout) {
    if (started_ || !fetch_) return;
    // Set before the fetch, so a second call is refused even while the first is under way. Without
    // a fetch function the flag stays clear.
    started_ = true;
    const int64_t now = clock_ ? clock_() : 0;
    // The handler holds a plain pointer to this object, which must still exist when the reply
    // comes.
    fetch_(site_ + "/version.json?t=" + std::to_string(now), timeout,
           [this](bool ok, long status, const std::string& body) { on_reply(ok, status, body); });
}

void Updater::on_reply(bool ok, long status, const std::string& body) {
    // Once a newer build is stored, later replies are dropped, which is what keeps listeners from
    // being told twice.
    if (!ok || status != 200 || has_update()) return;
    Json feed = JsonReader::parse(body, JsonReader::Limits{MAX_FEED_BYTES, JsonReader::MAX_DEPTH});
    if (feed.is_discarded() || !feed.is_object()) return;
    if (rec_int(feed, "build", 0) <= BUILD) return;
    // Stored before the listeners run, so one that calls apk_url() or open_download() already
    // works on the new record.
    latest_ = std::move(feed);
    // A listener may unsubscribe while it is told, so tell a copy of the list.
    auto listeners = listeners_;
    for (auto& [handle, fn] : listeners) fn(latest_);
}

std::string Updater::apk_url() const {
    const std::string apk = rec_str(latest_, "apk");
    if (starts_with_http(apk)) return apk;
    return site_ + "/" + apk;
}

bool Updater::open_download() const {
    const std::string url = apk_url();
    // The finished address is tested, not just the feed's part, because a relative link takes its
    // scheme from site_.
    if (!is_web_address(url) || !open_url_) return false;
    return open_url_(url);
}

int Updater::subscribe(std::function<void(const Json&)> listener) {
    const int handle = next_handle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void Updater::unsubscribe(int handle) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [handle](const auto& l) { return l.first == handle; }),
        listeners_.end());
}
