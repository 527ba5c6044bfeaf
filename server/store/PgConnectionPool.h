#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/PgConnection.h"

namespace Server {

// Up to a fixed number of connections to one database, each lent to one thread at a time. Connections
// open when first needed; one that broke is closed when it comes back, and the next borrower opens a
// fresh one, so a database that restarts is reconnected to without restarting the server.
class PgConnectionPool {
public:
    class Lease {
    public:
        Lease(PgConnectionPool& pool, std::unique_ptr<PgConnection> connection)
            : _pool(&pool), _connection(std::move(connection)) {}
        ~Lease();
        Lease(Lease&& other) noexcept : _pool(other._pool), _connection(std::move(other._connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        PgConnection& operator*() const { return *_connection; }
        PgConnection* operator->() const { return _connection.get(); }

    private:
        PgConnectionPool* _pool;
        std::unique_ptr<PgConnection> _connection;
    };

    PgConnectionPool(std::string conninfo, std::vector<PgConnection::Statement> statements, std::size_t size);

    // Waits for a free connection (or opens one). Throws StoreError when none can be opened.
    Lease Borrow();

private:
    void Return(std::unique_ptr<PgConnection> connection);

    const std::string _conninfo;
    const std::vector<PgConnection::Statement> _statements;
    const std::size_t _size;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<PgConnection>> _idle;
    std::size_t _open = 0;  // idle and lent together
};

} // namespace Server
