/*
 * Answers rank queries straight from the store, with nothing cached. The store counts positions
 * from 0, and ranks are made 1-based here.
 */
#include "server/ranks/StoreRanks.h"

namespace Server {

namespace {

// Entries must arrive in board order without gaps, since ranks are just counted up: first = 3
// numbers them 4, 5, 6.
BoardPage PageFrom(std::int64_t size, std::int64_t first, std::vector<BoardEntry> entries) {
    BoardPage page;
    page.Size = size;
    page.Rows.reserve(entries.size());
    std::int64_t rank = first + 1;
    for (auto& entry : entries) {
        page.Rows.push_back(RankedRow{rank++, std::move(entry)});
    }
    return page;
}

} // namespace

BoardPage StoreRanks::Top(std::string_view board, std::int64_t limit) {
    std::int64_t size = _store.BoardSize(board);
    return PageFrom(size, 0, _store.BoardRange(board, 0, limit));
}

std::optional<BoardPage> StoreRanks::Around(std::string_view board, std::int64_t playerId, std::int64_t limit) {
    auto position = _store.BoardPosition(board, playerId);
    if (!position) {
        return std::nullopt;
    }
    std::int64_t size = _store.BoardSize(board);
    AroundWindow window = WindowAround(position->second, size, limit);
    // The window is split into the entries on either side of the player, and the 1 subtracted is
    // the player's own. Position 5 in a window with First 3 and Count 5 gives 2 before and 2
    // after.
    const std::int64_t before = position->second - window.First;
    const std::int64_t after = window.Count - before - 1;
    return PageFrom(size, window.First, _store.BoardWindow(board, position->first, position->second, before, after));
}

std::optional<std::int64_t> StoreRanks::RankOf(std::string_view board, std::int64_t playerId) {
    auto position = _store.BoardPosition(board, playerId);
    if (!position) {
        return std::nullopt;
    }
    return position->second + 1;
}

} // namespace Server
