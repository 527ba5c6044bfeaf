#include "platform/services/HttpClient.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/MainThreadQueue.h"
#include "platform/scene/Engine.h"

namespace Platform {
namespace {
struct ClientState {
    std::unordered_map<std::uint64_t, HttpClient::Answer> waiting;  // main thread only
    std::uint64_t nextId = 1;
};
ClientState& State() {
    static ClientState state;
    return state;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }
} // namespace

std::string HttpClient::Send(HttpRequest request, Answer onAnswer) {
    if (!StartsWith(request.Url, "http://") && !StartsWith(request.Url, "https://")) {
        return "only http:// and https:// URLs are fetched, not \"" + request.Url + "\"";
    }
    if (request.Url.find_first_of(" \r\n\t") != std::string::npos) return "the URL holds a space or a line break";
    static constexpr std::string_view Methods[] = {"GET", "POST", "PATCH", "PUT", "DELETE"};
    if (std::find(std::begin(Methods), std::end(Methods), request.Method) == std::end(Methods)) {
        return "the method \"" + request.Method + "\" is not one HttpClient sends";
    }
    for (const auto& [name, value] : request.Headers) {
        if (name.empty() || name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            return "a header's name or value holds a colon or a line break";
        }
    }
    ClientState& state = State();
    // An engine reset clears the main-thread queue, and with it the answers on their way: they go here too.
    Engine::Get().AddResetHook(&HttpClient::CancelAll);
    if (state.waiting.size() >= MaxInFlight) return "too many requests are on their way (" + std::to_string(MaxInFlight) + ")";
    if (!(request.TimeoutSeconds > 0.0)) request.TimeoutSeconds = 10.0;
    request.TimeoutSeconds = std::min(request.TimeoutSeconds, MaxTimeoutSeconds);
    const std::uint64_t id = state.nextId++;
    state.waiting.emplace(id, std::move(onAnswer));
    HttpTransport::Begin(id, request);
    return {};
}

std::size_t HttpClient::InFlight() { return State().waiting.size(); }

void HttpClient::CancelAll() {
    HttpTransport::CancelAll();
    State().waiting.clear();
}

void HttpClient::Complete(std::uint64_t id, HttpResponse response) {
    auto deliver = [id, response = std::move(response)]() mutable {
        ClientState& state = State();
        const auto it = state.waiting.find(id);
        if (it == state.waiting.end()) return;  // cancelled
        Answer answer = std::move(it->second);
        state.waiting.erase(it);
        if (answer) answer(std::move(response));
    };
    // Through the queue from every thread (the web primitive answers on the main thread already): the
    // answer runs at the start of a frame, never inside the caller's Send.
    MainThreadQueue::Post(std::move(deliver));
}

} // namespace Platform
