/*
 * Runs HttpClient against a real socket on the loopback interface and checks refusal, delivery,
 * timeout and cancellation. Requests are sent from the test's thread, while a LoopbackServer
 * thread accepts the connections and either replies or stays silent. Answers come back through
 * MainThreadQueue, so a test has to drain that queue, with PumpUntil or RunPending, to see them.
 * The client, the workers and the queue outlive a single test, which is why the fixture resets all
 * three afterwards.
 */
#include "platform/services/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThreads.h"

namespace Platform {
namespace {

// A loopback listener for the client's tests: it answers every request with a fixed reply, or takes the
// connection and never answers (a hung server). It stops with the test.
class LoopbackServer {
public:
    explicit LoopbackServer(std::optional<std::string> reply) : _reply(std::move(reply)) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listener, 64);
        socklen_t length = sizeof address;
        // The port was left at 0 for bind, so the system chose a free one; this reads it back for
        // Url.
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, because Serve uses the listener without a lock and needs it already
        // listening.
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        _stop = true;
        // The join must come before the closes: until the thread ends it may still poll the
        // listener or add to _connections, which has no lock. An idle thread notices _stop within
        // one 20 ms poll.
        _thread.join();
        for (int connection : _connections) close(connection);
        close(_listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int Requests() const { return _requests; }

private:
    void Serve() {
        while (!_stop) {
            pollfd ready{_listener, POLLIN, 0};
            // The short timeout lets the loop look at _stop again when no client connects; a
            // blocking accept would keep the destructor's join waiting.
            if (poll(&ready, 1, 20) <= 0) continue;
            const int connection = accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            // Kept open until the destructor, with or without a reply. Closing it here would end a
            // hung request early, as a dropped connection instead of a timeout.
            _connections.push_back(connection);
            std::string request;
            char buffer[4096];
            // Searches the accumulated text, since the blank line that ends the headers may be
            // split across two reads. The body is not waited for, because the reply does not
            // depend on it.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(connection, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ++_requests;
            if (_reply) {
                // The length tells the client where the body ends, which matters because this side
                // leaves the socket open. "Connection: close" announces that the connection won't
                // be reused: Serve reads one request from each.
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(_reply->size()) +
                                           "\r\nConnection: close\r\n\r\n" + *_reply;
                (void)!write(connection, answer.data(), answer.size());
            }
        }
    }

    // No value means a hung server; an empty string would still be answered, with a length of 0.
    std::optional<std::string> _reply;
    int _listener = -1;
    std::uint16_t _port = 0;
    // Declared ahead of members that Serve uses, but started only in the constructor's body, when
    // they are all initialized.
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::vector<int> _connections;
};

// Runs the main thread's queue until done() or the bound (seconds of wall time) passed.
template <typename Done>
void PumpUntil(Done done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Reaching the bound is not reported as a failure, so the caller must check its condition
    // again afterwards.
    while (!done() && std::chrono::steady_clock::now() < until) {
        MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Callbacks capture the test's locals by reference, and those are gone by now, so none may
        // run any more. The queue is cleared last, to drop also what a worker posted before it
        // stopped.
        HttpClient::CancelAll();
        WorkerThreads::StopAll();
        MainThreadQueue::Clear();
    }
};

TEST_F(HttpClientTest, RefusesWhatItDoesNotSendWithAReason) {
    struct Case {
        std::string method, url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string expected;
    } cases[] = {
        {"GET", "file:///etc/passwd", {}, "only http:// and https://"},
        {"GET", "ftp://127.0.0.1/", {}, "only http:// and https://"},
        {"GET", "http://127.0.0.1/a b", {}, "space"},
        {"TRACE", "http://127.0.0.1/", {}, "TRACE"},
        {"GET", "http://127.0.0.1/", {{"X-A", "1\r\nX-Injected: 2"}}, "line break"},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.Method = c.method;
        request.Url = c.url;
        request.Headers = c.headers;
        bool called = false;
        // Send returns an empty string when it accepts a request and the reason when it refuses;
        // the table holds only a fragment of that reason.
        const std::string refused = HttpClient::Send(request, [&](HttpResponse) { called = true; });
        EXPECT_NE(refused.find(c.expected), std::string::npos) << c.url << ": " << refused;
        // Drains the queue once, so that a callback posted despite the refusal would be noticed.
        MainThreadQueue::RunPending();
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(HttpClient::InFlight(), 0u);
}

TEST_F(HttpClientTest, AnswersArriveOnTheMainThreadAtALaterFrame) {
    LoopbackServer server(std::string("{\"ok\":true}"));
    std::optional<HttpResponse> answer;
    bool onMainThread = false;
    HttpRequest request;
    request.Method = "POST";
    request.Url = server.Url("/v1/echo");
    request.Body = "hello";
    ASSERT_EQ(HttpClient::Send(request, [&](HttpResponse response) {
                  onMainThread = MainThreadQueue::IsMainThread();
                  answer = std::move(response);
              }),
              "");
    EXPECT_FALSE(answer.has_value());  // never inside Send
    PumpUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(answer->Status, 200);
    EXPECT_EQ(answer->Body, "{\"ok\":true}");
    EXPECT_EQ(HttpClient::InFlight(), 0u);
}

TEST_F(HttpClientTest, AHungServerCostsTheCallerNothingAndTimesOut) {
    LoopbackServer hung(std::nullopt);
    // Needs no lock: the callbacks that fill it run on this thread, inside PumpUntil.
    std::vector<HttpResponse> answers;
    for (std::size_t i = 0; i < HttpClient::MaxInFlight; ++i) {
        HttpRequest request;
        request.Url = hung.Url("/slow");
        request.TimeoutSeconds = 0.3;
        ASSERT_EQ(HttpClient::Send(request, [&](HttpResponse response) { answers.push_back(std::move(response)); }), "");
    }
    // The queue is bounded: one more is refused at once, with nothing started.
    HttpRequest extra;
    extra.Url = hung.Url("/slow");
    EXPECT_NE(HttpClient::Send(extra, [](HttpResponse) {}).find("too many"), std::string::npos);
    // Sending returned before any answer: nothing waited for the server.
    EXPECT_TRUE(answers.empty());
    PumpUntil([&] { return answers.size() == HttpClient::MaxInFlight; });
    ASSERT_EQ(answers.size(), HttpClient::MaxInFlight);
    for (const HttpResponse& answer : answers) {
        // A timeout is delivered through the same callback as a reply, with Answered() false and
        // the cause in Error.
        EXPECT_FALSE(answer.Answered());
        EXPECT_FALSE(answer.Error.empty());
    }
    EXPECT_EQ(HttpClient::InFlight(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestsNeverAnswer) {
    LoopbackServer hung(std::nullopt);
    int answers = 0;
    HttpRequest request;
    request.Url = hung.Url("/slow");
    request.TimeoutSeconds = 0.2;
    ASSERT_EQ(HttpClient::Send(request, [&](HttpResponse) { ++answers; }), "");
    HttpClient::CancelAll();
    EXPECT_EQ(HttpClient::InFlight(), 0u);
    // Waits 500 ms, well past the request's 200 ms timeout, so that a late failure would have time
    // to reach the queue and be counted.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace Platform
