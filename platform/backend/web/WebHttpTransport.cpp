// The page's HTTP primitive: the browser's fetch through emscripten_fetch, asynchronous on the main
// thread (the page has no threads); its callbacks run between frames and hand the answer on.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/services/HttpClient.h"

namespace Platform {
namespace {

struct WebTransfer {
    std::uint64_t id = 0;
    HttpRequest request;
    std::vector<const char*> headerPointers;  // name, value, ..., null: what emscripten_fetch reads
    bool cancelled = false;
};

std::unordered_set<emscripten_fetch_t*>& Running() {
    static std::unordered_set<emscripten_fetch_t*> running;
    return running;
}

void Done(emscripten_fetch_t* fetch, bool succeeded) {
    std::unique_ptr<WebTransfer> transfer(static_cast<WebTransfer*>(fetch->userData));
    // Called from inside emscripten_fetch_close by CancelAll, which frees the fetch itself.
    if (transfer->cancelled) return;
    Running().erase(fetch);
    HttpResponse response;
    // A fetch that got an HTTP answer (of any status) has one; status 0 means none came.
    response.Status = fetch->status;
    if (response.Status != 0) {
        if (fetch->numBytes > HttpClient::MaxBodyBytes) {
            response.Status = 0;
            response.Error = "the answer is larger than the client accepts";
        } else if (fetch->data != nullptr) {
            response.Body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    } else {
        response.Error = succeeded ? "no answer" : "the request failed or timed out (no answer)";
    }
    emscripten_fetch_close(fetch);
    HttpClient::Complete(transfer->id, std::move(response));
}

void OnSuccess(emscripten_fetch_t* fetch) { Done(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Done(fetch, false); }

} // namespace

namespace HttpTransport {

void Begin(std::uint64_t id, const HttpRequest& request) {
    auto transfer = std::make_unique<WebTransfer>();
    transfer->id = id;
    transfer->request = request;
    for (const auto& [name, value] : transfer->request.Headers) {
        transfer->headerPointers.push_back(name.c_str());
        transfer->headerPointers.push_back(value.c_str());
    }
    transfer->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, transfer->request.Method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(transfer->request.TimeoutSeconds * 1000.0);
    attr.requestHeaders = transfer->headerPointers.data();
    if (transfer->request.Method != "GET") {
        attr.requestData = transfer->request.Body.data();
        attr.requestDataSize = transfer->request.Body.size();
    }
    attr.onsuccess = &OnSuccess;
    attr.onerror = &OnError;
    attr.userData = transfer.get();
    const std::string url = transfer->request.Url;
    WebTransfer* kept = transfer.release();
    if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str())) {
        Running().insert(fetch);
    } else {
        std::unique_ptr<WebTransfer> failed(kept);
        HttpResponse response;
        response.Error = "the browser refused to start the request";
        HttpClient::Complete(id, std::move(response));
    }
}

void CancelAll() {
    // emscripten_fetch_close aborts a running fetch and calls its onerror from inside (Done then only frees
    // what the request kept), then frees the fetch.
    const std::vector<emscripten_fetch_t*> running(Running().begin(), Running().end());
    Running().clear();
    for (emscripten_fetch_t* fetch : running) {
        static_cast<WebTransfer*>(fetch->userData)->cancelled = true;
        emscripten_fetch_close(fetch);
    }
}

} // namespace HttpTransport
} // namespace Platform
