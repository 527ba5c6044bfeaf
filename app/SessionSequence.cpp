#include "app/SessionSequence.h"

#include "app/RunWatcher.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace Skarn::App {

std::optional<int> SessionSequence::Start() {
    _session = std::make_unique<GameSession>(_options);
    return _session->Start();
}

bool SessionSequence::Step() {
    if (_ended) return false;
    if (_session->Step()) return true;
    return Next();
}

bool SessionSequence::Next() {
    if (Platform::Application::IsQuitRequested()) return false;
    if (!_watching && !_session->HandsOver()) return false;  // the player's session is over
    SessionRole role;
    if (!_watching) {
        role.Watch = _session->TakeWatchPlan();
    } else {
        role.BackFromWatch = true;
    }
    _session->Finish();
    role.Window = _session->TakeWindow();
    role.Lock = _session->TakeLock();
    role.CarriedStats = _session->StatsAtEnd();
    role.FramesBefore = _session->FramesPlayed();
    if (_watching) {
        if (_session->RunShown()) ++role.CarriedStats.RunsWatched;
        role.BoardMessage = _session->WatchOutcome();
    }
    _watching = !_watching;
    // An account code is claimed once, by the first session: the account is then this device's.
    _options.accountCode.clear();
    const Platform::OnlineGameServices::Stats stats = role.CarriedStats;
    const long long framesBefore = role.FramesBefore;
    _session = std::make_unique<GameSession>(_options, std::move(role));
    if (const std::optional<int> failed = _session->Start()) {
        if (!_watching) {
            // The player's session does not start again: nothing more can run.
            _ended = *failed;
            return false;
        }
        // The watched run did not start (its workspace, its boot): the player's session starts again.
        Platform::Log::Warning("Watching: the run could not start");
        SessionRole back;
        back.BackFromWatch = true;
        back.BoardMessage = RunWatcher::CannotWatch("it could not start");
        back.CarriedStats = stats;
        back.FramesBefore = framesBefore;
        _watching = false;
        _session = std::make_unique<GameSession>(_options, std::move(back));
        if (const std::optional<int> again = _session->Start()) {
            _ended = *again;
            return false;
        }
    }
    return true;
}

int SessionSequence::Finish() {
    if (_ended) return *_ended;
    return _session->Finish();
}

} // namespace Skarn::App
