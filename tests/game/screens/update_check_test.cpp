// The update check end to end: a real request to a server on the loopback address, the feed's
// meaning, and the main menu's button showing (or not) what came back.
#include "platform/http.hpp"
#include "run/updater.hpp"
#include "screen_fixture.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/screens.hpp"
#include "support/loopback_server.hpp"

#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr int64_t NOW = 1767000000;

class UpdateCheckTest : public ScreenTest {
protected:
    /// A fresh update check against `server`, asking through this test's own HTTP client.
    void make_updater(const LoopbackServer& server) {
        replied_ = false;
        opened_.clear();
        updater_.reset();
        updater_ = std::make_unique<Updater>(
            server.base(),
            [this](const std::string& url, double timeout, auto done) {
                asked_ = url;
                http_.get(url, timeout, [this, done](const HttpResult& r) {
                    replied_ = true;
                    done(r.ok, r.status, r.body);
                });
            },
            [this](const std::string& url) {
                opened_.push_back(url);
                return true;
            },
            [] { return NOW; });
        // The menu is built in a context of the program's parts with this check in place of its own.
        App::Parts parts = app().parts();
        parts.updater = updater_.get();
        menu_app_ = std::make_unique<App>(parts);
        install_screens(*menu_app_);
        menu_app_->attach(&h().stage());
    }

    /// Steps frames and polls the client the way the main loop does until the reply was handled
    /// (true) or `seconds` of real time passed (false).
    bool wait_reply(double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!replied_ && std::chrono::steady_clock::now() < end) {
            http_.poll();
            h().step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h().step();
        return replied_;
    }

    MainMenu* open_menu() {
        h().open(menu_app_->make_screen(MainMenu::SCREEN));
        h().run_for(1.2);
        return dynamic_cast<MainMenu*>(h().stage().screen());
    }

    /// Leaves the menu, so that it lets go of the update check before the check is replaced.
    void close_menu() {
        h().open(std::make_unique<Node>("Blank"));
        h().step();
    }

    Http http_;  // before the updater: the updater's requests must end before the client does
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<App> menu_app_;  ///< after the updater it points at
    bool replied_ = false;
    std::string asked_;
    std::vector<std::string> opened_;
};

struct FeedCase {
    const char* what;
    std::optional<std::string> response;  ///< none: the server never answers
    bool shown;
    const char* text;
    std::string tooltip;
    const char* apk;  ///< relative to the site when it starts with "/"
};

std::string lists(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST_F(UpdateCheckTest, TheMenuShowsWhatTheFeedSays) {
    const FeedCase cases[] = {
        {"newer build, relative apk",
         LoopbackServer::reply(
             "200 OK", R"({"build": 5, "version": "0.5.0", "notes": "Faster clashes", "apk": "files/gw-0.5.0.apk"})"),
         true, "UPDATE v0.5.0 \u2014 DOWNLOAD", "Faster clashes", "/files/gw-0.5.0.apk"},
        {"newer build, absolute apk",
         LoopbackServer::reply(
             "200 OK", R"({"build": 9, "version": "1.0", "notes": ["a", 2], "apk": "https://dl.example.org/gw.apk"})"),
         true, "UPDATE v1.0 \u2014 DOWNLOAD", R"(["a",2])", "https://dl.example.org/gw.apk"},
        {"newer build, no apk, no version", LoopbackServer::reply("200 OK", R"({"build": 6})"), true,
         "UPDATE v? \u2014 DOWNLOAD", "", "/"},
        {"same build", LoopbackServer::reply("200 OK", R"({"build": 4, "version": "0.4.0"})"), false, "", "", ""},
        {"missing build", LoopbackServer::reply("200 OK", R"({"version": "9.9"})"), false, "", "", ""},
        {"not found", LoopbackServer::reply("404 Not Found", R"({"build": 50})"), false, "", "", ""},
        {"not JSON", LoopbackServer::reply("200 OK", "<html>build 50</html>"), false, "", "", ""},
        {"JSON but not an object", LoopbackServer::reply("200 OK", R"([{"build": 50}])"), false, "", "", ""},
        // Notes nested 60,000 deep once crashed every start while the tooltip was written out; the
        // feed keeps 64 levels (the feed itself is the first), and an upper-case scheme is a link.
        {"notes nested 60,000 lists deep",
         LoopbackServer::reply("200 OK", R"({"build": 7, "version": "0.7", "notes": )" + lists(60000) +
                                             R"(, "apk": "HTTP://dl.example.org/gw.apk"})"),
         true, "UPDATE v0.7 \u2014 DOWNLOAD", lists(63), "HTTP://dl.example.org/gw.apk"},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.response);
        ASSERT_GT(server.port(), 0);
        make_updater(server);
        updater_->check(3.0);
        ASSERT_TRUE(wait_reply());
        EXPECT_EQ(asked_, server.base() + "/version.json?t=" + std::to_string(NOW));
        EXPECT_EQ(server.request_line(), "GET /version.json?t=" + std::to_string(NOW) + " HTTP/1.1");
        EXPECT_EQ(updater_->has_update(), c.shown);

        // The feed was known before the menu was built: the button is there at once.
        MainMenu* m = open_menu();
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->update_button, nullptr);
        EXPECT_EQ(m->update_button->visible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(m->update_button->text(), c.text);
            EXPECT_EQ(m->update_button->tooltip(), c.tooltip);
            const std::string want = c.apk[0] == '/' ? server.base() + c.apk : std::string(c.apk);
            EXPECT_EQ(updater_->apk_url(), want);
            ASSERT_TRUE(h().press(m->update_button));
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0], want);
        }
        close_menu();
    }
}

TEST_F(UpdateCheckTest, AnUpdateArrivingAfterTheMenuWasBuiltStillShows) {
    LoopbackServer server(LoopbackServer::reply("200 OK", R"({"build": 5, "version": "0.5.0", "notes": "n"})"));
    make_updater(server);
    MainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->update_button->visible());
    updater_->check(3.0);
    ASSERT_TRUE(wait_reply());
    EXPECT_TRUE(m->update_button->visible());
    EXPECT_EQ(m->update_button->text(), "UPDATE v0.5.0 \u2014 DOWNLOAD");
    EXPECT_EQ(m->update_button->tooltip(), "n");
}

TEST_F(UpdateCheckTest, AMenuGoneBeforeTheReplyIsNotTold) {
    LoopbackServer server(LoopbackServer::reply("200 OK", R"({"build": 5})"));
    make_updater(server);
    ASSERT_NE(open_menu(), nullptr);
    updater_->check(3.0);
    close_menu();
    ASSERT_TRUE(wait_reply());
    EXPECT_TRUE(updater_->has_update());
    // A new menu shows the update that the old one never saw.
    MainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->update_button->visible());
}

TEST_F(UpdateCheckTest, ASilentServerIsGivenUpAfterTheTimeOut) {
    LoopbackServer server(std::nullopt);
    make_updater(server);
    MainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    const auto start = std::chrono::steady_clock::now();
    updater_->check(0.3);
    ASSERT_TRUE(wait_reply(5.0));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 3.0);
    EXPECT_FALSE(updater_->has_update());
    EXPECT_FALSE(m->update_button->visible());
}
