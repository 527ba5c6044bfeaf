#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct HttpRequest {
    std::string Method = "GET";  // GET, POST, PATCH
    std::string Url;             // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    double TimeoutSeconds = 10.0;  // the whole exchange, connection included
};

struct HttpResponse {
    int Status = 0;      // the HTTP status; 0 when no answer came (Error says why)
    std::string Body;
    std::string Error;   // empty when the server answered
    bool Answered() const { return Status != 0; }
};

// HTTP for the game's online services. Requests start on the main thread and never block it: the
// desktop sends them on a service thread of its own (libcurl), the page with the browser's fetch; either
// way the answer runs on the main thread, at the start of a later frame, as every service answer does.
//
// The rules every platform shares live here once: a URL must be http or https, at most MaxInFlight
// requests wait at a time (Send refuses more, with nothing started), a timeout is at most
// MaxTimeoutSeconds. An answer is delivered exactly once, unless CancelAll (an engine reset, the end of
// the session) drops it first: callers that outlive a session must not count on it.
class HttpClient {
public:
    static constexpr std::size_t MaxInFlight = 16;
    static constexpr double MaxTimeoutSeconds = 60.0;
    static constexpr std::size_t MaxBodyBytes = 32u * 1024u * 1024u;  // an answer larger than this fails

    using Answer = std::function<void(HttpResponse)>;

    // Empty when the request started; otherwise why it did not (onAnswer is then never called).
    static std::string Send(HttpRequest request, Answer onAnswer);
    static std::size_t InFlight();
    // Drops every request still waiting; their answers never run.
    static void CancelAll();

    // The platform primitive's side: the answer of the request Send numbered id, from any thread.
    static void Complete(std::uint64_t id, HttpResponse response);
};

// The one primitive each platform supplies (backend/desktop: libcurl on a service thread; backend/web:
// emscripten_fetch). Begin must return at once and later call HttpClient::Complete(id, ...) exactly once,
// unless Cancel came first.
namespace HttpTransport {
void Begin(std::uint64_t id, const HttpRequest& request);
void CancelAll();
} // namespace HttpTransport

} // namespace Platform
