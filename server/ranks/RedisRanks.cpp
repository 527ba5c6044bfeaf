#include "server/ranks/RedisRanks.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <unordered_map>

namespace Server {

namespace {

// Keeps the better of a player's old and new member in a board's set and hash: the higher score, and of
// equal scores the greater member (reached first). A player's best only ever improves, so applying bests
// in any order, twice, or from a rebuild that read an older one, ends in the same set.
const std::string PutFunction = R"lua(
local function put(z, m, player, score, member)
  local old = redis.call('HGET', m, player)
  if old then
    local oldScore = redis.call('ZSCORE', z, old)
    if oldScore then
      oldScore = tonumber(oldScore)
      if oldScore > score or (oldScore == score and old >= member) then return end
    end
    redis.call('ZREM', z, old)
  end
  redis.call('ZADD', z, score, member)
  redis.call('HSET', m, player, member)
end
)lua";

// KEYS: ready, lock, live boards, rebuilt boards. ARGV: prefix, board, player, score, member.
const std::string NewBestScript = PutFunction + R"lua(
local p, b = ARGV[1], ARGV[2]
local score = tonumber(ARGV[4])
if redis.call('EXISTS', KEYS[1]) == 1 then
  put(p .. 'z:' .. b, p .. 'm:' .. b, ARGV[3], score, ARGV[5])
  redis.call('SADD', KEYS[3], b)
end
if redis.call('EXISTS', KEYS[2]) == 1 then
  put(p .. 'nz:' .. b, p .. 'nm:' .. b, ARGV[3], score, ARGV[5])
  redis.call('SADD', KEYS[4], b)
end
return 1
)lua";

// KEYS: lock, rebuilt boards. ARGV: token, lease ms, prefix. Takes the rebuild lock and clears what an
// earlier, stopped rebuild left.
const std::string BeginRebuildScript = R"lua(
if not redis.call('SET', KEYS[1], ARGV[1], 'NX', 'PX', ARGV[2]) then return 0 end
for _, b in ipairs(redis.call('SMEMBERS', KEYS[2])) do
  redis.call('DEL', ARGV[3] .. 'nz:' .. b, ARGV[3] .. 'nm:' .. b)
end
redis.call('DEL', KEYS[2])
return 1
)lua";

// KEYS: lock, rebuilt boards. ARGV: token, lease ms, prefix, then board, player, score, member per entry.
const std::string FillScript = PutFunction + R"lua(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
redis.call('PEXPIRE', KEYS[1], ARGV[2])
local p = ARGV[3]
for i = 4, #ARGV, 4 do
  local b = ARGV[i]
  put(p .. 'nz:' .. b, p .. 'nm:' .. b, ARGV[i + 1], tonumber(ARGV[i + 2]), ARGV[i + 3])
  redis.call('SADD', KEYS[2], b)
end
return 1
)lua";

// KEYS: ready, lock, live boards, rebuilt boards. ARGV: token, prefix. The rebuilt sets replace the live
// ones at once.
const std::string CommitRebuildScript = R"lua(
if redis.call('GET', KEYS[2]) ~= ARGV[1] then return 0 end
local p = ARGV[2]
for _, b in ipairs(redis.call('SMEMBERS', KEYS[3])) do
  redis.call('DEL', p .. 'z:' .. b, p .. 'm:' .. b)
end
for _, b in ipairs(redis.call('SMEMBERS', KEYS[4])) do
  redis.call('RENAME', p .. 'nz:' .. b, p .. 'z:' .. b)
  redis.call('RENAME', p .. 'nm:' .. b, p .. 'm:' .. b)
end
if redis.call('EXISTS', KEYS[4]) == 1 then
  redis.call('RENAME', KEYS[4], KEYS[3])
else
  redis.call('DEL', KEYS[3])
end
redis.call('SET', KEYS[1], '1')
redis.call('DEL', KEYS[2])
return 1
)lua";

// KEYS: ready, set. ARGV: limit. Nil while the sets are incomplete.
const std::string TopScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
local limit = tonumber(ARGV[1])
local members = {}
if limit > 0 then members = redis.call('ZREVRANGE', KEYS[2], 0, limit - 1) end
return {redis.call('ZCARD', KEYS[2]), members}
)lua";

// KEYS: ready, set, hash. ARGV: player, limit. {size, 0-based index or -1, first, members}: the members of
// the window of limit positions around the player's, as WindowAround places it (limit 0: no window);
// nil while the sets are incomplete. One round trip for a whole "around me" page.
const std::string PositionScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
local size = redis.call('ZCARD', KEYS[2])
local member = redis.call('HGET', KEYS[3], ARGV[1])
local index = member and redis.call('ZREVRANK', KEYS[2], member)
if not index then return {size, -1, 0, {}} end
local count = math.min(tonumber(ARGV[2]), size)
if count <= 0 then return {size, index, 0, {}} end
local first = index - math.floor((count - 1) / 2)
first = math.max(0, math.min(first, size - count))
return {size, index, first, redis.call('ZREVRANGE', KEYS[2], first, first + count - 1)}
)lua";

std::int64_t PlayerOfMember(const std::string& member) {
    auto colon = member.rfind(':');
    std::int64_t player = 0;
    if (colon == std::string::npos ||
        std::from_chars(member.data() + colon + 1, member.data() + member.size(), player).ec != std::errc()) {
        throw RedisError("a board's sorted set holds a member this build does not read");
    }
    return player;
}

std::string RandomToken() {
    std::random_device device;
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", device(), device(), device(), device());
    return text;
}

} // namespace

RedisRanks::RedisRanks(const RedisAddress& address, Store& store, Options options)
    : _address(address), _store(store), _fallback(store), _options(std::move(options)) {
    _maintainer = std::thread([this] { Maintain(); });
}

RedisRanks::~RedisRanks() {
    {
        std::lock_guard lock(_wakeMutex);
        _stopping = true;
    }
    _wake.notify_all();
    _maintainer.join();
}

std::string RedisRanks::Member(const BoardEntry& entry) {
    // Descending order of members among equal scores is ascending order of (reached, submission).
    constexpr std::uint64_t Top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    char text[64];
    std::snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64 ":%" PRId64,
                  Top - static_cast<std::uint64_t>(entry.ReachedAtMs), Top - static_cast<std::uint64_t>(entry.SubmissionId),
                  entry.PlayerId);
    return text;
}

std::string RedisRanks::Key(std::string_view kind, std::string_view board) const {
    std::string key = _address.Prefix;
    key += kind;
    if (!board.empty()) {
        key += ':';
        key += board;
    }
    return key;
}

std::unique_ptr<RedisConnection> RedisRanks::Borrow() {
    {
        std::lock_guard lock(_poolMutex);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    return std::make_unique<RedisConnection>(_address, _options.Timeout);
}

void RedisRanks::Return(std::unique_ptr<RedisConnection> connection) {
    if (connection->Broken()) {
        return;
    }
    std::lock_guard lock(_poolMutex);
    if (_idle.size() < 64) {
        _idle.push_back(std::move(connection));
    }
}

RedisValue RedisRanks::Script(RedisConnection& connection, const std::string& body,
                              const std::vector<std::string>& keys, const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    command.reserve(3 + keys.size() + arguments.size());
    command.push_back("EVAL");
    command.push_back(body);  // Redis keeps compiled scripts by their text's hash
    command.push_back(std::to_string(keys.size()));
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return connection.Command(command);
}

void RedisRanks::Fall(const std::string& why) {
    if (_serving.exchange(false)) {
        std::cerr << "ranks: " << why << "; board reads come from the store until Redis has them all again\n";
    }
    {
        std::lock_guard lock(_wakeMutex);
        _woken = true;
    }
    _wake.notify_all();
}

std::optional<RedisRanks::Position> RedisRanks::PositionOf(RedisConnection& connection, std::string_view board,
                                                         std::int64_t playerId, std::int64_t limit) {
    RedisValue reply = Script(connection, PositionScript, {Key("ready"), Key("z", board), Key("m", board)},
                              {std::to_string(playerId), std::to_string(limit)});
    if (reply.Type != RedisValue::Kind::Array || reply.Elements.size() != 4) {
        return std::nullopt;
    }
    return Position{reply.Elements[0].Integer, reply.Elements[1].Integer, reply.Elements[2].Integer,
                    std::move(reply.Elements[3])};
}

BoardPage RedisRanks::PageOf(std::string_view board, std::int64_t size, std::int64_t first, const RedisValue& members) {
    std::vector<std::int64_t> ids;
    ids.reserve(members.Elements.size());
    for (const RedisValue& member : members.Elements) {
        ids.push_back(PlayerOfMember(member.String));
    }
    std::unordered_map<std::int64_t, BoardEntry> entries;
    for (BoardEntry& entry : _store.BoardEntries(board, ids)) {
        entries.emplace(entry.PlayerId, std::move(entry));
    }
    BoardPage page;
    page.Size = size;
    page.Rows.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto found = entries.find(ids[i]);
        if (found != entries.end()) {
            page.Rows.push_back(RankedRow{first + static_cast<std::int64_t>(i) + 1, std::move(found->second)});
        }
    }
    return page;
}

BoardPage RedisRanks::Top(std::string_view board, std::int64_t limit) {
    if (_serving) {
        try {
            auto connection = Borrow();
            RedisValue reply = Script(*connection, TopScript, {Key("ready"), Key("z", board)},
                                      {std::to_string(limit)});
            Return(std::move(connection));
            if (reply.Type == RedisValue::Kind::Array && reply.Elements.size() == 2) {
                return PageOf(board, reply.Elements[0].Integer, 0, reply.Elements[1]);
            }
            Fall("Redis lost the ranks");
        } catch (const RedisError& error) {
            Fall(error.what());
        }
    }
    return _fallback.Top(board, limit);
}

std::optional<BoardPage> RedisRanks::Around(std::string_view board, std::int64_t playerId, std::int64_t limit) {
    if (_serving) {
        try {
            auto connection = Borrow();
            std::optional<Position> position = PositionOf(*connection, board, playerId, limit);
            Return(std::move(connection));
            if (position) {
                if (position->Index < 0) {
                    return std::nullopt;
                }
                return PageOf(board, position->Size, position->First, position->Window);
            }
            Fall("Redis lost the ranks");
        } catch (const RedisError& error) {
            Fall(error.what());
        }
    }
    return _fallback.Around(board, playerId, limit);
}

std::optional<std::int64_t> RedisRanks::RankOf(std::string_view board, std::int64_t playerId) {
    if (_serving) {
        try {
            auto connection = Borrow();
            std::optional<Position> position = PositionOf(*connection, board, playerId, 0);
            Return(std::move(connection));
            if (position) {
                if (position->Index < 0) {
                    return std::nullopt;
                }
                return position->Index + 1;
            }
            Fall("Redis lost the ranks");
        } catch (const RedisError& error) {
            Fall(error.what());
        }
    }
    return _fallback.RankOf(board, playerId);
}

void RedisRanks::OnNewBest(const BoardEntry& entry) {
    // While Redis is known to be down the write is not even tried: it is lost, and the sets are rebuilt
    // once Redis answers.
    if (_reachable) {
        try {
            auto connection = Borrow();
            Script(*connection, NewBestScript,
                   {Key("ready"), Key("rebuilding"), Key("boards"), Key("rebuilt-boards")},
                   {_address.Prefix, entry.Board, std::to_string(entry.PlayerId), std::to_string(entry.Score),
                    Member(entry)});
            Return(std::move(connection));
            return;
        } catch (const RedisError& error) {
            // Marked lost before the maintenance thread wakes, so that it cannot find Redis back and
            // serve the sets without this best.
            _lostWrites = true;
            _reachable = false;
            Fall(error.what());
            return;
        }
    }
    _lostWrites = true;
}

void RedisRanks::OnRename(std::int64_t) {
    // Names are read from the store with every page: nothing to forget.
}

void RedisRanks::Maintain() {
    for (;;) {
        {
            std::unique_lock lock(_wakeMutex);
            _wake.wait_for(lock, _options.RetryEvery, [this] { return _stopping || _woken; });
            if (_stopping) {
                return;
            }
            _woken = false;
        }
        try {
            auto connection = Borrow();
            connection->Command({"PING"});
            _reachable = true;
            if (_lostWrites.exchange(false)) {
                // Bests this server could not write are missing from the sets: nobody may read them now.
                try {
                    connection->Command({"DEL", Key("ready")});
                } catch (const RedisError&) {
                    _lostWrites = true;
                    throw;
                }
            }
            if (connection->Command({"EXISTS", Key("ready")}).Integer == 0) {
                _serving = false;
                Rebuild(*connection);
            }
            bool ready = connection->Command({"EXISTS", Key("ready")}).Integer == 1;
            Return(std::move(connection));
            if (ready && !_serving.exchange(true)) {
                std::cerr << "ranks: board reads come from Redis at " << _address.Describe() << "\n";
            }
        } catch (const RedisError& error) {
            _reachable = false;
            Fall(error.what());
        } catch (const StoreError& error) {
            Fall(std::string("the ranks could not be rebuilt: ") + error.what());
        }
    }
}

void RedisRanks::Rebuild(RedisConnection& connection) {
    const std::string token = RandomToken();
    const std::string lease = std::to_string(_options.RebuildLease.count());
    if (Script(connection, BeginRebuildScript, {Key("rebuilding"), Key("rebuilt-boards")},
               {token, lease, _address.Prefix})
            .Integer != 1) {
        return;  // another server is rebuilding: this one looks again soon
    }
    auto started = std::chrono::steady_clock::now();
    std::int64_t count = 0;
    _store.ForEachBoardEntry([&](const std::vector<BoardEntry>& batch) {
        std::vector<std::string> arguments{token, lease, _address.Prefix};
        arguments.reserve(3 + 4 * batch.size());
        for (const BoardEntry& entry : batch) {
            arguments.push_back(entry.Board);
            arguments.push_back(std::to_string(entry.PlayerId));
            arguments.push_back(std::to_string(entry.Score));
            arguments.push_back(Member(entry));
        }
        if (Script(connection, FillScript, {Key("rebuilding"), Key("rebuilt-boards")}, arguments).Integer != 1) {
            throw RedisError("the rebuild took longer than its lock's lease, and another server took over");
        }
        count += static_cast<std::int64_t>(batch.size());
    });
    if (Script(connection, CommitRebuildScript,
               {Key("ready"), Key("rebuilding"), Key("boards"), Key("rebuilt-boards")}, {token, _address.Prefix})
            .Integer == 1) {
        ++_rebuilds;
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::cerr << "ranks: rebuilt " << count << " board entries in Redis from the store in " << took.count()
                  << " ms\n";
    }
}

} // namespace Server
