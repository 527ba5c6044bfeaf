#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/SqliteStatement.h"

struct sqlite3;

namespace Server {

// One open connection to the store's file (WAL, foreign keys on, a busy timeout so that writers of other
// processes are waited for) and its prepared statements, each prepared once on first use.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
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

    std::int64_t LastInsertId() const;

private:
    void RollBack() noexcept;

    sqlite3* _db = nullptr;
    std::map<const char*, std::unique_ptr<SqliteStatement>> _statements;
};

} // namespace Server
