#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Connection.h"
#include "platform/loop/FrameObserver.h"

namespace Platform {
class FileSystem;
class SessionRecorder;
} // namespace Platform

namespace Skarn::App {

// Keeps recordings of the session worth watching again, from the recorder that records every session in
// memory, in the data directory:
// - the best run: when a run ends with a new best score, the session from its start to the end of that
//   run is written to best-run.skr (replacing the one before; the file names the frame the run began).
//   The whole session, not the run alone: the engine cannot snapshot a scene, and the run depends on all
//   that came before it (the path's random sequence, the record, the services' answers). The record is
//   saved before it (at the run's end) and comes first: when the recording cannot be written, the older
//   one is removed too (it is no longer the best run), and DropBestRun gives its room to the record;
// - a fault: when an exception reaches a boundary of the frame's work, the session up to the end of that
//   frame is written to fault-<UTC time>.skr (the first free name, see FreeFaultPath) and its path logged (the first fault of a session only).
// Both are written at the end of the frame, with the state hash of that moment, so their replays can be
// checked. Observe the loop; main thread.
class SessionKeeper final : public Platform::FrameObserver {
public:
    // files: the medium of the recordings; null: Platform::FileSystem::BinaryDefault(). Not owned.
    SessionKeeper(Platform::SessionRecorder& recorder, std::string dataDir, Platform::FileSystem* files = nullptr);
    ~SessionKeeper() override;
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

    // The first name for a fault's replay at stamp (UTC, to the second) that nothing in dataDir has
    // yet: fault-<stamp>.skr, then fault-<stamp>-2.skr, ... (faults of sessions started together share
    // a second). Empty when MaxFaultsPerStamp names are taken.
    static constexpr int MaxFaultsPerStamp = 1000;
    static std::string FreeFaultPath(const std::string& dataDir, const std::string& stamp);

    // Removes the kept best run's recording (best-run.skr), to make room for the record: the record
    // matters more. Returns whether a file was removed. Logged.
    bool DropBestRun();

    // Told each new best run's recording (the bytes of best-run.skr) as it is kept, even when the file
    // could not be written: the online services send it to be ranked. Empty: nobody.
    void SetBestRunListener(std::function<void(const std::string& recording)> listener) { _onBestRun = std::move(listener); }

    // The best runs this session kept and did not drop again.
    int BestRunsKept() const { return _bestRunsKept; }
    const std::string& FaultReplayPath() const { return _faultPath; }

private:
    void KeepBestRun();
    void KeepFault();

    Platform::SessionRecorder& _recorder;
    std::string _dataDir;
    // Taken at the start: a medium made on first use reserves its buffers then, not during play.
    Platform::FileSystem& _files;
    // Kept so that keeping a best run allocates nothing once warm: the file's bytes and its paths.
    std::string _bytes;
    std::string _bestPath;
    std::string _bestTemporaryPath;
    std::uint64_t _runStartFrame = 0;
    bool _runEnded = false;       // this frame
    bool _bestRaised = false;     // this frame
    bool _faultPending = false;
    bool _faultKept = false;
    std::string _faultThrower;
    std::string _faultPath;
    int _bestRunsKept = 0;
    std::function<void(const std::string&)> _onBestRun;
    std::array<Platform::Connection, 4> _connections;  // run start, run end, best raised, fault
};

} // namespace Skarn::App
