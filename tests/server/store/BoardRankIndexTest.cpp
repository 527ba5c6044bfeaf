// The in-memory board order against a plain sort of the same entries, through a long run of changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "server/store/BoardRankIndex.h"

namespace {

using Server::BoardRankIndex;
using Key = BoardRankIndex::Key;

bool Ahead(const Key& a, const Key& b) {
    return std::make_tuple(-a.Score, a.ReachedAtMs, a.SubmissionId, a.PlayerId) <
           std::make_tuple(-b.Score, b.ReachedAtMs, b.SubmissionId, b.PlayerId);
}

TEST(BoardRankIndexTest, CountsTheEntriesAheadAsASortOfTheBoardWould) {
    BoardRankIndex index;
    std::map<std::pair<std::string, std::int64_t>, Key> truth;
    index.Fill({{"a", 1, Key{10, 5, 1, 1}}, {"b", 1, Key{3, 1, 2, 1}}}, 2);
    truth[{"a", 1}] = Key{10, 5, 1, 1};
    truth[{"b", 1}] = Key{3, 1, 2, 1};
    std::mt19937_64 random(17);
    std::int64_t change = 2, submission = 2;
    for (int round = 0; round < 400; ++round) {
        // A few players per round: a new entry, a better or a worse one, ties of score and time, or none.
        std::vector<BoardRankIndex::Change> changes;
        for (int i = 0; i < 3; ++i) {
            const std::string board = random() % 4 == 0 ? "b" : "a";
            const std::int64_t player = static_cast<std::int64_t>(random() % 40) + 1;
            BoardRankIndex::Change one{board, player, std::nullopt};
            if (random() % 10 != 0) {
                one.Entry = Key{static_cast<std::int64_t>(random() % 8) * 10, static_cast<std::int64_t>(random() % 5),
                                ++submission, player};
                truth[{board, player}] = *one.Entry;
            } else {
                truth.erase({board, player});
            }
            changes.push_back(one);
        }
        index.Apply(changes, ++change);
        // Changes read at a number already followed are old news: applying them again changes nothing.
        if (round % 7 == 0) index.Apply({{"a", 1, Key{1000, 0, 0, 1}}}, change);
        for (const std::string board : {"a", "b", "none"}) {
            std::vector<Key> sorted;
            for (const auto& [where, key] : truth) {
                if (where.first == board) sorted.push_back(key);
            }
            std::sort(sorted.begin(), sorted.end(), Ahead);
            for (std::size_t at = 0; at < sorted.size(); ++at) {
                ASSERT_EQ(index.CountAhead(board, sorted[at]), static_cast<std::int64_t>(at)) << board << " round " << round;
            }
            // A key not on the board counts those ahead of where it would stand.
            const Key absent{35, 2, 0, 0};
            const auto expected = std::count_if(sorted.begin(), sorted.end(), [&](const Key& k) { return Ahead(k, absent); });
            ASSERT_EQ(index.CountAhead(board, absent), expected) << board << " round " << round;
        }
    }
    EXPECT_EQ(index.FollowedTo(), change);
}

} // namespace
