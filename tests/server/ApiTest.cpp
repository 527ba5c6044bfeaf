// The API against the real skarn-server on loopback, with recordings made by the real game. The store and
// ranks come from SKARN_TEST_STORE and SKARN_TEST_RANKS (ServerHarness.h), so this suite runs unchanged
// against every store.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include "ServerHarness.h"

namespace {

using namespace ServerTesting;
using boost::beast::http::verb;

// The score the game's own replay computes for bytes.
long long ReplayScore(const fs::path& scratch, const std::string& bytes) {
    const fs::path file = scratch / "replay-check.skr";
    WriteFile(file, bytes);
    const fs::path out = scratch / "replay-check.txt";
    // Standard output goes to a file so that the summary can be read back, and error output is
    // dropped so that it can't mix with it.
    const std::string command = std::string(SKARN_BINARY) + " --headless --replay " + file.string() +
                                " --summary --data-dir " + (scratch / "replay-check").string() + " > " + out.string() +
                                " 2>/dev/null";
    // Any failure ends in -1: a nonzero exit, a last line that is no JSON object, or an object
    // without the score.
    if (std::system(command.c_str()) != 0) return -1;
    std::string text = ReadFile(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The summary is the last line of the output. With the trailing newlines gone, the text after
    // the last newline is that line; for a single line rfind gives npos, and npos + 1 wraps to 0,
    // which takes the whole text. Parsing with exceptions off gives a discarded value for bad
    // JSON, which is no object.
    const auto json = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
    return json.is_object() ? json.value("lastRunScore", -1LL) : -1;
}

// Each test gets a fixture of its own, and with it a scratch directory and a store URL. Servers
// are locals of the tests, so they are gone before the scratch directory is destroyed.
class ApiTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    // Built from the scratch path, so it has to stay declared after scratch: members are
    // initialised in the order of their declaration.
    std::string store = TestServer::StoreUrlFor(scratch.Path());

    // Every call gets a data directory of its own (server1, server2 and so on) but the same store
    // URL. A second server in one test therefore sees what the first one stored and nothing of its
    // files. Extra arguments go to the server's command line.
    std::unique_ptr<TestServer> Serve(bool acceptBotRuns = true, std::vector<std::string> extra = {}) {
        TestServer::Settings settings;
        settings.DataDir = scratch.Path() / ("server" + std::to_string(++_servers));
        settings.AcceptBotRuns = acceptBotRuns;
        settings.Extra = std::move(extra);
        return std::make_unique<TestServer>(settings, store);
    }

private:
    int _servers = 0;
};

// Three players send one run each. Every run is compared with a local replay and sent again by its
// own player, and the runs after the first are also sent by the first player. Then the board is
// read as a whole and around one player.
TEST_F(ApiTest, HonestRunsAreAcceptedWithTheReplaysScoreAndRanked) {
    auto server = Serve();
    std::vector<Player> players;
    std::vector<long long> scores;
    for (unsigned seed : {3u, 5u, 8u}) {
        Player player = NewPlayer(*server, "Runner " + std::to_string(seed));
        // The recording carries the player's id, so the player has to be registered first: a
        // recording sent by someone other than its player is refused.
        const std::string bytes = BotRecording(scratch.Path(), seed, std::to_string(player.Id));
        const long long expected = ReplayScore(scratch.Path(), bytes);
        // Catches the -1 of a failed replay as well as a run without points, before anything is
        // compared with it.
        ASSERT_GT(expected, 0);
        const auto verdict = SubmitAndWait(*server, player, bytes);
        ASSERT_EQ(verdict["status"], "accepted") << verdict.dump() << server->Log();
        EXPECT_EQ(verdict["score"].get<long long>(), expected);
        EXPECT_TRUE(verdict["rank"].is_number_integer());
        // The run can be watched by anyone: the same bytes.
        const HttpAnswer recording = server->Get("/v1/runs/" + std::to_string(verdict["runId"].get<long long>()) + "/recording");
        EXPECT_EQ(recording.Status, 200);
        EXPECT_EQ(recording.Body, bytes);
        // A client retrying after a lost answer gets the first answer; another player gets a rejection.
        const HttpAnswer again = server->Post(std::string("/v1/boards/") + Board + "/runs", bytes, player.Token,
                                              "application/octet-stream");
        EXPECT_EQ(again.Status, 200);
        EXPECT_EQ(again.Json()["submissionId"], verdict["submissionId"]);
        EXPECT_EQ(again.Json()["status"], "accepted");
        // The first round has no other player yet, so the check runs in the second and third
        // rounds, with the first player's token.
        if (!players.empty()) {
            const HttpAnswer stolen = server->Post(std::string("/v1/boards/") + Board + "/runs", bytes,
                                                   players.front().Token, "application/octet-stream");
            EXPECT_EQ(stolen.Status, 403);
            EXPECT_TRUE(stolen.Json().contains("error"));
        }
        players.push_back(player);
        scores.push_back(expected);
    }

    const auto top = server->Get(std::string("/v1/boards/") + Board + "/top?limit=10").Json();
    ASSERT_EQ(top["size"], 3);
    ASSERT_EQ(top["rows"].size(), 3u);
    std::vector<long long> sorted = scores;
    // Sorting through reverse iterators puts the highest score first, in the board's order: 10,
    // 30, 20 becomes 30, 20, 10.
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(top["rows"][i]["rank"], i + 1);
        EXPECT_EQ(top["rows"][i]["score"].get<long long>(), sorted[i]);
    }
    // Around the second: all three with a limit of 3, the player among them; with 1, the player alone.
    const auto& middle = top["rows"][1];
    const std::string around = std::string("/v1/boards/") + Board + "/around/" + std::to_string(middle["playerId"].get<long long>());
    const auto wide = server->Get(around + "?limit=3").Json();
    EXPECT_EQ(wide["rows"].size(), 3u);
    const auto narrow = server->Get(around + "?limit=1").Json();
    ASSERT_EQ(narrow["rows"].size(), 1u);
    EXPECT_EQ(narrow["rows"][0]["rank"], 2);
    EXPECT_EQ(narrow["rows"][0]["playerId"], middle["playerId"]);
    // A player who isn't on the board and a board that doesn't exist are both 404, while a limit
    // of 0 is a bad request.
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/around/999999").Status, 404);
    EXPECT_EQ(server->Get("/v1/boards/no-such-board/top").Status, 404);
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top?limit=0").Status, 400);

    // A rename shows on the board at once.
    const Player& first = players.front();
    EXPECT_EQ(server->Patch("/v1/players/me", R"({"name":"Ådå ✓"})", first.Token).Status, 200);
    // With a limit of 1 the answer holds just this player's row, so row 0 is the right one
    // whatever rank the first player got.
    const auto renamed = server->Get(std::string("/v1/boards/") + Board + "/around/" + std::to_string(first.Id) + "?limit=1").Json();
    EXPECT_EQ(renamed["rows"][0]["name"], "Ådå ✓");
}

// The server here is started without accepting bot runs. The two submissions hold the same session
// and differ in the header's bot mark alone, so the mark is what decides between them.
TEST_F(ApiTest, ABotsRunIsRefusedUnlessTheServerAcceptsThem) {
    auto server = Serve(false);
    const Player player = NewPlayer(*server, "Human");
    const std::string bot = BotRecording(scratch.Path(), 11, std::to_string(player.Id));
    const auto refused = SubmitAndWait(*server, player, bot);
    EXPECT_EQ(refused["status"], "rejected");
    EXPECT_EQ(refused["reason"], "played by the bot");
    // The same session without the mark (as a person's session carries none) replays the same and ranks.
    const std::string unmarked = EditHeader(bot, [](Platform::Recording& r) { r.PlayedByBot = false; });
    const auto accepted = SubmitAndWait(*server, player, unmarked);
    EXPECT_EQ(accepted["status"], "accepted") << accepted.dump();
    EXPECT_EQ(accepted["score"].get<long long>(), ReplayScore(scratch.Path(), unmarked));
}

// A person's session: the game in a window on a virtual display, played with key presses (no bot, no
// mark), ranked by a server that refuses bot runs.
TEST_F(ApiTest, AWindowSessionPlayedWithKeysIsRankedWithoutAcceptingBotRuns) {
    // The shell command succeeds only if both tools are found; otherwise the test is skipped, not
    // failed.
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
        GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    auto server = Serve(false);
    const Player player = NewPlayer(*server, "Window");
    const fs::path dir = scratch.Path() / "window";
    fs::create_directories(dir);
    // Xvfb picks a free display itself and writes its number to descriptor 3, so the script needs
    // no fixed number that might be taken. It waits up to 100 * 0.1 = 10 seconds for that number
    // before it starts the game there. The search with --sync waits for the window to appear, and
    // the focus is set before any key is sent. The key loop ends when the game exits, when a best
    // run has been written, or after 120 rounds. The game is stopped before the display it draws
    // on.
    const std::string script = R"sh(
set -u
D=")sh" + dir.string() + R"sh("
exec 3> "$D/display"
Xvfb -displayfd 3 -screen 0 720x1100x24 -nolisten tcp > "$D/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for i in $(seq 100); do [ -s "$D/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$D/display")"
SDL_AUDIODRIVER=dummy ")sh" + std::string(SKARN_BINARY) + R"sh(" --frames 2400 --seed 12 --player-id )sh" +
                               std::to_string(player.Id) + R"sh( --data-dir "$D/data" > "$D/window.out" 2>&1 &
game=$!
wid=$(xdotool search --sync --name '^Skarn$' | head -n 1)
xdotool windowfocus --sync "$wid"
# Enter starts a run from the menu; the arrows steer until a run ends and its best is kept.
for i in $(seq 120); do
  kill -0 $game 2>/dev/null || break
  [ -s "$D/data/best-run.skr" ] && break
  xdotool key Return; sleep 0.1; xdotool key Left; sleep 0.1; xdotool key Right; sleep 0.1
done
kill $game 2>/dev/null
wait $game
kill $xvfb
wait $xvfb 2>/dev/null
[ -s "$D/data/best-run.skr" ]
)sh";
    WriteFile(dir / "window.sh", script);
    // The script's exit status is that of its last line, the check that best-run.skr exists and
    // isn't empty. On failure the game's own output is shown.
    ASSERT_EQ(std::system(("sh " + (dir / "window.sh").string() + " > /dev/null 2>&1").c_str()), 0)
        << ReadFile(dir / "window.out");
    const std::string bytes = ReadFile(dir / "data" / "best-run.skr");
    // Checked before sending, so that the acceptance below is known to be that of an unmarked
    // recording.
    EXPECT_FALSE(Parsed(bytes).PlayedByBot);
    const auto verdict = SubmitAndWait(*server, player, bytes);
    EXPECT_EQ(verdict["status"], "accepted") << verdict.dump() << server->Log();
    EXPECT_EQ(verdict["score"].get<long long>(), ReplayScore(scratch.Path(), bytes));
    // No other run was sent to this board, so the only one is first.
    EXPECT_EQ(verdict["rank"], 1);
}

// Every variant is made from one honest recording by a single edit, so each verdict can be put
// down to that edit. The honest recording itself is sent last, to show that none of the refusals
// before it got in its way.
TEST_F(ApiTest, EditedRecordingsAreRejectedWithTheirReasons) {
    auto server = Serve();
    const Player player = NewPlayer(*server, "Editor");
    const Player other = NewPlayer(*server, "Other");
    const std::string honest = BotRecording(scratch.Path(), 4, std::to_string(player.Id));
    const Platform::Recording parsed = Parsed(honest);
    const std::uint64_t runStart = parsed.RunStartFrame;
    // The edits below are placed relative to the start of the run, which has to come after the
    // first frame.
    ASSERT_GT(runStart, 0u);

    std::string damaged = honest;
    // XOR with a nonzero value always changes the byte, whatever it was.
    damaged[damaged.size() / 2] ^= 0x5a;
    bool moved = false;
    // Changes one tap only, the first after the run has started, since a tap in the menu need not
    // affect the run. Returning true keeps every frame, so the length stays the same.
    const std::string changedInput = EditFrames(honest, [&](Platform::ReplayFrame& frame, std::uint64_t index) {
        for (std::size_t i = 0; i < frame.InputCount && !moved; ++i) {
            auto& input = frame.Inputs[i];
            if (index > runStart && input.Kind == Platform::InputTap::Kind::PointerDown) {
                // Moves the tap by 4320 either way without going below zero: 1000 becomes 5320,
                // and 5000 becomes 680.
                input.X = input.X < 4320 ? input.X + 4320 : input.X - 4320;  // the other half of the canvas
                moved = true;
            }
        }
        return true;
    });
    ASSERT_TRUE(moved) << "the bot's run has no tap to change";
    // The middle of the run, not of the file. With a start at 100 and 1100 frames it is 100 + 1000
    // / 2 = 600, and frames 0 to 599 are kept, so the recording stops partway through the run.
    const std::uint64_t cutAt = runStart + (parsed.FrameCount - runStart) / 2;
    const std::string cut = EditFrames(honest, [&](Platform::ReplayFrame&, std::uint64_t index) { return index < cutAt; });
    const std::string hugeBest = EditHeader(honest, [](Platform::Recording& r) {
        // The game services' account the session started from, as the game writes it.
        r.ServicesText = nlohmann::json{{"signedIn", true},
                                        {"leaderboards", {{Board, 99999999}}},
                                        {"achievements", nlohmann::json::object()}}
                             .dump(2);
    });
    // Flipping the lowest bit gives a different hash for any starting value.
    const std::string otherContent = EditHeader(honest, [](Platform::Recording& r) { r.ContentHash ^= 1; });
    // The recording now names the player who sends it, so it passes the check on its owner and is
    // turned down later, by the replay.
    const std::string relabelled = EditHeader(honest, [&](Platform::Recording& r) { r.PlayerId = std::to_string(other.Id); });

    // The senders are pointers to the two players above, which outlive the list.
    struct Case {
        const char* name;
        std::string bytes;
        const Player* sender;
        std::string reason;  // the start of the rejection's reason
    };
    const std::vector<Case> cases = {
        {"damaged bytes", damaged, &player, "the recording is damaged"},
        {"a changed input", changedInput, &player, "the replay diverged from the recording"},
        {"a cut stream", cut, &player, "the replay diverged from the recording"},
        {"a starting record with a huge best", hugeBest, &player, "the replay diverged from the recording"},
        {"other content", otherContent, &player, "the recording was made with other content"},
        {"another player's run relabelled", relabelled, &other, "the replay diverged from the recording"},
    };
    for (const Case& c : cases) {
        const auto verdict = SubmitAndWait(*server, *c.sender, c.bytes);
        EXPECT_EQ(verdict["status"], "rejected") << c.name << ": " << verdict.dump();
        // rfind with position 0 looks at the start only, so 0 means that the reason begins with
        // the expected text. Whatever follows it, such as details of the divergence, is left open.
        EXPECT_EQ(verdict.value("reason", std::string()).rfind(c.reason, 0), 0u) << c.name << ": " << verdict.dump();
        EXPECT_TRUE(verdict["score"].is_null()) << c.name;
    }
    // Another player's run as it is: refused at once and not stored, so its player can still send it.
    const auto stolen = server->Post(std::string("/v1/boards/") + Board + "/runs", honest, other.Token,
                                     "application/octet-stream");
    EXPECT_EQ(stolen.Status, 403);
    EXPECT_EQ(stolen.Json()["error"], "the recording was made by another player");
    // None of them reached the board; the honest run does, with its replay's score.
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top").Json()["size"], 0);
    const auto accepted = SubmitAndWait(*server, player, honest);
    EXPECT_EQ(accepted["status"], "accepted");
    // 99999999 is the best written into the edited header above. The accepted score has to be the
    // run's own and stay below it.
    EXPECT_LT(accepted["score"].get<long long>(), 99999999);
}

// 200 frames of autoplay end before any run is finished. The game still exits with 0 and writes
// its recording, so the refusal comes from the server's check and not from a broken file.
TEST_F(ApiTest, ASessionThatEndsInNoFinishedRunIsRejected) {
    auto server = Serve();
    const Player player = NewPlayer(*server, "Idle");
    const fs::path file = scratch.Path() / "menu.skr";
    const std::string command = std::string(SKARN_BINARY) + " --headless --autoplay --seed 2 --frames 200 --player-id " +
                                std::to_string(player.Id) + " --record " + file.string() + " --data-dir " +
                                (scratch.Path() / "idle").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto verdict = SubmitAndWait(*server, player, ReadFile(file));
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_EQ(verdict["reason"], "the recording ends in no finished run");
}

TEST_F(ApiTest, AHostileReplayIsStoppedAtItsLimitWhileTheServerAnswersOthers) {
    // The test verifier acts on the recording's note. The wall-clock limit of 120 seconds is far
    // above the 2 seconds of CPU time, so the endless loop runs into the CPU limit first, as the
    // expected reason says.
    auto server = Serve(true, {"--verifier", SKARN_TEST_VERIFIER, "--verify-cpu-seconds", "2",
                                   "--verify-memory-mb", "512", "--verify-wall-seconds", "120"});
    const Player player = NewPlayer(*server, "Hostile");
    const std::string honest = BotRecording(scratch.Path(), 6, std::to_string(player.Id));
    // Only the note changes, yet that makes the bytes differ, so the two noted recordings and the
    // honest one are three separate submissions.
    auto noted = [&](const char* note) { return EditHeader(honest, [&](Platform::Recording& r) { r.Note = note; }); };
    const std::string target = std::string("/v1/boards/") + Board + "/runs";
    const auto loop = server->Post(target, noted("test: loop"), player.Token, "application/octet-stream");
    const auto allocate = server->Post(target, noted("test: allocate"), player.Token, "application/octet-stream");
    ASSERT_EQ(loop.Status, 202);
    ASSERT_EQ(allocate.Status, 202);
    // Both verifiers are busy with them: requests are still answered at once, and a run queued behind
    // them is verified once a verifier is free.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server->Get("/healthz").Status, 200);
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top").Status, 200);
    // Awaited before the other two verdicts, although it was sent last: it needs one of the
    // verifiers to become free again.
    const auto honestVerdict = SubmitAndWait(*server, player, honest);
    EXPECT_EQ(honestVerdict["status"], "accepted") << honestVerdict.dump();

    const auto looped = AwaitVerdict(*server, loop.Json()["submissionId"], player.Token);
    EXPECT_EQ(looped["status"], "rejected");
    EXPECT_EQ(looped["reason"], "the replay exceeded its CPU-time limit (2 s)");
    const auto allocated = AwaitVerdict(*server, allocate.Json()["submissionId"], player.Token);
    EXPECT_EQ(allocated["status"], "rejected");
    // Looks for the word alone, so the rest of the message may change.
    EXPECT_NE(allocated.value("reason", std::string()).find("memory"), std::string::npos) << allocated.dump();
}

// A replay longer than a claim's lease: the lease is renewed while it runs, so no other verifier takes
// the submission, and it is replayed and decided once.
TEST_F(ApiTest, AReplayLongerThanItsLeaseIsVerifiedOnce) {
    // The lease lasts 1 second and the slow replay longer. With three verifiers, two are idle and
    // could take the submission over if the lease ran out.
    auto server = Serve(true, {"--verifier", SKARN_TEST_VERIFIER, "--lease-seconds", "1", "--verifiers", "3"});
    const Player player = NewPlayer(*server, "Slow");
    const std::string slow = EditHeader(BotRecording(scratch.Path(), 6, std::to_string(player.Id)),
                                        [](Platform::Recording& r) { r.Note = "test: slow"; });
    const auto verdict = SubmitAndWait(*server, player, slow);
    EXPECT_EQ(verdict["status"], "accepted") << verdict.dump() << server->Log();
    const std::string metrics = server->Get("/metrics").Body;
    // The newline belongs to the search: without it, a count of 10 would match as well.
    EXPECT_NE(metrics.find("skarn_verifications_total{outcome=\"accepted\"} 1\n"), std::string::npos) << metrics;
    EXPECT_EQ(server->Log().find("taken over"), std::string::npos) << server->Log();
}

TEST_F(ApiTest, TokensOtherPlayersLimitsAndNamesGetTheirStatus) {
    // The limits are set low so that the test can reach them with a few requests: two submissions
    // per player and recordings of up to 64 KB.
    auto server = Serve(true, {"--player-rate", "2", "--max-recording-kb", "64"});
    const Player a = NewPlayer(*server, "Alpha");
    const Player b = NewPlayer(*server, "Beta");
    // The prefix has 4 characters and 256 bits take 64 hex digits: 4 + 64 = 68.
    EXPECT_EQ(a.Token.size(), 68u);  // "skt_" and 256 bits in hex
    EXPECT_NE(a.Token, b.Token);
    // The token is shown once and never logged.
    EXPECT_EQ(server->Get("/v1/players/me", a.Token).Json()["name"], "Alpha");
    // The prefix is cut off before the search, so the log is checked for the secret part itself.
    EXPECT_EQ(server->Log().find(a.Token.substr(4)), std::string::npos);

    const std::string runs = std::string("/v1/boards/") + Board + "/runs";
    // Holds an answer that has already arrived. The requests are sent in order while the list is
    // built, and the loop after it only compares.
    struct Case {
        const char* name;
        HttpAnswer answer;
        int status;
    };
    // Swaps the last digit for another hex digit, so the token keeps its form and length and is
    // wrong only in its value.
    std::string wrongToken = a.Token;
    wrongToken.back() = wrongToken.back() == '0' ? '1' : '0';
    // Bytes that are no recording still get 202: the request is queued, and its content is judged
    // later by a verifier. This also uses one of Alpha's two submissions.
    const auto submitted = server->Post(runs, "not a recording", a.Token, "application/octet-stream");
    ASSERT_EQ(submitted.Status, 202);
    const std::string submission = "/v1/submissions/" + std::to_string(submitted.Json()["submissionId"].get<long long>());
    // The oversized bodies are just past their limits or well past them: 65 * 1024 = 66560 bytes
    // against a cap of 64 KB. The string with the control character is written in two pieces
    // because a hex escape takes in every hex digit that follows, so "\x07b" would be one
    // character.
    const std::vector<Case> cases = {
        {"no token", server->Get("/v1/players/me"), 401},
        {"a wrong token", server->Get("/v1/players/me", wrongToken), 401},
        {"a malformed token", server->Get("/v1/players/me", "Bearer nonsense"), 401},
        {"another player's submission", server->Get(submission, b.Token), 403},
        {"the player's own submission", server->Get(submission, a.Token), 200},
        {"a body over the cap", server->Post(runs, std::string(65 * 1024, 'x'), a.Token, "application/octet-stream"), 413},
        {"a JSON body over the cap", server->Post("/v1/players", std::string(20 * 1024, ' ')), 413},
        {"an empty name", server->Post("/v1/players", R"({"name":""})"), 400},
        {"a name too long", server->Post("/v1/players", nlohmann::json{{"name", std::string(33, 'a')}}.dump()), 400},
        {"a control character", server->Post("/v1/players", nlohmann::json{{"name", "a\x07" "b"}}.dump()), 400},
        {"only invisible characters", server->Post("/v1/players", R"({"name":"\u200b \u3164"})"), 400},
        {"a bidirectional override", server->Post("/v1/players", R"({"name":"ab\u202ecd"})"), 400},
        {"a name that is no string", server->Post("/v1/players", R"({"name":7})"), 400},
        {"a body that is no JSON", server->Post("/v1/players", "{name"), 400},
        {"rename without a name", server->Patch("/v1/players/me", "{}", a.Token), 400},
        {"an unknown route", server->Get("/v1/nothing"), 404},
        {"a wrong method", server->Get("/v1/players"), 405},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.Status, c.status) << c.name << ": " << c.answer.Body;
        // Every refusal has a JSON body with an error, whichever check turned the request down.
        if (c.status >= 400) {
            EXPECT_TRUE(c.answer.Json().contains("error")) << c.name << ": " << c.answer.Body;
        }
    }
    // Per player: two submissions a minute; the third is refused with Retry-After.
    (void)server->Post(runs, "second", a.Token, "application/octet-stream");
    const auto limited = server->Post(runs, "third", a.Token, "application/octet-stream");
    EXPECT_EQ(limited.Status, 429);
    // The header has to be a whole number of seconds, at least 1, so that a client that obeys it
    // does wait.
    EXPECT_GE(std::stoi(limited.Header("Retry-After")), 1);
    // Beta's submission goes through while Alpha is still limited: the count is kept per player,
    // although both send from the same address.
    EXPECT_EQ(server->Post(runs, "beta's first", b.Token, "application/octet-stream").Status, 202);
    // A name with letters of any script is stored as given.
    const auto named = server->Post("/v1/players", R"({"name":"  Zoë 🏃 "})").Json();
    // The spaces at both ends and the emoji come back unchanged: nothing is trimmed or replaced.
    EXPECT_EQ(named["name"], "  Zoë 🏃 ");
}

// A client that waits for "100 Continue" before it sends a body (curl, for bodies over 1 KB) is told to
// go on at once, or refused at once when the body it announces is over the cap.
TEST_F(ApiTest, AClientExpectingContinueIsAnsweredBeforeItSendsTheBody) {
    auto server = Serve(true, {"--max-recording-kb", "64"});
    const Player player = NewPlayer(*server, "Patient");
    // Talks over a raw socket to see the interim answer itself. It sends the headers alone, reads
    // one answer, and sends the body only if that answer was 100. It returns the two status lines;
    // the second is empty when no body was sent.
    auto exchange = [&](std::size_t length, bool sendBody) {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), server->Port()});
        const std::string head = std::string("POST /v1/boards/") + Board + "/runs HTTP/1.1\r\nHost: x\r\n" +
                                 "Authorization: Bearer " + player.Token + "\r\nContent-Length: " +
                                 std::to_string(length) + "\r\nExpect: 100-continue\r\n\r\n";
        boost::asio::write(socket, boost::asio::buffer(head));
        std::string first;
        // read_until may read past the blank line, which does no harm here because only the first
        // line of each answer is used.
        boost::asio::read_until(socket, boost::asio::dynamic_buffer(first), "\r\n\r\n");
        std::string rest;
        if (sendBody && first.rfind("HTTP/1.1 100", 0) == 0) {
            boost::asio::write(socket, boost::asio::buffer(std::string(length, 'x')));
            boost::asio::read_until(socket, boost::asio::dynamic_buffer(rest), "\r\n\r\n");
        }
        return std::make_pair(first.substr(0, first.find("\r\n")), rest.substr(0, rest.find("\r\n")));
    };
    const auto [goOn, accepted] = exchange(2000, true);
    EXPECT_EQ(goOn, "HTTP/1.1 100 Continue");
    EXPECT_EQ(accepted, "HTTP/1.1 202 Accepted");
    // 65 * 1024 + 1 = 66561 bytes are announced and none are sent, so the refusal has to rest on
    // the Content-Length alone.
    EXPECT_EQ(exchange(65 * 1024 + 1, false).first, "HTTP/1.1 413 Payload Too Large");
}

TEST_F(ApiTest, AddressesAreRateLimited) {
    // Of eight requests sent in quick succession the first five use up the allowance and the last
    // three get 429.
    auto server = Serve(true, {"--address-rate", "5"});
    int limited = 0;
    std::string retryAfter;
    for (int i = 0; i < 8; ++i) {
        const auto answer = server->Get(std::string("/v1/boards/") + Board + "/top");
        if (answer.Status == 429) {
            ++limited;
            retryAfter = answer.Header("Retry-After");
        }
    }
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(retryAfter.empty());
    // Health checks and metrics are not limited (load balancers and scrapers call them often).
    EXPECT_EQ(server->Get("/healthz").Status, 200);
}

TEST_F(ApiTest, AnAccountCodeMovesThePlayerToAnotherDeviceOnceAndGuessingIsLimited) {
    // Four claims are allowed, and the test counts on it: the good claim, the used code, the wrong
    // code and the malformed one make four, so the fifth gets 429. Adding a claim in between would
    // shift that point.
    auto server = Serve(true, {"--claim-rate", "4"});
    const Player ada = NewPlayer(*server, "Ada");
    EXPECT_EQ(server->Post("/v1/players/me/transfer-code", "").Status, 401);
    const HttpAnswer made = server->Post("/v1/players/me/transfer-code", "", ada.Token);
    ASSERT_EQ(made.Status, 201) << made.Body;
    const std::string code = made.Json()["code"];
    ASSERT_EQ(code.size(), 11u) << code;
    EXPECT_EQ(code[5], '-');
    EXPECT_EQ(code.find_first_of("01OIL"), std::string::npos) << code;
    EXPECT_EQ(made.Json()["expiresInSeconds"], 600);
    EXPECT_EQ(server->Log().find(code), std::string::npos) << "the server logged the code";

    // Typed on the other device in lower case, without the dash: a token of that device's own.
    std::string typed;
    for (char c : code) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        if (c != '-') typed.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    const HttpAnswer claimed = server->Post("/v1/players/claim", nlohmann::json{{"code", typed}}.dump());
    ASSERT_EQ(claimed.Status, 200) << claimed.Body;
    EXPECT_EQ(claimed.Json()["playerId"], ada.Id);
    EXPECT_EQ(claimed.Json()["name"], "Ada");
    const std::string moved = claimed.Json()["token"];
    // The new device gets another token for the same player id, and the old token goes on working,
    // as the rename below shows.
    EXPECT_NE(moved, ada.Token);
    EXPECT_EQ(server->Get("/v1/players/me", moved).Json()["playerId"], ada.Id);
    // Both devices act for the one player: a name given on one is the other's.
    EXPECT_EQ(server->Patch("/v1/players/me", R"({"name":"Ada moved"})", moved).Status, 200);
    EXPECT_EQ(server->Get("/v1/players/me", ada.Token).Json()["name"], "Ada moved");

    // Once only; a wrong code the same answer; a malformed one its reason; then the address waits.
    const HttpAnswer again = server->Post("/v1/players/claim", nlohmann::json{{"code", code}}.dump());
    EXPECT_EQ(again.Status, 404);
    const HttpAnswer wrong = server->Post("/v1/players/claim", R"({"code":"22222-22222"})");
    EXPECT_EQ(wrong.Status, 404);
    // The same text for a used code and for one that was never given out, so the answer doesn't
    // tell which of the two it was.
    EXPECT_EQ(wrong.Json()["error"], again.Json()["error"]);
    EXPECT_EQ(server->Post("/v1/players/claim", R"({"code":"0000"})").Status, 400);
    const HttpAnswer limited = server->Post("/v1/players/claim", R"({"code":"22222-22223"})");
    EXPECT_EQ(limited.Status, 429);
    EXPECT_FALSE(limited.Header("Retry-After").empty());
}

// The first unlock creates the entry (201) and a repeat only confirms it (200), so a client can
// send it again without making a second one. An unknown achievement and a missing token are
// refused, and the list still holds exactly one entry.
TEST_F(ApiTest, AchievementsAreUnlockedOnceAndListed) {
    auto server = Serve();
    const Player player = NewPlayer(*server, "Achiever");
    EXPECT_EQ(server->Post("/v1/players/me/achievements/score-200", "", player.Token).Status, 201);
    EXPECT_EQ(server->Post("/v1/players/me/achievements/score-200", "", player.Token).Status, 200);
    EXPECT_EQ(server->Post("/v1/players/me/achievements/no-such", "", player.Token).Status, 404);
    EXPECT_EQ(server->Post("/v1/players/me/achievements/score-200", "").Status, 401);
    const auto list = server->Get("/v1/players/me/achievements", player.Token).Json();
    ASSERT_EQ(list["achievements"].size(), 1u);
    EXPECT_EQ(list["achievements"][0]["id"], "score-200");
    // A new player's list is empty, so unlocks belong to the player and not to the server.
    EXPECT_EQ(server->Get("/v1/players/me/achievements", NewPlayer(*server, "Fresh").Token).Json()["achievements"].size(), 0u);
}

TEST_F(ApiTest, ARestartedServerFinishesThePendingSubmissions) {
    std::vector<std::pair<Player, std::int64_t>> submitted;
    std::vector<std::string> recordings;
    {
        // A server whose one verifier hangs: one submission is claimed and never finished, the others wait.
        const fs::path hang = scratch.Path() / "hang.sh";
        // exec replaces the shell with sleep, so the verifier's process itself is what hangs, far
        // longer than this part of the test takes.
        WriteFile(hang, "#!/bin/sh\nexec sleep 30\n");
        fs::permissions(hang, fs::perms::owner_all);
        // One verifier can hold one submission, which leaves the other two waiting. The lease of 1
        // second lets the claimed one become free soon after this server is gone.
        auto server = Serve(true, {"--verifier", hang.string(), "--verifiers", "1", "--lease-seconds", "1"});
        for (unsigned seed : {21u, 22u, 23u}) {
            const Player player = NewPlayer(*server, "Pending " + std::to_string(seed));
            const auto answer = server->Post(std::string("/v1/boards/") + Board + "/runs",
                                             BotRecording(scratch.Path(), seed, std::to_string(player.Id)), player.Token,
                                             "application/octet-stream");
            ASSERT_EQ(answer.Status, 202);
            submitted.emplace_back(player, answer.Json()["submissionId"].get<std::int64_t>());
        }
        // Shows that the first submission is still undecided, so its verdict has to come from the
        // next server.
        EXPECT_EQ(server->Get("/v1/submissions/" + std::to_string(submitted[0].second), submitted[0].first.Token).Json()["status"],
                  "pending");
        server->Kill();
    }
    // This server has a new data directory and shares only the store URL with the killed one, so
    // that is how it finds the three submissions. It runs with the default verifier, which can
    // finish them.
    auto server = Serve();
    for (const auto& [player, id] : submitted) {
        const auto verdict = AwaitVerdict(*server, id, player.Token);
        EXPECT_EQ(verdict["status"], "accepted") << verdict.dump() << server->Log();
    }
    EXPECT_EQ(server->Get(std::string("/v1/boards/") + Board + "/top").Json()["size"], 3);
}

TEST_F(ApiTest, HealthAndMetricsTellTheServersState) {
    auto server = Serve();
    (void)NewPlayer(*server, "Counted");
    (void)server->Get("/v1/submissions/1");
    // Comes after one registration and one request without a token, the two requests whose counts
    // are checked in the metrics below.
    const auto health = server->Get("/healthz");
    EXPECT_EQ(health.Status, 200);
    EXPECT_EQ(health.Json()["status"], "ok");
    // How the page served by this server tells it is one.
    const auto info = server->Get("/v1/info");
    EXPECT_EQ(info.Status, 200);
    EXPECT_EQ(info.Json()["service"], "skarn-server");
    const auto metrics = server->Get("/metrics");
    EXPECT_EQ(metrics.Status, 200);
    // Only the start is compared, since parameters such as a version or charset may follow the
    // type.
    EXPECT_EQ(metrics.Header("Content-Type").rfind("text/plain", 0), 0u);
    // The submission's route is counted as a pattern with {id} and not with the number that was
    // asked for, so the number of series doesn't grow with the submissions. The count is 1 for the
    // 401 too: refused requests are counted like the others.
    for (const char* line :
         {"skarn_http_requests_total{method=\"POST\",route=\"/v1/players\",status=\"201\"} 1",
          "skarn_http_requests_total{method=\"GET\",route=\"/v1/submissions/{id}\",status=\"401\"} 1",
          "skarn_http_request_duration_seconds_bucket{route=\"/v1/players\",le=\"+Inf\"} 1",
          "skarn_verification_queue_pending 0", "# TYPE skarn_verification_duration_seconds histogram"}) {
        EXPECT_NE(metrics.Body.find(line), std::string::npos) << line << "\n" << metrics.Body;
    }
    // One line per request: method, route, status, milliseconds.
    EXPECT_NE(server->Log().find("POST /v1/players 201 "), std::string::npos) << server->Log();
}

// The secret file lies one level above the web root and can be named in two ways: by a path that
// climbs out of the root, and by a link inside the root that points to it.
TEST_F(ApiTest, TheWebRootIsServedWithThePagesHeadersAndNothingOutsideIt) {
    const fs::path root = scratch.Path() / "dist";
    fs::create_directories(root / "sub");
    WriteFile(root / "index.html",
              R"(<html><head><meta http-equiv="Content-Security-Policy" content="default-src 'self'"></head></html>)");
    WriteFile(root / "sub" / "page.js", "console.log(1)");
    WriteFile(scratch.Path() / "secret.txt", "secret");
    fs::create_symlink(scratch.Path() / "secret.txt", root / "link.txt");
    auto server = Serve(true, {"--web-root", root.string()});
    const auto index = server->Get("/");
    EXPECT_EQ(index.Status, 200);
    // The policy in the page's meta tag is sent as a header too, with frame-ancestors added.
    // Browsers ignore that directive in a meta tag, so it has to come in the header.
    EXPECT_EQ(index.Header("Content-Security-Policy"), "default-src 'self'; frame-ancestors 'none'");
    EXPECT_EQ(index.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(index.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(server->Get("/sub/page.js").Header("Content-Type"), "text/javascript; charset=utf-8");
    // Climbs with plain dots, encoded dots and encoded slashes, then the link, a missing file, a
    // path with two leading slashes and a directory without an index. All get the same 404, and
    // the body is searched for the secret as well.
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/sub%2f..%2f..%2fsecret.txt",
                             "/link.txt", "/nothing.html", "//etc/passwd", "/sub/"}) {
        const auto answer = server->Get(path);
        EXPECT_EQ(answer.Status, 404) << path;
        EXPECT_EQ(answer.Body.find("secret"), std::string::npos) << path;
    }
    // The API beside it.
    EXPECT_EQ(server->Get("/healthz").Status, 200);
}

TEST_F(ApiTest, ABadCommandLineOrStoreIsOneLineAndAnExitCode) {
    // Both output streams are merged, so a message counts on whichever one it is written. The pipe
    // is read to its end before pclose, which waits for the process and returns the status that
    // WEXITSTATUS takes the exit code from.
    auto run = [](const std::string& arguments) {
        const std::string command = std::string(SKARN_SERVER_BINARY) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        const int status = pclose(pipe);
        return std::make_pair(WEXITSTATUS(status), output);
    };
    const fs::path file = scratch.Path() / "plain-file";
    WriteFile(file, "x");
    // A value that is no number is an error in the command line and ends with 2. The stores below
    // are well formed as arguments but can't be opened, and end with 1.
    const auto [badCode, badOutput] = run("--verifiers nine");
    EXPECT_EQ(badCode, 2);
    EXPECT_EQ(std::count(badOutput.begin(), badOutput.end(), '\n'), 1) << badOutput;
    // The store's path goes through a plain file as if it were a directory, so it can't be
    // created, whatever rights the test runs with.
    const auto [storeCode, storeOutput] = run("--listen 127.0.0.1:0 --store sqlite:" + file.string() + "/db --data-dir " +
                                              (scratch.Path() / "d").string());
    EXPECT_EQ(storeCode, 1);
    EXPECT_EQ(std::count(storeOutput.begin(), storeOutput.end(), '\n'), 1) << storeOutput;
    // No server needs to exist under this URL: the message has to name the option.
    const auto [urlCode, urlOutput] = run("--store mysql://nowhere --data-dir " + (scratch.Path() / "d").string());
    EXPECT_EQ(urlCode, 1);
    EXPECT_NE(urlOutput.find("--store"), std::string::npos) << urlOutput;
    const auto [helpCode, helpOutput] = run("--help");
    EXPECT_EQ(helpCode, 0);
    for (const char* option : {"--listen", "--data-dir", "--store", "--ranks", "--web-root", "--verifiers", "--content-dir",
                               "--accept-bot-runs"}) {
        EXPECT_NE(helpOutput.find(option), std::string::npos) << option;
    }
}

} // namespace
