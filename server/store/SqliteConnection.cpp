/*
 * Opens one SQLite handle, sets it up, and runs SQL on it either directly through Execute or
 * through the statements that Prepared caches. The handle is opened without SQLite's own mutex, so
 * two threads must not use one connection at the same time. With an observer, commits to the log
 * reach it through a hook that holds this object's address.
 */
#include "server/store/SqliteConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include <sqlite3.h>

#include "server/store/Store.h"

namespace Server {

SqliteConnection::SqliteConnection(const std::string& path, WalObserver observer) : _observer(std::move(observer)) {
    int result = sqlite3_open_v2(path.c_str(), &_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a handle, which holds the message and has to be closed;
    // without one the text comes from the result code.
    if (result != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(result);
        sqlite3_close(_db);
        throw StoreError("cannot open the SQLite store " + path + ": " + message);
    }
    WaitForLocks(_db, 10000);
    // The destructor does not run when a constructor throws, so the handle is closed here.
    try {
        Execute("PRAGMA journal_mode=WAL", "turns on write-ahead logging");
        Execute("PRAGMA synchronous=NORMAL", "sets the sync level");
        // Pages are read from the file's mapping, shared by every connection, rather than copied into each
        // connection's own cache by a read call per page.
        Execute("PRAGMA mmap_size=268435456", "maps the file for reading");
        Execute("PRAGMA foreign_keys=ON", "turns on foreign keys");
        if (_observer) {
            Execute("PRAGMA wal_autocheckpoint=0", "leaves checkpoints to the store");
            sqlite3_wal_hook(
                _db,
                [](void* self, sqlite3* db, const char*, int pages) {
                    static_cast<SqliteConnection*>(self)->_observer(db, pages);
                    return SQLITE_OK;
                },
                this);
        }
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // Statements are finalized first, since sqlite3_close refuses a handle that still has some.
    _statements.clear();
    sqlite3_close(_db);
}

// A repeated call returns the same statement, reset, so rows still being read from the earlier use
// are lost.
SqliteStatement& SqliteConnection::Prepared(const char* sql, const char* purpose) {
    auto found = _statements.find(sql);
    if (found != _statements.end()) return found->second->Begin();
    auto statement = std::make_unique<SqliteStatement>(_db, sql, purpose);
    SqliteStatement& ref = *statement;
    _statements.emplace(sql, std::move(statement));
    return ref.Begin();
}

void SqliteConnection::Execute(const char* sql, const char* purpose) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(_db);
        sqlite3_free(error);
        throw StoreError(std::string("the SQLite store failed the statement that ") + purpose + ": " + message);
    }
}

void SqliteConnection::WaitForLocks(sqlite3* db, int timeoutMs) {
    sqlite3_busy_handler(
        db,
        [](void* timeout, int attempts) {
            constexpr int ShortSteps = 100;  // of 0.1 ms, then steps of 1 ms
            // Counts the sleeps asked for, not the clock: attempt 100 stands at 10 ms and attempt
            // 140 at 50 ms, where a timeout of 50 gives up.
            const auto waitedMs = std::min(attempts, ShortSteps) / 10 + std::max(0, attempts - ShortSteps);
            if (waitedMs >= static_cast<int>(reinterpret_cast<std::intptr_t>(timeout))) return 0;
            std::this_thread::sleep_for(std::chrono::microseconds(attempts < ShortSteps ? 100 : 1000));
            return 1;
        },
        reinterpret_cast<void*>(static_cast<std::intptr_t>(timeoutMs)));
}

std::int64_t SqliteConnection::LastInsertId() const { return sqlite3_last_insert_rowid(_db); }

void SqliteConnection::RollBack() noexcept {
    // The result is ignored: SQLite may already have ended the transaction itself, and Transaction
    // and Snapshot go on to rethrow the first error.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace Server
