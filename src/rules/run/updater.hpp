#pragma once
// The update check: one request to the project's site at start-up asking for the newest build, and
// the download link when that build is newer than this one. The transfer and the browser are the
// platform's; this object only decides what a reply means, so it needs neither to be tested.

#include "combat/record.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Updater {
public:
    static constexpr std::string_view VERSION = GW_VERSION;
    static constexpr int64_t BUILD = GW_BUILD_NUMBER;
    /// Largest feed read; a longer reply is ignored like one that is not JSON.
    static constexpr size_t MAX_FEED_BYTES = 1u << 20;
    /// Seconds before the request gives up.
    static constexpr double TIMEOUT = 8.0;
    /// The site asked when the environment sets none.
    static constexpr std::string_view DEFAULT_SITE = "https://gloamwright.example.org";
    /// The environment variable that sets the site.
    static constexpr const char* SITE_VARIABLE = "GLOAMWRIGHT_SITE";

    /// Starts a GET of `url` that gives up after `timeout` seconds; `done` later receives
    /// (transfer completed, HTTP status, body). The program wires it to its HTTP client.
    using Fetch = std::function<void(const std::string& url, double timeout,
                                     std::function<void(bool ok, long status, const std::string& body)> done)>;
    /// Opens a web address in the player's browser.
    using OpenUrl = std::function<bool(const std::string& url)>;

    /// `site` is the base URL, without a trailing slash (one is dropped). `clock` gives Unix seconds.
    Updater(std::string site, Fetch fetch, OpenUrl open_url, std::function<int64_t()> clock);
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;
    ~Updater();

    /// The site from the environment, else DEFAULT_SITE.
    static std::string site_from_environment();

    const std::string& site() const { return site_; }
    /// The feed record of a newer build; empty until one is known.
    const Json& latest() const { return latest_; }
    bool has_update() const { return !latest_.empty(); }
    /// Starts the one request: SITE + "/version.json?t=<unix seconds>". A second call does nothing.
    void check(double timeout = TIMEOUT);
    /// What a finished request means; public so that tests can hand it replies directly.
    void on_reply(bool ok, long status, const std::string& body);
    /// The download: "apk" unchanged when it begins with "http" in any case, else SITE + "/" + it.
    std::string apk_url() const;
    /// Opens the download when it is a web address; anything else is ignored. True when opened.
    bool open_download() const;

    /// Told once, with the feed record, when a newer build is found. Listeners may go away: they
    /// get a handle to cancel with `unsubscribe`.
    int subscribe(std::function<void(const Json&)> listener);
    void unsubscribe(int handle);

private:
    std::string site_;
    Fetch fetch_;
    OpenUrl open_url_;
    std::function<int64_t()> clock_;
    Json latest_ = Json::object();
    bool started_ = false;
    int next_handle_ = 1;
    std::vector<std::pair<int, std::function<void(const Json&)>>> listeners_;
};
