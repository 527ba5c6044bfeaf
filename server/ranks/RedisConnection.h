#pragma once
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace Server {

// Redis could not be reached, timed out, or answered with an error.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reply, copied out of hiredis's.
struct RedisValue {
    enum class Kind { Nil, Integer, String, Array, Status };
    Kind Type = Kind::Nil;
    std::int64_t Integer = 0;
    std::string String;  // String and Status
    std::vector<RedisValue> Elements;
};

// Where a redis://[:PASSWORD@]HOST:PORT[/DB][?prefix=NAME] URL points. The prefix starts every key the
// ranks keep (default "skarn:"), so that deployments, or tests, can share one Redis.
struct RedisAddress {
    std::string Host;
    int Port = 6379;
    int Database = 0;
    std::string Password;
    std::string Prefix = "skarn:";

    // Throws std::invalid_argument with one sentence for a URL of another form.
    static RedisAddress Parse(const std::string& url);
    // HOST:PORT, for messages (never the password).
    std::string Describe() const;
};

// One hiredis connection with timeouts on connecting and on every command. Not thread-safe.
class RedisConnection {
public:
    RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Sends one command; an error reply throws RedisError too. After a failure of the connection itself
    // Broken() is true and the connection is not used again.
    RedisValue Command(const std::vector<std::string>& arguments);
    bool Broken() const { return _broken; }

private:
    redisContext* _context = nullptr;
    bool _broken = false;
};

} // namespace Server
