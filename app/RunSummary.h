#pragma once
#include <array>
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
    long long _warmup;
    long long _piecesAtStart = -1;
    std::uint64_t _allocationsAtWarmup = 0;
    bool _warm = false;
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
