/*
 * Takes one prepared statement through its cycle: Begin clears the last use, the Bind calls fill
 * the parameters, Step or Run executes, and the column readers copy values out of the current row.
 * The readers are meaningful only after a Step that returned true.
 */
#include "server/store/SqliteStatement.h"

#include <sqlite3.h>

#include "server/store/Store.h"

namespace Server {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string purpose)
    : _db(db), _purpose(std::move(purpose)) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &_statement,
                           nullptr) != SQLITE_OK) {
        throw StoreError("the SQLite store could not prepare the query that " + _purpose + ": " + sqlite3_errmsg(db));
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_statement); }

SqliteStatement& SqliteStatement::Begin() {
    // The result only repeats an error that Step has already thrown. A reset keeps the bindings,
    // so they are cleared separately, and a parameter left unbound reads as NULL, not as the last
    // use's value.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view value) {
    sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view value) {
    static const char empty = 0;
    // A null pointer would bind NULL, so an empty value points at a real byte and becomes a blob
    // of length zero.
    sqlite3_bind_blob64(_statement, index, value.empty() ? &empty : value.data(), value.size(), SQLITE_TRANSIENT);
    return *this;
}

bool SqliteStatement::Step() {
    int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    std::string message = sqlite3_errmsg(_db);
    sqlite3_reset(_statement);
    throw StoreError("the SQLite store failed the query that " + _purpose + ": " + message);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(_statement, column); }

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(_statement, column);
    // Asked after the text, so that it counts the bytes of the UTF-8 form; a NULL column comes
    // back as an empty string.
    int size = sqlite3_column_bytes(_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::string SqliteStatement::Blob(int column) const {
    const void* blob = sqlite3_column_blob(_statement, column);
    int size = sqlite3_column_bytes(_statement, column);
    // SQLite gives a null pointer for a zero-length blob too, so only IsNull tells it from NULL.
    return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(size)) : std::string();
}

} // namespace Server
