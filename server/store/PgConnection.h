#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace Server {

// One parameter of a prepared statement: text, or raw bytes sent in binary (bytea).
struct PgParam {
    std::string Value;
    bool Binary = false;
    bool Null = false;

    static PgParam Text(std::string_view value) { return {std::string(value), false, false}; }
    static PgParam Int(std::int64_t value) { return {std::to_string(value), false, false}; }
    static PgParam Bytes(std::string_view value) { return {std::string(value), true, false}; }
};

// The rows a statement returned, in text format (bytea columns as PostgreSQL's hex form, read with Bytes).
class PgResult {
public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int Rows() const;
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t Affected() const;
    bool IsNull(int row, int column) const;
    std::string_view Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;
    std::string Bytes(int row, int column) const;

private:
    pg_result* _result;
};

// One libpq connection with the store's statements prepared on it. Not thread-safe: PgConnectionPool
// hands each connection to one thread at a time. Every failure throws StoreError with PostgreSQL's
// primary message only (its detail may quote the parameters, which may be secrets).
class PgConnection {
public:
    struct Statement {
        std::string Name;
        std::string Sql;
    };

    // Connects to conninfo (a postgresql:// URL or key=value pairs) and prepares the statements.
    PgConnection(const std::string& conninfo, const std::vector<Statement>& statements);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a prepared statement (once more on a fresh connection when the database had closed this one).
    PgResult Run(std::string_view statement, const std::vector<PgParam>& params = {});
    // Runs plain SQL without parameters (schema changes, BEGIN/COMMIT).
    PgResult Exec(const std::string& sql);

    // False once the connection broke (the server restarted, the network failed): the pool replaces it.
    bool Healthy() const;
    // The SQLSTATE of the last failure ("" when none): 40001 and 40P01 mean "try the transaction again".
    const std::string& LastSqlState() const { return _lastSqlState; }

private:
    PgResult Check(pg_result* result, std::string_view what);
    void Prepare();

    const std::vector<Statement> _statements;
    pg_conn* _connection = nullptr;
    std::string _lastSqlState;
};

} // namespace Server
