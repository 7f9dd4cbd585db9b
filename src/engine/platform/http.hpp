#pragma once
// HTTP GET on worker threads. The request runs in the background; its result is handed to the
// main thread by `poll`, which the main loop calls once per frame, so callbacks never run on a
// worker. Only http and https are fetched (redirects included) and bodies are size-limited.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpResult {
    bool ok = false;    ///< a complete response with status 200..299
    long status = 0;    ///< HTTP status, 0 when no response arrived
    std::string body;   ///< the response body (empty on failure)
    std::string error;  ///< why it failed ("timed out", a transport message), empty when ok
    bool timed_out = false;
};

class Http {
public:
    using Callback = std::function<void(const HttpResult&)>;

    Http();
    /// Cancels running requests and waits for their threads; their callbacks never run.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    /// The program-wide client the main loop polls.
    static Http& shared();

    /// Starts GET `url`; `done` runs on the thread that calls `poll`, on a frame after the request
    /// ended (also for refused URLs and failures). `timeout_s` bounds the whole transfer.
    void get(const std::string& url, double timeout_s, Callback done, size_t max_bytes = 1u << 20);
    /// Runs the callbacks of finished requests; returns how many ran.
    int poll();
    /// Requests started and not yet delivered by `poll`.
    int pending() const;
    /// Stops every running request (their callbacks never run).
    void cancel_all();

private:
    struct Job;
    std::vector<std::shared_ptr<Job>> jobs_;
    mutable std::mutex mu_;
};
