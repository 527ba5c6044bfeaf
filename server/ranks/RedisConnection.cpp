#include "server/ranks/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>

namespace Server {

namespace {

// Recurses into arrays, so a nested reply becomes a tree of values that own their data. Strings
// are copied by length and may hold zero bytes.
RedisValue Copy(const redisReply* reply) {
    RedisValue value;
    switch (reply->type) {
    case REDIS_REPLY_INTEGER:
        value.Type = RedisValue::Kind::Integer;
        value.Integer = reply->integer;
        break;
    case REDIS_REPLY_STRING:
        value.Type = RedisValue::Kind::String;
        value.String.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_STATUS:
        value.Type = RedisValue::Kind::Status;
        value.String.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_ARRAY:
        value.Type = RedisValue::Kind::Array;
        value.Elements.reserve(reply->elements);
        for (std::size_t i = 0; i < reply->elements; ++i) {
            value.Elements.push_back(Copy(reply->element[i]));
        }
        break;
    // Nil and the reply types not listed above stay Kind::Nil, also as elements of an array.
    default:
        break;
    }
    return value;
}

// Splits into whole seconds and leftover microseconds: 1500 ms gives {1, 500000}, and 250 ms gives
// {0, 250000}.
timeval ToTimeval(std::chrono::milliseconds timeout) {
    return {static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
}

// Also reads the database number. The whole text must be digits within low..high, so "6379x" fails
// because end stops before the x. The url goes into the message, so callers pass one without the
// credentials.
int ParsePort(const std::string& text, int low, int high, const std::string& url) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw std::invalid_argument("\"" + url + "\" is not a redis://HOST:PORT URL");
    }
    return value;
}

} // namespace

RedisAddress RedisAddress::Parse(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        throw std::invalid_argument("a ranks URL starts with redis://");
    }
    RedisAddress address;
    std::string rest = url.substr(scheme.size());
    // The last @ ends the credentials, so a password may contain one.
    if (auto at = rest.rfind('@'); at != std::string::npos) {
        std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        auto colon = credentials.find(':');
        address.Password = colon == std::string::npos ? credentials : credentials.substr(colon + 1);
    }
    if (auto question = rest.find('?'); question != std::string::npos) {
        std::string query = rest.substr(question + 1);
        rest = rest.substr(0, question);
        const std::string key = "prefix=";
        if (query.rfind(key, 0) != 0 || query.size() == key.size() || query.find('&') != std::string::npos) {
            throw std::invalid_argument("a ranks URL takes one query parameter, prefix=NAME");
        }
        address.Prefix = query.substr(key.size());
    }
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        std::string database = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        // A bare trailing slash keeps database 0.
        if (!database.empty()) {
            address.Database = ParsePort(database, 0, 1 << 20, "redis://HOST:PORT/" + database);
        }
    }
    auto colon = rest.rfind(':');
    address.Host = colon == std::string::npos ? rest : rest.substr(0, colon);
    if (colon != std::string::npos) {
        address.Port = ParsePort(rest.substr(colon + 1), 1, 65535, "redis://" + rest);
    }
    if (address.Host.empty()) {
        throw std::invalid_argument("the ranks URL names no host (redis://HOST:PORT)");
    }
    return address;
}

std::string RedisAddress::Describe() const { return Host + ":" + std::to_string(Port); }

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout) {
    _context = redisConnectWithTimeout(address.Host.c_str(), address.Port, ToTimeval(timeout));
    if (!_context || _context->err) {
        std::string reason = _context ? _context->errstr : "out of memory";
        if (_context) {
            redisFree(_context);
            _context = nullptr;
        }
        throw RedisError("cannot connect to Redis at " + address.Describe() + ": " + reason);
    }
    // The connect timeout does not cover later commands; this one does, and it is set before AUTH
    // so that the handshake is bounded too.
    redisSetTimeout(_context, ToTimeval(timeout));
    try {
        // AUTH comes before SELECT because a server that requires a password refuses other
        // commands until then.
        if (!address.Password.empty()) {
            Command({"AUTH", address.Password});
        }
        if (address.Database != 0) {
            Command({"SELECT", std::to_string(address.Database)});
        }
    } catch (...) {
        redisFree(_context);  // the destructor does not run for a constructor that throws
        _context = nullptr;
        throw;
    }
}

RedisConnection::~RedisConnection() {
    if (_context) {
        redisFree(_context);
    }
}

// Arguments travel as pointer and length pairs, so spaces and zero bytes in them need no quoting.
// The pointers refer to the caller's strings, which outlive this blocking call.
RedisValue RedisConnection::Command(const std::vector<std::string>& arguments) {
    if (_broken) {
        throw RedisError("the connection to Redis broke");
    }
    std::vector<const char*> values;
    std::vector<std::size_t> lengths;
    values.reserve(arguments.size());
    lengths.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        values.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(_context, static_cast<int>(arguments.size()), values.data(), lengths.data()));
    // hiredis returns null when the context itself failed, for example on a timeout, and such a
    // context cannot be reused.
    if (!raw) {
        _broken = true;
        throw RedisError(std::string("Redis did not answer: ") + (_context->errstr[0] ? _context->errstr : "closed"));
    }
    // Frees the reply on every way out, including the throw below and one from Copy.
    std::unique_ptr<redisReply, void (*)(void*)> reply(raw, freeReplyObject);
    // The exchange itself succeeded here, so _broken stays false.
    if (reply->type == REDIS_REPLY_ERROR) {
        throw RedisError("Redis answered: " + std::string(reply->str, reply->len));
    }
    return Copy(reply.get());
}

} // namespace Server
