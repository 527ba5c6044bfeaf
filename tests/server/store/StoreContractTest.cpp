// What StoreTest.cpp leaves out of the stores' contract, held against SQLite and PostgreSQL both: two
// store objects on one database (two servers) claiming at once, and the reads a ranks cache is built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "support/TestServices.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace {

using namespace Server;

// What one store needs to live for a test, and to open a second store on the same data (a second server).
class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;
    virtual std::unique_ptr<Store> Open() = 0;
};

class SqliteUnderTest final : public StoreUnderTest {
public:
    SqliteUnderTest() {
        _dir = std::filesystem::temp_directory_path() /
               ("skarn-store-test-" + std::to_string(::getpid()) + "-" + std::to_string(_counter++));
        std::filesystem::create_directories(_dir);
    }
    ~SqliteUnderTest() override { std::filesystem::remove_all(_dir); }
    std::unique_ptr<Store> Open() override { return std::make_unique<SqliteStore>((_dir / "store.db").string()); }

private:
    static inline int _counter = 0;
    std::filesystem::path _dir;
};

class PostgresUnderTest final : public StoreUnderTest {
public:
    std::unique_ptr<Store> Open() override {
        if (!_database.Usable()) throw StoreError("no test PostgreSQL");
        return std::make_unique<PostgresStore>(_database.Url(), 4);
    }

private:
    Testing::TestDatabase _database;
};

std::string Hash(int n) {
    std::string hash(32, '\0');
    hash[0] = static_cast<char>(n & 0xff);
    hash[1] = static_cast<char>((n >> 8) & 0xff);
    hash[31] = '\x80';  // bytes that are not text
    return hash;
}

class StoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            _under = std::make_unique<SqliteUnderTest>();
        } else {
            _under = std::make_unique<PostgresUnderTest>();
        }
        _store = _under->Open();
    }

    std::int64_t Player(const std::string& name, int tokenSeed) {
        return _store->CreatePlayer(name, Hash(100000 + tokenSeed), 1000).Id;
    }
    // Submits, claims and finishes one run; returns its submission id.
    std::int64_t Ranked(std::int64_t player, std::int64_t score, std::int64_t atMs, const std::string& board = "main") {
        static int recording = 0;
        ++recording;
        SubmitOutcome submitted =
            _store->SubmitRun(player, board, Hash(recording), "recording " + std::to_string(recording), atMs);
        auto claimed = _store->ClaimPending("test", atMs, 60000);
        EXPECT_TRUE(claimed);
        EXPECT_EQ(claimed->Submission.Id, submitted.Submission.Id);
        FinishOutcome finished = _store->FinishSubmission(claimed->Submission.Id, "test", Verdict{true, score, ""}, atMs);
        EXPECT_TRUE(finished.Applied);
        return submitted.Submission.Id;
    }
    std::vector<std::pair<std::string, std::int64_t>> Board(const std::string& board = "main") {
        std::vector<std::pair<std::string, std::int64_t>> rows;
        for (const BoardEntry& entry : _store->BoardRange(board, 0, 100)) rows.emplace_back(entry.Name, entry.Score);
        return rows;
    }

    std::unique_ptr<StoreUnderTest> _under;
    std::unique_ptr<Store> _store;
};

TEST_P(StoreContract, TheBoardsReadsAgreeWithEachOtherAndKeepBytesAsTheyAre) {
    std::int64_t ada = Player("Ada", 1), bob = Player("Bob", 2), cy = Player("Cy", 3), dee = Player("Dee", 4);
    const std::string bytes("\0rec\xff", 5);
    std::int64_t first = _store->SubmitRun(bob, "main", Hash(9999), bytes, 2000).Submission.Id;
    ASSERT_EQ(_store->ClaimPending("w", 2000, 1000)->Recording, bytes);
    std::int64_t bobsRun = _store->FinishSubmission(first, "w", Verdict{true, 500, ""}, 2000).Submission.RunId;
    EXPECT_EQ(_store->RunRecording(bobsRun).value_or(""), bytes);
    Ranked(ada, 500, 1000);   // the same score, reached earlier
    Ranked(cy, 900, 3000);
    Ranked(dee, 100, 4000);
    Ranked(dee, 500, 5000);   // Dee's better run: now tied with Ada and Bob, but last of them
    Ranked(cy, 900, 6000);    // equal to Cy's best: the earlier one stays
    Ranked(ada, 50, 7000);    // worse than Ada's best: nothing moves
    using Rows = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(Board(), (Rows{{"Cy", 900}, {"Ada", 500}, {"Bob", 500}, {"Dee", 500}}));
    EXPECT_EQ(_store->BoardSize("main"), 4);
    EXPECT_EQ(_store->BoardSize("other"), 0);
    auto position = _store->BoardPosition("main", dee);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->second, 3);
    EXPECT_EQ(position->first.ReachedAtMs, 5000);
    EXPECT_EQ(_store->BoardPosition("main", cy)->first.ReachedAtMs, 3000);
    EXPECT_EQ(_store->BoardPosition("main", ada)->second, 1);
    std::vector<BoardEntry> middle = _store->BoardRange("main", 1, 2);
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].Name, "Ada");
    EXPECT_EQ(middle[1].Name, "Bob");
    _store->RenamePlayer(bob, "Robert");
    EXPECT_EQ(_store->BoardRange("main", 2, 1).at(0).Name, "Robert");
    std::vector<BoardEntry> some = _store->BoardEntries("main", {ada, dee, 99999});
    ASSERT_EQ(some.size(), 2u);
    for (const BoardEntry& entry : some) EXPECT_EQ(entry.Name, entry.PlayerId == ada ? "Ada" : "Dee");

    Ranked(ada, 10, 8000, "other");
    EXPECT_EQ(_store->BoardSize("other"), 1);
    std::vector<BoardEntry> all;
    _store->ForEachBoardEntry([&](const std::vector<BoardEntry>& batch) { all.insert(all.end(), batch.begin(), batch.end()); });
    ASSERT_EQ(all.size(), 5u) << "every entry of every board";
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const BoardEntry& e) { return e.Board == "other"; }), 1);
    auto recording = _store->RunRecording(_store->BoardRange("main", 0, 1).at(0).RunId);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->rfind("recording ", 0), 0u);
}

// Two servers on one store claim from one queue at once: every submission is decided exactly once.
TEST_P(StoreContract, TwoServersClaimingAtOnceNeverTakeTheSameSubmission) {
    std::int64_t ada = Player("Ada", 1);
    constexpr int Count = 60;
    for (int i = 0; i < Count; ++i) _store->SubmitRun(ada, "main", Hash(i), "r", 100 + i);
    std::unique_ptr<Store> second = _under->Open();
    std::vector<std::vector<std::int64_t>> decided(4);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            Store& store = w % 2 == 0 ? *_store : *second;
            std::string owner = "worker" + std::to_string(w);
            while (auto claimed = store.ClaimPending(owner, 1000, 60000)) {
                if (store.FinishSubmission(claimed->Submission.Id, owner, Verdict{true, claimed->Submission.Id, ""}, 1001)
                        .Applied) {
                    decided[static_cast<std::size_t>(w)].push_back(claimed->Submission.Id);
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    std::multiset<std::int64_t> all;
    for (const auto& ids : decided) all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), all.size()) << "a submission decided twice";
    EXPECT_EQ(_store->CountPending(2000), 0);
    EXPECT_EQ(_store->BoardSize("main"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& parameter) { return parameter.param; });

} // namespace
