#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Server {

// One prepared statement of a connection, reset and cleared for each use. Values are bound by position
// (1-based); a failed step throws StoreError naming the statement's purpose, never its values.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql, std::string purpose);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Resets the statement for a new use; returns it for chaining.
    SqliteStatement& Begin();
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindText(int index, std::string_view value);
    SqliteStatement& BindBlob(int index, std::string_view value);

    // Steps once: true with a row to read, false when done.
    bool Step();
    // Steps to the end (a statement that returns no rows).
    void Run();

    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    std::string _purpose;
};

} // namespace Server
