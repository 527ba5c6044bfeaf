#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <string>
#include <vector>

#include "PathTestWorld.h"
#include "platform/core/Random.h"

namespace {

using namespace Velk::Games::Skarn;
using nlohmann::json;

class PathLogTest : public Testing::PathTestWorld {
protected:
    static constexpr int kRing = 12;

    // Builds a fresh world, runs 600 pieces, resets, runs on to 300 more; returns the draws made.
    std::uint64_t RunSession() {
        Testing::PathSetup s = DefaultSetup();
        s.numPaths = kRing;
        s.heroSpeed = 120.0f;
        Build(s);
        StartRun();
        while (generator->PathPiecesPlaced() < 600) Step();
        ResetRun();
        StartRun();
        while (generator->PathPiecesPlaced() < 300) Step();
        EndRun();
        return Platform::Random::DrawCount();
    }

    // What the ring holds now, piece by piece in list order: kinds of obstacles, stars and decorations.
    std::vector<json> RingState() const {
        std::vector<json> state;
        for (const auto& piece : generator->PathPieces()) {
            json lanes = json::array();
            for (const PathElement* tile : piece.Tiles) {
                lanes.push_back({{"obstacle", tile->HasObstacle() ? json(tile->GetObstacle()->PoolIndex) : json(nullptr)},
                                 {"star", tile->HasStar()},
                                 {"sideProp", tile->HasSideProp() ? json(tile->SidePropKind()) : json(nullptr)}});
            }
            state.push_back(lanes);
        }
        return state;
    }

    std::string file = (std::filesystem::temp_directory_path() /
                        ("skarn-path-log-" + std::to_string(::getpid()) + ".jsonl")).string();
};

TEST_F(PathLogTest, TracesEveryDressingInOrderWithoutChangingTheRun) {
    const std::uint64_t drawsWithoutLog = RunSession();
    const std::vector<json> ringWithoutLog = RingState();

    TearDown();
    SetUp();
    ASSERT_TRUE(PathLog::Open(file));
    EXPECT_EQ(RunSession(), drawsWithoutLog);
    EXPECT_EQ(RingState(), ringWithoutLog);
    PathLog::Close();

    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    std::filesystem::remove(file);

    // Build's reset, 588 recycled pieces, a reset, 288 recycled pieces.
    ASSERT_EQ(lines.size(), 1u + 600u + 1u + 300u);
    int expectedProgress = 0;
    int resets = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const json& line = lines[n];
        SCOPED_TRACE(line.dump());
        if (line.contains("reset")) {
            EXPECT_EQ(line, json({{"reset", true}}));
            expectedProgress = 0;
            ++resets;
            continue;
        }
        ASSERT_EQ(line.size(), 5u);
        EXPECT_EQ(line["progress"], expectedProgress);
        // Dressed in list order at a reset; a recycled piece is dressed at the front of the list.
        EXPECT_EQ(line["piece"], expectedProgress < kRing ? expectedProgress : 0);
        EXPECT_TRUE(line["ambient"] == 0 || line["ambient"] == 1);
        const int free = line["freeLane"];
        ASSERT_TRUE(free >= 0 && free <= 2);
        ASSERT_EQ(line["lanes"].size(), 3u);
        EXPECT_TRUE(line["lanes"][static_cast<std::size_t>(free)]["obstacle"].is_null());
        ++expectedProgress;
    }
    EXPECT_EQ(resets, 2);
    // The last dressings are what the ring holds now, oldest (front of the list) first.
    for (std::size_t i = 0; i < kRing; ++i) {
        EXPECT_EQ(lines[lines.size() - kRing + i]["lanes"], ringWithoutLog[i]) << "list entry " << i;
    }
}

TEST_F(PathLogTest, UnwritableFileIsReportedAndTheGameRunsWithoutATrace) {
    EXPECT_FALSE(PathLog::Open("/nonexistent-dir/trace.jsonl"));
    EXPECT_FALSE(PathLog::IsOpen());
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);
    Build(DefaultSetup());
    StartRun();
    Step(60);
    EXPECT_GT(generator->PiecesRecycled(), 0);
}

} // namespace
