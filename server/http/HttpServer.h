#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace Server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// HTTP/1.1 on Boost.Beast: keep-alive connections, a read timeout, a cap on a request's header and
// body (a larger body is answered 413, a larger header 431, a malformed request 400, and the connection
// closed). Each connection lives on one of Settings::Threads threads, each with its own io_context, so a
// request is read, answered and written by one thread without waking another. A request that only reads
// (GET, HEAD, OPTIONS) is answered there, and its handler may block briefly (a store query) while the
// other connections of that thread wait; one that writes (any other method), whose handler may wait on a
// durable commit, is answered on a pool of as many threads again, so that those waits hold up no read.
// The handler is called on many threads at once.
class HttpServer {
public:
    struct Settings {
        std::string Host = "127.0.0.1";
        std::uint16_t Port = 0;
        int Threads = 4;
        std::uint64_t MaxBodyBytes = 8u << 20;
        std::uint32_t MaxHeaderBytes = 16u << 10;
        int ReadTimeoutSeconds = 30;
    };
    // remote: the peer's address as text. The handler fills the response (status, body, headers); the
    // server sets the version, keep-alive and the content length.
    using Handler = std::function<void(const HttpRequest& request, const std::string& remote, HttpResponse& response)>;
    // Called for requests refused before they reach the handler (413, 431, 400), for the log and metrics.
    using Refusal = std::function<void(const std::string& remote, int status, const std::string& why)>;

    HttpServer(Settings settings, Handler handler, Refusal refusal);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the threads; throws std::runtime_error with one sentence when it cannot bind.
    void Start();
    void Stop();
    // The port listened on (the one chosen when Settings::Port was 0).
    std::uint16_t Port() const { return _port; }

private:
    class Session;
    void Accept();
    boost::asio::io_context& NextContext();

    Settings _settings;
    Handler _handler;
    Refusal _refusal;
    // Declared before what refers to them: sessions queued on the writers' pool or the acceptor hold
    // sockets of these contexts.
    std::vector<std::unique_ptr<boost::asio::io_context>> _contexts;
    // Keeps each context's run() going while it has no connection.
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> _keepRunning;
    std::size_t _nextContext = 0;  // the acceptor's thread only
    std::unique_ptr<boost::asio::thread_pool> _writers;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> _acceptor;
    std::vector<std::thread> _threads;
    std::uint16_t _port = 0;
};

} // namespace Server
