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

    // Ada and Bo sign in, take their names and rank a best run each (of different scores).
    const std::map<std::string, std::string> names{{"ada", "Ada"}, {"bo", "Bo"}};
    void RankTwoPlayers(TestServer& server, const std::string& url, std::map<std::string, long long>& best) {
        for (const auto& [player, name] : names) {
            ASSERT_TRUE(Play(player, url, 1, 60).Summary.value("signedIn", false));
            ASSERT_EQ(server.Patch("/v1/players/me", R"({"name":")" + name + R"("})", Account(player, url)["token"]).Status, 200);
        }
        for (const auto& [player, seed] : std::map<std::string, unsigned>{{"ada", 5}, {"bo", 9}}) {
            const Session run = Play(player, url, seed, 4000);
            ASSERT_EQ(run.Summary.value("scoresAccepted", -1), 1) << run.Log;
            best[player] = run.Summary["bestScore"].get<long long>();
        }
        ASSERT_NE(best["ada"], best["bo"]) << "the order would not show";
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
        // The answers allocate on the frames they arrive on; the frames between them allocate nothing.
        EXPECT_EQ(run->Summary["heapAllocationsAfterWarmup"], 0) << run->Summary;
        EXPECT_GT(run->Summary["networkFrames"].get<int>(), 0) << run->Summary;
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

// The account moved with its code: another device gets a code, this desktop claims it at its start and is
// then that player (same id, same name), its best run on the board under that player. A code works once.
TEST_F(OnlineGameTest, AnAccountMovedWithItsCodeIsTheSamePlayerWithItsBestRunOnTheBoard) {
    auto server = Serve();
    const std::string url = UrlOf(server->Port());
    ASSERT_TRUE(Play("phone", url, 1, 60).Summary.value("signedIn", false));
    const nlohmann::json phone = Account("phone", url);
    const HttpAnswer made = server->Post("/v1/players/me/transfer-code", "", phone["token"]);
    ASSERT_EQ(made.Status, 201) << made.Body;
    const std::string code = made.Json()["code"];

    const Session moved = Play("desk", url, 5, 4000, "--account-code " + code);
    ASSERT_EQ(moved.ExitCode, 0) << moved.Log;
    EXPECT_TRUE(moved.Summary.value("signedIn", false));
    EXPECT_EQ(moved.Summary.value("scoresAccepted", 0), 1) << moved.Log;
    const nlohmann::json desk = Account("desk", url);
    EXPECT_EQ(desk["playerId"], phone["playerId"]);
    EXPECT_EQ(desk["name"], phone["name"]);
    EXPECT_NE(desk["token"], phone["token"]);
    EXPECT_EQ(Count(moved.Log, desk["token"].get<std::string>()), 0) << "a token in the log";
    const auto top = server->Get(std::string("/v1/boards/") + Board + "/top").Json();
    ASSERT_EQ(top["rows"].size(), 1u);
    EXPECT_EQ(std::to_string(top["rows"][0]["playerId"].get<long long>()), phone["playerId"].get<std::string>());
    EXPECT_EQ(top["rows"][0]["name"], phone["name"]);

    const Session again = Play("third", url, 1, 60, "--account-code " + code);
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_NE(again.Log.find("the account code was not taken: this code is not valid"), std::string::npos) << again.Log;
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
    // Waiting for the next attempt (seconds away) allocates nothing on the frames in between.
    EXPECT_EQ(down.Summary["heapAllocationsAfterWarmup"], 0) << down.Summary;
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
    std::map<std::string, long long> best;
    ASSERT_NO_FATAL_FAILURE(RankTwoPlayers(*server, url, best));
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

// The window on a display of its own (Xvfb), driven through the X server (xdotool): the menu's
// leaderboard button opens the server's board with real rows and watch buttons; a click on the other's
// watch button plays that run in the same window, and both ways back (Escape, then the leave button)
// return to the board.
TEST_F(OnlineGameTest, InTheWindowTheBoardsWatchButtonPlaysTheOthersRunAndEscapeOrLeaveComesBack) {
    if (std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "needs Xvfb and xdotool";
    auto server = Serve();
    const std::string url = UrlOf(server->Port());
    std::map<std::string, long long> best;
    ASSERT_NO_FATAL_FAILURE(RankTwoPlayers(*server, url, best));
    const fs::path dir = scratch.Path();
    // Each step waits for what it needs, never for a time; every wait is bounded.
    const std::string script = R"sh(
set -u
D=")sh" + dir.string() + R"sh("
until_true() {
  what=$1; limit=$2; shift 2
  n=0
  while ! "$@"; do
    n=$((n + 1))
    if [ $n -ge "$limit" ]; then echo "gave up waiting for $what"; tail -n 20 "$D/window.out"; return 1; fi
    sleep 0.1
  done
}
exec 3> "$D/display"
Xvfb -displayfd 3 -screen 0 720x1100x24 -nolisten tcp > "$D/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $game $xvfb 2>/dev/null' EXIT
until_true "the display" 600 sh -c "[ -s '$D/display' ] || ! kill -0 $xvfb 2>/dev/null" || exit 1
export DISPLAY=":$(cat "$D/display")"
SDL_AUDIODRIVER=dummy ")sh" + std::string(SKARN_BINARY) + R"sh(" --frames 20000 --seed 4 --summary --progress --server )sh" + url +
                               R"sh( --data-dir "$D/ada" --content-dir ")sh" + SKARN_SOURCE_DIR + R"sh(/content" > "$D/window.out" 2> "$D/window.err" &
game=$!
count() { grep -c -- "$1" "$D/window.out"; }
at_least() { [ "$(count "$1")" -ge "$2" ] || ! kill -0 $game 2>/dev/null; }
# The screen's N-th showing: its change line only ("t=  1.32s screen=leaderboard"), not the lines of
# each second, which name the screen that stands.
shown() { [ "$(grep -cE -- "^t= *[0-9.]+s screen=$1\$" "$D/window.out")" -ge "$2" ] || ! kill -0 $game 2>/dev/null; }
logged() { [ "$(grep -c -- "$1" "$D/window.err")" -ge "$2" ] || ! kill -0 $game 2>/dev/null; }
until_true "the window" 600 sh -c "xdotool search --pid $game > '$D/wid' 2>/dev/null || ! kill -0 $game 2>/dev/null"
wid=$(head -n 1 "$D/wid")
until_true "the main menu" 1200 shown menu 1
watch_once() {  # boards watches: the board shown for the boards-th time, the watches-th watch
  sleep 1  # the menu's entrance: its buttons take clicks once it stands
  xdotool mousemove --window "$wid" 333 800 click 1
  until_true "board $1 with its rows" 600 at_least 'board figure="Your rank' "$1"
  at=$(grep 'board rank=.* name="Bo" .* you=0 watch=' "$D/window.out" | tail -n 1 | sed 's/.*watch=//')
  [ -n "$at" ] || { echo "no watch button on Bo's row"; return 1; }
  xdotool mousemove --window "$wid" "${at%,*}" "${at#*,}" click 1
  until_true "watched run $2 at its pace" 1200 at_least "watch=run" "$2"
}
watch_once 1 1 || exit 1
xdotool key --window "$wid" Escape
until_true "back on the board" 1200 shown leaderboard 2
# Escape closes the board itself; then the second watch leaves with its on-screen button.
until_true "board 2" 600 at_least 'board figure="Your rank' 2
xdotool key --window "$wid" Escape
until_true "the menu again" 600 shown menu 3
watch_once 3 2 || exit 1
leave=$(grep "watch=run leave=" "$D/window.out" | tail -n 1 | sed 's/.*leave=//')
[ -n "$leave" ] || { echo "no leave button"; exit 1; }
xdotool mousemove --window "$wid" "${leave%,*}" "${leave#*,}" click 1
until_true "back on the board after leaving" 1200 shown leaderboard 4
until_true "the return logged" 600 logged "Watching: back on the leaderboard" 2
import -window "$wid" "$D/board.png" 2>/dev/null || true
kill -TERM $game
wait $game
status=$?
exit $status
)sh";
    WriteFile(dir / "window.sh", script);
    const int status = std::system(("timeout 600 sh " + (dir / "window.sh").string() + " > " + (dir / "script.out").string() + " 2>&1").c_str());
    const std::string out = ReadFile(dir / "window.out");
    const std::string log = ReadFile(dir / "window.err");
    ASSERT_EQ(status, 0) << ReadFile(dir / "script.out") << out << log;
    EXPECT_EQ(Count(log, "Watching: left at frame"), 2) << log;
    EXPECT_EQ(Count(log, "Watching: back on the leaderboard"), 2) << log;
    // The board's real rows, each with its watch button.
    const bool adaFirst = best["ada"] > best["bo"];
    for (const auto& [rank, row] : std::map<int, std::string>{
             {adaFirst ? 1 : 2, "name=\"Ada\" score=" + std::to_string(best["ada"]) + " you=1 watch="},
             {adaFirst ? 2 : 1, "name=\"Bo\" score=" + std::to_string(best["bo"]) + " you=0 watch="}}) {
        EXPECT_NE(out.find("board rank=" + std::to_string(rank) + " " + row), std::string::npos) << row << "\n" << out;
    }
    std::string summary = out.substr(0, out.find_last_not_of('\n') + 1);
    const auto json = nlohmann::json::parse(summary.substr(summary.rfind('\n') + 1), nullptr, false);
    EXPECT_EQ(json.value("runsWatched", -1), 2) << out;
}

} // namespace
