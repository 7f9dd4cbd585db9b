/*
 * Runs each GET with libcurl on a thread of its own and hands the outcome back through a shared
 * list of jobs. `get` adds a job, its worker fills in the result and then sets `finished`, and
 * `poll` takes finished jobs off the list, joins their threads and runs the callbacks.
 * `cancel_all` empties the list instead, and waits for the workers without calling anyone back.
 * The mutex guards the list alone; a job's result belongs to its worker until `finished` is set.
 */
#include "platform/http.hpp"

#include "platform/url.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

// A job must stay alive until its thread is joined, as destroying a joinable std::thread ends the
// program.
struct Http::Job {
    std::string url;
    double timeout_s = 5.0;
    size_t max_bytes = 0;
    Callback done;
    HttpResult result;
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    std::thread worker;
};

namespace {

struct Sink {
    std::string* body;
    size_t max;
    bool overflow = false;
};

size_t write_body(char* data, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    size_t len = size * n;
    // A chunk that would pass the limit is dropped whole: with 900 bytes held and a limit of 1000,
    // a chunk of 200 adds nothing.
    if (s->body->size() + len > s->max) {
        s->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    s->body->append(data, len);
    return len;
}

// A non-zero return makes curl abort the transfer. Curl also calls this while no data flows, about
// once a second, so a cancelled request may take that long to stop.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancelled = static_cast<std::atomic<bool>*>(user);
    return cancelled->load() ? 1 : 0;
}

void run_get(HttpResult& out, const std::string& url, double timeout_s, size_t max_bytes,
             std::atomic<bool>& cancelled) {
    CURL* c = curl_easy_init();
    if (!c) {
        out.error = "cannot start a transfer";
        return;
    }
    Sink sink{&out.body, max_bytes};
    // Curl takes a timeout of 0 as no limit at all, so 0.0004 s, which rounds to 0, becomes 1 ms.
    long ms = std::max(1L, static_cast<long>(std::lround(timeout_s * 1000.0)));
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never follows a redirect down to plain http.
    const bool secure = url.size() >= 8 && (url[4] == 's' || url[4] == 'S');
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // Keeps curl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Curl calls the progress function only when this is switched off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "gloamwright");
    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(c);
    if (rc == CURLE_OK) {
        out.ok = out.status >= 200 && out.status < 300;
        if (!out.ok) out.error = "HTTP status " + std::to_string(out.status);
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        out.timed_out = true;
        out.error = "timed out";
    } else if (sink.overflow) {
        out.error = "response too large";
    } else {
        out.error = curl_easy_strerror(rc);
    }
    // The body of an error page or a broken-off transfer is thrown away, so a failed result
    // carries only its status and message.
    if (!out.ok) out.body.clear();
}

}  // namespace

Http::Http() {
    // Safe to call more than once; must happen before any worker starts.
    static const bool inited = (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK);
    (void)inited;
}

Http::~Http() { cancel_all(); }

Http& Http::shared() {
    static Http http;
    return http;
}

void Http::get(const std::string& url, double timeout_s, Callback done, size_t max_bytes) {
    auto job = std::make_shared<Job>();
    job->url = url;
    // NaN, infinity, zero and negative times fall back to 5 seconds.
    job->timeout_s = std::isfinite(timeout_s) && timeout_s > 0 ? timeout_s : 5.0;
    job->max_bytes = max_bytes;
    job->done = std::move(done);
    if (!Url::is_web(url)) {
        job->result.error = "only http and https links are fetched";
        // No thread is started, but the job still joins the list, so the caller hears of the
        // refusal from `poll` like any other failure.
        job->finished = true;
    } else {
        // A bare pointer is enough: the list, and later `poll` or `cancel_all`, holds the job
        // until the worker is joined.
        Job* j = job.get();
        job->worker = std::thread([j] {
            run_get(j->result, j->url, j->timeout_s, j->max_bytes, j->cancelled);
            j->finished = true;
        });
    }
    std::lock_guard<std::mutex> lock(mu_);
    jobs_.push_back(std::move(job));
}

int Http::poll() {
    // Finished jobs are moved out under the lock and their callbacks run after it is released, so
    // a callback may call `get` or `pending` without deadlock.
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if ((*it)->finished.load()) {
                ready.push_back(*it);
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    int n = 0;
    for (auto& j : ready) {
        // Setting `finished` is the worker's last step, so this join hardly waits. A refused URL
        // has no thread to join.
        if (j->worker.joinable()) j->worker.join();
        if (j->done && !j->cancelled) {
            j->done(j->result);
            ++n;
        }
    }
    return n;
}

int Http::pending() const {
    std::lock_guard<std::mutex> lock(mu_);
    // Counts finished jobs too, until `poll` collects them.
    return static_cast<int>(jobs_.size());
}

void Http::cancel_all() {
    std::vector<std::shared_ptr<Job>> all;
    {
        std::lock_guard<std::mutex> lock(mu_);
        all.swap(jobs_);
    }
    // All jobs are flagged before the first join, so they wind down together and the wait is that
    // of the slowest, not the sum.
    for (auto& j : all) j->cancelled = true;
    for (auto& j : all)
        if (j->worker.joinable()) j->worker.join();
}
