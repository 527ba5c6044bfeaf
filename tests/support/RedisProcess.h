#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// A redis-server of the test's own on a free loopback port, without persistence, stopped with the
// fixture; Stop and Start again keep its port, as a restarted Redis would (empty: nothing is saved).
namespace Testing {

class RedisProcess {
public:
    RedisProcess() : _port(FreePort()) { Start(); }
    ~RedisProcess() { Stop(); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    void Start() {
        if (_pid > 0) return;
        std::string port = std::to_string(_port);
        const pid_t parent = ::getpid();
        _pid = ::fork();
        if (_pid == 0) {
            // A test program that dies (a crash, a kill) takes its Redis with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            // Its start-up notes would drown the test's output.
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::execlp("redis-server", "redis-server", "--bind", "127.0.0.1", "--port", port.c_str(), "--save", "",
                     "--appendonly", "no", "--dir", "/tmp", "--loglevel", "warning", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(_pid, 0) << "cannot start redis-server";
        for (int i = 0; i < 200; ++i) {
            if (Answers()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "redis-server did not start on port " << _port;
    }
    void Stop() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // Freezes and thaws the server: it keeps its data and its connections but answers nothing meanwhile.
    void Pause() { if (_pid > 0) ::kill(_pid, SIGSTOP); }
    void Resume() { if (_pid > 0) ::kill(_pid, SIGCONT); }

    int Port() const { return _port; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }

private:
    static int FreePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    bool Answers() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(_port));
        bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        bool answered = false;
        if (connected) {
            const char ping[] = "PING\r\n";
            if (::write(fd, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1)) {
                char reply[8] = {};
                answered = ::read(fd, reply, sizeof reply) > 0 && std::string(reply).rfind("+PONG", 0) == 0;
            }
        }
        ::close(fd);
        return answered;
    }

    int _port;
    pid_t _pid = -1;
};

} // namespace Testing
