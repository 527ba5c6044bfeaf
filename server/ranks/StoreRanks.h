#pragma once
#include "server/ranks/Ranks.h"

namespace Server {

// Board order straight from the store's queries: the default, and what the server falls back to while a
// ranks cache cannot be reached.
class StoreRanks final : public Ranks {
public:
    explicit StoreRanks(Store& store) : _store(store) {}

    BoardPage Top(std::string_view board, std::int64_t limit) override;
    std::optional<BoardPage> Around(std::string_view board, std::int64_t playerId, std::int64_t limit) override;
    std::optional<std::int64_t> RankOf(std::string_view board, std::int64_t playerId) override;
    void OnNewBest(const BoardEntry&) override {}
    void OnRename(std::int64_t) override {}

private:
    Store& _store;
};

} // namespace Server
