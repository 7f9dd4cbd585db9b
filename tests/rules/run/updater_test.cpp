#include "run/updater.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Harnessed {
    std::vector<std::string> fetched;
    std::vector<double> timeouts;
    std::vector<std::string> opened;
    std::function<void(bool, long, const std::string&)> reply;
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
    h.updater.check();
    ASSERT_EQ(h.fetched.size(), 1u);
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
    struct Case {
        const char* apk_part;
        const char* url;
    };
    const Case cases[] = {
        {R"(, "apk": "files/game-5.tar.gz")", "https://site.test/files/game-5.tar.gz"},
        {R"(, "apk": "https://mirror.test/g.tar.gz")", "https://mirror.test/g.tar.gz"},
        {"", "https://site.test/"},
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
        Harnessed h("file:///etc");
        h.updater.check();
        h.reply(true, 200, std::string(R"({"build": 9, "apk": ")") + apk + "\"}");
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
    h.updater.unsubscribe(ha);
    h.updater.check();
    h.reply(true, 200, R"({"build": 6})");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}
