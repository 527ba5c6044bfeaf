#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/store/SqliteStatement.h"

struct sqlite3;

namespace Server {

// One open connection to the store's file (WAL, foreign keys on, a busy timeout so that writers of other
// processes are waited for) and its prepared statements, each prepared once on first use.
class SqliteConnection {
public:
    // Called after each commit of this connection with the write-ahead log's length in pages (it may
    // checkpoint on db, as SQLite's own automatic checkpoint does there).
    using WalObserver = std::function<void(sqlite3* db, int pages)>;

    // With an observer the connection never checkpoints the log itself (SQLite's default does so in the
    // commit that crosses 1000 pages, with two fsyncs, in that writer's request): the observer decides
    // who does and when.
    explicit SqliteConnection(const std::string& path, WalObserver observer = {});
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The statement for sql (a string that lives as long as the program: the cache keys on its address).
    SqliteStatement& Prepared(const char* sql, const char* purpose);
    // Runs statements that take no values (schema changes, transactions).
    void Execute(const char* sql, const char* purpose);

    // BEGIN IMMEDIATE ... COMMIT, rolled back when fn throws: a read-then-write that no other connection,
    // in this process or another, can interleave with.
    template <typename Fn>
    auto Transaction(Fn&& fn) -> decltype(fn()) {
        Execute("BEGIN IMMEDIATE", "starts a transaction");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                Execute("COMMIT", "commits a transaction");
            } else {
                auto result = fn();
                Execute("COMMIT", "commits a transaction");
                return result;
            }
        } catch (...) {
            RollBack();
            throw;
        }
    }

    // BEGIN ... COMMIT without a write lock: the reads of fn see one state of the file.
    template <typename Fn>
    auto Snapshot(Fn&& fn) -> decltype(fn()) {
        Execute("BEGIN", "starts a read transaction");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                Execute("COMMIT", "ends a read transaction");
            } else {
                auto result = fn();
                Execute("COMMIT", "ends a read transaction");
                return result;
            }
        } catch (...) {
            RollBack();
            throw;
        }
    }

    std::int64_t LastInsertId() const;

    // Makes db wait for a lock another connection holds in short steps (0.1 ms, then 1 ms) for about
    // timeoutMs. SQLite's own busy timeout sleeps in steps of up to 100 ms, which turns a lock held for a
    // millisecond into a wait of tens of them.
    static void WaitForLocks(sqlite3* db, int timeoutMs);

private:
    void RollBack() noexcept;

    sqlite3* _db = nullptr;
    WalObserver _observer;
    std::map<const char*, std::unique_ptr<SqliteStatement>> _statements;
};

} // namespace Server
