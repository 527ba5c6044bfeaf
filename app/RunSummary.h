#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Connection.h"
#include "platform/loop/FrameObserver.h"

namespace Skarn::App {

class AutoplayBot;

// The figures of one run for --summary: counts heap allocations on the frame path after a warm-up
// (600 frames, or a tenth of shorter runs, at least one frame), then gathers what the game and the bot
// report. Collect before the loop shuts down (the game's objects are gone after).
//
// Allocations are counted frame by frame: a frame on which the game-services client did work (an answer
// handled, a request or a retry started, a best run taken for sending) counts apart, so the figure of the
// frame path itself stays comparable with a server and without. Each game frame's work time (all of it
// but the present, which waits for the display and paces) goes into a histogram, for the frame-time
// figures. Added after the session's keeper, so that its work at a frame's end (a best run kept and
// handed to the game-services client) is in that frame's time.
class RunSummary final : public Platform::FrameObserver {
public:
    explicit RunSummary(long long plannedFrames);
    ~RunSummary() override;
    RunSummary(const RunSummary&) = delete;
    RunSummary& operator=(const RunSummary&) = delete;

    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

    // Frames after which allocations count, for a run of plannedFrames (< 0: unlimited).
    static long long WarmupFrames(long long plannedFrames);

    nlohmann::ordered_json Collect(Platform::FrameLoop& loop, const AutoplayBot* bot, double wallSeconds) const;

private:
    static constexpr double FrameBudgetSeconds = 1.0 / 60.0;
    // Work times in tenths of a millisecond; the last bucket holds everything from 100 ms on.
    static constexpr std::size_t FrameTimeBuckets = 1001;

    double FrameMsAt(double quantile) const;

    long long _warmup;
    long long _piecesAtStart = -1;
    bool _warm = false;
    std::uint64_t _allocationsAtFrameEnd = 0;
    std::uint64_t _onlineWorkAtFrameEnd = 0;
    std::uint64_t _frameAllocations = 0;    // after the warm-up, on frames without network work
    std::uint64_t _networkAllocations = 0;  // after the warm-up, on frames with it
    long long _networkFrames = 0;
    // Frame work times: the moment the frame's events were polled (steady seconds), and the histogram.
    double _frameStart = 0.0;
    double _frameWork = 0.0;  // seconds from the events to the present
    double _presentEnd = 0.0;
    std::array<std::uint32_t, FrameTimeBuckets> _frameTimes{};
    long long _framesTimed = 0;
    long long _framesOverBudget = 0;
    long long _networkFramesOverBudget = 0;
    double _longestFrame = 0.0;
    double _startupSeconds = -1.0;  // real time at which the outside services were ready; -1: not yet
    // Gems paid while a rewarded video's outcome was being handed out (the handlers pay at once).
    int _gemsBeforeReward = -1;
    long long _gemsFromAds = 0;  // a sum of many payments: wider than a balance
    bool _runGoingOn = false;
    int _lastRunScore = 0;
    long long _runsEnded = 0;
    std::array<Platform::Connection, 3> _runConnections;  // run start, continue, end
    Platform::Connection _servicesConnection;
    Platform::Connection _rewardedConnection;
};

} // namespace Skarn::App
