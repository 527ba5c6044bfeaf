/*
 * Each board pairs a counted tree of entry keys with a map from player to key, so that a player's
 * old key can be found and taken out when a new one arrives. Fill and Apply write under the
 * exclusive lock and move _followedTo forward, while CountAhead and FollowedTo read under the
 * shared lock. Apply does nothing until Fill has run.
 */
#include "server/store/BoardRankIndex.h"

#include <mutex>
#include <tuple>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace Server {

namespace {

// PlayerId comes last so that two keys are equivalent only when all four fields match; the tree
// keeps unique keys and would not insert an equivalent one.
struct BoardOrder {
    bool operator()(const BoardRankIndex::Key& a, const BoardRankIndex::Key& b) const {
        if (a.Score != b.Score) return a.Score > b.Score;
        return std::tie(a.ReachedAtMs, a.SubmissionId, a.PlayerId) < std::tie(b.ReachedAtMs, b.SubmissionId, b.PlayerId);
    }
};

// A red-black tree whose nodes also count their subtree: order_of_key is the number of keys before one.
using CountedTree = __gnu_pbds::tree<BoardRankIndex::Key, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                     __gnu_pbds::tree_order_statistics_node_update>;

} // namespace

class BoardRankIndex::Board {
public:
    void Set(std::int64_t playerId, const std::optional<Key>& entry) {
        auto found = _keys.find(playerId);
        if (found != _keys.end()) {
            // The tree finds the old key by its value, so it must go before found->second is
            // overwritten.
            _order.erase(found->second);
            if (!entry) {
                _keys.erase(found);
                return;
            }
            found->second = *entry;
        } else if (entry) {
            _keys.emplace(playerId, *entry);
        } else {
            return;
        }
        _order.insert(*entry);
    }
    std::int64_t CountAhead(const Key& key) const { return static_cast<std::int64_t>(_order.order_of_key(key)); }

private:
    CountedTree _order;
    std::unordered_map<std::int64_t, Key> _keys;  // each player's key in _order
};

BoardRankIndex::BoardRankIndex() = default;
BoardRankIndex::~BoardRankIndex() = default;

std::optional<std::int64_t> BoardRankIndex::FollowedTo() const {
    std::shared_lock lock(_mutex);
    return _followedTo;
}

void BoardRankIndex::Fill(const std::vector<Change>& entries, std::int64_t followedTo) {
    std::unique_lock lock(_mutex);
    // An index that has followed to 12 ignores a fill read at 10, whose older rows would undo
    // changes already applied.
    if (_followedTo && *_followedTo >= followedTo) return;
    _boards.clear();
    for (const Change& entry : entries) Set(entry);
    _followedTo = followedTo;
}

void BoardRankIndex::Apply(const std::vector<Change>& changes, std::int64_t followedTo) {
    std::unique_lock lock(_mutex);
    if (!_followedTo || followedTo <= *_followedTo) return;
    for (const Change& change : changes) Set(change);
    _followedTo = followedTo;
}

std::int64_t BoardRankIndex::CountAhead(std::string_view board, const Key& key) const {
    std::shared_lock lock(_mutex);
    auto found = _boards.find(board);
    return found == _boards.end() ? 0 : found->second->CountAhead(key);
}

BoardRankIndex::Board& BoardRankIndex::BoardNamed(std::string_view board) {
    auto found = _boards.find(board);
    if (found == _boards.end()) found = _boards.emplace(std::string(board), std::make_unique<Board>()).first;
    return *found->second;
}

// The caller must hold the exclusive lock. Removing an entry from an unknown board returns early,
// so that it creates no empty board.
void BoardRankIndex::Set(const Change& change) {
    if (!change.Entry && !_boards.contains(change.Board)) return;
    BoardNamed(change.Board).Set(change.PlayerId, change.Entry);
}

} // namespace Server
