// The online services' client (what the leaderboard and settings screens read) against a real
// skarn-server on loopback, in this process: the main thread's queue is pumped as frames would.
#include "platform/services/OnlineGameServices.h"

#include <gtest/gtest.h>

#include "ServerHarness.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/HttpClient.h"

using namespace ServerTesting;

namespace {

// Drives the shared online client against an in-process server, with one client object playing
// several devices in turn. Answers come back as callbacks on the main thread's queue, so a test
// starts a request and then pumps that queue until the state it waits for appears. The fixture
// gives each test its own server and scratch directory, and signing in under another name reopens
// the client on that device's directory. Teardown has to quiet the client and its threads, because
// both outlive a single test.
template <typename Done>
bool PumpUntil(Done done, double seconds = 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        Platform::MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more after the deadline, so that a result delivered by the last pump still
    // counts.
    return done();
}

class OnlineGameServicesTest : public ::testing::Test {
protected:
    // Declared before the server so that it is destroyed after it: the server's files lie in this
    // directory.
    ScratchDir scratch;
    std::unique_ptr<TestServer> server;
    std::string url;
    Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
    std::vector<std::string> messages;

    void SetUp() override {
        TestServer::Settings settings;
        settings.DataDir = scratch.Path() / "server";
        server = std::make_unique<TestServer>(settings, TestServer::StoreUrlFor(scratch.Path()));
        url = "http://127.0.0.1:" + std::to_string(server->Port());
    }
    // The queue is cleared last, once the worker threads that could still add to it have stopped.
    // A callback left in it could refer to locals of a finished test or to this fixture.
    void TearDown() override {
        Platform::HttpClient::CancelAll();
        online.Close();
        Platform::WorkerThreads::StopAll();
        Platform::MainThreadQueue::Clear();
    }
    // Opens the device whose data directory is name and signs it in.
    void SignIn(const std::string& name) {
        // The client is a single shared object, so the previous device must be closed before
        // another directory is opened.
        online.Close();
        const fs::path dir = scratch.Path() / name;
        fs::create_directories(dir);
        ASSERT_EQ(online.Open(url, dir.string()), "");
        // Messages count from this sign-in on, which lets a test expect exactly one after a single
        // ranked run.
        messages.clear();
        online.SetMessageListener([this](const std::string& text) { messages.push_back(text); });
        online.SignIn();
        ASSERT_TRUE(PumpUntil([&] { return online.IsSignedIn(); }));
    }
    // This device's player makes a best run and waits for its verdict.
    void RankABestRun(unsigned seed) {
        const std::string bytes = BotRecording(scratch.Path(), seed, online.PlayerId());
        // Accepted and rejected are added up so that either verdict ends the wait. The sum is
        // taken before the submission, since the counters may already hold earlier runs.
        const int decided = online.CurrentStats().ScoresAccepted + online.CurrentStats().ScoresRejected;
        online.SubmitBestRun(Board, bytes, online.PlayerId());
        ASSERT_TRUE(PumpUntil([&] {
            // The message is awaited too, because callers read it right after this returns.
            return online.CurrentStats().ScoresAccepted + online.CurrentStats().ScoresRejected > decided && !messages.empty();
        }));
    }
};

TEST_F(OnlineGameServicesTest, TheBoardShowsEveryonesRowsTheirNamesAndThePlayersOwnRow) {
    SignIn("bo");
    const std::string bo = online.PlayerId();
    RankABestRun(9);
    SignIn("ada");
    const std::string ada = online.PlayerId();
    ASSERT_NE(ada, bo);
    bool renamed = false;
    // An empty error means success, so the starting value has to be something else for an
    // unanswered request to show.
    std::string renameError = "not answered";
    online.Rename("Ada Ł.", [&](std::string error) {
        renameError = std::move(error);
        renamed = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return renamed; }));
    EXPECT_EQ(renameError, "");
    EXPECT_EQ(online.PlayerName(), "Ada Ł.");
    RankABestRun(5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("New best: rank ", 0), 0u) << messages[0];
    // Bo's run was ranked first, so Ada's verdict must count two players.
    EXPECT_NE(messages[0].find(" of 2"), std::string::npos) << messages[0];

    // Read before the refresh is asked for, so that the change waited for below cannot be missed.
    const unsigned revision = online.Revision();
    online.RefreshBoard(Board);
    ASSERT_TRUE(PumpUntil([&] { return online.Revision() != revision && online.CurrentBoard().Loaded; }));
    const auto& board = online.CurrentBoard();
    EXPECT_EQ(board.Size, 2);
    ASSERT_EQ(board.Top.size(), 2u);
    EXPECT_EQ(board.Top[0].Rank, 1);
    EXPECT_EQ(board.Top[1].Rank, 2);
    EXPECT_GE(board.Top[0].Score, board.Top[1].Score);
    for (const auto& row : board.Top) {
        EXPECT_EQ(row.IsPlayer, row.PlayerId == ada);
        if (row.PlayerId == ada) {
            EXPECT_EQ(row.Name, "Ada Ł.");
        } else {
            EXPECT_EQ(row.PlayerId, bo);
            // Bo never took a name, so the row shows the one the server gave.
            EXPECT_EQ(row.Name.rfind("Runner ", 0), 0u);
        }
    }
    ASSERT_TRUE(board.PlayerRank.has_value());
    EXPECT_FALSE(board.Around.empty());

    // The other player's run, downloaded to be watched, is the recording they sent.
    const auto other = std::find_if(board.Top.begin(), board.Top.end(), [&](const auto& row) { return row.PlayerId == bo; });
    ASSERT_NE(other, board.Top.end());
    std::string bytes, error = "not answered";
    online.DownloadRun(other->RunId, [&](std::string b, std::string e) {
        bytes = std::move(b);
        error = std::move(e);
    });
    ASSERT_TRUE(PumpUntil([&] { return error != "not answered"; }));
    EXPECT_EQ(error, "");
    EXPECT_EQ(Parsed(bytes).PlayerId, bo);
    // A run that is not there says so.
    online.DownloadRun(999999, [&](std::string b, std::string e) {
        bytes = std::move(b);
        error = std::move(e);
    });
    // The first download left bytes filled and error empty, so this condition cannot hold until
    // the second callback has replaced both.
    ASSERT_TRUE(PumpUntil([&] { return bytes.empty() && error != ""; }));
    EXPECT_EQ(error, "there is no such run");
}

TEST_F(OnlineGameServicesTest, ARunIsNeverSentForAnotherPlayerAndABadNameIsRefusedWithTheReason) {
    SignIn("bo");
    const std::string bo = online.PlayerId();
    const std::string bosRun = BotRecording(scratch.Path(), 9, bo);
    SignIn("ada");
    // A session that began as another player (the device changed hands meanwhile) keeps its run unsent.
    online.SubmitBestRun(Board, bosRun, bo);
    // The condition is never true, so this pumps for the full half second, giving a wrongly sent
    // run time to go out. The false result is expected and ignored.
    PumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(online.HasPendingRun());
    EXPECT_EQ(online.CurrentStats().ScoresSubmitted, 0);
    // The server is asked directly as well, so the check does not rest on the client's own
    // counters.
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top").Json()["size"], 0);

    std::string error = "not answered";
    // The escape takes exactly four hex digits, so this is U+202E, the right-to-left override,
    // followed by "evil".
    online.Rename("\u202Eevil", [&](std::string e) { error = std::move(e); });
    ASSERT_TRUE(PumpUntil([&] { return error != "not answered"; }));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(online.PlayerName().find("evil"), std::string::npos);
}

TEST_F(OnlineGameServicesTest, UnlocksMadeOfflineAreSentAtTheNextSignIn) {
    SignIn("ada");
    online.Close();  // the account is written by then
    // Accounts are kept by server URL, and the token read here lets the test question the server
    // as this player without going through the client.
    const std::string token = nlohmann::json::parse(ReadFile(scratch.Path() / "ada" / "online-account.json"))["accounts"][url]["token"];
    // Before the sign-in answers (offline, or the server down): kept with the account, through a restart.
    ASSERT_EQ(online.Open(url, (scratch.Path() / "ada").string()), "");
    online.UnlockAchievement("score-200");
    // Closing and reopening the same directory stands for a restart: the unlock can then come back
    // only from what was stored on disk.
    online.Close();
    ASSERT_EQ(online.Open(url, (scratch.Path() / "ada").string()), "");
    online.SignIn();
    ASSERT_TRUE(PumpUntil([&] {
        return std::find(online.Achievements().begin(), online.Achievements().end(), "score-200") != online.Achievements().end();
    }));
    const auto list = server->Get("/v1/players/me/achievements", token).Json()["achievements"];
    // Exactly one entry: the unlock survived the restart and is not listed twice.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], "score-200");
}

} // namespace
