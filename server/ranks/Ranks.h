#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/store/Store.h"

namespace Server {

struct RankedRow {
    std::int64_t Rank = 0;  // 1-based
    BoardEntry Entry;
};

struct BoardPage {
    std::int64_t Size = 0;  // entries on the whole board
    std::vector<RankedRow> Rows;
};

// Where board order comes from: the store itself (StoreRanks), or a cache beside it (sorted sets) that
// the store feeds. Order: score descending, ties by who reached the score first (BoardEntry). Safe to call
// from many threads at once.
class Ranks {
public:
    virtual ~Ranks() = default;

    // The best limit entries.
    virtual BoardPage Top(std::string_view board, std::int64_t limit) = 0;
    // The limit entries around the player, the player's own among them (as near the middle as the board's
    // ends allow); empty when the player has no entry on the board.
    virtual std::optional<BoardPage> Around(std::string_view board, std::int64_t playerId, std::int64_t limit) = 0;
    // The player's 1-based rank; empty when the player has no entry.
    virtual std::optional<std::int64_t> RankOf(std::string_view board, std::int64_t playerId) = 0;
    // A run became the player's best (FinishOutcome::NewBest). The store already holds it; a cache
    // updates itself, and a cache that cannot be reached must not fail the call (it is rebuilt later).
    virtual void OnNewBest(const BoardEntry& entry) = 0;
    // The player's name changed (RenamePlayer): a cache of names forgets or updates it.
    virtual void OnRename(std::int64_t playerId) = 0;
};

// The window of limit positions around position on a board of size entries: [first, first + count).
struct AroundWindow {
    std::int64_t First = 0;
    std::int64_t Count = 0;
};
AroundWindow WindowAround(std::int64_t position, std::int64_t size, std::int64_t limit);

} // namespace Server
