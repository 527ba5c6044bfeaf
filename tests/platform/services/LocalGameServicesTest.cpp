/*
 * Drives LocalGameServices one hand-stepped frame at a time against an account file in a scratch
 * directory. Sign-in and score loading answer later through callbacks, so those tests step until
 * the answer lands, while reported scores and unlocks can be read back from the service and the
 * file straight away. Recording anything needs a completed sign-in first. Persistence is checked
 * by parsing the file, or by opening a second service on the same directory. The tests also cover
 * damaged accounts, kept run recordings, allocation-free saving and the UTC text format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/services/LocalGameServices.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Platform::LocalGameServices;

// The test owns the directory, the clock value and the service; frame stepping and the list of
// logged messages come from TestWorld.
class LocalGameServicesTest : public Testing::TestWorld {
protected:
    // The directory is emptied before Open, because an account left there by an earlier run could
    // start the test already signed in or with scores.
    void SetUp() override {
        TestWorld::SetUp();
        // The running test's name is part of the path, so two different tests of this fixture do
        // not share an account file.
        dir = fs::temp_directory_path() /
              ("skarn-gs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        services.SetAchievements({{"score-200", "Warm-up", "Best score above 200"},
                                  {"all-heroes", "Full roster", "Own every hero"}});
        // The clock reads the member at each call, so a test moves time forward just by changing
        // utcNow.
        services.SetUtcClock([this] { return utcNow; });
        ASSERT_TRUE(services.Open(dir.string()));
    }
    // The reverse of SetUp: the service closes before its directory is deleted, and the base class
    // goes last.
    void TearDown() override {
        services.Close();
        fs::remove_all(dir);
        TestWorld::TearDown();
    }

    // Signs in and steps until the answer came; returns the answer.
    bool SignIn() {
        // Unset means no answer yet, which is not the same as an answer of false, the one an
        // offline sign-in gives.
        std::optional<bool> answer;
        services.Authenticate([&](bool signedIn) { answer = signedIn; });
        // At 60 frames a second, 120 steps are 2 s, well past the 0.4 s latency, and the limit
        // keeps a missing answer from hanging the test.
        for (int i = 0; i < 120 && !answer; ++i) Step();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(false);
    }

    // Reads the account as it is on disk at this moment; a missing file gives the empty text.
    std::string FileText() const {
        std::ifstream in(dir / LocalGameServices::FileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following Open.
    void WriteFile(const std::string& text) const { std::ofstream(dir / LocalGameServices::FileName) << text; }

    fs::path dir;
    std::int64_t utcNow = 1'766'500'000;  // 2025-12-23T14:26:40Z
    // Declared after utcNow, so it is destroyed first and its clock never reads a member that is
    // gone.
    LocalGameServices services;
};

// Brackets the answer between two frames: the one that delivers it is at or past the latency, and
// the one before is still short of it. With 0.4 s at 60 frames a second that is about 24 frames
// after the call.
TEST_F(LocalGameServicesTest, AuthenticationAnswersOnTheFirstFrameItsLatencyHasPassed) {
    // Starting a few frames in shows that the latency counts from the request and not from time
    // zero.
    Step(3);
    const double askedAt = Platform::Time::RealtimeSinceStartup();
    std::optional<double> answeredAt;
    services.Authenticate([&](bool signedIn) {
        EXPECT_TRUE(signedIn);
        answeredAt = Platform::Time::RealtimeSinceStartup();
    });
    EXPECT_FALSE(answeredAt) << "the answer never comes inside the call";
    double previousFrame = askedAt;
    while (!answeredAt && Platform::Time::FrameCount() < 200) {
        // Taken before the step, so when the loop ends it holds the time of the last frame without
        // an answer.
        previousFrame = Platform::Time::RealtimeSinceStartup();
        Step();
    }
    ASSERT_TRUE(answeredAt);
    EXPECT_GE(*answeredAt - askedAt, LocalGameServices::AuthenticationLatency);
    EXPECT_LT(previousFrame - askedAt, LocalGameServices::AuthenticationLatency);
    EXPECT_TRUE(services.IsSignedIn());
    EXPECT_EQ(services.PendingAnswers(), 0u);
    EXPECT_TRUE(nlohmann::json::parse(FileText())["signedIn"].get<bool>()) << "the account file holds the sign-in";
}

// Answers that fall due within one frame come in the order they fall due, not the order they were asked
// for; and an answer that throws is a fault like any other, after which the answers go on.
TEST_F(LocalGameServicesTest, AnswersComeInDueOrderAndAThrowingOneStopsNone) {
    ASSERT_TRUE(SignIn());
    std::vector<std::string> order;
    // Asked for first but due last, so delivery in the order of asking would put it at the front
    // and fail the comparison below.
    services.Authenticate([&](bool) { order.push_back("sign-in"); });  // due in 0.4 s
    services.LoadScores("board", {}, [&](std::vector<LocalGameServices::ScoreEntry>) {
        order.push_back("scores");  // due in 0.25 s
        throw std::runtime_error("the scores' handler broke");
    });
    services.LoadScores("board", {}, [&](std::vector<LocalGameServices::ScoreEntry>) { order.push_back("more scores"); });
    // A 0.5 s frame is longer than both 0.25 s and 0.4 s. The two score answers share one latency
    // and so keep the order they were asked in; the sign-in follows.
    Step(2, 0.5f);  // both latencies pass within one frame
    EXPECT_EQ(order, (std::vector<std::string>{"scores", "more scores", "sign-in"}));
    EXPECT_EQ(CountLogged(Platform::LogType::Exception), 1);
    EXPECT_EQ(services.PendingAnswers(), 0u);
    services.Authenticate([&](bool) { order.push_back("again"); });
    // Three entries are there already, so a size of four means the new answer has come.
    for (int i = 0; i < 60 && order.size() < 4; ++i) Step();
    EXPECT_EQ(order.back(), "again");
}

// Without a sign-in, each recording or showing call is dropped: no score, no unlock, no screen and
// no toast.
TEST_F(LocalGameServicesTest, OfflineSignInFailsAndNothingIsRecorded) {
    services.SetOffline(true);
    EXPECT_FALSE(SignIn());
    services.ReportScore("board", 500);
    services.UnlockAchievement("score-200");
    services.ShowAchievements();
    EXPECT_FALSE(services.BestScore("board"));
    EXPECT_EQ(services.UnlockedCount(), 0u);
    EXPECT_EQ(services.OpenScreen(), LocalGameServices::Screen::None);
    EXPECT_TRUE(services.ToastText().empty());
}

// First checks the rules within one run, then the file's text, then what a second service reads
// from that file.
TEST_F(LocalGameServicesTest, AccountKeepsTheBestScoreAndFirstUnlockTimesAcrossRuns) {
    ASSERT_TRUE(SignIn());
    services.ReportScore("board", 300);
    services.ReportScore("board", 120);  // lower: kept out
    services.UnlockAchievement("score-200");
    EXPECT_EQ(services.ToastText(), "Achievement unlocked: Warm-up");
    // One hour later, so a repeated unlock that wrote its time again would show 15:26:40 in the
    // file.
    utcNow += 3600;
    services.UnlockAchievement("score-200");  // a repeat changes neither the time nor the toast
    services.UnlockAchievement("no-such-id");
    // The one warning belongs to the unknown id; the repeated unlock logs none.
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
    // One frame more than the toast's duration at 60 frames a second.
    Step(static_cast<int>(LocalGameServices::ToastDuration * 60) + 1);
    EXPECT_TRUE(services.ToastText().empty()) << "the toast goes after a few seconds";

    const auto json = nlohmann::json::parse(FileText());
    EXPECT_EQ(json["leaderboards"]["board"], 300);
    EXPECT_EQ(json["achievements"]["score-200"], "2025-12-23T14:26:40Z");

    LocalGameServices again;
    // The titles come from this list and not from the account, and Achievements() returns entries
    // in its order: the unlocked one first here, the locked one second.
    again.SetAchievements({{"score-200", "Warm-up", ""}, {"all-heroes", "Full roster", ""}});
    ASSERT_TRUE(again.Open(dir.string()));
    EXPECT_TRUE(again.IsSignedIn());
    EXPECT_EQ(again.BestScore("board"), 300);
    EXPECT_EQ(again.UnlockTime("score-200"), 1'766'500'000);
    const auto entries = again.Achievements();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].Unlocked);
    EXPECT_FALSE(entries[1].Unlocked);
}

// Valid JSON is not enough: the root must be an object, and each value needs the right type, a
// real calendar date or an integer that fits. One bad value rejects the whole account, yet Open
// still succeeds.
TEST_F(LocalGameServicesTest, UnreadableAccountIsKeptAsideAndTheAccountStartsFresh) {
    const char* texts[] = {"not json", "[1, 2]", R"({"signedIn": "yes"})", R"({"leaderboards": {"board": 1.5}})",
                           R"({"achievements": {"score-200": "yesterday"}})", R"({"achievements": {"a": "2025-02-30T00:00:00Z"}})",
                           // Scores past the int64 range, which would otherwise wrap to negative numbers.
                           R"({"leaderboards": {"board": 9223372036854775808}})",
                           R"({"leaderboards": {"board": 18446744073709551615}})",
                           R"({"leaderboards": {"board": -9223372036854775809}})",
                           R"({"leaderboards": {"board": 1e30}})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each text gets an empty directory, so the file kept aside is numbered 1 every time.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(text);
        logged.clear();
        EXPECT_TRUE(services.Open(dir.string()));
        EXPECT_FALSE(services.IsSignedIn());
        EXPECT_EQ(services.UnlockedCount(), 0u);
        EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
        std::ifstream aside(dir / (std::string(LocalGameServices::FileName) + ".unreadable-1"));
        std::stringstream kept;
        kept << aside.rdbuf();
        EXPECT_EQ(kept.str(), text) << "the unreadable file is kept byte for byte";
        // The fresh account must be usable as well: signing in writes a new file under the usual
        // name.
        ASSERT_TRUE(SignIn());
        EXPECT_TRUE(nlohmann::json::parse(FileText())["signedIn"].get<bool>());
    }
}

// The counterpart of the rejected numbers above: 9223372036854775807 is the last value accepted,
// and one more is refused. Both scores can be read although the account is signed out.
TEST_F(LocalGameServicesTest, ScoresAtTheEndsOfTheInt64RangeAreRead) {
    WriteFile(R"({"signedIn": false, "leaderboards": {"high": 9223372036854775807, "low": -9223372036854775808}})");
    logged.clear();
    ASSERT_TRUE(services.Open(dir.string()));
    EXPECT_EQ(services.BestScore("high"), INT64_MAX);
    EXPECT_EQ(services.BestScore("low"), INT64_MIN);
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 0);
}

TEST_F(LocalGameServicesTest, ScoreQueriesAndTheSeededLeaderboard) {
    std::optional<std::vector<LocalGameServices::ScoreEntry>> rows;
    // Clears the last answer before asking, so the wait ends only on a new one. An empty list is
    // an answer too, which is why rows is optional.
    const auto query = [&](LocalGameServices::ScoreQuery q) {
        rows.reset();
        services.LoadScores("board", q, [&](std::vector<LocalGameServices::ScoreEntry> answer) { rows = std::move(answer); });
        for (int i = 0; i < 60 && !rows; ++i) Step();
        ASSERT_TRUE(rows);
    };
    query({.PlayerCentered = true, .Rows = 1});
    EXPECT_TRUE(rows->empty()) << "signed out: no rows";

    ASSERT_TRUE(SignIn());
    query({.PlayerCentered = true, .Rows = 1});
    EXPECT_TRUE(rows->empty()) << "the player has no entry yet";

    services.ReportScore("board", 1234567);
    query({.PlayerCentered = true, .Rows = 1});
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_TRUE((*rows)[0].IsLocalPlayer);
    EXPECT_EQ((*rows)[0].FormattedValue, "1234567") << "plain digits, no group separators";
    EXPECT_EQ((*rows)[0].Rank, 1);

    // Unlike LoadScores, this returns its rows at once and needs no step.
    const auto board = services.Leaderboard("board");
    ASSERT_EQ(board.size(), 1u) << "no rivals: the device's own best only";
    EXPECT_EQ(board[0].RunId, 0) << "no recording kept for it";
}

// The board without a server: this device's best runs, their recordings kept (the few best) and watchable.
TEST_F(LocalGameServicesTest, TheDeviceKeepsItsFewBestRunsAndShowsOnlyThose) {
    // A single file that each new best overwrites, so the service has to take its own copy of a
    // run before the next one is written.
    const fs::path source = dir / "best-run.skr";
    services.SetBestRunSource(source.string());
    ASSERT_TRUE(SignIn());
    // Scores rise as a player's bests do; each one's recording is taken when the board opens.
    const std::int64_t scores[] = {100, 250, 300, 410, 520, 640, 700};
    for (const std::int64_t score : scores) {
        services.ReportScore("board", score);
        std::ofstream(source, std::ios::binary) << "run of " << score;
        services.ShowLeaderboard("board");
        services.ShowLeaderboard("board");  // a second look keeps nothing twice
    }
    services.ReportScore("board", 800);  // its recording could not be written: the old one stays there
    services.ShowLeaderboard("board");

    const auto rows = services.Leaderboard("board");
    // Recordings are capped at MaxDeviceRuns; the extra row is the 800, which has none.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(LocalGameServices::MaxDeviceRuns) + 1);
    EXPECT_EQ(rows[0].Value, 800);
    EXPECT_EQ(rows[0].RunId, 0) << "the best without a recording shows, not watchable";
    const std::int64_t kept[] = {700, 640, 520, 410, 300};
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        const auto& row = rows[i + 1];
        // Row 0 is the 800, so kept[0], the 700, is at index 1 with rank 2.
        EXPECT_EQ(row.Rank, static_cast<int>(i) + 2);
        EXPECT_EQ(row.Value, kept[i]);
        EXPECT_TRUE(row.IsLocalPlayer);
        EXPECT_EQ(row.PlayerName, LocalGameServices::PlayerName);
        std::ifstream in(services.RunPath(row.RunId), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "run of " + std::to_string(kept[i])) << "the recording of that very run";
    }
    // Run id 0 stands for no recording, so it has no path.
    EXPECT_TRUE(services.RunPath(0).empty());

    // The list lives in the account: a later start shows the same rows.
    LocalGameServices again;
    ASSERT_TRUE(again.Open(dir.string()));
    const auto reread = again.Leaderboard("board");
    ASSERT_EQ(reread.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(reread[i].Value, rows[i].Value);
        EXPECT_EQ(reread[i].RunId, rows[i].RunId);
    }
    // ordered_json keeps the keys in file order, so parsing and dumping again must give the same
    // bytes: two-space indents and a final newline.
    EXPECT_EQ(FileText(), nlohmann::ordered_json::parse(FileText()).dump(2) + "\n");

    // A list that is not one is a broken account: kept aside, the account starts fresh.
    WriteFile(R"({"signedIn": true, "deviceRuns": [{"score": 5, "slot": 99}]})");
    LocalGameServices broken;
    logged.clear();
    EXPECT_TRUE(broken.Open(dir.string()));
    // The file said signed in, but nothing of a rejected account is carried over.
    EXPECT_FALSE(broken.IsSignedIn());
    EXPECT_TRUE(fs::exists(dir / (std::string(LocalGameServices::FileName) + ".unreadable-1")));
}

TEST_F(LocalGameServicesTest, SavingANewBestAllocatesNothingOnceWarm) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(SignIn());
    services.UnlockAchievement("score-200");
    // The quotes make the writer escape the name, and building the string here keeps its own
    // allocation out of the measured call.
    const std::string board = "skarn \"quoted\" board";
    services.ReportScore(board, 10);
    services.ReportScore(board, 99999);  // the buffer has grown to its size
    // Going from 99999 to 100000 adds a digit, so the text may grow by a byte and must still fit
    // the warmed buffer. The file read below shows that the save was part of this call.
    EXPECT_EQ(Testing::AllocationsDuring([&] { services.ReportScore(board, 100000); }), 0u);
    const auto json = nlohmann::json::parse(FileText());
    EXPECT_EQ(json["leaderboards"]["skarn \"quoted\" board"], 100000);
    EXPECT_EQ(FileText(), services.SerializedText());
    EXPECT_EQ(FileText(), nlohmann::ordered_json::parse(FileText()).dump(2) + "\n")
        << "the same text as the JSON library writes";
}

TEST_F(LocalGameServicesTest, TheFirstUnlockOfAKnownAchievementAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    // Ids and names longer than a string keeps inline, as the game's hashed ids are.
    const std::string id = "CgkI-achievement-all-heroes-owned";
    services.SetAchievements({{"CgkI-achievement-best-score-200", "Warm-up run of the day", ""},
                              {id, "Every hero of the roster owned", ""}});
    ASSERT_TRUE(SignIn());
    // No unlock came before this one, so the room for the id, the time and the toast has to be set
    // aside earlier, while the list is set or the sign-in runs.
    EXPECT_EQ(Testing::AllocationsDuring([&] { services.UnlockAchievement(id); }), 0u);
    EXPECT_EQ(services.ToastText(), "Achievement unlocked: Every hero of the roster owned");
    EXPECT_EQ(nlohmann::json::parse(FileText())["achievements"].count(id), 1u);
}

// Covers the epoch and the last second of a leap day. The refused texts have a space in place of
// the T, a month 13, no closing Z, or no date at all.
TEST(LocalGameServicesUtc, FormatAndParseAreInverse) {
    EXPECT_EQ(LocalGameServices::FormatUtc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(LocalGameServices::ParseUtc("2024-02-29T23:59:59Z"), 1709251199);
    for (const char* bad : {"2024-02-29 23:59:59Z", "2024-13-01T00:00:00Z", "2024-02-29T23:59:59", "x"})
        EXPECT_FALSE(LocalGameServices::ParseUtc(bad)) << bad;
}

} // namespace
