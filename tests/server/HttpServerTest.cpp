// The HTTP layer's threads: which requests may hold up which.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server/http/HttpServer.h"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Server::HttpRequest;
using Server::HttpResponse;
using Server::HttpServer;

// One keep-alive connection to the server, asking one request at a time.
class Client {
public:
    explicit Client(std::uint16_t port) : _socket(_io) {
        _socket.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    std::string Ask(http::verb method, const std::string& target) {
        HttpRequest request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        request.prepare_payload();
        http::write(_socket, request);
        HttpResponse response;
        http::read(_socket, _buffer, response);
        return response.body();
    }

private:
    asio::io_context _io;
    asio::ip::tcp::socket _socket;
    boost::beast::flat_buffer _buffer;
};

// A write whose handler waits (as one waits on a durable commit) holds up no read, even on a server of
// one thread, where a read and the write's connection share the thread that reads them; and the write's
// answer still goes out on its connection once the handler returns.
TEST(HttpServerTest, AWriteWaitingInItsHandlerHoldsUpNoRead) {
    std::promise<void> writeEntered;
    std::promise<void> releaseWrite;
    auto released = releaseWrite.get_future().share();
    HttpServer::Settings settings;
    settings.Threads = 1;
    HttpServer server(
        settings,
        [&](const HttpRequest& request, const std::string&, HttpResponse& response) {
            if (request.method() == http::verb::post) {
                writeEntered.set_value();
                released.wait();
                response.body() = "written";
            } else {
                response.body() = "read " + std::string(request.target());
            }
            response.result(http::status::ok);
        },
        {});
    server.Start();

    Client writer(server.Port());
    Client reader(server.Port());
    auto written = std::async(std::launch::async, [&] { return writer.Ask(http::verb::post, "/write"); });
    ASSERT_EQ(writeEntered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Asked on a thread of its own, so that a held-up read fails the test rather than hanging it.
    auto read = std::async(std::launch::async, [&] {
        std::string answers = reader.Ask(http::verb::get, "/a");
        answers += "," + reader.Ask(http::verb::options, "/b");
        return answers + "," + reader.Ask(http::verb::get, "/c");
    });
    const bool readAnswered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    releaseWrite.set_value();
    ASSERT_TRUE(readAnswered) << "a read waited for a write's handler";
    EXPECT_EQ(read.get(), "read /a,read /b,read /c");
    EXPECT_EQ(written.get(), "written");
    // The write's connection reads its next request as before.
    EXPECT_EQ(writer.Ask(http::verb::get, "/after"), "read /after");
    server.Stop();
}

} // namespace
