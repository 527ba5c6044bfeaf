/*
 * Notes game events and caught exceptions as they happen, and turns them into recordings on disk
 * at the end of the frame. The handlers only set flags, the run's start frame or the thrower's
 * name; AfterStage acts on them at FreeDestroyed, so a recording and its state hash describe the
 * same moment. A best run goes through a reused buffer into one fixed file, while a fault gets a
 * new file named by the time. A failure to keep either is logged and play goes on.
 */
#include "app/SessionKeeper.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "app/SessionFiles.h"
#include "app/StateHash.h"
#include "game/flow/GameManager.h"
#include "game/progression/ScoreManager.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Skarn::App {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp is eight digits of date, a dash and six of time: 15 characters and the terminator,
    // well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}
} // namespace

SessionKeeper::SessionKeeper(Platform::SessionRecorder& recorder, std::string dataDir, Platform::FileSystem* files)
    : _recorder(recorder), _dataDir(std::move(dataDir)),
      _files(files != nullptr ? *files : Platform::FileSystem::BinaryDefault()) {
    _bytes.reserve(Platform::SessionRecorder::ReservedBytes * 2);
    // Without a data directory both paths stay empty, which DropBestRun takes as nothing to
    // remove.
    if (!_dataDir.empty()) {
        _bestPath = _dataDir + "/" + SessionFiles::BestRunFileName;
        _bestTemporaryPath = _bestPath + std::string(Platform::AtomicFile::TemporarySuffix);
    }
    using Velk::Games::Skarn::GameManager;
    using Velk::Games::Skarn::ScoreManager;
    // Each new run overwrites this, so at a run's end it holds the start of that run.
    _connections[0] = GameManager::OnStartGame().Connect([this] { _runStartFrame = _recorder.FrameCount(); });
    _connections[1] = GameManager::OnEndGame().Connect([this] { _runEnded = true; });
    _connections[2] = ScoreManager::OnHighScoreChange().Connect([this] { _bestRaised = true; });
    _connections[3] = Platform::Log::ExceptionCaught().Connect([this](std::string_view thrower) {
        // Later exceptions must not replace the first one's name while it waits to be written, nor
        // start a second file.
        if (_faultPending || _faultKept) return;
        _faultPending = true;
        // Copied, because the view need not outlive this call and the name is used at the end of
        // the frame.
        _faultThrower.assign(thrower);
    });
}

SessionKeeper::~SessionKeeper() = default;

void SessionKeeper::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    if (stage != Platform::FrameStage::FreeDestroyed || loop.IsSuspended()) return;
    // A best score raised outside a run's end (the leaderboard reporting a stored score) keeps nothing.
    if (_runEnded && _bestRaised) KeepBestRun();
    // Cleared every frame that gets here, so only events of the same frame pair up: a best raised
    // in frame 100 and a run ended in frame 101 keep nothing.
    _runEnded = _bestRaised = false;
    if (_faultPending) KeepFault();
}

void SessionKeeper::KeepBestRun() {
    if (_dataDir.empty()) return;
    _recorder.WriteFile(_bytes, "best run", _runStartFrame, StateHash::Compute());
    // The listener gets the reused buffer by reference; the next best run overwrites it, so a
    // listener that needs the bytes later must copy them.
    if (_onBestRun) _onBestRun(_bytes);
    // Written as the store writes its file; a success says nothing (it happens during play).
    const Platform::AtomicFile::Result result = Platform::AtomicFile::Write(_files, _dataDir, _bestPath, _bestTemporaryPath, _bytes);
    if (!result.replaced) {
        // The one there is of an earlier, lower best: not kept as the best run either (and its room goes).
        const bool removed = _files.Remove(_bestPath) == 0;
        Platform::Log::Warning("Replays: the best run is not kept in " + _bestPath + " (" + result.step + ": " +
                               std::strerror(result.error) + ")" +
                               (removed ? "; the recording of the earlier best run is removed" : ""));
        _bestRunsKept = 0;
        return;
    }
    ++_bestRunsKept;
}

std::string SessionKeeper::FreeFaultPath(const std::string& dataDir, const std::string& stamp) {
    // Where SessionFiles::Write puts it.
    Platform::FileSystem& files = Platform::PosixFileSystem::Default();
    for (int n = 1; n <= MaxFaultsPerStamp; ++n) {
        std::string path = dataDir + "/fault-" + stamp;
        if (n > 1) path.append("-").append(std::to_string(n));
        path += SessionFiles::ReplayExtension;
        // Only ENOENT counts as free. Any other answer, such as a directory that may not be
        // searched, passes for a taken name, so an existing file is not overwritten on a doubtful
        // check.
        if (files.Exists(path) == ENOENT) return path;
    }
    return {};
}

bool SessionKeeper::DropBestRun() {
    if (_bestPath.empty()) return false;
    // A leftover temporary file takes room too. Its result is ignored, as the return value speaks
    // only for the recording itself.
    _files.Remove(_bestTemporaryPath);
    if (_files.Remove(_bestPath) != 0) return false;
    _bestRunsKept = 0;
    Platform::Log::Warning("Replays: " + _bestPath + " is removed to make room for the record; the best run's recording "
                           "is kept again at the next best run");
    return true;
}

void SessionKeeper::KeepFault() {
    // Both flags change before any work, so a failure below is not tried again in later frames.
    _faultPending = false;
    _faultKept = true;
    if (_dataDir.empty()) {
        Platform::Log::Warning("Replays: no data directory to keep the replay of the fault in");
        return;
    }
    Platform::Recording recording = _recorder.Snapshot();
    recording.Note = "fault: " + _faultThrower + " threw";
    recording.HasStateHash = true;
    recording.StateHash = StateHash::Compute();
    const std::string path = FreeFaultPath(_dataDir, UtcStamp());
    if (path.empty()) {
        Platform::Log::Warning("Replays: the replay of the fault is not kept: no free name for it in " + _dataDir);
        return;
    }
    if (const std::string error = SessionFiles::Write(recording, path); !error.empty()) {
        Platform::Log::Warning("Replays: the replay of the fault is not kept: " + error);
        return;
    }
    // Set only after the write succeeded, so FaultReplayPath stays empty when nothing was kept.
    _faultPath = path;
    Platform::Log::Warning("Replays: the session up to the fault is kept in " + path + " (replay it with skarn --replay " +
                           path + ")");
}

} // namespace Skarn::App
