#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ranks/Ranks.h"
#include "server/ranks/RedisConnection.h"
#include "server/ranks/StoreRanks.h"

namespace Server {

// Board order from Redis sorted sets, one per board, beside the store that stays the truth. A member is
// the player's best run encoded so that equal scores sort by who reached them first; names and runs are
// read from the store by player id.
//
// Redis may lose everything (it runs without persistence) or be unreachable. While the sets are not
// known to be complete, reads come from the store (StoreRanks) and a background thread rebuilds them
// from the store's entries; one server of those sharing a Redis rebuilds at a time (a lock key with a
// lease), and new bests that land meanwhile go into both the old and the rebuilt sets. A server that
// could not write a new best to Redis makes the sets incomplete for all once Redis answers again, so
// nobody reads a board that lacks it.
class RedisRanks final : public Ranks {
public:
    struct Options {
        std::chrono::milliseconds Timeout{250};      // connecting and each command
        std::chrono::milliseconds RetryEvery{500};   // how often an unreachable Redis is tried again
        std::chrono::milliseconds RebuildLease{30000};
    };

    RedisRanks(const RedisAddress& address, Store& store, Options options);
    RedisRanks(const RedisAddress& address, Store& store) : RedisRanks(address, store, Options{}) {}
    ~RedisRanks() override;
    RedisRanks(const RedisRanks&) = delete;
    RedisRanks& operator=(const RedisRanks&) = delete;

    BoardPage Top(std::string_view board, std::int64_t limit) override;
    std::optional<BoardPage> Around(std::string_view board, std::int64_t playerId, std::int64_t limit) override;
    std::optional<std::int64_t> RankOf(std::string_view board, std::int64_t playerId) override;
    void OnNewBest(const BoardEntry& entry) override;
    void OnRename(std::int64_t playerId) override;

    // True while reads are answered from Redis; false while they fall back to the store.
    bool Serving() const { return _serving.load(); }
    // Full rebuilds this server has finished.
    std::int64_t Rebuilds() const { return _rebuilds.load(); }

    // The member that stands for an entry in a board's sorted set (exposed for the benchmarks' seeding).
    static std::string Member(const BoardEntry& entry);

private:
    struct Position {
        std::int64_t Size = 0;
        std::int64_t Index = -1;  // 0-based; -1: no entry
        std::int64_t First = 0;   // the window's first position
        RedisValue Window;        // its members
    };

    std::unique_ptr<RedisConnection> Borrow();
    void Return(std::unique_ptr<RedisConnection> connection);
    RedisValue Script(RedisConnection& connection, const std::string& body, const std::vector<std::string>& keys,
                      const std::vector<std::string>& arguments);
    // Marks Redis as not serving (it failed or the sets are incomplete) and wakes the maintenance thread.
    void Fall(const std::string& why);
    std::optional<Position> PositionOf(RedisConnection& connection, std::string_view board, std::int64_t playerId,
                                       std::int64_t limit);
    BoardPage PageOf(std::string_view board, std::int64_t size, std::int64_t first, const RedisValue& members);
    void Maintain();
    void Rebuild(RedisConnection& connection);
    std::string Key(std::string_view kind, std::string_view board = {}) const;

    const RedisAddress _address;
    Store& _store;
    StoreRanks _fallback;
    const Options _options;

    std::mutex _poolMutex;
    std::vector<std::unique_ptr<RedisConnection>> _idle;

    std::atomic<bool> _serving{false};
    std::atomic<bool> _lostWrites{false};
    std::atomic<bool> _reachable{true};
    std::atomic<std::int64_t> _rebuilds{0};
    std::mutex _wakeMutex;
    std::condition_variable _wake;
    bool _stopping = false;
    bool _woken = true;
    std::thread _maintainer;
};

} // namespace Server
