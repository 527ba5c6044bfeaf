// The storage contract every store keeps (SQLite here; SKARN_TEST_STORE names another, see
// ServerHarness.h): atomic claims with leases, verdicts recorded once, board order with ties, schema
// versions.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include <sqlite3.h>

#include "ServerHarness.h"
#include "server/ranks/StoreRanks.h"
#include "server/store/StoreFactory.h"

namespace {

using namespace ServerTesting;
using namespace Server;

// Packs n into the first four bytes, lowest byte first, and leaves the other 28 zero: Hash(258)
// starts with bytes 2, 1, 0, 0. Different n therefore give different hashes of the 32 bytes used
// as keys here.
std::string Hash(int n) {
    std::string hash(32, '\0');
    for (int i = 0; i < 4; ++i) hash[static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
    return hash;
}

// Gives each test an open store with helpers to fill it. Member order matters: url is built from
// scratch and store is opened from both, and destruction runs the other way, so the store goes
// before its folder.
class StoreTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::string url = TestServer::StoreUrlFor(scratch.Path());
    std::unique_ptr<Store> store = OpenStore(url, scratch.Path().string());

    std::int64_t Player(const std::string& name) {
        // Counted across the whole process, so no two players share a token hash. Starting above
        // 1000000 keeps these clear of the small numbers the tests pass to Hash themselves.
        static int serial = 0;
        return store->CreatePlayer(name, Hash(1000000 + ++serial), 1).Id;
    }
    // A submission accepted with score, submitted at time at.
    std::int64_t Accept(std::int64_t player, std::int64_t score, std::int64_t at) {
        // A fresh hash for each call, because a hash the store already knows would return the
        // earlier submission instead of making a new one.
        static int serial = 0;
        auto submitted = store->SubmitRun(player, Board, Hash(++serial), "bytes", at);
        // Takes whichever submission is claimable, so Accept works only while nothing else is
        // pending; the id check below catches a leftover from the test.
        auto claimed = store->ClaimPending("test", at, 60000);
        EXPECT_TRUE(claimed);
        EXPECT_EQ(claimed->Submission.Id, submitted.Submission.Id);
        // The owner must be the name that made the claim, or the verdict is not applied.
        EXPECT_TRUE(store->FinishSubmission(claimed->Submission.Id, "test", Verdict{true, score, {}}, at).Applied);
        return submitted.Submission.Id;
    }
};

TEST_F(StoreTest, ConcurrentClaimsTakeEachSubmissionOnce) {
    const std::int64_t player = Player("P");
    constexpr int Count = 120;
    // Submitted at 1000 to 1119, all before the 5000 that the counts and claims below use as the
    // current time.
    for (int i = 0; i < Count; ++i) store->SubmitRun(player, Board, Hash(i), "r", 1000 + i);
    EXPECT_EQ(store->CountPending(5000), Count);
    std::mutex mutex;
    // A multiset keeps repeats, so a submission claimed twice would still show up in the size.
    std::multiset<std::int64_t> claimed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            const std::string owner = "worker" + std::to_string(t);
            // Every thread passes the same fixed time, so a lease taken at 5000 for 60000 cannot
            // end during the test. A second claim of one submission could not be explained by
            // expiry. A thread stops at its first empty claim.
            while (auto claim = store->ClaimPending(owner, 5000, 60000)) {
                store->FinishSubmission(claim->Submission.Id, owner, Verdict{false, 0, "test"}, 5000);
                // Guards only the multiset. The store calls stay outside the lock so that the
                // threads really compete in the store.
                std::lock_guard lock(mutex);
                claimed.insert(claim->Submission.Id);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(claimed.size(), static_cast<std::size_t>(Count));
    // Together with the total above, 120 claims of 120 distinct ids means each was taken exactly
    // once.
    EXPECT_EQ(std::set<std::int64_t>(claimed.begin(), claimed.end()).size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(store->CountPending(5000), 0);
}

TEST_F(StoreTest, AnEndedLeaseIsClaimedAgainAndTheOldOwnersVerdictIsRefused) {
    const std::int64_t player = Player("P");
    const auto submitted = store->SubmitRun(player, Board, Hash(1), "recording", 1000);
    ASSERT_TRUE(submitted.Created);
    // The same bytes again: the first submission, nothing new.
    const auto again = store->SubmitRun(Player("Q"), Board, Hash(1), "recording", 1001);
    EXPECT_FALSE(again.Created);
    EXPECT_EQ(again.Submission.Id, submitted.Submission.Id);
    // The repeat came from another player, yet the submission still belongs to the one who sent it
    // first.
    EXPECT_EQ(again.Submission.PlayerId, player);

    // Claimed at 2000 for 1000, so the lease runs to 3000: a claim at 2500 finds nothing, one at
    // 3001 succeeds and counts as the second attempt.
    auto first = store->ClaimPending("killed", 2000, 1000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Recording, "recording");
    EXPECT_FALSE(store->ClaimPending("other", 2500, 1000)) << "a live lease is not taken";
    EXPECT_EQ(store->CountVerifying(2500), 1);
    auto second = store->ClaimPending("other", 3001, 1000);
    ASSERT_TRUE(second) << "an ended lease is taken again";
    EXPECT_EQ(second->Attempts, 2);
    // The claim now belongs to "other", so the old owner can neither extend it nor decide it. Its
    // score of 5 must leave no trace, which the stored 7 confirms at the end.
    EXPECT_FALSE(store->RenewLease(submitted.Submission.Id, "killed", 9000));
    EXPECT_FALSE(store->FinishSubmission(submitted.Submission.Id, "killed", Verdict{true, 5, {}}, 3100).Applied);
    const auto done = store->FinishSubmission(submitted.Submission.Id, "other", Verdict{true, 7, {}}, 3200);
    EXPECT_TRUE(done.Applied);
    ASSERT_TRUE(done.NewBest);
    EXPECT_EQ(done.NewBest->Score, 7);
    // The owner is right and its lease runs to 4001, so this is refused only because the
    // submission is already decided.
    EXPECT_FALSE(store->FinishSubmission(submitted.Submission.Id, "other", Verdict{false, 0, "late"}, 3300).Applied);
    const auto stored = store->FindSubmission(submitted.Submission.Id);
    EXPECT_EQ(stored->State, SubmissionState::Accepted);
    EXPECT_EQ(stored->Score, 7);
    EXPECT_EQ(store->RunRecording(stored->RunId), "recording");
}

TEST_F(StoreTest, TheBoardOrdersByScoreThenByWhoReachedItFirst) {
    const std::int64_t early = Player("Early"), late = Player("Late"), top = Player("Top"), low = Player("Low");
    // Late is accepted first but with the later time, so ordering the tie by submission id instead
    // of by time would put these two the wrong way round.
    Accept(late, 100, 5000);
    Accept(early, 100, 4000);
    Accept(top, 300, 6000);
    Accept(low, 50, 1000);
    // A worse run and an equal later run change nothing; a better one moves the player up.
    Accept(low, 20, 7000);
    Accept(early, 100, 8000);
    StoreRanks ranks(*store);
    const auto page = ranks.Top(Board, 10);
    ASSERT_EQ(page.Size, 4);
    std::vector<std::int64_t> order;
    for (const auto& row : page.Rows) order.push_back(row.Entry.PlayerId);
    EXPECT_EQ(order, (std::vector<std::int64_t>{top, early, late, low}));
    EXPECT_EQ(page.Rows[1].Entry.Score, 100);
    EXPECT_EQ(*ranks.RankOf(Board, late), 3);
    // Low jumps from last to first, and the board is now low, top, early, late. The same ranks
    // object must see the change.
    Accept(low, 400, 9000);
    EXPECT_EQ(*ranks.RankOf(Board, low), 1);

    // Around: the window holds the player and stays inside the board.
    struct Case {
        std::int64_t player;
        std::int64_t limit;
        std::int64_t firstRank;
        // Smaller than limit when the board has fewer rows than were asked for.
        std::size_t rows;
    };
    // With low, top, early, late at ranks 1 to 4: three around low are cut at the top and give 1
    // to 3, three around early give 2 to 4, one around late is rank 4 alone, and ten around late
    // give all four rows.
    for (const Case& c : {Case{low, 3, 1, 3}, Case{early, 3, 2, 3}, Case{late, 1, 4, 1}, Case{late, 10, 1, 4}}) {
        const auto around = ranks.Around(Board, c.player, c.limit);
        ASSERT_TRUE(around);
        ASSERT_EQ(around->Rows.size(), c.rows);
        EXPECT_EQ(around->Rows.front().Rank, c.firstRank);
        const bool present = std::any_of(around->Rows.begin(), around->Rows.end(),
                                         [&](const RankedRow& row) { return row.Entry.PlayerId == c.player; });
        EXPECT_TRUE(present);
        // The same rows, in the same order, as that stretch of the whole board.
        const auto whole = ranks.Top(Board, 10);
        // Ranks start at 1 and the rows of the whole board at index 0, hence the minus one.
        for (const auto& row : around->Rows) {
            EXPECT_EQ(row.Entry.PlayerId, whole.Rows[static_cast<std::size_t>(row.Rank - 1)].Entry.PlayerId) << row.Rank;
        }
    }
    // A player without an accepted run has no place on the board, so there is no window at all,
    // not an empty one.
    EXPECT_FALSE(ranks.Around(Board, Player("Nobody"), 5));
}

TEST_F(StoreTest, AroundAPlayerAmongTiesIsTheBoardsOwnStretch) {
    // Scores with many ties, reached at times out of id order.
    std::vector<std::int64_t> players;
    for (int i = 0; i < 40; ++i) {
        players.push_back(Player(std::string("T").append(std::to_string(i))));
        // Ten players share each score of 0, 10, 20 and 30, and the remainder scatters their
        // times: with score 0, i = 4 gets 1054 and i = 8 gets 1011, so the later id ranks ahead.
        Accept(players.back(), (i % 4) * 10, 1000 + (i * 7919) % 97);
    }
    StoreRanks ranks(*store);
    const auto whole = ranks.Top(Board, 100);
    ASSERT_EQ(whole.Rows.size(), 40u);
    for (std::int64_t player : players) {
        for (std::int64_t limit : {1, 4, 7, 40}) {
            const auto around = ranks.Around(Board, player, limit);
            ASSERT_TRUE(around);
            // No limit exceeds the 40 rows, so even a window at either end of the board must be
            // full: it shifts inward instead of getting shorter.
            ASSERT_EQ(around->Rows.size(), static_cast<std::size_t>(limit));
            for (const auto& row : around->Rows) {
                ASSERT_EQ(row.Entry.PlayerId, whole.Rows[static_cast<std::size_t>(row.Rank - 1)].Entry.PlayerId)
                    << "player " << player << " limit " << limit << " rank " << row.Rank;
            }
        }
    }
}

TEST_F(StoreTest, AStoreOfANewerSchemaIsRefusedAndLeftAsItIs) {
    if (url.rfind("sqlite:", 0) != 0) GTEST_SKIP() << "edits the SQLite file directly";
    EXPECT_EQ(store->StoredSchemaVersion(), Store::SchemaVersion);
    Player("Kept");
    // Closes the store before the file is changed through a connection of its own.
    store.reset();
    // Drops the seven characters of "sqlite:" and leaves the file path.
    const std::string path = url.substr(7);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_info SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    try {
        OpenStore(url, scratch.Path().string());
        FAIL() << "a newer store was opened";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("schema version 99, newer than this server's " + std::to_string(Store::SchemaVersion)),
                  std::string::npos)
            << error.what();
    }
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Two scalar subqueries give one row with both facts: the version is still 99 and the one
    // player is still there, so the refused open changed neither.
    sqlite3_prepare_v2(db, "SELECT (SELECT version FROM schema_info), (SELECT count(*) FROM players)", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 99);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(StoreTest, PlayersAreFoundByTheirTokensHashOnly) {
    const auto created = store->CreatePlayer("Named", Hash(77), 10);
    EXPECT_EQ(store->FindPlayerByTokenHash(Hash(77))->Id, created.Id);
    EXPECT_FALSE(store->FindPlayerByTokenHash(Hash(78)));
    EXPECT_FALSE(store->FindPlayerByTokenHash(""));
    EXPECT_TRUE(store->RenamePlayer(created.Id, "Renamed"));
    EXPECT_EQ(store->FindPlayer(created.Id)->Name, "Renamed");
    EXPECT_FALSE(store->RenamePlayer(created.Id + 1000, "Ghost"));
    EXPECT_TRUE(store->UnlockAchievement(created.Id, "score-200", 20));
    // Unlocking again reports false and keeps the first time, 20, rather than 30.
    EXPECT_FALSE(store->UnlockAchievement(created.Id, "score-200", 30));
    const auto achievements = store->Achievements(created.Id);
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_EQ(achievements[0].UnlockedAtMs, 20);
}

TEST_F(StoreTest, ATransferCodeGivesItsPlayerAnotherTokenOnceAndOnlyBeforeItExpires) {
    const auto ada = store->CreatePlayer("Ada", Hash(501), 10);
    // Hashes in the 500s stand for first tokens, the 600s for codes and the 700s and 800s for
    // tokens a claim would add. A code is saved with its expiry and claimed with the current time.
    store->SaveTransferCode(ada.Id, Hash(601), 1000);
    EXPECT_FALSE(store->ClaimTransferCode(Hash(602), Hash(701), 500)) << "a code never made";
    const auto claimed = store->ClaimTransferCode(Hash(601), Hash(702), 500);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->Id, ada.Id);
    EXPECT_EQ(claimed->Name, "Ada");
    EXPECT_FALSE(store->ClaimTransferCode(Hash(601), Hash(703), 600)) << "a code works once";
    EXPECT_EQ(store->FindPlayerByDeviceTokenHash(Hash(702))->Id, ada.Id);
    // A refused claim must not leave its new token behind.
    EXPECT_FALSE(store->FindPlayerByDeviceTokenHash(Hash(703)));
    EXPECT_FALSE(store->FindPlayerByDeviceTokenHash(Hash(501))) << "the first token is not a device's";
    EXPECT_EQ(store->FindPlayerByTokenHash(Hash(501))->Id, ada.Id) << "the first device keeps its token";

    // At its expiry a code is dead, and stays dead for an earlier clock (another server's).
    store->SaveTransferCode(ada.Id, Hash(604), 2000);
    EXPECT_FALSE(store->ClaimTransferCode(Hash(604), Hash(704), 2000));
    // Depends on the call before it: 1500 is earlier than the expiry of 2000, so the code is
    // refused here only because the late claim already ended it.
    EXPECT_FALSE(store->ClaimTransferCode(Hash(604), Hash(705), 1500));
    // A player's newer code replaces the earlier one.
    store->SaveTransferCode(ada.Id, Hash(605), 5000);
    store->SaveTransferCode(ada.Id, Hash(606), 5000);
    // Both codes run to 5000, so at 3000 the first is refused for being replaced, not for its age.
    EXPECT_FALSE(store->ClaimTransferCode(Hash(605), Hash(706), 3000));
    EXPECT_TRUE(store->ClaimTransferCode(Hash(606), Hash(707), 3000));

    // Claims at once (on one store or on several servers): one wins.
    store->SaveTransferCode(ada.Id, Hash(608), 9000);
    std::atomic<int> wins{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            // Each thread brings a token hash of its own, 800 to 805, so they compete for the code
            // alone and not over a repeated token.
            if (store->ClaimTransferCode(Hash(608), Hash(800 + t), 4000)) ++wins;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wins.load(), 1);
}

TEST_F(StoreTest, AStoreOfTheFirstSchemaIsMigratedWithItsPlayers) {
    if (url.rfind("sqlite:", 0) != 0) GTEST_SKIP() << "edits the SQLite file directly";
    const auto kept = store->CreatePlayer("Kept", Hash(901), 10);
    store.reset();
    const std::string path = url.substr(7);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Turns the current file into a version 1 store by removing the two tables that version lacks;
    // the player row stays.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE transfer_codes; DROP TABLE device_tokens; UPDATE schema_info SET version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    store = OpenStore(url, scratch.Path().string());
    EXPECT_EQ(store->StoredSchemaVersion(), Store::SchemaVersion);
    EXPECT_EQ(store->FindPlayerByTokenHash(Hash(901))->Id, kept.Id);
    // Saving and claiming a code uses both dropped tables, so this shows that the migration made
    // them again and not just that it raised the version number.
    store->SaveTransferCode(kept.Id, Hash(902), 100);
    EXPECT_EQ(store->ClaimTransferCode(Hash(902), Hash(903), 50)->Id, kept.Id);
}

} // namespace
