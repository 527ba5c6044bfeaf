/*
 * Accepts connections on the first io_context and hands them out to all contexts in turn, each
 * connection becoming a Session. A Session is a loop of callbacks: Read, OnHeader, OnRead, then
 * Respond and Write, and back to Read while the connection is kept alive. Each pending callback
 * holds a shared_ptr to its Session, so the Session lives as long as something is still to come. A
 * writing request leaves the connection's thread for the pool and its answer is posted back, so
 * the stream is used on its own context only. Start must come before Stop, which ends the pool
 * before the contexts.
 */
#include "server/http/HttpServer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class HttpServer::Session : public std::enable_shared_from_this<HttpServer::Session> {
public:
    Session(tcp::socket socket, HttpServer& server) : _stream(std::move(socket)), _server(server) {
        // The peer may be gone already; the error_code form then gives "unknown" instead of
        // throwing out of the accept callback.
        beast::error_code error;
        auto endpoint = _stream.socket().remote_endpoint(error);
        _remote = error ? std::string("unknown") : endpoint.address().to_string();
    }

    // Not part of the constructor, because shared_from_this needs a shared_ptr that already owns
    // the Session. The dispatch moves the work from the acceptor's thread to the one that runs
    // this socket's context.
    void Start() {
        asio::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

private:
    void Read() {
        // A Beast parser reads one message only, so each request gets a new one. _buffer is kept,
        // as it may already hold the first bytes of the next request.
        _parser.emplace();
        _parser->body_limit(_server._settings.MaxBodyBytes);
        _parser->header_limit(_server._settings.MaxHeaderBytes);
        // One deadline for the header and the body together, and for the wait between two
        // requests: a kept-alive connection that stays idle this long is closed.
        _stream.expires_after(std::chrono::seconds(_server._settings.ReadTimeoutSeconds));
        http::async_read_header(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->OnHeader(error);
        });
    }

    // A client that asks before it sends a body (curl does for bodies over 1 KB) is told to go on once the
    // header passed its checks (a body over the cap was refused with the header).
    void OnHeader(beast::error_code error) {
        if (error) {
            OnRead(error);
            return;
        }
        auto readBody = [self = shared_from_this()] {
            http::async_read(self->_stream, self->_buffer, *self->_parser,
                             [self](beast::error_code bodyError, std::size_t) { self->OnRead(bodyError); });
        };
        // Without an Expect header this is an empty string, and the body is read at once.
        const auto expect = _parser->get()[http::field::expect];
        if (!beast::iequals(expect, "100-continue")) {
            readBody();
            return;
        }
        // The write needs its message until it completes, so the callback holds goOn as well. The
        // 11 is HTTP/1.1.
        auto goOn = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(_stream, *goOn, [self = shared_from_this(), goOn, readBody](beast::error_code writeError, std::size_t) {
            if (writeError) {
                self->Close();
                return;
            }
            readBody();
        });
    }

    void OnRead(beast::error_code error) {
        // The peer has left, the deadline has passed or the operation was cancelled: no answer is
        // tried. Other errors are answered by Refuse.
        if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset ||
            error == beast::error::timeout || error == asio::error::operation_aborted) {
            Close();
            return;
        }
        if (error) {
            int status = 400;
            std::string why = "the request is not valid HTTP";
            if (error == http::error::body_limit) {
                status = 413;
                why = "the request's body is larger than " + std::to_string(_server._settings.MaxBodyBytes) + " bytes";
            } else if (error == http::error::header_limit) {
                status = 431;
                why = "the request's header is too large";
            }
            Refuse(status, why);
            return;
        }
        // Moves the message out of the parser. It is shared because the pool's callback, and then
        // the one that sends the answer, must keep it alive.
        auto request = std::make_shared<HttpRequest>(_parser->release());
        if (AnsweredWhereRead(request->method())) {
            Answer(*request);
            return;
        }
        // Only the handler's work runs on the pool. The answer goes back through the stream's
        // executor, because a stream must not be used from two threads at once. No read is pending
        // meanwhile, so a connection has one request in progress at a time.
        asio::post(*_server._writers, [self = shared_from_this(), request] {
            auto response = self->Respond(*request);
            asio::post(self->_stream.get_executor(), [self, request, response] { self->Send(*request, response); });
        });
    }

    static bool AnsweredWhereRead(http::verb method) {
        return method == http::verb::get || method == http::verb::head || method == http::verb::options;
    }

    void Answer(const HttpRequest& request) { Send(request, Respond(request)); }

    // Called on any thread: it touches nothing of the session's stream.
    std::shared_ptr<HttpResponse> Respond(const HttpRequest& request) {
        auto response = std::make_shared<HttpResponse>();
        response->version(request.version());
        // An exception that left here would end the io or pool thread's work, so it becomes a 500
        // answer.
        try {
            _server._handler(request, _remote, *response);
        } catch (const std::exception&) {
            response->result(http::status::internal_server_error);
            response->set(http::field::content_type, "application/json");
            response->body() = R"({"error":"the server failed to answer this request"})";
        }
        response->keep_alive(request.keep_alive());
        // Sets Content-Length from the body, so it comes before the clearing for HEAD: a HEAD
        // whose GET would give 120 bytes says 120 and sends none.
        response->prepare_payload();
        if (request.method() == http::verb::head) response->body().clear();
        return response;
    }

    void Send(const HttpRequest& request, const std::shared_ptr<HttpResponse>& response) {
        Write(response, !request.keep_alive());
    }

    // The answer to a request that could not be read whole. Where the next request would start is
    // unknown by then, so the connection is closed after it. why goes into the JSON unescaped and
    // must hold no quote or backslash; the texts OnRead passes hold none.
    void Refuse(int status, const std::string& why) {
        if (_server._refusal) _server._refusal(_remote, status, why);
        auto response = std::make_shared<HttpResponse>();
        response->version(11);
        response->result(static_cast<http::status>(status));
        response->set(http::field::content_type, "application/json");
        response->set(http::field::connection, "close");
        response->body() = "{\"error\":\"" + why + "\"}";
        response->keep_alive(false);
        response->prepare_payload();
        Write(response, true);
    }

    void Write(const std::shared_ptr<HttpResponse>& response, bool close) {
        // A new deadline for the answer, so that the time spent reading and in the handler does
        // not count against it, and a peer that stops reading cannot hold the connection for good.
        _stream.expires_after(std::chrono::seconds(_server._settings.ReadTimeoutSeconds));
        // The callback holds response, which must outlive the asynchronous write.
        http::async_write(_stream, *response,
                          [self = shared_from_this(), response, close](beast::error_code error, std::size_t) {
                              if (error || close) {
                                  self->Close();
                                  return;
                              }
                              self->Read();
                          });
    }

    // Errors are ignored, since the peer may have closed the socket first.
    void Close() {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        _stream.socket().close(ignored);
    }

    beast::tcp_stream _stream;
    // A plain reference: the HttpServer must outlive its Sessions.
    HttpServer& _server;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::string _remote;
};

HttpServer::HttpServer(Settings settings, Handler handler, Refusal refusal)
    : _settings(std::move(settings)), _handler(std::move(handler)), _refusal(std::move(refusal)) {}

// After an explicit Stop this does nothing, as _threads is empty then.
HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
    const int threads = std::max(1, _settings.Threads);
    for (int i = 0; i < threads; ++i) {
        // One thread runs each context: its scheduler then keeps the handlers a thread posts to itself
        // on that thread's own queue.
        _contexts.push_back(std::make_unique<asio::io_context>(1));
        // Without the guard, run() would return at once on a context that has no connection yet,
        // and its thread would end.
        _keepRunning.push_back(asio::make_work_guard(*_contexts.back()));
    }
    _writers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(threads));
    beast::error_code error;
    const auto address = asio::ip::make_address(_settings.Host, error);
    if (error) throw std::runtime_error("cannot listen on \"" + _settings.Host + "\": it is not an IP address");
    tcp::endpoint endpoint(address, _settings.Port);
    _acceptor = std::make_unique<tcp::acceptor>(*_contexts.front());
    // Each step runs only if those before it succeeded, so error keeps the first failure for the
    // message.
    _acceptor->open(endpoint.protocol(), error);
    if (!error) _acceptor->set_option(asio::socket_base::reuse_address(true), error);
    if (!error) _acceptor->bind(endpoint, error);
    if (!error) _acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        throw std::runtime_error("cannot listen on " + _settings.Host + ":" + std::to_string(_settings.Port) + ": " +
                                 error.message());
    }
    // Asked of the socket, because with port 0 the system chooses one during the bind.
    _port = _acceptor->local_endpoint().port();
    // Queued before a thread runs, so the first NextContext call cannot meet another one.
    Accept();
    for (auto& context : _contexts) _threads.emplace_back([&io = *context] { io.run(); });
}

// Round robin: with 4 contexts the sockets go to 0, 1, 2, 3, 0 and so on. Context 0 also runs the
// acceptor.
asio::io_context& HttpServer::NextContext() {
    auto& context = *_contexts[_nextContext];
    _nextContext = (_nextContext + 1) % _contexts.size();
    return context;
}

void HttpServer::Accept() {
    // The new socket belongs to the context given here, while the callback runs on the acceptor's.
    // Each callback asks for the next connection, so one accept is pending at a time.
    _acceptor->async_accept(NextContext(), [this](beast::error_code error, tcp::socket socket) {
        // What closing the acceptor in Stop gives; not calling Accept again ends the chain.
        if (error == asio::error::operation_aborted) return;
        if (!error) {
            // An answer goes out as soon as it is written, not held back while an earlier one waits for
            // its acknowledgement (Nagle's algorithm against the peer's delayed ACKs).
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(std::move(socket), *this)->Start();
            Accept();
            return;
        }
        // Out of descriptors or the like: wait a moment rather than spin on the same error.
        auto timer = std::make_shared<asio::steady_timer>(*_contexts.front(), std::chrono::milliseconds(50));
        // The callback holds the timer, whose destruction would cancel the wait.
        timer->async_wait([this, timer](beast::error_code waited) {
            if (!waited) Accept();
        });
    });
}

void HttpServer::Stop() {
    if (_threads.empty()) return;
    // Posted, because the acceptor belongs to the first context's thread and must not be closed
    // from another.
    asio::post(*_contexts.front(), [this] {
        beast::error_code ignored;
        if (_acceptor) _acceptor->close(ignored);
    });
    // The writers finish the handler calls in progress; their answers are not sent.
    _writers->stop();
    // The pool goes first, while the contexts its tasks post to still exist. Once the threads
    // below are joined too, no handler call is running, and what the handler refers to may be
    // destroyed.
    _writers->join();
    _keepRunning.clear();
    // Ends run() even where connections are open; releasing the guards alone would wait for them.
    for (auto& context : _contexts) context->stop();
    for (auto& thread : _threads) thread.join();
    _threads.clear();
}

} // namespace Server
