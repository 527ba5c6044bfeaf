// The game against a real skarn-server on loopback: sign-in, best runs sent, ranked, kept while the server
// cannot take them, and rejected ones told and dropped. Each session is the real skarn program, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "ServerHarness.h"

using namespace ServerTesting;

namespace {

struct Session {
    int ExitCode = -1;
    nlohmann::json Summary;  // the --summary line
    std::string Log;         // stderr
    std::string Out;         // stdout
};

class OnlineGameTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::string store = TestServer::StoreUrlFor(scratch.Path());

    std::unique_ptr<TestServer> Serve(std::vector<std::string> extra = {}) {
        TestServer::Settings settings;
        settings.DataDir = scratch.Path() / ("server" + std::to_string(++_servers));
        settings.Extra = std::move(extra);
        return std::make_unique<TestServer>(settings, store);
    }
    static std::string UrlOf(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

    // One headless autoplay session on the player's data directory. frames 60: a start that only signs in.
    Session Play(const std::string& player, const std::string& serverUrl, unsigned seed, long long frames,
                 const std::string& extra = {}) {
        const fs::path data = scratch.Path() / player;
        fs::create_directories(data);
        const fs::path out = scratch.Path() / (player + ".out");
        const fs::path err = scratch.Path() / (player + ".err");
        const std::string command = std::string(SKARN_BINARY) + " --headless --autoplay --summary --seed " +
                                    std::to_string(seed) + " --frames " + std::to_string(frames) + " --server " + serverUrl +
                                    " --data-dir " + data.string() + " --content-dir " + SKARN_SOURCE_DIR + "/content " +
                                    extra + " > " + out.string() + " 2> " + err.string();
        Session session;
        const int status = std::system(command.c_str());
        session.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::string text = ReadFile(out);
        session.Out = text;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        session.Summary = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
        session.Log = ReadFile(err);
        return session;
    }
    fs::path DataOf(const std::string& player) const { return scratch.Path() / player; }
    // The account the game keeps for the server at url.
    nlohmann::json Account(const std::string& player, const std::string& url) const {
        const auto json = nlohmann::json::parse(ReadFile(DataOf(player) / "online-account.json"), nullptr, false);
        return json.is_object() ? json["accounts"].value(url, nlohmann::json()) : nlohmann::json();
    }
    static int Count(const std::string& text, const std::string& what) {
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
        return count;
    }

private:
    int _servers = 0;
};

TEST_F(OnlineGameTest, TwoPlayersEachRankTheirBestRunAndSeeBothOnTheBoard) {
    auto server = Serve();
    const std::string url = UrlOf(server->Port());
    // The first start signs in (a new anonymous player); the account is the owner's alone.
    for (const std::string player : {"ada", "bo"}) {
        const Session first = Play(player, url, 1, 60);
        ASSERT_EQ(first.ExitCode, 0) << first.Log;
        EXPECT_TRUE(first.Summary.value("signedIn", false)) << first.Log;
        const nlohmann::json account = Account(player, url);
        ASSERT_TRUE(account.is_object());
        EXPECT_EQ(account["token"].get<std::string>().rfind("skt_", 0), 0u);
        struct stat info{};
        ASSERT_EQ(stat((DataOf(player) / "online-account.json").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600);
        // The token is in no log and no summary.
        EXPECT_EQ(first.Log.find(account["token"].get<std::string>()), std::string::npos);
        EXPECT_EQ(first.Summary.dump().find("skt_"), std::string::npos);
    }
    const Player ada{std::stoll(Account("ada", url)["playerId"].get<std::string>()), Account("ada", url)["token"], ""};
    ASSERT_EQ(server->Patch("/v1/players/me", R"({"name":"Ada"})", ada.Token).Status, 200);

    const Session adaRun = Play("ada", url, 5, 4000);
    const Session boRun = Play("bo", url, 9, 4000);
    for (const Session* run : {&adaRun, &boRun}) {
        ASSERT_EQ(run->ExitCode, 0) << run->Log;
        EXPECT_EQ(run->Summary.value("scoresSubmitted", -1), 1) << run->Log;
        EXPECT_EQ(run->Summary.value("scoresAccepted", -1), 1) << run->Log;
        EXPECT_NE(run->Log.find("New best: rank "), std::string::npos) << run->Log;
    }
    // The second was told its rank among both.
    EXPECT_NE(boRun.Log.find(" of 2"), std::string::npos) << boRun.Log;

    const auto top = server->Get(std::string("/v1/boards/") + Board + "/top").Json();
    ASSERT_EQ(top["size"], 2) << top.dump();
    const auto& rows = top["rows"];
    EXPECT_GE(rows[0]["score"].get<long long>(), rows[1]["score"].get<long long>());
    std::map<std::string, long long> scores;
    for (const auto& row : rows) scores[row["name"].get<std::string>()] = row["score"].get<long long>();
    EXPECT_EQ(scores.count("Ada"), 1u) << top.dump();
    EXPECT_EQ(scores["Ada"], adaRun.Summary["bestScore"].get<long long>());
    // The token is not in the recordings either.
    const std::string adaToken = Account("ada", url)["token"];
    EXPECT_EQ(ReadFile(DataOf("ada") / "best-run.skr").find(adaToken), std::string::npos);
    // Nothing is left waiting once the server decided.
    EXPECT_FALSE(fs::exists(DataOf("ada") / "pending-run.json"));
    EXPECT_FALSE(fs::exists(DataOf("ada") / "pending-run.skr"));
}

TEST_F(OnlineGameTest, ABestRunMadeWhileTheServerIsDownIsSentWhenItIsBackOnce) {
    auto server = Serve();
    const std::uint16_t port = server->Port();
    const std::string url = UrlOf(port);
    ASSERT_TRUE(Play("ada", url, 1, 60).Summary.value("signedIn", false));
    server->Stop();

    // The game starts and plays as offline; its best run waits beside the record.
    const Session down = Play("ada", url, 5, 4000);
    ASSERT_EQ(down.ExitCode, 0) << down.Log;
    EXPECT_FALSE(down.Summary.value("signedIn", true));
    EXPECT_EQ(down.Summary.value("scoresSubmitted", -1), 0);
    ASSERT_TRUE(fs::exists(DataOf("ada") / "pending-run.skr"));
    const auto meta = nlohmann::json::parse(ReadFile(DataOf("ada") / "pending-run.json"));
    EXPECT_EQ(meta["playerId"], Account("ada", url)["playerId"]);
    EXPECT_EQ(meta["server"], url);

    // --offline makes no request: the run still waits.
    server = Serve({"--listen", "127.0.0.1:" + std::to_string(port)});
    const Session offline = Play("ada", url, 6, 60, "--offline");
    EXPECT_FALSE(offline.Summary.value("signedIn", true));
    EXPECT_TRUE(fs::exists(DataOf("ada") / "pending-run.json"));
    EXPECT_EQ(Count(server->Log(), "/v1/"), 0) << server->Log();
    ASSERT_EQ(server->Port(), port);
    ASSERT_EQ(server->Port(), port);
    const Session back = Play("ada", url, 6, 60);
    EXPECT_EQ(back.Summary.value("scoresSubmitted", -1), 1) << back.Log;
    EXPECT_EQ(back.Summary.value("scoresAccepted", -1), 1) << back.Log;
    EXPECT_FALSE(fs::exists(DataOf("ada") / "pending-run.json"));
    const Session after = Play("ada", url, 7, 60);
    EXPECT_EQ(after.Summary.value("scoresSubmitted", -1), 0) << after.Log;
    EXPECT_EQ(Count(server->Log(), "POST /v1/boards/{board}/runs"), 1) << server->Log();
    const auto top = server->Get(std::string("/v1/boards/") + Board + "/top").Json();
    ASSERT_EQ(top["size"], 1);
    EXPECT_EQ(top["rows"][0]["score"].get<long long>(), down.Summary["bestScore"].get<long long>());
}

TEST_F(OnlineGameTest, AGameThatQuitsBeforeTheAnswerFinishesAtTheNextStart) {
    auto server = Serve();
    const std::string url = UrlOf(server->Port());
    ASSERT_TRUE(Play("ada", url, 1, 60).Summary.value("signedIn", false));
    // No wait at the quit: the run is sent (or about to be) and the game is gone before the verdict.
    const Session quick = Play("ada", url, 5, 4000, "--server-wait 0");
    ASSERT_EQ(quick.ExitCode, 0) << quick.Log;
    EXPECT_EQ(quick.Summary.value("scoresAccepted", -1), 0);
    ASSERT_TRUE(fs::exists(DataOf("ada") / "pending-run.json"));

    const Session next = Play("ada", url, 6, 60);
    EXPECT_EQ(next.Summary.value("scoresAccepted", -1), 1) << next.Log;
    EXPECT_FALSE(fs::exists(DataOf("ada") / "pending-run.json"));
    EXPECT_EQ(Count(server->Log(), " accepted with score "), 1) << server->Log();
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top").Json()["size"], 1);
}

TEST_F(OnlineGameTest, ARejectedRunShowsTheServersReasonAndIsNotSentAgain) {
    // The server's content differs from the game's.
    const fs::path content = scratch.Path() / "server-content";
    fs::create_directories(content);
    auto game = nlohmann::json::parse(ReadFile(fs::path(SKARN_SOURCE_DIR) / "content/game.json"));
    WriteFile(content / "game.json", game.dump(1) + "\n");
    for (const auto& entry : fs::directory_iterator(fs::path(SKARN_SOURCE_DIR) / "content")) {
        if (entry.is_regular_file() && entry.path().filename() != "game.json") fs::copy_file(entry.path(), content / entry.path().filename());
    }
    auto server = Serve({"--content-dir", content.string()});
    const std::string url = UrlOf(server->Port());
    ASSERT_TRUE(Play("ada", url, 1, 60).Summary.value("signedIn", false));

    const Session run = Play("ada", url, 5, 4000);
    EXPECT_EQ(run.Summary.value("scoresSubmitted", -1), 1) << run.Log;
    EXPECT_EQ(run.Summary.value("scoresRejected", -1), 1) << run.Log;
    EXPECT_NE(run.Log.find("Best run not ranked: the recording was made with other content than this server's"),
              std::string::npos)
        << run.Log;
    EXPECT_FALSE(fs::exists(DataOf("ada") / "pending-run.json"));
    const Session next = Play("ada", url, 6, 60);
    EXPECT_EQ(next.Summary.value("scoresSubmitted", -1), 0) << next.Log;
    EXPECT_EQ(Count(server->Log(), "POST /v1/boards/{board}/runs"), 1) << server->Log();
}

// Each player watches the other's run from the board (the bot presses its watch button): both rows in
// order, the other's name, the run played to its end, then back on the board; the player's files are
// as they were.
TEST_F(OnlineGameTest, EachPlayerWatchesTheOthersRunToItsEndAndComesBackWithTheirFilesAsTheyWere) {
    auto server = Serve();
    const std::string url = UrlOf(server->Port());
    const std::map<std::string, std::string> names{{"ada", "Ada"}, {"bo", "Bo"}};
    for (const auto& [player, name] : names) {
        ASSERT_TRUE(Play(player, url, 1, 60).Summary.value("signedIn", false));
        ASSERT_EQ(server->Patch("/v1/players/me", R"({"name":")" + name + R"("})", Account(player, url)["token"]).Status, 200);
    }
    std::map<std::string, long long> best;
    for (const auto& [player, seed] : std::map<std::string, unsigned>{{"ada", 5}, {"bo", 9}}) {
        const Session run = Play(player, url, seed, 4000);
        ASSERT_EQ(run.Summary.value("scoresAccepted", -1), 1) << run.Log;
        best[player] = run.Summary["bestScore"].get<long long>();
    }
    ASSERT_NE(best["ada"], best["bo"]) << "the order would not show";
    const std::string first = best["ada"] > best["bo"] ? "ada" : "bo";

    for (const auto& [player, other] : std::map<std::string, std::string>{{"ada", "bo"}, {"bo", "ada"}}) {
        SCOPED_TRACE(player + " watches " + other);
        const int otherRank = other == first ? 1 : 2;
        // Files of the data directory, by name (the first opening of the board keeps the best run as a
        // device run: a watch before the one compared).
        auto files = [&, who = player] {
            std::map<std::string, std::string> all;
            for (const auto& entry : fs::directory_iterator(DataOf(who))) {
                if (entry.is_regular_file()) all[entry.path().filename().string()] = ReadFile(entry.path());
            }
            return all;
        };
        const std::string watch = "--progress --watch-rank " + std::to_string(otherRank);
        // The bot closes the game once it is back on the board; the frames only bound a session gone wrong.
        ASSERT_EQ(Play(player, url, 2, 60000, watch).ExitCode, 0);
        const auto before = files();
        const Session watched = Play(player, url, 3, 60000, watch);
        ASSERT_EQ(watched.ExitCode, 0) << watched.Log;

        // The board as the player saw it: both rows, best first, the other's name beside the own row.
        const std::string own = "name=\"" + names.at(player) + "\" score=" + std::to_string(best[player]) + " you=1";
        const std::string others = "name=\"" + names.at(other) + "\" score=" + std::to_string(best[other]) + " you=0";
        const std::size_t ownRow = watched.Out.find("board rank=" + std::to_string(3 - otherRank) + " " + own);
        const std::size_t otherRow = watched.Out.find("board rank=" + std::to_string(otherRank) + " " + others);
        ASSERT_NE(ownRow, std::string::npos) << watched.Out;
        ASSERT_NE(otherRow, std::string::npos) << watched.Out;
        EXPECT_EQ(otherRow < ownRow, otherRank == 1);
        // The other's run, loaded, played at pace to its end, then the board again.
        const std::size_t loading = watched.Out.find("watch=loading");
        const std::size_t run = watched.Out.find("watch=run");
        ASSERT_NE(loading, std::string::npos) << watched.Out;
        ASSERT_NE(run, std::string::npos) << watched.Out;
        EXPECT_LT(loading, run);
        EXPECT_NE(watched.Log.find(names.at(other) + "'s run: " + std::to_string(best[other])), std::string::npos) << watched.Log;
        EXPECT_NE(watched.Log.find("Watching: the run ended at frame"), std::string::npos) << watched.Log;
        EXPECT_EQ(watched.Log.find("did not play as it was recorded"), std::string::npos) << watched.Log;
        EXPECT_NE(watched.Log.find("Watching: back on the leaderboard"), std::string::npos) << watched.Log;
        EXPECT_NE(watched.Out.find("screen=leaderboard", run), std::string::npos) << watched.Out;
        EXPECT_EQ(watched.Summary.value("runsWatched", -1), 1);
        EXPECT_LT(watched.Summary.value("frames", 60000), 60000) << "the bot closed the game";
        EXPECT_TRUE(watched.Summary.value("signedIn", false));
        EXPECT_EQ(watched.Summary.value("scoresSubmitted", -1), 0);

        const auto after = files();
        ASSERT_EQ(before.size(), after.size());
        for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
    // Nothing of a watch reached the server: two runs, two players.
    const auto top = server->Get(std::string("/v1/boards/") + Board + "/top").Json();
    EXPECT_EQ(top["size"], 2);
    EXPECT_EQ(Count(server->Log(), "POST /v1/boards/{board}/runs"), 2) << server->Log();
}

} // namespace
