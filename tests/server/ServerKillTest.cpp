// kill -9 in a stream of submissions, on whichever store the run chose (StoreVariantEnvironment.cpp):
// every submission that was answered is decided after the restart, exactly once, and none is lost.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>

#include "ServerHarness.h"
#include "server/store/StoreFactory.h"

namespace {

using namespace ServerTesting;

struct Sent {
    std::size_t Player = 0;
    std::size_t Recording = 0;
};

class ServerKillTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::string store = TestServer::StoreUrlFor(scratch.Path());
    std::vector<Player> players;
    std::vector<std::vector<std::string>> recordings;  // per player, distinct sessions of their own
    std::map<std::int64_t, Sent> answered;             // submission id -> what it was
    std::vector<std::unique_ptr<TestServer>> servers;

    TestServer& Serve(const std::string& name, int verifiers = 2) {
        TestServer::Settings settings;
        settings.DataDir = scratch.Path() / name;
        // A short lease: a killed server's claims are taken again a second after it died.
        settings.Extra = {"--player-rate", "0", "--lease-seconds", "1", "--verifiers", std::to_string(verifiers)};
        servers.push_back(std::make_unique<TestServer>(settings, store));
        return *servers.back();
    }

    void MakePlayers(TestServer& server, std::size_t count, std::size_t runsEach) {
        for (std::size_t p = 0; p < count; ++p) {
            players.push_back(NewPlayer(server, "Runner " + std::to_string(p)));
            recordings.emplace_back();
            for (std::size_t r = 0; r < runsEach; ++r) {
                recordings.back().push_back(BotRecording(scratch.Path(), static_cast<unsigned>(100 + 10 * p + r),
                                                         std::to_string(players.back().Id)));
            }
        }
    }

    // One submission; the id when it was answered (202, or 200 for a recording already stored).
    std::optional<std::int64_t> Submit(const TestServer& server, const Sent& sent) {
        HttpAnswer answer;
        try {
            answer = server.Post(std::string("/v1/boards/") + Board + "/runs", recordings[sent.Player][sent.Recording],
                                 players[sent.Player].Token, "application/octet-stream");
        } catch (const std::exception&) {
            return std::nullopt;  // refused or cut off by the kill: no answer
        }
        if (answer.Status != 202 && answer.Status != 200) return std::nullopt;
        return answer.Json()["submissionId"].get<std::int64_t>();
    }

    void Record(std::int64_t id, const Sent& sent) {
        auto [at, fresh] = answered.emplace(id, sent);
        if (!fresh) {
            // The same id again is only right for the same recording sent again.
            EXPECT_EQ(at->second.Player, sent.Player);
            EXPECT_EQ(at->second.Recording, sent.Recording);
        }
    }

    // Every answered submission is accepted; each was decided once (one "accepted" line in all the
    // servers' logs, one run); the board holds each player's best.
    void ExpectAllDecidedOnce(const TestServer& reader) {
        std::map<std::size_t, std::int64_t> best;
        std::set<std::int64_t> runs;
        for (const auto& [id, sent] : answered) {
            const auto verdict = AwaitVerdict(reader, id, players[sent.Player].Token);
            ASSERT_EQ(verdict.value("status", ""), "accepted") << "submission " << id << ": " << verdict.dump();
            best[sent.Player] = std::max(best[sent.Player], verdict["score"].get<std::int64_t>());
            EXPECT_TRUE(runs.insert(verdict["runId"].get<std::int64_t>()).second) << "two submissions, one run";
        }
        std::string logs;
        for (const auto& server : servers) logs += server->Log();
        for (const auto& [id, sent] : answered) {
            const std::string line = "submission " + std::to_string(id) + " accepted";
            int count = 0;
            for (auto at = logs.find(line); at != std::string::npos; at = logs.find(line, at + 1)) ++count;
            EXPECT_EQ(count, 1) << "submission " << id << " was decided " << count << " times";
        }
        const auto top = reader.Get(std::string("/v1/boards/") + Board + "/top?limit=100").Json();
        ASSERT_EQ(top["size"].get<std::size_t>(), best.size()) << top.dump();
        for (const auto& row : top["rows"]) {
            for (std::size_t p = 0; p < players.size(); ++p) {
                if (row["playerId"] == players[p].Id) {
                    EXPECT_EQ(row["score"].get<std::int64_t>(), best[p]) << row.dump();
                }
            }
        }
        // And in the store itself: one run per accepted submission, whose recording is what was sent.
        for (auto& server : servers) server->Stop();
        auto opened = Server::OpenStore(store, scratch.Path().string());
        for (const auto& [id, sent] : answered) {
            auto record = opened->FindSubmission(id);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->State, Server::SubmissionState::Accepted);
            EXPECT_EQ(opened->RunRecording(record->RunId).value_or(""), recordings[sent.Player][sent.Recording]);
        }
        EXPECT_EQ(opened->CountPending(std::numeric_limits<std::int64_t>::max()), 0);
    }
};

// Three kills: two between answers while replays run, one while a submission is on the wire (its answer
// may be lost: the client sends the same recording again, as a real client retries).
TEST_F(ServerKillTest, AfterEachRestartEveryAnsweredSubmissionIsDecidedOnce) {
    TestServer& server = Serve("server");
    MakePlayers(server, 3, 4);
    std::vector<Sent> stream;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t p = 0; p < players.size(); ++p) stream.push_back({p, r});
    }
    std::vector<Sent> unanswered;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (i == 8) {
            // Killed with a request in flight.
            auto inFlight = std::async(std::launch::async, [&, sent = stream[i]] { return Submit(server, sent); });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            server.Kill();
            if (auto id = inFlight.get()) Record(*id, stream[i]);
            else unanswered.push_back(stream[i]);
            server.Start();
            continue;
        }
        auto id = Submit(server, stream[i]);
        ASSERT_TRUE(id) << "submission " << i << " was not answered";
        Record(*id, stream[i]);
        if (i == 3 || i == 6) {
            server.Kill();
            server.Start();
        }
    }
    for (const Sent& sent : unanswered) {
        auto id = Submit(server, sent);
        ASSERT_TRUE(id);
        Record(*id, sent);
    }
    EXPECT_EQ(answered.size(), stream.size());
    ExpectAllDecidedOnce(server);
}

// Two servers on one store; one is killed while it holds claims and never comes back: the other finishes
// the killed one's pending and claimed submissions.
TEST_F(ServerKillTest, WhenOneOfTwoServersIsKilledTheOtherFinishesItsSubmissions) {
    TestServer& first = Serve("first");
    TestServer& second = Serve("second", 1);
    MakePlayers(first, 2, 4);
    std::size_t sent = 0;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t p = 0; p < players.size(); ++p, ++sent) {
            // The first half goes to the server that is killed, the rest to the other.
            TestServer& to = sent < 5 ? first : second;
            auto id = Submit(to, {p, r});
            ASSERT_TRUE(id);
            Record(*id, {p, r});
            if (sent == 4) first.Kill();
        }
    }
    EXPECT_EQ(answered.size(), sent);
    ExpectAllDecidedOnce(second);
}

} // namespace
