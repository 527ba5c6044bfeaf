/*
 * Lends connections through Lease, whose destructor gives them back, and keeps _open within _size
 * by reserving a slot before opening outside the lock.
 */
#include "server/store/PgConnectionPool.h"

namespace Server {

PgConnectionPool::Lease::~Lease() {
    // A moved-from lease holds nothing and returns nothing. The pool must outlive its leases.
    if (_connection) {
        _pool->Return(std::move(_connection));
    }
}

// A size of 0 becomes 1, or Borrow would wait forever.
PgConnectionPool::PgConnectionPool(std::string conninfo, std::vector<PgConnection::Statement> statements,
                                   std::size_t size)
    : _conninfo(std::move(conninfo)), _statements(std::move(statements)), _size(size == 0 ? 1 : size) {}

PgConnectionPool::Lease PgConnectionPool::Borrow() {
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [this] { return !_idle.empty() || _open < _size; });
        if (!_idle.empty()) {
            std::unique_ptr<PgConnection> connection = std::move(_idle.back());
            _idle.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++_open;  // this thread opens one outside the lock
    }
    try {
        return Lease(*this, std::make_unique<PgConnection>(_conninfo, _statements));
    } catch (...) {
        // Gives the reserved slot back and wakes a waiter, which can then try to open its own.
        std::lock_guard lock(_mutex);
        --_open;
        _returned.notify_one();
        throw;
    }
}

void PgConnectionPool::Return(std::unique_ptr<PgConnection> connection) {
    std::lock_guard lock(_mutex);
    if (connection->Healthy()) {
        _idle.push_back(std::move(connection));
    } else {
        // Lowering _open lets the next borrower open a replacement.
        --_open;
        connection.reset();
    }
    _returned.notify_one();
}

} // namespace Server
