// The desktop's HTTP primitive: libcurl's multi interface on one service thread of its own, so that any
// number of slow or hanging requests (each bounded by its timeout) cost the main thread nothing.
#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <stop_token>
#include <unordered_map>

#include "platform/core/WorkerThreads.h"
#include "platform/services/HttpClient.h"

namespace Platform {
namespace {

// One request from Begin to its completion. The easy handle keeps pointers into it (the body, the
// header list, the transfer itself), so it stays behind a unique_ptr: moving it from the queue to
// the running map must not change its address.
struct Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    HttpResponse response;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
};

struct TransportState {
    // Guards the fields below, which the callers of Begin and CancelAll share with the service
    // thread.
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    CURLM* multi = nullptr;  // while the thread runs
    bool threadRunning = false;
    // Raised by CancelAll. The thread compares it with its own copy and drops its transfers when
    // they differ, so easy handles are touched on that thread alone.
    std::uint64_t cancelGeneration = 0;
};
TransportState& Transport() {
    static TransportState state;
    return state;
}

// libcurl calls this for each piece of the body. A body of exactly MaxBodyBytes is still accepted;
// tooLarge lets Finish tell this abort from other write errors.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.response.Body.size() + bytes > HttpClient::MaxBodyBytes) {
        transfer.tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer.response.Body.append(data, bytes);
    return bytes;
}

CURL* MakeEasy(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    const HttpRequest& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals, which do not go well with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect is handed to the caller as the answer, with its 3xx status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    const long timeoutMs = static_cast<long>(request.TimeoutSeconds * 1000.0);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Connecting gets at most 5 seconds of the whole time: a timeout of 2.5 seconds allows 2500 ms
    // for both, one of 30 seconds allows 5000 ms to connect.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    if (request.Method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        // libcurl does not copy this body; it reads it from the Transfer while sending.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    }
    // No 100-continue round trip: the bodies are small and the server reads them whole.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    for (const auto& [name, value] : request.Headers) {
        const std::string line = name + ": " + value;
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // Lets Finish get from the easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    return easy;
}

// Status 0 with an Error means that no complete answer came, and a partial body is dropped. An
// HTTP error such as 404 counts as CURLE_OK here and keeps its status and body.
void Finish(CURL* easy, CURLcode code) {
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        transfer->response.Status = static_cast<int>(status);
    } else {
        transfer->response.Status = 0;
        transfer->response.Body.clear();
        transfer->response.Error = transfer->tooLarge ? "the answer is larger than the client accepts"
                                                      : std::string(curl_easy_strerror(code));
    }
    HttpClient::Complete(transfer->id, std::move(transfer->response));
}

void Run(std::stop_token stop) {
    // Here, not in Begin: libcurl's start (its TLS library's among it) takes milliseconds, which the frame
    // of the first request must not pay. Only this thread calls libcurl, and Begin none of it before.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    TransportState& state = Transport();
    CURLM* multi = curl_multi_init();
    {
        // From here on Begin and CancelAll can wake the poll. A request queued earlier needs no
        // wake, because the loop empties the queue before it first polls.
        std::lock_guard lock(state.mutex);
        state.multi = multi;
    }
    std::stop_callback wakeOnStop(stop, [multi] { curl_multi_wakeup(multi); });
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state.mutex);
        // A cancel before this point has already emptied the queue and nothing runs yet, so
        // starting from the current value misses none.
        generation = state.cancelGeneration;
    }
    while (!stop.stop_requested()) {
        {
            std::lock_guard lock(state.mutex);
            // Comes before the queue is read, so that requests begun after the cancel survive it.
            // Cancelled transfers end without a call to HttpClient::Complete.
            if (generation != state.cancelGeneration) {
                generation = state.cancelGeneration;
                for (auto& [easy, transfer] : running) {
                    curl_multi_remove_handle(multi, easy);
                    curl_easy_cleanup(easy);
                    curl_slist_free_all(transfer->headers);
                }
                running.clear();
            }
            while (!state.incoming.empty()) {
                std::unique_ptr<Transfer> transfer = std::move(state.incoming.front());
                state.incoming.pop_front();
                CURL* easy = MakeEasy(*transfer);
                if (easy == nullptr) {
                    transfer->response.Error = "libcurl could not start a transfer";
                    HttpClient::Complete(transfer->id, std::move(transfer->response));
                    continue;
                }
                curl_multi_add_handle(multi, easy);
                running.emplace(easy, std::move(transfer));
            }
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Read before the handle is removed, since removing it makes the message invalid.
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            Finish(easy, code);
            const auto it = running.find(easy);
            if (it != running.end()) {
                curl_slist_free_all(it->second->headers);
                running.erase(it);
            }
            curl_easy_cleanup(easy);
        }
        // Wakes for network activity, a new request (curl_multi_wakeup) or the stop; at most a second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        // With multi null under the lock, no caller wakes a handle that is about to be cleaned up,
        // and with threadRunning false a later Begin starts a new thread. Requests still queued
        // are dropped.
        std::lock_guard lock(state.mutex);
        state.multi = nullptr;
        state.threadRunning = false;
        state.incoming.clear();
    }
    for (auto& [easy, transfer] : running) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
    }
    curl_multi_cleanup(multi);
}

} // namespace

namespace HttpTransport {

// Copies the request and returns without waiting for the network.
void Begin(std::uint64_t id, const HttpRequest& request) {
    TransportState& state = Transport();
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = request;
    std::lock_guard lock(state.mutex);
    state.incoming.push_back(std::move(transfer));
    if (!state.threadRunning) {
        // Set here and not in Run, so that a second Begin before the thread gets going does not
        // start another one.
        state.threadRunning = true;
        WorkerThreads::Start("http", &Run);
    } else if (state.multi != nullptr) {
        curl_multi_wakeup(state.multi);
    }
}

// Queued requests go at once, running ones on the thread's next pass. One that finishes before
// that pass can still be completed.
void CancelAll() {
    TransportState& state = Transport();
    std::lock_guard lock(state.mutex);
    state.incoming.clear();
    ++state.cancelGeneration;
    if (state.multi != nullptr) curl_multi_wakeup(state.multi);
}

} // namespace HttpTransport
} // namespace Platform
