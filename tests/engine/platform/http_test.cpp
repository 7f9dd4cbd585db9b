/*
 * The tests run an Http client against small servers on the local machine that send one canned
 * reply or none. A request is started with get(), and its callback runs later from poll() on the
 * polling thread, so wait_for() has to keep polling until the result arrives. Besides success they
 * cover error status, timeout, size limit, refused schemes, redirects and destruction with a
 * request in flight.
 */
#include "platform/http.hpp"
#include "support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// Polls like the main loop does, one "frame" every 5 ms, until the callback ran.
std::optional<HttpResult> wait_for(Http& http, std::optional<HttpResult>& slot, double seconds) {
    // The steady clock is not moved by changes to the system time. The slot is taken by reference
    // because the callback fills it during poll(); if time runs out, an empty slot is returned.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!slot && std::chrono::steady_clock::now() < end) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return slot;
}

}  // namespace

TEST(Http, GetDeliversTheBodyOnALaterPoll) {
    // Content-Length has to match the body, and {"build": 7, "x"} is 17 bytes.
    LoopbackServer server(
        std::string("HTTP/1.1 200 OK\r\nContent-Length: 17\r\nConnection: close\r\n\r\n{\"build\": 7, \"x\"}"));
    ASSERT_GT(server.port(), 0);
    Http http;
    std::optional<HttpResult> got;
    std::thread::id cb_thread;
    http.get(server.url(), 5.0, [&](const HttpResult& r) {
        got = r;
        cb_thread = std::this_thread::get_id();
    });
    EXPECT_FALSE(got.has_value());  // never inside get()
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{\"build\": 7, \"x\"}");
    // The callback ran on the thread that polls, so it can use that thread's data without a lock.
    EXPECT_EQ(cb_thread, std::this_thread::get_id());
    EXPECT_EQ(http.pending(), 0);
}

TEST(Http, ErrorStatusIsAFailureWithoutBody) {
    LoopbackServer server(std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope"));
    Http http;
    std::optional<HttpResult> got;
    http.get(server.url(), 5.0, [&](const HttpResult& r) { got = r; });
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, 404);
    // The server did send 4 bytes, but the body of a failed request is not handed on.
    EXPECT_TRUE(got->body.empty());
}

TEST(Http, SilentServerTimesOut) {
    // Without a reply text the request can end only by its own timeout.
    LoopbackServer server(std::nullopt);
    Http http;
    std::optional<HttpResult> got;
    auto start = std::chrono::steady_clock::now();
    http.get(server.url(), 0.3, [&](const HttpResult& r) { got = r; });
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(got->timed_out);
    // Far above the 0.3 s limit to allow for slow machines, yet below the 5 s that wait_for()
    // would grant.
    EXPECT_LT(took, 3.0);
}

TEST(Http, OversizedBodiesAndOtherSchemesAreRefused) {
    std::string big(5000, 'x');
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + big);
    Http http;
    std::optional<HttpResult> big_result, file_result;
    // The last argument limits the body to 1000 bytes. The 5000 byte reply is dropped whole, with
    // no partial body left.
    http.get(
        server.url(), 5.0, [&](const HttpResult& r) { big_result = r; }, 1000);
    http.get("file:///etc/passwd", 5.0, [&](const HttpResult& r) { file_result = r; });
    ASSERT_TRUE(wait_for(http, big_result, 5.0).has_value());
    ASSERT_TRUE(wait_for(http, file_result, 5.0).has_value());
    EXPECT_FALSE(big_result->ok);
    EXPECT_TRUE(big_result->body.empty());
    EXPECT_FALSE(file_result->ok);
    // No HTTP exchange took place, so there is no status to report.
    EXPECT_EQ(file_result->status, 0);
}

TEST(Http, DestroyingTheClientCancelsWithoutCallbacks) {
    LoopbackServer server(std::nullopt);
    bool called = false;
    auto start = std::chrono::steady_clock::now();
    {
        Http http;
        http.get(server.url(), 30.0, [&](const HttpResult&) { called = true; });
        // Gives the request time to get under way, so the destructor meets a transfer in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(called);
    // The request itself could last 30 s, so a short time shows that destruction does not wait for
    // it.
    EXPECT_LT(took, 5.0);
}

TEST(Http, FollowsARedirectWithinHttp) {
    // Has to exist before the redirecting server, whose Location header contains this one's
    // address.
    LoopbackServer target(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"));
    LoopbackServer moved("HTTP/1.1 302 Found\r\nLocation: " + target.url("/feed") +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Http http;
    std::optional<HttpResult> got;
    http.get(moved.url(), 5.0, [&](const HttpResult& r) { got = r; });
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->body, "ok");
}
