// skarn_server_load: concurrent clients on loopback for the server's benchmark (bench/server/run.sh).
// Each connection is a thread of its own that sends one request after the other for a fixed time; the
// line printed at the end gives the throughput and the latency's percentiles as JSON.
//
//   skarn_server_load --mode top|around|submit --url http://127.0.0.1:PORT --board B [--players N]
//                     [--recording FILE] [--connections 64] [--seconds 10]
//   skarn_server_load --mode pg-top|pg-around --url postgresql://... --board B [--players N] ...
//   skarn_server_load --mode redis-around|redis-top --url redis://HOST:PORT --board B ...
//   skarn_server_load --mode store-top|store-around --url STORE_URL --board B [--players N] ...
//       the server's board reads called on the store in this process (no HTTP): the store's own cost
//   skarn_server_load --mode sqlite-count --url sqlite:PATH --board B [--players N] ...
//       a random player's place counted by SQLite over the board's index (what a rank costs without
//       the store's in-memory order)
//   skarn_server_load --mode seed --url STORE_URL --board B --players N
//       makes or migrates the store, then adds N players with one accepted run each on board B, in one
//       transaction of set-based INSERTs (scores repeat, so ties are ordered by who reached them first;
//       recordings are a placeholder byte; the seeded players' tokens are unknown)
//
// top/around/submit go through the server's HTTP API (keep-alive); pg-* run the store's own board
// queries on PostgreSQL; redis-* run ZREVRANK + ZREVRANGE (around) or ZREVRANGE (top) on the board's set.
//
// --rate N paces the load: N requests a second in all, spread evenly over the connections, each
// request's latency counted from the moment it was due (so a request held up behind a slow one counts
// its wait). Without it every connection sends as fast as it is answered: the throughput is the most
// the server gives, and the latency is then mostly the queue of 64 connections in front of it.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/ranks/RedisConnection.h"
#include "server/ranks/StoreRanks.h"
#include "server/store/PgConnection.h"
#include "server/store/StoreFactory.h"

#include <sqlite3.h>

namespace {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Settings {
    std::string Mode;
    std::string Url;
    std::string Board = "main";
    std::int64_t Players = 1000;
    std::string RecordingFile;
    int Connections = 64;
    double Seconds = 10;
    double Rate = 0;  // requests a second in all; 0: as fast as answered
};

// One connection's work: sends a request and says whether its answer was the one expected.
using Request = std::function<bool()>;

struct Totals {
    std::vector<double> LatenciesMs;
    std::int64_t Errors = 0;
};

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Runs every connection's requests for the set time; a connection that cannot be made counts as errors.
void Measure(const Settings& settings, const std::function<Request(int connection)>& open) {
    std::vector<Totals> totals(static_cast<std::size_t>(settings.Connections));
    std::vector<Request> requests(totals.size());
    for (int c = 0; c < settings.Connections; ++c) requests[static_cast<std::size_t>(c)] = open(c);
    std::atomic<bool> go{false};
    const auto begin = Clock::now() + std::chrono::milliseconds(50);
    auto deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.Seconds));
    // Paced: connection c sends its k-th request at begin + (k + c / connections) * interval.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings.Rate > 0 ? settings.Connections / settings.Rate : 0));
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < totals.size(); ++c) {
        threads.emplace_back([&, c] {
            while (!go) std::this_thread::yield();
            Totals& mine = totals[c];
            mine.LatenciesMs.reserve(200000);
            auto due = begin + interval * static_cast<long>(c) / settings.Connections;
            while (Clock::now() < deadline) {
                auto start = Clock::now();
                if (settings.Rate > 0) {
                    if (due >= deadline) break;
                    std::this_thread::sleep_until(due);
                    start = due;
                    due += interval;
                }
                bool ok = false;
                try {
                    ok = requests[c]();
                } catch (const std::exception&) {
                    ok = false;
                }
                auto end = Clock::now();
                if (ok) {
                    mine.LatenciesMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                } else if (++mine.Errors > 1000) {
                    return;
                }
            }
        });
    }
    auto started = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    std::int64_t errors = 0;
    for (Totals& t : totals) {
        all.insert(all.end(), t.LatenciesMs.begin(), t.LatenciesMs.end());
        errors += t.Errors;
    }
    std::sort(all.begin(), all.end());
    nlohmann::ordered_json line;
    line["mode"] = settings.Mode;
    line["connections"] = settings.Connections;
    if (settings.Rate > 0) line["rate"] = settings.Rate;
    line["seconds"] = std::round(seconds * 100) / 100;
    line["requests"] = all.size();
    line["errors"] = errors;
    line["perSecond"] = std::round(static_cast<double>(all.size()) / seconds);
    line["p50ms"] = std::round(Percentile(all, 0.50) * 1000) / 1000;
    line["p99ms"] = std::round(Percentile(all, 0.99) * 1000) / 1000;
    line["maxms"] = std::round((all.empty() ? 0 : all.back()) * 1000) / 1000;
    std::cout << line.dump() << std::endl;
}

struct HttpTarget {
    std::string Host;
    std::string Port;
};

HttpTarget ParseHttp(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) throw std::invalid_argument("an HTTP url starts with http://");
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    auto colon = rest.rfind(':');
    return {rest.substr(0, colon), colon == std::string::npos ? "80" : rest.substr(colon + 1)};
}

// A keep-alive HTTP/1.1 connection of Beast's client side.
class HttpClient {
public:
    explicit HttpClient(const HttpTarget& target) : _socket(_io), _host(target.Host + ":" + target.Port) {
        tcp::resolver resolver(_io);
        boost::asio::connect(_socket, resolver.resolve(target.Host, target.Port));
        _socket.set_option(tcp::no_delay(true));
    }
    // Status and body of one request.
    std::pair<int, std::string> Send(http::verb verb, const std::string& target, const std::string& body = {},
                                     const std::string& token = {}, const char* type = "application/json") {
        http::request<http::string_body> request{verb, target, 11};
        request.set(http::field::host, _host);
        request.keep_alive(true);
        if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
        if (!body.empty() || verb == http::verb::post) {
            request.set(http::field::content_type, type);
            request.body() = body;
            request.prepare_payload();
        }
        http::write(_socket, request);
        http::response<http::string_body> response;
        _buffer.clear();
        http::read(_socket, _buffer, response);
        return {static_cast<int>(response.result_int()), std::move(response.body())};
    }

private:
    boost::asio::io_context _io;
    tcp::socket _socket;
    boost::beast::flat_buffer _buffer;
    std::string _host;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void RunHttp(const Settings& settings) {
    HttpTarget target = ParseHttp(settings.Url);
    std::string recording;
    if (settings.Mode == "submit") recording = ReadFile(settings.RecordingFile);
    std::vector<std::unique_ptr<HttpClient>> clients;
    Measure(settings, [&](int c) -> Request {
        clients.push_back(std::make_unique<HttpClient>(target));
        HttpClient& client = *clients.back();
        auto random = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(c) * 7919 + 1);
        if (settings.Mode == "top") {
            std::string path = "/v1/boards/" + settings.Board + "/top?limit=10";
            return [&client, path] { return client.Send(http::verb::get, path).first == 200; };
        }
        if (settings.Mode == "around") {
            return [&client, &settings, random] {
                std::uniform_int_distribution<std::int64_t> pick(1, settings.Players);
                std::string path = "/v1/boards/" + settings.Board + "/around/" + std::to_string(pick(*random)) + "?limit=10";
                return client.Send(http::verb::get, path).first == 200;
            };
        }
        // submit: a player of this connection's own, and recordings that differ in their last bytes (each
        // one is a new submission; the verifiers reject them later, which is not what is measured here).
        auto [status, body] = client.Send(http::verb::post, "/v1/players", R"({"name":"load )" + std::to_string(c) + "\"}");
        if (status != 201) throw std::runtime_error("POST /v1/players answered " + std::to_string(status) + ": " + body);
        std::string token = nlohmann::json::parse(body).at("token");
        auto counter = std::make_shared<std::int64_t>(0);
        std::string path = "/v1/boards/" + settings.Board + "/runs";
        return [&client, &recording, token, counter, c, path] {
            std::string bytes = recording + "#" + std::to_string(c) + "-" + std::to_string((*counter)++) + "-" +
                                std::to_string(Clock::now().time_since_epoch().count());
            return client.Send(http::verb::post, path, bytes, token, "application/octet-stream").first == 202;
        };
    });
}

void RunPostgres(const Settings& settings) {
    // The statements the store runs for a top page and for a player's place.
    const std::vector<Server::PgConnection::Statement> statements = {
        {"top", "SELECT e.board, e.player_id, p.name, e.score, e.run_id, e.reached_at_ms, e.submission_id "
                "FROM board_entries e JOIN players p ON p.id = e.player_id WHERE e.board = $1 "
                "ORDER BY e.score DESC, e.reached_at_ms, e.submission_id OFFSET 0 LIMIT 10"},
        {"entry", "SELECT score, reached_at_ms, submission_id FROM board_entries WHERE board = $1 AND player_id = $2"},
        {"ahead", "SELECT count(*) FROM board_entries WHERE board = $1 AND (score > $2 OR "
                  "(score = $2 AND (reached_at_ms, submission_id) < ($3, $4)))"},
    };
    std::vector<std::unique_ptr<Server::PgConnection>> connections;
    Measure(settings, [&](int c) -> Request {
        connections.push_back(std::make_unique<Server::PgConnection>(settings.Url, statements));
        Server::PgConnection& db = *connections.back();
        if (settings.Mode == "pg-top") {
            return [&db, &settings] { return db.Run("top", {Server::PgParam::Text(settings.Board)}).Rows() > 0; };
        }
        auto random = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(c) * 104729 + 3);
        return [&db, &settings, random] {
            std::uniform_int_distribution<std::int64_t> pick(1, settings.Players);
            auto entry = db.Run("entry", {Server::PgParam::Text(settings.Board), Server::PgParam::Int(pick(*random))});
            if (entry.Rows() == 0) return false;
            return db.Run("ahead", {Server::PgParam::Text(settings.Board), Server::PgParam::Int(entry.Int(0, 0)),
                                    Server::PgParam::Int(entry.Int(0, 1)), Server::PgParam::Int(entry.Int(0, 2))})
                       .Rows() == 1;
        };
    });
}

void RunRedis(const Settings& settings) {
    Server::RedisAddress address = Server::RedisAddress::Parse(settings.Url);
    const std::string set = "skarn:z:" + settings.Board;
    std::vector<std::string> sample;
    {
        Server::RedisConnection setup(address, std::chrono::milliseconds(5000));
        // Members of random players, fetched before the clock runs: the request is the rank and the page.
        std::mt19937_64 random(11);
        std::int64_t size = setup.Command({"ZCARD", set}).Integer;
        if (size == 0) throw std::runtime_error(set + " is empty: the server has not built its ranks");
        for (int i = 0; i < 4096; ++i) {
            std::int64_t at = std::uniform_int_distribution<std::int64_t>(0, size - 1)(random);
            auto page = setup.Command({"ZRANGE", set, std::to_string(at), std::to_string(at)});
            sample.push_back(page.Elements.at(0).String);
        }
    }
    std::vector<std::unique_ptr<Server::RedisConnection>> connections;
    Measure(settings, [&](int c) -> Request {
        connections.push_back(std::make_unique<Server::RedisConnection>(address, std::chrono::milliseconds(5000)));
        Server::RedisConnection& redis = *connections.back();
        if (settings.Mode == "redis-top") {
            return [&redis, set] { return redis.Command({"ZREVRANGE", set, "0", "9"}).Elements.size() == 10; };
        }
        auto next = std::make_shared<std::size_t>(static_cast<std::size_t>(c) * 61);
        return [&redis, &sample, set, next] {
            const std::string& member = sample[(*next)++ % sample.size()];
            std::int64_t rank = redis.Command({"ZREVRANK", set, member}).Integer;
            std::int64_t first = std::max<std::int64_t>(0, rank - 4);
            return !redis.Command({"ZREVRANGE", set, std::to_string(first), std::to_string(first + 9)}).Elements.empty();
        };
    });
}

// The server's board reads on the store itself, in this process: what the store costs without HTTP.
void RunStore(const Settings& settings) {
    auto store = Server::OpenStore(settings.Url, ".");
    Server::StoreRanks ranks(*store);
    Measure(settings, [&](int c) -> Request {
        if (settings.Mode == "store-top") {
            return [&ranks, &settings] { return ranks.Top(settings.Board, 10).Rows.size() == 10; };
        }
        auto random = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(c) * 7919 + 1);
        return [&ranks, &settings, random] {
            std::uniform_int_distribution<std::int64_t> pick(1, settings.Players);
            auto page = ranks.Around(settings.Board, pick(*random), 10);
            return page && !page->Rows.empty();
        };
    });
}

// A player's entry, then the entries ahead of it counted over the board's index, on a connection per
// thread.
void RunSqliteCount(const Settings& settings) {
    const std::string path = settings.Url.substr(std::string("sqlite:").size());
    struct Connection {
        sqlite3* Db = nullptr;
        sqlite3_stmt* Entry = nullptr;
        sqlite3_stmt* Ahead = nullptr;
        ~Connection() {
            sqlite3_finalize(Entry);
            sqlite3_finalize(Ahead);
            sqlite3_close(Db);
        }
    };
    std::vector<std::unique_ptr<Connection>> connections;
    Measure(settings, [&](int c) -> Request {
        auto& db = *connections.emplace_back(std::make_unique<Connection>());
        if (sqlite3_open_v2(path.c_str(), &db.Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db.Db, "SELECT score, reached_at, submission_id FROM board_entries WHERE board = ?1 AND "
                                      "player_id = ?2", -1, &db.Entry, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db.Db, "SELECT (SELECT count(*) FROM board_entries WHERE board = ?1 AND score > ?2) + "
                                      "(SELECT count(*) FROM board_entries WHERE board = ?1 AND score = ?2 AND "
                                      "(reached_at < ?3 OR (reached_at = ?3 AND submission_id < ?4)))",
                               -1, &db.Ahead, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot read " + path);
        }
        auto random = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(c) * 104729 + 3);
        return [&db, &settings, random] {
            std::uniform_int_distribution<std::int64_t> pick(1, settings.Players);
            sqlite3_reset(db.Entry);
            sqlite3_bind_text(db.Entry, 1, settings.Board.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(db.Entry, 2, pick(*random));
            if (sqlite3_step(db.Entry) != SQLITE_ROW) return false;
            sqlite3_reset(db.Ahead);
            sqlite3_bind_text(db.Ahead, 1, settings.Board.c_str(), -1, SQLITE_TRANSIENT);
            for (int i = 0; i < 3; ++i) sqlite3_bind_int64(db.Ahead, i + 2, sqlite3_column_int64(db.Entry, i));
            const bool counted = sqlite3_step(db.Ahead) == SQLITE_ROW;
            sqlite3_reset(db.Entry);
            sqlite3_reset(db.Ahead);
            return counted;
        };
    });
}

// Board ids are the content's: letters, digits and dashes (the statements below quote them as literals).
void CheckBoard(const std::string& board) {
    if (board.empty() || board.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
        throw std::invalid_argument("a board id is lower-case letters, digits and dashes");
    }
}

void SeedPostgres(const Settings& settings) {
    Server::PgConnection db(settings.Url, {});
    const std::string n = std::to_string(settings.Players), board = "'" + settings.Board + "'";
    db.Exec("BEGIN");
    db.Exec("INSERT INTO players (id, name, token_hash, created_at_ms) SELECT g, 'player ' || g, "
            "sha256(('seeded ' || g || ' ' || random())::bytea), 1700000000000 FROM generate_series(1, " + n + ") g");
    db.Exec("INSERT INTO submissions (id, player_id, board, recording_hash, recording, state, score, run_id, "
            "submitted_at_ms, decided_at_ms) SELECT g, g, " + board + ", sha256(('seeded run ' || g)::bytea), "
            "'\\x00'::bytea, 2, (hashint4(g) & 65535) % 20000, g, 1700000000000 + g * 10, 1700000000000 + g * 10 "
            "FROM generate_series(1, " + n + ") g");
    db.Exec("INSERT INTO runs (id, submission_id, player_id, board, score, reached_at_ms) "
            "SELECT id, id, player_id, board, score, submitted_at_ms FROM submissions");
    db.Exec("INSERT INTO board_entries (board, player_id, score, run_id, reached_at_ms, submission_id) "
            "SELECT board, player_id, score, id, reached_at_ms, submission_id FROM runs");
    db.Exec("INSERT INTO boards (board, size) VALUES (" + board + ", " + n + ")");
    for (const char* table : {"players", "submissions", "runs"}) {
        db.Exec(std::string("SELECT setval('") + table + "_id_seq', (SELECT max(id) FROM " + table + "))");
    }
    db.Exec("COMMIT");
    db.Exec("ANALYZE");
}

void SeedSqlite(const Settings& settings) {
    const std::string path = settings.Url.substr(std::string("sqlite:").size());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    const std::string n = std::to_string(settings.Players), board = "'" + settings.Board + "'";
    const std::string numbers = "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < " + n + ") ";
    const std::string script =
        "BEGIN;" + numbers +
        "INSERT INTO players (id, name, token_hash, created_at) SELECT n, 'player ' || n, randomblob(32), "
        "1700000000000 FROM g;" + numbers +
        "INSERT INTO submissions (id, player_id, board, recording_hash, recording, state, score, run_id, "
        "submitted_at, decided_at) SELECT n, n, " + board + ", randomblob(32), x'00', 2, "
        "((n * 2654435761) % 65536) % 20000, n, 1700000000000 + n * 10, 1700000000000 + n * 10 FROM g;"
        "INSERT INTO runs (id, submission_id, player_id, board, score, reached_at) "
        "SELECT id, id, player_id, board, score, submitted_at FROM submissions;"
        "INSERT INTO board_entries (board, player_id, score, run_id, reached_at, submission_id) "
        "SELECT board, player_id, score, id, reached_at, submission_id FROM runs;"
        "INSERT INTO board_sizes (board, size) VALUES (" + board + ", " + n + ");"
        "COMMIT; ANALYZE;";
    char* error = nullptr;
    int result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK) throw std::runtime_error("seeding " + path + " failed: " + message);
}

void Seed(const Settings& settings) {
    CheckBoard(settings.Board);
    Server::OpenStore(settings.Url, ".");  // the schema, made or migrated as the server does
    if (settings.Url.rfind("sqlite:", 0) == 0) {
        SeedSqlite(settings);
    } else {
        SeedPostgres(settings);
    }
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::map<std::string, std::string*> texts{{"--mode", &settings.Mode}, {"--url", &settings.Url},
                                              {"--board", &settings.Board}, {"--recording", &settings.RecordingFile}};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << arg << " needs a value\n";
            return 2;
        }
        std::string value = argv[++i];
        if (auto text = texts.find(arg); text != texts.end()) {
            *text->second = value;
        } else if (arg == "--players") {
            settings.Players = std::stoll(value);
        } else if (arg == "--connections") {
            settings.Connections = std::stoi(value);
        } else if (arg == "--seconds") {
            settings.Seconds = std::stod(value);
        } else if (arg == "--rate") {
            settings.Rate = std::stod(value);
        } else {
            std::cerr << "unknown option " << arg << "\n";
            return 2;
        }
    }
    try {
        if (settings.Mode == "seed") {
            Seed(settings);
        } else if (settings.Mode == "top" || settings.Mode == "around" || settings.Mode == "submit") {
            RunHttp(settings);
        } else if (settings.Mode.rfind("pg-", 0) == 0) {
            RunPostgres(settings);
        } else if (settings.Mode.rfind("redis-", 0) == 0) {
            RunRedis(settings);
        } else if (settings.Mode == "store-top" || settings.Mode == "store-around") {
            RunStore(settings);
        } else if (settings.Mode == "sqlite-count") {
            RunSqliteCount(settings);
        } else {
            std::cerr << "--mode must be top, around, submit, pg-top, pg-around, redis-top, redis-around, store-top, "
                         "store-around or sqlite-count\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << "skarn_server_load: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
