/*
 * Tests the Http client against a small server on the loopback interface, so no outside network is
 * needed. Each test starts a server with a canned reply or none, issues a get, and then polls
 * through wait_for until the callback has filled an optional. The server runs on its own thread
 * and serves a single connection, so a test that needs two exchanges needs two servers.
 */
#include "engine/http.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// A one-connection server on 127.0.0.1 that either answers with `response` or holds the
// connection open without a word until it is stopped.
class LoopbackServer {
public:
    // If bind or listen fails, the constructor returns with port_ still 0 and no thread running.
    explicit LoopbackServer(std::optional<std::string> response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel runs do not collide; getsockname
        // below reads back which one it chose.
        a.sin_port = 0;
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, once the socket is listening and port_ is set. The thread uses this, so
        // the server must stay where it was built.
        thread_ = std::thread([this] { _serve(); });
    }
    // The order matters: the flag ends the thread's waits, the join waits for it to leave, and
    // only then is the listening socket it polls closed.
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/version.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Waits in slices of 20 ms so that a stop request is noticed soon, even if nobody ever
    // connects or sends. False means the server is stopping.
    bool _wait(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void _serve() {
        if (!_wait(fd_)) return;
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string req;
        char buf[1024];
        // A request may arrive in pieces, so the blank line that ends the headers is sought in
        // everything read so far, not just in the latest chunk.
        while (req.find("\r\n\r\n") == std::string::npos && _wait(c)) {
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        if (response_) {
            ssize_t ignored = ::write(c, response_->data(), response_->size());
            (void)ignored;
        } else {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(c);
    }
    std::optional<std::string> response_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Polls like the main loop does, one "frame" every 5 ms, until the callback ran.
std::optional<HttpResult> wait_for(Http& http, std::optional<HttpResult>& slot, double seconds) {
    // The time limit keeps a callback that never comes from hanging the test. The slot is then
    // returned empty, which is why callers assert has_value before reading the result.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!slot && std::chrono::steady_clock::now() < end) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return slot;
}

}  // namespace

TEST(Http, GetDeliversTheBodyOnALaterPoll) {
    LoopbackServer server(std::string("HTTP/1.1 200 OK\r\nContent-Length: 17\r\nConnection: close\r\n\r\n{\"build\": 7, \"x\"}"));
    ASSERT_GT(server.port(), 0);
    Http http;
    std::optional<HttpResult> got;
    std::thread::id cb_thread;
    http.get(server.url(), 5.0, [&](const HttpResult& r) {
        got = r;
        cb_thread = std::this_thread::get_id();
    });
    // The server may already have answered by now, but the result must wait for a poll. The thread
    // id compared below shows that the callback runs on the polling thread.
    EXPECT_FALSE(got.has_value());  // never inside get()
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{\"build\": 7, \"x\"}");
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
    // The server did send four bytes, but the body of a failed request is not passed on; the
    // status still is.
    EXPECT_TRUE(got->body.empty());
}

TEST(Http, SilentServerTimesOut) {
    LoopbackServer server(std::nullopt);
    Http http;
    std::optional<HttpResult> got;
    auto start = std::chrono::steady_clock::now();
    http.get(server.url(), 0.3, [&](const HttpResult& r) { got = r; });
    ASSERT_TRUE(wait_for(http, got, 5.0).has_value());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(got->timed_out);
    // Well above the 0.3 s timeout to tolerate a slow machine, yet below the 5 s that wait_for
    // would allow.
    EXPECT_LT(took, 3.0);
}

TEST(Http, OversizedBodiesAndOtherSchemesAreRefused) {
    std::string big(5000, 'x');
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + big);
    Http http;
    std::optional<HttpResult> big_result, file_result;
    // The last argument caps the body at 1000 bytes against the 5000 sent. Going over it fails the
    // request and leaves the body empty, not cut to 1000.
    http.get(server.url(), 5.0, [&](const HttpResult& r) { big_result = r; }, 1000);
    // Needs no server. The refusal still arrives through the callback, with status 0 because there
    // was no HTTP reply.
    http.get("file:///etc/passwd", 5.0, [&](const HttpResult& r) { file_result = r; });
    ASSERT_TRUE(wait_for(http, big_result, 5.0).has_value());
    ASSERT_TRUE(wait_for(http, file_result, 5.0).has_value());
    EXPECT_FALSE(big_result->ok);
    EXPECT_TRUE(big_result->body.empty());
    EXPECT_FALSE(file_result->ok);
    EXPECT_EQ(file_result->status, 0);
}

TEST(Http, DestroyingTheClientCancelsWithoutCallbacks) {
    LoopbackServer server(std::nullopt);
    bool called = false;
    auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the client while its request is open. With a timeout of 30 s, a
        // destructor that waited for the request to end would break the 5 s limit below.
        Http http;
        http.get(server.url(), 30.0, [&](const HttpResult&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(called);
    EXPECT_LT(took, 5.0);
}

TEST(Http, FollowsARedirectWithinHttp) {
    // The target is built first because its port goes into the Location header of the other
    // server.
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
