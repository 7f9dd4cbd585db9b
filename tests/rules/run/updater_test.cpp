/*
 * Drives the update check against a scripted feed instead of the network. The harness gives
 * Updater callbacks for fetching, opening a link and telling the time; its fetch records the
 * request and keeps the completion handler without calling it. A test therefore calls check()
 * first and reply() second, then looks at has_update(), the listeners, the stored feed and the
 * download link.
 */
#include "run/updater.hpp"

#include "run/json_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The callbacks capture this, so a Harnessed has to stay where it was built: in a copy, the
// updater would go on recording into the original.
struct Harnessed {
    std::vector<std::string> fetched;
    std::vector<double> timeouts;
    std::vector<std::string> opened;
    // Empty until check() has fetched something; calling it earlier throws std::bad_function_call.
    std::function<void(bool, long, const std::string&)> reply;
    // Declared last so that the members its callbacks write to are built before it and destroyed
    // after it.
    Updater updater;

    explicit Harnessed(std::string site = "https://site.test")
        : updater(
              std::move(site),
              [this](const std::string& url, double timeout, auto done) {
                  fetched.push_back(url);
                  timeouts.push_back(timeout);
                  reply = std::move(done);
              },
              [this](const std::string& url) {
                  opened.push_back(url);
                  return true;
              },
              [] { return int64_t{1767000000}; }) {}
};

}  // namespace

TEST(Updater, AsksOnceWithTheTimeInTheQuery) {
    Harnessed h("https://site.test/");
    h.updater.check();
    // The first request is still unanswered at this point, so a second check must not send
    // another.
    h.updater.check();
    ASSERT_EQ(h.fetched.size(), 1u);
    // The site was given with a trailing slash, and the joined address must not contain a double
    // one.
    EXPECT_EQ(h.fetched[0], "https://site.test/version.json?t=1767000000");
    EXPECT_DOUBLE_EQ(h.timeouts[0], Updater::TIMEOUT);
}

TEST(Updater, RepliesThatOfferNoUpdate) {
    struct Case {
        const char* what;
        bool ok;
        long status;
        const char* body;
    };
    // Build 4 stands for the running one. The 404 and 500 replies carry build 99, so only the
    // transfer result or the status can be the reason to refuse them.
    const Case cases[] = {
        {"same build", true, 200, R"({"build": 4, "version": "0.4.0"})"},
        {"older build", true, 200, R"({"build": 3})"},
        {"no build", true, 200, R"({"version": "9.9"})"},
        {"build as text", true, 200, R"({"build": "99"})"},
        {"not found", false, 404, R"({"build": 99})"},
        {"error page with a newer body", true, 500, R"({"build": 99})"},
        {"not JSON", true, 200, "<html>hello</html>"},
        {"JSON but not an object", true, 200, "[5, 6]"},
        {"empty body", true, 200, ""},
        {"transfer failed", false, 0, ""},
    };
    for (const Case& c : cases) {
        Harnessed h;
        int told = 0;
        h.updater.subscribe([&](const Json&) { ++told; });
        h.updater.check();
        h.reply(c.ok, c.status, c.body);
        EXPECT_FALSE(h.updater.has_update()) << c.what;
        EXPECT_EQ(told, 0) << c.what;
    }
}

TEST(Updater, NewerBuildIsToldOnceAndGivesItsDownload) {
    // apk_part is spliced in before the closing brace of the feed, hence its leading comma. A
    // relative path is joined to the site, an absolute link is kept as written, and without one
    // the site itself is the download.
    struct Case {
        const char* apk_part;
        const char* url;
    };
    const Case cases[] = {
        {R"(, "apk": "files/game-5.tar.gz")", "https://site.test/files/game-5.tar.gz"},
        {R"(, "apk": "https://mirror.test/g.tar.gz")", "https://mirror.test/g.tar.gz"},
        {"", "https://site.test/"},
        // A scheme is case-insensitive: these are absolute links, not paths under the site.
        {R"(, "apk": "HTTP://mirror.test/g.tar.gz")", "HTTP://mirror.test/g.tar.gz"},
        {R"(, "apk": "Https://mirror.test/g.tar.gz")", "Https://mirror.test/g.tar.gz"},
    };
    for (const Case& c : cases) {
        Harnessed h;
        std::vector<Json> told;
        h.updater.subscribe([&](const Json& info) { told.push_back(info); });
        h.updater.check();
        h.reply(true, 200, std::string(R"({"build": 5, "version": "0.5.0", "notes": "New floors")") + c.apk_part + "}");
        ASSERT_TRUE(h.updater.has_update());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(rec_str(told[0], "version"), "0.5.0");
        EXPECT_EQ(h.updater.apk_url(), c.url);
        EXPECT_TRUE(h.updater.open_download());
        ASSERT_EQ(h.opened.size(), 1u);
        EXPECT_EQ(h.opened[0], c.url);
    }
}

TEST(Updater, OnlyWebAddressesAreOpened) {
    for (const char* apk : {"httpfoo", "http:/one-slash", "HTTPX://x", "http://", "httpsevil.sh"}) {
        // The site is not a web address on purpose: text that is no absolute link gets joined to
        // the site, and with an https site "httpfoo" would become a link that may be opened.
        Harnessed h("file:///etc");
        h.updater.check();
        h.reply(true, 200, std::string(R"({"build": 9, "apk": ")") + apk + "\"}");
        // The update is still announced; only opening its download is refused.
        ASSERT_TRUE(h.updater.has_update());
        EXPECT_FALSE(h.updater.open_download()) << apk;
        EXPECT_TRUE(h.opened.empty()) << apk;
    }
}

TEST(Updater, ListenersCanLeave) {
    Harnessed h;
    int a = 0, b = 0;
    int ha = h.updater.subscribe([&](const Json&) { ++a; });
    h.updater.subscribe([&](const Json&) { ++b; });
    // Leaving by handle before the reply arrives must silence this listener alone; the other one
    // still hears of build 6.
    h.updater.unsubscribe(ha);
    h.updater.check();
    h.reply(true, 200, R"({"build": 6})");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

// Replies built to hurt: the feed is kept only as deep as any later walk of it can go, a reply over
// the size cap is ignored, and whatever is kept can be written out again (the menu shows "notes"
// that are not text through dump()).
TEST(Updater, HostileFeedsAreCappedBeforeAnythingWalksThem) {
    // For example, deep("[", "]", 3) gives "[[[]]]".
    auto deep = [](const std::string& open, const std::string& close, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += open;
        for (size_t i = 0; i < n; ++i) s += close;
        return s;
    };
    struct Case {
        const char* what;
        std::string body;
        bool offered;
    };
    // In the dictionary case each opening is 5 characters long, so offset 60000 * 5 is the
    // innermost gap, where the 1 is inserted to keep the JSON valid. At the cap, MAX_DEPTH - 1
    // lists plus the feed object make exactly MAX_DEPTH levels. With a build given twice the last
    // one counts, and 2 is not newer.
    const Case cases[] = {
        {"notes nested 60,000 lists deep", R"({"build": 9, "notes": )" + deep("[", "]", 60000) + "}", true},
        {"notes nested 60,000 dictionaries deep",
         R"({"build": 9, "notes": )" + deep(R"({"a":)", "}", 60000).replace(60000 * 5, 0, "1") + "}", true},
        {"a feed nested just at the cap",
         deep("[", "]", JsonReader::MAX_DEPTH - 1).insert(0, R"({"build": 9, "n": )") + "}", true},
        {"the build after a deep value", R"({"notes": )" + deep("[", "]", 100000) + R"(, "build": 9})", true},
        {"a feed over the size cap", R"({"build": 9, "notes": ")" + std::string(Updater::MAX_FEED_BYTES, 'n') + "\"}",
         false},
        {"a build given twice", R"({"build": 99, "build": 2})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harnessed h;
        h.updater.check();
        h.reply(true, 200, c.body);
        EXPECT_EQ(h.updater.has_update(), c.offered);
        if (!c.offered) continue;
        int depth = 0;
        std::vector<const Json*> todo{&h.updater.latest()};
        std::vector<int> level{1};
        while (!todo.empty()) {
            const Json* j = todo.back();
            int d = level.back();
            todo.pop_back();
            level.pop_back();
            depth = std::max(depth, d);
            if (j->is_structured())
                for (const Json& child : *j) {
                    todo.push_back(&child);
                    level.push_back(d + 1);
                }
        }
        EXPECT_LE(depth, JsonReader::MAX_DEPTH);
        // Copying, comparing and dumping all recurse into the value, so each has to get through
        // whatever depth was kept.
        const Json copy = h.updater.latest();
        EXPECT_EQ(copy, h.updater.latest());
        EXPECT_FALSE(copy.dump().empty());
    }
}
