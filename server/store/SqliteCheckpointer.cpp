#include "server/store/SqliteCheckpointer.h"

#include <cstdio>

#include <sqlite3.h>

#include "server/store/SqliteConnection.h"

namespace Server {

SqliteCheckpointer::SqliteCheckpointer(std::string path, std::mutex& writers)
    : _path(std::move(path)), _writers(writers), _thread([this] { Run(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void SqliteCheckpointer::AfterCommit(sqlite3* db, int walPages) {
    if (walPages < PagesBeforeCheckpoint) return;
    if (walPages >= HoldWritersAfterPages) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        if (_due) return;
        _due = true;
    }
    _wake.notify_one();
}

void SqliteCheckpointer::Checkpoint(sqlite3* db) {
    int logPages = 0;
    int result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
    if (result == SQLITE_OK && logPages >= RestartAfterPages) {
        std::lock_guard writers(_writers);
        result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    }
    // One that could not run (another connection checkpointing, readers that did not finish in time) is
    // tried again at the next nudge; the log only grows meanwhile.
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        std::fprintf(stderr, "skarn-server: store: a checkpoint of %s failed: %s\n", _path.c_str(), sqlite3_errmsg(db));
    }
}

void SqliteCheckpointer::Run() {
    sqlite3* db = nullptr;
    bool open = false;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _due || _stopping; });
        if (_stopping) break;
        _due = false;
        lock.unlock();
        if (!open) {
            open = sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
            // Not longer: a restarting checkpoint holds the writers while it waits.
            if (open) SqliteConnection::WaitForLocks(db, 50);
            // A connection learns that the file is in write-ahead-log mode when it first reads it; until
            // then a checkpoint on it does nothing.
            open = open && sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!open) {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        if (open) Checkpoint(db);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

} // namespace Server
