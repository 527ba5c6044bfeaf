/*
 * Wraps one libpq connection and the results it gives back. The constructor connects, sets up the
 * session and prepares the statements. Run and Exec then send commands and pass what comes back
 * through Check, which either hands the raw result to a PgResult that frees it or turns the
 * failure into a StoreError. Results arrive as text, so PgResult parses numbers and hex bytes when
 * they are read and throws on malformed ones.
 */
#include "server/store/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <utility>

#include "server/store/Store.h"

namespace Server {

namespace {

// One line: the server's primary message, or libpq's first line for a connection that failed (its
// further lines are hints for a terminal).
std::string PrimaryMessage(const PGresult* result, const PGconn* connection) {
    // Both message sources stay owned by libpq, so the text is copied here, before the caller
    // clears the result.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = primary ? primary : (connection ? PQerrorMessage(connection) : "");
    message = message.substr(0, message.find('\n'));
    // "FATAL:  too many connections" becomes "too many connections": the prefix goes here, the
    // spaces in the loop below.
    if (message.rfind("FATAL:", 0) == 0 || message.rfind("ERROR:", 0) == 0) {
        message = message.substr(message.find(':') + 1);
    }
    while (!message.empty() && message.front() == ' ') {
        message.erase(message.begin());
    }
    while (!message.empty() && (message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message.empty() ? "no answer from the database" : message;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

PgResult::PgResult(pg_result* result) : _result(result) {}

PgResult::~PgResult() {
    if (_result) {
        PQclear(_result);
    }
}

// Leaves the source with null, so that only one of the two destructors clears the result.
PgResult::PgResult(PgResult&& other) noexcept : _result(std::exchange(other._result, nullptr)) {}

int PgResult::Rows() const { return _result ? PQntuples(_result) : 0; }

std::int64_t PgResult::Affected() const {
    const char* count = _result ? PQcmdTuples(_result) : "";
    std::int64_t value = 0;
    std::from_chars(count, count + std::char_traits<char>::length(count), value);
    return value;
}

bool PgResult::IsNull(int row, int column) const { return PQgetisnull(_result, row, column) != 0; }

// The view points into the result's memory and dies with it, so callers copy what they keep. A
// NULL reads as empty text; IsNull tells the two apart.
std::string_view PgResult::Text(int row, int column) const {
    return {PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column))};
}

std::int64_t PgResult::Int(int row, int column) const {
    std::string_view text = Text(row, column);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters count as an error too: "12a" parses to 12 but stops early. A NULL also
    // fails here, its text being empty.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw StoreError("the database returned a number that is not one");
    }
    return value;
}

std::string PgResult::Bytes(int row, int column) const {
    // bytea in text format is "\x" followed by two hex digits per byte (bytea_output = hex, which the
    // connection sets).
    std::string_view text = Text(row, column);
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0) {
        throw StoreError("the database returned bytes in a form this build does not read");
    }
    std::string bytes;
    // "\x4a6f" is 6 characters, so (6 - 2) / 2 = 2 bytes; the first is 4 * 16 + 10 = 74.
    bytes.resize((text.size() - 2) / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = HexValue(text[2 + 2 * i]);
        int low = HexValue(text[3 + 2 * i]);
        if (high < 0 || low < 0) {
            throw StoreError("the database returned bytes in a form this build does not read");
        }
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

PgConnection::PgConnection(const std::string& conninfo, const std::vector<Statement>& statements)
    : _statements(statements) {
    _connection = PQconnectdb(conninfo.c_str());
    if (PQstatus(_connection) != CONNECTION_OK) {
        std::string message = PrimaryMessage(nullptr, _connection);
        // libpq wants PQfinish even for a connection that failed, and the destructor does not run
        // after a constructor throws.
        PQfinish(_connection);
        _connection = nullptr;
        throw StoreError("cannot connect to PostgreSQL: " + message);
    }
    Prepare();
}

void PgConnection::Prepare() {
    // NOTICEs (an IF NOT EXISTS that found the table) are not the operator's business.
    PQsetNoticeProcessor(_connection, [](void*, const char*) {}, nullptr);
    // Bytes reads only this format, so the session must not depend on the server's own setting.
    Exec("SET bytea_output = 'hex'");
    for (const Statement& statement : _statements) {
        // No parameter types are given, so the server infers them from the SQL; that is why Run
        // can send numbers as text.
        Check(PQprepare(_connection, statement.Name.c_str(), statement.Sql.c_str(), 0, nullptr),
              "preparing " + statement.Name);
    }
}

PgConnection::~PgConnection() {
    if (_connection) {
        PQfinish(_connection);
    }
}

PgResult PgConnection::Run(std::string_view statement, const std::vector<PgParam>& params) {
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A null pointer is how libpq marks SQL NULL. The other pointers refer to params, which
        // outlives the call.
        values[i] = params[i].Null ? nullptr : params[i].Value.data();
        lengths[i] = static_cast<int>(params[i].Value.size());
        formats[i] = params[i].Binary ? 1 : 0;
    }
    std::string name(statement);
    // Outside a transaction, a connection the database closed since its last use (a restart, an
    // administrator's termination) is opened again and the statement sent once more: it never reached a
    // backend that could run it. Inside one the failure is the transaction's.
    const bool alone = PQtransactionStatus(_connection) == PQTRANS_IDLE;
    PGresult* result = PQexecPrepared(_connection, name.c_str(), static_cast<int>(params.size()), values.data(),
                                      lengths.data(), formats.data(), 0);
    if (alone && PQstatus(_connection) == CONNECTION_BAD) {
        PQclear(result);
        PQreset(_connection);
        if (PQstatus(_connection) != CONNECTION_OK) {
            throw StoreError("cannot connect to PostgreSQL again: " + PrimaryMessage(nullptr, _connection));
        }
        // Prepared statements and settings end with the old session, so the new one needs both
        // again before the statement is resent.
        Prepare();
        result = PQexecPrepared(_connection, name.c_str(), static_cast<int>(params.size()), values.data(),
                                lengths.data(), formats.data(), 0);
    }
    return Check(result, name);
}

PgResult PgConnection::Exec(const std::string& sql) { return Check(PQexec(_connection, sql.c_str()), "a query"); }

// Reports what libpq saw at its last use. Nothing is sent, so a silent break shows only after the
// next command.
bool PgConnection::Healthy() const { return _connection && PQstatus(_connection) == CONNECTION_OK; }

PgResult PgConnection::Check(pg_result* result, std::string_view what) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        // Success clears the state, so a caller must read it before running anything else on this
        // connection.
        _lastSqlState.clear();
        return PgResult(result);
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    _lastSqlState = state ? state : "";
    std::string message = PrimaryMessage(result, _connection);
    if (result) {
        PQclear(result);
    }
    throw StoreError("PostgreSQL failed " + std::string(what) + ": " + message);
}

} // namespace Server
