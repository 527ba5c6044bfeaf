#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/RedisProcess.h"
#include "support/TestServices.h"
#include "server/ranks/RedisRanks.h"
#include "server/ranks/StoreRanks.h"
#include "server/store/PostgresStore.h"

namespace {

using namespace Server;
using namespace std::chrono_literals;

// Waits for a condition for at most ten seconds (a bound, not a measure).
bool Eventually(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

std::vector<std::pair<std::int64_t, std::int64_t>> Rows(const BoardPage& page) {
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    for (const RankedRow& row : page.Rows) rows.emplace_back(row.Rank, row.Entry.PlayerId);
    return rows;
}

class RedisRanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_database.Usable());
        _store = std::make_unique<PostgresStore>(_database.Url(), 4);
        // Twelve players; scores with ties that only the time they were reached orders.
        const std::int64_t scores[] = {300, 500, 300, 900, 500, 100, 300, 700, 500, 300, 50, 900};
        for (std::size_t i = 0; i < std::size(scores); ++i) {
            _players.push_back(_store->CreatePlayer("p" + std::to_string(i), Token(static_cast<int>(i)), 1).Id);
            Rank(_players.back(), scores[i], nullptr);
        }
    }

    static std::string Token(int n) { return std::string(31, 't') + static_cast<char>('A' + n); }

    // Submits and accepts a run; tells the ranks of a new best as the server does.
    void Rank(std::int64_t player, std::int64_t score, Ranks* ranks) {
        ++_clock;
        std::string recording = "run " + std::to_string(_clock);
        std::string hash(32, '\0');
        hash.replace(0, std::to_string(_clock).size(), std::to_string(_clock));
        _store->SubmitRun(player, "main", hash, recording, _clock);
        auto claimed = _store->ClaimPending("test", _clock, 60000);
        ASSERT_TRUE(claimed);
        FinishOutcome outcome = _store->FinishSubmission(claimed->Submission.Id, "test", Verdict{true, score, ""}, _clock);
        if (ranks && outcome.NewBest) ranks->OnNewBest(*outcome.NewBest);
    }

    // Everything a reader sees agrees with the store's own order.
    void ExpectSameAsStore(Ranks& ranks) {
        StoreRanks truth(*_store);
        EXPECT_EQ(Rows(ranks.Top("main", 5)), Rows(truth.Top("main", 5)));
        EXPECT_EQ(ranks.Top("main", 5).Size, truth.Top("main", 5).Size);
        for (std::int64_t player : _players) {
            EXPECT_EQ(ranks.RankOf("main", player), truth.RankOf("main", player)) << "player " << player;
            for (std::int64_t limit : {1, 4, 20}) {  // at the board's ends, and longer than the board
                auto around = ranks.Around("main", player, limit);
                ASSERT_TRUE(around);
                EXPECT_EQ(Rows(*around), Rows(*truth.Around("main", player, limit)))
                    << "around player " << player << ", limit " << limit;
                EXPECT_EQ(around->Size, truth.Around("main", player, limit)->Size);
            }
        }
        EXPECT_FALSE(ranks.RankOf("main", 999999));
        EXPECT_FALSE(ranks.Around("main", 999999, 3));
        EXPECT_EQ(ranks.Top("empty", 5).Size, 0);
    }

    Testing::TestDatabase _database;
    Testing::RedisProcess _redis;
    std::unique_ptr<PostgresStore> _store;
    std::vector<std::int64_t> _players;
    std::int64_t _clock = 1000;
};

TEST_F(RedisRanksTest, RanksBuiltFromTheStoreOrderTiesByWhoReachedTheScoreFirst) {
    RedisRanks ranks(RedisAddress::Parse(_redis.Url()), *_store);
    ASSERT_TRUE(Eventually([&] { return ranks.Serving(); }));
    EXPECT_EQ(ranks.Rebuilds(), 1);
    ExpectSameAsStore(ranks);

    // A second server on the same Redis reads what the first one writes, without rebuilding.
    RedisRanks other(RedisAddress::Parse(_redis.Url()), *_store);
    ASSERT_TRUE(Eventually([&] { return other.Serving(); }));
    Rank(_players[10], 600, &ranks);  // from last to fourth
    Rank(_players[5], 900, &ranks);   // ties the two best, reached last
    Rank(_players[3], 800, &ranks);   // worse than the player's best: no new best
    ExpectSameAsStore(other);
    EXPECT_EQ(other.RankOf("main", _players[5]), 3);
    EXPECT_EQ(other.Rebuilds(), 0);

    // Another deployment on the same Redis keeps its sets under a prefix of its own.
    RedisRanks elsewhere(RedisAddress::Parse(_redis.Url() + "?prefix=elsewhere:"), *_store);
    ASSERT_TRUE(Eventually([&] { return elsewhere.Serving(); }));
    EXPECT_EQ(elsewhere.Rebuilds(), 1);
    ExpectSameAsStore(elsewhere);
}

TEST_F(RedisRanksTest, WithRedisStoppedReadsGoOnAndWhenItIsBackTheRanksAreRebuilt) {
    RedisRanks ranks(RedisAddress::Parse(_redis.Url()), *_store);
    ASSERT_TRUE(Eventually([&] { return ranks.Serving(); }));
    _redis.Stop();
    ExpectSameAsStore(ranks);  // the first read finds Redis gone and falls back
    EXPECT_FALSE(ranks.Serving());
    Rank(_players[10], 1000, &ranks);  // new bests while Redis is down
    Rank(_players[0], 800, &ranks);
    ExpectSameAsStore(ranks);

    _redis.Start();  // empty: it kept nothing
    ASSERT_TRUE(Eventually([&] { return ranks.Serving(); }));
    EXPECT_EQ(ranks.Rebuilds(), 2);
    ExpectSameAsStore(ranks);
    EXPECT_EQ(ranks.RankOf("main", _players[10]), 1);
}

// Redis that hangs for a while keeps its sets, but a new best written meanwhile never reached it: when it
// answers again the sets are rebuilt rather than read without that best.
TEST_F(RedisRanksTest, ABestThatCouldNotBeWrittenMakesTheSetsRebuilt) {
    RedisRanks::Options options;
    options.Timeout = 200ms;
    RedisRanks ranks(RedisAddress::Parse(_redis.Url()), *_store, options);
    ASSERT_TRUE(Eventually([&] { return ranks.Serving(); }));
    _redis.Pause();
    Rank(_players[10], 2000, &ranks);
    _redis.Resume();
    ASSERT_TRUE(Eventually([&] { return ranks.Rebuilds() == 2 && ranks.Serving(); }));
    EXPECT_EQ(ranks.RankOf("main", _players[10]), 1);
    ExpectSameAsStore(ranks);
}

TEST(RedisAddress, ParsesTheRanksUrl) {
    RedisAddress plain = RedisAddress::Parse("redis://127.0.0.1:6380");
    EXPECT_EQ(plain.Host, "127.0.0.1");
    EXPECT_EQ(plain.Port, 6380);
    RedisAddress full = RedisAddress::Parse("redis://:pa55@cache.internal:7000/3");
    EXPECT_EQ(full.Host, "cache.internal");
    EXPECT_EQ(full.Port, 7000);
    EXPECT_EQ(full.Database, 3);
    EXPECT_EQ(full.Password, "pa55");
    EXPECT_EQ(full.Describe(), "cache.internal:7000");
    EXPECT_EQ(full.Prefix, "skarn:");
    EXPECT_EQ(RedisAddress::Parse("redis://localhost").Port, 6379);
    EXPECT_EQ(RedisAddress::Parse("redis://h:1/?prefix=eu:").Prefix, "eu:");
    EXPECT_EQ(RedisAddress::Parse("redis://h:1?prefix=eu:").Port, 1);
    for (const char* bad : {"http://x:1", "redis://", "redis://h:0", "redis://h:99999", "redis://h:port", "redis://h:1/x",
                            "redis://h:1?prefix=", "redis://h:1?db=2"}) {
        EXPECT_THROW(RedisAddress::Parse(bad), std::invalid_argument) << bad;
    }
    try {
        RedisAddress::Parse("redis://:secret@h:notaport");
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
    }
}

} // namespace
