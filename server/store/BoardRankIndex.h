#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Server {

// The order of every board's entries in memory, as counted trees, so that the number of entries ahead of
// one is found in O(log n). A database's own index answers "how many rows come before this one" only by
// walking them (SQLite's b-trees keep no counts), which costs a read on a large board its whole length.
//
// The index is a copy; the database stays the truth. Its owner fills it from the database once and then
// hands it every change it learns of (Apply), each tagged with the database's change number it was read
// at, so that the index knows how far it has followed. Safe to call from many threads at once.
class BoardRankIndex {
public:
    // An entry's place in board order: score descending, then who reached it first.
    struct Key {
        std::int64_t Score = 0;
        std::int64_t ReachedAtMs = 0;
        std::int64_t SubmissionId = 0;
        std::int64_t PlayerId = 0;
    };
    // A player's entry as the database holds it now; empty Entry: the player has none on the board.
    struct Change {
        std::string Board;
        std::int64_t PlayerId = 0;
        std::optional<Key> Entry;
    };

    BoardRankIndex();
    ~BoardRankIndex();
    BoardRankIndex(const BoardRankIndex&) = delete;
    BoardRankIndex& operator=(const BoardRankIndex&) = delete;

    // The change number the index has followed the database to; empty until it was filled.
    std::optional<std::int64_t> FollowedTo() const;
    // Replaces the contents with these entries, read at change number followedTo (unless the index
    // already follows to that number or further).
    void Fill(const std::vector<Change>& entries, std::int64_t followedTo);
    // Applies changes read at change number followedTo (each replaces the player's entry); changes read at
    // or before the number already followed to are ignored, so two threads that read the same changes
    // apply them once.
    void Apply(const std::vector<Change>& changes, std::int64_t followedTo);
    // Entries of the board strictly ahead of key in board order (key need not be on the board).
    std::int64_t CountAhead(std::string_view board, const Key& key) const;

private:
    class Board;
    Board& BoardNamed(std::string_view board);
    void Set(const Change& change);

    mutable std::shared_mutex _mutex;
    std::map<std::string, std::unique_ptr<Board>, std::less<>> _boards;
    std::optional<std::int64_t> _followedTo;
};

} // namespace Server
